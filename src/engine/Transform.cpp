/*
 * Works out world poses by walking up the parent chain over local values, and orders objects among
 * their siblings. A real change of a local value ends in Moved, which stamps the transform from
 * one shared clock and lists it for the watchers; children are not touched. Readers instead
 * compare the stamps from a transform up to its root, so a kept world position is dropped once an
 * ancestor has moved. A change of parent goes to the watchers first and then to the engine.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "base/QuaternionRotate.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/LayoutInputs.h"

namespace engine {

namespace {
// An axis scaled to 0 has no inverse, so it yields 0 rather than an infinity or NaN that would end
// up in a local position.
Vector3 DivideSafe(const Vector3& v, const Vector3& s) {
  auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

namespace {
struct Watch {
  std::vector<detail::TransformWatcher*> watchers;
  // Starts above the 0 of a new transform's movedMark_, so its first move counts as not yet
  // listed.
  uint32_t generation = 1;
  uint64_t poseClock = 0;
};
Watch& Watching() {
  static Watch watch;
  return watch;
}
}  // namespace

namespace detail {
void AddTransformWatcher(TransformWatcher* watcher) {
  auto& list = Watching().watchers;
  if (std::find(list.begin(), list.end(), watcher) == list.end()) list.push_back(watcher);
}
void RemoveTransformWatcher(TransformWatcher* watcher) {
  auto& list = Watching().watchers;
  list.erase(std::remove(list.begin(), list.end(), watcher), list.end());
}
void TransformWatcherLooked() { ++Watching().generation; }
}  // namespace detail

void Transform::Moved() {
  Watch& watch = Watching();
  // Stamped before the early return below: kept poses depend on the stamp even with no watcher, or
  // when this transform is already listed.
  poseStamp_ = ++watch.poseClock;
  gameObject()->PlacementChanged();
  // One mark serves all watchers, so a new generation started for one lets a transform be listed
  // again for the others too.
  if (watch.watchers.empty() || movedMark_ == watch.generation) return;
  movedMark_ = watch.generation;
  for (detail::TransformWatcher* w : watch.watchers) {
    if (w->overflow) continue;
    if (w->moved.size() >= w->cap) {
      w->overflow = true;
      w->moved.clear();
    } else {
      w->moved.emplace_back(this);
    }
  }
}

uint64_t Transform::PoseClock() { return Watching().poseClock; }

bool Transform::PoseUnchangedSince(uint64_t clock) const {
  for (const GameObject* o = gameObject(); o; o = o->parent())
    if (o->transform()->poseStamp_ > clock) return false;
  return true;
}

int32_t Transform::FirstMovedLevelSince(uint64_t clock) const {
  int32_t level = 0;
  for (const GameObject* o = gameObject(); o; o = o->parent(), ++level)
    if (o->transform()->poseStamp_ > clock) return level;
  return -1;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent()) {
    // Scale, then rotate, then translate, one level at a time. Unrotated, with scale 2 and
    // position (5,0,0), the point (1,0,0) becomes (7,0,0) in the parent's space.
    p = base::RotateVector(t->localRotation_, Vector3::Scale(t->localScale_, p)) + t->localPosition_;
  }
  return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Transform* above = parent();
  // The recursion reaches the root first, so the levels are undone from the top down, each in the
  // reverse order of TransformPoint.
  const Vector3 inParent = above ? above->InverseTransformPoint(world) : world;
  return DivideSafe(base::RotateVector(Quaternion::Inverse(localRotation_), inParent - localPosition_),
                    localScale_);
}

Vector3 Transform::position() const {
  const Transform* above = parent();
  if (!above) return localPosition_;
  // The kept reading is the clock plus one. Worked out at clock 7 it holds 8; a parent moved next
  // is stamped 8, which is later than 7, so the position is worked out again.
  if (positionKeptAt_ != 0 && PoseUnchangedSince(positionKeptAt_ - 1)) return positionKept_;
  positionKept_ = above->TransformPoint(localPosition_);
  positionKeptAt_ = PoseClock() + 1;
  return positionKept_;
}

void Transform::SetPosition(const Vector3& world) {
  const Transform* above = parent();
  const Vector3 local = above ? above->InverseTransformPoint(world) : world;
  if (SameBits(localPosition_, local)) return;
  localPosition_ = local;
  Moved();
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent(); t; t = t->parent()) q = t->localRotation_ * q;
  return q;
}

void Transform::SetRotation(const Quaternion& world) {
  const Transform* above = parent();
  // Solves parent * local = world for local, the reverse of the product rotation() builds.
  const Quaternion local = above ? Quaternion::Inverse(above->rotation()) * world : world;
  if (SameBits(localRotation_, local)) return;
  localRotation_ = local;
  Moved();
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent(); t; t = t->parent()) s = Vector3::Scale(t->localScale_, s);
  return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Told before the engine acts, so a move it then refuses is noted as well.
  for (detail::TransformWatcher* w : Watching().watchers) {
    w->reparented = true;
    if (w->overflow) continue;
    if (w->reparentedObjects.size() >= w->cap) {
      w->overflow = true;
      w->moved.clear();
      w->reparentedObjects.clear();
    } else {
      w->reparentedObjects.emplace_back(this);
    }
  }
  Engine::Get().Reparent(gameObject(), parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int32_t Transform::childCount() const { return static_cast<int32_t>(gameObject()->childCount()); }

Transform* Transform::GetChild(int32_t index) const {
  // Tested before the cast, which would turn -1 into the largest size_t.
  GameObject* child = index < 0 ? nullptr : gameObject()->GetChild(static_cast<size_t>(index));
  return child ? child->transform() : nullptr;
}

int32_t Transform::GetSiblingIndex() const {
  const auto& siblings = Engine::Get().Siblings(gameObject());
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == gameObject()) return static_cast<int32_t>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int32_t index) {
  auto& siblings = Engine::Get().Siblings(gameObject());
  const int32_t from = GetSiblingIndex();
  // SetAsLastSibling relies on this clamp: it passes the list's size, one past the last index.
  const int32_t to = std::clamp<int32_t>(index, 0, static_cast<int32_t>(siblings.size()) - 1);
  if (from == to) return;
  NoteActivityOrOrderChanged(*gameObject());
  if (GameObject* parent = gameObject()->parent()) parent->SubtreeChanged();
  Engine::Get().DispatchOrderChanged();
  auto begin = siblings.begin();
  if (from < to) {
    // Only the entries between the two places shift, by one. Moving index 1 to 3 turns A B C D
    // into A C D B; the other branch, moving 3 to 1, gives A D B C.
    std::rotate(begin + from, begin + from + 1, begin + to + 1);
  } else {
    std::rotate(begin + to, begin + from, begin + from + 1);
  }
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int32_t>(Engine::Get().Siblings(gameObject()).size()));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  size_t start = 0;
  // Equality lets an empty path, or the empty end of "Top/", be looked up as a child with an empty
  // name.
  while (at && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view name =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const Transform* next = nullptr;
    for (int32_t i = 0; i < at->childCount(); ++i) {
      if (at->GetChild(i)->name() == name) {
        next = at->GetChild(i);
        break;
      }
    }
    at = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

// Takes the first child each time, since a detached child leaves the list and the next one moves
// to index 0; counting upwards would skip some.
void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
