#include "base/Base64.h"

#include <array>
#include <bit>
#include <cstring>

namespace base {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int8_t kBlank = -2;
constexpr int8_t kBad = -1;

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = kBad;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  t[' '] = t['\t'] = t['\r'] = t['\n'] = kBlank;
  return t;
}

constexpr auto kTable = MakeTable();

// The two characters of every 12-bit half of a group: a group of three bytes is written with two
// look-ups instead of four (the boot encodes a quarter of a megabyte of balance bytes twice).
constexpr std::array<char, 2 * 4096> MakePairs() {
  std::array<char, 2 * 4096> pairs{};
  for (int i = 0; i < 4096; ++i) {
    pairs[2 * i] = kAlphabet[i >> 6];
    pairs[2 * i + 1] = kAlphabet[i & 63];
  }
  return pairs;
}

constexpr auto kPairs = MakePairs();

// The twelve bits of every two alphabet characters, indexed by the pair as a little-endian
// 16-bit number (first character low); kBadPair where either is not of the alphabet. The
// balance answer's quarter of a megabyte decodes with four look-ups for eight characters. Filled
// at first use, not at compile time: 65,536 entries are past the steps a compiler may spend on a
// constant expression.
constexpr uint16_t kBadPair = 0xFFFF;

struct PairValues {
  std::array<uint16_t, 65536> values;
  PairValues() {
    values.fill(kBadPair);
    for (int first = 0; first < 64; ++first)
      for (int second = 0; second < 64; ++second) {
        const size_t low = static_cast<uint8_t>(kAlphabet[first]);
        const size_t high = static_cast<uint8_t>(kAlphabet[second]);
        values[low | high << 8] = static_cast<uint16_t>(first << 6 | second);
      }
  }
};

const std::array<uint16_t, 65536>& PairValueTable() {
  static const PairValues table;  // a thread-safe first use
  return table.values;
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  Base64EncodeTo(out, bytes);
  return out;
}

void Base64EncodeTo(std::string& out, std::span<const uint8_t> bytes) {
  // Written through a pointer into the text sized up front: appending a character at a time
  // checks the capacity for each, and the boot's balance answer is a quarter of a megabyte.
  const size_t start = out.size();
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* at = out.data() + start;
  const uint8_t* in = bytes.data();
  const uint8_t* const whole = in + bytes.size() / 3 * 3;
  // Two groups at a time from one eight-byte load while eight bytes lie ahead (the last two of
  // them are the next groups').
  if constexpr (std::endian::native == std::endian::little) {
    for (; whole - in >= 8; in += 6, at += 8) {
      uint64_t word;
      std::memcpy(&word, in, 8);
      const uint64_t v = __builtin_bswap64(word);  // the six bytes in the top 48 bits
      std::memcpy(at, &kPairs[2 * (v >> 52)], 2);
      std::memcpy(at + 2, &kPairs[2 * (v >> 40 & 0xFFF)], 2);
      std::memcpy(at + 4, &kPairs[2 * (v >> 28 & 0xFFF)], 2);
      std::memcpy(at + 6, &kPairs[2 * (v >> 16 & 0xFFF)], 2);
    }
  }
  for (; in != whole; in += 3, at += 4) {
    const uint32_t v = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
    std::memcpy(at, &kPairs[2 * (v >> 12)], 2);
    std::memcpy(at + 2, &kPairs[2 * (v & 0xFFF)], 2);
  }
  if (const size_t rest = bytes.size() % 3; rest > 0) {
    const uint32_t v = uint32_t{in[0]} << 16 | (rest == 2 ? uint32_t{in[1]} << 8 : 0);
    at[0] = kAlphabet[v >> 18];
    at[1] = kAlphabet[v >> 12 & 63];
    at[2] = rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    at[3] = '=';
  }
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  // Never more bytes than three for each four characters.
  std::vector<uint8_t> out(text.size() / 4 * 3);
  uint8_t* at = out.data();
  const char* ch = text.data();
  const char* const end = ch + text.size();
  // Two groups at a time from one eight-character load, written as one eight-byte store whose
  // last two bytes the next groups overwrite: at least twelve characters left means at least nine
  // bytes of room (out has three for every four characters, and this path writes no fewer).
  if constexpr (std::endian::native == std::endian::little) {
    const std::array<uint16_t, 65536>& pairValues = PairValueTable();
    for (; end - ch >= 12; ch += 8, at += 6) {
      uint64_t chars;
      std::memcpy(&chars, ch, 8);
      const uint64_t a = pairValues[chars & 0xFFFF], b = pairValues[chars >> 16 & 0xFFFF],
                     c = pairValues[chars >> 32 & 0xFFFF], d = pairValues[chars >> 48];
      if ((a | b | c | d) > 0xFFF) break;  // a pair not of the alphabet: the rules below say
      const uint64_t bits = (a << 36 | b << 24 | c << 12 | d) << 16;
      const uint64_t bytes = __builtin_bswap64(bits);
      std::memcpy(at, &bytes, 8);
    }
  }
  // Whole groups of four alphabet characters go three bytes at a time; the first blank, '=' or
  // other character leaves the rest to the character-by-character rules below, at a group's start.
  for (; end - ch >= 4; ch += 4, at += 3) {
    const int32_t a = kTable[static_cast<uint8_t>(ch[0])], b = kTable[static_cast<uint8_t>(ch[1])],
                  c = kTable[static_cast<uint8_t>(ch[2])], d = kTable[static_cast<uint8_t>(ch[3])];
    if ((a | b | c | d) < 0) break;
    const uint32_t group = static_cast<uint32_t>(a) << 18 | static_cast<uint32_t>(b) << 12 |
                           static_cast<uint32_t>(c) << 6 | static_cast<uint32_t>(d);
    at[0] = static_cast<uint8_t>(group >> 16);
    at[1] = static_cast<uint8_t>(group >> 8);
    at[2] = static_cast<uint8_t>(group);
  }
  uint32_t group = 0;
  int count = 0;    // characters in the current group, padding included
  int padding = 0;  // '=' seen; nothing but blanks and more '=' may follow
  for (; ch != end; ++ch) {
    const int8_t v = kTable[static_cast<uint8_t>(*ch)];
    if (v == kBlank) continue;
    if (*ch == '=') {
      // Padding fills the third and fourth places of the last group only.
      if (count < 2 || ++padding > 2) return std::nullopt;
    } else if (v == kBad || padding > 0) {
      return std::nullopt;
    }
    group = group << 6 | (v < 0 ? 0 : static_cast<uint32_t>(v));
    if (++count == 4) {
      *at++ = static_cast<uint8_t>(group >> 16);
      if (padding < 2) *at++ = static_cast<uint8_t>(group >> 8);
      if (padding < 1) *at++ = static_cast<uint8_t>(group);
      count = 0;
      group = 0;
      if (padding > 0) padding = 3;  // a group closed with padding ends the text
    }
  }
  if (count != 0) return std::nullopt;
  out.resize(static_cast<size_t>(at - out.data()));
  return out;
}

}  // namespace base
