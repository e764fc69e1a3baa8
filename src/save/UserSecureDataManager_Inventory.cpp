// The inventory's local settings and counters, and the temporary inventory, whose items are kept
// as item strings: the Base64 text of each item's MessagePack record.
#include "base/Base64.h"
#include "data/serialization/Serializer.h"
#include "save/StoredJson.h"
#include "save/UserDataLog.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

std::string Keyed(std::string_view prefix, int32_t a) { return std::string(prefix) + std::to_string(a); }

constexpr std::string_view kTempItems = "TempInventoryItems";

// One stored entry of the temporary inventory, a three-element tuple in the JSON form.
struct TempInventoryEntry {
  std::string Item1;  // the item string
  IAnalyticsEvents::HowGetType Item2 = IAnalyticsEvents::HowGetType::None;
  bool Item3 = false;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    // These strings are the member names in the stored JSON. Changing one would cut the code off
    // from entries that are already saved.
    v("Item1", s.Item1);
    v("Item2", s.Item2);
    v("Item3", s.Item3);
  }
};

}  // namespace

bool UserSecureDataManager::IsInventoryFirstInitialized() {
  // Reads true until SetInventoryFirstInitialized has stored false, so true means the first
  // initialization is still to be recorded.
  return ReadBool("InventoryFirstInitialized", true);
}
void UserSecureDataManager::SetInventoryFirstInitialized() { WriteBool("InventoryFirstInitialized", false); }
// The purchase can only be switched on here; there is no parameter to take it back.
void UserSecureDataManager::SetIsThirdInventoryPurchased() { WriteBool("IsThirdInventoryPurchased", true); }
bool UserSecureDataManager::GetIsThirdInventoryPurchased() {
  return ReadBool("IsThirdInventoryPurchased", false);
}

int32_t UserSecureDataManager::GetInventorySlotUpgradeCount(int32_t tabIndex) {
  return GetData_Int(Keyed("InventorySlotUpgradeCount_", tabIndex), 0);
}
void UserSecureDataManager::SetInventorySlotUpgradeCount(int32_t tabIndex, int32_t count) {
  SetData(Keyed("InventorySlotUpgradeCount_", tabIndex), count);
}
void UserSecureDataManager::AddInventorySlotCount(int32_t tabIndex, int32_t addCount) {
  // Each tab has its own counter: with 3 stored for tab 2, adding 2 stores 5 under
  // "InventorySlotUpgradeCount_2" and leaves the other tabs alone.
  SetInventorySlotUpgradeCount(tabIndex, SaturatingAdd(GetInventorySlotUpgradeCount(tabIndex), addCount));
}

void UserSecureDataManager::SetLatestInventorySortType(InventorySortType type) {
  // Saved as the enumerator's number, so the numbering of InventorySortType is part of the stored
  // data.
  SetData("LatestInventorySortType", ToInt(type));
}
UserSecureDataManager::InventorySortType UserSecureDataManager::GetLatestInventorySortType() {
  return static_cast<InventorySortType>(GetData_Int("LatestInventorySortType", 0));
}

void UserSecureDataManager::SetInventoryBulletSlotCount(int32_t count) {
  SetData("InventoryBulletSlotCount", count);
}
int32_t UserSecureDataManager::GetInventoryBulletSlotCount(int32_t defaultCount) {
  // The caller's default applies only when nothing is stored. A stored 0 is a real count and comes
  // back as 0.
  if (GetData("InventoryBulletSlotCount").IsNull()) return defaultCount;
  return GetData_Int("InventoryBulletSlotCount", 0);
}

void UserSecureDataManager::SetTempInventoryExpirationTime(base::DateTime expirationTime) {
  SetData("TempInventoryExpirationTime", expirationTime.Ticks());
}
base::DateTime UserSecureDataManager::GetTempInventoryExpirationTime() {
  // ReadTicks falls back to 0 ticks, so an expiration time never set reads as the earliest date,
  // which any comparison with the present sees as long past.
  return ReadTicks("TempInventoryExpirationTime");
}

std::string UserSecureDataManager::ItemDataToZFString(const MSP_ItemData& data) {
  // The record is binary, and Base64 turns it into plain text that fits in a JSON string.
  // ZFStringToItemData undoes the two steps in reverse order, so both methods have to change
  // together.
  return base::Base64Encode(serialization::Encode(data));
}

std::optional<MSP_ItemData> UserSecureDataManager::ZFStringToItemData(std::string_view str) {
  const std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(str);
  // Bad Base64 and bytes that hold no item are logged with different messages, but the caller gets
  // nullopt for both.
  if (!bytes) {
    UserDataLog::Error("UserSecureDataManager / an item string that is not Base64");
    return std::nullopt;
  }
  std::string error;
  std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(*bytes, &error);
  if (!item) UserDataLog::Error("UserSecureDataManager / an item string that holds no item / " + error);
  return item;
}

