// The player's hero and item sets on the hub: the holders, the patches the hero and inventory
// screens apply, the lookups by unique id and what the server loads do with their answers.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/GameUtilsLog.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// Decoded heroes and items waiting to be applied: nothing is stored before all of an answer
// has decoded, so a bad record costs the answer, never part of a set.
using DecodedHeroes = std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>>;
// One tab's decoded items. A tab whose slots were all empty is still listed, so applying the
// answer creates it, as the record overload of SetEquipmentData requires.
struct DecodedSlots {
  int32_t tab = 0;
  std::vector<std::pair<int32_t, RecordPtr<MSP_ItemData>>> items;
};

// Returns null after logging the reason; the callers take null as failure of their whole
// operation.
RecordPtr<MSP_HeroData> DecodeHero(int32_t index, std::span<const uint8_t> bytes, std::string_view where) {
  std::string error;
  std::optional<MSP_HeroData> hero = serialization::Decode<MSP_HeroData>(bytes, &error);
  if (!hero) {
    GameUtils::Error(std::string(where) + " / hero " + std::to_string(index) + " does not decode: " + error);
    return nullptr;
  }
  // The map key wins over whatever index the bytes carried, so a hero decoded here agrees with the
  // key it is stored under.
  hero->Index = index;
  return std::make_shared<MSP_HeroData>(std::move(*hero));
}

RecordPtr<MSP_ItemData> DecodeItem(int32_t tab, int32_t slot, std::span<const uint8_t> bytes,
                                   std::string_view where) {
  std::string error;
  std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(bytes, &error);
  if (!item) {
    GameUtils::Error(std::string(where) + " / item at tab " + std::to_string(tab) + ", slot " +
                     std::to_string(slot) + " does not decode: " + error);
    return nullptr;
  }
  return std::make_shared<MSP_ItemData>(std::move(*item));
}

// Consumables arrive as a bare key and amount. The schema set here is what SetItemData tests for.
RecordPtr<MSP_ItemData> Consumable(std::string_view key, double count) {
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = base::Text(std::string(key));
  item->Schema = base::Text(Core::ConsumableSchema);
  item->Count = count;
  return item;
}

// Gives nullopt when a record fails to decode. An empty list is a success, so a replace that gets
// one empties the set.
std::optional<DecodedHeroes> DecodeHeroAnswer(const RES_OutGame_Hero_GetDataset& answer,
                                              std::string_view where) {
  DecodedHeroes heroes;
  for (const auto& [index, bytes] : answer.Items) {
    // An index without bytes is skipped, not an error: a merge leaves that hero as it was, a
    // replace drops it.
    if (!bytes) continue;
    RecordPtr<MSP_HeroData> hero = DecodeHero(index, *bytes, where);
    if (!hero) return std::nullopt;
    heroes.emplace_back(index, std::move(hero));
  }
  return heroes;
}

std::optional<std::vector<DecodedSlots>> DecodeEquipmentAnswer(const RES_OutGame_Inventory_GetDataset& answer,
                                                               std::string_view where) {
  std::vector<DecodedSlots> tabs;
  for (const auto& [tab, slots] : answer.EquipmentItemDataset) {
    if (!slots) continue;
    DecodedSlots decoded{tab, {}};
    for (const auto& [slot, bytes] : *slots) {
      // Empty bytes count as an empty slot, so a merge does not clear a slot that the answer
      // reports as empty.
      if (!bytes || bytes->empty()) continue;
      RecordPtr<MSP_ItemData> item = DecodeItem(tab, slot, *bytes, where);
      if (!item) return std::nullopt;
      decoded.items.emplace_back(slot, std::move(item));
    }
    tabs.push_back(std::move(decoded));
  }
  return tabs;
}

}  // namespace

// ---- holders ----------------------------------------------------------------------------------

Core::HeroSet& Core::HeroesDataSet() {
  // The holder is created on first use. The leading :: is needed because inside Core the plain
  // name finds this method, not the type.
  if (!_HeroesDataSet) _HeroesDataSet = std::make_shared<::halvane::HeroesDataSet>();
  return _HeroesDataSet->UserData;
}

void Core::SetHeroesDataSet(HeroSet value) { HeroesDataSet() = std::move(value); }

Core::EquipmentSet& Core::EquipmentDataSet() {
  if (!_InventoryDataSet) _InventoryDataSet = std::make_shared<InventoryDataSet>();
  return _InventoryDataSet->EquipmentItemData;
}

void Core::SetEquipmentDataSet(EquipmentSet value) { EquipmentDataSet() = std::move(value); }

Core::ConsumableSet& Core::ETCDataSet() {
  if (!_InventoryDataSet) _InventoryDataSet = std::make_shared<InventoryDataSet>();
  return _InventoryDataSet->ETCItemData;
}

void Core::SetETCDataSet(ConsumableSet value) { ETCDataSet() = std::move(value); }

