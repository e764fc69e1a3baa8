/*
 * Encrypts and decrypts byte strings with the Rijndael block cipher in CBC mode, for keys and
 * blocks of 16 to 32 bytes in steps of four. Create checks both sizes and expands the key into
 * round keys, which the const block methods then only read. EncryptCbc and DecryptCbc add or strip
 * the padding, chain the blocks and call the block methods once per block. Both directions share
 * one set of lookup tables, built on first use.
 */
#include "core/Rijndael.h"

#include <algorithm>
#include <cstring>

namespace halvane {

namespace {

// Doubles a in GF(2^8): a bit shifted out of the top is folded back in as 0x1b, so 0x40 gives 0x80
// and 0x80 gives 0x1b.
uint8_t XTime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0)); }

// Shift-and-add product with xor as the addition: a is doubled for each bit of b and added where
// that bit is set. Mul(3, 3) is 3 ^ 6 = 5.
uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

// The S-box from its definition: the multiplicative inverse in GF(2^8) followed by the affine map.
// The inverse mix needs products by 9, 11, 13 and 14; they are tabled once as well.
struct Boxes {
  uint8_t sbox[256];
  uint8_t inverse[256];
  uint8_t mul9[256], mul11[256], mul13[256], mul14[256];
  Boxes() {
    for (int x = 0; x < 256; ++x) {
      // Zero has no inverse and keeps 0 here, so its S-box entry is the bare constant 0x63.
      uint8_t inv = 0;
      if (x != 0) {
        for (int y = 1; y < 256; ++y) {
          if (Mul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
            inv = static_cast<uint8_t>(y);
            break;
          }
        }
      }
      uint8_t s = inv;
      // Xors in the inverse rotated left by 1 to 4 bits. For x = 1 the inverse is 1, the loop
      // gives 0x1f, and 0x1f ^ 0x63 stores 0x7c.
      for (int i = 1; i <= 4; ++i) s ^= static_cast<uint8_t>((inv << i) | (inv >> (8 - i)));
      s ^= 0x63;
      sbox[x] = s;
      inverse[s] = static_cast<uint8_t>(x);
      mul9[x] = Mul(static_cast<uint8_t>(x), 9);
      mul11[x] = Mul(static_cast<uint8_t>(x), 11);
      mul13[x] = Mul(static_cast<uint8_t>(x), 13);
      mul14[x] = Mul(static_cast<uint8_t>(x), 14);
    }
  }
};

const Boxes& Tables() {
  static const Boxes boxes;
  return boxes;
}

bool ValidLength(size_t bytes) { return bytes >= 16 && bytes <= 32 && bytes % 4 == 0; }

}  // namespace

std::optional<Rijndael> Rijndael::Create(std::span<const uint8_t> key, size_t blockBytes) {
  if (!ValidLength(key.size()) || !ValidLength(blockBytes)) return std::nullopt;
  const Boxes& t = Tables();
  Rijndael r;
  r.nb_ = static_cast<int>(blockBytes / 4);
  const int nk = static_cast<int>(key.size() / 4);
  // The longer of key and block sets the rounds: 16 bytes for both give 10, 32 bytes for either
  // give 14.
  r.nr_ = std::max(r.nb_, nk) + 6;
  // Row shifts: 1, 2, 3 up to six columns; 1, 2, 4 for seven; 1, 3, 4 for eight.
  r.shift_ = {0, 1, r.nb_ == 8 ? 3 : 2, r.nb_ >= 7 ? 4 : 3};

  // One block of round key goes in before the first round and one in each round, so a 16-byte
  // block with 10 rounds takes 44 words, or 176 bytes.
  const int words = r.nb_ * (r.nr_ + 1);
  r.roundKeys_.resize(static_cast<size_t>(words) * 4);
  std::memcpy(r.roundKeys_.data(), key.data(), key.size());
  uint8_t rcon = 1;
  // The key itself is the first nk words; each later word is the one nk places back xored with its
  // predecessor, which is transformed first at certain positions.
  for (int i = nk; i < words; ++i) {
    uint8_t temp[4];
    std::memcpy(temp, &r.roundKeys_[static_cast<size_t>(i - 1) * 4], 4);
    if (i % nk == 0) {
      // The rotation overwrites temp[0] before temp[3] needs it.
      const uint8_t first = temp[0];
      temp[0] = static_cast<uint8_t>(t.sbox[temp[1]] ^ rcon);
      temp[1] = t.sbox[temp[2]];
      temp[2] = t.sbox[temp[3]];
      temp[3] = t.sbox[first];
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Keys of 28 and 32 bytes get this extra substitution, without rotation or rcon.
      for (auto& b : temp) b = t.sbox[b];
    }
    for (int j = 0; j < 4; ++j) {
      r.roundKeys_[static_cast<size_t>(i) * 4 + j] =
          static_cast<uint8_t>(r.roundKeys_[static_cast<size_t>(i - nk) * 4 + j] ^ temp[j]);
    }
  }
  return r;
}

