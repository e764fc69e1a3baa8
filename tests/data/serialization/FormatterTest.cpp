/*
 * Pins the MessagePack form of scalars, texts, lists, dictionaries and string grids in both
 * directions. Accepted values go through one helper that encodes, compares with fixed hex and
 * decodes that hex again, so a matching mistake in writer and reader still shows. Malformed or
 * mistyped bytes go through another, which demands both a failure and a message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/serialization/Serializer.h"
#include "support/TestSupport.h"

using halvane::serialization::Decode;
using halvane::serialization::Encode;
using halvane::serialization::StringGrid;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// Parsing and printing again removes the spaces that separate elements in the expected text.
std::string Hex(std::string_view spaced) { return ToHex(FromHex(spaced)); }

// Writes `value`, compares with `hex`, reads `hex` back and compares with `value`.
template <class T>
void ExpectWire(const T& value, const char* hex) {
  // Names the bytes in a failure, since the reported line is in this helper and not at the call.
  SCOPED_TRACE(hex);
  EXPECT_EQ(Hex(hex), ToHex(Encode(value)));
  std::string error;
  const auto back = Decode<T>(FromHex(hex), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(value == *back);
}

// T must be spelled out by the caller, as there is no value to deduce it from.
template <class T>
void ExpectRefused(const char* hex) {
  SCOPED_TRACE(hex);
  std::string error;
  EXPECT_FALSE(Decode<T>(FromHex(hex), &error));
  EXPECT_FALSE(error.empty());
}

using StatMap = base::OrderedMap<uint16_t, float>;
using IntLists = base::OrderedMap<int32_t, base::List<int32_t>>;
using IntTexts = base::OrderedMap<int32_t, base::Text>;
using Bytes = std::optional<std::vector<uint8_t>>;

}  // namespace

TEST(Formatter, NullIsKeptApartFromEmpty) {
  ExpectWire(base::Text(), "c0");
  ExpectWire(base::Text(""), "a0");
  ExpectWire(base::Text("ab"), "a2 6162");
  ExpectWire(std::string(""), "a0");
  ExpectWire(base::List<int32_t>(), "c0");
  ExpectWire(base::List<int32_t>(std::vector<int32_t>{}), "90");
  ExpectWire(base::List<float>(std::vector<float>{0.0f, 2.0f}), "92 ca00000000 ca40000000");
  ExpectWire(base::List<base::Text>(std::vector<base::Text>{base::Text(), ""}), "92 c0 a0");
  ExpectWire(Bytes(), "c0");
  ExpectWire(Bytes(std::vector<uint8_t>{}), "c4 00");
  ExpectWire(std::vector<uint8_t>{1, 2}, "c4 02 0102");
  ExpectWire(std::optional<IntTexts>(), "c0");
  ExpectWire(std::optional<IntTexts>(IntTexts{}), "80");
  ExpectRefused<std::string>("c0");  // a dictionary key is never null
}

TEST(Formatter, NumbersAndDictionariesOfNumbers) {
  // -200 does not fit in eight bits, so it takes d1 and two bytes: 0xff38 is 65336, and 65336 -
  // 65536 = -200.
  ExpectWire(int32_t{-200}, "d1 ff38");
  ExpectWire(int64_t{638000000000000000}, "cf 08daa19ea6b30000");
  ExpectWire(uint32_t{4000000000u}, "ce ee6b2800");
  ExpectWire(uint8_t{255}, "cc ff");
  ExpectWire(3.0, "cb 4008000000000000");
  ExpectWire(true, "c3");
  StatMap stats;
  // Keys use the shortest form (1 is 01, 200 is cc c8, 300 is cd 01 2c), while each float value
  // takes the full five bytes, even zero.
  stats[1] = 100.0f;
  stats[200] = 0.5f;
  stats[300] = 0.0f;
  ExpectWire(stats, "83 01 ca42c80000 ccc8 ca3f000000 cd012c ca00000000");
  IntLists lists;
  lists[5] = std::vector<int32_t>{1, 2};
  // Entries are written in insertion order, so 5 comes before -1, and a null list stays nil.
  lists[-1] = std::nullopt;
  ExpectWire(lists, "82 05 92 01 02 ff c0");
  IntTexts texts;
  texts[3] = "x";
  ExpectWire(texts, "81 03 a1 78");

  // Peers may write a stat value as an integer or float64; keys must fit 16 bits.
  const auto lenient = Decode<StatMap>(FromHex("82 01 05 02 cb3ff8000000000000"));
  ASSERT_TRUE(lenient);
  EXPECT_EQ(5.0f, lenient->at(1));
  EXPECT_EQ(1.5f, lenient->at(2));
  // 0x10000 is 65536, one more than a 16-bit key can hold; the next case is a key of -1.
  ExpectRefused<StatMap>("81 ce00010000 00");
  ExpectRefused<StatMap>("81 ff 00");
  // 3f800000 is 1.0: a float is refused for an integer even when it is whole.
  ExpectRefused<int32_t>("ca 3f800000");
  // 2147483648, one past the largest int32_t.
  ExpectRefused<int32_t>("ce 80000000");
  ExpectRefused<uint32_t>("ff");
  ExpectRefused<bool>("01");
  ExpectRefused<Bytes>("a1 61");  // str where bin is expected
  ExpectRefused<std::vector<uint8_t>>("c0");
  ExpectRefused<base::List<int32_t>>("80");
  ExpectRefused<std::optional<IntTexts>>("90");
}

TEST(Formatter, StringGridIsRowsColumnsAndTheCellsRowMajor) {
  // Cells that are not set stay null, which differs from the empty text put at (0, 2).
  StringGrid grid(2, 3);
  grid.At(0, 0) = "a";
  grid.At(0, 2) = "";
  grid.At(1, 1) = "e";
  // A cell's place is row x 3 + column, so "e" at (1, 1) is number 4, the fifth of six.
  ExpectWire(grid, "93 02 03 96 a1 61 c0 a0 c0 a1 65 c0");
  ExpectWire(std::optional<StringGrid>(), "c0");
  // A grid without rows keeps its column count and writes an empty cell array, not nil.
  ExpectWire(StringGrid(0, 4), "93 00 04 90");

  // Fewer cells than rows x columns leave the rest null.
  const auto partial = Decode<StringGrid>(FromHex("93 02 02 91 a1 61"));
  ASSERT_TRUE(partial);
  EXPECT_EQ("a", partial->At(0, 0));
  EXPECT_TRUE(partial->At(1, 1).IsNull());

  ExpectRefused<StringGrid>("92 02 03");                     // outer array of 2
  ExpectRefused<StringGrid>("94 01 01 91 c0 c0");            // outer array of 4
  ExpectRefused<StringGrid>("93 01 01 92 c0 c0");            // more cells than 1 x 1
  ExpectRefused<StringGrid>("93 ff 01 90");                  // negative rows
  // A short cell array is allowed, as above, so it is the claimed size that must cause the
  // refusal.
  ExpectRefused<StringGrid>("93 ce7fffffff ce7fffffff 90");  // claims far more cells than bytes
  ExpectRefused<StringGrid>("93 01 01 91 01");               // a cell that is no string
  ExpectRefused<std::optional<StringGrid>>("80");
}
