/*
 * Encodes the MessagePack values that the header's inline methods pass on: larger integers, long
 * texts, binary data, map headers, timestamps and extensions. Each method picks a lead byte by
 * range or length, then appends through Room, which calls Grow when the buffer is short and
 * advances size_. Nothing tracks open containers, so the caller must follow a header with as many
 * values as it announces.
 */
#include "platform/msgpack/MsgPackWriter.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

#include "engine/DeviceClock.h"

namespace platform::msgpack {

namespace {
constexpr int64_t TicksPerSecond = base::TimeSpan::TicksPerSecond;
// Seconds from 0001-01-01 to the Unix epoch.
constexpr int64_t EpochSeconds = base::DateTime::UnixEpochTicks / TicksPerSecond;
constexpr int8_t TimestampType = -1;
}  // namespace

void Writer::Grow(size_t bytes) {
  constexpr size_t firstRoom = 256;
  // Doubling keeps repeated small appends cheap: with 250 of 256 bytes written, a request for 10
  // needs 260 and resizes to 512. size_ stays put here; Room advances it afterwards.
  const size_t needed = size_ + bytes;
  buffer_.resize(std::max({needed, 2 * buffer_.size(), firstRoom}));
}

void Writer::PutBE(uint64_t value, int bytes) {
  uint8_t* out = Room(static_cast<size_t>(bytes));
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

void Writer::WriteUIntSized(uint64_t value) {
  if (value <= 0xff) {
    PutLeadBE(0xcc, value, 1);
  } else if (value <= 0xffff) {
    PutLeadBE(0xcd, value, 2);
  } else if (value <= 0xffffffffULL) {
    PutLeadBE(0xce, value, 4);
  } else {
    PutLeadBE(0xcf, value, 8);
  }
}

// WriteInt sends only values below -32 here. The cast keeps the two's complement bits and the low
// bytes are stored, so -200 becomes d1 ff 38.
void Writer::WriteNegative(int64_t value) {
  if (value >= std::numeric_limits<int8_t>::min()) {
    PutLeadBE(0xd0, static_cast<uint64_t>(value), 1);
  } else if (value >= std::numeric_limits<int16_t>::min()) {
    PutLeadBE(0xd1, static_cast<uint64_t>(value), 2);
  } else if (value >= std::numeric_limits<int32_t>::min()) {
    PutLeadBE(0xd2, static_cast<uint64_t>(value), 4);
  } else {
    PutLeadBE(0xd3, static_cast<uint64_t>(value), 8);
  }
}

namespace {
void CheckLength(size_t length) {
  if (length > 0xffffffffULL) throw std::length_error("MessagePack value longer than 4 GiB");
}
}  // namespace

// Texts of 32 bytes or more (WriteString puts down the shorter ones).
void Writer::WriteLongString(std::string_view utf8) {
  const size_t n = utf8.size();
  // Checked before the header goes out, so a throw leaves the written bytes as they were.
  CheckLength(n);
  if (n <= 0xff) {
    PutLeadBE(0xd9, n, 1);
  } else if (n <= 0xffff) {
    PutLeadBE(0xda, n, 2);
  } else {
    PutLeadBE(0xdb, n, 4);
  }
  PutBytes(utf8.data(), n);
}

void Writer::WriteBin(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  CheckLength(n);
  if (n <= 0xff) {
    PutLeadBE(0xc4, n, 1);
  } else if (n <= 0xffff) {
    PutLeadBE(0xc5, n, 2);
  } else {
    PutLeadBE(0xc6, n, 4);
  }
  PutBytes(bytes.data(), n);
}

// The count is of key-value pairs, so twice as many values must follow; 16 pairs give de 00 10.
void Writer::WriteMapHeader(uint32_t count) { PutCountHeader(0x80, 0xde, count); }

void Writer::WriteTimestamp(const base::DateTime& value) {
  // Ticks outside the calendar (year 1 to 9999) cannot be a date-time; they are pinned to its
  // first or last tick, as is a local time whose UTC instant falls outside it.
  int64_t ticks = std::clamp<int64_t>(value.Ticks(), base::DateTime::MinTicks, base::DateTime::MaxTicks);
  if (value.Kind() == base::DateTimeKind::Local) {
    const int64_t offset = engine::Clock().LocalOffset().Ticks();
    // Bounding the offset keeps the subtraction from overflowing int64_t.
    ticks -= std::clamp<int64_t>(offset, -base::DateTime::MaxTicks, base::DateTime::MaxTicks);
    ticks = std::clamp<int64_t>(ticks, base::DateTime::MinTicks, base::DateTime::MaxTicks);
  }

  const int64_t seconds = ticks / TicksPerSecond - EpochSeconds;
  const uint32_t nanoseconds = static_cast<uint32_t>(ticks % TicksPerSecond) * 100;

  // The shift keeps the sign, so negative seconds are non-zero here too and take this branch.
  if ((seconds >> 34) != 0) {
    // Before 1970 or after 2514: 32-bit nanoseconds and 64-bit signed seconds.
    Put(0xc7);
    Put(12);
    Put(static_cast<uint8_t>(TimestampType));
    PutBE(nanoseconds, 4);
    PutBE(static_cast<uint64_t>(seconds), 8);
    return;
  }
  const uint64_t data64 = (static_cast<uint64_t>(nanoseconds) << 34) | static_cast<uint64_t>(seconds);
  // The upper half is zero only for whole seconds below 2^32; a single tick (100 ns) already sets
  // bits from 34 up and needs the 64-bit form.
  if ((data64 >> 32) != 0) {
    Put(0xd7);
    Put(static_cast<uint8_t>(TimestampType));
    PutBE(data64, 8);
  } else {
    Put(0xd6);
    Put(static_cast<uint8_t>(TimestampType));
    PutBE(data64, 4);
  }
}

void Writer::WriteExt(int8_t type, std::span<const uint8_t> data) {
  const size_t n = data.size();
  CheckLength(n);
  switch (n) {
    case 1:
      Put(0xd4);
      break;
    case 2:
      Put(0xd5);
      break;
    case 4:
      Put(0xd6);
      break;
    case 8:
      Put(0xd7);
      break;
    case 16:
      Put(0xd8);
      break;
    // Other lengths, zero included, carry an explicit length before the type: 3 bytes start c7 03.
    default:
      if (n <= 0xff) {
        PutLeadBE(0xc7, n, 1);
      } else if (n <= 0xffff) {
        PutLeadBE(0xc8, n, 2);
      } else {
        PutLeadBE(0xc9, n, 4);
      }
  }
  Put(static_cast<uint8_t>(type));
  PutBytes(data.data(), n);
}

void Writer::WriteRaw(std::span<const uint8_t> bytes) { PutBytes(bytes.data(), bytes.size()); }

}  // namespace platform::msgpack
