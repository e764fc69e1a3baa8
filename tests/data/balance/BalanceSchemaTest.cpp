/*
 * Pins the layout of the balance records: schema order, element counts, column kinds and
 * positions, and the catalogue of Game_Base keys. Elements are counted from 0, and the first two
 * belong to the base members, so the column arrays start at element 2 and index i stands for
 * element i + 2. The tests walk the record types at compile time through ForEachSchemaType, or
 * look them up by name, and compare them with tables written out by hand. A moved or retyped
 * column would make readers take the wrong element, so a layout change has to be made in the
 * tables as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/BalanceRecords.h"
#include "data/balance/GameBaseKey.h"

using namespace halvane;

namespace {

// What a walk over the record types reports of one schema.
struct SchemaShape {
  std::string name;
  // Counts the two base elements too, so it is two more than the size of kinds.
  int elements = 0;
  std::vector<ColumnKind> kinds;  // per element from 2
};

// Flattens the compile-time types into plain values that the tests can index at run time. The
// result keeps the visiting order, so an index from SchemaIndex() also fits this vector.
std::vector<SchemaShape> AllShapes() {
  std::vector<SchemaShape> shapes;
  // T cannot be deduced from an argument, as there is none; the walk names the type explicitly on
  // each call.
  ForEachSchemaType([&]<class T>() {
    shapes.push_back(
        {std::string(T::SchemaName), T::ElementCount, {T::ColumnKinds.begin(), T::ColumnKinds.end()}});
  });
  return shapes;
}

// "6-8, 11" -> {6, 7, 8, 11}
std::set<int> Elements(std::string_view ranges) {
  // An empty text gives an empty set, which the tables use for "no such columns". Ranges include
  // both ends.
  std::set<int> out;
  size_t at = 0;
  while (at < ranges.size()) {
    size_t end = ranges.find(',', at);
    // The last part has no comma behind it and runs to the end of the text.
    if (end == std::string_view::npos) end = ranges.size();
    std::string part(ranges.substr(at, end - at));
    if (!part.empty()) {
      size_t dash = part.find('-');
      // For "6-8" the dash is at 1, giving 6 and 8. For " 11" there is no dash, so substr takes
      // the whole part, stoi skips the leading blank, and from and to are both 11.
      int from = std::stoi(part.substr(0, dash));
      int to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
      for (int e = from; e <= to; ++e) out.insert(e);
    }
    // Steps over the comma. After the last part this is one past the size, which ends the loop.
    at = end + 1;
  }
  return out;
}

}  // namespace

TEST(BalanceSchemas, FiftySchemasInTheirFixedOrderWithTheirElementCounts) {
  struct Case {
    std::string_view name;
    int elements;
  };
  // The row number is the expected schema index, so rows must stay in this order; Game_Base is 0
  // and MailBox is 49.
  const Case cases[] = {
      {"Game_Base", 8},
      {"Reward_Base", 8},
      {"User_Exp", 6},
      {"Hero_Base", 10},
      {"Hero_EXP", 5},
      {"Hero_Skill", 89},
      {"Drop_Base", 3},
      {"Monster", 35},
      {"Monster_Drop", 20},
      {"Monster_Skill", 72},
      {"MapTool_Mob", 262},
      {"NormalStage", 31},
      {"NormalStage_Drop", 17},
      {"Costume", 64},
      {"Item_Prefix", 14},
      {"Item_Grade_Base", 8},
      {"Item_Grade_Status", 154},
      {"Item_Weapon_Pistol", 103},
      {"Item_Armor_Helmet", 97},
      {"Item_Armor_Body", 97},
      {"Item_Armor_Pants", 97},
      {"Item_Armor_Glove", 97},
      {"Item_Armor_Boot", 97},
      {"Item_ETC", 38},
      {"Inventory_Base", 4},
      {"Inventory", 7},
      {"RandomBox", 8},
      {"Status_Type", 16},
      {"Shop", 54},
      {"Status_Calculation", 5},
      {"SystemOpen", 8},
      {"Tutorial", 9},
      {"Survey", 7},
      {"Map_Object", 5},
      {"ChoiceBuff_Base", 6},
      {"Shot_Type", 44},
      {"Shot_Flight", 29},
      {"Shot_Bullet", 53},
      {"Buff_Choice", 25},
      {"SkillBuff", 8},
      {"StatusEffect", 26},
      {"Buff_Choice_Boss", 16},
      {"Item_Choice_Boss", 11},
      {"SummonSkill", 13},
      {"MainChapter", 11},
      {"UserProfile", 9},
      {"AutoReward", 8},
      {"StarReward", 6},
      {"StarGet", 8},
      {"MailBox", 8},
  };
  const auto shapes = AllShapes();
  // The sizes are asserted first because the loop reads all three sequences with one index.
  ASSERT_EQ(std::size(cases), shapes.size());
  ASSERT_EQ(std::size(cases), SchemaNames.size());
  for (size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].name, shapes[i].name);
    EXPECT_EQ(cases[i].name, SchemaNames[i]);
    EXPECT_EQ(cases[i].elements, shapes[i].elements);
    // Looking the name up again must lead back to the same position.
    EXPECT_EQ(static_cast<int>(i), SchemaIndex(cases[i].name));
  }
}

TEST(BalanceSchemas, SchemaNamesMatchExactlyAndCaseSensitively) {
  EXPECT_EQ(-1, SchemaIndex("ModeBase"));
  EXPECT_EQ(-1, SchemaIndex("game_base"));
  // A trailing blank is enough to miss; names are not trimmed.
  EXPECT_EQ(-1, SchemaIndex("Game_Base "));
  EXPECT_EQ(-1, SchemaIndex(""));
  std::string visited;
  EXPECT_TRUE(VisitSchemaType("Shot_Bullet", [&]<class T>() { visited = T::SchemaName; }));
  EXPECT_EQ("Shot_Bullet", visited);
  // For an unknown name the visitor must not run at all, so visited keeps the value from the
  // successful visit.
  EXPECT_FALSE(VisitSchemaType("shot_bullet", [&]<class T>() { visited = "wrong"; }));
  EXPECT_EQ("Shot_Bullet", visited);
  // Checked while compiling: the last of fifty schemas has index 49, counted from zero.
  static_assert(SchemaIndexOf<MSP_MailBox>() == 49);
}

// The census of all fifty records, the three unnamed elements counted by their kind.
TEST(BalanceSchemas, ColumnCensusOfAllRecords) {
  // The empty braces set all counters to zero before the walk adds to them.
  std::array<int, ColumnKindCount> byKind{};
  int columns = 0, unnamed = 0;
  ForEachSchemaType([&]<class T>() {
    columns += T::ColumnCount;
    for (ColumnKind k : T::ColumnKinds) ++byKind[static_cast<int>(k)];
    for (bool u : T::ColumnIsUnnamed) unnamed += u ? 1 : 0;
  });
  // This agrees with the element counts above: they add up to 1836, and two base elements in each
  // of fifty schemas leave 1736. The six kinds below add up to the same number: 562 + 318 + 639 +
  // 80 + 64 + 73.
  EXPECT_EQ(1736, columns);
  EXPECT_EQ(3, unnamed);
  EXPECT_EQ(562, byKind[static_cast<int>(ColumnKind::Int)]);
  EXPECT_EQ(318, byKind[static_cast<int>(ColumnKind::Float)]);
  EXPECT_EQ(639, byKind[static_cast<int>(ColumnKind::Text)]);
  EXPECT_EQ(80, byKind[static_cast<int>(ColumnKind::IntList)]);
  EXPECT_EQ(64, byKind[static_cast<int>(ColumnKind::FloatList)]);
  EXPECT_EQ(73, byKind[static_cast<int>(ColumnKind::TextList)]);
}

// Element counts and kinds of the records the formatter catalogue pins, element by element
// for the lists, as counts for the scalars.
TEST(BalanceSchemas, FormatterCatalogueKindsPerRecord) {
  struct Case {
    std::string_view name;
    int elements, ints, floats, texts;
    std::string_view intLists, floatLists, textLists;
  };
  // Each row can be checked by hand, since scalars and list positions together make up elements
  // minus two. Hero_Base has 10 elements: one int, the int lists at 3, 4, 6, 7 and 9 and the text
  // lists at 2 and 8 make 8, which leaves element 5 for the int. Unnamed elements are included, so
  // the 17 ints of Item_ETC contain its element 36.
  const Case cases[] = {
      {"Drop_Base", 3, 0, 0, 0, "", "", "2"},
      {"Game_Base", 8, 1, 1, 1, "4", "6", "5"},
      {"Hero_Base", 10, 1, 0, 0, "3-4, 6-7, 9", "", "2, 8"},
      {"Hero_EXP", 5, 2, 1, 0, "", "", ""},
      {"Hero_Skill", 89, 19, 44, 16, "31, 34-37, 39", "", "38, 46"},
      {"Inventory", 7, 5, 0, 0, "", "", ""},
      {"Inventory_Base", 4, 0, 1, 0, "", "3", ""},
      {"Item_Armor_Body", 97, 17, 1, 68, "6-8", "10-13", "9, 15"},
      {"Item_Armor_Boot", 97, 17, 1, 68, "6-8", "10-13", "9, 15"},
      {"Item_Armor_Glove", 97, 17, 1, 68, "6-8", "10-13", "9, 15"},
      {"Item_Armor_Helmet", 97, 17, 1, 68, "6-8", "10-13", "9, 15"},
      {"Item_Armor_Pants", 97, 17, 1, 68, "6-8", "10-13", "9, 15"},
      {"Item_Choice_Boss", 11, 4, 1, 4, "", "", ""},
      {"Item_ETC", 38, 17, 5, 7, "16", "17-20", "15, 23"},
      {"Item_Grade_Base", 8, 1, 1, 1, "3", "2", "4"},
      {"Item_Grade_Status", 154, 16, 120, 15, "", "3", ""},
      {"Item_Prefix", 14, 2, 8, 2, "", "", ""},
      {"Item_Weapon_Pistol", 103, 18, 6, 68, "6-8", "10-13", "9, 15"},
      {"MailBox", 8, 4, 0, 2, "", "", ""},
      {"MainChapter", 11, 1, 0, 6, "6", "", "4"},
      {"MapTool_Mob", 262, 193, 24, 43, "", "", ""},
      {"Map_Object", 5, 2, 0, 1, "", "", ""},
      {"Monster", 35, 9, 8, 11, "", "", "11-12, 19, 29, 32"},
      {"Monster_Drop", 20, 6, 2, 0, "9-11, 13-14, 17-19", "", "12, 16"},
      {"Monster_Skill", 72, 14, 35, 19, "25", "", "32"},
      {"NormalStage", 31, 9, 1, 3, "25, 30", "4-8, 10-11, 27", "9, 23-24, 26, 28-29"},
      {"NormalStage_Drop", 17, 5, 2, 0, "9-11, 13-16", "", "12"},
  };
  const auto shapes = AllShapes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int index = SchemaIndex(c.name);
    // A failed lookup gives -1, which would turn into a huge index in the cast below, so the test
    // stops here instead.
    ASSERT_GE(index, 0);
    const SchemaShape& shape = shapes[static_cast<size_t>(index)];
    EXPECT_EQ(c.elements, shape.elements);
    std::map<ColumnKind, int> scalars;
    std::map<ColumnKind, std::set<int>> lists;
    for (size_t i = 0; i < shape.kinds.size(); ++i) {
      const ColumnKind k = shape.kinds[i];
      if (k == ColumnKind::Int || k == ColumnKind::Float || k == ColumnKind::Text) {
        // Scalars are compared by number alone, so two swapped scalar columns would pass here; the
        // position test below covers selected ones.
        ++scalars[k];
      } else {
        // Turns the array index back into an element number, as the lists in the table are written
        // that way.
        lists[k].insert(static_cast<int>(i) + 2);
      }
    }
    // Reading a kind that never occurred creates a 0 or an empty set in the map, which matches a 0
    // or "" in the table.
    EXPECT_EQ(c.ints, scalars[ColumnKind::Int]);
    EXPECT_EQ(c.floats, scalars[ColumnKind::Float]);
    EXPECT_EQ(c.texts, scalars[ColumnKind::Text]);
    EXPECT_EQ(Elements(c.intLists), lists[ColumnKind::IntList]);
    EXPECT_EQ(Elements(c.floatLists), lists[ColumnKind::FloatList]);
    EXPECT_EQ(Elements(c.textLists), lists[ColumnKind::TextList]);
  }
}

// Columns whose place differs between look-alike records, or that readers find by position.
TEST(BalanceSchemas, ColumnPositionsWhereLayoutsDiffer) {
  struct Case {
    std::string_view schema, column;
    int element;  // -1: the record has no such column
    ColumnKind kind;
  };
  using K = ColumnKind;
  // The MapTool_Mob rows follow fixed strides. Chest boxes take 7 elements per floor from 4, so
  // floor 3 starts at 4 + 2 * 7 = 18. Mobs with their boss take 35 per floor from 25, so floor 2
  // starts at 60 and floor 3 ends at 129. Heroes with their boss take 36 per floor from 130 and
  // end at 237. The rates take 6 per floor from 238, and the skill rates fill 256 to 261.
  const Case cases[] = {
      // weapon against armour: six weapon columns after SellGold shift the rest by six
      {"Item_Armor_Helmet", "ArmorType", 16, K::Int},
      {"Item_Armor_Helmet", "WeaponType", -1, K::Int},
      {"Item_Weapon_Pistol", "WeaponType", 16, K::Int},
      {"Item_Weapon_Pistol", "ArmorType", -1, K::Int},
      {"Item_Armor_Boot", "SellGold", 24, K::Float},
      {"Item_Weapon_Pistol", "SellGold", 24, K::Float},
      {"Item_Weapon_Pistol", "RangeType", 25, K::Int},
      {"Item_Weapon_Pistol", "BulletSpeed", 30, K::Float},
      {"Item_Armor_Body", "RangeType", -1, K::Int},
      {"Item_Armor_Body", "ReinforceType", 25, K::Text},
      {"Item_Weapon_Pistol", "ReinforceType", 31, K::Text},
      {"Item_Armor_Pants", "ItemIcon_0", 28, K::Text},
      {"Item_Weapon_Pistol", "ItemIcon_0", 34, K::Text},
      {"Item_Armor_Glove", "DropItemPrefab", 36, K::Text},
      {"Item_Weapon_Pistol", "DropItemPrefab", 42, K::Text},
      {"Item_Armor_Body", "BaseStatus0_Type", 37, K::Text},
      {"Item_Weapon_Pistol", "BaseStatus0_Type", 43, K::Text},
      {"Item_Armor_Body", "BaseStatus2_Reinforce", 58, K::Int},
      {"Item_Weapon_Pistol", "BaseStatus2_Var1_Min", 66, K::Text},
      {"Item_Armor_Body", "BaseStatus5_Var3_Max", 96, K::Text},
      {"Item_Weapon_Pistol", "BaseStatus5_Var3_Max", 102, K::Text},
      {"Item_Armor_Helmet", "SpecialType_Status_VarList1_Max", 13, K::FloatList},
      // map-tool placement names, "Floor_{f}_{slot}_{member}"
      {"MapTool_Mob", "StageTheme", 2, K::Int},
      {"MapTool_Mob", "FloorTheme", 3, K::Text},
      {"MapTool_Mob", "Floor_1_ChestBox0_ID", 4, K::Text},
      {"MapTool_Mob", "Floor_1_ChestBox0_FloorCountMax", 10, K::Int},
      {"MapTool_Mob", "Floor_3_ChestBox0_ID", 18, K::Text},
      {"MapTool_Mob", "Floor_1_Mob0_ID", 25, K::Text},
      {"MapTool_Mob", "Floor_1_Mob5_LvMax", 54, K::Int},
      {"MapTool_Mob", "Floor_1_BossMob_ID", 55, K::Text},
      {"MapTool_Mob", "Floor_2_Mob0_ID", 60, K::Text},
      {"MapTool_Mob", "Floor_3_BossMob_LvMax", 129, K::Int},
      {"MapTool_Mob", "Floor_1_Hero0_ID", 130, K::Text},
      {"MapTool_Mob", "Floor_1_Hero0_Grade", 133, K::Int},
      {"MapTool_Mob", "Floor_1_BossHero_ID", 160, K::Text},
      {"MapTool_Mob", "Floor_2_Hero0_ID", 166, K::Text},
      {"MapTool_Mob", "Floor_3_BossHero_LvMax", 237, K::Int},
      {"MapTool_Mob", "Floor_1_Hero_ATKRate", 238, K::Float},
      {"MapTool_Mob", "Floor_2_Hero_ATKRate", 244, K::Float},
      {"MapTool_Mob", "Floor_3_BossHero_HPRate", 255, K::Float},
      {"MapTool_Mob", "Floor_1_Hero_SkillATKRate", 256, K::Float},
      {"MapTool_Mob", "Floor_3_BossHero_SkillATKRate", 261, K::Float},
      {"MapTool_Mob", "Floor_4_Mob0_ID", -1, K::Text},
      {"MapTool_Mob", "Floor_1_Mob6_ID", -1, K::Text},
      // shared names with other kinds or places
      {"Shot_Type", "ChangeValues", 20, K::FloatList},
      {"Shot_Flight", "ChangeValues", 17, K::FloatList},
      {"Shot_Bullet", "ChangeValues", 17, K::Text},
      {"Buff_Choice", "Duration", 3, K::Int},
      {"Buff_Choice_Boss", "Duration", 4, K::Float},
      {"Buff_Choice", "StatusControl0_Var0", 21, K::FloatList},
      {"Buff_Choice_Boss", "StatusControl0_Var0", 12, K::Float},
      {"Hero_Skill", "ElementalType", 58, K::Int},
      {"Monster_Skill", "ElementalType", 43, K::Text},
      {"Hero_Skill", "StatusControl0_Status", 62, K::Text},
      {"Hero_Skill", "StatusControl1_Duration_LVUp", 85, K::Float},
      {"Hero_Skill", "AttackDistance", 88, K::Float},
      {"Monster_Skill", "StatusControl0_Status", 47, K::Text},
      {"Monster_Skill", "StatusControl1_Status", 59, K::Text},
      {"Monster_Skill", "AttackDistance", 71, K::Float},
      {"Item_Grade_Status", "Status0_AppearChance", 4, K::Int},
      {"Item_Grade_Status", "Status14_AppearChance", 144, K::Int},
      {"Item_Grade_Status", "Status14_Var3_Max", 153, K::Float},
      {"Item_Prefix", "Status0_Var0_Max", 9, K::Float},
      {"Monster_Drop", "ETCItem_DropCnt_Min", 18, K::IntList},
      {"NormalStage_Drop", "ETCItem_DropCnt_Min", 15, K::IntList},
      {"NormalStage_Drop", "Item_Specific_Key", -1, K::TextList},
      {"Status_Type", "StatusFildType", 3, K::Text},
      {"Status_Type", "MaxStatus", 8, K::Text},
      {"Tutorial", "Tutorial_Item_Count", 6, K::FloatList},
      {"Costume", "MinVersion", 63, K::Int},
      {"StatusEffect", "LevelUpByLowLevel", 25, K::Int},
      {"Shop", "UseGoodsCount", 23, K::Float},
      {"Shop", "ShopItem_ChangeType", 27, K::Int},
      {"Shop", "Get_ItemSchema_List", 53, K::TextList},
      {"Item_ETC", "ItemPrefab", 35, K::Text},
      // the base members and unnamed elements are not columns
      {"Shop", "Unnamed_24", -1, K::Text},
      {"Item_ETC", "Unnamed_36", -1, K::Int},
      {"Game_Base", "Key", -1, K::Text},
      {"Game_Base", "Modified_Date", -1, K::Text},
      {"Game_Base", "var_0", -1, K::Int},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.schema) + "." + std::string(c.column));
    const auto column = FindSchemaColumn(c.schema, c.column);
    // For an absent column the kind in the row is a filler and is not compared.
    if (c.element < 0) {
      EXPECT_FALSE(column.has_value());
      continue;
    }
    // The optional is read right after this, so an empty one has to end the test.
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(c.element, column->Element());
    EXPECT_EQ(c.kind, column->kind);
    EXPECT_EQ(c.column, column->name);
  }
  // An unknown schema gives the same empty result as an unknown column, so a caller cannot tell
  // the two apart.
  EXPECT_FALSE(FindSchemaColumn("NoSuchSchema", "Index").has_value());
}

// The elements the game gives no member keep their kinds and places.
TEST(BalanceSchemas, UnnamedElementsKeepTheirPlaces) {
  struct Case {
    int element;
    ColumnKind kind;
  };
  const Case shop[] = {{24, ColumnKind::Text}};
  const Case etc[] = {{36, ColumnKind::Int}, {37, ColumnKind::Float}};
  // The parameters are generic because the column arrays of the two records differ in length.
  auto check = [](const auto& names, const auto& kinds, const auto& unnamed, const auto& cases) {
    int count = 0;
    for (bool u : unnamed) count += u ? 1 : 0;
    // Comparing the total as well catches an unnamed element that the cases do not list.
    EXPECT_EQ(static_cast<int>(std::size(cases)), count);
    for (const auto& c : cases) {
      // Element 24 of the shop is index 22 in the column arrays.
      const size_t i = static_cast<size_t>(c.element - 2);
      EXPECT_TRUE(unnamed[i]) << names[i];
      EXPECT_EQ(c.kind, kinds[i]) << names[i];
    }
  };
  check(MSP_Shop::ColumnNames, MSP_Shop::ColumnKinds, MSP_Shop::ColumnIsUnnamed, shop);
  check(MSP_Item_ETC::ColumnNames, MSP_Item_ETC::ColumnKinds, MSP_Item_ETC::ColumnIsUnnamed, etc);
  // Sorted columns leave out the unnamed ones: 54 elements minus 2 base and 1 unnamed make 51. For
  // Item_ETC below it is 38 - 2 - 2 = 34.
  EXPECT_EQ(51, static_cast<int>(SortedColumns<MSP_Shop>().size()));
  // The shop's sale factor and its description text took the places of two unnamed elements.
  EXPECT_EQ("InApp_Sale", std::string(MSP_Shop::ColumnNames[25 - 2]));
  // The kind is checked beside the name, because these two elements carry different kinds and
  // swapping them would break readers by position.
  EXPECT_EQ(ColumnKind::Float, MSP_Shop::ColumnKinds[25 - 2]);
  EXPECT_EQ("InApp_SaleDescription", std::string(MSP_Shop::ColumnNames[26 - 2]));
  EXPECT_EQ(ColumnKind::Text, MSP_Shop::ColumnKinds[26 - 2]);
  EXPECT_EQ(34, static_cast<int>(SortedColumns<MSP_Item_ETC>().size()));
}

TEST(GameBaseKey, CatalogueOfSixtyKeysWithTheOptionalOnesMarked) {
  EXPECT_EQ(60u, GameBaseKey::Catalogue.size());
  // Sets drop duplicates, so finding 60 distinct keys further down proves that no key is listed
  // twice.
  std::set<std::string_view> keys;
  std::set<std::string_view> optional;
  for (const auto& e : GameBaseKey::Catalogue) {
    EXPECT_TRUE(e.key.starts_with(GameBaseKey::Prefix)) << e.key;
    keys.insert(e.key);
    if (e.presence == GameBaseKey::Presence::Optional) optional.insert(e.key);
  }
  EXPECT_EQ(60u, keys.size());
  const std::set<std::string_view> expectedOptional = {
      "Game_Base_Ingame_Reward_RotateCycle", "Game_Base_NormalStage_Lock",
      "Game_Base_StageAutoBalance_AllySkillCooltime", "Game_Base_StageAutoBalance_EnemySkillCooltime"};
  // Comparing whole sets fails both when an optional key loses its mark and when another key gains
  // one.
  EXPECT_EQ(expectedOptional, optional);

  // The constants hold the full key with its prefix, so they can be used for a lookup as they are.
  EXPECT_EQ("Game_Base_MapData_NormalStageDefault", GameBaseKey::MapData_NormalStageDefault);
  EXPECT_EQ("Game_Base_AD_Movie_2xSpeedInGamePlay", GameBaseKey::AD_Movie_2xSpeedInGamePlay);
  EXPECT_EQ("Game_Base_Grade", GameBaseKey::Grade);
  static_assert(GameBaseKey::IsOptional(GameBaseKey::NormalStage_Lock));
  static_assert(!GameBaseKey::IsOptional(GameBaseKey::StagePerChapter));
  // An unknown key counts as not optional, the same answer a required key gets. IsCatalogued() is
  // the call that tells whether a key is known.
  static_assert(!GameBaseKey::IsOptional("Game_Base_Unknown"));
  static_assert(GameBaseKey::IsCatalogued(GameBaseKey::UpdateReward));
  EXPECT_TRUE(GameBaseKey::AD_Movie_Ability.starts_with(GameBaseKey::AdMoviePrefix));
}
