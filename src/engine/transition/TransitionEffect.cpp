#include "engine/transition/TransitionEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

void TransitionEffect::Begin(Step step, float seconds) {
  step_ = step;
  duration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  elapsed_ = 0;
}

void TransitionEffect::Update() {
  if (step_ == Step::None) return;
  elapsed_ += Engine::Get().unscaledDeltaTime();
  // Frames of a fixed size add up a hair short of the step; a relative slack ends a 0.05 s
  // step on the frame that reaches it.
  const bool done = elapsed_ >= duration_ * (1 - 1e-5);
  const float p = done || duration_ <= 0 ? 1.0f : static_cast<float>(elapsed_ / duration_);
  coverage_ = step_ == Step::Out ? p : 1 - p;
  Apply(coverage_);
  if (!done) return;
  const Step ended = step_;
  step_ = Step::None;
  (ended == Step::Out ? onOutStepComplete : onInStepComplete).Invoke();
}

}  // namespace engine
