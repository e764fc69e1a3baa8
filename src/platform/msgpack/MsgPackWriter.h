#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/DateTime.h"

namespace platform::msgpack {

// Appends MessagePack to a byte buffer in the exact forms the game's peers expect:
// integers in their smallest form with non-negative values in the unsigned forms, float32
// always 0xca and float64 always 0xcb, str and bin in their smallest headers, timestamps as
// extension -1 in the smallest of the 32-, 64- and 96-bit forms.
class Writer {
 public:
  void WriteNil();
  void WriteBool(bool value);
  void WriteInt(int64_t value);    // smallest form; >= 0 goes to the unsigned forms
  void WriteUInt(uint64_t value);  // smallest unsigned form
  void WriteFloat(float value);    // always 0xca + 4 bytes
  void WriteDouble(double value);  // always 0xcb + 8 bytes
  void WriteString(std::string_view utf8);
  void WriteBin(std::span<const uint8_t> bytes);
  void WriteArrayHeader(uint32_t count);
  void WriteMapHeader(uint32_t count);
  // Local-kind values are converted to UTC first; the zero date-time takes the 96-bit form.
  void WriteTimestamp(const base::DateTime& value);
  void WriteExt(int8_t type, std::span<const uint8_t> data);
  // Bytes that already are one or more complete MessagePack values.
  void WriteRaw(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& Bytes() const { return buffer_; }
  std::vector<uint8_t> Take() { return std::move(buffer_); }
  size_t Size() const { return buffer_.size(); }

 private:
  void Put(uint8_t b) { buffer_.push_back(b); }
  // A lead byte and `bytes` big-endian bytes of `value`, appended at once.
  void PutLeadBE(uint8_t lead, uint64_t value, int bytes) {
    uint8_t head[9];
    head[0] = lead;
    for (int i = 0; i < bytes; ++i) head[1 + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    buffer_.insert(buffer_.end(), head, head + 1 + bytes);
  }
  void PutBE(uint64_t value, int bytes);
  std::vector<uint8_t> buffer_;
};

}  // namespace platform::msgpack
