/*
 * Carries out the moves a tutorial step is built from: tagging a control, fitting the overlay's
 * hole to it, and moving the script on. A step normally runs PrepareTarget, then Point, which
 * finds the control by its tag, then ParkFinger and a second fit one frame later. The helpers keep
 * no state of their own and look up the overlay, the manager and the input controller on each
 * call, so they can run after a popup has closed. Missing controls are reported by exceptions,
 * which Guard and Guarded turn into Fail.
 */
#include "tutorial/TutorialSteps.h"

#include <exception>
#include <stdexcept>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsObjects.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"

namespace halvane::TutorialSteps {

UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

namespace {

// Asks for the overlay without showing it, unlike ShowOverlay, so a late fit does not bring back
// an overlay that is no longer held.
Tutorial_ForceTouch* OpenOverlay() {
  UIPopUpManagerLink* popUps = PopUps();
  return popUps ? popUps->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp) : nullptr;
}

}  // namespace

void Funnel(Flow step) {
  if (AppEventLink* events = AppEventLink::Instance()) events->LogEvent_UserFlow_Beginning(step);
}

void ForceNetworkBlock(bool onOff) {
  if (ShopProtocolLink* client = ShopProtocolLink::Instance()) client->SetForceSemiTouchBlockedLoading(onOff);
}

Tutorial_ForceTouch* ShowOverlay() {
  UIPopUpManagerLink* popUps = PopUps();
  Tutorial_ForceTouch* overlay =
      popUps ? popUps->ShowAndGet<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp, true) : nullptr;
  if (!overlay) GameUtils::Error("TutorialSteps / the overlay \"Tutorial_ForceTouch\" could not be shown");
  return overlay;
}

void ShowPlainBlock() {
  Tutorial_ForceTouch* overlay = ShowOverlay();
  if (!overlay) return;
  if (overlay->finger) overlay->finger->gameObject()->SetActive(false);
  if (overlay->unMask) overlay->unMask->gameObject()->SetActive(false);
}

engine::GameObject* FindTarget(engine::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  engine::Transform* found = nullptr;
  GameUtils::FindChildNameEquals(root, name, found);
  return found ? found->gameObject() : nullptr;
}

// Must run before Point, which searches by the tag set here. Clearing the event first keeps a
// control used by two steps from also running the earlier step's action. A null target yields null
// and changes nothing.
ClickTutorialTouchAddOn* PrepareTarget(engine::GameObject* target, std::string_view stepKey,
                                       std::function<void()> onTap) {
  if (!target) return nullptr;
  auto* addOn = target->GetOrAddComponent<ClickTutorialTouchAddOn>();
  target->SetTag(std::string(stepKey));
  addOn->onClick.Clear();
  if (onTap) addOn->onClick.Subscribe(std::move(onTap));
  return addOn;
}

// A false result means the step has already been passed on, so the caller must stop there; any
// further fitting would act on a step that is over.
bool Point(std::string_view stepKey, bool isReward) {
  // The line before the step has been read; its box must not cover the control pointed at.
  TutorialManager::HidePopUp(TutorialManager::TalkPopUp);
  Tutorial_ForceTouch* overlay = ShowOverlay();
  if (overlay && overlay->FindTutorialObj_Tag(stepKey, isReward)) return true;
  if (overlay) {
    overlay->ClickTutorialTouch();
  } else if (TutorialManager* director = TutorialManager::Instance()) {
    // Without an overlay to tap, the step passes as if tapped.
    director->NextTutorialAction();
  }
  return false;
}

void ParkFinger(float angle) {
  Tutorial_ForceTouch* overlay = OpenOverlay();
  if (!overlay || !overlay->finger) return;
  engine::Transform* finger = overlay->finger->transform();
  finger->SetPosition({5000, 0, 0});
  finger->SetLocalEulerAngles({0, 0, angle});
  finger->SetLocalScale({1, 1, 1});
}

void Pass() {
  if (Tutorial_ForceTouch* overlay = OpenOverlay()) {
    overlay->ClickTutorialTouch();
  } else if (TutorialManager* director = TutorialManager::Instance()) {
    director->NextTutorialAction();
  }
}

// The key is taken by value because the coroutine resumes after the caller's string may be gone. A
// fit that fails here is ignored and does not pass the step, unlike in Point.
engine::Task<void> LatePoint(std::string stepKey, bool isReward) {
  co_await engine::NextFrame();
  if (Tutorial_ForceTouch* overlay = OpenOverlay()) overlay->FindTutorialObj_Tag(stepKey, isReward);
}

void FlickInput() {
  if (DragThresholdController* input = DragThresholdController::Instance()) {
    input->SetEventDisabled();
    input->SetEventEnabled();
  }
}

void PauseInput() {
  if (DragThresholdController* input = DragThresholdController::Instance()) input->SetEventDisabled();
}

