#pragma once

#include "data/balance/HeroSchemas.h"
#include "data/balance/PackageRows.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/balance/WireRecord.h"

namespace halvane {

using HeroSkillRows = PackageRows<MSP_Hero_Skill>;
using HeroShotTypeRows = PackageRows<MSP_Shot_Type>;
using HeroShotFlightRows = PackageRows<MSP_Shot_Flight>;
using HeroShotBulletRows = PackageRows<MSP_Shot_Bullet>;
using HeroStatusEffectRows = PackageRows<MSP_StatusEffect>;
using HeroSummonSkillRows = PackageRows<MSP_SummonSkill>;
using HeroSkillBuffRows = PackageRows<MSP_SkillBuff>;

// Every balance row one hero needs in a stage, fetched by the hero's "Costume" row key. The
// hero's own definition row travels along but is not written into the store.
struct MSP_PackageData_IngameHeroData {
#define MSP_PackageData_IngameHeroData_WIRE(X) \
  X(RecordPtr<MSP_Costume>, Costume, {})       \
  X(HeroSkillRows, Hero_Skill, {})             \
  X(HeroShotTypeRows, Shot_Type, {})           \
  X(HeroShotFlightRows, Shot_Flight, {})       \
  X(HeroShotBulletRows, Shot_Bullet, {})       \
  X(HeroStatusEffectRows, StatusEffect, {})    \
  X(HeroSummonSkillRows, SummonSkill, {})      \
  X(HeroSkillBuffRows, SkillBuff, {})
  HALVANE_WIRE_RECORD(MSP_PackageData_IngameHeroData_WIRE)
#undef MSP_PackageData_IngameHeroData_WIRE
};

}  // namespace halvane
