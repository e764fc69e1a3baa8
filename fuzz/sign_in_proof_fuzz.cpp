// A sign-in proof reaches whoever checks it as any text a client sends. The checker never
// crashes, and a proof it accepts is exactly the one the issuer makes of the same claims, so
// nothing but the issuer's own output verifies.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/SignInProof.h"

HALVANE_FUZZ_TARGET(sign_in_proof) {
  const std::string proof(reinterpret_cast<const char*>(data), size);
  constexpr const char* secret = "fuzz-secret";
  const auto claims = platform::VerifySignInProof(proof, secret);
  if (claims && platform::IssueSignInProof(*claims, secret) != proof) {
    std::fprintf(stderr, "sign_in_proof: an accepted proof is not the issuer's own\n");
    std::abort();
  }
  return 0;
}
