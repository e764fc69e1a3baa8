#pragma once

#include <array>
#include <string_view>

#include "common/Protocols.h"

namespace halvane::server {

// The protocols of the catalogue this server answers with Fail on purpose, each with why. Every
// other id of the catalogue has a handler (tests/server/ProtocolCoverageTest.cpp holds the two
// lists to the catalogue), so a request the client can send is never left to the generic
// "unknown protocol" refusal by oversight.
struct RefusedProtocol {
  Protocol protocol;
  std::string_view reason;
};

inline constexpr std::array RefusedProtocols{
    RefusedProtocol{Protocol::General_GetBalanceData,
                    "balance rows are served whole by schema (General_GetVCBalanceData) and by key "
                    "with General_GetData"},
    RefusedProtocol{Protocol::InGame_StageClearResult,
                    "a stage is reported against its open entry (InGame_StageClearResult_v2); this "
                    "form names no entry the server could hold the report to"},
};

// The refusal of an id, or none when the server does not refuse it on purpose.
constexpr const RefusedProtocol* FindRefusedProtocol(int32_t id) {
  for (const RefusedProtocol& refused : RefusedProtocols)
    if (ProtocolIdOf(refused.protocol) == id) return &refused;
  return nullptr;
}

}  // namespace halvane::server
