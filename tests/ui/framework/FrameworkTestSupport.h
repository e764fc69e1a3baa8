#pragma once

#include <string>

#include "base/Vector2.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"

namespace frameworktest {

// A root overlay canvas spanning the screen in pixels (scale 1).
inline engine::GameObject* MakeCanvas(const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  return root;
}

// A child rectangle of the given size with its lower-left corner at `at` in the parent's.
inline engine::RectTransform* MakeRect(engine::GameObject* parent, const std::string& name, base::Vector2 at,
                                       base::Vector2 size) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return rt;
}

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
