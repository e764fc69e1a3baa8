/*
 * Decodes MessagePack values one at a time from a byte span, moving pos_ past each value it
 * accepts. Peek yields the code byte, TypeOf sorts it, and the typed readers take lengths and
 * numbers through ReadBE, which checks the bounds before it touches the data. Reading a container
 * header returns its count, and the caller then reads that many elements itself. Failure is a
 * DecodeError from Fail; a read that has already moved pos_ puts it back through Rewind or by
 * hand, so the caller may try another type at the same place.
 */
#include "platform/msgpack/MsgPackReader.h"

#include <bit>
#include <cmath>
#include <limits>

namespace platform::msgpack {

namespace {

constexpr int64_t TicksPerSecond = base::TimeSpan::TicksPerSecond;
constexpr int64_t EpochSeconds = base::DateTime::UnixEpochTicks / TicksPerSecond;

ValueType TypeOf(uint8_t b) {
  // The two one-byte integer ranges go first; after that the tests need just an upper bound.
  // Example: 0x93 fails the first two and is at most 0x9f, so it is an array.
  if (b <= 0x7f || b >= 0xe0) return ValueType::Integer;
  if (b <= 0x8f) return ValueType::Map;
  if (b <= 0x9f) return ValueType::Array;
  if (b <= 0xbf) return ValueType::Str;
  switch (b) {
    case 0xc0:
      return ValueType::Nil;
    case 0xc2:
    case 0xc3:
      return ValueType::Bool;
    case 0xc4:
    case 0xc5:
    case 0xc6:
      return ValueType::Bin;
    case 0xc7:
    case 0xc8:
    case 0xc9:
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
      return ValueType::Ext;
    case 0xca:
      return ValueType::Float32;
    case 0xcb:
      return ValueType::Float64;
    case 0xcc:
    case 0xcd:
    case 0xce:
    case 0xcf:
    case 0xd0:
    case 0xd1:
    case 0xd2:
    case 0xd3:
      return ValueType::Integer;
    case 0xd9:
    case 0xda:
    case 0xdb:
      return ValueType::Str;
    case 0xdc:
    case 0xdd:
      return ValueType::Array;
    case 0xde:
    case 0xdf:
      return ValueType::Map;
    default:
      return ValueType::Invalid;  // 0xc1, never used
  }
}

// A float64 in a float32 member, rounded to nearest as the hardware does, with finite values
// beyond the float range going to infinity explicitly (a plain cast of those is undefined).
float NarrowToFloat(double d) {
  constexpr double maxFloat = std::numeric_limits<float>::max();
  // Halfway between the largest float and the first power of two above it: from here on
  // round-to-nearest-even gives infinity.
  constexpr double overflowAt = maxFloat + 0x1p103;
  // The largest float is 2^128 - 2^104, so the halfway point is 2^128 - 2^103. Below it the result
  // stays the largest float. NaN and infinities skip this block, and the plain cast handles them.
  if (std::isfinite(d) && std::fabs(d) > maxFloat) {
    const float limit = std::fabs(d) >= overflowAt ? std::numeric_limits<float>::infinity()
                                                   : std::numeric_limits<float>::max();
    return d < 0 ? -limit : limit;
  }
  return static_cast<float>(d);
}

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Nil:
      return "nil";
    case ValueType::Bool:
      return "bool";
    case ValueType::Integer:
      return "integer";
    case ValueType::Float32:
      return "float32";
    case ValueType::Float64:
      return "float64";
    case ValueType::Str:
      return "str";
    case ValueType::Bin:
      return "bin";
    case ValueType::Array:
      return "array";
    case ValueType::Map:
      return "map";
    case ValueType::Ext:
      return "ext";
    case ValueType::Invalid:
      break;
  }
  return "reserved byte";
}

// Puts the reader back where a value started when reading it fails, so that a failed read
// never leaves the position inside a value.
class Rewind {
 public:
  Rewind(size_t& pos) : pos_(pos), start_(pos) {}
  // Runs while a DecodeError unwinds. Fail has already stored its offset, so the error names the
  // spot where reading stopped while the reader returns to the start: a str at byte 10 cut off
  // after its code byte reports 11, and pos_ goes back to 10.
  ~Rewind() {
    if (!done_) pos_ = start_;
  }
  // Has to be called on each successful way out, early returns included, or the value would be
  // read again.
  void Done() { done_ = true; }

 private:
  size_t& pos_;
  size_t start_;
  bool done_ = false;
};

}  // namespace

