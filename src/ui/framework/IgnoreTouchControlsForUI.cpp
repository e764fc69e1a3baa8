/*
 * Each pointer event writes one value to both touch switches of the current InputActions; release
 * and exit set them on outright, without restoring an earlier state, so repeats are harmless.
 */
#include "ui/framework/IgnoreTouchControlsForUI.h"

#include "engine/input/Input.h"

namespace halvane {

void IgnoreTouchControlsForUI::SetTouchControls(bool on) {
  engine::InputActions& input = engine::InputActions::Current();
  input.SetTouchControlsEnabled(on);
  input.SetEnableControlsOnTouch(on);
}

void IgnoreTouchControlsForUI::OnPointerDown(engine::PointerEventData&) { SetTouchControls(false); }
void IgnoreTouchControlsForUI::OnPointerUp(engine::PointerEventData&) { SetTouchControls(true); }
void IgnoreTouchControlsForUI::OnPointerExit(engine::PointerEventData&) { SetTouchControls(true); }

}  // namespace halvane
