/*
 * Pins the text form of saved records in both directions, from whole records down to single
 * strings, floats, dates and byte arrays. Sample lists its members once, and that list drives both
 * Serialize and Deserialize. Most cases compare exact text, because existing saves must stay
 * readable, and then read it back. Input of the wrong shape has to throw JsonError, while a text
 * that is just null gives nullopt.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/DeviceClock.h"
#include "save/SaveJson.h"

using halvane::SaveJson::Deserialize;
using halvane::SaveJson::JsonError;
using halvane::SaveJson::Serialize;

namespace {

// Blue is 7 at position 1, so the text shows that the value is written and not the position.
enum class Colour : int32_t { Red = 0, Blue = 7 };

// The defaults that aren't zero (true, 0.5, -1) let a test tell a kept default from a zeroed
// member.
struct Sample {
  bool flag = true;
  int16_t small = 0;
  int64_t big = 0;
  float ratio = 0.5f;
  double exact = 0;
  base::Text name;
  Colour colour = Colour::Red;
  std::vector<int32_t> list;
  base::OrderedMap<int32_t, base::Text> byIndex;
  std::pair<int32_t, int32_t> cell{-1, -1};
  // Null and empty are different states here: the default is written as null, an empty vector as
  // [].
  base::List<int32_t> maybe;

  // S may be const for writing or mutable for reading. The order of the calls is the order of the
  // members in the text.
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("flag", s.flag);
    v("small", s.small);
    v("big", s.big);
    v("ratio", s.ratio);
    v("exact", s.exact);
    v("name", s.name);
    v("colour", s.colour);
    v("list", s.list);
    v("byIndex", s.byIndex);
    v("cell", s.cell);
    v("maybe", s.maybe);
  }
  bool operator==(const Sample&) const = default;
};

}  // namespace

TEST(SaveJson, RecordTextIsTheOriginalWritersForm) {
  Sample s;
  EXPECT_EQ(
      R"({"flag":true,"small":0,"big":0,"ratio":0.5,"exact":0.0,"name":null,"colour":0,"list":[],"byIndex":{},)"
      R"("cell":{"Item1":-1,"Item2":-1},"maybe":null})",
      Serialize(s));

  s.flag = false;
  s.small = -3;
  s.big = std::numeric_limits<int64_t>::max();
  s.ratio = std::numeric_limits<float>::max();
  // The sum is not exactly 0.3, and it takes 17 digits to read the same double back.
  s.exact = 0.1 + 0.2;
  s.name = "a\"b\\c\n\x01 한";
  s.colour = Colour::Blue;
  s.list = {3, 1, 2};
  // 10 goes in before 2 and must stay first in the text, so the keys are not sorted.
  s.byIndex.insert_or_assign(10, "x");
  s.byIndex.insert_or_assign(2, base::Text());
  s.cell = {4, 5};
  s.maybe = std::vector<int32_t>{};
  const std::string text = Serialize(s);
  EXPECT_EQ(R"({"flag":false,"small":-3,"big":9223372036854775807,"ratio":3.40282347E+38,)"
            R"("exact":0.30000000000000004,"name":"a\"b\\c\n\u0001 한","colour":7,"list":[3,1,2],)"
            R"("byIndex":{"10":"x","2":null},"cell":{"Item1":4,"Item2":5},"maybe":[]})",
            text);
  EXPECT_EQ(s, Deserialize<Sample>(text));
}

// Every escape a text can need, at its start, its middle and its end, and the bytes that only
// look like the start of one, which stay as they are.
TEST(SaveJson, TextsEscapeWhatTheyMustAndKeepTheRest) {
  // U+0085, U+2028 and U+2029 are escaped, while U+00A0 and U+2027, which share their lead bytes,
  // are not. The literals are split because a following b or c would be taken as part of the hex
  // escape.
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"\"q\" \\ \b\f\n\r\t", R"("\"q\" \\ \b\f\n\r\t")"},
      {"\x01mid\x1f", R"("\u0001mid\u001f")"},
      {"a\xc2\x85"
       "b\xe2\x80\xa8"
       "c\xe2\x80\xa9",
       R"("a\u0085b\u2028c\u2029")"},
      {"\xc2\xa0\xe2\x80\xa7\xc3\xa9 한", "\"\xc2\xa0\xe2\x80\xa7\xc3\xa9 한\""},
      {"cut \xe2\x80", "\"cut \xe2\x80\""},
      {"cut \xc2", "\"cut \xc2\""},
  };
  for (const auto& c : cases) {
    // The leading x shows that WriteString appends to the text it is given.
    std::string out = "x";
    halvane::SaveJson::WriteString(out, c.text);
    EXPECT_EQ("x" + std::string(c.written), out) << c.text;
  }
}

TEST(SaveJson, FloatsAlwaysCarryAPointOrAnExponent) {
  struct Case {
    float ratio;
    const char* member;
  };
  const Case cases[] = {{1.0f, "1.0"},
                        {-2.0f, "-2.0"},
                        {1e10f, "1E+10"},
                        {0.00001f, "1E-05"},
                        {0.1f, "0.1"},
                        {16777216.0f, "16777216.0"},
                        {std::numeric_limits<float>::infinity(), "\"Infinity\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    Sample s;
    s.ratio = c.ratio;
    const std::string text = Serialize(s);
    // The member name in front and the comma behind make this match the whole number, so 1.0 can't
    // pass on a longer one.
    EXPECT_NE(std::string::npos, text.find(std::string("\"ratio\":") + c.member + ",")) << text;
    EXPECT_EQ(c.ratio, Deserialize<Sample>(text)->ratio);
  }
}

TEST(SaveJson, ReadingKeepsDefaultsMatchesNamesLooselyAndRejectsBadShapes) {
  // One text covers four tolerances: a name in other case, an unknown member with nested content,
  // null for a list, and 2.0 for an integer.
  const auto partial = Deserialize<Sample>(R"({"SMALL":4,"unknown":[1,{"a":2}],"list":null,"big":2.0})");
  ASSERT_TRUE(partial);
  EXPECT_TRUE(partial->flag);
  EXPECT_EQ(0.5f, partial->ratio);
  EXPECT_EQ(4, partial->small);
  EXPECT_EQ(2, partial->big);
  EXPECT_TRUE(partial->list.empty());
  EXPECT_EQ(std::nullopt, Deserialize<Sample>("null"));
  EXPECT_EQ(std::nullopt, Deserialize<std::vector<int32_t>>(" null "));

  // Dictionaries keep the order of the text.
  const auto map = Deserialize<base::OrderedMap<std::string, int32_t>>(R"({"z":1,"a":2,"m":3})");
  ASSERT_TRUE(map);
  std::string order;
  for (const auto& [k, v] : *map) order += k;
  EXPECT_EQ("zam", order);

  // Among these, 70000 is past the int16_t limit of 32767, x is no integer key, and a pair must be
  // an object with Item1 and Item2, not an array.
  const char* bad[] = {
      "",
      "{",
      R"({"small":70000})",
      R"({"small":1.5})",
      R"({"flag":"true"})",
      R"({"byIndex":{"x":"1"}})",
      R"({"list":{}})",
      "[1]",
      R"({"cell":[1,2]})",
      R"({"name":5})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Deserialize<Sample>(text), JsonError);
  }
  // Nesting stops at a ceiling instead of running the stack out.
  EXPECT_THROW(Deserialize<std::vector<halvane::SaveJson::Json>>(std::string(100000, '[')), JsonError);
  // 64 levels are still accepted, so the ceiling lies above that.
  EXPECT_TRUE(Deserialize<std::vector<halvane::SaveJson::Json>>(std::string(64, '[') + std::string(64, ']')));
  // Numbers past the float range read as infinity, as the float conversion gives them.
  EXPECT_EQ(std::numeric_limits<float>::infinity(), Deserialize<Sample>(R"({"ratio":1e39})")->ratio);
  EXPECT_EQ(-std::numeric_limits<float>::max(), Deserialize<Sample>(R"({"ratio":-3.4028235E+38})")->ratio);
}

TEST(SaveJson, DateTimesInIsoFormByKind) {
  // The device zone is fixed at +9 hours, which the local cases below depend on.
  engine::ManualClock clock(base::DateTime(2026, 3, 1, 0, 0, 0, 0, base::DateTimeKind::Utc),
                            base::TimeSpan::FromHours(9));
  engine::ScopedClock scoped(clock);
  using base::DateTime;
  using base::DateTimeKind;
  struct Case {
    DateTime value;
    const char* text;
  };
  // The kind picks the ending: Z for UTC, an offset for local, nothing for unspecified. Trailing
  // zeros of the fraction are dropped, so 120 ms gives .12, and one tick of 100 ns needs all seven
  // digits.
  const Case cases[] = {
      {DateTime(), "0001-01-01T00:00:00"},
      {DateTime(2026, 5, 17, 8, 3, 9, 0, DateTimeKind::Utc), "2026-05-17T08:03:09Z"},
      {DateTime(2026, 5, 17, 8, 3, 9, 120, DateTimeKind::Unspecified), "2026-05-17T08:03:09.12"},
      {DateTime(2026, 5, 17, 8, 3, 9, 0, DateTimeKind::Local).AddTicks(1),
       "2026-05-17T08:03:09.0000001+09:00"},
      {DateTime(DateTime::MaxTicks, DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, halvane::SaveJson::FormatDateTime(c.value));
    const DateTime back = halvane::SaveJson::ParseDateTime(c.text);
    EXPECT_EQ(c.value.Ticks(), back.Ticks());
    EXPECT_EQ(c.value.Kind(), back.Kind());
  }
  // Another zone's offset is read as this device's local time.
  const DateTime other = halvane::SaveJson::ParseDateTime("2026-05-17T08:00:00-01:00");
  // 08:00 at -01:00 is 09:00 UTC, which is 18:00 at +09:00.
  EXPECT_EQ(DateTime(2026, 5, 17, 18, 0, 0).Ticks(), other.Ticks());
  EXPECT_EQ(DateTimeKind::Local, other.Kind());
  for (const char* bad : {"2026-02-30T00:00:00", "2026-05-17 08:00:00", "2026-05-17T08:00:00.",
                          "2026-05-17T24:00:00", "2026-05-17T08:00:00+09:00x", "yesterday"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(halvane::SaveJson::ParseDateTime(bad), JsonError);
  }
}

TEST(SaveJson, ByteArraysAsBase64) {
  const std::vector<uint8_t> bytes = {0x92, 0xa1, 0x61, 0xc0};
  EXPECT_EQ("\"kqFhwA==\"", Serialize(bytes));
  EXPECT_EQ(bytes, Deserialize<std::vector<uint8_t>>("\"kqFhwA==\""));
  EXPECT_EQ(std::vector<uint8_t>({0x61, 0x62}), Deserialize<std::vector<uint8_t>>("\"YWI=\""));
  // Five characters are not a multiple of four. The next text has the right length, but its
  // padding is followed by another character.
  EXPECT_THROW(Deserialize<std::vector<uint8_t>>("\"kqFhw\""), JsonError);
  EXPECT_THROW(Deserialize<std::vector<uint8_t>>("\"kq=h\""), JsonError);
}
