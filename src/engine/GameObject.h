#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Scene;
class Transform;

// An object in a scene: a name, a tag, a layer, an active flag, a transform, components and
// ordered children. A scene owns its root objects; an object owns its components and its
// children. Objects are created with Create (or by a template) and end with Destroy.
class GameObject final : public Object {
 public:
  // A new active object, a root of the active scene (or of the scene being built), or a child.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int32_t layer() const { return layer_; }
  void SetLayer(int32_t layer) {
    if (layer != layer_) ++layerChanges_;
    layer_ = layer;
  }
  // How many times any object's layer changed: the physics queries' index files the colliders it
  // has yet to place again by their layers, and looks at all of them once this moved on.
  static uint64_t LayerChanges() { return layerChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene* scene() const;
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // Destroy was called; the object goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }
  // Cancelled when the object is destroyed.
  CancellationToken GetCancellationTokenOnDestroy();

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetOrAddComponent();
  // This object first, then its children depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
  }

  // The first active object of that name in any loaded scene, in hierarchy order. A name with
  // '/' is a path of parent and child names ("Canvas/Popup"); a leading '/' anchors it at a root.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // The first descendant of that name, depth first, inactive ones included (not this object).
  GameObject* FindChild(std::string_view name) const;
  // Every root of every loaded scene in order, those kept across loads last.
  static std::vector<GameObject*> AllRoots();

  // Counts the changes to which components an object and the objects above it hold: a component
  // attached or taken off, an object moved under another parent or destroyed. What a component
  // found by looking at its own object and upwards stays true while the count stands, so the
  // controls that ask it every frame keep their answer instead of walking up the tree each time.
  static uint64_t StructureStamp() { return structureStamp_.load(std::memory_order_relaxed); }
  // The same count for this object and the objects below it alone, with their order: a component
  // attached or taken off, a child added, taken away, destroyed or given another place among its
  // siblings, anywhere in the subtree. What was gathered from the subtree (the components of a kind
  // below it, in order) stays true while the count stands, whatever changes elsewhere: the HUD asks
  // for its bar's buttons every frame while shots come and go in the room.
  uint64_t SubtreeStamp() const { return subtreeStamp_; }
  // A clock read as an object itself is moved or switched: its pose moved (Transform::Moved), its
  // rectangle written with other bits than it held (RectTransform), it was switched on or off.
  // PlacedAt is the clock's reading at this object's last such change. What was worked out from
  // where a few elements stand on the screen and whether they show (the HUD's insets from its
  // bars' rectangles) holds while no object up their chains was placed after it was worked out
  // (KeptTreePlaces), whatever moves below or beside them. For the main thread's frame code.
  static uint64_t PlacementClock() { return placementClock_; }
  uint64_t PlacedAt() const { return placedAt_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class RectTransform;
  friend class Scene;
  friend struct CanvasTrees;
  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> component, int32_t typeId, uint8_t frameCallbacks);
  // The component as a T, or null: what dynamic_cast answers, learnt once per pair of the
  // component's class and T and then looked up, so a lookup compares no type names.
  template <class T>
  static T* As(const Component* component);
  static void* CastTo(const Component* component, int32_t query, void* (*cast)(Component*));
  template <class T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out, bool firstOnly) const;
  static void StructureChanged() { structureStamp_.fetch_add(1, std::memory_order_relaxed); }
  // This object's subtree changed as SubtreeStamp counts: so did the subtree of every object above.
  void SubtreeChanged() {
    for (GameObject* o = this; o; o = o->parent_) ++o->subtreeStamp_;
  }
  // This object was moved, resized or switched (PlacedAt).
  void PlacementChanged() { placedAt_ = ++placementClock_; }

  static std::atomic<uint64_t> structureStamp_;

  uint64_t subtreeStamp_ = 0;
  uint64_t placedAt_ = 0;
  static inline uint64_t placementClock_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int32_t layer_ = 0;
  static inline uint64_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  // A canvas was attached here once (it may have gone since): the layout check, looking up the
  // tree from a change for the root canvas whose layout reads it, asks only these objects.
  bool heldCanvas_ = false;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::unique_ptr<CancellationTokenSource> destroyToken_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  static_assert(!std::is_same_v<T, Transform>, "every object has its one Transform already");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  AttachComponent(std::move(component), detail::ComponentTypeId<T>(), detail::FrameCallbacksOf<T>());
  return raw;
}

template <class T>
T* GameObject::As(const Component* component) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Component>) {
    return const_cast<Component*>(component);
  } else {
    // The component's exact class answers most lookups by itself: that class is a match, and
    // for a final class nothing else can be. Only a base asked of a subclass needs the table.
    if constexpr (requires(Component * c) { static_cast<U*>(c); }) {
      const int32_t exact = component->typeId_;
      if (exact == detail::ComponentTypeId<U>()) return static_cast<U*>(const_cast<Component*>(component));
      if constexpr (std::is_final_v<U>) {
        if (exact >= 0) return nullptr;
      }
    }
    void* cast = CastTo(component, detail::ComponentTypeId<U>(),
                        [](Component* c) -> void* { return dynamic_cast<U*>(c); });
    return static_cast<U*>(cast);
  }
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = As<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = As<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetOrAddComponent() {
  if (auto* existing = GetComponent<T>()) return existing;
  return AddComponent<T>();
}

template <class T>
void GameObject::CollectInChildren(bool includeInactive, std::vector<T*>& out, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = As<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (const auto& child : children_) {
    child->CollectInChildren(includeInactive, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(includeInactive, out, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(includeInactive, out, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

// The first component of type T on an active object of any loaded scene, in hierarchy order
// (inactive ones too when asked), and all of them.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (GameObject* root : GameObject::AllRoots()) {
    if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* root : GameObject::AllRoots()) {
    for (T* found : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(found);
  }
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
