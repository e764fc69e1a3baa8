/*
 * Opens the result popup through the hub's popup manager when the clear flow reports a finished
 * stage, and keeps the temple mode's record where no popup is shown. Install puts one static
 * instance into the clear flow's slot, and the flow's calls come in through that. The last opened
 * screen and the last temple record live in function-local statics, so they outlast a single stage
 * and are shared by all callers.
 */
#include "world/stage/flow/GameResultScreens.h"

#include <memory>
#include <optional>
#include <utility>

#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/StageResultData.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {

namespace {
engine::Ref<UI_PopUp_GameResult>& Shown() {
  static engine::Ref<UI_PopUp_GameResult> shown;
  return shown;
}
std::optional<StageResultRecord>& TempleShown() {
  static std::optional<StageResultRecord> shown;
  return shown;
}
}  // namespace

UI_PopUp_GameResult* GameResultScreens::LastShown() { return Shown().Get(); }

const std::optional<StageResultRecord>& GameResultScreens::LastTempleResult() { return TempleShown(); }

void GameResultScreens::ForgetTempleResult() { TempleShown().reset(); }

void GameResultScreens::KeepTempleResult(const StageResultRecord& record) { TempleShown() = record; }

void GameResultScreens::ShowSelectWay(const StageDataSet& /*stage*/, bool /*immediateSelect*/) {
  GameUtils::Warning("GameResultScreens: no route-choice popup exists; none is shown");
}

void GameResultScreens::HideSelectWay() {
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(SelectWayPopUpName);
}

// Without a hub, popup manager or screen, onComplete runs at once, so a caller waiting for the
// popup to close is not left hanging.
void GameResultScreens::ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) {
  Core* hub = Core::Instance();
  UI_PopUp_GameResult* screen =
      hub && hub->uiPopUpManager
          ? hub->uiPopUpManager->ShowAndGet<UI_PopUp_GameResult>(UI_PopUp_GameResult::PopUpName, false)
          : nullptr;
  if (!screen) {
    GameUtils::Error(std::string("GameResultScreens: no result screen ") + UI_PopUp_GameResult::PopUpName);
    if (onComplete) onComplete();
    return;
  }
  // Every kind other than Win is shown as Fail.
  const StageResultType type =
      record.kind == StageResultRecord::Kind::Win ? StageResultType::Win : StageResultType::Fail;
  // The popup shares the live running result instead of getting a snapshot of it.
  auto data = std::make_shared<StageResultData>(type, record.stage,
                                                GameResultManager::SharedDataInGameResult(), record.starData);
  // Set before the refresh, so LastShown already names this screen while the refresh runs.
  Shown() = screen;
  screen->SetGameResultAndRefresh(std::move(data), std::move(onComplete));
}

void GameResultScreens::ShowTempleGameResult(const StageResultRecord& record) {
  // The temple mode's own popup is still to come: the record it would show is kept, so the
  // headless run can tell the temple result from a Normal stage's.
  KeepTempleResult(record);
  GameUtils::Warning("GameResultScreens: no temple result popup exists; none is shown");
}

void GameResultScreens::Install() {
  static GameResultScreens screens;
  if (!StageClearScreensLink::registered) StageClearScreensLink::registered = &screens;
}

}  // namespace halvane
