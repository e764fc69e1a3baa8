// The hub's costume and item services: what the skin rules need of the user data store, the
// card manager and the popups.
#include <string>
#include <vector>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "save/CharacterSkinData.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// Builds the name under which a costume's saved record is kept; reading and writing must go
// through the same prefix to meet.
std::string SkinKey(std::string_view key) { return "CostumeData_" + std::string(key); }

MSP_ItemData SampleItem(const char* key, const char* schema, double count) {
  MSP_ItemData item;
  item.Key = base::Text(key);
  item.Schema = base::Text(schema);
  item.Count = count;
  return item;
}

}  // namespace

CoreSkins Core::Skins() {
  // Without a balance store the rules see no rows and give their neutral answers.
  static BalanceRowsTable noRows;
  // Built anew on each call, so a balance store that arrives later is picked up. The empty table
  // is static so that it outlives the returned object.
  if (MSPManager* store = mspManager.Get()) return CoreSkins(*store);
  return CoreSkins(noRows);
}

RecordPtr<MSP_Costume> Core::GetCurrentCostumeData() {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  MSPManager* store = mspManager.Get();
  // A missing manager gives null silently, while a key without a row is reported below; callers
  // must expect null in both cases.
  if (!keys || !store) return nullptr;
  const std::string key = keys->GetCurrentCostumeData();
  const auto& costumes = store->Costume();
  auto it = costumes.find(key);
  // A key whose row is null counts as missing.
  if (it == costumes.end() || !it->second) {
    GameUtils::ReportKeyNotFound(key);
    return nullptr;
  }
  return it->second;
}

void Core::EquipSelectSkin(std::string_view key) {
  // The new costume is stored before the reset, so ResetAll already runs with it in place. Either
  // manager may be absent without stopping the other step.
  if (UserSecureDataManager* keys = userSecureDataManager.Get()) keys->SetCurrentCostumeData(key);
  if (shotSelectManager) shotSelectManager->ResetAll();
}

void Core::DemoPlayCostumeSetting(std::string_view costumeKey, GameDefine::DemoType /*demoType*/) {
  // Sets the selected costume, not the current one that EquipSelectSkin writes, and resets no
  // cards.
  if (UserSecureDataManager* keys = userSecureDataManager.Get())
    keys->SetCurrentSelectedCostumeData(costumeKey);
}

void Core::InitDailySkinChangeCount() {
  if (UserSecureDataManager* keys = userSecureDataManager.Get()) keys->InitDailySkinChangeCount();
}

CharacterSkinData Core::GetSkinData(std::string_view key) {
  // Serves as the fallback for a costume with no saved record, so the result carries the requested
  // key even without a store.
  CharacterSkinData fresh;
  fresh.Key = std::string(key);
  UserSecureDataManager* keys = userSecureDataManager.Get();
  if (!keys) return fresh;
  return keys->GetJson<CharacterSkinData>(SkinKey(key), fresh);
}

bool Core::IsSkinEquipped(const CharacterSkinData& data) {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  return keys && CoreSkins::IsSkinEquipped(data, keys->GetCurrentCostumeData());
}

bool Core::TryConsumeSkin(const CharacterSkinData& characterSkinData) {
  GetSkinData(characterSkinData.Key);
  return false;
}

int32_t Core::GetInventorySlotCount(int32_t i) {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  // Each inventory has its own counter: index 2 reads "InventorySlotExpandCount_2". Without a
  // store or a saved value there are no expansions and only the rules decide.
  const int32_t expansions = keys ? keys->GetData_Int(base::Format("InventorySlotExpandCount_{0}", i), 0) : 0;
  return Skins().GetInventorySlotCount(i, expansions);
}

std::function<std::vector<std::pair<int32_t, int32_t>>(const std::vector<std::pair<int32_t, int32_t>>&,
                                                       int32_t)>
Core::PlusAlphaCardDraw() {
  // The hub's card manager is looked up at each draw: it may come and go with the stage, and
  // the hub itself may be gone.
  engine::Ref<Core> hub(this);
  // Captures a reference to the hub instead of this, so the function may be kept and called after
  // the hub has gone.
  return [hub](const std::vector<std::pair<int32_t, int32_t>>& exceptList,
               int32_t addCount) -> std::vector<std::pair<int32_t, int32_t>> {
    Core* core = hub.Get();
    ShotSelectManagerLink* cards = core ? core->shotSelectManager.Get() : nullptr;
    // An empty draw is the answer when either the hub or its card manager is missing.
    if (!cards) return {};
    return cards->GetRandomCards_OverlappedReach(exceptList, addCount);
  };
}

void Core::ShowCommonGetItemPopup() {
  // A fixed set of sample rewards for display; nothing is added to the player's data here.
  const std::vector<MSP_ItemData> items{
      SampleItem("Item_ETC_Diamond", "Item_ETC", 1000),
      SampleItem("Costume_2_1000", "Costume", 1),
      SampleItem("Item_Armor_Body_Iron_0", "Item_Armor_Body", 1),
      SampleItem("Item_Weapon_Pistol_Sword_0", "Item_Weapon_Pistol", 1),
  };
  if (outGameScreens) outGameScreens->ShowGetItems(items);
}

void Core::TryShowInventoryClearPopUp() {
  if (uiPopUpManager) uiPopUpManager->Show("UI_Popup_InventoryClear");
}

}  // namespace halvane
