#pragma once

#include <cstdint>

#include "base/Nullable.h"

namespace halvane {

// The running stage's drop record, built by the stage flow from the stage's NormalStage row and
// difficulty: what a clear, each battle and a repeat clear grant. The reward views share its
// lists, so the stage flow holds it by shared pointer.
struct Data_StageDrop {
  // Clear reward: the item's kind, tier, reinforce, grade and prefix lists, its key and count.
  base::List<base::Text> clearRewardItemType;
  base::List<int32_t> clearRewardItemTier;
  base::List<int32_t> clearRewardReinforce;
  base::List<int32_t> clearRewardGrade;
  base::List<int32_t> clearRewardPrefix;
  base::Text clearRewardItemID;
  int32_t clearRewardCount = 0;

  // Battle rewards: per battle, the item keys and their counts at the same positions.
  base::List<base::List<base::Text>> battleRewardItemIDs;
  base::List<base::List<int64_t>> battleRewardItemCounts;

  // Repeat-clear rewards, four parallel lists: key, chance (a fraction), count range with the
  // maximum excluded.
  base::List<base::Text> retryClearRewardItemID;
  base::List<float> retryClearRewardRate;
  base::List<int32_t> retryClearRewardCount_Min;
  base::List<int32_t> retryClearRewardCount_Max;
};

}  // namespace halvane
