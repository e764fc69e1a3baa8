#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "platform/msgpack/MsgPackError.h"

namespace platform::msgpack {

enum class ValueType : uint8_t { Nil, Bool, Integer, Float32, Float64, Str, Bin, Array, Map, Ext, Invalid };

// Reads MessagePack from a byte span it does not own. Every read either returns a value and
// moves past it, or throws DecodeError and leaves the position where the bad value starts.
// Counts of arrays, maps, str and bin are checked against the bytes left before anything is
// reserved; nesting is limited by a finite depth.
class Reader {
 public:
  static constexpr int DefaultMaxDepth = 256;

  explicit Reader(std::span<const uint8_t> data, int maxDepth = DefaultMaxDepth);

  ValueType NextType() const;  // Invalid at the end or on a reserved byte (0xc1)
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }

  // Consumes a nil and returns true when the next value is nil; otherwise reads nothing.
  bool TryReadNil() {
    if (pos_ < data_.size() && data_[pos_] == 0xc0) {
      ++pos_;
      return true;
    }
    return false;
  }
  void ReadNil();
  bool ReadBool();  // only 0xc2 and 0xc3
  // Any integer form whose value fits the target; other forms are an error.
  int32_t ReadInt32() {
    // Balance columns are mostly fixints: those are read here, small enough to be inlined into
    // every record reader; the other forms out of line.
    if (pos_ < data_.size()) {
      const uint8_t b = data_[pos_];
      if (b <= 0x7f || b >= 0xe0) {
        ++pos_;
        return static_cast<int8_t>(b);
      }
    }
    return ReadInt32Sized();
  }
  int64_t ReadInt64();
  uint8_t ReadUInt8();
  uint16_t ReadUInt16();
  uint32_t ReadUInt32();
  uint64_t ReadUInt64();
  // float32, float64 (narrowed) or any integer form.
  float ReadFloat() {
    // The writer puts every float member down as float32.
    if (Remaining() >= 5 && data_[pos_] == 0xca) {
      const float value = std::bit_cast<float>(LoadBE32(pos_ + 1));
      pos_ += 5;
      return value;
    }
    return ReadFloatAny();
  }
  double ReadDouble();
  std::string ReadString() { return std::string(ReadStringView()); }  // any str form; nil is an error
  // The same, as a view of the input's own bytes: valid while the input is.
  std::string_view ReadStringView() {
    if (pos_ < data_.size()) {
      const uint8_t b = data_[pos_];
      if (b >= 0xa0 && b <= 0xbf && static_cast<size_t>(b & 0x1f) < Remaining()) {
        const size_t length = b & 0x1f;
        const std::string_view value(reinterpret_cast<const char*>(data_.data() + pos_ + 1), length);
        pos_ += 1 + length;
        return value;
      }
      // Row keys and text keys are often 32 to 255 bytes: str8.
      if (b == 0xd9 && Remaining() >= 2 && static_cast<size_t>(data_[pos_ + 1]) <= Remaining() - 2) {
        const size_t length = data_[pos_ + 1];
        const std::string_view value(reinterpret_cast<const char*>(data_.data() + pos_ + 2), length);
        pos_ += 2 + length;
        return value;
      }
    }
    return ReadStringViewAny();
  }
  std::optional<std::string> ReadNullableString();  // nil gives nullopt
  std::vector<uint8_t> ReadBin();                   // any bin form; nil is an error
  std::optional<std::vector<uint8_t>> ReadNullableBin();
  uint32_t ReadArrayHeader() {  // a map or any other type is an error
    if (pos_ < data_.size()) {
      const uint8_t b = data_[pos_];
      // A fixarray: its count is checked against the bytes left like any other.
      if (b >= 0x90 && b <= 0x9f && static_cast<size_t>(b & 0x0f) < Remaining()) {
        ++pos_;
        return b & 0x0f;
      }
      // Records of sixteen elements or more: array16.
      if (b == 0xdc && Remaining() >= 3) {
        const uint32_t count = LoadBE16(pos_ + 1);
        if (count <= Remaining() - 3) {
          pos_ += 3;
          return count;
        }
      }
    }
    return ReadArrayHeaderAny();
  }
  uint32_t ReadMapHeader() { return ReadMapHeaderAny(); }
  // Timestamp extension -1 with 4, 8 or 12 data bytes; yields a UTC value, nanoseconds
  // rounded down to whole ticks.
  base::DateTime ReadTimestamp() {
    // Every row's date: the writer's 32- and 64-bit forms (1970 to 2514, always inside the
    // calendar) and the 96-bit form inside the calendar (a row without a date carries year 1,
    // before 1970) are read here; other extensions and every error by the full reader.
    if (Remaining() >= 15 && data_[pos_] == 0xc7 && data_[pos_ + 1] == 12 && data_[pos_ + 2] == 0xff) {
      const uint32_t nanoseconds = LoadBE32(pos_ + 3);
      const int64_t seconds = static_cast<int64_t>(LoadBE64(pos_ + 7));
      constexpr int64_t ticksPerSecond = base::TimeSpan::TicksPerSecond;
      constexpr int64_t epochSeconds = base::DateTime::UnixEpochTicks / ticksPerSecond;
      constexpr int64_t maxSeconds = base::DateTime::MaxTicks / ticksPerSecond - epochSeconds;
      // Below the last whole second, so that no nanoseconds can carry the value past the end.
      if (nanoseconds < 1'000'000'000 && seconds >= -epochSeconds && seconds < maxSeconds) {
        pos_ += 15;
        return TimestampAt(seconds, nanoseconds);
      }
    }
    if (Remaining() >= 6 && data_[pos_ + 1] == 0xff) {
      if (data_[pos_] == 0xd6) {
        const int64_t seconds = LoadBE32(pos_ + 2);
        pos_ += 6;
        return TimestampAt(seconds, 0);
      }
      if (data_[pos_] == 0xd7 && Remaining() >= 10) {
        const uint64_t data64 = LoadBE64(pos_ + 2);
        const uint64_t nanoseconds = data64 >> 34;
        if (nanoseconds < 1'000'000'000) {
          pos_ += 10;
          return TimestampAt(static_cast<int64_t>(data64 & 0x3ffffffffULL), nanoseconds);
        }
      }
    }
    return ReadTimestampAny();
  }
  // Skips one whole value with everything nested in it, without recursion.
  void Skip();

