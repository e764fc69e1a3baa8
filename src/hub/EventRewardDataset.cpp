/*
 * Decides whether an event's missions are met, whether a reward is waiting and how much of the
 * stage span is cleared. StageOf turns a mission's text parameters into a chapter and a stage, and
 * CheckClear puts that pair to the player's progress. CheckCanGet combines CheckClear with the
 * saved received flags, while GetClearRate walks the stages itself.
 */
#include "hub/EventRewardDataset.h"

#include "hub/RewardProgress.h"
#include "save/UserDataText.h"

namespace halvane {

namespace {
constexpr int32_t kNormalStageClear =
    static_cast<int32_t>(EventRewardDataset::EventClearType::NormalStageClear);
}  // namespace

std::optional<std::pair<int32_t, int32_t>> EventRewardDataset::StageOf(size_t index) const {
  if (!ClearValue || index >= ClearValue->size()) return std::nullopt;
  const base::List<base::Text>& values = (*ClearValue)[index];
  // Only the first two texts are read: ["1","5"] gives (1, 5), and ["1"] gives none.
  if (!values || values->size() < 2 || (*values)[0].IsNull() || (*values)[1].IsNull()) return std::nullopt;
  const std::optional<int32_t> chapter = UserDataText::TryParseInt32((*values)[0].str());
  const std::optional<int32_t> stage = UserDataText::TryParseInt32((*values)[1].str());
  if (!chapter || !stage) return std::nullopt;
  return std::make_pair(*chapter, *stage);
}

bool EventRewardDataset::CheckClear(RewardProgress& progress, int32_t index) const {
  if (index < 0 || !ClearType || static_cast<size_t>(index) >= ClearType->size()) return false;
  // A mission of another condition kind is never met here, so CheckCanGet passes over it too.
  if ((*ClearType)[static_cast<size_t>(index)] != kNormalStageClear) return false;
  const auto stage = StageOf(static_cast<size_t>(index));
  return stage && progress.CheckStageClear(RewardProgress::StageKey(stage->first, stage->second));
}

bool EventRewardDataset::CheckCanGet(RewardProgress& progress) const {
  // EventKey and EventPeriodIndex select the saved record, so both must be set before this call.
  const std::optional<EventRewardData> saved = progress.GetEventRewardData(EventKey.str(), EventPeriodIndex);
  if (!saved || !ClearType) return false;
  for (size_t i = 0; i < ClearType->size(); ++i) {
    // A flag list shorter than the missions leaves the missions beyond its end unclaimable.
    if (i >= saved->receivedReward.size() || saved->receivedReward[i]) continue;
    if (CheckClear(progress, static_cast<int32_t>(i))) return true;
  }
  return false;
}

std::pair<float, float> EventRewardDataset::GetClearRate(RewardProgress& progress) const {
  const size_t count = ClearType ? ClearType->size() : 0;
  // The fallback is nothing cleared out of the number of missions: two missions, one of another
  // kind, give (0, 2).
  const std::pair<float, float> notStages{0.0f, static_cast<float>(count)};
  if (count == 0) return notStages;
  for (const int32_t type : *ClearType) {
    if (type != kNormalStageClear) return notStages;
  }
  const auto first = StageOf(0);
  const auto last = StageOf(count - 1);
  if (!first || !last) return notStages;
  // The missions between the first and the last must be readable but do not change the span.
  for (size_t i = 1; i + 1 < count; ++i) {
    if (!StageOf(i)) return notStages;
  }
  if (last->first < first->first) return {0.0f, 0.0f};

  // The first mission's stage plays no part: the span starts at stage 1 of its chapter.
  float cleared = 0;
  float total = 0;
  // With first mission (1, 5), last mission (2, 3) and a chapter 1 of 10 stages, this walks 1-1 to
  // 1-10 and 2-1 to 2-3, a total of 13.
  for (int32_t chapter = first->first; chapter <= last->first; ++chapter) {
    const int32_t lastStage =
        chapter == last->first ? last->second : progress.GetNormalChapterLastStage(chapter);
    for (int32_t stage = 1; stage <= lastStage; ++stage) {
      total += 1;
      if (progress.CheckStageClear(RewardProgress::StageKey(chapter, stage))) cleared += 1;
    }
  }
  return {cleared, total};
}

}  // namespace halvane
