/*
 * Derives a key and IV from the configured password and salt, then runs bundle bytes through
 * Rijndael in CBC mode. Both directions share Derive and its constants, so a change to either
 * makes existing bundles unreadable. Failures come back as nullopt.
 */
#include "core/AESCryption.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

#include "common/GameUtilsLog.h"
#include "core/Rijndael.h"

namespace halvane {

namespace {
constexpr int kIterations = 1000;
constexpr size_t kKeyBytes = AESCryption::KEY_SIZE / 8;
constexpr size_t kBlockBytes = AESCryption::BLOCK_SIZE / 8;

// One 64-byte derivation result: bytes 0 to 31 are the key, 32 to 63 the IV. The destructor wipes
// it on every return path, with OPENSSL_cleanse because a compiler may drop a memset on a dying
// object. Key() and Iv() are views and must not outlive the object.
struct KeyMaterial {
  std::array<uint8_t, kKeyBytes + kBlockBytes> bytes{};
  ~KeyMaterial() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
  std::span<const uint8_t> Key() const { return std::span(bytes).first(kKeyBytes); }
  std::span<const uint8_t> Iv() const { return std::span(bytes).subspan(kKeyBytes, kBlockBytes); }
};

bool Derive(const AESConfig& config, KeyMaterial& out) {
  const std::string& password = config.Password();
  const std::string& salt = config.Salt();
  return PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                reinterpret_cast<const unsigned char*>(salt.data()),
                                static_cast<int>(salt.size()), kIterations,
                                static_cast<int>(out.bytes.size()), out.bytes.data()) == 1;
}
}  // namespace

std::optional<std::vector<uint8_t>> AESCryption::Decryption(std::span<const uint8_t> data) {
  return Decryption(data, AESConfig::Load());
}

std::optional<std::vector<uint8_t>> AESCryption::Decryption(std::span<const uint8_t> data,
                                                            const AESConfig& config) {
  KeyMaterial material;
  if (!Derive(config, material)) {
    GameUtils::Error("AESCryption / Decryption() / key derivation failed");
    return std::nullopt;
  }
  auto cipher = Rijndael::Create(material.Key(), kBlockBytes);
  // A cipher that could not be created and a failed decryption both end as nullopt and share the
  // error line below.
  auto plain = cipher ? cipher->DecryptCbc(data, material.Iv()) : std::nullopt;
  if (!plain) GameUtils::Error("AESCryption / Decryption() / Padding is invalid and cannot be removed.");
  return plain;
}

std::optional<std::vector<uint8_t>> AESCryption::Encryption(std::span<const uint8_t> plain,
                                                            const AESConfig& config) {
  KeyMaterial material;
  if (!Derive(config, material)) return std::nullopt;
  auto cipher = Rijndael::Create(material.Key(), kBlockBytes);
  if (!cipher) return std::nullopt;
  return cipher->EncryptCbc(plain, material.Iv());
}

}  // namespace halvane
