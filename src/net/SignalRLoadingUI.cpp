/*
 * Decides which loading view covers the screen while requests run, and drives the reconnect and
 * network error panels. StartLoading and CompleteLoading add and remove request addresses in one
 * set per loading type, and the force setters switch two flags that time out. Each such change
 * goes to UpdateView, which picks the strongest view still needed and calls Show, or Hide when
 * nothing is left. Show acts at once, Hide after a delay. The network error panel is separate: it
 * pauses a running stage and remembers that it did.
 */
#include "net/SignalRLoadingUI.h"

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/StartLoaderLink.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"

namespace halvane {

SignalRLoadingUI* SignalRLoadingUI::Create(engine::GameObject& parent) {
  engine::GameObject* object = engine::GameObject::Create("SignalRLoadingUI", &parent);
  engine::GameObject* ui = engine::GameObject::Create("UI", object);
  engine::GameObject* full = engine::GameObject::Create("fullLoading", ui);
  engine::GameObject* semi = engine::GameObject::Create("semiLoading", ui);
  engine::GameObject* touchBlock = engine::GameObject::Create("semiLoading_touchBlock", ui);
  engine::GameObject* reconnect = engine::GameObject::Create("reconnectUI", ui);
  // The views are wired before the component wakes, as the template's editor fields are.
  full->SetActive(false);
  semi->SetActive(false);
  touchBlock->SetActive(false);
  reconnect->SetActive(false);
  ui->SetActive(false);
  auto* overlay = object->AddComponent<SignalRLoadingUI>();
  overlay->UI = ui;
  overlay->fullLoading = full;
  overlay->semiLoading = semi;
  overlay->semiLoading_touchBlock = touchBlock;
  overlay->reconnectUI = reconnect;
  // Called once the views are assigned, because Awake passes over a view that is still null.
  overlay->Awake();
  return overlay;
}

void SignalRLoadingUI::Awake() {
  CurrentLoadingType = LoadingType::None;
  if (UI) UI->SetActive(false);
  if (reconnectUI) reconnectUI->SetActive(false);
}

// A value outside the four types gives null, which StartLoading and CompleteLoading take as
// nothing to do.
std::set<const RequestRoot*>* SignalRLoadingUI::SetOf(LoadingType type) {
  switch (type) {
    case LoadingType::None:
      return &noneLoadingRequestSet;
    case LoadingType::Semi:
      return &semiLoadingRequestSet;
    case LoadingType::Semi_TouchBlocked:
      return &semi_touchBlockedLoadingRequestSet;
    case LoadingType::Full:
      return &fullLoadingRequestSet;
  }
  return nullptr;
}

size_t SignalRLoadingUI::RegisteredCount() const {
  return noneLoadingRequestSet.size() + semiLoadingRequestSet.size() +
         semi_touchBlockedLoadingRequestSet.size() + fullLoadingRequestSet.size();
}

void SignalRLoadingUI::LogCount(const char* what, LoadingType type, const RequestRoot& reqRoot) {
  // The sum lists none, semi, touch-blocked and full in that order: one semi and one full request
  // log "Count: 2 (0+1+0+1)".
  GameUtils::Log(base::Format("#SignalRLoadingUI# {0} ({1}, {2}) / Count: {3} ({4}+{5}+{6}+{7})", what,
                              EnumToString(type), reqRoot.ProtocolType, RegisteredCount(),
                              noneLoadingRequestSet.size(), semiLoadingRequestSet.size(),
                              semi_touchBlockedLoadingRequestSet.size(), fullLoadingRequestSet.size()));
}

void SignalRLoadingUI::StartLoading(LoadingType loadingType, const RequestRoot& reqRoot) {
  // The boot shows its own progress: its requests are neither shown nor counted.
  if (StartLoaderLink* loader = StartLoaderLink::Instance(); loader && loader->IsObjectActive()) return;
  std::set<const RequestRoot*>* set = SetOf(loadingType);
  // Requests are told apart by address, so the same envelope object and the same loading type must
  // come back to CompleteLoading; a copy would not be found. Adding one twice changes nothing.
  if (!set || !set->insert(&reqRoot).second) return;
  LogCount("Add", loadingType, reqRoot);
  UpdateView();
}

void SignalRLoadingUI::CompleteLoading(LoadingType loadingType, const RequestRoot& reqRoot) {
  std::set<const RequestRoot*>* set = SetOf(loadingType);
  // A request that StartLoading passed over during the boot is not in the set, so its completion
  // ends here without a log or a view change.
  if (!set || set->erase(&reqRoot) == 0) return;
  LogCount("Remove", loadingType, reqRoot);
  UpdateView();
}

// The order of the tests is the priority. With one full and one semi request the full view shows;
// once the full one completes, the semi view takes over. Requests of type None are counted but
// never asked for a view, so they alone lead to Hide.
void SignalRLoadingUI::UpdateView() {
  if (!fullLoadingRequestSet.empty())
    Show(LoadingType::Full);
  else if (!semi_touchBlockedLoadingRequestSet.empty() || forceSemiTouchBlockedLoading)
    Show(LoadingType::Semi_TouchBlocked);
  else if (!semiLoadingRequestSet.empty() || forceSemiLoading)
    Show(LoadingType::Semi);
  else
    Hide();
}

void SignalRLoadingUI::SetViews(bool root, bool full, bool semi, bool touchBlock) {
  if (UI) UI->SetActive(root);
  if (fullLoading) fullLoading->SetActive(full);
  if (semiLoading) semiLoading->SetActive(semi);
  if (semiLoading_touchBlock) semiLoading_touchBlock->SetActive(touchBlock);
}

void SignalRLoadingUI::Pause() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->SetPause("");
}