Reader::Reader(std::span<const uint8_t> data, int maxDepth) : data_(data), maxDepth_(maxDepth) {}

// Invalid stands for both the end of the input and the reserved byte; AtEnd tells them apart.
ValueType Reader::NextType() const { return AtEnd() ? ValueType::Invalid : TypeOf(data_[pos_]); }

void Reader::Fail(const std::string& what) const { throw DecodeError(what, pos_); }

void Reader::Need(size_t bytes) const {
  // Compares with what is left rather than adding to pos_, so a huge length from the input cannot
  // overflow the sum.
  if (Remaining() < bytes) {
    Fail("truncated: " + std::to_string(bytes) + " bytes needed, " + std::to_string(Remaining()) + " left");
  }
}

uint8_t Reader::Peek() const {
  if (AtEnd()) Fail("truncated: a value expected, the input ended");
  return data_[pos_];
}

uint8_t Reader::Byte() {
  const uint8_t b = Peek();
  ++pos_;
  return b;
}

uint64_t Reader::ReadBE(int bytes) {
  // Checked as a whole before the first byte is taken, so a short number consumes nothing here.
  // Example: 0x01 0x02 gives 1 * 256 + 2 = 258.
  Need(static_cast<size_t>(bytes));
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | data_[pos_++];
  return value;
}

namespace {
std::string Expected(const char* what, ValueType found) {
  return std::string(what) + " expected, found " + TypeName(found);
}
}  // namespace

void Reader::ReadNil() {
  if (Peek() != 0xc0) Fail(Expected("nil", NextType()));
  ++pos_;
}

bool Reader::ReadBool() {
  const uint8_t b = Peek();
  if (b != 0xc2 && b != 0xc3) Fail(Expected("bool", NextType()));
  ++pos_;
  return b == 0xc3;
}

// Reads any integer form and reports the number in two shapes: the return value holds when
// negative is true, unsignedValue when it is false. Fits and the callers rely on that split, since
// one int64 type cannot hold both -1 and 2^64 - 1.
int64_t Reader::ReadIntegerAsInt64(bool& negative, uint64_t& unsignedValue) {
  const uint8_t b = Peek();
  if (TypeOf(b) != ValueType::Integer) Fail(Expected("integer", TypeOf(b)));
  Rewind rewind(pos_);
  ++pos_;
  int64_t value = 0;
  if (b <= 0x7f) {
    value = b;
  } else if (b >= 0xe0) {
    value = static_cast<int8_t>(b);
  } else {
    switch (b) {
      case 0xcc:
        value = static_cast<int64_t>(ReadBE(1));
        break;
      case 0xcd:
        value = static_cast<int64_t>(ReadBE(2));
        break;
      case 0xce:
        value = static_cast<int64_t>(ReadBE(4));
        break;
      case 0xcf: {
        const uint64_t u = ReadBE(8);
        // Leaves early, since the lines after the switch would take a value from 2^63 up for a
        // negative one.
        rewind.Done();
        negative = false;
        unsignedValue = u;
        return static_cast<int64_t>(u);  // callers that need it look at unsignedValue
      }
      case 0xd0:
        value = static_cast<int8_t>(ReadBE(1));
        break;
      case 0xd1:
        // The cast to the narrow signed type brings back the sign before widening: 0xff 0xfe is
        // 65534 from ReadBE and becomes -2.
        value = static_cast<int16_t>(ReadBE(2));
        break;
      case 0xd2:
        value = static_cast<int32_t>(ReadBE(4));
        break;
      default:
        value = static_cast<int64_t>(ReadBE(8));
        break;  // 0xd3
    }
  }
  rewind.Done();
  negative = value < 0;
  unsignedValue = negative ? 0 : static_cast<uint64_t>(value);
  return value;
}

namespace {
template <class T>
bool Fits(bool negative, int64_t value, uint64_t unsignedValue) {
  // Each sign has its own comparison in its own type; mixed, -1 would turn into a huge unsigned
  // number. For int32, 2^31 arrives as non-negative and fails against 2147483647.
  if (negative) {
    if constexpr (std::is_unsigned_v<T>) {
      return false;
    } else {
      return value >= static_cast<int64_t>(std::numeric_limits<T>::min());
    }
  }
  return unsignedValue <= static_cast<uint64_t>(std::numeric_limits<T>::max());
}
}  // namespace

