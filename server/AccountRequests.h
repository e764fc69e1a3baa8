#pragma once

#include <optional>
#include <string>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

// What a request's social sign-in is worth: a guest (or no social kind), a sign-in whose proof
// the issuer's secret verifies for exactly that kind and id, or one that proves nothing. A bare
// id is no sign-in: anyone may know it.
enum class SocialSignIn { Guest, Verified, Unproven };
// The header's kind and id with the body's "socialToken". Without a secret nothing verifies.
SocialSignIn CheckSocialSignIn(const RequestHeader& header, const nlohmann::json& body,
                               const std::optional<std::string>& proofSecret);

// Linking a social account to the logged-in game account (Account_SocialRegist 302) and
// switching to the game account of a social account (Account_SocialLogin 301), over the store's
// social links. Both answer `result`: 3 (AlreadyAdded_AnotherID) when the id belongs to another
// account, 2 (AlreadyAdded_SameID) when it is already this one's, else the id is linked to this
// account and 1 (Success); `UniqueID` is the account the id belongs to afterwards. A guest kind,
// an empty id or a proof that does not verify is refused (Fail) and changes nothing.
void RegisterAccountRequests(GameRequests& requests, std::optional<std::string> proofSecret);

namespace AccountProtocol {
inline constexpr int32_t SocialLogin = ProtocolIdOf(Protocol::Account_SocialLogin);
inline constexpr int32_t SocialRegist = ProtocolIdOf(Protocol::Account_SocialRegist);
}  // namespace AccountProtocol

}  // namespace halvane::server
