/*
 * Fills a drop record from a stage row, sharing the row's three drop lists and setting the reward
 * lists to present but empty.
 */
#include "world/stage/Data_StageDrop.h"

#include <vector>

namespace halvane {

Data_StageDrop::Data_StageDrop(const RecordPtr<MSP_NormalStage>& row) {
  if (!row) return;
  DropID_List = ShareList(row, row->DropID_List);
  DropItemLVMin_List = ShareList(row, row->DropItemLVMin_List);
  DropItemLVMax_List = ShareList(row, row->DropItemLVMax_List);
  dungeonLVDropItemLVUp = 0;
  clearRewardPrefix.emplace();
  clearRewardGrade.emplace();
  clearRewardReinforce.emplace();
  clearRewardItemType.emplace();
  clearRewardItemTier.emplace();
}

Data_StageDrop::Data_StageDrop(const RecordPtr<MSP_NormalStage>& row, GameDefine::DifficultyType difficulty)
    : Data_StageDrop(row) {
  (void)difficulty;
  // The early return of the delegated constructor does not end this one, so the row is tested
  // again.
  if (!row) return;
  retryClearRewardItemID.emplace();
  retryClearRewardCount_Min.emplace();
  retryClearRewardCount_Max.emplace();
}

}  // namespace halvane
