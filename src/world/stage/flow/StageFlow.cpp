/*
 * Answers the questions that the hub, the boot and the network error panel put to the stage side,
 * so that they reach it only through link interfaces. Install publishes the function-local static
 * objects, whose addresses stay valid for the rest of the run. The objects keep no data of their
 * own here: each answer is gathered at the call from the stage data, the running in-game root or
 * the user data store.
 */
#include "world/stage/flow/StageFlow.h"

#include <memory>

#include "base/Format.h"
#include "battle/shots/ShotSelectManager.h"
#include "common/GameUtilsLog.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

StageFlow& StageFlow::Shared() {
  static StageFlow flow;
  return flow;
}

void StageFlow::Install() {
  StageFlowLink::SetInstance(&Shared());
  BootProgressLink::SetInstance(&StageResumeCheck::Shared());
  NetworkErrorStageLink::SetInstance(&StageNetworkErrorPause::Shared());
  ShotCardStage::currentStageStartLevel = &StageDataUtils::GetCurrentStageStartLevel;
}

StageResumeCheck& StageResumeCheck::Shared() {
  static StageResumeCheck check;
  return check;
}

bool StageResumeCheck::CheckGameProgress() { return StageDataUtils::CheckGameProgress(); }

StageNetworkErrorPause& StageNetworkErrorPause::Shared() {
  static StageNetworkErrorPause pause;
  return pause;
}

namespace {
// The cast yields null when the link is empty or holds another type, and an inactive object counts
// as no stage, so both methods of the pause below share one test.
InGame* RunningRoot() {
  auto* root = dynamic_cast<InGame*>(InGameLink::Instance());
  return root && root->gameObject() && root->gameObject()->activeInHierarchy() ? root : nullptr;
}
}  // namespace

bool StageNetworkErrorPause::IsStageRunning() const { return RunningRoot() != nullptr; }

void StageNetworkErrorPause::PauseInGame(bool onOff, std::string_view popupName) {
  if (InGame* root = RunningRoot()) root->PauseInGame(onOff, popupName);
}

int32_t StageFlow::TotalMonsterExpForMopup(int32_t chapter, int32_t stage) {
  const std::shared_ptr<StageDataSet> data = StageDataSet::LoadNormalStage(chapter, stage);
  return data ? data->GetTotalMonsterEXP_ForDungeonMopup() : 0;
}

// A running result wins over the stored one. Without a manager, or when the manager holds no
// result, the gains come from the store, and without a store they are value-initialized.
MopupResult StageFlow::UpdateRunningResult() {
  // The live record of the running stage, with the current room's time recorded and saved.
  if (GameResultManagerLink* manager = InGame::GameResultManager()) {
    const std::shared_ptr<StageDataSet> stage = InGame::stageData();
    if (stage) manager->UpdateUserData(*stage);
    if (const Data_InGameResult* result = manager->Result())
      return {result->obtainedExp, result->obtainedGold, result->obtainedEtc};
  }
  UserSecureDataManager* keys = StageDataLinks::Instance().UserData();
  if (!keys) return {};
  const Data_InGameResult result = keys->GetGameResultData();
  return {result.obtainedExp, result.obtainedGold, result.obtainedEtc};
}

}  // namespace halvane
