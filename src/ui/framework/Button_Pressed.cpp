/*
 * Repeats an action while a button is held: the press acts once, then StartRepeating chains a
 * single first delay into an interval. Release and disable end both timers and clear
 * buttonPressed, which each tick checks before it acts.
 */
#include "ui/framework/Button_Pressed.h"

#include "engine/Object.h"

namespace halvane {

void Button_Pressed::StartRepeating(engine::Subscription& firstDelay, std::function<void()> tick) {
  End(firstDelay);
  End(Updator);
  engine::Ref<Button_Pressed> self(this);
  // With the default delays of 0.2 s and 0.3 s the repeats come 0.5 s, 0.8 s and 1.1 s after the
  // press.
  firstDelay = engine::Timer(
      OnPressFirstDelay,
      [self, tick = std::move(tick)] {
        Button_Pressed* button = self.Get();
        if (!button) return;
        End(button->Updator);
        button->Updator = engine::Interval(
            button->OnPressDelay, [tick](int64_t) { tick(); }, engine::TimeKind::Unscaled);
        button->Updator.AddTo(button);
      },
      engine::TimeKind::Unscaled);
  firstDelay.AddTo(this, engine::EndOn::Disable);
}

void Button_Pressed::OnPointerDown(engine::PointerEventData&) {
  buttonPressed = true;
  // Copied, because the action may replace itself through SetDoWhilePressed while it is running.
  const std::function<void()> action = DoWhilePressed();
  if (!action) return;
  action();
  engine::Ref<Button_Pressed> self(this);
  StartRepeating(firstDelay_, [self] {
    Button_Pressed* button = self.Get();
    if (!button || !button->buttonPressed) return;
    // Read again each tick: the action may be replaced while held.
    if (const std::function<void()> now = button->DoWhilePressed()) now();
  });
}

void Button_Pressed::OnPointerUp(engine::PointerEventData&) {
  buttonPressed = false;
  End(firstDelay_);
  End(Updator);
}

void Button_Pressed::OnDisable() {
  buttonPressed = false;
  End(firstDelay_);
  End(Updator);
}

void Button_PressEventTrigger::OnPointerDown(engine::PointerEventData&) {
  buttonPressed = true;
  if (FirstClicked) onClickEvent.Invoke();
  // Without OnPressed the button is a plain click, with neither repeats nor an up event.
  if (!OnPressed) return;
  engine::Ref<Button_PressEventTrigger> self(this);
  StartRepeating(timer, [self] {
    Button_PressEventTrigger* button = self.Get();
    if (button && button->buttonPressed) button->onClickEvent.Invoke();
  });
}

void Button_PressEventTrigger::OnPointerUp(engine::PointerEventData&) {
  buttonPressed = false;
  End(Updator);
  End(timer);
  // Fired after both timers have ended, so no repeat click follows it.
  if (OnPressed) onUpEvent.Invoke();
}

void Button_PressEventTrigger::OnDisable() {
  buttonPressed = false;
  End(Updator);
  End(timer);
}

}  // namespace halvane
