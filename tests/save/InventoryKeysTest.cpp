/*
 * Checks how inventory data is turned into stored text and read back, using a store opened on an
 * in-memory device. Item records go through a string form first, and the temporary inventory
 * embeds those strings in a JSON list, so the later tests build on the round trip shown in the
 * first one. Damaged text is then put under the same keys to show what a read gives up and what it
 * keeps. Reads of an untouched save come before the writes, since they also show that asking for a
 * default stores nothing.
 */
#include <gtest/gtest.h>

#include "data/serialization/Serializer.h"
#include "save/KeyFamilyStore.h"

using halvane::MSP_ItemData;
using halvane::MSP_Status;
using halvane::UserSecureDataManager;
using HowGet = halvane::IAnalyticsEvents::HowGetType;

namespace {

class InventoryKeysTest : public savetest::KeyFamilyStore {};

MSP_ItemData FullItem() {
  MSP_ItemData item;
  item.Key = "Item_Armor_Boot_3";
  item.Schema = "Item_Armor_Boot";
  item.UniqueID = "u-77";
  item.Grade = 4;
  item.Reinforce = 9;
  item.IsLocked = true;
  item.IsAppraised = true;
  item.Status = std::make_shared<MSP_Status>();
  item.Status->statusData->insert_or_assign(uint16_t{3}, 12.5f);
  item.BaseStatus = std::make_shared<MSP_Status>();
  // The null element is deliberate: it has to come back as null at index 1, neither dropped nor
  // turned into an empty status.
  item.AdditionalStatus =
      std::vector<halvane::RecordPtr<MSP_Status>>{std::make_shared<MSP_Status>(), nullptr};
  item.EquippedHeroIndex = 2;
  item.Count = 0.1;  // a 64-bit float, not representable in 32 bits
  return item;
}

}  // namespace

TEST_F(InventoryKeysTest, ItemStringIsBase64OfTheItemRecord) {
  // A new item: nils, zeros, false, EquippedHeroIndex -1 and a float64 Count of 0.
  EXPECT_EQ("nMDAwAAAwsLAwMD/ywAAAAAAAAAA", UserSecureDataManager::ItemDataToZFString(MSP_ItemData()));

  const MSP_ItemData item = FullItem();
  const std::optional<MSP_ItemData> back =
      UserSecureDataManager::ZFStringToItemData(UserSecureDataManager::ItemDataToZFString(item));
  ASSERT_TRUE(back);
  // Comparing the encoded bytes covers the whole record at once; the checks below single out
  // values that a lossy path would change.
  EXPECT_EQ(halvane::serialization::Encode(item), halvane::serialization::Encode(*back));
  EXPECT_EQ(0.1, back->Count);
  EXPECT_EQ(base::Text("u-77"), back->UniqueID);
  EXPECT_EQ(12.5f, back->Status->Values().at(3));
  ASSERT_TRUE(back->AdditionalStatus);
  EXPECT_EQ(nullptr, (*back->AdditionalStatus)[1]);
}

TEST_F(InventoryKeysTest, TemporaryInventoryKeepsEveryEntryThatStillDecodes) {
  MSP_ItemData gold;
  gold.Key = "Item_ETC_Gold";
  gold.Schema = "Item_ETC";
  gold.Count = 30;
  store.SetTempInventoryItems({{FullItem(), HowGet::RandomBox, true}, {gold, HowGet::Drop, false}});
  const std::string goldString = UserSecureDataManager::ItemDataToZFString(gold);
  // The expected text pins the numbers stored for the enum, 6 for RandomBox and 2 for Drop, so
  // renumbering HowGetType would break existing saves.
  EXPECT_EQ(R"([{"Item1":")" + UserSecureDataManager::ItemDataToZFString(FullItem()) +
                R"(","Item2":6,"Item3":true},{"Item1":")" + goldString + R"(","Item2":2,"Item3":false}])",
            Stored("TempInventoryItems").str());

  const auto items = store.GetTempInventoryItems();
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(HowGet::RandomBox, items[0].howGet);
  EXPECT_TRUE(items[0].flag);
  EXPECT_EQ(30, items[1].item.Count);

  // Not Base64; Base64 of no item record; nothing at all: each costs its own entry only.
  for (const char* bad : {"!!not base64", "AAAA", ""}) {
    SCOPED_TRACE(bad);
    // The damaged entry stands before the good one, so a read that stopped at the first failure
    // would lose the gold as well.
    store.SetData("TempInventoryItems",
                  base::Text(R"([{"Item1":")" + std::string(bad) + R"(","Item2":6,"Item3":true},{"Item1":")" +
                             goldString + R"(","Item2":2,"Item3":false}])"));
    const auto left = store.GetTempInventoryItems();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(base::Text("Item_ETC_Gold"), left[0].item.Key);
    EXPECT_EQ(HowGet::Drop, left[0].howGet);
  }

  // When the list itself cannot be parsed the read gives an empty list but leaves the stored text
  // alone.
  store.SetData("TempInventoryItems", "[{");
  EXPECT_TRUE(store.GetTempInventoryItems().empty());
  EXPECT_EQ(base::Text("[{"), Stored("TempInventoryItems"));
}

TEST_F(InventoryKeysTest, DefaultsAndCounters) {
  EXPECT_TRUE(store.IsInventoryFirstInitialized());
  EXPECT_FALSE(store.GetIsThirdInventoryPurchased());
  EXPECT_EQ(UserSecureDataManager::InventorySortType::Grade, store.GetLatestInventorySortType());
  EXPECT_EQ(base::DateTime::MinValue(), store.GetTempInventoryExpirationTime());
  EXPECT_TRUE(store.GetInventoryEquippedPotionKey(0).IsNull());
  EXPECT_EQ("Item_ETC_ReinforceStoneWeapon_0", store.GetItemReinforceStone());
  EXPECT_TRUE(store.GetItemReinforceRestoreScrollEnabled());
  EXPECT_EQ(0, store.GetInventoryPresetIndex());
  // None of the default reads above may have written a key.
  EXPECT_TRUE(storage.lastOpened->image().empty());

  store.SetInventoryFirstInitialized();
  EXPECT_FALSE(store.IsInventoryFirstInitialized());

  EXPECT_EQ(3, store.GetInventoryBulletSlotCount(3));
  // Without a stored value the argument 3 is the answer; a value that is present but not a number
  // gives 0 instead.
  store.SetData("InventoryBulletSlotCount", "many");
  EXPECT_EQ(0, store.GetInventoryBulletSlotCount(3));

  store.AddInventorySlotCount(1, 2);
  store.AddInventorySlotCount(1, 2);
  // Two additions of 2 make 4, kept under a key that ends in the first argument.
  EXPECT_EQ(base::Text("4"), Stored("InventorySlotUpgradeCount_1"));

  store.SetRandomBoxItemCount_A("9001", 5);
  EXPECT_EQ(base::Text("5"), Stored("CRBItem_A_9001"));
  EXPECT_EQ(0, store.GetRandomBoxItemCount_B("9001"));

  const base::DateTime expiry = At(2026, 4, 2, 8);
  store.SetTempInventoryExpirationTime(expiry);
  EXPECT_EQ(base::Text(std::to_string(expiry.Ticks())), Stored("TempInventoryExpirationTime"));
  EXPECT_EQ(expiry, store.GetTempInventoryExpirationTime());
}
