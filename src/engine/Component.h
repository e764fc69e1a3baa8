#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Component;

namespace detail {
// A small number per component class, handed out on first use; the engine keys what it learns
// about a class (its bases, the callbacks it overrides) by it.
int32_t NewComponentTypeId();
template <class T>
int32_t ComponentTypeId() {
  static const int32_t id = NewComponentTypeId();
  return id;
}

// The per-frame callbacks a class overrides, so a frame calls only the components that have one.
enum : uint8_t { kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4, kAllFrameBits = 7 };
template <class T>
constexpr uint8_t FrameCallbacksOf() {
  // A callback whose name still means Component's own is not overridden; anything else (an
  // override, one that can't be named from here) counts as overridden.
  uint8_t bits = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
    bits |= kFixedUpdateBit;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
    bits |= kUpdateBit;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
    bits |= kLateUpdateBit;
  return bits;
}
}  // namespace detail
class Transform;
class Collider;
class Collider2D;

// The base of everything attached to an object. The engine calls, in this order:
//   Awake         once, when the object is first active in the hierarchy (even while the
//                 component is disabled);
//   OnEnable      each time the component becomes enabled on an active object;
//   Start         once, before the first FixedUpdate or Update it gets;
//   FixedUpdate   every physics step, Update every frame, LateUpdate after every Update;
//   OnDisable     each time it stops being enabled and active (and before it is destroyed);
//   OnDestroy     once, at the end of the frame it was destroyed in (only if it was awoken).
// OnApplicationPause, OnApplicationFocus and OnApplicationQuit reach every awoken component of an
// active object.
// An exception thrown by a callback is logged; the loop goes on.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  // Kept beside the object's pointer: a component's frame code asks for its transform far more
  // often than for anything else of its object, and the object need not be read for it.
  Transform* transform() const { return transform_; }
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, which it keeps for its whole life
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  uint8_t frameCallbacks_ = detail::kAllFrameBits;
  int32_t typeId_ = -1;  // the exact class's, set when attached
  // Where the component sits in the engine's FixedUpdate, Update and LateUpdate lists, -1 outside.
  int32_t dispatchSlot_[3] = {-1, -1, -1};
};

}  // namespace engine

// The component templates are defined with GameObject.
#include "engine/GameObject.h"
