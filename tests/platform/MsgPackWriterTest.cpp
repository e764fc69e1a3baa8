#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "engine/DeviceClock.h"
#include "platform/msgpack/MsgPackWriter.h"
#include "support/TestSupport.h"

using base::DateTime;
using base::DateTimeKind;
using platform::msgpack::Writer;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

std::string Hex(std::string_view spaced) { return ToHex(FromHex(spaced)); }

std::string Written(const std::function<void(Writer&)>& write) {
  Writer w;
  write(w);
  return ToHex(w.Bytes());
}

}  // namespace

TEST(MsgPackWriter, IntegersTakeTheSmallestFormWithNonNegativesUnsigned) {
  struct Case {
    int64_t value;
    const char* hex;
  };
  const Case cases[] = {
      {0, "00"},
      {127, "7f"},
      {128, "cc 80"},
      {200, "cc c8"},
      {255, "cc ff"},
      {256, "cd 0100"},
      {65535, "cd ffff"},
      {65536, "ce 00010000"},
      {4294967295LL, "ce ffffffff"},
      {4294967296LL, "cf 0000000100000000"},
      {INT64_MAX, "cf 7fffffffffffffff"},
      {-1, "ff"},
      {-32, "e0"},
      {-33, "d0 df"},
      {-128, "d0 80"},
      {-129, "d1 ff7f"},
      {-200, "d1 ff38"},
      {-32768, "d1 8000"},
      {-32769, "d2 ffff7fff"},
      {INT32_MIN, "d2 80000000"},
      {static_cast<int64_t>(INT32_MIN) - 1, "d3 ffffffff7fffffff"},
      {INT64_MIN, "d3 8000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Hex(c.hex), Written([&](Writer& w) { w.WriteInt(c.value); }));
  }
  EXPECT_EQ(Hex("cf ffffffffffffffff"), Written([](Writer& w) { w.WriteUInt(UINT64_MAX); }));
  EXPECT_EQ(Hex("ce 80000000"), Written([](Writer& w) { w.WriteUInt(0x80000000u); }));
}

TEST(MsgPackWriter, FloatsKeepTheirWidthEvenForWholeNumbers) {
  EXPECT_EQ(Hex("ca 00000000"), Written([](Writer& w) { w.WriteFloat(0.0f); }));
  EXPECT_EQ(Hex("ca 3f000000"), Written([](Writer& w) { w.WriteFloat(0.5f); }));
  EXPECT_EQ(Hex("ca 42c80000"), Written([](Writer& w) { w.WriteFloat(100.0f); }));
  EXPECT_EQ(Hex("ca 80000000"), Written([](Writer& w) { w.WriteFloat(-0.0f); }));
  EXPECT_EQ(Hex("cb 4008000000000000"), Written([](Writer& w) { w.WriteDouble(3.0); }));
  EXPECT_EQ(Hex("cb 0000000000000000"), Written([](Writer& w) { w.WriteDouble(0.0); }));
}

TEST(MsgPackWriter, StrBinArrayAndMapHeadersAtTheirLimits) {
  struct Case {
    size_t length;
    const char* str;
    const char* bin;
    const char* array;
    const char* map;
  };
  const Case cases[] = {
      {0, "a0", "c4 00", "90", "80"},
      {15, "af", "c4 0f", "9f", "8f"},
      {16, "b0", "c4 10", "dc 0010", "de 0010"},
      {31, "bf", "c4 1f", "dc 001f", "de 001f"},
      {32, "d9 20", "c4 20", "dc 0020", "de 0020"},
      {255, "d9 ff", "c4 ff", "dc 00ff", "de 00ff"},
      {256, "da 0100", "c5 0100", "dc 0100", "de 0100"},
      {65535, "da ffff", "c5 ffff", "dc ffff", "de ffff"},
      {65536, "db 00010000", "c6 00010000", "dd 00010000", "df 00010000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    const std::vector<uint8_t> bytes(c.length, 0x78);
    const std::string body = ToHex(bytes);
    EXPECT_EQ(Hex(c.str) + body, Written([&](Writer& w) { w.WriteString(text); }));
    EXPECT_EQ(Hex(c.bin) + body, Written([&](Writer& w) { w.WriteBin(bytes); }));
    EXPECT_EQ(Hex(c.array), Written([&](Writer& w) { w.WriteArrayHeader(static_cast<uint32_t>(c.length)); }));
    EXPECT_EQ(Hex(c.map), Written([&](Writer& w) { w.WriteMapHeader(static_cast<uint32_t>(c.length)); }));
  }
  EXPECT_EQ("c0", Written([](Writer& w) { w.WriteNil(); }));
  EXPECT_EQ("c2c3", Written([](Writer& w) {
              w.WriteBool(false);
              w.WriteBool(true);
            }));
}

TEST(MsgPackWriter, TimestampsTakeTheSmallestOfThreeForms) {
  const int64_t tps = base::TimeSpan::TicksPerSecond;
  const int64_t epoch = DateTime::UnixEpochTicks;
  struct Case {
    const char* name;
    DateTime value;
    const char* hex;
  };
  const Case cases[] = {
      {"zero date-time", DateTime(), "c7 0c ff 00000000 fffffff1886e0900"},
      {"epoch", DateTime(epoch, DateTimeKind::Utc), "d6 ff 00000000"},
      {"whole second", DateTime(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), "d6 ff 5fee6600"},
      {"half second", DateTime(2021, 1, 1, 0, 0, 0, 500, DateTimeKind::Utc), "d7 ff 77359400 5fee6600"},
      {"one tick", DateTime(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).AddTicks(1),
       "d7 ff 00000190 5fee6600"},
      {"last 32-bit second", DateTime(epoch + 4294967295LL * tps), "d6 ff ffffffff"},
      {"first 33-bit second", DateTime(epoch + 4294967296LL * tps), "d7 ff 00000001 00000000"},
      {"first 35-bit second", DateTime(epoch + 17179869184LL * tps), "c7 0c ff 00000000 0000000400000000"},
      {"before 1970", DateTime(epoch - tps / 2), "c7 0c ff 1dcd6500 ffffffffffffffff"},
      {"unspecified kind as is", DateTime(2021, 1, 1), "d6 ff 5fee6600"},
      {"last tick of the calendar", DateTime(DateTime::MaxTicks), "c7 0c ff 3b9ac99c 0000003afff4417f"},
      {"ticks past the calendar pinned", DateTime(DateTime::MaxTicks + 5),
       "c7 0c ff 3b9ac99c 0000003afff4417f"},
      {"ticks before year 1 pinned", DateTime(-5), "c7 0c ff 00000000 fffffff1886e0900"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(c.hex), Written([&](Writer& w) { w.WriteTimestamp(c.value); }));
  }
}

TEST(MsgPackWriter, LocalTimestampsAreWrittenAsTheirUtcInstant) {
  engine::ManualClock clock(DateTime(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc),
                            base::TimeSpan::FromHours(9));
  engine::ScopedClock scoped(clock);
  const DateTime local(2021, 1, 1, 9, 0, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(Hex("d6 ff 5fee6600"), Written([&](Writer& w) { w.WriteTimestamp(local); }));
  // A local zero date-time east of UTC would fall before year 1: pinned to the first tick.
  EXPECT_EQ(Hex("c7 0c ff 00000000 fffffff1886e0900"),
            Written([&](Writer& w) { w.WriteTimestamp(DateTime(0, DateTimeKind::Local)); }));
}

TEST(MsgPackWriter, ExtensionsAndRawBytes) {
  const std::vector<uint8_t> four = {1, 2, 3, 4};
  const std::vector<uint8_t> three = {1, 2, 3};
  EXPECT_EQ(Hex("d6 05 01020304"), Written([&](Writer& w) { w.WriteExt(5, four); }));
  EXPECT_EQ(Hex("c7 03 05 010203"), Written([&](Writer& w) { w.WriteExt(5, three); }));
  EXPECT_EQ(Hex("92 c0 c3"), Written([](Writer& w) {
              w.WriteArrayHeader(2);
              w.WriteRaw(FromHex("c0 c3"));
            }));
}

// The writer keeps room past what it has written; looking at the bytes half-way, growing past
// that room and taking the bytes must each give exactly what was written, in order.
TEST(MsgPackWriter, BytesSeenHalfWayTakenAndWrittenAgainAreExactlyWhatWasWritten) {
  Writer w;
  std::string expected;
  const std::string shortText = "Icon_7";  // fixstr
  const std::string longText(40, 'k');     // str8
  for (int i = 0; i < 600; ++i) {          // far past the first room
    w.WriteString(i % 3 == 0 ? longText : shortText);
    w.WriteInt(-i);
    expected += i % 3 == 0 ? Hex("d9 28") + ToHex(std::vector<uint8_t>(40, 'k')) : Hex("a6 49636f6e5f37");
    expected += Written([&](Writer& one) { one.WriteInt(-i); });
    if (i == 0 || i == 37 || i == 300) {
      SCOPED_TRACE(i);
      EXPECT_EQ(expected, ToHex(w.Bytes()));
      EXPECT_EQ(expected.size() / 2, w.Size());
    }
  }
  EXPECT_EQ(expected, ToHex(w.Take()));
  EXPECT_EQ(0u, w.Size());
  EXPECT_EQ("", ToHex(w.Bytes()));
  w.WriteFloat(1.5f);
  EXPECT_EQ(Hex("ca 3fc00000"), ToHex(w.Take()));
}
