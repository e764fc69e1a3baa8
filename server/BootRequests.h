#pragma once

#include <optional>
#include <string>

#include "server/GameRequests.h"

namespace halvane::server {

// The boot checks: server state (100), app version (101), login of an existing account (102),
// account creation (103) and all three in one (104), which makes the install's account the
// first time it is seen. A player is found by a linked social sign-in first, else by the
// install id of the header. A social sign-in counts only when its proof ("socialToken") verifies
// under the issuer's secret; one that does not is refused (Fail), and without a secret every
// social sign-in is. Guests sign in by their install alone.
void RegisterBootRequests(GameRequests& requests, std::optional<std::string> proofSecret = std::nullopt);

namespace BootProtocol {
inline constexpr int32_t ServerCheck = 100;
inline constexpr int32_t GameVersionCheck = 101;
inline constexpr int32_t Login = 102;
inline constexpr int32_t CreateAccount = 103;
inline constexpr int32_t AllInOne = 104;
}  // namespace BootProtocol

}  // namespace halvane::server