// The state holds the block column by column: byte (row, column) at index row + 4 * column.
void Rijndael::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  const Boxes& t = Tables();
  const size_t n = BlockBytes();
  uint8_t s[32], tmp[32];
  for (size_t i = 0; i < n; ++i) s[i] = in[i] ^ roundKeys_[i];
  for (int round = 1; round <= nr_; ++round) {
    // SubBytes and ShiftRows together.
    for (int c = 0; c < nb_; ++c) {
      // Row r takes its byte from shift_[r] columns further on, wrapping at nb_. The result goes
      // to tmp because s still feeds the remaining columns.
      for (int row = 0; row < 4; ++row) tmp[row + 4 * c] = t.sbox[s[row + 4 * ((c + shift_[row]) % nb_)]];
    }
    if (round != nr_) {
      for (int c = 0; c < nb_; ++c) {
        const uint8_t* a = &tmp[4 * c];
        uint8_t* o = &s[4 * c];
        // Each output byte is a sum of the column's bytes times 2, 3, 1 and 1, where XTime(v) ^ v
        // is 3v.
        o[0] = static_cast<uint8_t>(XTime(a[0]) ^ (XTime(a[1]) ^ a[1]) ^ a[2] ^ a[3]);
        o[1] = static_cast<uint8_t>(a[0] ^ XTime(a[1]) ^ (XTime(a[2]) ^ a[2]) ^ a[3]);
        o[2] = static_cast<uint8_t>(a[0] ^ a[1] ^ XTime(a[2]) ^ (XTime(a[3]) ^ a[3]));
        o[3] = static_cast<uint8_t>((XTime(a[0]) ^ a[0]) ^ a[1] ^ a[2] ^ XTime(a[3]));
      }
    } else {
      // The last round has no column mix, which is why DecryptBlock starts without an inverse mix.
      std::memcpy(s, tmp, n);
    }
    const uint8_t* k = &roundKeys_[static_cast<size_t>(round) * n];
    for (size_t i = 0; i < n; ++i) s[i] ^= k[i];
  }
  std::memcpy(out, s, n);
}

void Rijndael::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  const Boxes& t = Tables();
  const size_t n = BlockBytes();
  uint8_t s[32], tmp[32];
  const uint8_t* last = &roundKeys_[static_cast<size_t>(nr_) * n];
  for (size_t i = 0; i < n; ++i) s[i] = in[i] ^ last[i];
  for (int round = nr_ - 1; round >= 0; --round) {
    // Inverse ShiftRows and inverse SubBytes together.
    for (int c = 0; c < nb_; ++c) {
      for (int row = 0; row < 4; ++row) {
        // Writes to the column that EncryptBlock read from, which undoes the shift.
        tmp[row + 4 * ((c + shift_[row]) % nb_)] = t.inverse[s[row + 4 * c]];
      }
    }
    const uint8_t* k = &roundKeys_[static_cast<size_t>(round) * n];
    // The key comes off before the inverse mix because encryption added it after the mix; this
    // order lets both directions use the same round keys.
    for (size_t i = 0; i < n; ++i) tmp[i] ^= k[i];
    if (round != 0) {
      for (int c = 0; c < nb_; ++c) {
        const uint8_t* a = &tmp[4 * c];
        uint8_t* o = &s[4 * c];
        o[0] = static_cast<uint8_t>(t.mul14[a[0]] ^ t.mul11[a[1]] ^ t.mul13[a[2]] ^ t.mul9[a[3]]);
        o[1] = static_cast<uint8_t>(t.mul9[a[0]] ^ t.mul14[a[1]] ^ t.mul11[a[2]] ^ t.mul13[a[3]]);
        o[2] = static_cast<uint8_t>(t.mul13[a[0]] ^ t.mul9[a[1]] ^ t.mul14[a[2]] ^ t.mul11[a[3]]);
        o[3] = static_cast<uint8_t>(t.mul11[a[0]] ^ t.mul13[a[1]] ^ t.mul9[a[2]] ^ t.mul14[a[3]]);
      }
    } else {
      std::memcpy(s, tmp, n);
    }
  }
  std::memcpy(out, s, n);
}

std::vector<uint8_t> Rijndael::EncryptCbc(std::span<const uint8_t> plain, std::span<const uint8_t> iv) const {
  const size_t n = BlockBytes();
  // Padding is added even to a whole number of blocks, so the last byte always tells its length:
  // with 16-byte blocks, 5 bytes get 11 and 16 bytes get 16.
  const size_t pad = n - plain.size() % n;
  std::vector<uint8_t> out(plain.size() + pad);
  uint8_t chain[32] = {};
  std::memcpy(chain, iv.data(), std::min(iv.size(), n));
  uint8_t block[32];
  for (size_t off = 0; off < out.size(); off += n) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t p = off + i < plain.size() ? plain[off + i] : static_cast<uint8_t>(pad);
      block[i] = p ^ chain[i];
    }
    EncryptBlock(block, &out[off]);
    std::memcpy(chain, &out[off], n);
  }
  return out;
}

std::optional<std::vector<uint8_t>> Rijndael::DecryptCbc(std::span<const uint8_t> cipher,
                                                         std::span<const uint8_t> iv) const {
  const size_t n = BlockBytes();
  // EncryptCbc emits at least one whole block even for empty input, so an empty or ragged length
  // cannot be its output.
  if (cipher.empty() || cipher.size() % n != 0 || iv.size() < n) return std::nullopt;
  std::vector<uint8_t> out(cipher.size());
  const uint8_t* chain = iv.data();
  for (size_t off = 0; off < cipher.size(); off += n) {
    DecryptBlock(&cipher[off], &out[off]);
    for (size_t i = 0; i < n; ++i) out[off + i] ^= chain[i];
    // The next block was chained with this ciphertext, not with the plaintext now in out.
    chain = &cipher[off];
  }
  const uint8_t pad = out.back();
  // The upper bound also keeps out.size() - pad from wrapping below zero. Input that was only
  // padding yields an empty vector, distinct from nullopt.
  if (pad == 0 || pad > n) return std::nullopt;
  for (size_t i = out.size() - pad; i < out.size(); ++i) {
    if (out[i] != pad) return std::nullopt;
  }
  out.resize(out.size() - pad);
  return out;
}

}  // namespace halvane