// Defines one checked reader per target type. The value counts and not its encoded width: 5 sent
// as a uint64 is fine for ReadUInt8, 300 is not. By the time Fits refuses, ReadIntegerAsInt64 has
// succeeded and moved on, so pos_ is set back by hand, and before Fail, so that the offset names
// the value's first byte.
#define HALVANE_READ_INTEGER_(Name, T, label)                        \
  T Reader::Name() {                                                 \
    const size_t start = pos_;                                       \
    bool negative = false;                                           \
    uint64_t u = 0;                                                  \
    const int64_t v = ReadIntegerAsInt64(negative, u);               \
    if (!Fits<T>(negative, v, u)) {                                  \
      pos_ = start;                                                  \
      Fail(std::string("integer out of range for ") + label + ": " + \
           (negative ? std::to_string(v) : std::to_string(u)));      \
    }                                                                \
    return negative ? static_cast<T>(v) : static_cast<T>(u);         \
  }

HALVANE_READ_INTEGER_(ReadInt32Any, int32_t, "int32")
HALVANE_READ_INTEGER_(ReadInt64, int64_t, "int64")
HALVANE_READ_INTEGER_(ReadUInt8, uint8_t, "uint8")
HALVANE_READ_INTEGER_(ReadUInt16, uint16_t, "uint16")
HALVANE_READ_INTEGER_(ReadUInt32, uint32_t, "uint32")
HALVANE_READ_INTEGER_(ReadUInt64, uint64_t, "uint64")
#undef HALVANE_READ_INTEGER_

int32_t Reader::ReadInt32Sized() {
  // uint32 and int64 forms (whose value may not fit) and every error go to the full reader.
  const size_t left = Remaining();
  if (left > 0) {
    switch (data_[pos_]) {
      case 0xcc:
        // left counts the code byte too, so one data byte needs 2. Too few bytes break out with
        // pos_ untouched, and the full reader then reports the truncation from the right place.
        if (left >= 2) {
          pos_ += 2;
          return data_[pos_ - 1];
        }
        break;
      case 0xcd:
        if (left >= 3) {
          const uint16_t value = LoadBE16(pos_ + 1);
          pos_ += 3;
          return value;
        }
        break;
      case 0xd0:
        if (left >= 2) {
          pos_ += 2;
          return static_cast<int8_t>(data_[pos_ - 1]);
        }
        break;
      case 0xd1:
        if (left >= 3) {
          const int16_t value = static_cast<int16_t>(LoadBE16(pos_ + 1));
          pos_ += 3;
          return value;
        }
        break;
      case 0xd2:
        if (left >= 5) {
          const int32_t value = static_cast<int32_t>(LoadBE32(pos_ + 1));
          pos_ += 5;
          return value;
        }
        break;
      default:
        break;
    }
  }
  return ReadInt32Any();
}

double Reader::ReadDouble() {
  const uint8_t b = Peek();
  const ValueType type = TypeOf(b);
  Rewind rewind(pos_);
  double value = 0;
  if (type == ValueType::Float32) {
    ++pos_;
    value = std::bit_cast<float>(static_cast<uint32_t>(ReadBE(4)));
  } else if (type == ValueType::Float64) {
    ++pos_;
    value = std::bit_cast<double>(ReadBE(8));
  } else if (type == ValueType::Integer) {
    bool negative = false;
    uint64_t u = 0;
    const int64_t v = ReadIntegerAsInt64(negative, u);
    // Picks the shape that holds the number. Integers beyond 2^53 may be rounded, as a double has
    // 53 bits of precision.
    value = negative ? static_cast<double>(v) : static_cast<double>(u);
  } else {
    Fail(Expected("number", type));
  }
  rewind.Done();
  return value;
}

float Reader::ReadFloatAny() {
  const uint8_t b = Peek();
  const ValueType type = TypeOf(b);
  Rewind rewind(pos_);
  float value = 0;
  if (type == ValueType::Float32) {
    // Read as bits: a float32 reaches the member unchanged, NaN payloads included.
    ++pos_;
    value = std::bit_cast<float>(static_cast<uint32_t>(ReadBE(4)));
  } else if (type == ValueType::Float64) {
    ++pos_;
    value = NarrowToFloat(std::bit_cast<double>(ReadBE(8)));
  } else if (type == ValueType::Integer) {
    bool negative = false;
    uint64_t u = 0;
    const int64_t v = ReadIntegerAsInt64(negative, u);
    // Converted straight from 64 bits; going through a double first could round twice.
    value = negative ? static_cast<float>(v) : static_cast<float>(u);
  } else {
    Fail(Expected("number", type));
  }
  rewind.Done();
  return value;
}

