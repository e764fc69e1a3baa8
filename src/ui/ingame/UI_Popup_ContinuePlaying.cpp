/*
 * Connects the continue prompt to the running game and wires its two buttons. A click goes from
 * the button to the popup_ member, which reaches the game through the links object implemented
 * here. The links look up the hub, the boot loader or the lobby on each call instead of keeping
 * pointers, so a part that does not exist at that moment turns the call into a no-op or a default
 * answer.
 */
#include "ui/ingame/UI_Popup_ContinuePlaying.h"

#include <memory>
#include <string>

#include "core/StartLoaderLink.h"
#include "engine/GameObject.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRLoadingUI.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UI_Information.h"
#include "ui/lobby/MainMenu.h"

namespace halvane {

namespace {

UIPopUpManagerLink* ContinuePopUps() {
  Core* hub = Core::Instance();
  return hub ? hub->uiPopUpManager.Get() : nullptr;
}

}  // namespace

bool HubContinuePlayingLinks::NetworkOverlayLoading() const {
  Core* hub = Core::Instance();
  // No hub, no overlay and an overlay of another type all count as not loading.
  const auto* overlay = hub ? dynamic_cast<const SignalRLoadingUI*>(hub->signalRLoadingUI.Get()) : nullptr;
  return overlay && overlay->NowLoading();
}

bool HubContinuePlayingLinks::BootLoadCompleted() const {
  const StartLoaderLink* boot = StartLoaderLink::Instance();
  // Without a boot loader instance the answer is true, as there is no load to wait for.
  return !boot || boot->loadCompleted();
}

void HubContinuePlayingLinks::ShowToast(std::string_view key, float seconds) {
  if (UIPopUpManagerLink* popUps = ContinuePopUps())
    if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(std::string(key), seconds);
}

void HubContinuePlayingLinks::HideAllPopups() {
  if (UIPopUpManagerLink* popUps = ContinuePopUps()) popUps->HideAll();
}

void HubContinuePlayingLinks::HidePopup(std::string_view name) {
  if (UIPopUpManagerLink* popUps = ContinuePopUps()) popUps->Hide(name);
}

void HubContinuePlayingLinks::SetGameInit(bool isInit) {
  Core* hub = Core::Instance();
  if (hub && hub->userSecureDataManager) hub->userSecureDataManager->SetisGameInit(isInit);
}

// The lobby's task is held in start_, so its handle outlives this call; a later start replaces it.
// Without a lobby nothing starts.
void HubContinuePlayingLinks::StartStage(bool fromTutorial, int chapter, int stage) {
  // Chapter 1, stage 1 passes the road's unlock test; the in-game start resumes the saved run.
  if (MainMenu* lobby = MainMenu::Instance())
    start_ = lobby->OnStartButtonClicked(fromTutorial, chapter, stage);
}

void HubContinuePlayingLinks::InitializeToMainMenu() {
  if (Core* hub = Core::Instance()) hub->InitializeToMainMenu();
}

void UI_Popup_ContinuePlaying::RegisterComponentType() {
  engine::ComponentTypes::Global().Register<UI_Popup_ContinuePlaying>("UI_Popup_ContinuePlaying");
}

void UI_Popup_ContinuePlaying::Awake() {
  // A repeated Awake must not subscribe the buttons again, or one click would run its handler
  // twice.
  if (hooked_) return;
  hooked_ = true;
  // The prompt's own show and hide hooks do nothing: they replace whatever the template left.
  if (auto* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    view->ShowCallback = std::make_unique<engine::Event<>>();
    view->HideCallback = std::make_unique<engine::Event<>>();
  }
  WireButton(gameObject(), "Panel/Button_Ok", [this] { ClickButton_Ok(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { ClickButton_Close(); });
}

}  // namespace halvane