// Input is switched on before the overlay is looked up, so it returns even when there is no
// overlay to fit.
engine::Task<void> LatePointAfterPause(std::string stepKey) {
  co_await engine::NextFrame();
  if (DragThresholdController* input = DragThresholdController::Instance()) input->SetEventEnabled();
  if (Tutorial_ForceTouch* overlay = OpenOverlay()) overlay->FindTutorialObj_Tag(stepKey, false);
}

void OverlayToFront() {
  if (Tutorial_ForceTouch* overlay = OpenOverlay()) overlay->transform()->SetAsLastSibling();
}

// Both anchors go to the parent's middle first, so that the position is measured from there
// whatever anchors the hole had before.
void PinHole(float x, float y) {
  Tutorial_ForceTouch* overlay = OpenOverlay();
  auto* hole = overlay && overlay->unMask ? overlay->unMask->GetComponent<engine::RectTransform>() : nullptr;
  if (!hole) return;
  hole->SetAnchorMin({0.5f, 0.5f});
  hole->SetAnchorMax({0.5f, 0.5f});
  hole->SetAnchoredPosition({x, y});
}

void Fail(std::string_view why) {
  GameUtils::Error("튜토리얼 예외상황 처리 / " + std::string(why));
  // Hidden before the script moves on, because the next step may show the overlay for itself.
  TutorialManager::HidePopUp(TutorialManager::ForceTouchPopUp);
  if (TutorialManager* director = TutorialManager::Instance()) director->NextTutorialAction();
}

// Throws instead of returning null, so step code can use the result directly. It belongs inside
// Guard or Guarded, which catch the exception and move the script on.
engine::GameObject& Child(engine::Transform* root, std::string_view name) {
  engine::GameObject* found = FindTarget(root, name);
  if (!found) throw std::runtime_error("no " + std::string(name) + " to point at");
  return *found;
}

MainMenu_UI_Footer& LobbyFooter(MainMenu* lobby) {
  MainMenu_UI_Footer* footer = lobby ? lobby->ui_Footer.Get() : nullptr;
  if (!footer) throw std::runtime_error("the lobby has no footer");
  return *footer;
}

void ClearTalk(TutorialManager& director) {
  if (UI_Tutorial_Talk* talk = director.ShowTalk()) talk->Reset();
  TutorialManager::HidePopUp(TutorialManager::TalkPopUp);
}

void PauseStage(bool onOff) {
  if (InGameLink* stage = InGameLink::Instance()) stage->PauseInGame(onOff, "");
}

void StopAnimator(engine::Component& popup) {
  if (auto* animator = popup.GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

// Covers only what is thrown while step() itself runs. A task that the step starts and forgets
// needs Guarded for what it throws after resuming.
void Guard(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

engine::Task<void> Guarded(engine::Task<void> step, bool liftsNetworkBlock) {
  try {
    co_await std::move(step);
  } catch (const std::exception& e) {
    // The block is lifted before Fail starts the next step, which would otherwise begin with
    // touches still blocked.
    if (liftsNetworkBlock) ForceNetworkBlock(false);
    Fail(e.what());
  }
}

void PointAt(engine::GameObject& target, const std::string& key, std::function<void()> onTap, float angle) {
  PrepareTarget(&target, key, std::move(onTap));
  // When pointing fails the script has already moved on, so the finger is left to whichever step
  // comes next.
  if (!Point(key)) return;
  ParkFinger(angle);
  LatePoint(key).Forget();
}

engine::Task<void> LatePointOverPopUps(std::string key) {
  co_await engine::NextFrame();
  if (!Point(key)) co_return;
  // Comes after Point has shown the overlay, since popups opened during the waited frame may lie
  // above it.
  OverlayToFront();
  ParkFinger(PopUpAngle);
  LatePoint(key).Forget();
}

engine::Task<void> PinnedPoint(std::string key) {
  co_await engine::NextFrame();
  if (!Point(key)) co_return;
  OverlayToFront();
  ParkFinger(PopUpAngle);
  // The repeated fit is made at once, not a frame later as in LatePointOverPopUps, and PinHole
  // follows it. A fit arriving after the pin could move the hole away again.
  Point(key);
  PinHole(0, -186.3f);
}

// With prefix "Step_" and count 5, "Step_3" gives 3, while "Step_5", "Step_03" and "Step_" give
// none. Comparing against the written number rejects leading zeros and trailing text without any
// parsing.
std::optional<int32_t> StepOf(std::string_view key, std::string_view prefix, int32_t count) {
  if (!key.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = key.substr(prefix.size());
  for (int32_t n = 0; n < count; ++n)
    if (rest == std::to_string(n)) return n;
  return std::nullopt;
}

// Relies on the funnel values of one tutorial being numbered consecutively from first; no range
// check is made.
Flow FlowAt(Flow first, int32_t n) { return static_cast<Flow>(static_cast<int32_t>(first) + n); }

}  // namespace halvane::TutorialSteps
