/*
 * Works through sequenceList one step a frame and completes the load when the list is empty.
 * RunFirstSequence takes the front step, and RunSequenceDelayFrame runs it a frame later and calls
 * RunFirstSequence again if the step has autoNext. A step without autoNext halts the chain until
 * RunFirstSequence is called from elsewhere. Steps should be queued before Start, because an empty
 * list completes the load at once.
 */
#include "hub/GamePlayLoader.h"

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/StaticSet.h"
#include "engine/Time.h"
#include "hub/Core.h"
#include "hub/FrameRoutines.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

engine::Ref<GamePlayLoader> GamePlayLoader::_instance;

GamePlayLoader* GamePlayLoader::Instance() {
  if (GamePlayLoader* cached = _instance.Get()) return cached;
  GamePlayLoader* found = FindByObjectName<GamePlayLoader>(ObjectName, "GamePlayLoader Instance Null");
  _instance = found;
  return found;
}

void GamePlayLoader::Awake() {
  if (!_instance) Instance();
}

void GamePlayLoader::OnDestroy() {
  if (_instance == this) _instance.Reset();
}

void GamePlayLoader::Start() {
  GameUtils::Log(base::Format("GamePlayLoader / Start / {0}", engine::Time::realtimeSinceStartup()));
  RunFirstSequence();
}

void GamePlayLoader::RunFirstSequence() {
  if (!sequenceList.empty()) {
    // The step is moved out first because the erase destroys its element in the list.
    DataAction step = std::move(sequenceList.front());
    sequenceList.erase(sequenceList.begin());
    // Counted before the bar is updated, so the first step shows as 1.
    ++currentActionCount;
    if (sequentialProgressBar) sequentialProgressBar->SetProgressText(currentActionCount, step.whatText);
    RunSequenceDelayFrame(std::move(step.method), step.autoNext);
    return;
  }
  GameUtils::Log(base::Format("GamePlayLoader / End / {0}", engine::Time::realtimeSinceStartup()));
  OnCompleteLoader();
  if (sequentialProgressBar) sequentialProgressBar->SetProgressText(sequentialProgressBar->maxNum(), "");
  engine::Ref<GamePlayLoader> self = this;
  // The bar is filled now and hidden a frame later, together with the canvas.
  RunNextFrame(this, [self] {
    GamePlayLoader* loader = self.Get();
    if (!loader) return;
    if (loader->sequentialProgressBar) loader->sequentialProgressBar->gameObject()->SetActive(false);
    if (loader->canvas) loader->canvas->SetActive(false);
  });
}

void GamePlayLoader::RunSequenceDelayFrame(std::function<void()> method, bool autoNext) {
  engine::Ref<GamePlayLoader> self = this;
  RunNextFrame(this, [self, method = std::move(method), autoNext] {
    if (method) method();
    // The loader is looked up only after the step has run, since the step itself may destroy it.
    if (GamePlayLoader* loader = self.Get(); loader && autoNext) loader->RunFirstSequence();
  });
}

void GamePlayLoader::OnCompleteLoader() {
  if (InGameLink* inGame = InGameLink::Instance()) inGame->CheckDPadView();
  if (MainMenuLink* lobby = MainMenuLink::Instance()) lobby->Footer_OnWorldButtonClicked();
  Core* core = Core::Instance();
  if (core && core->photonChatManager) core->photonChatManager->Connect();
  CheckUpdateReward();
  if (AppEventLink* events = AppEventLink::Instance()) events->LogEvent_HeroLevel();
  if (InGameLink* inGame = InGameLink::Instance()) inGame->DoInGameLoadComplete();
  // Set last, so the flag still reads false during the calls above unless the load had completed
  // before.
  loadCompleted = true;
}

void GamePlayLoader::CheckUpdateReward() {
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) return;
  // A stored code of 41 against an app code of 42 shows the popup, while equal codes skip it.
  // SetUpdateVersionCode is called even when there is no popup manager to show it.
  if (core->userSecureDataManager->GetUpdateVersionCode() < StaticSet::AppVersionCode) {
    if (core->uiPopUpManager) core->uiPopUpManager->Show("UI_PopUp_UpdateReward");
    core->userSecureDataManager->SetUpdateVersionCode();
  }
}

int32_t GamePlayDatas::GetPlayerLevelFromExp(float /*exp*/) {
  Core* core = Core::Instance();
  // Level 1 is the answer while the core or its user data is missing.
  return core && core->userSecureDataManager ? core->userSecureDataManager->GetHeroLevel() : 1;
}

}  // namespace halvane
