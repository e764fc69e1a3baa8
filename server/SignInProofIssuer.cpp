/*
 * Loads the issuer's secret and test ids from the settings and installs one hub method that
 * answers a sign-in kind with an id and a signed token. The settings and the clock are moved into
 * the handler, so calls work on what was held at registration and don't read the settings again.
 * The secret is checked before the kind is looked up, so a server without one answers every kind
 * with the same error.
 */
#include "server/SignInProofIssuer.h"

#include <exception>
#include <utility>

#include "platform/Settings.h"
#include "platform/SignInProof.h"
#include "platform/hub/HubValue.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace {
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksAtUnixEpoch = 621355968000000000;
// MessagePack nil.
const platform::hub::RawValue Nil{0xc0};
}  // namespace

SignInIssuerSettings SignInIssuerSettings::FromSettings() {
  const platform::Settings& settings = platform::Settings::Instance();
  SignInIssuerSettings out;
  // An empty value counts as unset, which leaves the optional empty and makes the handler refuse.
  if (std::optional<std::string> secret = settings.Get("signin.proof_secret"); secret && !secret->empty())
    out.secret = std::move(secret);
  for (const auto& [kind, name] :
       {std::pair{"Google", "signin.test_id.google"}, std::pair{"Facebook", "signin.test_id.facebook"}}) {
    if (std::optional<std::string> id = settings.Get(name); id && !id->empty()) out.testIds[kind] = *id;
  }
  return out;
}

void RegisterSignInProof(HubServer& hub, SignInIssuerSettings settings, std::function<int64_t()> utcTicks) {
  // An empty clock function falls back to the system clock; calling it unset would throw.
  if (!utcTicks) utcTicks = SystemUtcTicks;
  hub.SetMethod(SignInProofMethod, [settings = std::move(settings), utcTicks = std::move(utcTicks)](
                                       const std::string&, const platform::hub::InvocationMessage& call) {
    if (call.arguments.size() != 1)
      return MethodResult::Error("Invocation provides " + std::to_string(call.arguments.size()) +
                                 " argument(s) but target expects 1.");
    std::string kind;
    try {
      kind = platform::hub::DecodeHubValue<std::string>(call.arguments.front());
    } catch (const std::exception&) {
      return MethodResult::Error("SignIn_Proof takes the sign-in kind as text");
    }
    if (!settings.secret) return MethodResult::Error("sign-in proofs are not configured on this server");
    const auto id = settings.testIds.find(kind);
    // No account for the kind: the answer a cancelled sign-in gives.
    if (id == settings.testIds.end()) return MethodResult::Value(Nil);
    // The proof carries whole Unix seconds: 621355968015000000 ticks is 15,000,000 past the epoch,
    // which divides down to 1.
    const int64_t issuedAt = (utcTicks() - TicksAtUnixEpoch) / TicksPerSecond;
    const std::string token = platform::IssueSignInProof({kind, id->second, issuedAt}, *settings.secret);
    const std::map<std::string, std::string> answer = {{"Id", id->second}, {"Token", token}};
    return MethodResult::Value(platform::hub::EncodeHubValue(answer));
  });
}

}  // namespace halvane::server
