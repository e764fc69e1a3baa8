#include "data/balance/LocalCopyCipher.h"
#include "data/balance/LocalCopyKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/Base64.h"
#include "common/GameUtilsLog.h"
#include "platform/Settings.h"

namespace halvane {

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The library's cipher, looked up in its providers once: naming it by EVP_aes_256_cbc() looks it
// up again on every context's initialisation. Kept for the process, never freed.
const EVP_CIPHER* Aes256Cbc() {
  static const EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}

using KeyBytes = std::array<uint8_t, LocalCopyCipher::KEY_LENGTH / 8>;

// The key of a password and salt, or none when the library fails.
std::optional<KeyBytes> DeriveKey(std::string_view pass, std::span<const uint8_t> salt) {
  KeyBytes key{};
  if (PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()), salt.data(),
                        static_cast<int>(salt.size()), LocalCopyCipher::Iterations, EVP_sha1(),
                        static_cast<int>(key.size()), key.data()) != 1) {
    OPENSSL_cleanse(key.data(), key.size());
    return std::nullopt;
  }
  return key;
}

// The keys this process derived, by password and salt: a run derives its key once however many
// ciphers it makes (a run in a process that ran the program before takes the key it derived then),
// and a prepared key may still be under way on its thread. Held only in this process's memory.
// The few last pairs are kept, so settings changed between runs derive their own key.
class DerivedKeys {
 public:
  static DerivedKeys& Instance() {
    // Never destroyed: a derivation thread may still run while the process ends.
    static DerivedKeys* keys = new DerivedKeys;
    return *keys;
  }

  // The key of the pair, derived now on the calling thread unless it was derived or is under way.
  std::optional<KeyBytes> Get(std::string_view pass, std::span<const uint8_t> salt) {
    std::shared_future<std::optional<KeyBytes>> key;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (const Entry* entry = Find(pass, salt)) key = entry->key;
    }
    if (key.valid())
      if (std::optional<KeyBytes> derived = key.get()) return derived;
    // Not derived yet, or the library failed on the thread: a failure is not kept, each cipher
    // tries again.
    std::optional<KeyBytes> derived = DeriveKey(pass, salt);
    if (!derived) return std::nullopt;
    std::promise<std::optional<KeyBytes>> ready;
    ready.set_value(derived);
    std::lock_guard<std::mutex> hold(lock_);
    if (!Find(pass, salt)) Add(pass, salt, ready.get_future().share());
    return derived;
  }

  // Starts the pair's derivation on a thread unless it was derived or is under way.
  void Prepare(std::string_view pass, std::span<const uint8_t> salt) {
    std::lock_guard<std::mutex> hold(lock_);
    if (Find(pass, salt)) return;
    std::shared_future<std::optional<KeyBytes>> key;
    try {
      key = std::async(std::launch::async, [pass = std::string(pass),
                                            salt = std::vector<uint8_t>(salt.begin(), salt.end())]() mutable {
              std::optional<KeyBytes> derived = DeriveKey(pass, salt);
              // The first cipher made from the key looks the block cipher up too.
              Aes256Cbc();
              OPENSSL_cleanse(pass.data(), pass.size());
              return derived;
            }).share();
    } catch (const std::system_error&) {
      return;  // no thread to be had: the first cipher derives the key itself
    }
    Add(pass, salt, std::move(key));
  }

 private:
  static constexpr size_t Kept = 4;
  struct Entry {
    std::string pass;
    std::vector<uint8_t> salt;
    std::shared_future<std::optional<KeyBytes>> key;
  };

  const Entry* Find(std::string_view pass, std::span<const uint8_t> salt) const {
    for (const Entry& entry : entries_)
      if (entry.pass == pass && std::equal(entry.salt.begin(), entry.salt.end(), salt.begin(), salt.end()))
        return &entry;
    return nullptr;
  }

  void Add(std::string_view pass, std::span<const uint8_t> salt,
           std::shared_future<std::optional<KeyBytes>> key) {
    if (entries_.size() == Kept) {
      // The oldest pair goes; its key stays with the ciphers that took it.
      OPENSSL_cleanse(entries_.front().pass.data(), entries_.front().pass.size());
      entries_.erase(entries_.begin());
    }
    entries_.push_back({std::string(pass), std::vector<uint8_t>(salt.begin(), salt.end()), std::move(key)});
  }

  std::mutex lock_;
  std::vector<Entry> entries_;
};

// Runs the whole input through one cipher context. PKCS #7 padding is added on encrypting and
// checked and taken off on decrypting; a failure of the library (bad padding above all) throws.
std::vector<uint8_t> Run(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                         std::span<const uint8_t> input) {
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("no cipher context");
  const EVP_CIPHER* const cipher = Aes256Cbc();
  if (!cipher) throw std::runtime_error("no AES-256-CBC in the crypto library");
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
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
  std::optional<KeyBytes> key = DerivedKeys::Instance().Get(pass, salt);
  if (!key) return;
  key_ = *key;
  OPENSSL_cleanse(key->data(), key->size());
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

void PrepareLocalCopyKey() {
  const platform::Settings& settings = platform::Settings::Instance();
  const std::optional<std::string> pass = settings.Get(LocalCopyCipher::PassSetting);
  const std::optional<std::string> salt = settings.Get(LocalCopyCipher::SaltSetting);
  if (!pass || pass->empty() || !salt) return;
  std::optional<std::vector<uint8_t>> saltBytes = base::Base64Decode(*salt);
  if (!saltBytes) return;
  if (saltBytes->size() == LocalCopyCipher::BlockBytes) DerivedKeys::Instance().Prepare(*pass, *saltBytes);
  OPENSSL_cleanse(saltBytes->data(), saltBytes->size());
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
