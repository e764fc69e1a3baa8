#pragma once

#include <string>

#include "base/Vector2.h"
#include "engine/GameObject.h"
#include "engine/UiTestSupport.h"
#include "engine/ui/Widgets.h"

namespace frameworktest {

// The canvas and rectangle makers the engine's UI suites use.
using uitest::MakeCanvas;
using uitest::MakeRect;

// A finger on an event system (the running one unless given): down, moves and up at screen
// points.
class Finger {
 public:
  explicit Finger(int32_t id = 3, engine::EventSystem* system = nullptr) : system_(system) {
    state_.pointerId = id;
  }
  void Down(base::Vector2 at) {
    state_.position = at;
    state_.pressed = true;
    System()->ProcessPointer(state_);
  }
  void MoveTo(base::Vector2 at) {
    state_.position = at;
    System()->ProcessPointer(state_);
  }
  void Up() {
    state_.pressed = false;
    System()->ProcessPointer(state_);
  }
  void UpAt(base::Vector2 at) {
    state_.position = at;
    Up();
  }

 private:
  engine::EventSystem* System() const { return system_ ? system_ : engine::EventSystem::current(); }
  engine::EventSystem* system_;
  engine::PointerState state_;
};

}  // namespace frameworktest
