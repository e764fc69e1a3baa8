#pragma once

#include <optional>
#include <string>

#include "common/Protocols.h"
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
inline constexpr int32_t ServerCheck = ProtocolIdOf(Protocol::StartLoader_ServerCheck);
inline constexpr int32_t GameVersionCheck = ProtocolIdOf(Protocol::StartLoader_GameVersionCheck);
inline constexpr int32_t Login = ProtocolIdOf(Protocol::StartLoader_Login);
inline constexpr int32_t CreateAccount = ProtocolIdOf(Protocol::StartLoader_CreateAccount);
inline constexpr int32_t AllInOne = ProtocolIdOf(Protocol::StartLoader_AllInOne);
}  // namespace BootProtocol

}  // namespace halvane::server
