#pragma once

#include <filesystem>

#include "server/GameRequests.h"

namespace halvane::server {

// Whole balance schemas (protocol 10003) from the schema payloads the content build writes
// (<content>/balance/<Schema>.bytes): Update with the bytes, their timestamp (a hash of the
// bytes, so it changes with them) and their size; NoChange when the client's pair matches;
// NoData for a schema the content does not hold.
void RegisterBalanceRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace BalanceProtocol {
inline constexpr int32_t GetVCBalanceData = 10003;
}

}  // namespace halvane::server
