#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

// The automatic-pick badge of a choice card or a room node: in the combat-and-select mode it
// counts down on real time (an open choice pauses the stage) and then presses its button.
class Item_SelectAuto : public engine::Component {
 public:
  void Awake() override;
  void OnDisable() override { ResetTimers(); }

  // Starts the count-down from time seconds (-1 keeps selectTime); the first number shows at once.
  void StartAuto(int32_t time);
  void ResetTimers();
  // Presses the button (with the count-down text at 0).
  void OnClicked();
  bool Running() const { return !Timer_Auto.IsDisposed(); }

  engine::Subscription Timer_Auto;
  engine::Ref<engine::TextMeshText> Text_Timer;
  int32_t selectTime = 3;
  engine::Ref<engine::Button> onClickButton;

 private:
  void ShowNumber(int32_t seconds);
};

}  // namespace halvane
