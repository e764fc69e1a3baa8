#pragma once

#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace halvane {

// A UI element over the play field (a HUD button) that keeps the on-screen stick from taking the
// touch that presses it: the touch controls are off while it is pressed, and on again when the
// finger lifts or leaves it (also when it lifts outside the element).
class IgnoreTouchControlsForUI final : public engine::Component,
                                       public engine::IPointerDownHandler,
                                       public engine::IPointerUpHandler,
                                       public engine::IPointerExitHandler {
 public:
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;

 private:
  static void SetTouchControls(bool on);
};

}  // namespace halvane
