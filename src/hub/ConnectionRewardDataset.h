#pragma once

#include <cstdint>
#include <optional>

#include "base/Nullable.h"
#include "save/RewardRecords.h"

namespace halvane {

class RewardProgress;

// The play-time rewards of one period: step i is reached after ConnectionTime[i] minutes of
// play and gives a free reward and a battle-pass reward.
class ConnectionRewardDataset {
 public:
  // Set by the hub when it picks the entry: the schedule row's key and the entry's position in
  // the row's list. Together they name the player's saved record of the period.
  base::Text EventKey;
  int32_t EventPeriodIndex = 0;
  // "Base" for the default entry, else the "yyMMdd" Sunday of the week it replaces.
  base::Text EventPeriodType;
  base::List<float> ConnectionTime;
  base::List<base::Text> ItemIds;
  base::List<base::Text> ItemSchema;
  base::List<float> ItemCounts;
  base::List<base::Text> ItemIds_BattlePass;
  base::List<base::Text> ItemSchema_BattlePass;
  base::List<float> ItemCounts_BattlePass;

  // Whether step `index` is reached by the saved play time (whole minutes); false for a step
  // the schedule does not have.
  bool CheckCanGet(RewardProgress& progress, int32_t index) const;
  // Whether some reached step still has a reward to take on either row.
  bool CheckCanGet(RewardProgress& progress) const;
  // The saved play time in whole minutes; 0 without a saved record.
  int64_t SavedMinutes(RewardProgress& progress) const;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("EventKey", s.EventKey);
    v("EventPeriodIndex", s.EventPeriodIndex);
    v("EventPeriodType", s.EventPeriodType);
    v("ConnectionTime", s.ConnectionTime);
    v("ItemIds", s.ItemIds);
    v("ItemSchema", s.ItemSchema);
    v("ItemCounts", s.ItemCounts);
    v("ItemIds_BattlePass", s.ItemIds_BattlePass);
    v("ItemSchema_BattlePass", s.ItemSchema_BattlePass);
    v("ItemCounts_BattlePass", s.ItemCounts_BattlePass);
  }

 private:
  std::optional<ConnectionRewardData> Saved(RewardProgress& progress) const;
  static bool Reached(const base::List<float>& steps, int64_t minutes, size_t index);
};

}  // namespace halvane