std::string_view Reader::ReadStringViewAny() {
  const uint8_t b = Peek();
  if (TypeOf(b) != ValueType::Str) Fail(Expected("str", TypeOf(b)));
  Rewind rewind(pos_);
  ++pos_;
  size_t length = 0;
  if (b <= 0xbf) {
    length = b & 0x1f;
  } else {
    length = static_cast<size_t>(ReadBE(b == 0xd9 ? 1 : b == 0xda ? 2 : 4));
  }
  Need(length);
  // Points into the input without a copy, so it is valid as long as those bytes are. The text is
  // not checked for UTF-8.
  const std::string_view value(reinterpret_cast<const char*>(data_.data() + pos_), length);
  pos_ += length;
  rewind.Done();
  return value;
}

std::optional<std::string> Reader::ReadNullableString() {
  // Absent and empty stay distinct: nil gives nullopt, a str of length 0 an empty string.
  if (TryReadNil()) return std::nullopt;
  return ReadString();
}

std::vector<uint8_t> Reader::ReadBin() {
  const uint8_t b = Peek();
  if (TypeOf(b) != ValueType::Bin) Fail(Expected("bin", TypeOf(b)));
  Rewind rewind(pos_);
  ++pos_;
  const size_t length = static_cast<size_t>(ReadBE(b == 0xc4 ? 1 : b == 0xc5 ? 2 : 4));
  // Comes before the copy, so a length near 4 GB in a short input fails without a buffer being
  // allocated for it.
  Need(length);
  std::vector<uint8_t> value(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                             data_.begin() + static_cast<std::ptrdiff_t>(pos_ + length));
  pos_ += length;
  rewind.Done();
  return value;
}

std::optional<std::vector<uint8_t>> Reader::ReadNullableBin() {
  if (TryReadNil()) return std::nullopt;
  return ReadBin();
}

uint32_t Reader::ReadArrayHeaderAny() {
  const uint8_t b = Peek();
  if (TypeOf(b) != ValueType::Array) Fail(Expected("array", TypeOf(b)));
  Rewind rewind(pos_);
  ++pos_;
  const uint32_t count = b <= 0x9f ? (b & 0x0f) : static_cast<uint32_t>(ReadBE(b == 0xdc ? 2 : 4));
  // Every element takes at least one byte: a count beyond the bytes left cannot be real.
  if (count > Remaining()) {
    Fail("array of " + std::to_string(count) + " elements with " + std::to_string(Remaining()) +
         " bytes left");
  }
  rewind.Done();
  return count;
}

uint32_t Reader::ReadMapHeaderAny() {
  const uint8_t b = Peek();
  if (TypeOf(b) != ValueType::Map) Fail(Expected("map", TypeOf(b)));
  Rewind rewind(pos_);
  ++pos_;
  const uint32_t count = b <= 0x8f ? (b & 0x0f) : static_cast<uint32_t>(ReadBE(b == 0xde ? 2 : 4));
  // A pair takes at least 2 bytes, so 3 pairs need 6. The product is formed in 64 bits because
  // 0x80000000 pairs doubled would be 0 in 32.
  if (2 * static_cast<uint64_t>(count) > Remaining()) {
    Fail("map of " + std::to_string(count) + " pairs with " + std::to_string(Remaining()) + " bytes left");
  }
  rewind.Done();
  return count;
}

// The data length of an extension whose type code `code` has just been consumed: fixed for the
// fixext forms, read from the following length bytes for ext 8/16/32.
size_t Reader::ReadExtDataLength(uint8_t code) {
  switch (code) {
    case 0xd4:
      return 1;
    case 0xd5:
      return 2;
    case 0xd6:
      return 4;
    case 0xd7:
      return 8;
    case 0xd8:
      return 16;
    case 0xc7:
      return static_cast<size_t>(ReadBE(1));
    case 0xc8:
      return static_cast<size_t>(ReadBE(2));
    default:  // 0xc9
      return static_cast<size_t>(ReadBE(4));
  }
}

