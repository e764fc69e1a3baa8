#include "world/stage/data/Data_MonsterDrop.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

// The row's drop table for the difficulty index; see the constructor.
base::Text DropIdAt(const MSP_Monster& row, int32_t index) {
  const std::vector<base::Text>& ids = base::Items(row.DropID_List);
  if (ids.empty()) return base::Text("");
  if (index >= 0 && static_cast<size_t>(index) < ids.size()) return ids[static_cast<size_t>(index)];
  const size_t taken = index < 0 ? 0 : ids.size() - 1;
  GameUtils::Error(
      base::Format("Data_MonsterDrop / Data_MonsterDrop() / {0}: no drop table for difficulty {1} "
                   "of {2}, {3} taken",
                   row.Key, index, static_cast<int32_t>(ids.size()), ids[taken]));
  return ids[taken];
}

// Base + level x per-level in 64 bits (three 32-bit terms cannot overflow it), held to the 32-bit
// range the reward counts in: a huge table gives the most experience there is, never a negative
// reward wrapped round from it.
int32_t SaturatedExp(int32_t base, int32_t level, int32_t perLevel) {
  const int64_t sum =
      static_cast<int64_t>(base) + static_cast<int64_t>(level) * static_cast<int64_t>(perLevel);
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

Data_MonsterDrop::Data_MonsterDrop(const MSP_Monster& row, int32_t level) {
  const std::shared_ptr<StageDataSet> running = RunningStageData::Get();
  dropID = DropIdAt(row, running ? static_cast<int32_t>(running->difficultyType) : 0);

  dropAddCountMin = row.DropAddCountMin;
  dropAddCountMax = row.DropAddCountMax;
  dropAddCount = GameUtils::EngineRandom().Range(dropAddCountMin, dropAddCountMax);

  getEXP_Base = row.GetEXP_Base;
  getEXP_LVUp = row.GetEXP_LVUp;
  getEXP = static_cast<float>(SaturatedExp(getEXP_Base, level, getEXP_LVUp));
}

}  // namespace halvane
