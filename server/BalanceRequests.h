#pragma once

#include <filesystem>

#include "server/GameRequests.h"

namespace halvane::server {

// Whole balance schemas (protocol 10003) from the schema payloads the content build writes
// (<content>/balance/<Schema>.bytes): Update with the bytes, their timestamp (a hash of the
// bytes, so it changes with them) and their size; NoChange when the client's pair matches;
// NoData for a schema the content does not hold. Packages (20000-20003) the same way from
// <content>/packages/<Kind>/<key>.bytes.
void RegisterBalanceRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace BalanceProtocol {
inline constexpr int32_t GetVCBalanceData = 10003;
inline constexpr int32_t GetStageBalanceData = 20000;
inline constexpr int32_t GetFloorMapData = 20001;
inline constexpr int32_t GetIngameHeroData = 20002;
inline constexpr int32_t GetChapterMonsterData = 20003;
}  // namespace BalanceProtocol

}  // namespace halvane::server
