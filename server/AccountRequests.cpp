/*
 * Decides whether a request's social sign-in is proven, and links the proven identity to the
 * connection's game account or reports which account already holds it. Both protocols run the same
 * handler, which checks the proof before it touches the store. An existing link is never moved:
 * the answer then names its owner.
 */
#include "server/AccountRequests.h"

#include "platform/SignInProof.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* GuestSession = "Guest";

// Sent to the client as plain numbers, so the values must not change.
enum class ResultType : int32_t {
  None = 0,
  Success = 1,
  AlreadyAdded_SameID = 2,
  AlreadyAdded_AnotherID = 3
};

ProtocolAnswer LinkSocial(RequestContext& c, const std::optional<std::string>& proofSecret) {
  if (CheckSocialSignIn(c.header, c.body, proofSecret) != SocialSignIn::Verified)
    return ProtocolAnswer::Refuse("the social sign-in's proof does not verify");
  // The connection's login names the account; the header has already been checked to name it.
  const int32_t account = c.accountId.value_or(c.header.userID);
  ResultType result = ResultType::Success;
  int32_t owner = account;
  // With account 7 asking, a link held by 7 answers 2 with UniqueID 7, and one held by 9 answers 3
  // with UniqueID 9.
  if (const std::optional<Account> linked =
          c.store.FindAccountBySocial(c.header.socialType, c.header.socialID)) {
    owner = linked->userId;
    result = owner == account ? ResultType::AlreadyAdded_SameID : ResultType::AlreadyAdded_AnotherID;
  } else {
    c.store.LinkSocial(account, c.header.socialType, c.header.socialID);
  }
  return ProtocolAnswer::Ok(Json{{"result", static_cast<int32_t>(result)}, {"UniqueID", owner}});
}

}  // namespace

SocialSignIn CheckSocialSignIn(const RequestHeader& header, const nlohmann::json& body,
                               const std::optional<std::string>& proofSecret) {
  if (header.socialType.empty() || header.socialType == GuestSession) return SocialSignIn::Guest;
  if (header.socialID.empty() || !proofSecret) return SocialSignIn::Unproven;
  const auto token = body.find("socialToken");
  if (token == body.end() || !token->is_string()) return SocialSignIn::Unproven;
  const std::optional<platform::SignInClaims> claims =
      platform::VerifySignInProof(token->get<std::string>(), *proofSecret);
  // The proof must name the same kind and id as the header, or a valid proof of one identity could
  // be sent along with another's id.
  if (!claims || claims->kind != header.socialType || claims->id != header.socialID)
    return SocialSignIn::Unproven;
  return SocialSignIn::Verified;
}

void RegisterAccountRequests(GameRequests& requests, std::optional<std::string> proofSecret) {
  // Each handler keeps its own copy of the secret, as it runs long after this call returns.
  for (const int32_t protocol : {AccountProtocol::SocialLogin, AccountProtocol::SocialRegist})
    requests.SetProtocolHandler(protocol,
                                [proofSecret](RequestContext& c) { return LinkSocial(c, proofSecret); });
}

}  // namespace halvane::server
