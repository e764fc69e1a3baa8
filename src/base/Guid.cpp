#include "base/Guid.h"

#include <random>

namespace base {

namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 32 hex digits from text, skipping hyphens at the positions the D form puts them.
bool ReadDigits(std::string_view text, bool hyphenated, Guid::Bytes& out) {
  if (text.size() != (hyphenated ? 36u : 32u)) return false;
  size_t pos = 0;
  for (size_t i = 0; i < 16; ++i) {
    if (hyphenated && (i == 4 || i == 6 || i == 8 || i == 10)) {
      if (text[pos++] != '-') return false;
    }
    const int hi = HexValue(text[pos]), lo = HexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  return true;
}

}  // namespace

Guid Guid::NewGuid() {
  thread_local std::random_device device;
  Bytes bytes;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t r = device();
    for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() == 38 &&
      ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')')))
    text = text.substr(1, 36);
  Bytes bytes;
  if (!ReadDigits(text, text.size() == 36, bytes)) return std::nullopt;
  return Guid(bytes);
}

std::string Guid::ToString(char format) const {
  const bool plain = format == 'N' || format == 'n';
  std::string out;
  if (format == 'B' || format == 'b') out += '{';
  if (format == 'P' || format == 'p') out += '(';
  for (size_t i = 0; i < 16; ++i) {
    if (!plain && (i == 4 || i == 6 || i == 8 || i == 10)) out += '-';
    out += kHex[bytes_[i] >> 4];
    out += kHex[bytes_[i] & 15];
  }
  if (format == 'B' || format == 'b') out += '}';
  if (format == 'P' || format == 'p') out += ')';
  return out;
}

namespace {
// Text order <-> the original's layout: one 32-bit and two 16-bit groups stored little-endian.
constexpr size_t kSwap[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
}  // namespace

std::array<uint8_t, 16> Guid::ToByteArray() const {
  std::array<uint8_t, 16> out;
  for (size_t i = 0; i < 16; ++i) out[i] = bytes_[kSwap[i]];
  return out;
}

Guid Guid::FromByteArray(const std::array<uint8_t, 16>& bytes) {
  Bytes text;
  for (size_t i = 0; i < 16; ++i) text[kSwap[i]] = bytes[i];
  return Guid(text);
}

}  // namespace base
