/*
 * Pointer clicks and direct calls to Press() pass the same check before onClick runs.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
