#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace halvane {

// The Rijndael block cipher with its variable block and key lengths (16 to 32 bytes in steps of
// 4). AES is the 16-byte-block member of the family; the downloaded asset bundles use 32-byte
// blocks, which OpenSSL does not offer.
class Rijndael {
 public:
  // None when the key or block length is not one Rijndael defines.
  static std::optional<Rijndael> Create(std::span<const uint8_t> key, size_t blockBytes);

  size_t BlockBytes() const { return static_cast<size_t>(nb_) * 4; }
  void EncryptBlock(const uint8_t* in, uint8_t* out) const;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const;

  // CBC with PKCS #7 padding. Decryption answers none for a length that is not a whole number of
  // blocks and for padding that does not check out (the usual sign of a wrong key or IV).
  std::vector<uint8_t> EncryptCbc(std::span<const uint8_t> plain, std::span<const uint8_t> iv) const;
  std::optional<std::vector<uint8_t>> DecryptCbc(std::span<const uint8_t> cipher,
                                                 std::span<const uint8_t> iv) const;

 private:
  Rijndael() = default;
  int nb_ = 4;                      // block length in 32-bit columns
  int nr_ = 10;                     // rounds
  std::array<int, 4> shift_{};      // left rotation of each state row
  std::vector<uint8_t> roundKeys_;  // (nr_ + 1) round keys of 4 * nb_ bytes
};

}  // namespace halvane
