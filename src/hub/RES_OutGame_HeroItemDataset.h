#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"

namespace halvane {

// The game server's answers to the hero and inventory loads, as the hub's sets apply them. The
// protocol client fills them from the answer bodies; a nil map reads as an empty one.

// Hero index to the MessagePack form of one hero; nil bytes are no hero.
struct RES_OutGame_Hero_GetDataset {
  base::OrderedMap<int32_t, std::optional<std::vector<uint8_t>>> Items;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("Items", s.Items);
  }
};

// Tab to slot to the MessagePack form of one item (nil or empty bytes are no item; a nil slot
// map is no tab), and consumable key to the amount held.
struct RES_OutGame_Inventory_GetDataset {
  using Slots = base::OrderedMap<int32_t, std::optional<std::vector<uint8_t>>>;
  base::OrderedMap<int32_t, std::optional<Slots>> EquipmentItemDataset;
  base::OrderedMap<std::string, double> EtcItemDataset;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("EquipmentItemDataset", s.EquipmentItemDataset);
    v("EtcItemDataset", s.EtcItemDataset);
  }
};

}  // namespace halvane
