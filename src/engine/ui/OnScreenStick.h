#pragma once

#include <string>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

// An on-screen stick as a UI element: a touch that goes down on it drives the named joystick
// of the input actions (made with `radius` screen pixels when it does not exist yet), and the
// knob follows the stick's value. It takes touches only while the touch controls are on (see
// InputActions); letting go, or the element being switched off, centres it.
class OnScreenStick final : public Component,
                            public IPointerDownHandler,
                            public IInitializePotentialDragHandler,
                            public IDragHandler,
                            public IPointerUpHandler {
 public:
  std::string joystickName = "Move";
  float radius = 100;
  Ref<RectTransform> knob;

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool held_ = false;
  int32_t pointerId_ = -1;
};

}  // namespace engine
