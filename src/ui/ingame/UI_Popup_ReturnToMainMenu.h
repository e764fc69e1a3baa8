#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

class Core;

// The confirmation to leave a running stage for the lobby (from the pause screen's home button
// and a demo stage's exit button). Confirming ends the stage as a quit, which the result screen
// shows as a loss; in a demo stage it kills the room instead (and leaves the skin demos).
class UI_Popup_ReturnToMainMenu final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_ReturnToMainMenu";
  static void RegisterComponentType();

  engine::Ref<Core> core;

  void Awake() override;
  void ClickButton_Close();
  void ClickButton_Ok();
  // Every monster of the room dies with the controlled hero as its killer.
  void KillAllEnemy();

 private:
  bool hooked_ = false;
};

}  // namespace halvane
