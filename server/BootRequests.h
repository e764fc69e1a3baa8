#pragma once

#include "server/GameRequests.h"

namespace halvane::server {

// The boot checks: server state (100), app version (101), login of an existing account (102),
// account creation (103) and all three in one (104), which makes the install's account the
// first time it is seen. A player is found by a linked social sign-in first, else by the
// install id of the header.
void RegisterBootRequests(GameRequests& requests);

namespace BootProtocol {
inline constexpr int32_t ServerCheck = 100;
inline constexpr int32_t GameVersionCheck = 101;
inline constexpr int32_t Login = 102;
inline constexpr int32_t CreateAccount = 103;
inline constexpr int32_t AllInOne = 104;
}  // namespace BootProtocol

}  // namespace halvane::server
