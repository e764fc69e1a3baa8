#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane {

// The object at a path of names below a template's root, and a component of it, as a screen's
// wiring looks its parts up; none when the path leads nowhere.
inline engine::GameObject* Child(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

template <class T>
T* ChildPart(engine::GameObject& root, std::string_view path) {
  engine::GameObject* child = Child(root, path);
  return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace halvane
