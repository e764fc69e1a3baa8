/*
 * Builds the text keys of reward and stage progress, and answers progress questions from the user
 * data store and the balance store. Period records pass straight through from the user store,
 * while stage clears and chapter lengths are worked out here. Nothing is written.
 */
#include "hub/RewardProgress.h"

#include <algorithm>

#include "data/balance/MSPManager.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

std::string RewardProgress::ConnectionRewardKey(std::string_view eventKey, int32_t periodIndex) {
  return "ConnectionRewardData_" + std::string(eventKey) + "_" + std::to_string(periodIndex);
}

std::string RewardProgress::EventRewardKey(std::string_view eventKey, int32_t periodIndex) {
  return "EventRewardData_" + std::string(eventKey) + "_" + std::to_string(periodIndex);
}

// StageKey(1, 0) gives "Chapter1_Stage0", the literal CheckStageClear compares with, so the two
// must change together.
std::string RewardProgress::StageKey(int32_t chapter, int32_t stage) {
  return "Chapter" + std::to_string(chapter) + "_Stage" + std::to_string(stage);
}

std::optional<ConnectionRewardData> StoredRewardProgress::GetConnectionRewardData(std::string_view eventKey,
                                                                                  int32_t periodIndex) {
  return store_.GetConnectionRewardData(eventKey, periodIndex);
}

std::optional<EventRewardData> StoredRewardProgress::GetEventRewardData(std::string_view eventKey,
                                                                        int32_t periodIndex) {
  return store_.GetEventRewardData(eventKey, periodIndex);
}

bool StoredRewardProgress::CheckStageClear(std::string_view stageKey) {
  if (stageKey == "Chapter1_Stage0") return true;
  // The star conditions met on the stage; the first one is the clear itself.
  const base::List<int32_t> stars =
      store_.GetJson<base::List<int32_t>>("StageStarClearData_" + std::string(stageKey));
  // Condition 0 may stand anywhere in the list: [2, 0] is cleared, [1, 2] is not. A null list is
  // not cleared.
  return stars && std::find(stars->begin(), stars->end(), 0) != stars->end();
}

int32_t StoredRewardProgress::GetNormalChapterLastStage(int32_t chapter) {
  if (!balance_) return 0;
  const auto& chapters = balance_->MainChapter();
  const auto it = chapters.find("MainChapter_" + std::to_string(chapter));
  if (it == chapters.end() || !it->second || !it->second->StageCnt) return 0;
  // The length of the StageCnt list is the answer; its values are not read.
  return static_cast<int32_t>(it->second->StageCnt->size());
}

}  // namespace halvane
