#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Nullable.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/RandomSource.h"

namespace halvane {

// A list a view shares with the row (or drop record) it was built from: no copy is made, the
// view keeps its source alive, and none stands for a list the source does not have.
template <class T>
using ListRef = std::shared_ptr<std::vector<T>>;

template <class Owner, class T>
ListRef<T> ShareList(const std::shared_ptr<Owner>& owner, base::List<T>& list) {
  if (!owner || !list) return nullptr;
  return ListRef<T>(owner, &*list);
}

// One shape for a monster's or a stage's drop table, as the drop-list screen shows it. The
// supporter and event-drop members are set by no constructor here.
struct CommonDropData {
  ListRef<base::Text> Item_Type;
  ListRef<int32_t> Item_DropTier;
  ListRef<int32_t> Item_Reinforce;
  ListRef<int32_t> Item_Grade;
  ListRef<int32_t> Item_Prefix;
  ListRef<int32_t> ETCItem_DropTier;
  float GoldMin = 0;
  float GoldMax = 0;
  int32_t DropCount = 0;
  int32_t DropChance_None = 0;
  int32_t DropChance_Gold = 0;
  int32_t DropChance_Item = 0;
  int32_t DropChance_ETCItem = 0;
  int32_t DropChance_Supporter = 0;
  base::Text Supporter_ID;
  int32_t Supporter_DropMax = 0;
  int32_t Supporter_ChanceUp = 0;
  int32_t Item_Specific_DropCount = 0;
  ListRef<base::Text> Item_Specific_Key;
  ListRef<int32_t> Item_Specific_DropChance;
  ListRef<int32_t> EventDrop_Period;
  ListRef<base::Text> EventDrop_ItemID;
  ListRef<float> EventDrop_Rate;
  ListRef<int32_t> EventDrop_MinCount;
  ListRef<int32_t> EventDrop_MaxCount;

  CommonDropData() = default;
  // A missing row leaves the view empty.
  explicit CommonDropData(const RecordPtr<MSP_Monster_Drop>& row);
  explicit CommonDropData(const RecordPtr<MSP_NormalStage_Drop>& row);
  // Only the grade chances are taken; the box row and the flag are not looked at.
  CommonDropData(const RecordPtr<MSP_RandomBox>& box, bool isFixed, ListRef<int32_t> gradeChance);

  // The ETC item tiers the table lists: distinct, in first-seen order, without the -99
  // placeholder.
  std::vector<int32_t> ListedETCItemDropTiers() const;

 protected:
  template <class Row>
  void TakeSharedColumns(const std::shared_ptr<Row>& row);
};

// The rewards of a stage's clear, repeat clear and battles come from the running stage's drop
// record (StageDrop: the stage flow's record, held by shared pointer so the views can share its
// lists).

struct CommonStageClearReward : CommonDropData {
  base::Text Item_ID;
  int32_t Item_Count = 0;

  CommonStageClearReward() = default;
  template <class StageDrop>
  explicit CommonStageClearReward(const std::shared_ptr<StageDrop>& drop) {
    if (!drop) return;
    Item_Type = ShareList(drop, drop->clearRewardItemType);
    Item_DropTier = ShareList(drop, drop->clearRewardItemTier);
    Item_Reinforce = ShareList(drop, drop->clearRewardReinforce);
    Item_Grade = ShareList(drop, drop->clearRewardGrade);
    Item_Prefix = ShareList(drop, drop->clearRewardPrefix);
    Supporter_ID = drop->clearRewardItemID;
    Item_ID = drop->clearRewardItemID;
    Item_Count = drop->clearRewardCount;
  }
};

struct CommonStageBattleReward : CommonDropData {
  // One key list per battle reward and its counts at the same position, shared with the drop
  // record; a count list the record lacks is none.
  std::vector<ListRef<base::Text>> Item_IDs;
  std::vector<ListRef<int64_t>> Item_Count;

  CommonStageBattleReward() = default;
  template <class StageDrop>
  explicit CommonStageBattleReward(const std::shared_ptr<StageDrop>& drop) {
    if (!drop || !drop->battleRewardItemIDs || drop->battleRewardItemIDs->empty()) return;
    for (auto& keys : *drop->battleRewardItemIDs) Item_IDs.push_back(ShareList(drop, keys));
    for (size_t i = 0; i < Item_IDs.size(); ++i) {
      auto& counts = drop->battleRewardItemCounts;
      Item_Count.push_back(counts && i < counts->size() ? ShareList(drop, (*counts)[i]) : nullptr);
    }
  }
};

struct CommonStageRetryClearReward : CommonDropData {
  std::vector<base::Text> Item_IDs;
  std::vector<int32_t> Item_Count;

  CommonStageRetryClearReward() = default;
  // Draws the repeat-clear rewards: each entry by its chance, with a count between its minimum
  // (included) and maximum (excluded); when every chance fails, one entry picked uniformly gets
  // a drawn count after all, so a repeat clear always grants something.
  template <class StageDrop>
  CommonStageRetryClearReward(const std::shared_ptr<StageDrop>& drop, IRandomSource& random) {
    if (!drop) return;
    Draw(drop->retryClearRewardItemID, drop->retryClearRewardRate, drop->retryClearRewardCount_Min,
         drop->retryClearRewardCount_Max, random);
  }

 private:
  void Draw(const base::List<base::Text>& keys, const base::List<float>& rates,
            const base::List<int32_t>& mins, const base::List<int32_t>& maxs, IRandomSource& random);
};

}  // namespace halvane
