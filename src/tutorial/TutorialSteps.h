#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "hub/HubLinks.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

class ClickTutorialTouchAddOn;
class MainMenu;
class MainMenu_UI_Footer;
class TutorialManager;
class Tutorial_ForceTouch;

// The shape every tutorial step shares: find the control the player must tap, give it the step
// key as its tag and a touch add-on carrying what the tap does, point the forced-touch overlay's
// hole at it and wait for the tap. A step that cannot prepare its control fails soft: it logs
// why, takes the overlay down and moves the script on, so the player is never left stuck.
namespace TutorialSteps {

using Flow = AppEventLink::UserFlowBeginningType;

// Finger angles: lobby controls are pointed at from the side, popup controls from below.
inline constexpr float LobbyAngle = -90.0f;
inline constexpr float PopUpAngle = 0.0f;

// One first-run funnel value to the log server (once per install).
void Funnel(Flow step);
// The touch-blocking network overlay forced on or off.
void ForceNetworkBlock(bool onOff);

// The overlay, shown; none (logged) when it could not be shown.
Tutorial_ForceTouch* ShowOverlay();
// The overlay shown as a plain block, its finger and hole hidden, so nothing can be touched.
void ShowPlainBlock();
// The descendant of that exact name under root, depth first; none when there is none.
engine::GameObject* FindTarget(engine::Transform* root, std::string_view name);
// Gets or adds the target's touch add-on, tags the target with the step key and gives the
// add-on a fresh click event holding only onTap (none: the tap only moves the script on).
ClickTutorialTouchAddOn* PrepareTarget(engine::GameObject* target, std::string_view stepKey,
                                       std::function<void()> onTap = {});
// Hides the talk box, shows the overlay and fits its hole to the step key; when fitting fails
// the step completes as if tapped (false).
bool Point(std::string_view stepKey, bool isReward = false);
// The step passes as if the player had tapped: the overlay's own tap when it is there (which a
// level-up step's gate may hold back), else the script moves on.
void Pass();
// Parks the finger off screen at the step's angle until the next fit puts it on the hole.
void ParkFinger(float angle);
// Fits the overlay again one frame later, once the layout has settled.
engine::Task<void> LatePoint(std::string stepKey, bool isReward = false);
// Touch input off and at once on again: a press begun on the screen before cannot land on the
// control pointed at next.
void FlickInput();
// Touch input off while the grid settles; LatePointAfterPause turns it on again one frame later
// and fits the hole then.
void PauseInput();
engine::Task<void> LatePointAfterPause(std::string stepKey);
// Moves the overlay over the popups opened after it.
void OverlayToFront();
// Pins the hole at the middle of its parent, at a local position (the stage card's start).
void PinHole(float x, float y);
// A step that could not be prepared: the error line, the overlay hidden, the script moved on.
void Fail(std::string_view why);

// ---- what the tutorials' hook files share around those steps ----

// The hub's popup manager; none without a hub.
UIPopUpManagerLink* PopUps();

// The popup of that name while it is shown; none otherwise.
template <class T>
T* ShownPopUp(std::string_view name) {
  UIPopUpManagerLink* popUps = PopUps();
  return popUps && popUps->CheckIsView(name) ? popUps->Get<T>(name) : nullptr;
}

// A popup the step works on must be shown; a missing one fails the step.
template <class T>
T& OpenPopUp(std::string_view name) {
  T* found = ShownPopUp<T>(name);
  if (!found) throw std::runtime_error(std::string(name) + " is not open");
  return *found;
}

// A popup the step works on must already be loaded by the popup manager, shown or not; a missing
// one fails the step.
template <class T>
T& HeldPopUp(std::string_view name) {
  UIPopUpManagerLink* popUps = PopUps();
  T* found = popUps ? popUps->Get<T>(name) : nullptr;
  if (!found) throw std::runtime_error(std::string(name) + " is not open");
  return *found;
}

// The descendant of that name under root, which the step must point at.
engine::GameObject& Child(engine::Transform* root, std::string_view name);
// The lobby's footer; throws when there is no lobby or it has no footer.
MainMenu_UI_Footer& LobbyFooter(MainMenu* lobby);

// Shows the talk box, clears it and hides it again.
void ClearTalk(TutorialManager& director);
// The stage's clock paused or run again, when a stage is there.
void PauseStage(bool onOff);
// Holds a popup's controls where the hole is cut.
void StopAnimator(engine::Component& popup);

// A step that escapes with an exception still moves the script on.
void Guard(const std::function<void()>& step);
engine::Task<void> Guarded(engine::Task<void> step, bool liftsNetworkBlock = false);

// The plain shape: tag the control, point at it, park the finger, fit again one frame later.
void PointAt(engine::GameObject& target, const std::string& key, std::function<void()> onTap, float angle);
// Late point: the overlay comes a frame later, over the popups opened meanwhile.
engine::Task<void> LatePointOverPopUps(std::string key);
// Pinned point: as the late point, with the hole held at the stage card's start button.
engine::Task<void> PinnedPoint(std::string key);

// The step number of a step key: the prefix, then one of the tutorial's `count` numbers written
// plainly; none for any other key (another tutorial's, or a number out of range).
std::optional<int32_t> StepOf(std::string_view key, std::string_view prefix, int32_t count);
// The funnel value `n` places after the first.
Flow FlowAt(Flow first, int32_t n);

}  // namespace TutorialSteps

}  // namespace halvane
