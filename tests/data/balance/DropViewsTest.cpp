#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/CommonDropData.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/DropBasePresentation.h"
#include "data/balance/ItemDrop.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/DeviceClock.h"
#include "platform/LogSink.h"
#include "support/ScriptedRandom.h"

using namespace halvane;

namespace {

// Only Key is set; the other columns keep the record's defaults until a test fills them through
// the returned pointer.
template <class T>
RecordPtr<T> Row(const char* key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// T picks the schema's map. The table holds the same row object, not a copy, and a second Put
// under the same key replaces the first.
template <class T>
void Put(BalanceRowsTable& store, const RecordPtr<T>& row) {
  store.Rows<T>()[row->Key.str()] = row;
}

// Names a row without needing it to exist: the lookup happens only when a view or a typed row is
// asked for.
MSP_ItemData ItemOf(const char* schema, const char* key) {
  MSP_ItemData item;
  item.Schema = schema;
  item.Key = key;
  return item;
}

// Game time that the test moves by hand, so the end of the cap can be hit to the tick.
class ManualGameClock final : public IGameClock {
 public:
  base::DateTime GetGameTime() const override { return clock.UtcNow(); }
  engine::ManualClock clock;
};

}  // namespace

// Lists are shared with the row while numbers are copied, so the view must keep the row's lists
// alive by itself.
TEST(CommonDropData, DropTablesShareTheirRowsListsAndCopyTheNumbers) {
  auto monsterRow = Row<MSP_Monster_Drop>("Monster_Drop_1");
  monsterRow->DropCount = 2;
  monsterRow->DropChance_None = 10;
  monsterRow->DropChance_Gold = 20;
  monsterRow->DropChance_Item = 30;
  monsterRow->DropChance_ETCItem = 40;
  monsterRow->GoldMin = 1.5f;
  monsterRow->GoldMax = 9.5f;
  monsterRow->Item_Type = std::vector<base::Text>{"Item_Weapon_Pistol"};
  monsterRow->Item_Grade = std::vector<int32_t>{1, 2};
  monsterRow->ETCItem_DropTier = std::vector<int32_t>{4};
  monsterRow->Item_Specific_DropCount = 1;
  monsterRow->Item_Specific_Key = std::vector<base::Text>{"Item_ETC_Gem"};
  monsterRow->Item_Specific_DropChance = std::vector<int32_t>{50};

  CommonDropData monster(monsterRow);
  ASSERT_TRUE(monster.Item_Grade && monster.Item_Type && monster.ETCItem_DropTier);
  // Addresses are compared, not contents: a copied list with equal values would fail here.
  EXPECT_EQ(&*monsterRow->Item_Grade, monster.Item_Grade.get());  // the row's own list
  EXPECT_FALSE(monster.Item_Prefix);                              // the row has none
  EXPECT_EQ(2, monster.DropCount);
  EXPECT_EQ(10, monster.DropChance_None);
  EXPECT_EQ(20, monster.DropChance_Gold);
  EXPECT_EQ(30, monster.DropChance_Item);
  EXPECT_EQ(40, monster.DropChance_ETCItem);
  EXPECT_EQ(1.5f, monster.GoldMin);
  EXPECT_EQ(9.5f, monster.GoldMax);
  EXPECT_EQ(1, monster.Item_Specific_DropCount);
  ASSERT_TRUE(monster.Item_Specific_Key && monster.Item_Specific_DropChance);
  EXPECT_EQ("Item_ETC_Gem", monster.Item_Specific_Key->at(0));
  // A list the view was given nothing for is null, and a number is 0.
  EXPECT_FALSE(monster.EventDrop_ItemID);
  EXPECT_EQ(0, monster.DropChance_Supporter);
  monsterRow.reset();  // the view keeps what it shares alive
  EXPECT_EQ((std::vector<int32_t>{1, 2}), *monster.Item_Grade);

  auto stageRow = Row<MSP_NormalStage_Drop>("NormalStage_Drop_1");
  stageRow->DropCount = 5;
  // An empty list is not a missing one: the view must point at a list of size 0, where an unset
  // column gives a null pointer.
  stageRow->Item_Prefix = std::vector<int32_t>{};
  const CommonDropData stage(stageRow);
  EXPECT_EQ(5, stage.DropCount);
  ASSERT_TRUE(stage.Item_Prefix);
  EXPECT_TRUE(stage.Item_Prefix->empty());
  EXPECT_EQ(0, stage.Item_Specific_DropCount);
  EXPECT_FALSE(stage.Item_Specific_Key);
}

// What reaches the view is the third argument, as Item_Grade. The row may even be null, as in the
// second half.
TEST(CommonDropData, RandomBoxTakesOnlyTheGradeChances) {
  auto box = Row<MSP_RandomBox>("RandomBox_1");
  // The row's own chance list must not show up in the view, even with the second argument true.
  box->Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{7};
  const CommonDropData none(box, true, nullptr);
  EXPECT_FALSE(none.Item_Grade);
  EXPECT_FALSE(none.Item_Type);
  EXPECT_EQ(0, none.DropCount);
  auto chances = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{60, 30, 10});
  const CommonDropData some(nullptr, false, chances);
  // Pointer equality again: the view holds the list it was handed.
  EXPECT_EQ(chances, some.Item_Grade);
}

