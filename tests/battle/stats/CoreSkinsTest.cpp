/*
 * Checks the costume and item helpers of the hub: ownership, sorting, grade colours, world
 * notices, inventory size, change materials and display texts. Each test adds the few balance rows
 * it needs, then asks the skins object, which reads them from the fixture's table. Several cases
 * leave a row out to pin down the fallback value. The text tests also use the process-wide
 * localization service, so their fixture loads its own terms and clears them afterwards.
 */
#include "hub/CoreSkins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "platform/Localization.h"

namespace halvane {
namespace {

class SkinsFixture : public ::testing::Test {
 protected:
  // The table holds the same object that is returned, so callers fill in the row's fields after it
  // has been added.
  template <class T>
  T& Add(const std::string& key) {
    auto row = std::make_shared<T>();
    row->Key = key;
    base::InsertOrReplace(rows_.Rows<T>(), key, row);
    return *row;
  }
  void Costume(const std::string& key, int32_t grade, int32_t isDefault = 0) {
    auto& row = Add<MSP_Costume>(key);
    row.Grade = grade;
    row.IsDefault = isDefault;
  }

  BalanceRowsTable rows_;
  CoreSkins skins_{rows_};
};

TEST_F(SkinsFixture, OwnershipAndLockFollowCopiesAndDefaultCostumes) {
  Costume("Costume_Default", 1, 1);
  Costume("Costume_Bought", 1, 0);
  // A costume is owned with at least one copy or when its row is a default one. It counts as
  // locked when it is owned and its lock flag is set, so a bought costume with 0 copies is not
  // locked even with the flag on. A key without a row is neither.
  struct Case {
    std::string key;
    int32_t count;
    bool lock, owned, locked;
  } cases[] = {
      {"Costume_Default", 0, true, true, true},  {"Costume_Default", 0, false, true, false},
      {"Costume_Bought", 0, true, false, false}, {"Costume_Bought", 1, true, true, true},
      {"Costume_None", 0, true, false, false},
  };
  for (const auto& c : cases) {
    CharacterSkinData data{c.key, 0, c.count, c.lock};
    EXPECT_EQ(c.owned, skins_.IsSkinOwned(data)) << c.key << " " << c.count;
    EXPECT_EQ(c.locked, skins_.IsSkinLocked(data)) << c.key << " " << c.count;
  }
  EXPECT_TRUE(CoreSkins::IsSkinEquipped({"Costume_Bought", 0, 0, false}, "Costume_Bought"));
  // Both costumes have grade 1 and no row has grade 2.
  EXPECT_TRUE(skins_.CheckSkinGradeFromAll(1));
  EXPECT_FALSE(skins_.CheckSkinGradeFromAll(2));
}

TEST_F(SkinsFixture, SortingIsStableAndByTheChosenOrder) {
  Costume("A", 3);
  Costume("B", 3);
  Costume("C", 1);
  Costume("D", 3);
  std::vector<CharacterSkinData> list{{"A", 0, 2, false}, {"B", 0, 5, false}, {"C", 0, 1, false}};
  using Sort = GameDefine::SkinDataSortType;
  // Within one grade the larger count goes first in both directions: B has 5 and A has 2, so
  // ascending gives C, B, A and descending B, A, C. An unknown sort type leaves the list as it
  // was.
  struct Case {
    Sort sort;
    std::string order;
  } cases[] = {{Sort::GradeAscending, "CBA"},
               {Sort::GradeDescending, "BAC"},
               {Sort::Owned, "BAC"},
               {static_cast<Sort>(9), "ABC"}};
  for (const auto& c : cases) {
    std::string order;
    for (const auto& d : skins_.CharacterSkinSort(list, c.sort)) order += d.Key;
    EXPECT_EQ(c.order, order) << static_cast<int>(c.sort);
  }
  // Equal keys keep their order.
  std::vector<CharacterSkinData> ties{{"D", 0, 2, false}, {"A", 0, 2, false}};
  // D and A tie on grade 3 and count 2. D stays first because it came first, though its key is the
  // later one.
  EXPECT_EQ("D", skins_.CharacterSkinSort(ties, Sort::GradeDescending)[0].Key);
  // The count adds up copies, 2 + 8, rather than entries.
  EXPECT_EQ(10, CoreSkins::GetSkinCount({{"A", 0, 2, false}, {"B", 0, 8, false}}));
}

TEST_F(SkinsFixture, GradeColoursAndTheirTags) {
  Add<MSP_Drop_Base>("Drop_Base_ItemGrade_InGameTextColor").Var_0 =
      std::vector<base::Text>{"000000", "FF8000", "0a0B0c"};
  // Grade 0 is read as grade 1, grades select by position, and one past the end of the list gives
  // white. The tag writes its hex digits in upper case whatever the row holds.
  struct Case {
    int32_t grade;
    std::string tag;
  } cases[] = {
      {0, "<color=#FF8000>"}, {1, "<color=#FF8000>"}, {2, "<color=#0A0B0C>"}, {3, "<color=#FFFFFF>"}};
  for (const auto& c : cases) {
    auto colour = skins_.GetInGameTextColorFromGrade(c.grade);
    EXPECT_EQ(255.0f, colour.a);
    EXPECT_EQ(c.tag, CoreSkins::GetTextMeshProColor(colour)) << c.grade;
  }
  // Channels run from 0 to 255, not from 0 to 1, so FF reads as 255.
  EXPECT_EQ(255.0f, skins_.GetInGameTextColorFromGrade(1).r);
}

TEST_F(SkinsFixture, WorldNoticesDropsAndInventorySize) {
  // This is the lowest grade that is announced. Dropped, crafted and boxed items are measured
  // against it, while the other three ways stay silent even at grade 9.
  Add<MSP_Game_Base>("Game_Base_Grade").Var_0 = 3;
  MSP_ItemData item;
  item.Grade = 3;
  using How = CoreSkins::HowGetType;
  struct Case {
    How how;
    int32_t grade;
    bool notice;
  } cases[] = {{How::Drop, 3, true},     {How::Drop, 2, false},      {How::Craft, 5, true},
               {How::Test, 9, false},    {How::Reinforce, 9, false}, {How::Compose, 9, false},
               {How::RandomBox, 3, true}};
  for (const auto& c : cases) {
    item.Grade = c.grade;
    EXPECT_EQ(c.notice, skins_.IsWorldNotice(item, c.how)) << static_cast<int>(c.how) << " " << c.grade;
  }

  MSP_NormalStage stage;
  // An entry of "0" stands for no drop, and a position past the end of the list counts the same.
  stage.DropID_List = std::vector<base::Text>{"Drop_1", "0"};
  EXPECT_TRUE(CoreSkins::IsDropData(0, stage));
  EXPECT_FALSE(CoreSkins::IsDropData(1, stage));
  EXPECT_FALSE(CoreSkins::IsDropData(2, stage));

  auto& inventory = Add<MSP_Inventory>("Inventory_0");
  inventory.BaseInventoryCount = 50;
  inventory.BuyInventoryCount = 5;
  EXPECT_EQ(50, skins_.GetInventorySlotCount(0, 0));
  // 50 + 3 x 5 = 65: each purchase adds the bought slot count once. An inventory without a row has
  // 0 slots.
  EXPECT_EQ(65, skins_.GetInventorySlotCount(0, 3));
  EXPECT_EQ(0, skins_.GetInventorySlotCount(1, 3));
}

TEST_F(SkinsFixture, ChangeMaterialsAndSystemOpenLevels) {
  Costume("Costume_1", 1);
  // The names in Var_3 and the amounts in Var_4 are paired by position. The costume has grade 1,
  // and position 1 of each material row is what comes back.
  auto& m0 = Add<MSP_Game_Base>("Game_Base_Costume_Change_Material_0");
  m0.Var_3 = std::vector<base::Text>{"Item_A0", "Item_A1"};
  m0.Var_4 = std::vector<float>{1, 2};
  auto& m1 = Add<MSP_Game_Base>("Game_Base_Costume_Change_Material_1");
  m1.Var_3 = std::vector<base::Text>{"Item_B0", "Item_B1"};
  m1.Var_4 = std::vector<float>{3, 4};
  using Pairs = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ((Pairs{{"Item_A1", 2.0f}, {"Item_B1", 4.0f}}), skins_.GetSkinChangeMaterialList("Costume_1"));
  EXPECT_TRUE(skins_.GetSkinChangeMaterialList("Costume_None").empty());

  Add<MSP_SystemOpen>("SystemOpen_Ingame_001").StageLV = std::vector<int32_t>{2, 5};
  EXPECT_EQ((std::pair<int32_t, int32_t>{2, 5}), skins_.GetSystemOpenLevel_AutoSkill());
  // This system has no row here, so both levels are 0.
  EXPECT_EQ((std::pair<int32_t, int32_t>{0, 0}), skins_.GetSystemOpenLevel_Assemble());

  EXPECT_EQ(CoreSkins::BaseCostumeKey, skins_.GetRandomCostumeKey(7));
  // Costume_1 is the one costume of grade 1, which makes the random pick predictable. Grade 7 has
  // none and gives the base key.
  EXPECT_EQ("Costume_1", skins_.GetRandomCostumeKey(1));
}

// Texts of items need translations; each test here loads its own small table.
class ItemTextFixture : public SkinsFixture {
 protected:
  // The localization service is shared by the whole process, so it is reset before loading and
  // again in the destructor. A failed load is reported with EXPECT, since ASSERT returns from the
  // function and cannot be used in a constructor.
  ItemTextFixture() {
    auto& service = platform::Localization::Instance();
    service.Reset();
    EXPECT_TRUE(service.LoadText(R"json({"languages":["English"],"terms":{
      "Potion_Desc":{"English":"{[0]} uses, {[1]}s: {[2]} ({[2:P0]}) then {[3]} ({[3:P0]})"},
      "Name_Sword":{"English":"Sword"},
      "Name_Gold":{"English":"Gold"}}})json"));
    service.SetCurrentLanguage("English");
    Add<MSP_Drop_Base>("Drop_Base_ItemGrade_InGameTextColor").Var_0 =
        std::vector<base::Text>{"000000", "FFFFFF", "00FF00"};
    Add<MSP_Item_Weapon_Pistol>("Sword").NameText_Key = "Name_Sword";
    Add<MSP_Item_ETC>("Item_ETC_Gold").NameText_Key = "Name_Gold";
  }
  ~ItemTextFixture() override { platform::Localization::Instance().Reset(); }
  static MSP_ItemData Item(const char* key, const char* schema, int32_t grade, int32_t reinforce,
                           double count) {
    MSP_ItemData item;
    item.Key = base::Text(key);
    item.Schema = base::Text(schema);
    item.Grade = grade;
    item.Reinforce = reinforce;
    item.Count = count;
    return item;
  }

