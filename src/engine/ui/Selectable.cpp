/*
 * Keeps hover, press and selection flags from the input events and shows the state they add up to
 * on the target graphic. The event handlers change a flag and call RefreshState, which calls
 * DoStateTransition only when the state differs from the one last shown. The refresh in LateUpdate
 * catches changes that come without an event, such as interactable being switched off.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && groups_.AllowInteraction(gameObject()); }

// The order of the tests is the priority: a control both hovered and pressed shows Pressed, and
// Disabled outranks the rest.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::RefreshState() {
  const SelectionState state = currentSelectionState();
  // shown_ is needed because shownState_ starts as Normal: without it a first Normal would never
  // be drawn. New colours in the same state wait for the next change of state.
  if (shown_ && state == shownState_) return;
  shown_ = true;
  shownState_ = state;
  DoStateTransition(state);
}

void Selectable::DoStateTransition(SelectionState state) {
  Graphic* target = targetGraphic.Get();
  if (!target) return;
  if (transition == Transition::ColorTint) {
    base::Color tint = colors.normalColor;
    switch (state) {
      case SelectionState::Normal:
        break;
      case SelectionState::Highlighted:
        tint = colors.highlightedColor;
        break;
      case SelectionState::Pressed:
        tint = colors.pressedColor;
        break;
      case SelectionState::Selected:
        tint = colors.selectedColor;
        break;
      case SelectionState::Disabled:
        tint = colors.disabledColor;
        break;
    }
    const float m = colors.colorMultiplier;
    target->tint = base::Color(tint.r * m, tint.g * m, tint.b * m, tint.a * m);
  } else if (transition == Transition::SpriteSwap) {
    auto* image = dynamic_cast<Image*>(target);
    if (!image) return;
    // Kept once, before the first swap, so that a swapped sprite is not later taken for the normal
    // one.
    if (!normalSpriteKept_) {
      normalSprite_ = image->sprite();
      normalSpriteKept_ = true;
    }
    const std::string* swap = nullptr;
    switch (state) {
      case SelectionState::Normal:
        break;
      case SelectionState::Highlighted:
        swap = &spriteState.highlightedSprite;
        break;
      case SelectionState::Pressed:
        swap = &spriteState.pressedSprite;
        break;
      case SelectionState::Selected:
        swap = &spriteState.selectedSprite;
        break;
      case SelectionState::Disabled:
        swap = &spriteState.disabledSprite;
        break;
    }
    image->SetSprite(swap && !swap->empty() ? *swap : normalSprite_);
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  RefreshState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  // A press on a disabled control is not remembered, so enabling it under the finger does not show
  // it pressed.
  if (IsInteractable()) pressed_ = true;
  RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared even when disabled, or a control switched off during a press would come back pressed.
  pressed_ = false;
  RefreshState();
}

void Selectable::OnSelect() {
  selected_ = true;
  RefreshState();
}

void Selectable::OnDeselect() {
  selected_ = false;
  RefreshState();
}

void Selectable::OnDisable() {
  hovered_ = pressed_ = selected_ = false;
  // Makes the refresh in OnEnable draw the state again, even if it is the same one.
  shown_ = false;
}

}  // namespace engine
