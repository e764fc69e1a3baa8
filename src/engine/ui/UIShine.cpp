/*
 * Turns the seconds added up in each Update into a sweep location no greater than 1, wrapping when
 * looping; Play and Stop both rewind, and disabling stops.
 */
#include "engine/ui/UIShine.h"

#include <algorithm>

#include "engine/Time.h"

namespace engine {

void UIShine::Play() {
  playing_ = true;
  elapsed_ = 0;
  location_ = 0;
}

void UIShine::Stop() {
  playing_ = false;
  elapsed_ = 0;
  location_ = 0;
}

void UIShine::OnEnable() {
  if (playOnEnable) Play();
}

void UIShine::OnDisable() { Stop(); }

void UIShine::Update() {
  if (!playing_) return;
  elapsed_ += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!(duration > 0)) {
    location_ = 1;
    if (!loop) playing_ = false;
    return;
  }
  const float delay = std::max(0.0f, loopDelay);
  // With duration 1 and loopDelay 0.5, elapsed 1.7 wraps to 0.2, while 1.2 stays and holds the
  // location at 1.
  if (loop) {
    // One cycle is the sweep and the rest after it.
    const float cycle = duration + delay;
    while (elapsed_ >= cycle) elapsed_ -= cycle;
  }
  location_ = std::min(1.0f, elapsed_ / duration);
  if (!loop && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
