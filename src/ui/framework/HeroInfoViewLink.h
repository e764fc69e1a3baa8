#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace halvane {

// The stage HUD's hero panel as the reward effect reaches it: the rectangle its items fly to.
// The panel registers itself while it lives.
class UI_HeroInfoViewLink {
 public:
  virtual ~UI_HeroInfoViewLink() = default;
  // The rectangle of the current main hero's portrait.
  virtual engine::Transform* GetCharacterPosRect() = 0;

  // None while no hero panel is up.
  static UI_HeroInfoViewLink* Instance() { return instance_; }
  static void SetInstance(UI_HeroInfoViewLink* panel) { instance_ = panel; }  // not owned

 private:
  static inline UI_HeroInfoViewLink* instance_ = nullptr;
};

// Answers the portrait it is given, counts the questions and registers itself while it lives.
class UI_HeroInfoViewStandIn final : public UI_HeroInfoViewLink {
 public:
  UI_HeroInfoViewStandIn() { SetInstance(this); }
  ~UI_HeroInfoViewStandIn() override {
    if (Instance() == this) SetInstance(nullptr);
  }
  engine::Transform* GetCharacterPosRect() override {
    ++asked;
    return portrait.Get();
  }

  engine::Ref<engine::Transform> portrait;
  int asked = 0;
};

}  // namespace halvane
