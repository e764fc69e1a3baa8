/*
 * Creates game objects, wires components onto them and searches the loaded scenes for objects. A
 * parent owns its children and a scene owns its roots, so the raw pointers handed out here are
 * borrowed. Changes of structure or activity first update the object's own fields and caches, then
 * go to the engine through Reconcile or HierarchyChanged. The static searches share one
 * depth-first walk over the running engine's scenes, while typed component lookups go through a
 * per-thread table of pointer offsets.
 */
#include "engine/GameObject.h"

#include <atomic>
#include <cstddef>
#include <limits>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/LayoutInputs.h"

namespace engine {

namespace {

// Tests an object before its children, so the first match in hierarchy order wins. With
// activeOnly, an inactive object ends the walk of its whole subtree.
GameObject* FindIn(GameObject* o, const std::function<bool(GameObject*)>& match, bool activeOnly) {
  if (activeOnly && !o->activeInHierarchy()) return nullptr;
  if (match(o)) return o;
  for (size_t i = 0; i < o->childCount(); ++i) {
    if (auto* found = FindIn(o->GetChild(i), match, activeOnly)) return found;
  }
  return nullptr;
}

// Every loaded scene's roots in order, the kept-across-loads ones last.
template <class F>
GameObject* FindInScenes(F&& visitRoot) {
  // The first non-null result ends the walk; a visitor that keeps returning null therefore sees
  // every root, which the collecting searches rely on.
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (size_t i = 0; i < engine->SceneCount(); ++i) {
    for (GameObject* root : engine->GetSceneAt(i)->GetRootGameObjects()) {
      if (auto* found = visitRoot(root)) return found;
    }
  }
  for (GameObject* root : engine->DontDestroyScene().GetRootGameObjects()) {
    if (auto* found = visitRoot(root)) return found;
  }
  return nullptr;
}

// Empty parts are dropped: "/a//b/" gives "a" and "b", and "/" gives nothing. The parts are views
// into path, so its text must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Per class of component, per type asked for: how far the asked-for type sits from the Component
// base (constant for a class, virtual bases included), or that the class is not one. Each thread
// keeps its own table, so lookups need no lock.
constexpr std::ptrdiff_t kUnknownCast = std::numeric_limits<std::ptrdiff_t>::min();
// A separate mark from kUnknownCast, so a failed cast is remembered too and not tried again.
constexpr std::ptrdiff_t kNoCast = kUnknownCast + 1;
thread_local std::vector<std::vector<std::ptrdiff_t>> castTable;

}  // namespace

namespace detail {
// Ids count up from 0. Relaxed order is enough because callers need only distinct numbers, not
// ordering with other memory.
int32_t NewComponentTypeId() {
  static std::atomic<int32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

// Starts above zero, so that a cache stamped 0 is never current.
std::atomic<uint64_t> GameObject::structureStamp_{1};

void* GameObject::CastTo(const Component* component, int32_t query, void* (*cast)(Component*)) {
  Component* c = const_cast<Component*>(component);
  const int32_t exact = c->typeId_;
  // A negative id cannot index the table, so the cast runs uncached.
  if (exact < 0 || query < 0) return cast(c);
  if (static_cast<size_t>(exact) >= castTable.size()) castTable.resize(static_cast<size_t>(exact) + 1);
  auto& row = castTable[static_cast<size_t>(exact)];
  if (static_cast<size_t>(query) >= row.size()) row.resize(static_cast<size_t>(query) + 1, kUnknownCast);
  std::ptrdiff_t& offset = row[static_cast<size_t>(query)];
  if (offset == kUnknownCast) {
    void* result = cast(c);
    // The distance is counted in bytes from the Component base. If the asked-for type starts 16
    // bytes past it, 16 is stored, and later lookups for that class add 16 without calling cast.
    offset = result ? static_cast<char*>(result) - reinterpret_cast<char*>(c) : kNoCast;
    return result;
  }
  return offset == kNoCast ? nullptr : reinterpret_cast<char*>(c) + offset;
}

// The transform is wired by hand, without AttachComponent or Reconcile. It is marked awoken and
// started from the outset, and transform_ is set here so that components attached later can copy
// it.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = this;
  transform->transform_ = transform.get();
  transform->typeId_ = detail::ComponentTypeId<Transform>();
  transform->frameCallbacks_ = 0;
  transform->awoken_ = true;
  transform->started_ = true;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Children first, then components, so a component's destructor still sees its object.
  children_.clear();
  // Clearing in the destructor body fixes the order whatever the order of the member declarations.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  Engine& engine = Engine::Get();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* object = owned.get();
  if (parent) {
    // A child gets no scene_ of its own; scene() climbs to the root and reads it there.
    object->parent_ = parent;
    object->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
    parent->SubtreeChanged();
  } else {
    Scene* scene = engine.CreationScene();
    object->scene_ = scene;
    scene->roots_.push_back(std::move(owned));
  }
  return object;
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  PlacementChanged();
  NoteActivityOrOrderChanged(*this);
  Engine::Get().HierarchyChanged(this);
}

CancellationToken GameObject::GetCancellationTokenOnDestroy() {
  if (!destroyToken_) destroyToken_ = std::make_unique<CancellationTokenSource>();
  return destroyToken_->Token();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, int32_t typeId,
                                 uint8_t frameCallbacks) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  raw->typeId_ = typeId;
  raw->frameCallbacks_ = frameCallbacks;
  components_.push_back(std::move(component));
  StructureChanged();
  SubtreeChanged();
  NoteComponentAttached(*raw);
  // Comes last, so the engine finds the component owned, stamped with its type and linked to its
  // object and transform.
  Engine::Get().Reconcile(raw);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.find('/') == std::string_view::npos) {
    auto match = [nameOrPath](GameObject* o) { return o->name_ == nameOrPath; };
    return FindInScenes([&](GameObject* root) { return FindIn(root, match, true); });
  }
  // The path holds at least one slash here, so front() has a character to read.
  const bool rooted = nameOrPath.front() == '/';
  const auto parts = Split(nameOrPath);
  if (parts.empty()) return nullptr;
  // The last name matches the object, the ones before it its parents upward.
  auto match = [&](GameObject* o) {
    const GameObject* at = o;
    // For "a/b/c", c is compared with the object, b with its parent and a with its grandparent.
    // The climb stops at i == 0, leaving `at` on the object that matched "a", which a leading
    // slash requires to be a root.
    for (size_t i = parts.size(); i-- > 0;) {
      if (!at || at->name_ != parts[i]) return false;
      if (i > 0) at = at->parent_;
    }
    return !rooted || at->parent_ == nullptr;
  };
  return FindInScenes([&](GameObject* root) { return FindIn(root, match, true); });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto match = [tag](GameObject* o) { return o->tag_ == tag; };
  return FindInScenes([&](GameObject* root) { return FindIn(root, match, true); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  auto match = [&](GameObject* o) {
    if (o->tag_ == tag) out.push_back(o);
    // Returning false even on a match keeps the walk going, so all active objects with the tag are
    // collected.
    return false;
  };
  FindInScenes([&](GameObject* root) { return FindIn(root, match, true); });
  return out;
}

std::vector<GameObject*> GameObject::AllRoots() {
  std::vector<GameObject*> roots;
  // No activity test applies here, so inactive roots are listed as well.
  FindInScenes([&](GameObject* root) -> GameObject* {
    roots.push_back(root);
    return nullptr;
  });
  return roots;
}

// Searches all descendants, inactive ones included, but not the object itself. A match deep under
// the first child is found before a direct second child of that name.
GameObject* GameObject::FindChild(std::string_view name) const {
  auto match = [name](GameObject* o) { return o->name_ == name; };
  for (const auto& child : children_) {
    if (auto* found = FindIn(child.get(), match, false)) return found;
  }
  return nullptr;
}

// --- Component, whose members need the object

Component::~Component() {
  // Uses Current() because a component may be destroyed when no engine runs, where Get() would end
  // the process.
  if (Engine* engine = Engine::Current()) engine->DropFromDispatch(this);
}

const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NoteActivityOrOrderChanged(*gameObject_);
  Engine::Get().Reconcile(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject_->activeInHierarchy();
}

// --- Scene

Scene::Scene(std::string name, int32_t handle) : name_(std::move(name)), handle_(handle) {}
Scene::~Scene() = default;

// Returns a snapshot, so adding or removing roots does not disturb a caller's loop over it, though
// a pointer to a destroyed root dangles.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

}  // namespace engine
