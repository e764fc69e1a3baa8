#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// The cipher of the balance copies shipped with the game: AES-256 in CBC mode with PKCS #7
// padding; the key is the first 32 bytes of PBKDF2-HMAC-SHA1 (1000 iterations) over the UTF-8
// bytes of the configured password (used as text, never Base64-decoded) and the configured
// 16-byte salt. The key material is a build setting and must match the one the copies were
// written with; it is never logged.
class LocalCopyCipher {
 public:
  static constexpr int KEY_LENGTH = 256;  // bits
  static constexpr int Iterations = 1000;
  static constexpr size_t BlockBytes = 16;

  // Setting names: the password text, and the salt and IV as Base64 of 16 bytes each.
  static constexpr std::string_view PassSetting = "balance.local_pass";
  static constexpr std::string_view SaltSetting = "balance.local_salt";
  static constexpr std::string_view IvSetting = "balance.local_iv";

  // From the three settings. When one is missing or malformed the cipher is unusable: it logs
  // that (without any value) and refuses every input.
  static LocalCopyCipher FromSettings();
  // What keeps FromSettings from giving a usable cipher, naming the setting (never its value);
  // empty when the three settings are there and well formed.
  static std::string SettingsProblem();

  // An empty password, or a salt or IV of another length than 16 bytes, gives an unusable cipher.
  LocalCopyCipher(std::string_view pass, std::span<const uint8_t> salt, std::span<const uint8_t> iv);
  ~LocalCopyCipher();
  LocalCopyCipher(const LocalCopyCipher&);
  LocalCopyCipher& operator=(const LocalCopyCipher&);

  bool IsUsable() const { return usable_; }

  // The plain bytes in a buffer as long as the input: the payload, then as many zero bytes as
  // the padding was long (1 to 16). Payload readers read the one value at the start and ignore
  // the zeros. None when the input is no valid ciphertext for this key (wrong key, bad padding,
  // not a whole number of blocks, empty); the failure is logged.
  std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> encrypted) const;

  // The padded ciphertext of `plain` (what the content tools ship); none only when the cipher
  // is unusable or the library fails.
  std::optional<std::vector<uint8_t>> Encrypt(std::span<const uint8_t> plain) const;

 private:
  LocalCopyCipher() = default;

  bool usable_ = false;
  std::array<uint8_t, KEY_LENGTH / 8> key_{};
  std::array<uint8_t, BlockBytes> iv_{};
};

}  // namespace halvane
