#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/DeviceClock.h"
#include "support/TestSupport.h"

using base::DateTime;
using base::DateTimeKind;
using halvane::serialization::Decode;
using halvane::serialization::DecodeInto;
using halvane::serialization::Encode;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// The named-constant record every balance payload is modelled on.
using TestConstant = halvane::MSP_Game_Base;

// A record whose constructor sets defaults, and whose wire carries elements the game ignores.
struct Defaulted {
  int32_t Equipped = -1;
  halvane::Unnamed<int32_t> Unused_1;
  halvane::Unnamed<float> Unused_2;
  halvane::Unnamed<base::Text> Unused_3;
  base::Text Name = "none";
  static constexpr int ElementCount = 5;
  template <class V>
  void VisitMembers(V&& v) {
    v("Equipped", Equipped), v("Unused_1", Unused_1), v("Unused_2", Unused_2), v("Unused_3", Unused_3);
    v("Name", Name);
  }
  template <class V>
  void VisitMembers(V&& v) const {
    v("Equipped", Equipped), v("Unused_1", Unused_1), v("Unused_2", Unused_2), v("Unused_3", Unused_3);
    v("Name", Name);
  }
  bool operator==(const Defaulted&) const = default;
};

std::string Hex(std::string_view spaced) { return ToHex(FromHex(spaced)); }

TestConstant WorkedExample() {
  TestConstant r;
  r.Modified_Date = DateTime(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  r.Key = "Game_Base_Key15";
  r.Var_0 = 3;
  r.Var_1 = 0.5f;
  r.Var_2 = std::vector<int32_t>{1, 200};
  r.Var_4 = std::vector<float>{};
  return r;
}

const char* const WorkedExampleHex =
    "98 d6ff5fee6600 af 47616d655f426173655f4b65793135 03 ca3f000000 92 01 ccc8 c0 90 c0";

}  // namespace

