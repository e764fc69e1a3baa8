#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a sign-in proof states: which sign-in kind ("Google", "Facebook"), the account id it
// vouches for, and when it was issued (Unix seconds).
struct SignInClaims {
  std::string kind;
  std::string id;
  int64_t issuedAt = 0;
  bool operator==(const SignInClaims&) const = default;
};

// A proof is "v1.<kind>.<id>.<issuedAt>.<mac>": kind and id in Base64, issuedAt in decimal, and
// mac the Base64 of HMAC-SHA256 under the issuer's secret over everything before it (the
// separator included). Whoever holds the secret can check that the game server issued it and
// that nothing in it changed.
std::string IssueSignInProof(const SignInClaims& claims, std::string_view secret);
// The claims of a proof the secret verifies; none for a malformed, altered or foreign one (and
// for an empty secret, which vouches for nothing).
std::optional<SignInClaims> VerifySignInProof(std::string_view proof, std::string_view secret);

}  // namespace platform
