// The player's hero and item sets on the hub: merging and replacing loads, patches, lookups.
#include <string>
#include <vector>

#include "battle/stats/CoreStats.h"
#include "data/serialization/Serializer.h"
#include "hub/OutGameFixture.h"

namespace outgametest {
namespace {

// Every hero gets the same Key, so the tests tell them apart by UniqueID and by their place in the
// set.
std::vector<uint8_t> HeroBytes(const std::string& uniqueId, int32_t level = 1) {
  MSP_HeroData hero;
  hero.Key = base::Text("Costume_2_1000");
  hero.UniqueID = base::Text(uniqueId);
  hero.Level = level;
  return serialization::Encode(hero);
}

std::vector<uint8_t> ItemBytes(const std::string& schema, const std::string& uniqueId) {
  MSP_ItemData item;
  item.Key = base::Text("Item_" + uniqueId);
  item.Schema = base::Text(schema);
  item.UniqueID = base::Text(uniqueId);
  return serialization::Encode(item);
}

// Bytes the decoder refuses. An empty vector is a separate case: the hero calls refuse it, while
// an item load treats it as an empty slot.
const std::vector<uint8_t> kNotARecord{0xc1};

class HeroItemSets : public OutGameTest {
 protected:
  // Prints the set as "index:id " in map order and adds "!" where a record's own Index differs
  // from its key. One string comparison thus checks the members, their places and their Index
  // fields.
  std::string HeroIds() {
    std::string ids;
    for (const auto& [index, hero] : core->HeroesDataSet()) {
      ids += std::to_string(index) + ":" + hero->UniqueID.str() + (hero->Index == index ? "" : "!") + " ";
    }
    return ids;
  }
  // Gives "none" for a tab that does not exist and an empty string for a tab without items, so a
  // test can tell the two apart.
  std::string Slots(int32_t tab) {
    std::string ids;
    const auto it = core->EquipmentDataSet().find(tab);
    if (it == core->EquipmentDataSet().end()) return "none";
    for (const auto& [slot, item] : it->second)
      ids += std::to_string(slot) + ":" + item->UniqueID.str() + " ";
    return ids;
  }
};

TEST_F(HeroItemSets, MergingKeepsAbsentHeroesAndReplacingDropsThem) {
  RES_OutGame_Hero_GetDataset first;
  first.Items = {{0, HeroBytes("a")}, {1, HeroBytes("b")}};
  ASSERT_TRUE(core->ApplyHeroDataset_Merge(first));
  RES_OutGame_Hero_GetDataset second;
  // Key 1 is already held and is overwritten, key 2 has no record and is skipped, and key 3 is
  // new. Hero 0 is not mentioned, so merging keeps it and replacing drops it.
  second.Items = {{1, HeroBytes("b2")}, {2, std::nullopt}, {3, HeroBytes("c")}};
  ASSERT_TRUE(core->ApplyHeroDataset_Merge(second));
  // Every record's Index is its key; a nil entry is no hero.
  EXPECT_EQ("0:a 1:b2 3:c ", HeroIds());
  ASSERT_TRUE(core->ApplyHeroDataset_Replace(second));
  EXPECT_EQ("1:b2 3:c ", HeroIds());

  // One record that does not decode: the whole answer is refused and the set stays whole.
  RES_OutGame_Hero_GetDataset bad;
  // Record 5 decodes and record 6 does not. Hero 5 must not appear afterwards, so everything has
  // to be decoded before the set is touched.
  bad.Items = {{5, HeroBytes("e")}, {6, kNotARecord}};
  EXPECT_FALSE(core->ApplyHeroDataset_Merge(bad));
  EXPECT_FALSE(core->ApplyHeroDataset_Replace(bad));
  // Empty bytes count as a record that does not decode, both in a full load and in a patch of one
  // hero.
  EXPECT_FALSE(core->InitHeroDataSet({{7, HeroBytes("x")}, {8, {}}}));
  EXPECT_FALSE(core->SetHeroData(1, std::vector<uint8_t>{}));
  EXPECT_EQ("1:b2 3:c ", HeroIds());

  // Init replaces the whole set, so heroes 1 and 3 are gone. SetHeroData then adds to it, and the
  // same UniqueID may stand at two places.
  ASSERT_TRUE(core->InitHeroDataSet({{4, HeroBytes("d")}}));
  ASSERT_TRUE(core->SetHeroData(9, HeroBytes("d")));
  EXPECT_EQ("4:d 9:d ", HeroIds());
}

TEST_F(HeroItemSets, HeroLookupsAndRemovals) {
  ASSERT_TRUE(core->InitHeroDataSet({{0, HeroBytes("a")}, {1, HeroBytes("same")}, {2, HeroBytes("same")}}));
  MSP_HeroData probe;
  probe.UniqueID = base::Text("same");
  EXPECT_EQ(2, core->GetHeroDataIndex(probe));  // the last match wins
  probe.UniqueID = base::Text("none");
  EXPECT_EQ(-1, core->GetHeroDataIndex(probe));
  // Removing an index that is not in the set changes nothing.
  core->RemoveHeroData({7});
  EXPECT_EQ("0:a 1:same 2:same ", HeroIds());
  // The remaining hero keeps index 1; removal does not renumber the set.
  core->RemoveHeroData({0, 2});
  EXPECT_EQ("1:same ", HeroIds());
}

TEST_F(HeroItemSets, ItemLoadsMergeOrReplaceAndStoreTheAmounts) {
  RES_OutGame_Inventory_GetDataset first;
  // Tab 1 has one real item, one slot with empty bytes and one without a value; only the real one
  // is kept. Tab 2 has no value and is not created.
  first.EquipmentItemDataset = {
      {0, RES_OutGame_Inventory_GetDataset::Slots{{0, ItemBytes("Item_Weapon_Pistol", "w0")}}},
      {1,
       RES_OutGame_Inventory_GetDataset::Slots{
           {0, ItemBytes("Item_Armor_Helmet", "h0")}, {1, std::vector<uint8_t>{}}, {2, std::nullopt}}},
      {2, std::nullopt}};
  first.EtcItemDataset = {{"Item_ETC_Gold", 120.5}, {"Item_ETC_Hero_Exp_0", 3}};
  ASSERT_TRUE(core->ApplyItemDataSet_Merge(first));
  EXPECT_EQ("0:w0 ", Slots(0));
  EXPECT_EQ("0:h0 ", Slots(1));
  EXPECT_EQ("none", Slots(2));
  // Amounts are stored as text and keep their fraction.
  EXPECT_EQ("120.5", store->GetData("Item_ETC_Gold").str());
  EXPECT_EQ(3, core->ETCDataSet().at("Item_ETC_Hero_Exp_0")->Count);
  EXPECT_EQ("Item_ETC", core->ETCDataSet().at("Item_ETC_Gold")->Schema.str());
  // A merge does not refresh the lobby. Of the loads here, only a successful replace does.
  EXPECT_EQ(0, screens->lobbyRefreshes);

  RES_OutGame_Inventory_GetDataset second;
  second.EquipmentItemDataset = {
      {1, RES_OutGame_Inventory_GetDataset::Slots{{3, ItemBytes("Item_Armor_Body", "b3")}}}};
  second.EtcItemDataset = {{"Item_ETC_Gold", 7}};
  ASSERT_TRUE(core->ApplyItemDataSet_Merge(second));
  EXPECT_EQ("0:w0 ", Slots(0));
  EXPECT_EQ("0:h0 3:b3 ", Slots(1));
  // The second answer names gold alone, so the experience item from the first load stays and the
  // count is still 2.
  EXPECT_EQ(2u, core->ETCDataSet().size());

  // A bad record anywhere leaves every set and amount as it was.
  RES_OutGame_Inventory_GetDataset bad = second;
  // Tab 1 of the copy is still valid and only the new slot in tab 0 is bad. Both calls must refuse
  // all of it, including the gold amount of 1.
  bad.EquipmentItemDataset.insert_or_assign(0, RES_OutGame_Inventory_GetDataset::Slots{{5, kNotARecord}});
  bad.EtcItemDataset = {{"Item_ETC_Gold", 1}};
  EXPECT_FALSE(core->ApplyItemDataSet_Replace(bad));
  EXPECT_FALSE(core->ApplyItemDataSet_Merge(bad));
  EXPECT_EQ("0:w0 ", Slots(0));
  EXPECT_EQ("7", store->GetData("Item_ETC_Gold").str());
  EXPECT_EQ(0, screens->lobbyRefreshes);

  ASSERT_TRUE(core->ApplyItemDataSet_Replace(second));
  // Tab 0 is absent from the answer, so replacing removes the tab itself instead of leaving it
  // empty.
  EXPECT_EQ("none", Slots(0));
  EXPECT_EQ("3:b3 ", Slots(1));
  EXPECT_EQ(1u, core->ETCDataSet().size());
  EXPECT_EQ(1, screens->lobbyRefreshes);
}

TEST_F(HeroItemSets, ItemPatchesAndLookups) {
  // Both items share one UniqueID on purpose: only the Schema can decide which of them a lookup
  // returns.
  ASSERT_TRUE(core->InitEquipmentDataSet({{0, {{0, ItemBytes("Item_Weapon_Pistol", "same")}}},
                                          {1, {{4, ItemBytes("Item_Armor_Helmet", "same")}}}}));
  // A helmet is looked for in tab 1 only, a weapon in tab 0 only.
  MSP_ItemData helmet;
  helmet.Schema = base::Text("Item_Armor_Helmet");
  helmet.UniqueID = base::Text("same");
  // The result is the slot within the tab, here 4, not a position in a list.
  EXPECT_EQ(4, core->GetEquipmentDataIndex(helmet));
  MSP_ItemData weapon = helmet;
  weapon.Schema = base::Text("Item_Weapon_Pistol");
  EXPECT_EQ(0, core->GetEquipmentDataIndex(weapon));
  weapon.UniqueID = base::Text("other");
  EXPECT_EQ(-1, core->GetEquipmentDataIndex(weapon));

  // Tabs must be numbered from 0 without gaps.
  EXPECT_FALSE(core->InitEquipmentDataSet({{0, {}}, {2, {}}}));
  EXPECT_EQ("4:same ", Slots(1));

  // The byte form makes the tab; the record forms need it.
  ASSERT_TRUE(core->SetEquipmentData(5, 1, ItemBytes("Item_Armor_Boot", "boot")));
  EXPECT_EQ("1:boot ", Slots(5));
  auto ring = std::make_shared<MSP_ItemData>();
  ring->UniqueID = base::Text("ring");
  // Tab 6 does not exist, so both record forms return false and do not create it.
  EXPECT_FALSE(core->SetEquipmentData(6, 0, ring));
  EXPECT_FALSE(core->SetItemData(6, 0, ring));
  EXPECT_EQ("none", Slots(6));
  EXPECT_TRUE(core->SetItemData(1, 9, ring));
  EXPECT_EQ("4:same 9:ring ", Slots(1));

  // A consumable goes by its key, whatever tab and slot are given.
  auto potion = std::make_shared<MSP_ItemData>();
  potion->Key = base::Text("Item_ETC_Potion");
  potion->Schema = base::Text("Item_ETC");
  // This succeeds with the same tab 6 that was refused for the ring, because the Schema "Item_ETC"
  // sends the record to the keyed set.
  EXPECT_TRUE(core->SetItemData(6, 0, potion));
  EXPECT_EQ(potion, core->ETCDataSet().at("Item_ETC_Potion"));

  core->InitETCItemDataSet({{"Item_ETC_Gold", 10}});
  EXPECT_TRUE(store->GetData("Item_ETC_Gold").IsNull());  // the local form writes no amounts
  const auto gold = core->ETCDataSet().at("Item_ETC_Gold");
  // Despite its name, this overload takes a key and a count and works on the keyed set, not on the
  // equipment tabs.
  core->SetEquipmentData("Item_ETC_Gold", 50);
  EXPECT_EQ(gold, core->ETCDataSet().at("Item_ETC_Gold"));  // the same record, a new count
  EXPECT_EQ(50, gold->Count);
  core->SetEquipmentData("Item_ETC_Diamond", 2);
  EXPECT_EQ("Item_ETC_Diamond", core->ETCDataSet().at("Item_ETC_Diamond")->Key.str());
  // A record made for a missing key gets its Key filled in and -1 as the hero index, so it does
  // not point at hero 0.
  EXPECT_EQ(-1, core->ETCDataSet().at("Item_ETC_Diamond")->EquippedHeroIndex);
}

// The costume row names the skill, and the skill row sets hero level 5 for it. HeroBytes uses that
// costume's key, and level 6 is enough for the skill to be listed.
TEST_F(HeroItemSets, TheHubsStatsReadItsOwnSets) {
  auto costume = std::make_shared<MSP_Costume>();
  costume->Key = "Costume_2_1000";
  costume->ActiveSkill_01 = std::vector<base::Text>{base::Text("Skill_A")};
  balance->SetRow<MSP_Costume>("Costume_2_1000", costume);
  auto skill = std::make_shared<MSP_Hero_Skill>();
  skill->Key = "Skill_A";
  skill->UseHeroLV = 5;
  balance->SetRow<MSP_Hero_Skill>("Skill_A", skill);
  // The stats object is made before any hero is loaded and is used again afterwards, so it has to
  // read the hub's sets on each call and not keep a copy.
  std::optional<CoreStats> stats = core->Stats();
  ASSERT_TRUE(stats);
  EXPECT_TRUE(stats->GetCurrentHeroSkillList_string(2).empty());  // no such hero yet
  // Heroes loaded after the rules were made are seen by them.
  ASSERT_TRUE(core->InitHeroDataSet({{2, HeroBytes("a", 6)}}));
  EXPECT_EQ((std::vector<std::string>{"Skill_A"}), stats->GetCurrentHeroSkillList_string(2));
  // The stats also need the user data store; without it the hub returns an empty optional.
  core->userSecureDataManager = nullptr;
  EXPECT_FALSE(core->Stats());
}

}  // namespace
}  // namespace outgametest