void SignalRLoadingUI::Resume() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->CheckResume();
}

void SignalRLoadingUI::Show(LoadingType type) {
  // Further requests of the type already shown stop here, so views, log and pause are touched only
  // when the type changes.
  if (CurrentLoadingType == type) return;
  switch (type) {
    case LoadingType::Full:
      GameUtils::Log("#SignalRLoadingUI# Show / Full / Forced: False");
      break;
    case LoadingType::Semi_TouchBlocked:
      GameUtils::Log(base::Format("#SignalRLoadingUI# Show / Semi_TouchBlocked / Forced: {0}",
                                  forceSemiTouchBlockedLoading));
      break;
    default:
      GameUtils::Log(base::Format("#SignalRLoadingUI# Show / Semi / Forced: {0}", forceSemiLoading));
      break;
  }
  CurrentLoadingType = type;
  switch (type) {
    case LoadingType::Full:
      SetViews(true, true, false, false);
      Pause();
      break;
    case LoadingType::Semi_TouchBlocked:
      SetViews(true, false, true, true);
      break;
    // Only Semi gets here, since UpdateView passes no other type. Resume ends the pause that a
    // full view before it may have taken.
    default:
      SetViews(true, false, true, false);
      Resume();
      break;
  }
}

void SignalRLoadingUI::Hide() {
  GameUtils::Log("SignalRLoadingUI / Hide");
  // A repeated Hide drops the earlier timer and starts the delay again. CurrentLoadingType keeps
  // its value until the timer fires.
  hideLoadingUITimer.Dispose();
  hideLoadingUITimer = engine::Timer(
      HideDelaySeconds,
      [this] {
        // Nothing was on show, so there is no view to close and no pause to end.
        if (CurrentLoadingType == LoadingType::None) return;
        CurrentLoadingType = LoadingType::None;
        SetViews(false, false, false, false);
        Resume();
        StopForceFullLoading();
      },
      engine::TimeKind::Unscaled);
  hideLoadingUITimer.AddTo(this);
}

void SignalRLoadingUI::StopForceFullLoading() {
  // A flag that is still on keeps its switch-off: otherwise a flag forced on just before a
  // delayed hide would stay on for good.
  if (!forceSemiLoading) _disposable_timeout_semiLoading.Dispose();
  if (!forceSemiTouchBlockedLoading) _disposable_timeout_semiTouchBlockedLoading.Dispose();
}

void SignalRLoadingUI::SetForceSemiLoading(bool onOff) {
  GameUtils::Log(base::Format("#SignalRLoadingUI# SetForce Semi / {0}", onOff));
  // The view is refreshed only on a real change, but the timeout below restarts on every call with
  // true, even when the flag was already on.
  if (forceSemiLoading != onOff) {
    forceSemiLoading = onOff;
    UpdateView();
  }
  _disposable_timeout_semiLoading.Dispose();
  if (!onOff) return;
  _disposable_timeout_semiLoading = engine::Timer(
      ForceSemiTimeoutSeconds,
      [this] {
        GameUtils::Error("SignalRLoadingUI / Timeout forceSemiLoading");
        GameUtils::Log("#SignalRLoadingUI# SetForce Semi / False");
        // Clears the flag directly; SetForceSemiLoading(false) would dispose this same timer from
        // inside its callback. UpdateView then keeps a view that requests still need.
        forceSemiLoading = false;
        UpdateView();
      },
      engine::TimeKind::Unscaled);
  _disposable_timeout_semiLoading.AddTo(this);
}

