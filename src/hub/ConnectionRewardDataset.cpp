/*
 * Decides which play-time steps can be claimed by comparing the schedule's minutes with the
 * player's saved record. Saved fetches that record by EventKey and EventPeriodIndex, and both
 * CheckCanGet forms bring its seconds down to whole minutes before they ask Reached.
 */
#include "hub/ConnectionRewardDataset.h"

#include "hub/RewardProgress.h"

namespace halvane {

namespace {
// A flag list shorter than the schedule has nothing to take beyond its end.
bool Untaken(const std::vector<bool>& flags, size_t index) { return index < flags.size() && !flags[index]; }
}  // namespace

std::optional<ConnectionRewardData> ConnectionRewardDataset::Saved(RewardProgress& progress) const {
  return progress.GetConnectionRewardData(EventKey.str(), EventPeriodIndex);
}

bool ConnectionRewardDataset::Reached(const base::List<float>& steps, int64_t minutes, size_t index) {
  if (!steps || index >= steps->size()) return false;
  return static_cast<double>(minutes) >= static_cast<double>((*steps)[index]);
}

int64_t ConnectionRewardDataset::SavedMinutes(RewardProgress& progress) const {
  const std::optional<ConnectionRewardData> saved = Saved(progress);
  // Integer division drops the started minute: 119 saved seconds give 1, so a 2-minute step opens
  // at 120.
  return saved ? saved->connectionTime / 60 : 0;
}

bool ConnectionRewardDataset::CheckCanGet(RewardProgress& progress, int32_t index) const {
  if (index < 0) return false;
  return Reached(ConnectionTime, SavedMinutes(progress), static_cast<size_t>(index));
}

bool ConnectionRewardDataset::CheckCanGet(RewardProgress& progress) const {
  const std::optional<ConnectionRewardData> saved = Saved(progress);
  if (!saved || !ConnectionTime) return false;
  const int64_t minutes = saved->connectionTime / 60;
  for (size_t i = 0; i < ConnectionTime->size(); ++i) {
    // Skips rather than stops, so the steps need not be listed in ascending order.
    if (!Reached(ConnectionTime, minutes, i)) continue;
    if (Untaken(saved->receivedReward, i) || Untaken(saved->receivedReward_BattlePass, i)) return true;
  }
  return false;
}

}  // namespace halvane
