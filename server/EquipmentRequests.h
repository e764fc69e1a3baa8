#pragma once

#include <cstdint>
#include <filesystem>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

// A hero's lock and its equipment at once, and the bulk sale of equipment:
// - Hero_SetLock 3207 (heroIndex, isLock): Fail for a hero the account lacks; else the hero's
//   IsLocked is kept and answered.
// - Hero_UnequipAllItems 3208 (heroIndex): every item the hero wears comes off.
// - Hero_AutoEquipItems 3209 (heroIndex, itemList of (tab, slot)): the items go on, each taking
//   the hero's own item of its kind off. Fail, nothing changed, for a hero or item the account
//   lacks, an item another hero wears, two items of one kind, or an item the hero's class or the
//   player's "HeroLevel" may not wear.
//   Both answer heroData (stats worked out again) and itemData: (tab, slot, record) of every
//   item that changed.
// - Inventory_SellItem 3102 (itemList of (tab, slot)): Fail, nothing sold, for an empty list, an
//   item the account lacks, one locked, worn or listed twice; else the records go and the gold
//   rises by the sum of each item's SellGold x ("Item_Grade_Base_SellGoldBonus" Var_0[grade] + 1),
//   answered as what is left of tabs 0 and 1 (EquipmentItemDataset), sellGold and Item_ETC_Gold.
void RegisterEquipmentRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace EquipmentProtocol {
inline constexpr int32_t SellItem = ProtocolIdOf(Protocol::OutGame_Inventory_SellItem);
inline constexpr int32_t HeroSetLock = ProtocolIdOf(Protocol::OutGame_Hero_SetLock);
inline constexpr int32_t UnequipAllItems = ProtocolIdOf(Protocol::OutGame_Hero_UnequipAllItems);
inline constexpr int32_t AutoEquipItems = ProtocolIdOf(Protocol::OutGame_Hero_AutoEquipItems);
}  // namespace EquipmentProtocol

}  // namespace halvane::server