  // Nesting guard for containers: a reader of a record, list or dictionary steps in before
  // its header and out after its last element. Stepping past the limit throws.
  void EnterNesting() {
    if (depth_ >= maxDepth_) FailNesting();
    ++depth_;
  }
  void LeaveNesting() {
    if (depth_ > 0) --depth_;
  }
  int Depth() const { return depth_; }

  [[noreturn]] void Fail(const std::string& what) const;

 private:
  // The one- to five-byte integer forms whose value always fits, then the full reader.
  int32_t ReadInt32Sized();
  // The full readers: every form, every check, and the position kept on failure.
  int32_t ReadInt32Any();
  float ReadFloatAny();
  std::string_view ReadStringViewAny();
  uint32_t ReadArrayHeaderAny();
  uint32_t ReadMapHeaderAny();
  base::DateTime ReadTimestampAny();
  [[noreturn]] void FailNesting() const;
  // A UTC date-time of seconds since 1970 and nanoseconds below one second, inside the calendar.
  static base::DateTime TimestampAt(int64_t seconds, uint64_t nanoseconds) {
    constexpr int64_t ticksPerSecond = base::TimeSpan::TicksPerSecond;
    const int64_t ticks =
        seconds * ticksPerSecond + base::DateTime::UnixEpochTicks + static_cast<int64_t>(nanoseconds / 100);
    return base::DateTime(ticks, base::DateTimeKind::Utc);
  }
  uint16_t LoadBE16(size_t at) const {
    uint16_t value;
    std::memcpy(&value, data_.data() + at, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap16(value);
    return value;
  }
  uint32_t LoadBE32(size_t at) const {
    uint32_t value;
    std::memcpy(&value, data_.data() + at, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
    return value;
  }
  uint64_t LoadBE64(size_t at) const {
    uint64_t value;
    std::memcpy(&value, data_.data() + at, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
  }

  uint8_t Peek() const;
  uint8_t Byte();
  uint64_t ReadBE(int bytes);
  size_t ReadExtDataLength(uint8_t code);
  void Need(size_t bytes) const;
  int64_t ReadIntegerAsInt64(bool& negative, uint64_t& unsignedValue);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  int depth_ = 0;
  int maxDepth_;
};

// RAII form of EnterNesting/LeaveNesting for readers of nested values.
class NestingScope {
 public:
  explicit NestingScope(Reader& reader) : reader_(reader) { reader_.EnterNesting(); }
  ~NestingScope() { reader_.LeaveNesting(); }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  Reader& reader_;
};

}  // namespace platform::msgpack
