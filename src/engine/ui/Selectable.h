#pragma once

#include <string>

#include "base/Color.h"
#include "engine/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

// The tints a selectable gives its target graphic in each state, times colorMultiplier.
struct ColorBlock {
  base::Color normalColor = base::Color::white();
  base::Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  base::Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  base::Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  base::Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
};

// The sprites a selectable swaps onto its target image; empty keeps the image's own sprite.
struct SpriteState {
  std::string highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

// A control a finger works: interactable unless switched off (here or by a canvas group above),
// it shows its state (normal, highlighted under a hovering pointer, pressed, selected,
// disabled) on its target graphic by a tint or a sprite swap, at once.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  SpriteState spriteState;

  // Interactable here and in every canvas group above.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  SelectionState currentSelectionState() const;
  // Shows the current state now (the frame does it after the updates).
  void RefreshState();

  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnEnable() override { RefreshState(); }
  void OnDisable() override;
  void LateUpdate() override { RefreshState(); }

 protected:
  virtual void DoStateTransition(SelectionState state);

 private:
  bool hovered_ = false, pressed_ = false, selected_ = false;
  bool shown_ = false;
  SelectionState shownState_ = SelectionState::Normal;
  std::string normalSprite_;
  bool normalSpriteKept_ = false;
  mutable CanvasGroup::Chain groups_;  // asked at every frame's refresh
};

}  // namespace engine
