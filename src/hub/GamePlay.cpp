/*
 * Loads the in-game scene and then the HUD scene on top of what is running, with the ui object
 * shown meanwhile. Start launches LoadStageScenes without waiting for it, and when both loads
 * succeed OnAllLoadComplete takes the views down one frame later and connects the chat. The
 * callbacks hold a Ref instead of a bare pointer, since this object may be destroyed while a load
 * runs.
 */
#include "hub/GamePlay.h"

#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "hub/FrameRoutines.h"
#include "hub/GameSceneManager.h"

namespace halvane {

engine::Ref<GamePlay> GamePlay::_instance;

namespace {

engine::Task<void> LoadStageScenes(engine::Ref<GamePlay> self, engine::CancellationToken token,
                                   std::function<void()> onComplete) {
  // One awaited task per statement, held in a local: temporaries that live across a
  // suspension are not safe with every compiler.
  engine::Task<bool> inGame =
      LoadSceneRoutine(token, std::string(GameSceneManager::InGameScene), engine::LoadSceneMode::Additive);
  const bool inGameLoaded = co_await std::move(inGame);
  // A failed or cancelled first load ends the routine, so the HUD scene is not tried and
  // onComplete does not run.
  if (!inGameLoaded) co_return;
  engine::Task<bool> outGame =
      LoadSceneRoutine(token, std::string(GameSceneManager::OutGameScene), engine::LoadSceneMode::Additive);
  const bool outGameLoaded = co_await std::move(outGame);
  if (outGameLoaded && self) onComplete();
}

}  // namespace

GamePlay* GamePlay::Instance() {
  if (GamePlay* cached = _instance.Get()) return cached;
  GamePlay* found = FindByObjectName<GamePlay>(ObjectName, "GamePlay Instance Null");
  _instance = found;
  return found;
}

void GamePlay::Awake() {
  // The search goes by object name, so the cached component need not be this one.
  if (!_instance) Instance();
}

void GamePlay::OnDestroy() {
  // A component that is not the cached one leaves the cache alone when it goes.
  if (_instance == this) _instance.Reset();
}

void GamePlay::Start() {
  GameUtils::Log("Loaded GamePlay");
  if (AppEventLink* events = AppEventLink::Instance())
    events->LogEvent_UserFlow_Beginning(AppEventLink::UserFlowBeginningType::GamePlay_Start);
  if (ui) ui->SetActive(true);
  engine::Ref<GamePlay> self = this;
  LoadStageScenes(self, gameObject()->GetCancellationTokenOnDestroy(), [self] {
    if (GamePlay* gamePlay = self.Get()) gamePlay->OnAllLoadComplete();
  }).Forget();
}

void GamePlay::OnAllLoadComplete() {
  GameUtils::Log("GamePlay AllLoadComplete");
  engine::Ref<GamePlay> self = this;
  RunNextFrame(this, [self] {
    Core* core = Core::Instance();
    // The scene manager ignores this request while a load of its own is running.
    if (core && core->gameSceneManager) core->gameSceneManager->SetLoadingView(false);
    if (GamePlay* gamePlay = self.Get(); gamePlay && gamePlay->ui) gamePlay->ui->SetActive(false);
    if (core && core->photonChatManager) core->photonChatManager->Connect();
  });
}

}  // namespace halvane
