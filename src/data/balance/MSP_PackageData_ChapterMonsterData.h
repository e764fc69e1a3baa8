#pragma once

#include "data/balance/MonsterSchemas.h"
#include "data/balance/PackageRows.h"
#include "data/balance/WireRecord.h"

namespace halvane {

using ChapterMonsterRows = PackageRows<MSP_Monster>;
using ChapterMonsterSkillRows = PackageRows<MSP_Monster_Skill>;

// The monsters of one chapter and their skills, fetched by "MainChapter_" + chapter number.
struct MSP_PackageData_ChapterMonsterData {
#define MSP_PackageData_ChapterMonsterData_WIRE(X) \
  X(ChapterMonsterRows, Monster, {})               \
  X(ChapterMonsterSkillRows, Monster_Skill, {})
  HALVANE_WIRE_RECORD(MSP_PackageData_ChapterMonsterData_WIRE)
#undef MSP_PackageData_ChapterMonsterData_WIRE
};

}  // namespace halvane
