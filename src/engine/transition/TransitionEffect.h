#pragma once

#include <string>

#include "base/Color.h"
#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// A full-screen effect that hides a load: the out step covers the screen (coverage 0 to 1),
// the in step uncovers it (1 to 0). Steps run on real time, so a paused game still sees
// them end. Each step tells its listeners once when it ends; a step of 0 s ends at the next
// update, never inside the call that started it. A disabled effect stands still and tells
// nobody anything until enabled again.
class TransitionEffect : public Component {
 public:
  enum class Step { None, Out, In };
  float outStepTime = 0.5f;
  float inStepTime = 0.5f;
  Event<> onOutStepComplete;
  Event<> onInStepComplete;

  void StartOut() { Begin(Step::Out, outStepTime); }
  void StartIn() { Begin(Step::In, inStepTime); }
  void RemoveAllListeners() {
    onOutStepComplete.Clear();
    onInStepComplete.Clear();
  }
  Step step() const { return step_; }
  bool transitioning() const { return step_ != Step::None; }
  // 0: the screen shows; 1: the effect covers it.
  float coverage() const { return coverage_; }

  void Update() override;

 protected:
  // Shows a coverage in the effect's own terms.
  virtual void Apply(float coverage) = 0;

 private:
  void Begin(Step step, float seconds);
  Step step_ = Step::None;
  double duration_ = 0, elapsed_ = 0;
  float coverage_ = 0;
};

// Wipes a mask texture across the screen in a colour; softness blurs the wipe's edge.
class WipeEffect final : public TransitionEffect {
 public:
  std::string mask;
  base::Color color = base::Color::black();
  float softness = 0.1f;
  float cutoff = 0;  // how far the wipe has come, 0 to 1

 protected:
  void Apply(float coverage) override { cutoff = coverage; }
};

// Fades a colour over the screen.
class FadeEffect final : public TransitionEffect {
 public:
  base::Color color = base::Color::clear();
  base::Color fadeColor = base::Color::black();

 protected:
  void Apply(float coverage) override {
    color = fadeColor;
    color.a = fadeColor.a * coverage;
  }
};

// A soft circle of view around a focus object: the game sets or tweens the cut-off (the
// circle's size; larger shows more) and marks the effect transitioning while it moves.
class FocusCutoffEffect final : public Component {
 public:
  float cutoff = 1;
  float softness = 0.05f;
  Ref<Transform> focus;
  bool transitioning = false;
};

}  // namespace engine