// In the last case 3 is kept, -99 is skipped, 1 is kept, the second 3 is dropped, 2 is kept and
// the second 1 is dropped, giving 3, 1, 2. A null list and a list of nothing but -99 both give an
// empty result.
TEST(CommonDropData, ListedETCTiersAreDistinctInFirstSeenOrderWithoutThePlaceholder) {
  const struct {
    base::List<int32_t> tiers;
    std::vector<int32_t> listed;
  } cases[] = {
      {std::nullopt, {}},
      {std::vector<int32_t>{-99}, {}},
      {std::vector<int32_t>{3, -99, 1, 3, 2, 1}, {3, 1, 2}},
  };
  for (const auto& c : cases) {
    auto row = Row<MSP_NormalStage_Drop>("NormalStage_Drop_1");
    row->ETCItem_DropTier = c.tiers;
    EXPECT_EQ(c.listed, CommonDropData(row).ListedETCItemDropTiers());
  }
}

TEST(ItemCommonData, EachItemSchemaBuildsItsViewFromItsOwnRow) {
  BalanceRowsTable store;
  // Makes this table the one that item lookups read while the object is in scope; without it the
  // typed lookups return null.
  ScopedBalanceRows scoped(store);
  auto etc = Row<MSP_Item_ETC>("Item_ETC_Potion");
  etc->TypeIndex = 3;
  etc->SellGold = 12.5f;
  etc->ItemIcon = "Icon_Potion";
  etc->DropItemPrefab = "Drop_Potion";
  etc->NameText_Key = "Name_Potion";
  Put(store, etc);
  auto hero = Row<MSP_Costume>("Costume_5");
  hero->Grade = 4;
  hero->Icon = "Icon_Hero";
  hero->NameText_Key = "Name_Hero";
  Put(store, hero);
  // One generic lambda serves the six equipment record types, which share these column names.
  // ItemIcon_1 is filled with a wrong value because the view must take its icon from ItemIcon_0.
  const auto equipment = [](auto row, int32_t grade) {
    row->SpecialType_Grade = grade;
    row->ItemIcon_0 = "Icon_" + row->Key.str();
    row->ItemIcon_1 = "Wrong";
    row->ItemPrefab_0 = "Prefab";
    row->UseHeroLV_Equip = 20;
    row->SellGold = 100;
    row->BaseStatus0_Type = "Status_Type_ATK";
    row->BaseStatus5_Type = "Status_Type_HP";
    row->BaseStatus2_Reinforce = 7;
    row->BaseStatus3_Var1_Max = "0.5";
    return row;
  };
  // Each row gets its own grade, 11 to 16, and an icon built from its key, so a view read from a
  // neighbouring table would show.
  Put(store, equipment(Row<MSP_Item_Weapon_Pistol>("Weapon_1"), 11));
  Put(store, equipment(Row<MSP_Item_Armor_Helmet>("Helmet_1"), 12));
  Put(store, equipment(Row<MSP_Item_Armor_Body>("Body_1"), 13));
  Put(store, equipment(Row<MSP_Item_Armor_Pants>("Pants_1"), 14));
  Put(store, equipment(Row<MSP_Item_Armor_Glove>("Glove_1"), 15));
  Put(store, equipment(Row<MSP_Item_Armor_Boot>("Boot_1"), 16));

  // The ETC item is expected at grade 1 although no grade is set on its row here, and the
  // costume's grade comes from its Grade column.
  const struct {
    const char* schema;
    const char* key;
    int32_t grade;
    const char* icon;
  } cases[] = {
      {"Item_ETC", "Item_ETC_Potion", 1, "Icon_Potion"},
      {"Costume", "Costume_5", 4, "Icon_Hero"},
      {"Item_Weapon_Pistol", "Weapon_1", 11, "Icon_Weapon_1"},
      {"Item_Armor_Helmet", "Helmet_1", 12, "Icon_Helmet_1"},
      {"Item_Armor_Body", "Body_1", 13, "Icon_Body_1"},
      {"Item_Armor_Pants", "Pants_1", 14, "Icon_Pants_1"},
      {"Item_Armor_Glove", "Glove_1", 15, "Icon_Glove_1"},
      {"Item_Armor_Boot", "Boot_1", 16, "Icon_Boot_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    const MSP_ItemData item = ItemOf(c.schema, c.key);
    const auto view = item.ItemCommonData();
    ASSERT_TRUE(view);
    EXPECT_EQ(c.key, view->Key);
    EXPECT_EQ(c.grade, view->SpecialType_Grade);
    EXPECT_EQ(c.icon, view->ItemIcon);
    // The longer prefixes are needed because Item_ETC also starts with "Item_" but carries no base
    // status lists.
    const bool isEquipment = std::string_view(c.schema).starts_with("Item_Weapon") ||
                             std::string_view(c.schema).starts_with("Item_Armor");
    if (isEquipment) {
      EXPECT_EQ(20, view->UseHeroLV_Equip);
      EXPECT_EQ(100.0f, view->SellGold);
      EXPECT_EQ("Prefab", view->ItemPrefab);
      // The numbered columns BaseStatus0 to BaseStatus5 become one list of six, where the list
      // position is the digit in the column name.
      ASSERT_TRUE(view->BaseStatus_Type && view->BaseStatus_Type->size() == 6);
      EXPECT_EQ("Status_Type_ATK", view->BaseStatus_Type->at(0));
      EXPECT_EQ("Status_Type_HP", view->BaseStatus_Type->at(5));
      // An unset column keeps its place as a null text. Skipping it would shift the later entries
      // and break the match between the parallel lists.
      EXPECT_TRUE(view->BaseStatus_Type->at(1).IsNull());
      // Only BaseStatus2_Reinforce was set, so the 7 lands at position 2 and the rest are 0.
      EXPECT_EQ((std::vector<int32_t>{0, 0, 7, 0, 0, 0}), view->BaseStatus_Reinforce);
      EXPECT_EQ("0.5", view->BaseStatus_Var1_Max->at(3));
      // No Var3_Min column was set, yet the list still has its six places.
      EXPECT_EQ(6u, view->BaseStatus_Var3_Min->size());
    } else {
      EXPECT_FALSE(view->BaseStatus_Type);
      EXPECT_EQ(0, view->UseHeroLV_Equip);
    }
  }
  const auto etcView = ItemOf("Item_ETC", "Item_ETC_Potion").ItemCommonData();
  EXPECT_EQ(3, etcView->TypeIndex);
  EXPECT_EQ(12.5f, etcView->SellGold);
  EXPECT_EQ("Drop_Potion", etcView->DropItemPrefab);
  EXPECT_EQ("Name_Potion", etcView->NameText_Key);
  EXPECT_EQ("Name_Hero", ItemOf("Costume", "Costume_5").ItemCommonData()->NameText_Key);
}

// The view is kept inside the item, even through a const one, so the second call returns the same
// object.
TEST(ItemCommonData, IsBuiltOnceAndNoneForOtherSchemas) {
  BalanceRowsTable store;
  ScopedBalanceRows scoped(store);
  auto hero = Row<MSP_Costume>("Costume_1");
  hero->Grade = 2;
  Put(store, hero);

  const MSP_ItemData item = ItemOf("Costume", "Costume_1");
  const auto first = item.ItemCommonData();
  // A new row under the same key does not reach an item whose view exists: the grade stays 2, not
  // 9. A fresh MSP_ItemData is needed to see the change.
  auto replaced = Row<MSP_Costume>("Costume_1");
  replaced->Grade = 9;
  Put(store, replaced);
  EXPECT_EQ(first, item.ItemCommonData());
  EXPECT_EQ(2, item.ItemCommonData()->SpecialType_Grade);

  // A missing row still gives a view, of defaults, and keeps it.
  const MSP_ItemData missing = ItemOf("Item_ETC", "Item_ETC_Nothing");
  const auto defaults = missing.ItemCommonData();
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->Key.IsNull());
  EXPECT_EQ(0, defaults->SpecialType_Grade);
  EXPECT_EQ(defaults, missing.ItemCommonData());

  // The key does exist in the Costume table, so the schema name alone causes the null. Names match
  // exactly, which rules out "costume".
  for (const char* schema : {"Item_Grade_Base", "costume", ""}) {
    EXPECT_EQ(nullptr, ItemOf(schema, "Costume_1").ItemCommonData()) << schema;
  }
  EXPECT_EQ(nullptr, MSP_ItemData{}.ItemCommonData());
}

