/*
 * Pins the MessagePack bytes of the hero, item, mail and status records and checks how each reads
 * back. Expected bytes are written as spaced hex, which Hex brings to the form ToHex gives, so a
 * mismatch prints as two comparable strings. Most tests encode a record, compare the bytes, then
 * decode them and check the fields or encode again. Others decode hand-written arrays that are too
 * short, too long or of the wrong type. Records are arrays without field names, so a change of
 * element order or count changes these bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/MSP_Status.h"
#include "data/serialization/Serializer.h"
#include "support/TestSupport.h"

using halvane::MSP_HeroData;
using halvane::MSP_ItemData;
using halvane::MSP_MailData;
using halvane::MSP_Status;
using halvane::RecordPtr;
using halvane::serialization::Decode;
using halvane::serialization::Encode;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// Going through bytes and back drops the spaces, so expectations can be grouped by element and
// still compare equal to ToHex output.
std::string Hex(std::string_view spaced) { return ToHex(FromHex(spaced)); }

// Replaces only the stat map; the other fields keep what a fresh status has.
RecordPtr<MSP_Status> StatusOf(std::initializer_list<std::pair<uint16_t, float>> values) {
  auto status = std::make_shared<MSP_Status>();
  status->statusData = MSP_Status::StatusMap(values);
  return status;
}

// A failed decode is recorded with its error text but does not stop the test: the caller gets a
// default T, so later checks may fail as a consequence of the first.
template <class T>
T DecodeOrFail(std::string_view hex) {
  std::string error;
  auto value = Decode<T>(FromHex(hex), &error);
  EXPECT_TRUE(value) << error;
  return value ? std::move(*value) : T{};
}

}  // namespace

TEST(HeroData, WritesThirteenElementsWithEmptySlotsAsMinusOne) {
  static_assert(MSP_HeroData::ElementCount == 13);
  MSP_HeroData hero;
  hero.Index = 7;  // travels beside the record, never in it
  hero.Key = "K1";
  hero.UniqueID = "U01";
  hero.Grade = 1;
  hero.Level = 1;
  hero.Status = StatusOf({{1, 100.0f}});
  const auto bytes = Encode(hero);
  // 9d opens an array of 13. Then come the texts K1 and U01, grade 1, level 1, false, the status
  // as a one-element array holding the map {1: 100.0}, nil, and six ff bytes, each the one-byte
  // form of -1.
  EXPECT_EQ(Hex("9d a24b31 a3553031 01 01 c2 91 81 01 ca42c80000 c0 ff ff ff ff ff ff"), ToHex(bytes));

  const auto back = DecodeOrFail<MSP_HeroData>(ToHex(bytes));
  // The 7 set above was not written, so the decoded record has 0 here.
  EXPECT_EQ(0, back.Index);
  for (int32_t slot :
       {back.EquippedItemIndex_Weapon, back.EquippedItemIndex_Helmet, back.EquippedItemIndex_Body,
        back.EquippedItemIndex_Pants, back.EquippedItemIndex_Glove, back.EquippedItemIndex_Boot}) {
    EXPECT_EQ(-1, slot);
  }
  EXPECT_EQ(ToHex(bytes), ToHex(Encode(back)));
}

// An empty slot is -1 in a fresh record, but a slot the array does not reach reads as 0. The two
// must not be confused: a short array does not leave the fresh value in place.
TEST(HeroData, SlotsMissingFromAShortArrayAreZeroAndExtraElementsAreSkipped) {
  struct Case {
    const char* name;
    const char* hex;
    // Expected weapon slot. A nonzero value also means the array carries the slots 1 to 6, so the
    // boot slot must then be 6.
    int32_t slots;
  };
  const Case cases[] = {
      {"empty array", "90", 0},
      {"seven elements, up to the base status", "97 c0 c0 00 00 c2 c0 c0", 0},
      {"fourteen elements, the last a nested map",
       "9e c0 c0 05 06 c3 c0 c0 01 02 03 04 05 06 81 a1 78 92 01 02", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hero = DecodeOrFail<MSP_HeroData>(c.hex);
    EXPECT_EQ(c.slots, hero.EquippedItemIndex_Weapon);
    EXPECT_EQ(c.slots ? 6 : 0, hero.EquippedItemIndex_Boot);
  }
  MSP_HeroData fresh;
  EXPECT_EQ(-1, fresh.EquippedItemIndex_Weapon);
  EXPECT_EQ(-1, fresh.EquippedItemIndex_Boot);
}

TEST(ItemData, WritesTwelveElementsWithCountAsFloat64) {
  static_assert(MSP_ItemData::ElementCount == 12);
  MSP_ItemData item;
  EXPECT_EQ(-1, item.EquippedHeroIndex);
  item.Key = "E";
  item.Schema = "Item_ETC";
  item.Count = 3;
  // An engaged but empty list is written as 90, an empty array; a null list would be c0.
  item.AdditionalStatus.emplace();
  item.TotalPower = 99;  // not on the wire
  // Near the end, 90 is the empty status list, ff the hero index -1, and cb starts the float64
  // form of the count 3, which is used although the value is whole.
  EXPECT_EQ(Hex("9c a145 a84974656d5f455443 c0 00 00 c2 c2 c0 c0 90 ff cb4008000000000000"),
            ToHex(Encode(item)));

  item.AdditionalStatus.reset();
  item.EquippedHeroIndex = 2;
  const auto back = DecodeOrFail<MSP_ItemData>(ToHex(Encode(item)));
  EXPECT_FALSE(back.AdditionalStatus.has_value());  // null list stays null
  EXPECT_EQ(2, back.EquippedHeroIndex);
  EXPECT_EQ(0, back.TotalPower);
  EXPECT_TRUE(back.IsETCType());
}

// Writing uses float64 for the count, but reading takes integers and float32 too. For example, d0
// 9c is the signed byte 0x9c, which is -100.
TEST(ItemData, CountAcceptsEveryNumberFormAndMissingElementsAreZero) {
  struct Case {
    const char* name;
    const char* countHex;
    double count;
  };
  const Case cases[] = {
      {"float64", "cb 3ff8000000000000", 1.5},
      {"float32", "ca 3fc00000", 1.5},
      {"positive fixint", "05", 5},
      {"uint 32", "ce 000186a0", 100000},
      {"negative int 8", "d0 9c", -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prefix supplies the header for twelve elements and the first eleven of them, so the
    // bytes of the case land in the last element, the count.
    const auto item =
        DecodeOrFail<MSP_ItemData>(std::string("9c c0 c0 c0 00 00 c2 c2 c0 c0 c0 01 ") + c.countHex);
    EXPECT_EQ(c.count, item.Count);
  }
  // Three elements only: A, B and nil. The hero index is past the end and reads as 0, not as the
  // -1 of a fresh item.
  const auto shortItem = DecodeOrFail<MSP_ItemData>("93 a141 a142 c0");
  EXPECT_EQ("A", shortItem.Key);
  EXPECT_EQ(0, shortItem.EquippedHeroIndex);
  EXPECT_EQ(0, shortItem.Count);
  EXPECT_FALSE(Decode<MSP_ItemData>(FromHex("9c c0 c0 c0 00 00 c2 c2 c0 c0 c0 01 a131")));  // text count
}

// Case and a trailing space both matter, and a null schema is simply not ETC.
TEST(ItemData, IsETCTypeComparesTheSchemaExactly) {
  const struct {
    base::Text schema;
    bool etc;
  } cases[] = {
      {"Item_ETC", true}, {"item_etc", false}, {"Item_ETC ", false}, {{}, false}, {"Costume", false}};
  for (const auto& c : cases) {
    MSP_ItemData item;
    item.Schema = c.schema;
    EXPECT_EQ(c.etc, item.IsETCType()) << c.schema.str();
  }
}

TEST(MailData, WritesEightElementsWithTicksInTheSmallestIntegerForm) {
  static_assert(MSP_MailData::ElementCount == 8);
  struct Case {
    int64_t ticks;
    const char* hex;
  };
  // The value picks the form: 0 and -1 fit one byte, while the two large values exceed 32 bits and
  // take nine bytes, cf for the positive one and d3 for the negative one.
  const Case cases[] = {
      {0, "00"},
      {638'000'000'000'000'000LL, "cf 08daa19ea6b30000"},
      {-1, "ff"},
      {-5'000'000'000LL, "d3 fffffffed5fa0e00"},
  };
  for (const Case& c : cases) {
    MSP_MailData mail;
    mail.GroupKey = "MailBox_1_3";
    mail.ItemList = halvane::MSP_ItemDataList(std::vector<RecordPtr<MSP_ItemData>>{nullptr});
    mail.SendDateTicks = c.ticks;
    mail.SenderID = 300;
    const auto bytes = Encode(mail);
    // The third element, 91c0, is a list of one null item; cd012c after the ticks is the sender
    // 300 as uint 16.
    EXPECT_EQ(Hex(std::string("98 ab4d61696c426f785f315f33 c0 91c0 c0 c0 ") + c.hex + " cd012c c0"),
              ToHex(bytes));
    const auto back = DecodeOrFail<MSP_MailData>(ToHex(bytes));
    EXPECT_EQ(c.ticks, back.SendDateTicks);
    ASSERT_TRUE(back.ItemList.has_value());
    // A null item inside a list stays a null pointer and does not become a default item.
    EXPECT_EQ(nullptr, back.ItemList->at(0));
  }
}

TEST(Status, TravelsAsOneElementHoldingTheIndexToFloatMap) {
  static_assert(MSP_Status::ElementCount == 1);
  struct Case {
    const char* name;
    RecordPtr<MSP_Status> status;
    const char* hex;
  };
  // A fresh status already holds an empty map, written 80, so the map has to be reset to get nil.
  auto nullMap = std::make_shared<MSP_Status>();
  nullMap->statusData.reset();
  const Case cases[] = {
      {"null status", nullptr, "c0"},
      {"empty map", std::make_shared<MSP_Status>(), "91 80"},
      {"null map", nullMap, "91 c0"},
      {"small, uint 8 and uint 16 indexes, in map order", StatusOf({{1, 100.0f}, {200, 0.0f}, {300, -1.5f}}),
       "91 83 01 ca42c80000 ccc8 ca00000000 cd012c cabfc00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = Encode(c.status);
    EXPECT_EQ(Hex(c.hex), ToHex(bytes));
    const auto back = Decode<RecordPtr<MSP_Status>>(bytes);
    // This tests that decoding succeeded, not that the pointer is set: for the null status, back
    // holds a null pointer.
    ASSERT_TRUE(back);
    EXPECT_EQ(ToHex(bytes), ToHex(Encode(*back)));
  }
}

// The id, the bonus rate and the affected flags are not carried by the bytes, so the copy gets a
// new id of 32 lowercase hex digits and fresh values for the rest.
TEST(Status, ADecodedStatusIsANewStatusWithTheWireMapOnly) {
  const auto original = StatusOf({{5, 2.0f}});
  original->reinforceBonusRate = 0.5f;
  original->statusReinforceAffected[5] = true;
  const auto back = DecodeOrFail<MSP_Status>(ToHex(Encode(*original)));
  EXPECT_NE(original->id, back.id);
  EXPECT_EQ(32u, back.id.size());
  EXPECT_EQ(std::string::npos, back.id.find_first_not_of("0123456789abcdef"));
  EXPECT_EQ(0, back.reinforceBonusRate);
  EXPECT_TRUE(back.statusReinforceAffected.empty());
  EXPECT_EQ(1, back.ATK_Rate_ShotType);
  EXPECT_EQ(0.33f, back.meleeATK_Rate);
  EXPECT_EQ(0.33f, back.rangeATK_Rate);
  EXPECT_EQ(0.33f, back.magicATK_Rate);
  ASSERT_TRUE(back.statusData.has_value());
  EXPECT_EQ(2.0f, back.statusData->at(5));

  // A longer array keeps element 0 and skips the rest; stat values may come as any number.
  const auto wide = DecodeOrFail<MSP_Status>("92 82 01 05 02 cb3ff8000000000000 92 01 02");
  EXPECT_EQ(5.0f, wide.Values().at(1));
  EXPECT_EQ(1.5f, wide.Values().at(2));
  // Nothing there, or nil: no map, read as empty.
  for (const char* hex : {"90", "91 c0"}) {
    const auto none = DecodeOrFail<MSP_Status>(hex);
    EXPECT_FALSE(none.statusData.has_value());
    EXPECT_TRUE(none.Values().empty());
  }
  EXPECT_FALSE(Decode<MSP_Status>(FromHex("91 81 ce00010000 ca00000000")));  // index above 16 bits
  EXPECT_FALSE(Decode<MSP_Status>(FromHex("81 00 80")));                     // a map is no record
}

TEST(PlayerRecordLists, AnyBadElementFailsTheWholeList) {
  using Items = halvane::MSP_ItemDataList;
  const auto good = Decode<Items>(FromHex("92 93 a141 a142 c0 c0"));
  // The outer value says that decoding succeeded, the inner one that the list is not null. A nil
  // list, tested below, passes the first and fails the second.
  ASSERT_TRUE(good && *good);
  EXPECT_EQ(2u, (*good)->size());
  EXPECT_EQ(nullptr, (*good)->at(1));
  EXPECT_FALSE(Decode<Items>(FromHex("92 93 a141 a142 c0 93 01")));  // second item's Key an integer
  EXPECT_FALSE(Decode<Items>(FromHex("92 93 a141 a142 c0")));        // ends early
  const auto none = Decode<Items>(FromHex("c0"));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
}
