#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "platform/msgpack/MsgPackReader.h"
#include "support/TestSupport.h"

using base::DateTime;
using base::DateTimeKind;
using platform::msgpack::DecodeError;
using platform::msgpack::Reader;
using platform::msgpack::ValueType;
using testsupport::FromHex;

namespace {

// Reads one value from `hex` with `read`; the reader must end behind it.
template <class T>
std::optional<T> ReadAll(const char* hex, T (Reader::*read)()) {
  const std::vector<uint8_t> bytes = FromHex(hex);
  Reader r(bytes);
  try {
    T value = (r.*read)();
    EXPECT_TRUE(r.AtEnd()) << hex;
    return value;
  } catch (const DecodeError&) {
    EXPECT_EQ(0u, r.Position()) << "a failed read moves nothing: " << hex;
    return std::nullopt;
  }
}

}  // namespace

TEST(MsgPackReader, IntegersAcceptAnyFormWhoseValueFits) {
  struct Case {
    const char* hex;
    std::optional<int64_t> asInt32, asInt64, asUInt8, asUInt16, asUInt32;
  };
  const auto no = std::nullopt;
  const Case cases[] = {
      {"00", 0, 0, 0, 0, 0},
      {"7f", 127, 127, 127, 127, 127},
      {"cc ff", 255, 255, 255, 255, 255},
      {"cd 0100", 256, 256, no, 256, 256},
      {"cd ffff", 65535, 65535, no, 65535, 65535},
      {"ce 00010000", 65536, 65536, no, no, 65536},
      {"ce 7fffffff", INT32_MAX, INT32_MAX, no, no, INT32_MAX},
      {"ce 80000000", no, 2147483648LL, no, no, 2147483648LL},
      {"cf 00000000000000ff", 255, 255, 255, 255, 255},  // a wide form of a small value
      {"cf 7fffffffffffffff", no, INT64_MAX, no, no, no},
      {"cf ffffffffffffffff", no, no, no, no, no},
      {"ff", -1, -1, no, no, no},
      {"e0", -32, -32, no, no, no},
      {"d0 df", -33, -33, no, no, no},
      {"d0 80", -128, -128, no, no, no},
      {"d0 05", 5, 5, 5, 5, 5},  // a signed form of a positive value
      {"d1 ff7f", -129, -129, no, no, no},
      {"d1 8000", -32768, -32768, no, no, no},
      {"d2 ffff7fff", -32769, -32769, no, no, no},
      {"d2 80000000", INT32_MIN, INT32_MIN, no, no, no},
      {"d3 ffffffff7fffffff", no, static_cast<int64_t>(INT32_MIN) - 1, no, no, no},
      {"d3 8000000000000000", no, INT64_MIN, no, no, no},
      // Not integers at all: floats, nil, str, bool are refused by every integer read.
      {"ca 40a00000", no, no, no, no, no},
      {"cb 4014000000000000", no, no, no, no, no},
      {"c0", no, no, no, no, no},
      {"a1 35", no, no, no, no, no},
      {"c3", no, no, no, no, no},
      // Truncated forms.
      {"cc", no, no, no, no, no},
      {"cd 01", no, no, no, no, no},
      {"d0", no, no, no, no, no},
      {"d1 ff", no, no, no, no, no},
      {"d2 ffff", no, no, no, no, no},
      {"ce 0000", no, no, no, no, no},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    auto widen = [](auto v) { return v ? std::optional<int64_t>(static_cast<int64_t>(*v)) : std::nullopt; };
    EXPECT_EQ(c.asInt32, widen(ReadAll(c.hex, &Reader::ReadInt32)));
    EXPECT_EQ(c.asInt64, widen(ReadAll(c.hex, &Reader::ReadInt64)));
    EXPECT_EQ(c.asUInt8, widen(ReadAll(c.hex, &Reader::ReadUInt8)));
    EXPECT_EQ(c.asUInt16, widen(ReadAll(c.hex, &Reader::ReadUInt16)));
    EXPECT_EQ(c.asUInt32, widen(ReadAll(c.hex, &Reader::ReadUInt32)));
  }
  EXPECT_EQ(UINT64_MAX, ReadAll("cf ffffffffffffffff", &Reader::ReadUInt64));
  EXPECT_EQ(std::nullopt, ReadAll("ff", &Reader::ReadUInt64));
}

