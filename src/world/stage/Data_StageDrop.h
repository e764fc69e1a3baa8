#pragma once

#include <cstdint>

#include "base/Nullable.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "data/balance/CommonDropData.h"
#include "data/balance/MSPBase.h"
#include "data/balance/StageSchemas.h"

namespace halvane {

// The running stage's drop record, built with the running stage data from the stage's
// NormalStage row: what a clear, each battle and a repeat clear grant. The reward views share
// its lists, so the stage flow holds it by shared pointer.
struct Data_StageDrop {
  HALVANE_MEMBER_ENUM(ClearRewardType, None = 0, Equipment = 1, Material = 2, Supporter = 3)

  base::Text dropID;
  float dropItemLVMin = 0;
  float dropItemLVMax = 0;
  // The row's own lists (not copies), kept alive by the row; none when the row has none.
  ListRef<base::Text> DropID_List;
  ListRef<float> DropItemLVMin_List;
  ListRef<float> DropItemLVMax_List;
  float dungeonLVDropItemLVUp = 0;

  // Clear reward: its kind, the prefix, grade and reinforce lists, the equipment slots and
  // tiers, the level range, a fixed item key and the count.
  ClearRewardType clearRewardType = ClearRewardType::None;
  base::List<int32_t> clearRewardPrefix;
  base::List<int32_t> clearRewardGrade;
  base::List<int32_t> clearRewardReinforce;
  base::List<base::Text> clearRewardItemType;
  base::List<int32_t> clearRewardItemTier;
  float clearRewardLVMin = 0;
  float clearRewardLVMax = 0;
  base::Text clearRewardItemID;
  int32_t clearRewardCount = 0;

  // Repeat-clear rewards, four parallel lists: key, chance (a fraction), count range with the
  // maximum excluded.
  base::List<base::Text> retryClearRewardItemID;
  base::List<float> retryClearRewardRate;
  base::List<int32_t> retryClearRewardCount_Min;
  base::List<int32_t> retryClearRewardCount_Max;

  // Battle rewards: per battle, the item keys and their counts at the same positions.
  base::List<base::List<base::Text>> battleRewardItemIDs;
  base::List<base::List<int64_t>> battleRewardItemCounts;

  bool star_0 = false;
  bool star_1 = false;
  bool star_2 = false;

  Data_StageDrop() = default;
  // The row's drop lists and empty clear-reward lists; everything else stays empty. A missing
  // row leaves the whole record empty.
  explicit Data_StageDrop(const RecordPtr<MSP_NormalStage>& row);
  // The same with empty repeat-clear key and count lists, as the running stage and the drop
  // list screen build it. The difficulty selects nothing: the lists cover every difficulty.
  Data_StageDrop(const RecordPtr<MSP_NormalStage>& row, GameDefine::DifficultyType difficulty);
};

}  // namespace halvane