// The typed lookups search their own table by Key. This item claims Item_ETC but carries a
// costume's key, so Costume() finds a row and Item_ETC() does not.
TEST(ItemCommonData, TypedLookupsReadTheirOwnSchemaOnly) {
  const MSP_ItemData item = ItemOf("Item_ETC", "Costume_1");
  EXPECT_EQ(nullptr, item.Costume());  // no store
  BalanceRowsTable store;
  ScopedBalanceRows scoped(store);
  const auto hero = Row<MSP_Costume>("Costume_1");
  Put(store, hero);
  // The same call gave null before the table was installed, so a failed typed lookup is not
  // remembered.
  EXPECT_EQ(hero, item.Costume());  // Schema is not looked at
  EXPECT_EQ(nullptr, item.Item_ETC());
  EXPECT_EQ(nullptr, item.Item_Armor_Boot());
}

// With a cap of 3, three drops pass and the fourth is refused until more than ten minutes of game
// time have gone by.
TEST(ItemDropMemoryTrigger, CapsAnETCItemForTenMinutesOfGameTime) {
  BalanceRowsTable store;
  auto capped = Row<MSP_Item_ETC>("Item_ETC_Portion_0");
  capped->DropTenMinuteMaxCount = 3;
  Put(store, capped);
  auto free = Row<MSP_Item_ETC>("Item_ETC_Gold");
  free->DropTenMinuteMaxCount = -1;
  Put(store, free);
  ManualGameClock gameClock;
  ItemDropMemoryTrigger trigger(store, gameClock);
  // The log lines checked below are written only while this switch is on.
  AppSwitch::Scoped logBuild(true);
  platform::LogCapture log;

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(trigger.IsGetItem("Item_ETC_Portion_0")) << i;
  EXPECT_FALSE(trigger.IsGetItem("Item_ETC_Portion_0"));
  gameClock.clock.Advance(base::TimeSpan::FromMinutes(10));
  EXPECT_FALSE(trigger.IsGetItem("Item_ETC_Portion_0"));  // the limit itself still holds back
  // One tick past the limit the count starts again from zero, so three more drops pass.
  gameClock.clock.Advance(base::TimeSpan::FromTicks(1));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(trigger.IsGetItem("Item_ETC_Portion_0")) << i;
  EXPECT_FALSE(trigger.IsGetItem("Item_ETC_Portion_0"));
  // The entry as logged after its first counted drop: limitTimeTick is still -1, meaning no limit
  // is running yet.
  EXPECT_TRUE(log.Contains(
      "{\"itemKey\":\"Item_ETC_Portion_0\",\"currentCount\":1,\"maxCount\":3,\"limitTimeTick\":-1}"));

  // Ten calls go well past the cap of 3 used above. They pass for a maximum of -1, for a key that
  // is no ETC item and for an ETC key without a row.
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(trigger.IsGetItem("Item_ETC_Gold"));
    EXPECT_TRUE(trigger.IsGetItem("Item_Weapon_1"));
    EXPECT_TRUE(trigger.IsGetItem("Item_ETC_Undefined"));
  }
  // A weapon key leaves no entry at all, while the unknown ETC key is tracked with a maximum of
  // -1.
  EXPECT_EQ(0u, trigger.dataList.count("Item_Weapon_1"));
  EXPECT_EQ(-1, trigger.dataList.at("Item_ETC_Undefined").maxCount);

  log.Clear();
  trigger.TestCode();
  EXPECT_TRUE(log.Contains("TestCode() / False"));
  // Start drops the counts gathered so far, and TestCode reports True only after it.
  trigger.Start();
  EXPECT_TRUE(trigger.dataList.empty());
  trigger.TestCode();
  EXPECT_TRUE(log.Contains("TestCode() / True"));

  // A release build writes none of these lines.
  AppSwitch::SetIsLog(false);
  log.Clear();
  // With no entry left, the next call takes the first-drop path, which did log a line above.
  trigger.dataList.clear();
  EXPECT_TRUE(trigger.IsGetItem("Item_ETC_Portion_0"));
  trigger.TestCode();
  EXPECT_TRUE(log.Lines().empty());
}

