#pragma once

#include <filesystem>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

// Whole balance schemas (protocol 10003) from the schema payloads the content build writes
// (<content>/balance/<Schema>.bytes): Update with the bytes, their timestamp (a hash of the
// bytes, so it changes with them) and their size; NoChange when the client's pair matches;
// NoData for a schema the content does not hold. Packages (20000-20003) the same way from
// <content>/packages/<Kind>/<key>.bytes.
void RegisterBalanceRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace BalanceProtocol {
inline constexpr int32_t GetVCBalanceData = ProtocolIdOf(Protocol::General_GetVCBalanceData);
inline constexpr int32_t GetStageBalanceData = ProtocolIdOf(Protocol::GetPackageData_StageBalanceData);
inline constexpr int32_t GetFloorMapData = ProtocolIdOf(Protocol::GetPackageData_FloorMapData);
inline constexpr int32_t GetIngameHeroData = ProtocolIdOf(Protocol::GetPackageData_IngameHeroData);
inline constexpr int32_t GetChapterMonsterData = ProtocolIdOf(Protocol::GetPackageData_ChapterMonsterData);
}  // namespace BalanceProtocol

}  // namespace halvane::server