base::DateTime Reader::ReadTimestampAny() {
  const uint8_t b = Peek();
  if (TypeOf(b) != ValueType::Ext) Fail(Expected("timestamp", TypeOf(b)));
  Rewind rewind(pos_);
  ++pos_;
  // For ext 8/16/32 the length bytes sit before the type byte, and ReadExtDataLength consumes
  // them, so this has to come before the type is read.
  const size_t length = ReadExtDataLength(b);
  const int8_t type = static_cast<int8_t>(ReadBE(1));
  if (type != -1) Fail("extension type " + std::to_string(type) + " where a timestamp was expected");
  if (length != 4 && length != 8 && length != 12) {
    Fail("timestamp of " + std::to_string(length) + " data bytes");
  }
  int64_t seconds = 0;
  uint64_t nanoseconds = 0;
  if (length == 4) {
    seconds = static_cast<int64_t>(ReadBE(4));
  } else if (length == 8) {
    const uint64_t data64 = ReadBE(8);
    // One 64-bit word: the top 30 bits are nanoseconds, the low 34 are seconds.
    nanoseconds = data64 >> 34;
    seconds = static_cast<int64_t>(data64 & 0x3ffffffffULL);
  } else {
    // The 12-byte form puts the nanoseconds first, and its seconds are signed, so it can name
    // instants before 1970.
    nanoseconds = ReadBE(4);
    seconds = static_cast<int64_t>(ReadBE(8));
  }
  if (nanoseconds >= 1'000'000'000) Fail("timestamp of " + std::to_string(nanoseconds) + " nanoseconds");
  // The instant must fall inside the calendar the game counts in (year 1 to 9999).
  constexpr int64_t maxSeconds = base::DateTime::MaxTicks / TicksPerSecond - EpochSeconds;
  // Bounding the seconds first keeps the multiplication below within int64.
  if (seconds < -EpochSeconds || seconds > maxSeconds) {
    Fail("timestamp of " + std::to_string(seconds) + " seconds is outside the calendar");
  }
  // A tick is 100 ns and the remainder is dropped: 1250 ns adds 12 ticks.
  const int64_t ticks = (seconds + EpochSeconds) * TicksPerSecond + static_cast<int64_t>(nanoseconds / 100);
  // Checked again because the fraction was added after the seconds passed their limit.
  if (ticks > base::DateTime::MaxTicks) Fail("timestamp is outside the calendar");
  rewind.Done();
  return base::DateTime(ticks, base::DateTimeKind::Utc);
}

void Reader::Skip() {
  Rewind rewind(pos_);
  // Values still to skip: one to begin with, plus every element of a container once its
  // header is read. A loop over a counter instead of recursion, so no nesting can exhaust
  // the stack; the counts are checked against the bytes left like every other header.
  uint64_t pending = 1;
  while (pending > 0) {
    // Example: for 0x92 0x01 0x02 the count goes from 1 to 0, the header adds 2, and the two
    // integers bring it back to 0.
    --pending;
    const uint8_t b = Peek();
    const ValueType type = TypeOf(b);
    switch (type) {
      case ValueType::Nil:
      case ValueType::Bool:
        ++pos_;
        break;
      case ValueType::Integer: {
        bool negative = false;
        uint64_t u = 0;
        ReadIntegerAsInt64(negative, u);
        break;
      }
      case ValueType::Float32:
        ++pos_;
        Need(4);
        pos_ += 4;
        break;
      case ValueType::Float64:
        ++pos_;
        Need(8);
        pos_ += 8;
        break;
      case ValueType::Str: {
        ++pos_;
        const size_t length = b <= 0xbf ? (b & 0x1f)
                                        : static_cast<size_t>(ReadBE(b == 0xd9   ? 1
                                                                     : b == 0xda ? 2
                                                                                 : 4));
        Need(length);
        pos_ += length;
        break;
      }
      case ValueType::Bin: {
        ++pos_;
        const size_t length = static_cast<size_t>(ReadBE(b == 0xc4 ? 1 : b == 0xc5 ? 2 : 4));
        Need(length);
        pos_ += length;
        break;
      }
      case ValueType::Ext: {
        ++pos_;
        const size_t length = ReadExtDataLength(b);
        Need(length + 1);  // the type byte and the data
        pos_ += length + 1;
        break;
      }
      case ValueType::Array:
        pending += ReadArrayHeader();
        break;
      case ValueType::Map:
        pending += 2 * static_cast<uint64_t>(ReadMapHeader());
        break;
      case ValueType::Invalid:
        // Peek has already thrown at the end of the input, so Invalid means 0xc1 here.
        Fail("reserved byte 0xc1");
    }
    // Each header was checked alone; this checks the sum. Two nested arrays that each claim 100
    // elements pass separately with 150 bytes left, yet together they leave 199 values to read. It
    // also bounds the loop by the size of the input.
    if (pending > Remaining()) {
      Fail(std::to_string(pending) + " nested values with " + std::to_string(Remaining()) + " bytes left");
    }
  }
  rewind.Done();
}

void Reader::FailNesting() const { Fail("nesting deeper than " + std::to_string(maxDepth_)); }

}  // namespace platform::msgpack
