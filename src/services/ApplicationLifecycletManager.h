#pragma once

#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "hub/HubLinks.h"

namespace halvane {

// Turns the app's pause, focus and quit into the game's procedures, on the hub's object. A
// pause schedules the reminders, adds the foreground time to every play-time reward record and,
// in a running stage, opens the pause popup; a focus cancels the reminders, lets the game-server
// client check its connection and restarts the foreground clock. A repeated report of the
// current state is ignored, so a quit right after a pause runs nothing more.
class ApplicationLifecycletManager final : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(State, None = 0, OnFocus = 1, OnPause = 2)
  static constexpr std::string_view PausePopUp = "UI_Pause";

  State CurrentState = State::None;

  // The foreground clock (ApplicationLifecycleClock), for the lobby's play-time button.
  static void UpdateFocusTime() { ApplicationLifecycleClock::UpdateFocusTime(); }
  static void UpdateConnectionTime() { ApplicationLifecycleClock::UpdateConnectionTime(); }

  void OnPause();
  void OnFocus();

  void OnApplicationPause(bool paused) override {
    if (paused) OnPause();
  }
  void OnApplicationFocus(bool focused) override {
    if (focused) OnFocus();
  }
  void OnApplicationQuit() override { OnPause(); }

 private:
  static bool PausePopUpWanted();
};

}  // namespace halvane