TEST(DropBasePresentation, DrawsOverTheWholeIntRangeWithoutWrapping) {
  // A source that gives only real draws: its integer range is the game's shared one.
  struct Fixed final : IRandomSource {
    double NextDouble() override { return 0.75; }
  } random;
  BalanceRowsTable store;
  for (const auto& [key, value] : {std::pair{"Drop_Base_EXP_FXCount_Min", "-2147483648"},
                                   std::pair{"Drop_Base_EXP_FXCount_Max", "2147483647"}}) {
    auto row = Row<MSP_Drop_Base>(key);
    row->Var_0 = std::vector<base::Text>{base::Text(value)};
    Put(store, row);
  }
  // The width is 2147483647 - (-2147483648) = 4294967295, too large for an int32_t. Then 0.75 *
  // 4294967295 = 3221225471.25, and adding the minimum gives 1073741823.25, cut to 1073741823.
  // Counting the maximum as part of the range would give 1073741824.
  EXPECT_EQ(1073741823, DrawDropPickupEffectCount(store, DropPickupKind::Exp, 0, random));
  EXPECT_EQ(1073741823, RandomRange(random, INT32_MIN, INT32_MAX));
  // The chance is a fraction, and a draw equal to it is a hit: 0.75 passes against 0.75 but not
  // against 0.5.
  EXPECT_TRUE(RandomBoolFromPercent(random, 0.75f));
  EXPECT_FALSE(RandomBoolFromPercent(random, 0.5f));
}

