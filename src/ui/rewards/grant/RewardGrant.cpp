/*
 * Checks before a claim whether the won item would fit, and afterwards puts the server's answer
 * into the hub's sets, the user data store and the popups. CheckCanReceive wraps HasRoomFor and
 * adds the warning; a caller is to send its claim on true and then hand the answer to Apply. The
 * room check counts the same hub sets that Apply fills, so grants have to be applied before the
 * next check can see them. Missing managers are tolerated: without the hub or the balance data the
 * check passes, and Apply skips the steps it cannot do.
 */
#include "ui/rewards/grant/RewardGrant.h"

#include <span>

#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/GameResultLinks.h"

namespace halvane {

namespace {

constexpr std::string_view InventoryWarningPopUp = "UI_PopUp_StageStart_InventoryWarning";
constexpr std::string_view NoRoomToast = "UI_PopUp_StageStart_InventoryWarning_Description";
// Heroes are counted in the hero list and not in an equipment tab, but their capacity row and
// expansion count are named with this number like the other types: "Inventory_3" and
// "InventorySlotExpandCount_3".
constexpr int32_t HeroSlotType = 3;

// The slot type whose room an item of the schema takes; none for a schema that takes no room.
std::optional<int32_t> SlotTypeOf(std::string_view schema) {
  if (schema == "Item_Weapon_Pistol") return 0;
  if (schema == "Item_Armor_Helmet" || schema == "Item_Armor_Body" || schema == "Item_Armor_Pants" ||
      schema == "Item_Armor_Boot" || schema == "Item_Armor_Glove")
    return 1;
  if (schema == "Costume") return HeroSlotType;
  return std::nullopt;
}

UIPopUpManagerLink* GrantPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

}  // namespace

RewardShowcaseStandIn& RewardShowcaseStandIn::Instance() {
  static RewardShowcaseStandIn instance;
  return instance;
}

bool RewardGrant::HasRoomFor(std::string_view schema) {
  const std::optional<int32_t> slotType = SlotTypeOf(schema);
  if (!slotType) return true;
  Core* core = Core::Instance();
  if (!core) return true;
  size_t count = 0;
  if (*slotType == HeroSlotType) {
    count = core->HeroesDataSet().size();
  } else {
    const auto tab = core->EquipmentDataSet().find(*slotType);
    // A tab without an entry counts as empty.
    count = tab == core->EquipmentDataSet().end() ? 0 : tab->second.size();
  }
  MSPManager* balance = core->mspManager.Get();
  // Without the row nothing limits the kind (the server checks again on its own rows).
  if (!balance) return true;
  const auto row = balance->Inventory().find("Inventory_" + std::to_string(*slotType));
  if (row == balance->Inventory().end() || !row->second) return true;
  UserSecureDataManager* store = core->userSecureDataManager.Get();
  const int64_t extra =
      store ? store->GetData_Int("InventorySlotExpandCount_" + std::to_string(*slotType), 0) : 0;
  // With a base of 50, 2 expansions and 10 places for each, the capacity is 50 + 2 * 10 = 70. The
  // 64-bit operands keep the product from overflowing 32 bits.
  const int64_t capacity =
      int64_t{row->second->BaseInventoryCount} + extra * int64_t{row->second->BuyInventoryCount};
  // The item to come is counted in: at a capacity of 70, 69 held items give 70 <= 70 and fit,
  // while 70 held items do not.
  return static_cast<int64_t>(count) + 1 <= capacity;
}

bool RewardGrant::CheckCanReceive(std::string_view schema) {
  if (HasRoomFor(schema)) return true;
  UIPopUpManagerLink* popUps = GrantPopUps();
  // Without a popup manager the claim is still refused, just without a warning.
  if (!popUps) return false;
  if (SlotTypeOf(schema) == HeroSlotType) {
    if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(NoRoomToast, 1.0f);
  } else {
    popUps->Show(InventoryWarningPopUp);
  }
  return false;
}

std::vector<MSP_ItemData> RewardGrant::Apply(const RewardGrantAnswer& answer) {
  std::vector<MSP_ItemData> rewards;
  Core* core = Core::Instance();
  if (!core) return rewards;
  // A record the hub rejects is logged and passed over, so one bad entry does not hold back the
  // rest of the grant.
  for (const auto& [index, bytes] : answer.heroes)
    if (!core->SetHeroData(index, std::span<const uint8_t>(bytes)))
      GameUtils::Error("RewardGrant: hero " + std::to_string(index) + " is no hero record");
  for (const auto& [tab, slot, bytes] : answer.equipment)
    if (!core->SetEquipmentData(tab, slot, std::span<const uint8_t>(bytes)))
      GameUtils::Error("RewardGrant: equipment " + std::to_string(tab) + "/" + std::to_string(slot) +
                       " is no item record");
  UserSecureDataManager* store = core->userSecureDataManager.Get();
  for (const auto& [key, total] : answer.consumables) {
    // The answer carries totals and not differences, so the value replaces the old one; adding it
    // would count the earlier holdings twice.
    core->SetEquipmentData(key, total);
    if (store) store->SetData(key, total);
  }
  if (answer.hasConsumables && core->outGameScreens) core->outGameScreens->RefreshLobbyCurrencyAndEnergy();

  for (const std::vector<uint8_t>& bytes : answer.rewardItems) {
    if (std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(bytes))
      rewards.push_back(std::move(*item));
    else
      GameUtils::Error("RewardGrant: a won item is no item record");
  }
  std::vector<RecordPtr<MSP_Costume>> newHeroes;
  MSPManager* balance = core->mspManager.Get();
  for (const MSP_ItemData& item : rewards) {
    if (item.Schema.str() != "Costume" || !balance || !store) continue;
    const auto costume = balance->Costume().find(item.Key.str());
    if (costume == balance->Costume().end() || !costume->second) continue;
    // This check has to come before the write below, which records the hero as acquired.
    if (!store->IsNewCostume(item.Key.str())) continue;
    store->SetData("HeroAcquisitionCount_" + item.Key.str(), int32_t{1});
    newHeroes.push_back(costume->second);
  }

  UIPopUpManagerLink* popUps = GrantPopUps();
  if (auto* list = popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                          : nullptr)
    list->SetData(rewards, nullptr);
  if (newHeroes.empty()) return rewards;
  // After the reward list: each new hero's showcase starts at once, none waits for another.
  auto* showcase =
      popUps ? popUps->ShowAndGet<NewCostumeShowcaseLink>(NewCostumeShowcaseLink::PopUpName, true) : nullptr;
  for (const RecordPtr<MSP_Costume>& costume : newHeroes) {
    if (showcase)
      showcase->SetViewAsync(costume, nullptr).Forget();
    else
      RewardShowcaseStandIn::Instance().SetViewAsync(costume->Key.str());
  }
  if (!showcase) GameUtils::Warning("RewardGrant: no new-hero showcase; the new heroes are not shown");
  return rewards;
}

}  // namespace halvane
