#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/AESConfig.h"

namespace halvane {

// Decryption of downloaded asset bundles: Rijndael with 256-bit blocks and a 256-bit key in CBC
// mode with PKCS #7 padding; key and IV are the first and next 32 bytes of PBKDF2-HMAC-SHA1
// (1000 iterations) over the configured password and salt.
class AESCryption {
 public:
  static constexpr int BLOCK_SIZE = 256;
  static constexpr int KEY_SIZE = 256;

  // The plain bytes, or none when the data is not a valid ciphertext for the configured key
  // (wrong key, truncated data, bad padding); the failure is logged.
  static std::optional<std::vector<uint8_t>> Decryption(std::span<const uint8_t> data);
  static std::optional<std::vector<uint8_t>> Decryption(std::span<const uint8_t> data,
                                                        const AESConfig& config);

  // The inverse, for the content tools that prepare bundles.
  static std::optional<std::vector<uint8_t>> Encryption(std::span<const uint8_t> plain,
                                                        const AESConfig& config);
};

}  // namespace halvane
