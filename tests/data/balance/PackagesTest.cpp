/*
 * Pins the MessagePack form of the package, floor, room and tile types, and how they read back.
 * Objects are built in memory, encoded and compared with spelled-out hex, then decoded and encoded
 * again; other cases decode handwritten bytes. Three rules recur: nil is distinct from an empty
 * map, list or byte string, short arrays leave the remaining members at their defaults, and one
 * malformed part fails the whole decode. The floor and monster list tests also cover the small
 * lookup methods on those types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/balance/MSP_TileMonsterDataSet.h"
#include "data/serialization/Serializer.h"
#include "support/TestSupport.h"

using namespace halvane;
using halvane::serialization::Decode;
using halvane::serialization::Encode;
using halvane::serialization::StringGrid;
using testsupport::FromHex;
using testsupport::ToHex;
using View = MSP_TileDataSet::MSP_Enum_MiniMapView;

namespace {

// Parses the text and prints it again, so expected bytes can be spaced by element and still match
// what ToHex gives.
std::string Hex(std::string_view spaced) { return ToHex(FromHex(spaced)); }

// Records a failure with the decoder's error text and returns a default T, so the test goes on
// with blank data. A fatal ASSERT cannot be used here, because it needs a function that returns
// void.
template <class T>
T DecodeOrFail(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto value = Decode<T>(bytes, &error);
  EXPECT_TRUE(value) << error;
  return value ? std::move(*value) : T{};
}

// The fixed date is 1609459200 seconds after the epoch, or 5fee6600 in hex, the same timestamp
// that the handwritten rows below carry after d6ff.
template <class T>
RecordPtr<T> Row(const char* key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  row->Modified_Date = base::DateTime(2021, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc);
  return row;
}

// Takes the raw integer as it is stored; GetMiniMapViews turns it into the enum.
RecordPtr<MSP_TileDataSet> Room(int32_t view) {
  auto room = std::make_shared<MSP_TileDataSet>();
  room->MiniMapViewType = view;
  return room;
}

}  // namespace

TEST(Packages, EmptyPackagesWriteTheirElementCounts) {
  static_assert(MSP_PackageData_StageBalanceData::ElementCount == 15);
  static_assert(MSP_PackageData_IngameHeroData::ElementCount == 8);
  static_assert(MSP_PackageData_ChapterMonsterData::ElementCount == 2);
  static_assert(MSP_PackageData_FloorMapData::ElementCount == 4);
  // 9f announces 15 elements: ten nils, three counts and two more nils. The counts are plain
  // integers, so they are written as 0 and not as nil. A sixteenth element would no longer fit
  // this one-byte header.
  EXPECT_EQ(Hex("9f c0c0c0c0c0c0c0c0c0c0 00 00 00 c0c0"), ToHex(Encode(MSP_PackageData_StageBalanceData{})));
  EXPECT_EQ(Hex("98 c0c0c0c0c0c0c0c0"), ToHex(Encode(MSP_PackageData_IngameHeroData{})));
  EXPECT_EQ(Hex("92 c0c0"), ToHex(Encode(MSP_PackageData_ChapterMonsterData{})));
  EXPECT_EQ(Hex("94 c0c0c0c0"), ToHex(Encode(MSP_PackageData_FloorMapData{})));

  MSP_PackageData_ChapterMonsterData chapter;
  chapter.Monster.emplace();
  EXPECT_EQ(Hex("92 80 c0"), ToHex(Encode(chapter)));  // empty map apart from nil
}

// A null row inside a map survives the round trip here; dropping such rows is left to the merge
// into a store.
TEST(Packages, StagePackageRoundTripsItsRowsAndShortArraysLeaveTheRestUnset) {
  MSP_PackageData_StageBalanceData stage;
  stage.NormalStage = Row<MSP_NormalStage>("Chapter1_Stage2");
  stage.NormalStage->ChapterID = 1;
  stage.Monster.emplace();
  (*stage.Monster)["Monster_1"] = Row<MSP_Monster>("Monster_1");
  (*stage.Monster)["Monster_2"] = nullptr;
  stage.Buff_Choice.emplace();
  stage.Weapon_Max_Count = 3;
  stage.Armor_Max_Count = 200;
  stage.Costume.emplace();
  (*stage.Costume)["Costume_7"] = Row<MSP_Costume>("Costume_7");
  const auto bytes = Encode(stage);
  // Stops the test before bytes[0] is read from an empty vector.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(0x9f, bytes[0]);

  const auto back = DecodeOrFail<MSP_PackageData_StageBalanceData>(bytes);
  ASSERT_TRUE(back.NormalStage);
  EXPECT_EQ(*stage.NormalStage, *back.NormalStage);
  ASSERT_TRUE(back.Monster);
  EXPECT_EQ((std::vector<std::string>{"Monster_1", "Monster_2"}),
            (std::vector<std::string>{back.Monster->begin()->first, (back.Monster->begin() + 1)->first}));
  EXPECT_EQ(nullptr, back.Monster->at("Monster_2"));
  EXPECT_FALSE(back.Monster_Skill.has_value());
  ASSERT_TRUE(back.Buff_Choice.has_value());
  EXPECT_TRUE(back.Buff_Choice->empty());
  EXPECT_EQ(3, back.Weapon_Max_Count);
  EXPECT_EQ(200, back.Armor_Max_Count);
  // Encoding the decoded package again also covers the members not checked one by one.
  EXPECT_EQ(ToHex(bytes), ToHex(Encode(back)));

  // Ten elements: the counts read 0 and the two last maps are absent.
  const auto shortPackage =
      DecodeOrFail<MSP_PackageData_StageBalanceData>(FromHex("9a c0 80 80 80 80 80 80 80 80 80"));
  EXPECT_EQ(0, shortPackage.HeroItem_Max_Count);
  EXPECT_EQ(0, shortPackage.Weapon_Max_Count);
  EXPECT_EQ(0, shortPackage.Armor_Max_Count);
  EXPECT_FALSE(shortPackage.Costume.has_value());
  EXPECT_FALSE(shortPackage.Hero_Skill.has_value());
  // Buff_Choice is among the ten elements given, so its 80 reads as present but empty.
  ASSERT_TRUE(shortPackage.Buff_Choice.has_value());
}

// There is no partial result: a bad row does not just go missing, it fails the decode. In the
// third case the map announces two entries and the bytes end after one; in the last, the key A
// comes twice.
TEST(Packages, OneBadRowFailsTheWholePackage) {
  const struct {
    const char* name;
    const char* hex;
  } cases[] = {
      {"monster row key an integer", "92 81 a141 92 d6ff5fee6600 05 c0"},
      {"monster row a map", "92 81 a141 80 c0"},
      {"skill map ends early", "92 80 82 a141 c0"},
      {"a key twice", "92 82 a141 c0 a141 c0 c0"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Decode<MSP_PackageData_ChapterMonsterData>(FromHex(c.hex))) << c.name;
  }
  // The counterpart of the first case, with the string A (a141) in place of the integer 5. It
  // decodes, which shows that the wrong key type alone causes the failure there.
  EXPECT_TRUE(Decode<MSP_PackageData_ChapterMonsterData>(FromHex("92 81 a141 92 d6ff5fee6600 a141 c0")));
}

TEST(Packages, HeroPackageCarriesItsCostumeRow) {
  MSP_PackageData_IngameHeroData hero;
  hero.Costume = Row<MSP_Costume>("Costume_3");
  hero.Costume->Grade = 4;
  hero.Hero_Skill.emplace();
  (*hero.Hero_Skill)["Hero_Skill_1"] = Row<MSP_Hero_Skill>("Hero_Skill_1");
  const auto back = DecodeOrFail<MSP_PackageData_IngameHeroData>(Encode(hero));
  ASSERT_TRUE(back.Costume);
  EXPECT_EQ(4, back.Costume->Grade);
  ASSERT_TRUE(back.Hero_Skill);
  EXPECT_EQ(1u, back.Hero_Skill->count("Hero_Skill_1"));
  EXPECT_FALSE(back.SkillBuff.has_value());
}

// A cell's place in the flat list is row times 3 plus column: (0,2) gives 2 and (1,1) gives 4. The
// grid is therefore written as 2, 3 and six cells, with nil for the three cells not set.
TEST(FloorMap, MinimapRoomGridIsRowsColumnsAndTheCellsRowByRow) {
  MSP_PackageData_FloorMapData floor;
  floor.floorBG = "BG";
  floor.firstRoomKey = "R";
  StringGrid grid(2, 3);
  grid.At(0, 0) = "a";
  grid.At(0, 2) = "c";
  grid.At(1, 1) = "e";
  floor.minimapRoom = grid;
  const auto bytes = Encode(floor);
  EXPECT_EQ(Hex("94 a2 4247 c0 a1 52 93 02 03 96 a161 c0 a163 c0 a165 c0"), ToHex(bytes));
  const auto back = DecodeOrFail<MSP_PackageData_FloorMapData>(bytes);
  ASSERT_TRUE(back.minimapRoom);
  EXPECT_EQ(grid, *back.minimapRoom);

  // Nil for no grid; an outer array of another length than 3 fails the floor.
  EXPECT_FALSE(DecodeOrFail<MSP_PackageData_FloorMapData>(FromHex("94 c0 c0 c0 c0")).minimapRoom.has_value());
  EXPECT_FALSE(Decode<MSP_PackageData_FloorMapData>(FromHex("94 c0 c0 c0 92 01 01")));
}

// Views come in the order the rooms were added, not sorted by name. A null room is still listed,
// with the view None, so the result has as many entries as the room map.
TEST(FloorMap, MiniMapViewsListEveryRoomInOrderInANewDictionary) {
  MSP_PackageData_FloorMapData floor;
  EXPECT_TRUE(floor.GetMiniMapViews().empty());  // no room map at all
  floor.data.emplace();
  EXPECT_TRUE(floor.GetMiniMapViews().empty());
  (*floor.data)["Room_Stair"] = Room(8);
  (*floor.data)["Room_Boss"] = Room(2);
  (*floor.data)["Room_Plain"] = Room(0);
  (*floor.data)["Room_Nil"] = nullptr;

  // Goes through the encoded form first, so the order of the rooms has to survive that as well.
  const auto first = DecodeOrFail<MSP_PackageData_FloorMapData>(Encode(floor)).GetMiniMapViews();
  const std::vector<std::pair<std::string, View>> expected = {{"Room_Stair", View::Stair},
                                                              {"Room_Boss", View::Boss},
                                                              {"Room_Plain", View::None},
                                                              {"Room_Nil", View::None}};
  // Must be fatal: the loop below indexes expected by position and would run past its end if more
  // rooms came back.
  ASSERT_EQ(expected.size(), first.size());
  size_t i = 0;
  for (const auto& [name, view] : first) {
    EXPECT_EQ(expected[i].first, name);
    EXPECT_EQ(expected[i].second, view);
    ++i;
  }
  auto second = floor.GetMiniMapViews();
  EXPECT_EQ(first, second);
  // Erasing from the returned dictionary must not reach the floor, which still lists four rooms
  // afterwards.
  second.erase("Room_Boss");
  EXPECT_EQ(4u, floor.GetMiniMapViews().size());
}

// The values are chosen to need different integer widths: -2 is the single byte fe, 40010 takes
// cd9c4a, and 4294967295 takes ceffffffff, which would come back as -1 if it were read as a signed
// 32-bit number.
TEST(Tiles, RoomTileAndTileObjectKeepTheirForms) {
  static_assert(MSP_TileDataSet::ElementCount == 12);
  static_assert(MSP_Tile::ElementCount == 5);
  static_assert(MSP_TileProperty::ElementCount == 3);

  auto object = std::make_shared<MSP_TileProperty>();
  object->Type = 12;
  object->Parameters.emplace();
  (*object->Parameters)[40010] = "3";
  // Present but without bytes, which is written as c4 00 and must not read back as nil.
  object->Data = std::vector<uint8_t>{};
  auto tile = std::make_shared<MSP_Tile>();
  tile->X = -2;
  tile->Y = 5;
  tile->Data = 4294967295u;
  tile->Property = object;
  tile->SaveData = std::vector<uint8_t>{0xab};
  // Left at its defaults to show the smallest tile: five elements, with three zeros and two nils.
  auto bare = std::make_shared<MSP_Tile>();
  MSP_TileDataSet room;
  room.MinGridX = -10;
  room.MaxGridX = 10;
  room.CellSizeX = 1;
  room.TileData = MSP_TileList(std::vector<RecordPtr<MSP_Tile>>{tile, bare});
  // The map gets one list and one absent list; the absent one keeps its key 2 and is written with
  // nil as its value.
  room.TileTypeMap.emplace();
  (*room.TileTypeMap)[1] = std::vector<int32_t>{7};
  (*room.TileTypeMap)[2] = std::nullopt;
  room.BG = "";
  room.MiniMapViewType = 16;

  const auto bytes = Encode(room);
  EXPECT_EQ(Hex("9c f6 0a 00 00 ca3f800000 ca00000000"
                " 92 95 fe 05 ceffffffff 93 0c 81 cd9c4a a133 c4 00 c4 01 ab"
                "    95 00 00 00 c0 c0"
                " 82 01 91 07 02 c0 a0 00 00 10"),
            ToHex(bytes));
  const auto back = DecodeOrFail<MSP_TileDataSet>(bytes);
  // The raw 16 stored above maps to ChestBox.
  EXPECT_EQ(View::ChestBox, back.GetMiniMapView());
  ASSERT_TRUE(back.TileData && back.TileData->size() == 2);
  const auto& readTile = *back.TileData->at(0);
  EXPECT_EQ(4294967295u, readTile.Data);
  ASSERT_TRUE(readTile.Property && readTile.Property->Data);
  EXPECT_TRUE(readTile.Property->Data->empty());  // empty bin apart from nil
  EXPECT_EQ("3", readTile.Property->Parameters->at(40010));
  const auto& readBare = *back.TileData->at(1);
  EXPECT_EQ(nullptr, readBare.Property);
  EXPECT_FALSE(readBare.SaveData.has_value());
  EXPECT_FALSE(back.TileTypeMap->at(2).has_value());
  EXPECT_TRUE(back.BG.has_value());
  EXPECT_EQ(ToHex(bytes), ToHex(Encode(back)));
  EXPECT_FALSE(Decode<MSP_Tile>(FromHex("95 00 00 00 c0 a0")));  // a str where bin belongs
}

// A list not yet started is nil, and Init turns it into an empty one (91 90). In both wire forms
// without a list, Count gives 0 and indexing gives a null pointer, so callers need no separate
// test for presence.
TEST(Tiles, MonsterListIsAbsentUntilStarted) {
  static_assert(MSP_TileMonsterDataSet::ElementCount == 1);
  static_assert(MSP_TileMonster::ElementCount == 2);
  for (const char* hex : {"90", "91 c0"}) {
    const auto none = DecodeOrFail<MSP_TileMonsterDataSet>(FromHex(hex));
    EXPECT_FALSE(none.TileMonsterData.has_value());
    EXPECT_EQ(0, none.Count());
    EXPECT_EQ(nullptr, none[0]);
  }
  MSP_TileMonsterDataSet set;
  EXPECT_EQ(Hex("91 c0"), ToHex(Encode(set)));
  set.Init();
  EXPECT_EQ(Hex("91 90"), ToHex(Encode(set)));
  auto monster = std::make_shared<MSP_TileMonster>();
  monster->ID = "Monster_5";
  // 130 is above 127, the largest single-byte integer, so it is written as cc82.
  monster->Level = 130;
  set.Add(monster);
  const auto back = DecodeOrFail<MSP_TileMonsterDataSet>(Encode(set));
  EXPECT_EQ(1, back.Count());
  EXPECT_EQ("Monster_5", back[0]->ID);
  EXPECT_EQ(130, back[0]->Level);
  // The index equals the count here: reading one past the end gives null and does not fail.
  EXPECT_EQ(nullptr, back[1]);
  EXPECT_EQ(Hex("91 91 92 a94d6f6e737465725f35 cc82"), ToHex(Encode(back)));
}
