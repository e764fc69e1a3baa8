#pragma once

#include <string>
#include <vector>

#include "battle/actors/ActorBuffRecords.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

// A potion in effect on a caster: its key and the potions it keeps from being drunk meanwhile.
struct AppliedPotionInfo {
  std::string potionKey;
  std::vector<std::string> noDuplications;

  // `key` may not be drunk while this potion is in effect (the toast "UI_CantDuplicationTooltip"
  // says so).
  bool CheckDuplication(const std::string& key) const;
};

// Potions as drunk, from their consumable rows.
struct PotionDataSet {
  // One control per entry of the row's PotionStatus list, with PotionType and PotionVar_0 at the
  // same position; PotionVar_1 to PotionVar_3 give 0 where they are shorter. The three lists
  // must be equally long: the controls stop at the shortest (logged).
  static std::vector<Data_Potion_StatusControl> GetStatusControls(const MSP_Item_ETC& row);
  static Data_Potion GetPotion(const MSP_Item_ETC& row);
};

}  // namespace halvane
