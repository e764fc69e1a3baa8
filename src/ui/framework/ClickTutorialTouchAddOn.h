#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace halvane {

// What the forced-touch overlay's tap tells every component of the target's object: those that
// take part answer ClickTutorialTouch (the touch add-on runs its click event).
class IClickTutorialTouch {
 public:
  virtual ~IClickTutorialTouch() = default;
  virtual void ClickTutorialTouch() = 0;
};

// The touch add-on a tutorial step puts on its target control: the overlay's tap on the hole
// fires onClick, to which the step adds what the tap must do. An add-on placed in a template
// names its step key in clickTag, which becomes its object's tag when the object first starts.
class ClickTutorialTouchAddOn final : public engine::Component, public IClickTutorialTouch {
 public:
  void Start() override;
  void ClickTutorialTouch() override { onClick.Invoke(); }

  std::string clickTag;
  engine::Event<> onClick;
};

}  // namespace halvane
