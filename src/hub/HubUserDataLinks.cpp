/*
 * Answers the user data store's questions by looking the hub up again on each call, so binding or
 * unbinding one takes effect at the next question. Without a hub the stage queries fall back to
 * standIn_, while Balance and Heroes give null, which callers must check.
 */
#include "hub/HubUserDataLinks.h"

#include "data/balance/HeroesDataSet.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

IStageQueries::DifficultyAndChapter HubStageQueries::GetLimitPenance() {
  Core* core = Core::Instance();
  return core ? core->GetLimitPenance() : standIn_.GetLimitPenance();
}

IStageQueries::DifficultyAndChapter HubStageQueries::GetPrevStageDifAndChapter(GameDefine::DifficultyType dif,
                                                                               int32_t chapter) {
  Core* core = Core::Instance();
  return core ? core->GetPrevStageDifAndChapter(dif, chapter)
              : standIn_.GetPrevStageDifAndChapter(dif, chapter);
}

MSPManager* HubUserDataGameLinks::Balance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

const HeroesDataSet* HubUserDataGameLinks::Heroes() {
  Core* core = Core::Instance();
  return core ? core->_HeroesDataSet.get() : nullptr;
}

// Depends on InGameLink's instance, not on a Core lookup like the two above.
std::optional<StageLoadData::RunningStage> HubUserDataGameLinks::RunningStage() {
  InGameLink* root = InGameLink::Instance();
  return root ? root->RunningStage() : std::nullopt;
}

}  // namespace halvane
