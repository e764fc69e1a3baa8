/*
 * Lookups that turn a missing root, node, component, hub or list entry into a null or empty
 * result, so that views can be filled from templates and schedules that lack some parts. The path
 * lookups all go through FindNode and share its handling of a null root and an empty path.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/Nullable.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"

// The small lookups the check-in and play-time views share: nodes by path, taps, the hub's popup
// manager and store, and entries of the schedules' nullable lists.
namespace halvane::reward_views {

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

inline engine::Transform* FindNode(engine::GameObject* root, std::string_view path) {
  if (!root) return nullptr;
  // An empty path means the root itself, which lets a view bind a button that sits on its own
  // object.
  return path.empty() ? root->transform() : root->transform()->Find(path);
}

inline engine::Ref<engine::GameObject> NodeAt(engine::GameObject* root, std::string_view path) {
  engine::Transform* node = FindNode(root, path);
  return node ? engine::Ref<engine::GameObject>(node->gameObject()) : engine::Ref<engine::GameObject>();
}

template <class T>
engine::Ref<T> ComponentAt(engine::GameObject* root, std::string_view path) {
  engine::Transform* node = FindNode(root, path);
  return node ? engine::Ref<T>(node->gameObject()->GetComponent<T>()) : engine::Ref<T>();
}

inline void OnTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node = FindNode(root, path);
  // Each call adds one more subscription and hands back no handle, so bind a button once, as in
  // Awake; a second call would run the action twice per tap.
  if (auto* button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

inline UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

inline UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// The list itself may be absent, or shorter than the number of cells; both give an empty string.
inline std::string TextAt(const base::List<base::Text>& list, size_t i) {
  return list && i < list->size() ? (*list)[i].str() : std::string();
}

// An absent list or entry reads as 0.
inline float FloatAt(const base::List<float>& list, size_t i) {
  return list && i < list->size() ? (*list)[i] : 0.0f;
}

}  // namespace halvane::reward_views
