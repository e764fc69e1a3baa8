#include "data/balance/CommonDropData.h"

#include <algorithm>

#include "common/GameUtilsLog.h"

namespace halvane {

template <class Row>
void CommonDropData::TakeSharedColumns(const std::shared_ptr<Row>& row) {
  Item_Type = ShareList(row, row->Item_Type);
  Item_DropTier = ShareList(row, row->Item_DropTier);
  Item_Reinforce = ShareList(row, row->Item_Reinforce);
  Item_Grade = ShareList(row, row->Item_Grade);
  Item_Prefix = ShareList(row, row->Item_Prefix);
  ETCItem_DropTier = ShareList(row, row->ETCItem_DropTier);
  GoldMin = row->GoldMin;
  GoldMax = row->GoldMax;
  DropCount = row->DropCount;
  DropChance_None = row->DropChance_None;
  DropChance_Gold = row->DropChance_Gold;
  DropChance_Item = row->DropChance_Item;
  DropChance_ETCItem = row->DropChance_ETCItem;
}

CommonDropData::CommonDropData(const RecordPtr<MSP_Monster_Drop>& row) {
  if (!row) return;
  TakeSharedColumns(row);
  Item_Specific_DropCount = row->Item_Specific_DropCount;
  Item_Specific_Key = ShareList(row, row->Item_Specific_Key);
  Item_Specific_DropChance = ShareList(row, row->Item_Specific_DropChance);
}

CommonDropData::CommonDropData(const RecordPtr<MSP_NormalStage_Drop>& row) {
  if (!row) return;
  TakeSharedColumns(row);
}

CommonDropData::CommonDropData(const RecordPtr<MSP_RandomBox>&, bool, ListRef<int32_t> gradeChance) {
  if (gradeChance) Item_Grade = std::move(gradeChance);
}

std::vector<int32_t> CommonDropData::ListedETCItemDropTiers() const {
  constexpr int32_t Placeholder = -99;
  std::vector<int32_t> tiers;
  if (!ETCItem_DropTier) return tiers;
  for (int32_t tier : *ETCItem_DropTier) {
    if (tier == Placeholder || std::find(tiers.begin(), tiers.end(), tier) != tiers.end()) continue;
    tiers.push_back(tier);
  }
  return tiers;
}

namespace {

// A count between the minimum (included) and the maximum (excluded). A range the data gives
// upside down yields its minimum instead of failing the whole reward.
int32_t DrawCount(IRandomSource& random, int32_t min, int32_t max) {
  if (min > max) return min;
  return random.Next(min, max);
}

}  // namespace

void CommonStageRetryClearReward::Draw(const base::List<base::Text>& keys, const base::List<float>& rates,
                                       const base::List<int32_t>& mins, const base::List<int32_t>& maxs,
                                       IRandomSource& random) {
  if (!keys || keys->empty()) return;
  Item_IDs = *keys;

  // The four lists are meant to be parallel. Whatever the data gives, there is one count per
  // key, so that the reward screens can pair them: a key without a rate, or without a count
  // range, grants nothing (and draws nothing); rates beyond the keys are not drawn.
  const auto& rateList = base::Items(rates);
  const auto& minList = base::Items(mins);
  const auto& maxList = base::Items(maxs);
  const auto hasRange = [&](size_t i) { return i < minList.size() && i < maxList.size(); };
  for (size_t i = 0; i < Item_IDs.size(); ++i) {
    int32_t count = 0;
    if (i < rateList.size() && RandomBoolFromPercent(random, rateList[i]) && hasRange(i))
      count = DrawCount(random, minList[i], maxList[i]);
    Item_Count.push_back(count);
  }

  if (std::all_of(Item_Count.begin(), Item_Count.end(), [](int32_t count) { return count == 0; })) {
    GameUtils::Log("CommonDropData CommonStageRetryClearReward 반복보상 최소 한가지 획득 로직!");
    // One position uniformly among those that can grant: with complete data, every key.
    std::vector<size_t> granting;
    for (size_t i = 0; i < Item_IDs.size(); ++i)
      if (hasRange(i)) granting.push_back(i);
    if (!granting.empty()) {
      const int32_t pick = RandomRange(random, 0, static_cast<int32_t>(granting.size()));
      const size_t at = granting[static_cast<size_t>(pick)];
      Item_Count[at] = DrawCount(random, minList[at], maxList[at]);
    }
  }
}

}  // namespace halvane
