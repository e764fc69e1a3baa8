#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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
  void WriteNil() { Put(0xc0); }
  void WriteBool(bool value) { Put(value ? 0xc3 : 0xc2); }
  void WriteInt(int64_t value) {  // smallest form; >= 0 goes to the unsigned forms
    if (value >= 0) {
      WriteUInt(static_cast<uint64_t>(value));
    } else if (value >= -32) {
      Put(static_cast<uint8_t>(value));  // negative fixint 0xe0..0xff
    } else {
      WriteNegative(value);
    }
  }
  void WriteUInt(uint64_t value) {  // smallest unsigned form
    if (value <= 0x7f) {
      Put(static_cast<uint8_t>(value));
    } else {
      WriteUIntSized(value);
    }
  }
  void WriteFloat(float value) { PutLeadBE(0xca, std::bit_cast<uint32_t>(value), 4); }    // always 0xca
  void WriteDouble(double value) { PutLeadBE(0xcb, std::bit_cast<uint64_t>(value), 8); }  // always 0xcb
  void WriteString(std::string_view utf8) {
    // Most balance texts are fixstr; longer ones take the full form.
    if (utf8.size() <= 31) {
      uint8_t* out = Room(1 + utf8.size());
      out[0] = static_cast<uint8_t>(0xa0 | utf8.size());
      if (!utf8.empty()) std::memcpy(out + 1, utf8.data(), utf8.size());
    } else {
      WriteLongString(utf8);
    }
  }
  void WriteBin(std::span<const uint8_t> bytes);
  void WriteArrayHeader(uint32_t count) { PutCountHeader(0x90, 0xdc, count); }
  void WriteMapHeader(uint32_t count);
  // Local-kind values are converted to UTC first; the zero date-time takes the 96-bit form.
  void WriteTimestamp(const base::DateTime& value);
  void WriteExt(int8_t type, std::span<const uint8_t> data);
  // Bytes that already are one or more complete MessagePack values.
  void WriteRaw(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& Bytes() const {
    buffer_.resize(size_);  // gives back only the room past the written bytes, not its capacity
    return buffer_;
  }
  std::vector<uint8_t> Take() {
    buffer_.resize(size_);
    std::vector<uint8_t> bytes = std::move(buffer_);
    buffer_.clear();  // a moved-from vector is only valid, not necessarily empty
    size_ = 0;
    return bytes;
  }
  size_t Size() const { return size_; }
  // Room for `bytes` more bytes, made now: a writer that knows about how much it writes grows
  // its buffer once (a quarter-megabyte text otherwise grows it twice, each time zeroing the new
  // room and copying what was written).
  void Reserve(size_t bytes) {
    if (buffer_.size() - size_ < bytes) Grow(bytes);
  }

 private:
  // Room for `bytes` more bytes at the end, counted as written. The buffer is kept longer than
  // what is written, so that a value is put down with plain stores and a text with one copy:
  // a vector insert per value (which copies a text from its char range byte by byte) was most
  // of the time of writing a payload.
  uint8_t* Room(size_t bytes) {
    if (buffer_.size() - size_ < bytes) Grow(bytes);
    uint8_t* out = buffer_.data() + size_;
    size_ += bytes;
    return out;
  }
  void Grow(size_t bytes);
  void Put(uint8_t b) { *Room(1) = b; }
  // A lead byte and `bytes` big-endian bytes of `value`, appended at once.
  // An array or map header: the fix form up to 15, else the 16-bit form (lead16), else the
  // 32-bit one (lead16 + 1).
  void PutCountHeader(uint8_t fix, uint8_t lead16, uint32_t count) {
    if (count <= 15) {
      Put(static_cast<uint8_t>(fix | count));
    } else if (count <= 0xffff) {
      PutLeadBE(lead16, count, 2);
    } else {
      PutLeadBE(static_cast<uint8_t>(lead16 + 1), count, 4);
    }
  }
  void PutLeadBE(uint8_t lead, uint64_t value, int bytes) {
    uint8_t* out = Room(1 + static_cast<size_t>(bytes));
    out[0] = lead;
    for (int i = 0; i < bytes; ++i) out[1 + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
  }
  void PutBE(uint64_t value, int bytes);
  void PutBytes(const void* data, size_t bytes) {
    if (bytes > 0) std::memcpy(Room(bytes), data, bytes);
  }
  void WriteUIntSized(uint64_t value);
  void WriteNegative(int64_t value);
  void WriteLongString(std::string_view utf8);

  // Written bytes are [0, size_); the rest is room. Bytes() trims it, which a later write grows
  // back.
  mutable std::vector<uint8_t> buffer_;
  size_t size_ = 0;
};

}  // namespace platform::msgpack
