// Debian's msgpack-cxx is an independent implementation of the format: what it packs for a
// value must be byte for byte what our writer produces, and it must read our bytes back to
// the same values.
#define MSGPACK_NO_BOOST
#include <gtest/gtest.h>
#include <time.h>

#include <msgpack.hpp>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "platform/msgpack/MsgPackWriter.h"
#include "support/TestSupport.h"

using base::DateTime;
using base::DateTimeKind;
using platform::msgpack::Writer;
using testsupport::ToHex;

namespace {

std::string OracleHex(const msgpack::sbuffer& buffer) {
  return ToHex(std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size()));
}

msgpack::object_handle Unpack(const std::vector<uint8_t>& bytes) {
  return msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

const int64_t Integers[] = {0,
                            1,
                            31,
                            32,
                            127,
                            128,
                            255,
                            256,
                            65535,
                            65536,
                            4294967295LL,
                            4294967296LL,
                            INT64_MAX,
                            -1,
                            -31,
                            -32,
                            -33,
                            -128,
                            -129,
                            -32768,
                            -32769,
                            INT32_MIN,
                            static_cast<int64_t>(INT32_MIN) - 1,
                            INT64_MIN};

}  // namespace

TEST(MsgPackOracle, IntegersFloatsStringsBinAndHeadersMatchByteForByte) {
  for (int64_t v : Integers) {
    SCOPED_TRACE(v);
    msgpack::sbuffer oracle;
    msgpack::pack(oracle, v);
    Writer w;
    w.WriteInt(v);
    EXPECT_EQ(OracleHex(oracle), ToHex(w.Bytes()));
    const auto handle = Unpack(w.Bytes());
    EXPECT_EQ(v, handle.get().as<int64_t>());
  }
  // The oracle packs whole floats as integers, which the game never does; it is compared on
  // fractional values and reads every float back as float32.
  for (float v : {0.5f, 0.1f, -2.75f, std::numeric_limits<float>::denorm_min()}) {
    SCOPED_TRACE(v);
    msgpack::sbuffer oracle;
    msgpack::packer<msgpack::sbuffer>(oracle).pack_float(v);
    Writer w;
    w.WriteFloat(v);
    EXPECT_EQ(OracleHex(oracle), ToHex(w.Bytes()));
  }
  for (float v : {0.0f, -0.0f, 100.0f, 0.5f, std::numeric_limits<float>::max()}) {
    SCOPED_TRACE(v);
    Writer w;
    w.WriteFloat(v);
    const auto handle = Unpack(w.Bytes());
    EXPECT_EQ(msgpack::type::FLOAT32, handle.get().type);
    EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(handle.get().as<float>()));
  }
  {
    msgpack::sbuffer oracle;
    msgpack::packer<msgpack::sbuffer>(oracle).pack_double(0.1);
    Writer w;
    w.WriteDouble(0.1);
    EXPECT_EQ(OracleHex(oracle), ToHex(w.Bytes()));
    Writer whole;
    whole.WriteDouble(3.0);
    EXPECT_EQ(msgpack::type::FLOAT64, Unpack(whole.Bytes()).get().type);
  }
  for (size_t length : {0, 1, 31, 32, 255, 256, 65535, 65536}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'q');
    const std::vector<char> bin(length, 'q');
    msgpack::sbuffer oracle;
    msgpack::packer<msgpack::sbuffer> packer(oracle);
    packer.pack(text);
    packer.pack(bin);
    packer.pack_array(static_cast<uint32_t>(length));
    packer.pack_map(static_cast<uint32_t>(length));
    Writer w;
    w.WriteString(text);
    w.WriteBin(std::vector<uint8_t>(length, 'q'));
    w.WriteArrayHeader(static_cast<uint32_t>(length));
    w.WriteMapHeader(static_cast<uint32_t>(length));
    EXPECT_EQ(OracleHex(oracle), ToHex(w.Bytes()));
  }
}

TEST(MsgPackOracle, TimestampsMatchTheOraclesExtensionForms) {
  const int64_t tps = base::TimeSpan::TicksPerSecond;
  const DateTime values[] = {
      DateTime(),                                                    // 96-bit, before 1970
      DateTime(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc),           // 32-bit
      DateTime(2021, 1, 1, 0, 0, 0, 500, DateTimeKind::Utc),         // 64-bit
      DateTime(DateTime::UnixEpochTicks + 4294967296LL * tps),       // 64-bit, 33-bit seconds
      DateTime(DateTime::UnixEpochTicks + 17179869184LL * tps + 1),  // 96-bit, after 2514
      DateTime(DateTime::MaxTicks),
  };
  for (const DateTime& value : values) {
    SCOPED_TRACE(value.Ticks());
    const int64_t seconds = value.Ticks() / tps - DateTime::UnixEpochTicks / tps;
    const long nanoseconds = static_cast<long>(value.Ticks() % tps) * 100;
    timespec ts{};
    ts.tv_sec = seconds;
    ts.tv_nsec = nanoseconds;
    msgpack::sbuffer oracle;
    msgpack::pack(oracle, ts);
    Writer w;
    w.WriteTimestamp(value);
    EXPECT_EQ(OracleHex(oracle), ToHex(w.Bytes()));
    const timespec back = Unpack(w.Bytes()).get().as<timespec>();
    EXPECT_EQ(seconds, back.tv_sec);
    EXPECT_EQ(nanoseconds, back.tv_nsec);
  }
}

TEST(MsgPackOracle, ReadsANestedDocumentTheWriterProduced) {
  Writer w;
  w.WriteMapHeader(2);
  w.WriteString("row");
  w.WriteArrayHeader(5);
  w.WriteNil();
  w.WriteBool(true);
  w.WriteInt(-200);
  w.WriteFloat(0.5f);
  w.WriteBin(std::vector<uint8_t>{1, 2, 3});
  w.WriteString("\xed\x95\x9c");  // a Korean syllable, three UTF-8 bytes
  w.WriteArrayHeader(0);

  const auto handle = Unpack(w.Bytes());
  const msgpack::object& root = handle.get();
  ASSERT_EQ(msgpack::type::MAP, root.type);
  ASSERT_EQ(2u, root.via.map.size);
  EXPECT_EQ("row", root.via.map.ptr[0].key.as<std::string>());
  const msgpack::object& row = root.via.map.ptr[0].val;
  ASSERT_EQ(msgpack::type::ARRAY, row.type);
  ASSERT_EQ(5u, row.via.array.size);
  EXPECT_TRUE(row.via.array.ptr[0].is_nil());
  EXPECT_TRUE(row.via.array.ptr[1].as<bool>());
  EXPECT_EQ(-200, row.via.array.ptr[2].as<int>());
  EXPECT_EQ(0.5f, row.via.array.ptr[3].as<float>());
  ASSERT_EQ(msgpack::type::BIN, row.via.array.ptr[4].type);
  EXPECT_EQ(3u, row.via.array.ptr[4].via.bin.size);
  EXPECT_EQ("\xed\x95\x9c", root.via.map.ptr[1].key.as<std::string>());
  EXPECT_EQ(msgpack::type::ARRAY, root.via.map.ptr[1].val.type);
  EXPECT_EQ(0u, root.via.map.ptr[1].val.via.array.size);
}