TEST(RecordFormatter, WritesTheModelRecordByteForByteAndReadsItBack) {
  static_assert(TestConstant::ElementCount == 8);
  const TestConstant record = WorkedExample();
  const auto bytes = Encode(record);
  EXPECT_EQ(Hex(WorkedExampleHex), ToHex(bytes));

  std::string error;
  const auto back = Decode<TestConstant>(bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(record, *back);
  EXPECT_EQ(DateTimeKind::Utc, back->Modified_Date.Kind());
  EXPECT_FALSE(back->Var_3.has_value());  // null list stays null
  ASSERT_TRUE(back->Var_4.has_value());   // empty list stays empty
  EXPECT_TRUE(back->Var_4->empty());
  EXPECT_TRUE(back->Var_5.IsNull());

  // The record behind a pointer: nil for none, the same array otherwise.
  EXPECT_EQ("c0", ToHex(Encode(halvane::RecordPtr<TestConstant>())));
  EXPECT_EQ(Hex(WorkedExampleHex), ToHex(Encode(std::make_shared<TestConstant>(record))));
  const auto none = Decode<halvane::RecordPtr<TestConstant>>(FromHex("c0"));
  ASSERT_TRUE(none);
  EXPECT_EQ(nullptr, *none);
  // A plain record has no null: nil in its place is malformed.
  EXPECT_FALSE(Decode<TestConstant>(FromHex("c0")));
}

TEST(RecordFormatter, ShortArraysZeroTheMissingMembersAndLongOnesAreSkipped) {
  struct Case {
    const char* name;
    const char* hex;
    int32_t var0;
    float var1;
    bool var2Null;
    int64_t ticks = DateTime::UnixEpochTicks;
  };
  const Case cases[] = {
      {"empty array", "90", 0, 0.0f, true, 0},
      {"up to Var_0", "93 d6ff00000000 c0 07", 7, 0.0f, true},
      {"integer in a float column", "94 d6ff00000000 c0 07 05", 7, 5.0f, true},
      {"float64 in a float column", "94 d6ff00000000 c0 07 cb 3ff8000000000000", 7, 1.5f, true},
      {"extra nested elements",
       "9a d6ff00000000 c0 07 05 91 01 c0 c0 c0 92 93 01 02 03 81 a1 61 dc 0001 90 d6 05 00000000", 7, 5.0f,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = FromHex(std::string(c.hex) + " 2a");  // a value after the record
    platform::msgpack::Reader r(bytes);
    const TestConstant record = halvane::serialization::Deserialize<TestConstant>(r);
    EXPECT_EQ(c.var0, record.Var_0);
    EXPECT_EQ(c.var1, record.Var_1);
    EXPECT_EQ(c.var2Null, !record.Var_2.has_value());
    EXPECT_TRUE(record.Key.IsNull());
    EXPECT_EQ(c.ticks, record.Modified_Date.Ticks());
    EXPECT_EQ(0, r.Depth());
    EXPECT_EQ(42, r.ReadInt32()) << "the reader stops right behind the record";
  }

  // Constructor defaults do not survive for members the array leaves out.
  const auto shortDefaulted = Decode<Defaulted>(FromHex("90"));
  ASSERT_TRUE(shortDefaulted);
  EXPECT_EQ(0, shortDefaulted->Equipped);
  EXPECT_TRUE(shortDefaulted->Name.IsNull());
  const auto fromConstructor = Decode<Defaulted>(Encode(Defaulted{}));
  ASSERT_TRUE(fromConstructor);
  EXPECT_EQ(Defaulted{}, *fromConstructor);
}

TEST(RecordFormatter, UnnamedElementsWriteTheEmptyValueAndReadAnything) {
  Defaulted d;
  d.Equipped = 200;
  d.Name = "";
  EXPECT_EQ(Hex("95 ccc8 00 ca00000000 c0 a0"), ToHex(Encode(d)));
  const auto back = Decode<Defaulted>(FromHex("95 ff 92 01 02 a1 61 81 01 02 a3 616263"));
  ASSERT_TRUE(back);
  EXPECT_EQ(-1, back->Equipped);
  EXPECT_EQ("abc", back->Name);
}

TEST(RecordFormatter, RecordBaseAloneIsAnArrayOfTwo) {
  halvane::MSPBase base;
  base.Modified_Date = DateTime(2021, 1, 1, 0, 0, 0, 500, DateTimeKind::Utc);
  base.Key = "k";
  const auto bytes = Encode(base);
  EXPECT_EQ(Hex("92 d7ff773594005fee6600 a1 6b"), ToHex(bytes));
  const auto back = Decode<halvane::MSPBase>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(base, *back);
}

// Members are read in place: a target that already holds values (longer lists, longer texts,
// lists where the wire has nil, members the wire leaves out) ends up as a fresh read leaves it.
TEST(RecordFormatter, ReadingInPlaceLeavesNothingOfTheOldValues) {
  TestConstant held = WorkedExample();
  held.Key = std::string(40, 'k');
  held.Var_2 = std::vector<int32_t>{9, 9, 9, 9, 9};
  held.Var_3 = std::vector<base::Text>{"old", std::string(30, 'o')};
  held.Var_4 = std::vector<float>{1.0f, 2.0f};
  held.Var_5 = std::string(20, 't');
  for (const char* hex :
       {WorkedExampleHex, "97 d6ff5fee6600 a1 6b 03 ca3f000000 91 05 91 a1 6e 91 ca3f800000",
        "98 d6ff5fee6600 c0 03 ca3f000000 c0 c0 c0 c0", "92 d6ff5fee6600 a0", "90"}) {
    SCOPED_TRACE(hex);
    const auto bytes = FromHex(hex);
    const auto fresh = Decode<TestConstant>(bytes);
    ASSERT_TRUE(fresh);
    TestConstant target = held;
    platform::msgpack::Reader r(bytes);
    halvane::serialization::Formatter<TestConstant>::DeserializeInto(r, target);
    EXPECT_EQ(*fresh, target);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(RecordFormatter, LocalDateTimesAreStoredAsUtcAndReadBackAsUtc) {
  engine::ManualClock clock(DateTime(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc),
                            -base::TimeSpan::FromHours(5));
  engine::ScopedClock scoped(clock);
  halvane::MSPBase base;
  base.Modified_Date = DateTime(2020, 12, 31, 19, 0, 0, 0, DateTimeKind::Local);
  const auto back = Decode<halvane::MSPBase>(Encode(base));
  ASSERT_TRUE(back);
  EXPECT_EQ(DateTime(2021, 1, 1), back->Modified_Date);
  EXPECT_EQ(DateTimeKind::Utc, back->Modified_Date.Kind());
}

TEST(RecordFormatter, MalformedElementsFailTheWholeRecordAndLeaveTheTargetAlone) {
  // Each case is sound up to the element it names (a real date in element 0, nil where a
  // column may be null), so it fails there and the message says where.
  struct Case {
    const char* name;
    const char* hex;
    const char* where;  // how the message begins
  };
  const Case cases[] = {
      {"key is an integer", "92 d6ff00000000 05", "Key: "},
      {"float in an integer column", "93 d6ff00000000 c0 ca3f800000", "Var_0: "},
      {"integer column out of range", "93 d6ff00000000 c0 ce80000000", "Var_0: "},
      {"bool is not an integer", "93 d6ff00000000 c0 c3", "Var_0: "},
      {"string in a list column", "95 d6ff00000000 c0 00 00 a1 61", "Var_2: "},
      {"truncated inside a list", "95 d6ff00000000 c0 00 00 93 01 02", "Var_2"},
      {"string in a float column", "94 d6ff00000000 c0 00 a1 61", "Var_1: "},
      {"map in place of the record", "81 00 00", ""},
      {"foreign extension as the date", "91 d6 01 00000000", "Modified_Date: "},
      {"timestamp of the wrong length", "91 d5 ff 0000", "Modified_Date: "},
      {"element past the known ones truncated", "99 d6ff00000000 c0 00 00 c0 c0 c0 c0 92 01", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestConstant target = WorkedExample();
    std::string error;
    EXPECT_FALSE(DecodeInto(FromHex(c.hex), target, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::string_view(error).starts_with(c.where)) << error;
    EXPECT_EQ(WorkedExample(), target);
  }
  // The same bytes with a sound value at the named element decode, so each case above fails
  // at its own element and nowhere before it.
  for (const char* sound :
       {"92 d6ff00000000 a1 6b", "93 d6ff00000000 c0 05", "95 d6ff00000000 c0 00 00 92 01 02",
        "94 d6ff00000000 c0 00 ca3f800000", "98 d6ff00000000 c0 00 00 c0 c0 c0 c0"}) {
    TestConstant target;
    std::string error;
    EXPECT_TRUE(DecodeInto(FromHex(sound), target, &error)) << sound << ": " << error;
  }
}

// A record with a hand-written form, as player records and packages have: the full
// specialisation wins over the generic record formatter, also where the record is nested.
namespace {
struct Custom {
  int32_t Value = 0;
  [[maybe_unused]] static constexpr int ElementCount = 1;
  template <class V>
  void VisitMembers(V&& v) {
    v("Value", Value);
  }
  template <class V>
  void VisitMembers(V&& v) const {
    v("Value", Value);
  }
};
}  // namespace

template <>
struct halvane::serialization::Formatter<Custom> {
  static void Serialize(Writer& w, const Custom& c) { w.WriteString(std::to_string(c.Value)); }
  static Custom Deserialize(Reader& r) { return Custom{std::stoi(r.ReadString())}; }
};

TEST(RecordFormatter, AFullSpecialisationTakesPrecedenceEverywhere) {
  EXPECT_EQ(Hex("a2 3132"), ToHex(Encode(Custom{12})));
  std::vector<std::shared_ptr<Custom>> list{std::make_shared<Custom>(Custom{7}), nullptr};
  EXPECT_EQ(Hex("92 a1 37 c0"), ToHex(Encode(list)));
  const auto back = Decode<std::vector<std::shared_ptr<Custom>>>(FromHex("92 a1 37 c0"));
  ASSERT_TRUE(back);
  ASSERT_EQ(2u, back->size());
  EXPECT_EQ(7, (*back)[0]->Value);
  EXPECT_EQ(nullptr, (*back)[1]);
}