// Works as SetForceSemiLoading does, with its own flag, timer and time limit. A timeout here is
// logged as a warning, not an error.
void SignalRLoadingUI::SetForceSemiTouchBlockedLoading(bool onOff) {
  GameUtils::Log(base::Format("#SignalRLoadingUI# SetForce Semi_TouchBlocked / {0}", onOff));
  if (forceSemiTouchBlockedLoading != onOff) {
    forceSemiTouchBlockedLoading = onOff;
    UpdateView();
  }
  _disposable_timeout_semiTouchBlockedLoading.Dispose();
  if (!onOff) return;
  _disposable_timeout_semiTouchBlockedLoading = engine::Timer(
      ForceSemiTouchBlockedTimeoutSeconds,
      [this] {
        GameUtils::Warning("SignalRLoadingUI / Timeout forceSemiTouchBlockedLoading");
        GameUtils::Log("#SignalRLoadingUI# SetForce Semi_TouchBlocked / False");
        forceSemiTouchBlockedLoading = false;
        UpdateView();
      },
      engine::TimeKind::Unscaled);
  _disposable_timeout_semiTouchBlockedLoading.AddTo(this);
}

void SignalRLoadingUI::ShowReconnectUI() {
  GameUtils::Log("SignalRLoadingUI ShowReconnectUI");
  if (UI) UI->SetActive(true);
  if (reconnectUI) reconnectUI->SetActive(true);
  GameUtils::Log("SignalRLoadingUI ShowReconnectUI Delayed");
  Pause();
}

void SignalRLoadingUI::HideReconnectUI() {
  GameUtils::Log("SignalRLoadingUI HideReconnectUI");
  if (reconnectUI) reconnectUI->SetActive(false);
  Resume();
}

// Sets the views directly and leaves the request sets, the force flags and CurrentLoadingType as
// they are.
void SignalRLoadingUI::ShowSemi_TouchBlockedLoadingUI_ForNetworkError() { SetViews(true, false, true, true); }

void SignalRLoadingUI::HideSemi_TouchBlockedLoadingUI_ForNetworkError() {
  SetViews(false, false, false, false);
}

void SignalRLoadingUI::OnReconnectButtonClicked() {
  HideReconnectUI();
  Core* core = Core::Instance();
  // Gives null when there is no hub or its manager is of another type; the click then only hides
  // the panel.
  auto* manager = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  // Runs by itself; a failure shows the panel again through the reconnect procedure.
  if (manager) reconnect_ = manager->ConnectAsync();
}

void NetworkError::Awake() { gameObject()->SetActive(false); }

namespace {
// Returns a reference to the pointer, so SetInstance can assign through it. As a local static it
// is ready at the first call, even during static initialisation.
NetworkErrorStageLink*& StageLink() {
  static NetworkErrorStageLink* link = nullptr;
  return link;
}
// The stage flow while a stage runs, else none.
NetworkErrorStageLink* RunningStage() {
  NetworkErrorStageLink* link = StageLink();
  return link && link->IsStageRunning() ? link : nullptr;
}
}  // namespace

NetworkErrorStageLink* NetworkErrorStageLink::Instance() { return StageLink(); }
void NetworkErrorStageLink::SetInstance(NetworkErrorStageLink* link) { StageLink() = link; }

void NetworkError::Show() {
  gameObject()->SetActive(true);
  if (NetworkErrorStageLink* stage = RunningStage()) {
    stage->PauseInGame(true, "");
    // Set only when a stage was running, so closing a panel opened outside a stage resumes
    // nothing.
    pausedStage_ = true;
  }
}

void NetworkError::Click_Close() {
  GameUtils::Log("NetworkError / Click_Close()");
  gameObject()->SetActive(false);
  // Only the pause this panel took is given back; a popup that still holds the stage keeps it.
  if (!pausedStage_) return;
  // Cleared before the stage is looked up: if the stage ended while the panel was open, the claim
  // is dropped and cannot resume a later stage.
  pausedStage_ = false;
  if (NetworkErrorStageLink* stage = RunningStage()) stage->PauseInGame(false, "");
}

}  // namespace halvane