  // The table belongs to the base class, so it exists before this scope starts and outlives it.
  ScopedBalanceRows current_{rows_};  // the items' own definition lookups read these rows
};

TEST_F(ItemTextFixture, ConsumableDescriptionsTakeTheirNumbers) {
  MSP_Item_ETC potion;
  potion.DescriptionText_Key = "Potion_Desc";
  potion.MakingUseCount = 3;
  potion.PotionDuration = 1.5f;
  // Placeholders 0 and 1 take the use count and the duration; 2 and 3 take the first two values.
  // The P0 form shows a value as a percentage, so 0.25 becomes 25 %. A placeholder without a value
  // stays in the text as written.
  struct Case {
    std::vector<float> values;
    std::string text;
  } cases[] = {
      {{0.25f, 0.5f}, "3 uses, 1.5s: 0.25 (25 %) then 0.5 (50 %)"},
      {{0.25f}, "3 uses, 1.5s: 0.25 (25 %) then {[3]} ({[3:P0]})"},
      // No value: the value placeholders stay.
      {{}, "3 uses, 1.5s: {[2]} ({[2:P0]}) then {[3]} ({[3:P0]})"},
  };
  for (const auto& c : cases) {
    potion.PotionVar_0 = c.values;
    EXPECT_EQ(c.text, CoreSkins::InventoryGetEtcItemDescription(potion)) << c.values.size();
  }
  potion.DescriptionText_Key = "No_Such_Text";
  // A missing translation gives this message in place of a description.
  EXPECT_EQ("I2 key: \"No_Such_Text\" is null", CoreSkins::InventoryGetEtcItemDescription(potion));
}

TEST_F(ItemTextFixture, ExpressionNamesShowGradeReinforceNameAndCount) {
  // The name stands in its grade's colour, with +4 in front when reinforced, and the text turns
  // white again before the count. A count of 1 is not shown. A count of 2.7 reads 2 on a weapon
  // but 3 on a consumable, and 12345 is shortened to thousands with the unit a.
  struct Case {
    MSP_ItemData item;
    std::string name;
  } cases[] = {
      {Item("Sword", "Item_Weapon_Pistol", 2, 0, 1), "<color=#00FF00>Sword<color=\"white\">"},
      {Item("Sword", "Item_Weapon_Pistol", 0, 4, 1), "<color=#FFFFFF>+4 Sword<color=\"white\">"},
      // Equipment counts show their whole part; consumables the short cost text.
      {Item("Sword", "Item_Weapon_Pistol", 1, 0, 2.7), "<color=#FFFFFF>Sword<color=\"white\"> 2"},
      {Item("Item_ETC_Gold", "Item_ETC", 1, 0, 2.7), "<color=#FFFFFF>Gold<color=\"white\"> 3"},
      {Item("Item_ETC_Gold", "Item_ETC", 1, 0, 12345), "<color=#FFFFFF>Gold<color=\"white\"> 12.34a"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name, skins_.GetItemExpressionName(c.item));
}

}  // namespace
}  // namespace halvane
