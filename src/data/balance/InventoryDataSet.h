#pragma once

#include <cstdint>
#include <string>

#include "base/OrderedMap.h"
#include "data/balance/MSP_ItemData.h"

namespace halvane {

// The player's items. Equipment by tab and slot (tab 0 the weapons, tab 1 the five armour
// kinds); consumables by item key, each with Schema "Item_ETC", Key equal to its key here and
// Count the amount held. Heroes refer to equipment slots and items to heroes by index; only the
// game server's answers keep the two directions consistent.
struct InventoryDataSet {
  using Slots = base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>;
  using Tabs = base::OrderedMap<int32_t, Slots>;
  using Consumables = base::OrderedMap<std::string, RecordPtr<MSP_ItemData>>;

  Tabs EquipmentItemData;
  Consumables ETCItemData;

  Tabs& equipmentItemData() { return EquipmentItemData; }
  const Tabs& equipmentItemData() const { return EquipmentItemData; }
  Consumables& etcItemData() { return ETCItemData; }
  const Consumables& etcItemData() const { return ETCItemData; }
};

}  // namespace halvane