// ---- heroes -----------------------------------------------------------------------------------

bool Core::InitHeroDataSet(const HeroBytes& heroDataset) {
  // Built aside and moved in only after the last hero has decoded; an early return leaves the
  // current heroes untouched. Empty input empties the set.
  HeroSet heroes;
  for (const auto& [index, bytes] : heroDataset) {
    RecordPtr<MSP_HeroData> hero = DecodeHero(index, bytes, "InitHeroDataSet");
    if (!hero) return false;
    heroes.insert_or_assign(index, std::move(hero));
  }
  HeroesDataSet() = std::move(heroes);
  return true;
}

bool Core::SetHeroData(int32_t index, std::span<const uint8_t> data) {
  RecordPtr<MSP_HeroData> hero = DecodeHero(index, data, "SetHeroData");
  if (!hero) return false;
  HeroesDataSet().insert_or_assign(index, std::move(hero));
  return true;
}

// Stores the record as given: unlike the overload that takes bytes, it neither sets Index nor
// refuses null. GetHeroDataIndex skips null entries.
void Core::SetHeroData(int32_t index, RecordPtr<MSP_HeroData> data) {
  HeroesDataSet().insert_or_assign(index, std::move(data));
}

// Matches by UniqueID, so a copy of a hero finds its entry. The walk does not stop at a hit: of
// two heroes with the same id, the last visited wins. -1 means no match.
int32_t Core::GetHeroDataIndex(const MSP_HeroData& data) {
  int32_t found = -1;
  for (const auto& [index, hero] : HeroesDataSet()) {
    if (hero && hero->UniqueID.str() == data.UniqueID.str()) found = index;
  }
  return found;
}

// The numbers are keys, not positions: erasing 2 from 1, 2, 3 leaves 1 and 3. Unknown or repeated
// indexes do nothing.
void Core::RemoveHeroData(const std::vector<int32_t>& indexList) {
  HeroSet& heroes = HeroesDataSet();
  for (const int32_t index : indexList) heroes.erase(index);
}

// ---- items ------------------------------------------------------------------------------------

bool Core::InitEquipmentDataSet(const EquipmentBytes& equipmentItemDataset) {
  EquipmentSet tabs;
  const auto count = static_cast<int32_t>(equipmentItemDataset.size());
  // Keys are unique, so finding every number from 0 to count - 1 proves there is no gap and no
  // negative tab. With tabs 0, 1 and 3 the count is 3 and the look-up of 2 fails.
  for (int32_t tab = 0; tab < count; ++tab) {
    const auto it = equipmentItemDataset.find(tab);
    if (it == equipmentItemDataset.end()) {
      GameUtils::Error("InitEquipmentDataSet / the tabs are not numbered from 0 without gaps: no tab " +
                       std::to_string(tab));
      return false;
    }
    // Creates the tab even when it has no items, so later calls find it.
    InventoryDataSet::Slots& slots = tabs[tab];
    for (const auto& [slot, bytes] : it->second) {
      RecordPtr<MSP_ItemData> item = DecodeItem(tab, slot, bytes, "InitEquipmentDataSet");
      if (!item) return false;
      slots.insert_or_assign(slot, std::move(item));
    }
  }
  EquipmentDataSet() = std::move(tabs);
  return true;
}

void Core::InitETCItemDataSet(const base::OrderedMap<std::string, double>& etcItemDataset) {
  ConsumableSet consumables;
  for (const auto& [key, amount] : etcItemDataset) consumables.insert_or_assign(key, Consumable(key, amount));
  ETCDataSet() = std::move(consumables);
}

bool Core::SetEquipmentData(int32_t tabIndex, int32_t index, std::span<const uint8_t> data) {
  RecordPtr<MSP_ItemData> item = DecodeItem(tabIndex, index, data, "SetEquipmentData");
  if (!item) return false;
  // operator[] adds a missing tab, whereas the overload taking a record refuses one. Bad bytes
  // have returned before a tab is added.
  EquipmentDataSet()[tabIndex].insert_or_assign(index, std::move(item));
  return true;
}

void Core::SetEquipmentData(std::string_view key, double count) {
  ConsumableSet& consumables = ETCDataSet();
  const auto it = consumables.find(std::string(key));
  // A key held with a null record gets a fresh one, like a missing key. count is the new total: 5
  // held and 3 passed gives 3.
  if (it == consumables.end() || !it->second) {
    consumables.insert_or_assign(std::string(key), Consumable(key, count));
  } else {
    // The one record changed in place: screens holding it see the new amount.
    it->second->Count = count;
  }
}

bool Core::SetEquipmentData(int32_t tabIndex, int32_t index, RecordPtr<MSP_ItemData> data) {
  EquipmentSet& tabs = EquipmentDataSet();
  if (!tabs.contains(tabIndex)) {
    GameUtils::Error("SetEquipmentData / no tab " + std::to_string(tabIndex));
    return false;
  }
  tabs[tabIndex].insert_or_assign(index, std::move(data));
  return true;
}