// In these tables the position in Var_0 is the grade, and the numbers are stored as text that has
// to be parsed.
TEST(DropBasePresentation, ReadsThePerGradeTables) {
  BalanceRowsTable store;
  const auto table = [&](const char* key, std::vector<base::Text> values) {
    auto row = Row<MSP_Drop_Base>(key);
    row->Var_0 = std::move(values);
    Put(store, row);
  };
  table("Drop_Base_EXP_FXCount_Min", {"1", "2", "4"});
  table("Drop_Base_EXP_FXCount_Max", {"2", "5", "3"});
  table("Drop_Base_Gold_FXCount_Min", {"3"});
  table("Drop_Base_Gold_FXCount_Max", {"x"});
  table("Drop_Base_ItemGrade_FX", {"FX_0", "0", "", "FX_3"});
  table("Drop_Base_ItemGrade_InGameTextColor", {"000000", "ffffff", "Ff8000", "12345", "-1-1-1"});

  // Two integers are scripted, and the first two calls use them up.
  testsupport::ScriptedRandom random({}, {1, 4});
  EXPECT_EQ(1, DrawDropPickupEffectCount(store, DropPickupKind::Exp, 0, random));
  EXPECT_EQ(4, DrawDropPickupEffectCount(store, DropPickupKind::Exp, 1, random));
  EXPECT_EQ(4, DrawDropPickupEffectCount(store, DropPickupKind::Exp, 2, random));  // upside down: the minimum
  EXPECT_EQ(0, DrawDropPickupEffectCount(store, DropPickupKind::Exp, 3, random));  // beyond the table
  EXPECT_EQ(0, DrawDropPickupEffectCount(store, DropPickupKind::Gold, 0, random));  // not a number
  // Two ranges were asked for, so the upside-down, out-of-table and non-numeric cases return
  // without drawing. The table's maximum is passed on unchanged as the upper bound.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 5}}), random.ranges);

  EXPECT_EQ("FX_0", DropItemGradeEffect(store, 0));
  // Both "0" and an empty text mean no effect, and so does a grade beyond the table.
  EXPECT_TRUE(DropItemGradeEffect(store, 1).IsNull());
  EXPECT_TRUE(DropItemGradeEffect(store, 2).IsNull());
  EXPECT_EQ("FX_3", DropItemGradeEffect(store, 3));
  EXPECT_TRUE(DropItemGradeEffect(store, 9).IsNull());

  const DropTextColor white{255, 255, 255, 255};
  EXPECT_EQ(white, DropItemGradeInGameTextColor(store, 0));  // grades below 2 read position 1
  EXPECT_EQ(white, DropItemGradeInGameTextColor(store, 1));
  // Ff is 255, 80 is 128 and 00 is 0, in either letter case; alpha is 255.
  EXPECT_EQ((DropTextColor{255, 128, 0, 255}), DropItemGradeInGameTextColor(store, 2));
  EXPECT_FALSE(DropItemGradeInGameTextColor(store, 3));  // too short
  // "-1-1-1" has the right length, so only a check of each character refuses it; a number parser
  // that takes signs would let it through.
  EXPECT_FALSE(DropItemGradeInGameTextColor(store, 4));  // not hexadecimal
  EXPECT_FALSE(DropItemGradeInGameTextColor(store, 5));
  // Without the table's row there is no colour either.
  BalanceRowsTable empty;
  EXPECT_FALSE(DropItemGradeInGameTextColor(empty, 2));
}