void UserSecureDataManager::SetTempInventoryItems(const std::vector<TempInventoryItem>& itemList) {
  std::vector<TempInventoryEntry> entries;
  entries.reserve(itemList.size());
  for (const TempInventoryItem& entry : itemList) {
    // The values are matched to Item1, Item2 and Item3 by position, so their order here must
    // follow the struct.
    entries.push_back({ItemDataToZFString(entry.item), entry.howGet, entry.flag});
  }
  // The stored list is replaced as a whole. Adding one item means reading the list, appending to
  // it and setting it again.
  SetJson(kTempItems, entries);
}

std::vector<UserSecureDataManager::TempInventoryItem> UserSecureDataManager::GetTempInventoryItems() {
  std::vector<TempInventoryItem> items;
  const auto entries = ReadStoredJson<std::vector<TempInventoryEntry>>(*this, kTempItems);
  // A list that cannot be read gives the same empty result as one without items.
  if (!entries) return items;
  for (const TempInventoryEntry& entry : *entries) {
    // One damaged entry costs that item only, not the whole temporary inventory.
    std::optional<MSP_ItemData> item = ZFStringToItemData(entry.Item1);
    // Since damaged entries are left out of the result, writing that result back with
    // SetTempInventoryItems also drops them from storage.
    if (!item) continue;
    items.push_back({std::move(*item), entry.Item2, entry.Item3});
  }
  return items;
}

base::Text UserSecureDataManager::GetInventoryEquippedPotionKey(int32_t slotIndex) {
  // The text is passed on as it is, so the caller can tell a null, for a slot without a stored
  // key, from a string.
  return GetData(Keyed("InventoryEquippedPotion_", slotIndex));
}
void UserSecureDataManager::SetInventoryEquippedPotionKey(int32_t slotIndex, const base::Text& potionKey) {
  SetData(Keyed("InventoryEquippedPotion_", slotIndex), potionKey);
}

void UserSecureDataManager::SetItemReinforceStone(std::string_view stoneKey) {
  SetData("ItemReinforceStone", base::Text(std::string(stoneKey)));
}
std::string UserSecureDataManager::GetItemReinforceStone() {
  const base::Text text = GetData("ItemReinforceStone");
  // The fallback stone is only returned, not stored, so reading leaves the key absent.
  return text.IsNull() ? "Item_ETC_ReinforceStoneWeapon_0" : text.str();
}

void UserSecureDataManager::SetItemReinforceRestoreScrollEnabled(bool enabled) {
  WriteBool("ItemReinforceRestoreScrollEnabled", enabled);
}
bool UserSecureDataManager::GetItemReinforceRestoreScrollEnabled() {
  // The option counts as enabled until a choice is stored.
  return ReadBool("ItemReinforceRestoreScrollEnabled", true);
}

void UserSecureDataManager::SetLatestSelectedCraftingTabIndex(int32_t tabIndex) {
  SetData("LatestSelectedCraftingTabIndex", tabIndex);
}
int32_t UserSecureDataManager::GetLatestSelectedCraftingTabIndex() {
  return ReadStrictInt("LatestSelectedCraftingTabIndex", 0);
}

void UserSecureDataManager::SetRandomBoxItemCount_A(std::string_view itemID, int32_t count) {
  // The A and B counts of one item are separate values: an itemID of "Box1" uses "CRBItem_A_Box1"
  // and "CRBItem_B_Box1", and setting one does not touch the other.
  SetData("CRBItem_A_" + std::string(itemID), count);
}
int32_t UserSecureDataManager::GetRandomBoxItemCount_A(std::string_view itemID) {
  return GetData_Int("CRBItem_A_" + std::string(itemID), 0);
}
void UserSecureDataManager::SetRandomBoxItemCount_B(std::string_view itemID, int32_t count) {
  SetData("CRBItem_B_" + std::string(itemID), count);
}
int32_t UserSecureDataManager::GetRandomBoxItemCount_B(std::string_view itemID) {
  return GetData_Int("CRBItem_B_" + std::string(itemID), 0);
}

void UserSecureDataManager::SetInventoryPresetIndex(int32_t presetIndex) {
  SetData("InventoryPresetIndex", presetIndex);
}
// Preset 0 is in use until another index is stored.
int32_t UserSecureDataManager::GetInventoryPresetIndex() { return ReadStrictInt("InventoryPresetIndex", 0); }

}  // namespace halvane