int32_t Core::GetEquipmentDataIndex(const MSP_ItemData& data) {
  const EquipmentSet& tabs = EquipmentDataSet();
  // Weapons are looked for in tab 0 and every other schema in tab 1. The result is the slot alone,
  // so the caller has to derive the tab the same way.
  const auto tab = tabs.find(data.Schema.str() == WeaponSchema ? 0 : 1);
  if (tab == tabs.end()) return -1;
  int32_t found = -1;
  for (const auto& [slot, item] : tab->second) {
    if (item && item->UniqueID.str() == data.UniqueID.str()) found = slot;
  }
  return found;
}

bool Core::SetItemData(int32_t tabindex, int32_t index, RecordPtr<MSP_ItemData> data) {
  if (!data) {
    GameUtils::Error("SetItemData / no item");
    return false;
  }
  // A consumable is filed by its Key; tabindex and index are ignored. The whole record is
  // replaced, so screens holding the old one do not see the change, unlike with the key and count
  // overload.
  if (data->Schema.str() == ConsumableSchema) {
    ETCDataSet().insert_or_assign(data->Key.str(), std::move(data));
    return true;
  }
  return SetEquipmentData(tabindex, index, std::move(data));
}

// ---- server answers ---------------------------------------------------------------------------

bool Core::ApplyHeroDataset_Merge(const RES_OutGame_Hero_GetDataset& answer) {
  std::optional<DecodedHeroes> heroes = DecodeHeroAnswer(answer, "Protocol_OutGame_GetHeroDataset");
  if (!heroes) return false;
  HeroSet& set = HeroesDataSet();
  // Heroes the answer does not name stay. A named one gets a new record; code holding the old
  // pointer keeps the old record.
  for (auto& [index, hero] : *heroes) set.insert_or_assign(index, std::move(hero));
  return true;
}

bool Core::ApplyHeroDataset_Replace(const RES_OutGame_Hero_GetDataset& answer) {
  std::optional<DecodedHeroes> heroes = DecodeHeroAnswer(answer, "Protocol_OutGame_InitHeroDataset");
  if (!heroes) return false;
  HeroSet set;
  for (auto& [index, hero] : *heroes) set.insert_or_assign(index, std::move(hero));
  HeroesDataSet() = std::move(set);
  return true;
}

namespace {

// The amounts go into the user data store too: the lobby and the purchase rules read them there.
void StoreAmounts(Core& hub, const base::OrderedMap<std::string, double>& amounts, bool replace) {
  Core::ConsumableSet& consumables = hub.ETCDataSet();
  // Replacing clears the hub's set only; the store is written just for keys in the answer.
  if (replace) consumables.clear();
  UserSecureDataManager* store = hub.userSecureDataManager.Get();
  for (const auto& [key, amount] : amounts) {
    auto item = std::make_shared<MSP_ItemData>();
    item->Key = base::Text(key);
    item->Schema = base::Text(Core::ConsumableSchema);
    item->Count = amount;
    consumables.insert_or_assign(key, std::move(item));
    if (store) store->SetData(key, amount);
  }
}

}  // namespace

bool Core::ApplyItemDataSet_Merge(const RES_OutGame_Inventory_GetDataset& answer) {
  std::optional<std::vector<DecodedSlots>> tabs =
      DecodeEquipmentAnswer(answer, "Protocol_OutGame_GetItemDataSet");
  if (!tabs) return false;
  EquipmentSet& set = EquipmentDataSet();
  for (DecodedSlots& tab : *tabs) {
    InventoryDataSet::Slots& slots = set[tab.tab];
    for (auto& [slot, item] : tab.items) slots.insert_or_assign(slot, std::move(item));
  }
  // Runs after all the equipment has decoded, so a bad item keeps the amounts from changing as
  // well.
  StoreAmounts(*this, answer.EtcItemDataset, false);
  return true;
}

bool Core::ApplyItemDataSet_Replace(const RES_OutGame_Inventory_GetDataset& answer) {
  std::optional<std::vector<DecodedSlots>> tabs =
      DecodeEquipmentAnswer(answer, "Protocol_OutGame_InitItemDataSet");
  if (!tabs) return false;
  EquipmentSet set;
  for (DecodedSlots& tab : *tabs) {
    InventoryDataSet::Slots& slots = set[tab.tab];
    for (auto& [slot, item] : tab.items) slots.insert_or_assign(slot, std::move(item));
  }
  EquipmentDataSet() = std::move(set);
  StoreAmounts(*this, answer.EtcItemDataset, true);
  // Must follow StoreAmounts, as the lobby takes its amounts from the store that call has just
  // written.
  if (outGameScreens) outGameScreens->RefreshLobbyCurrencyAndEnergy();
  return true;
}

}  // namespace halvane
