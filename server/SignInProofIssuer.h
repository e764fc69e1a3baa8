#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/HubServer.h"

namespace halvane::server {

// The local server's sign-in issuer for log builds, which have no real social or game-services
// accounts: the hub method "SignIn_Proof" takes a sign-in kind ("Google", "Facebook") and
// answers the test account id set for it with a proof of kind, id and issue time signed by
// the issuer's secret ({"Id": ..., "Token": ...}), or nil when no id is set for the kind (the
// player cancelled). Without a secret it refuses every call: it never signs with a made-up key.
struct SignInIssuerSettings {
  std::optional<std::string> secret;           // "signin.proof_secret"; no default
  std::map<std::string, std::string> testIds;  // kind -> id ("signin.test_id.google" ...)

  // From the settings (platform::Settings), read once.
  static SignInIssuerSettings FromSettings();
};

inline constexpr const char* SignInProofMethod = "SignIn_Proof";

// utcTicks: the server's clock (UTC ticks).
void RegisterSignInProof(HubServer& hub, SignInIssuerSettings settings, std::function<int64_t()> utcTicks);

}  // namespace halvane::server
