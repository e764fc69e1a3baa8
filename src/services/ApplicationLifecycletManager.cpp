#include "services/ApplicationLifecycletManager.h"

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "core/StartLoaderLink.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

void ApplicationLifecycletManager::OnPause() {
  if (CurrentState == State::OnPause) return;
  CurrentState = State::OnPause;
  GameUtils::Log("ApplicationLifecycletManager / OnPause()");
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // Before the save file is open nothing is counted: the clock keeps its start for the next
  // pause.
  if (store && store->IsAvailable()) {
    if (core->localNotificationManager) core->localNotificationManager->OnPause();
    ApplicationLifecycleClock::totalFocusSec +=
        GameUtils::GetCompareBeforeTimeTotalSeconds(ApplicationLifecycleClock::onFocusTime);
    UpdateConnectionTime();
    // The store saved itself when it heard the pause, before these writes: a phone may end
    // the app in the background, so they go to the disk now.
    store->Commit();
  }
  if (core && core->uiPopUpManager && PausePopUpWanted()) core->uiPopUpManager->Show(PausePopUp);
}

bool ApplicationLifecycletManager::PausePopUpWanted() {
  Core* core = Core::Instance();
  const engine::Engine* engine = engine::Engine::Current();
  const engine::Scene* scene = engine ? engine->ActiveScene() : nullptr;
  if (!scene || scene->name() != GameSceneManager::StartLoaderScene) return false;
  const StartLoaderLink* loader = StartLoaderLink::Instance();
  if (!loader || !loader->loadCompleted()) return false;
  InGameLink* stage = InGameLink::Instance();
  if (!stage || !stage->gameObject() || !stage->gameObject()->activeInHierarchy()) return false;
  if (core->uiPopUpManager->IsViewPopUps()) return false;
  // Showing an ad sends the app to the background itself; the ad manager has paused already.
  const AppLovinMaxManagerLink* ads = core->appLovinMaxManager.Get();
  return !ads || ads->rewardedAdState != AppLovinMaxManagerLink::RewardedAdStateType::Showing;
}

void ApplicationLifecycletManager::OnFocus() {
  if (CurrentState == State::OnFocus) return;
  CurrentState = State::OnFocus;
  GameUtils::Log("ApplicationLifecycletManager / OnFocus()");
  Core* core = Core::Instance();
  if (!core) return;
  if (core->localNotificationManager) core->localNotificationManager->OnFocus();
  if (auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get()))
    client->OnFocusAsync().Forget();
  ApplicationLifecycleClock::onFocusTime = GameUtils::GetGameTime();
}

}  // namespace halvane
