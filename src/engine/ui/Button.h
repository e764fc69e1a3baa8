#pragma once

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Calls onClick when tapped while interactable and shown.
class Button final : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  // Clicks as a tap would (a key that submits the selected button).
  void Press();
  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
