#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Subscription.h"
#include "engine/ui/EventData.h"

namespace halvane {

// A button that repeats its action while held: once on the press, then after OnPressFirstDelay
// plus one OnPressDelay, and every OnPressDelay after that, until the finger lifts or the button
// is disabled. Its timers run on real time, so holding works while the game is paused, and end
// with the button.
class Button_Pressed : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
 public:
  float OnPressFirstDelay = 0.2f;
  float OnPressDelay = 0.3f;
  bool buttonPressed = false;
  engine::Subscription Updator;  // the repeat timer

  virtual const std::function<void()>& DoWhilePressed() const { return _doWhilePressed; }
  virtual void SetDoWhilePressed(std::function<void()> action) { _doWhilePressed = std::move(action); }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDisable() override;

 protected:
  // The first delay, then the repeat timer ticking `tick` every OnPressDelay; the first delay
  // ends with a disable, both with the object.
  void StartRepeating(engine::Subscription& firstDelay, std::function<void()> tick);
  static void End(engine::Subscription& timer) {
    timer.Dispose();
    timer = engine::Subscription();
  }

  std::function<void()> _doWhilePressed;
  // The pending first delay. Kept so a release before it ends stops it: otherwise it would
  // still start a repeat timer, and a second press in that time would leave two running.
  engine::Subscription firstDelay_;
};

// A hold button that fires events: the click event on the press (FirstClicked) and, with
// OnPressed, on each repeat, then the up event on the release. The hero's level-up button
// raises the level on each click and sends the result on the release.
class Button_PressEventTrigger final : public Button_Pressed {
 public:
  bool FirstClicked = true;
  bool OnPressed = true;
  engine::Event<> onClickEvent;
  engine::Event<> onUpEvent;
  engine::Subscription timer;  // the pending first delay

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDisable() override;
};

}  // namespace halvane
