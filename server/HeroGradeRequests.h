#pragma once

#include <cstdint>
#include <filesystem>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

// Raising a hero's grade, OutGame_Hero_GradeUp 3204: {heroIndex, material_heroIndex_type1,
// material_heroIndex_type2, material_heroIndex_type3}. A hero the account lacks, a hero listed
// twice (or the target among its own materials) and any type-3 material are Fail. The advance is
// refused (isSuccess false, nothing changed) when the next grade is closed, the hero stands at its
// costume's highest grade, its grade has no requirement row, the materials do not meet the row or
// its consumables are not held. Otherwise the grade rises with the stats worked out again, the
// materials leave the account (their items come off, no team keeps their places) and the
// consumables are spent: the answer holds the hero, the removed indexes, the items taken off and
// the consumables' new totals.
void RegisterHeroGradeRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace HeroGradeProtocol {
inline constexpr int32_t GradeUp = ProtocolIdOf(Protocol::OutGame_Hero_GradeUp);
}  // namespace HeroGradeProtocol

}  // namespace halvane::server
