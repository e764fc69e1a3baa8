#include "engine/ui/OnScreenStick.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void OnScreenStick::OnPointerDown(PointerEventData& data) {
  InputActions& input = InputActions::Current();
  if (!input.NoteControlTouch()) return;
  OnScreenJoystick& stick = input.AddJoystick(joystickName, radius);
  stick.TouchDown(data.position);
  held_ = stick.held();
  pointerId_ = data.pointerId;
}

void OnScreenStick::OnDrag(PointerEventData& data) {
  if (!held_ || data.pointerId != pointerId_) return;
  if (OnScreenJoystick* stick = InputActions::Current().FindJoystick(joystickName))
    stick->TouchMove(data.position);
}

void OnScreenStick::OnPointerUp(PointerEventData& data) {
  if (!held_ || data.pointerId != pointerId_) return;
  held_ = false;
  if (OnScreenJoystick* stick = InputActions::Current().FindJoystick(joystickName)) stick->TouchUp();
}

void OnScreenStick::OnDisable() {
  if (!held_) return;
  held_ = false;
  if (OnScreenJoystick* stick = InputActions::Current().FindJoystick(joystickName)) stick->TouchUp();
}

void OnScreenStick::LateUpdate() {
  OnScreenJoystick* stick = InputActions::Current().FindJoystick(joystickName);
  // The controls switched off (or the stick hidden) let go of it.
  if (held_ && (!stick || !stick->held())) held_ = false;
  RectTransform* k = knob.Get();
  if (!k) return;
  // At rest the knob sits at the centre whatever the canvas's scale: zero times a finite radius
  // (not -0) over a positive scale is zero, as is the place given without a scale. The scale, a walk
  // up to the root canvas and its scaler's working out, is read only while the stick is held.
  if (!(stick && held_) && std::isfinite(radius) && !std::signbit(radius)) {
    k->SetAnchoredPosition({});
    return;
  }
  const float scale = k->scaleFactor();
  const base::Vector2 value = stick && held_ ? stick->value() : base::Vector2{};
  k->SetAnchoredPosition(scale > 0 ? value * (radius / scale) : base::Vector2{});
}

}  // namespace engine
