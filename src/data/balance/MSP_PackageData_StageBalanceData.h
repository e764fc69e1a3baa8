#pragma once

#include <cstdint>

#include "data/balance/BuffSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/PackageRows.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/balance/WireRecord.h"

namespace halvane {

using StageMonsterRows = PackageRows<MSP_Monster>;
using StageMonsterSkillRows = PackageRows<MSP_Monster_Skill>;
using StageStatusEffectRows = PackageRows<MSP_StatusEffect>;
using StageSummonSkillRows = PackageRows<MSP_SummonSkill>;
using StageSkillBuffRows = PackageRows<MSP_SkillBuff>;
using StageShotTypeRows = PackageRows<MSP_Shot_Type>;
using StageShotFlightRows = PackageRows<MSP_Shot_Flight>;
using StageShotBulletRows = PackageRows<MSP_Shot_Bullet>;
using StageBuffChoiceRows = PackageRows<MSP_Buff_Choice>;
using StageCostumeRows = PackageRows<MSP_Costume>;
using StageHeroSkillRows = PackageRows<MSP_Hero_Skill>;

// Every balance row one stage needs, fetched by the stage's row key "Chapter{0}_Stage{1}":
// the stage row, its monsters and their skills, the cards, effects and heroes it uses, and the
// most weapons and armour pieces it can yield (a stage starts only while the tab's items plus
// that number stay below the tab's slot count).
struct MSP_PackageData_StageBalanceData {
#define MSP_PackageData_StageBalanceData_WIRE(X) \
  X(RecordPtr<MSP_NormalStage>, NormalStage, {}) \
  X(StageMonsterRows, Monster, {})               \
  X(StageMonsterSkillRows, Monster_Skill, {})    \
  X(StageStatusEffectRows, StatusEffect, {})     \
  X(StageSummonSkillRows, SummonSkill, {})       \
  X(StageSkillBuffRows, SkillBuff, {})           \
  X(StageShotTypeRows, Shot_Type, {})            \
  X(StageShotFlightRows, Shot_Flight, {})        \
  X(StageShotBulletRows, Shot_Bullet, {})        \
  X(StageBuffChoiceRows, Buff_Choice, {})        \
  X(int32_t, HeroItem_Max_Count, {})             \
  X(int32_t, Weapon_Max_Count, {})               \
  X(int32_t, Armor_Max_Count, {})                \
  X(StageCostumeRows, Costume, {})               \
  X(StageHeroSkillRows, Hero_Skill, {})
  HALVANE_WIRE_RECORD(MSP_PackageData_StageBalanceData_WIRE)
#undef MSP_PackageData_StageBalanceData_WIRE
};

}  // namespace halvane
