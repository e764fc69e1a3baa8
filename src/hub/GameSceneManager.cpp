/*
 * Loads scenes by name behind a loading view. Load sets isLoadScene and shows the view, and
 * RunLoad clears the flag before it asks to hide, because SetLoadingView refuses to hide while the
 * flag is set. The overlay itself is reached through Core, and is left alone when Core has none.
 */
#include "hub/GameSceneManager.h"

#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "hub/FrameRoutines.h"

namespace halvane {

namespace {

void SetForceSemiLoading(bool on) {
  Core* core = Core::Instance();
  if (core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(on);
}

engine::Task<void> RunLoad(engine::Ref<GameSceneManager> self, engine::CancellationToken token,
                           std::string name, engine::LoadSceneMode mode) {
  engine::Task<bool> load = LoadSceneRoutine(std::move(token), name, mode);
  const bool loaded = co_await std::move(load);
  // Read only after the wait, as the manager may be gone by then; in that case no error is logged
  // either.
  GameSceneManager* manager = self.Get();
  if (!manager) co_return;
  // A scene that does not exist leaves no load running: the loading view must not stay up
  // for good.
  if (!loaded) GameUtils::Error("LoadScene / no scene " + name);
  manager->isLoadScene = false;
  manager->SetLoadingView(false);
}

}  // namespace

void GameSceneManager::LoadScene(std::string_view sceneName) {
  Load(sceneName, engine::LoadSceneMode::Single);
}

void GameSceneManager::LoadSceneAdditive(std::string_view sceneName) {
  Load(sceneName, engine::LoadSceneMode::Additive);
}

void GameSceneManager::Load(std::string_view sceneName, engine::LoadSceneMode mode) {
  GameUtils::Log("LoadScene / " + std::string(sceneName));
  isLoadScene = true;
  SetLoadingView(true);
  RunLoad(this, gameObject()->GetCancellationTokenOnDestroy(), std::string(sceneName), mode).Forget();
}

void GameSceneManager::SetLoadingView(bool isView) {
  GameUtils::Log(std::string("SetLoadingView = ") + (isView ? "True" : "False"));
  if (!isView && (!allowLadingViewHide || isLoadScene)) return;
  // A pending hide is dropped first. Otherwise a view shown 0.05 s after a hide request would
  // vanish 0.05 s later.
  LoadingHideTimer.Dispose();
  LoadingHideTimer = engine::Subscription();
  if (isView) {
    SetForceSemiLoading(true);
  } else {
    // Unscaled time lets the hide run even when game time is paused.
    LoadingHideTimer = engine::Timer(
        0.1, [] { SetForceSemiLoading(false); }, engine::TimeKind::Unscaled);
    LoadingHideTimer.AddTo(this);
  }
}

}  // namespace halvane
