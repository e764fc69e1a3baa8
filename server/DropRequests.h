#pragma once

#include <filesystem>
#include <functional>

#include "server/GameRequests.h"

namespace halvane::server {

// The floor drops of tile-map stages. 1003 answers a room's drop lists keyed by the ids the
// client builds for its killed actors ("<floor key>_<room key>_Monster<unique index>"): rolled
// once per account and room from the spawner tiles of the content's floor record
// (<content>/packages/FloorMapData/<floor key>.bytes) and the monsters' drop tables, the same
// lists again on a later ask; a room the content has no record of gets none. 1004 confirms the
// drops taken: each id this account was handed is recorded once (its consumables added to the
// account), any other id is ignored; BattlePass_CurrentExp is -1 (nothing to apply).
// random(n) draws a whole number in [0, n); the server's own generator when none is given.
void RegisterDropRequests(GameRequests& requests, std::filesystem::path contentDir,
                          std::function<int32_t(int32_t)> random = {});

namespace DropProtocol {
inline constexpr int32_t GetFloorDropItem = 1003;
inline constexpr int32_t GetFloorDropItemConfirm = 1004;
inline constexpr size_t MaxConfirmedIds = 1024;
}  // namespace DropProtocol

}  // namespace halvane::server
