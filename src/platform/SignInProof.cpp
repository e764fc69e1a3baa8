/*
 * Issues and checks signed text tokens with OpenSSL's HMAC-SHA256. Both directions meet in Mac:
 * issuing appends its result to the signed part, and verifying recomputes it over the received
 * text and compares. Claims are decoded only after that comparison holds. No clock is consulted,
 * so how old a proof may be is for the caller to judge.
 */
#include "platform/SignInProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <vector>

#include "base/Base64.h"

namespace platform {

namespace {
constexpr std::string_view Version = "v1";

// Gives an empty string when the HMAC call fails, which VerifySignInProof treats as a refusal.
std::string Mac(std::string_view signedPart, std::string_view secret) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
            reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), out, &length))
    return {};
  return base::Base64Encode(std::string_view(reinterpret_cast<const char*>(out), length));
}

std::optional<std::string> DecodeText(std::string_view text) {
  std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}
}  // namespace

std::string IssueSignInProof(const SignInClaims& claims, std::string_view secret) {
  const std::string signedPart = std::string(Version) + "." + base::Base64Encode(claims.kind) + "." +
                                 base::Base64Encode(claims.id) + "." + std::to_string(claims.issuedAt);
  return signedPart + "." + Mac(signedPart, secret);
}

std::optional<SignInClaims> VerifySignInProof(std::string_view proof, std::string_view secret) {
  if (secret.empty()) return std::nullopt;
  // The mac is the last field, so the last dot splits it from everything it covers.
  const size_t macAt = proof.rfind('.');
  if (macAt == std::string_view::npos) return std::nullopt;
  const std::string_view signedPart = proof.substr(0, macAt);
  const std::string expected = Mac(signedPart, secret);
  const std::string_view given = proof.substr(macAt + 1);
  // The sizes must match first, because CRYPTO_memcmp reads expected.size() bytes from both sides.
  // Its running time does not depend on where they differ.
  if (expected.empty() || given.size() != expected.size() ||
      CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
    return std::nullopt;
  // The signed part: version, kind, id, issue time.
  std::vector<std::string_view> parts;
  // Empty pieces are kept: "v1..eA.5" still gives four parts, the second one empty.
  for (size_t start = 0;;) {
    const size_t dot = signedPart.find('.', start);
    parts.push_back(
        signedPart.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 4 || parts[0] != Version) return std::nullopt;
  SignInClaims claims;
  std::optional<std::string> kind = DecodeText(parts[1]);
  std::optional<std::string> id = DecodeText(parts[2]);
  if (!kind || !id) return std::nullopt;
  const std::string_view time = parts[3];
  const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), claims.issuedAt);
  // The number must fill the whole part: "12x" stops early at the x, and a value beyond int64_t
  // sets error.
  if (error != std::errc() || end != time.data() + time.size()) return std::nullopt;
  claims.kind = std::move(*kind);
  claims.id = std::move(*id);
  return claims;
}

}  // namespace platform
