#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
  bool TryReadNil();
  void ReadNil();
  bool ReadBool();  // only 0xc2 and 0xc3
  // Any integer form whose value fits the target; other forms are an error.
  int32_t ReadInt32();
  int64_t ReadInt64();
  uint8_t ReadUInt8();
  uint16_t ReadUInt16();
  uint32_t ReadUInt32();
  uint64_t ReadUInt64();
  // float32, float64 (narrowed) or any integer form.
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();                         // any str form; nil is an error
  std::optional<std::string> ReadNullableString();  // nil gives nullopt
  std::vector<uint8_t> ReadBin();                   // any bin form; nil is an error
  std::optional<std::vector<uint8_t>> ReadNullableBin();
  uint32_t ReadArrayHeader();  // a map or any other type is an error
  uint32_t ReadMapHeader();
  // Timestamp extension -1 with 4, 8 or 12 data bytes; yields a UTC value, nanoseconds
  // rounded down to whole ticks.
  base::DateTime ReadTimestamp();
  // Skips one whole value with everything nested in it, without recursion.
  void Skip();

  // Nesting guard for containers: a reader of a record, list or dictionary steps in before
  // its header and out after its last element. Stepping past the limit throws.
  void EnterNesting();
  void LeaveNesting();
  int Depth() const { return depth_; }

  [[noreturn]] void Fail(const std::string& what) const;

 private:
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