TEST(MsgPackReader, FloatsAcceptIntegersAndTheOtherWidth) {
  struct Case {
    const char* hex;
    std::optional<float> asFloat;
    std::optional<double> asDouble;
  };
  const Case cases[] = {
      {"ca 00000000", 0.0f, 0.0},
      {"ca 3f000000", 0.5f, 0.5},
      {"cb 3fb999999999999a", 0.1f, 0.1},  // narrowed to single precision
      {"05", 5.0f, 5.0},
      {"ff", -1.0f, -1.0},
      {"d1 ff38", -200.0f, -200.0},
      {"cf ffffffffffffffff", 18446744073709551615.0f, 18446744073709551615.0},
      // float64 beyond the float range: the largest float up to the rounding midpoint, then infinity.
      {"cb 47efffffefffffff", std::numeric_limits<float>::max(), 0x1.fffffefffffffp127},
      {"cb 47effffff0000000", std::numeric_limits<float>::infinity(), 0x1.ffffffp127},
      {"cb c7efffffffffffff", -std::numeric_limits<float>::infinity(), -0x1.fffffffffffffp127},
      {"cb 7ff0000000000000", std::numeric_limits<float>::infinity(),
       std::numeric_limits<double>::infinity()},
      {"c0", std::nullopt, std::nullopt},
      {"a1 35", std::nullopt, std::nullopt},
      {"c2", std::nullopt, std::nullopt},
      {"ca 3f00", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(c.asFloat, ReadAll(c.hex, &Reader::ReadFloat));
    EXPECT_EQ(c.asDouble, ReadAll(c.hex, &Reader::ReadDouble));
  }
  // A float32 NaN reaches the caller bit for bit.
  const auto nan = ReadAll("ca 7fc00001", &Reader::ReadFloat);
  ASSERT_TRUE(nan);
  EXPECT_EQ(0x7fc00001u, std::bit_cast<uint32_t>(*nan));
}

TEST(MsgPackReader, StrBinBoolAndNilAreKeptApart) {
  EXPECT_EQ("abc", ReadAll("a3 616263", &Reader::ReadString));
  EXPECT_EQ("", ReadAll("a0", &Reader::ReadString));
  EXPECT_EQ("ab", ReadAll("d9 02 6162", &Reader::ReadString));
  std::string fortyAs = "d9 28 ";
  for (int i = 0; i < 40; ++i) fortyAs += "61";
  EXPECT_EQ(std::string(40, 'a'), ReadAll(fortyAs.c_str(), &Reader::ReadString));
  EXPECT_EQ(std::nullopt, ReadAll("d9 03 6162", &Reader::ReadString));  // truncated
  EXPECT_EQ(std::nullopt, ReadAll("d9", &Reader::ReadString));
  EXPECT_EQ("ab", ReadAll("da 0002 6162", &Reader::ReadString));
  EXPECT_EQ("ab", ReadAll("db 00000002 6162", &Reader::ReadString));
  EXPECT_EQ(std::nullopt, ReadAll("c0", &Reader::ReadString));
  for (const char* hex : {"a2 6162", "d9 02 6162", "da 0002 6162"}) {
    SCOPED_TRACE(hex);
    const std::vector<uint8_t> bytes = FromHex(hex);
    Reader r(bytes);
    const std::string_view view = r.ReadStringView();
    EXPECT_EQ("ab", view);
    EXPECT_EQ(reinterpret_cast<const char*>(bytes.data() + bytes.size() - 2), view.data()) << "no copy";
    EXPECT_TRUE(r.AtEnd());
  }
  EXPECT_EQ(std::nullopt, ReadAll("a3 6162", &Reader::ReadStringView));
  EXPECT_EQ(std::nullopt, ReadAll("c4 01 61", &Reader::ReadString));  // bin where str is expected
  EXPECT_EQ(std::optional<std::optional<std::string>>(std::in_place, std::nullopt),
            ReadAll("c0", &Reader::ReadNullableString));

  EXPECT_EQ(std::vector<uint8_t>({1, 2}), ReadAll("c4 02 0102", &Reader::ReadBin));
  EXPECT_EQ(std::vector<uint8_t>(), ReadAll("c4 00", &Reader::ReadBin));
  EXPECT_EQ(std::vector<uint8_t>({1}), ReadAll("c5 0001 01", &Reader::ReadBin));
  EXPECT_EQ(std::vector<uint8_t>({1}), ReadAll("c6 00000001 01", &Reader::ReadBin));
  EXPECT_EQ(std::nullopt, ReadAll("a2 0102", &Reader::ReadBin));  // str where bin is expected
  EXPECT_EQ(std::nullopt, ReadAll("c0", &Reader::ReadBin));
  EXPECT_EQ(std::optional<std::optional<std::vector<uint8_t>>>(std::in_place, std::nullopt),
            ReadAll("c0", &Reader::ReadNullableBin));

  EXPECT_EQ(true, ReadAll("c3", &Reader::ReadBool));
  EXPECT_EQ(false, ReadAll("c2", &Reader::ReadBool));
  EXPECT_EQ(std::nullopt, ReadAll("00", &Reader::ReadBool));
  EXPECT_EQ(std::nullopt, ReadAll("01", &Reader::ReadBool));

  const std::vector<uint8_t> nilThenInt = FromHex("c0 01");
  Reader r(nilThenInt);
  EXPECT_TRUE(r.TryReadNil());
  EXPECT_FALSE(r.TryReadNil());
  EXPECT_EQ(1, r.ReadInt32());
  EXPECT_FALSE(r.TryReadNil());  // at the end
}

TEST(MsgPackReader, NextTypeNamesEveryLeadByte) {
  struct Case {
    const char* hex;
    ValueType type;
  };
  const Case cases[] = {
      {"00", ValueType::Integer}, {"e0", ValueType::Integer}, {"d3", ValueType::Integer},
      {"80", ValueType::Map},     {"de", ValueType::Map},     {"90", ValueType::Array},
      {"dd", ValueType::Array},   {"a0", ValueType::Str},     {"db", ValueType::Str},
      {"c0", ValueType::Nil},     {"c2", ValueType::Bool},    {"c4", ValueType::Bin},
      {"ca", ValueType::Float32}, {"cb", ValueType::Float64}, {"d6", ValueType::Ext},
      {"c7", ValueType::Ext},     {"c1", ValueType::Invalid}, {"", ValueType::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const std::vector<uint8_t> bytes = FromHex(c.hex);
    EXPECT_EQ(c.type, Reader(bytes).NextType());
  }
}

TEST(MsgPackReader, TimestampsInEveryFormReadBackAsUtc) {
  const int64_t tps = base::TimeSpan::TicksPerSecond;
  const int64_t epoch = DateTime::UnixEpochTicks;
  const int64_t y2021 = DateTime(2021, 1, 1).Ticks();
  struct Case {
    const char* hex;
    std::optional<int64_t> ticks;
  };
  const Case cases[] = {
      {"d6 ff 5fee6600", y2021},
      {"d7 ff 77359400 5fee6600", y2021 + tps / 2},
      {"d7 ff 0000031c 5fee6600", y2021 + 1},  // 199 ns round down to one tick
      {"d7 ff 00000001 00000000", epoch + 4294967296LL * tps},
      {"d6 ff ffffffff", epoch + 4294967295LL * tps},
      {"d7 ff 00000003 ffffffff", epoch + 17179869183LL * tps},  // the last second of 64 bits
      {"c7 0c ff 00000000 fffffff1886e0900", 0},
      {"c7 0c ff 1dcd6500 ffffffffffffffff", epoch - tps / 2},
      {"c7 0c ff 00000000 000000005fee6600", y2021},  // a wider form than needed
      // Another extension type, another length, not an extension, outside the calendar.
      {"d6 01 5fee6600", std::nullopt},
      {"d6 00 5fee6600", std::nullopt},
      {"d5 ff 0000", std::nullopt},
      {"d8 ff 00000000000000000000000000000000", std::nullopt},
      {"c7 05 ff 0000000000", std::nullopt},
      {"ce 5fee6600", std::nullopt},
      {"c0", std::nullopt},
      {"c7 0c ff 00000000 fffffff1886e08ff", std::nullopt},  // one second before year 1
      {"c7 0c ff 00000000 7fffffffffffffff", std::nullopt},
      {"d6 ff 5fee", std::nullopt},
      {"d7 ff 00000000 5fee66", std::nullopt},
      // The nanoseconds of a second stop at 999999999.
      {"d7 ff ee6b27fc 5fee6600", y2021 + 9999999},
      {"d7 ff ee6b2800 5fee6600", std::nullopt},
      {"d7 ff fffffffc 5fee6600", std::nullopt},
      {"c7 0c ff 3b9ac9ff 000000005fee6600", y2021 + 9999999},
      {"c7 0c ff 3b9aca00 000000005fee6600", std::nullopt},
      {"c7 0c ff ffffffff 000000005fee6600", std::nullopt},
      // The last seconds of the calendar (9999-12-31 23:59:59) and one past it.
      {"c7 0c ff 00000000 0000003afff4417e", DateTime::MaxTicks - 9999999 - tps},
      {"c7 0c ff 3b9ac9ff 0000003afff4417f", DateTime::MaxTicks},
      {"c7 0c ff 00000000 0000003afff44180", std::nullopt},
      {"c7 0c ff 00000000 00000000 5fee66", std::nullopt},  // truncated
      {"c7 0c fe 00000000 000000005fee6600", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const auto value = ReadAll(c.hex, &Reader::ReadTimestamp);
    ASSERT_EQ(c.ticks.has_value(), value.has_value());
    if (value) {
      EXPECT_EQ(*c.ticks, value->Ticks());
      EXPECT_EQ(DateTimeKind::Utc, value->Kind());
    }
  }
}

TEST(MsgPackReader, CountsLargerThanTheBytesLeftAreRefusedBeforeAnyReservation) {
  const char* cases[] = {
      "dd ffffffff",     "dc ffff 00",  "9f 00",      "df ffffffff", "81 00",
      "de 0002 0000 00", "db ffffffff", "da 0010 00", "c6 ffffffff", "c5 0100 00",
  };
  for (const char* hex : cases) {
    SCOPED_TRACE(hex);
    const std::vector<uint8_t> bytes = FromHex(hex);
    Reader r(bytes);
    EXPECT_THROW(r.Skip(), DecodeError);
    EXPECT_EQ(0u, r.Position());
  }
  // The limits themselves: n elements in n bytes, n pairs in 2n bytes.
  const std::vector<uint8_t> array = FromHex("93 00 00 00");
  EXPECT_EQ(3u, Reader(array).ReadArrayHeader());
  const std::vector<uint8_t> array16 = FromHex("dc 0003 00 00 00");
  EXPECT_EQ(3u, Reader(array16).ReadArrayHeader());
  for (const char* hex : {"dc 0003 00 00", "dc 00", "dc"}) {
    SCOPED_TRACE(hex);
    const std::vector<uint8_t> bytes = FromHex(hex);
    Reader r(bytes);
    EXPECT_THROW(r.ReadArrayHeader(), DecodeError);
    EXPECT_EQ(0u, r.Position());
  }
  const std::vector<uint8_t> map = FromHex("82 00 00 00 00");
  EXPECT_EQ(2u, Reader(map).ReadMapHeader());
  const std::vector<uint8_t> mapShort = FromHex("82 00 00 00");
  EXPECT_THROW(Reader(mapShort).ReadMapHeader(), DecodeError);
  const std::vector<uint8_t> notArray = FromHex("80");
  EXPECT_THROW(Reader(notArray).ReadArrayHeader(), DecodeError);
}

TEST(MsgPackReader, SkipPassesOneWholeValueWithoutRecursion) {
  struct Case {
    std::string hex;
    size_t end;  // position after the skip; 0 means the skip fails
  };
  std::string deep(10'000 * 2, '9');
  for (size_t i = 1; i < deep.size(); i += 2) deep[i] = '1';
  const Case cases[] = {
      {"c0 01", 1},
      {"93 01 92 a1 61 c4 01 ff 81 c3 cb 0000000000000000 01", 19},
      {"82 a1 61 90 a1 62 dc 0001 d6 ff 00000000 01", 15},
      {"c7 03 05 010203 01", 6},
      {"ca 3f000000 cd 0100", 5},
      {deep + "c0 01", 10'001},
      {deep, 0},          // every array open, the innermost value missing
      {"92 01", 0},       // one element short
      {"c1", 0},          // reserved byte
      {"d7 ff 0000", 0},  // truncated extension
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex.substr(0, 60));
    const std::vector<uint8_t> bytes = FromHex(c.hex);
    Reader r(bytes);
    if (c.end == 0) {
      EXPECT_THROW(r.Skip(), DecodeError);
      EXPECT_EQ(0u, r.Position());
    } else {
      r.Skip();
      EXPECT_EQ(c.end, r.Position());
    }
  }
}

TEST(MsgPackReader, NestingGuardStopsAtItsLimit) {
  const std::vector<uint8_t> none;
  Reader r(none, 3);
  for (int i = 0; i < 3; ++i) r.EnterNesting();
  EXPECT_EQ(3, r.Depth());
  EXPECT_THROW(r.EnterNesting(), DecodeError);
  r.LeaveNesting();
  EXPECT_NO_THROW(r.EnterNesting());
  {
    Reader scoped(none, 1);
    {
      platform::msgpack::NestingScope one(scoped);
      EXPECT_THROW(platform::msgpack::NestingScope two(scoped), DecodeError);
      EXPECT_EQ(1, scoped.Depth());
    }
    EXPECT_EQ(0, scoped.Depth());
  }
}

TEST(MsgPackReader, ErrorsSayWhatAndWhere) {
  const std::vector<uint8_t> bytes = FromHex("01 a1 61");
  Reader r(bytes);
  r.ReadInt32();
  try {
    r.ReadInt32();
    FAIL() << "a str read as an integer";
  } catch (const DecodeError& e) {
    EXPECT_EQ(1u, e.Offset());
    EXPECT_NE(std::string::npos, std::string(e.what()).find("integer expected, found str")) << e.what();
  }
  EXPECT_EQ(1u, r.Position());
  EXPECT_EQ("a", r.ReadString());
}
