#include "data/balance/LocalCopyCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "base/Base64.h"
#include "core/common/GameUtilsLog.h"
#include "platform/Settings.h"

namespace halvane {

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Runs the whole input through one cipher context. PKCS #7 padding is added on encrypting and
// checked and taken off on decrypting; a failure of the library (bad padding above all) throws.
std::vector<uint8_t> Run(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                         std::span<const uint8_t> input) {
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("no cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    throw std::runtime_error("cipher initialisation failed");
  }
  if (input.size() > static_cast<size_t>(INT32_MAX) - LocalCopyCipher::BlockBytes) {
    throw std::length_error("input too long for the cipher");
  }
  std::vector<uint8_t> out(input.size() + LocalCopyCipher::BlockBytes);
  int written = 0;
  if (!input.empty() &&
      EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    throw std::runtime_error("cipher update failed");
  }
  int last = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
    throw std::runtime_error(encrypt ? "cipher finalisation failed"
                                     : "Padding is invalid and cannot be removed.");
  }
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
  return out;
}

}  // namespace

LocalCopyCipher::LocalCopyCipher(std::string_view pass, std::span<const uint8_t> salt,
                                 std::span<const uint8_t> iv) {
  if (pass.empty() || salt.size() != BlockBytes || iv.size() != BlockBytes) return;
  if (PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()), salt.data(),
                        static_cast<int>(salt.size()), Iterations, EVP_sha1(), static_cast<int>(key_.size()),
                        key_.data()) != 1) {
    OPENSSL_cleanse(key_.data(), key_.size());
    return;
  }
  std::copy(iv.begin(), iv.end(), iv_.begin());
  usable_ = true;
}

LocalCopyCipher::~LocalCopyCipher() { OPENSSL_cleanse(key_.data(), key_.size()); }
LocalCopyCipher::LocalCopyCipher(const LocalCopyCipher&) = default;
LocalCopyCipher& LocalCopyCipher::operator=(const LocalCopyCipher&) = default;

LocalCopyCipher LocalCopyCipher::FromSettings() {
  const platform::Settings& settings = platform::Settings::Instance();
  const std::optional<std::string> pass = settings.Get(PassSetting);
  const std::optional<std::string> salt = settings.Get(SaltSetting);
  const std::optional<std::string> iv = settings.Get(IvSetting);
  std::optional<std::vector<uint8_t>> saltBytes = salt ? base::Base64Decode(*salt) : std::nullopt;
  std::optional<std::vector<uint8_t>> ivBytes = iv ? base::Base64Decode(*iv) : std::nullopt;
  if (!pass || !saltBytes || !ivBytes) return LocalCopyCipher();
  LocalCopyCipher cipher(*pass, *saltBytes, *ivBytes);
  OPENSSL_cleanse(saltBytes->data(), saltBytes->size());
  OPENSSL_cleanse(ivBytes->data(), ivBytes->size());
  return cipher;
}

std::string LocalCopyCipher::SettingsProblem() {
  const platform::Settings& settings = platform::Settings::Instance();
  std::string problem;
  auto add = [&](std::string_view name, const char* what) {
    if (!problem.empty()) problem += ", ";
    problem += std::string(name) + " " + what;
  };
  const std::optional<std::string> pass = settings.Get(PassSetting);
  if (!pass) {
    add(PassSetting, "is not set");
  } else if (pass->empty()) {
    add(PassSetting, "is empty");
  }
  for (std::string_view name : {SaltSetting, IvSetting}) {
    const std::optional<std::string> text = settings.Get(name);
    if (!text) {
      add(name, "is not set");
      continue;
    }
    std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(*text);
    if (!bytes || bytes->size() != BlockBytes) add(name, "is not Base64 of 16 bytes");
    if (bytes) OPENSSL_cleanse(bytes->data(), bytes->size());
  }
  return problem;
}

std::optional<std::vector<uint8_t>> LocalCopyCipher::Decrypt(std::span<const uint8_t> encrypted) const {
  try {
    if (!usable_) {
      throw std::runtime_error("the local-copy key settings are missing or malformed");
    }
    std::vector<uint8_t> plain = Run(false, key_, iv_, encrypted);
    // The reader takes the payload from the front; the tail where the padding was reads as
    // zero bytes, so the buffer keeps the input's length.
    plain.resize(encrypted.size(), 0);
    return plain;
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> LocalCopyCipher::Encrypt(std::span<const uint8_t> plain) const {
  if (!usable_) return std::nullopt;
  try {
    return Run(true, key_, iv_, plain);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace halvane
