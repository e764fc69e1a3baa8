#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/Component.h"

namespace engine {

using base::Quaternion;
using base::Vector3;

namespace detail {
// Someone who keeps an index of where things stand (the physics queries) and wants to hear of
// every transform whose world pose changed since it last looked: each moved transform is listed
// once per watch generation. Past `cap` entries only `overflow` is kept, and the watcher
// rebuilds its index instead.
struct TransformWatcher {
  std::vector<Ref<Transform>> moved;
  size_t cap = 1024;
  bool overflow = false;
  // Set whenever an object changes parent, so a watcher that remembers which objects sit under
  // which knows to forget it, and the objects listed (those past `cap` set `overflow` instead), so
  // that it forgets only what lies above them.
  bool reparented = false;
  std::vector<Ref<Transform>> reparentedObjects;
};
// Watchers are added and removed by their owners; `Looked` starts a new generation once a
// watcher has taken its list.
void AddTransformWatcher(TransformWatcher* watcher);
void RemoveTransformWatcher(TransformWatcher* watcher);
void TransformWatcherLooked();
}  // namespace detail

// Position, rotation and scale of an object relative to its parent, and the way to the
// hierarchy: parent, ordered children, sibling index. Every object has exactly one.
class Transform final : public Component {
 public:
  const Vector3& localPosition() const { return localPosition_; }
  // A setter handed the value the transform holds, to the bit, moves nothing: the watchers and
  // the pose stamp hear only of a real change, so what was worked out from the pose (a collider's
  // placed shape, the queries' index) stands. Many updates set a pose they did not change.
  void SetLocalPosition(const Vector3& p) {
    if (SameBits(localPosition_, p)) return;
    localPosition_ = p;
    Moved();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    if (SameBits(localRotation_, q)) return;
    localRotation_ = q;
    Moved();
  }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    if (SameBits(localScale_, s)) return;
    localScale_ = s;
    Moved();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  // The world position, kept from its last working out while no transform from this one up to
  // its root has moved since (PoseUnchangedSince): a moving actor's is asked for by its navigation,
  // its avoidance and its searches several times a frame, and checking the chain's stamps costs
  // far less than turning the point through every parent's rotation.
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
  }
  // The product of the scales up the chain (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
  }
  void Translate(const Vector3& world) { SetPosition(position() + world); }

  Transform* parent() const;
  Transform* root() const;
  // Moves the object under parent (nullptr: a root of its scene), last among its siblings.
  // worldPositionStays keeps the world pose; otherwise the local values are kept. A parent
  // inside the object's own subtree is refused with a log line.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int32_t childCount() const;
  Transform* GetChild(int32_t index) const;
  int32_t GetSiblingIndex() const;
  void SetSiblingIndex(int32_t index);  // clamped to the siblings' range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself
  // A child by name, or a path of names through children ("Top/Bottom"), inactive included.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  // Tells the watchers of moved transforms (the physics queries' index) that this transform's
  // world pose changed, and with it its subtree's: every setter calls it, and so does a new
  // parent. It also stamps the transform with the next reading of the pose clock.
  void Moved();

  // A clock every transform shares, read as a transform is moved. Something worked out from the
  // poses up a chain (a collider's place in the world) while the clock read `clock` still holds
  // as long as no transform from this one up to its root was moved since: PoseUnchangedSince.
  static uint64_t PoseClock();
  bool PoseUnchangedSince(uint64_t clock) const;
  // How far up the chain the first transform moved since `clock` stands: 0 this one, 1 its parent
  // and so on; -1 when none was (PoseUnchangedSince). What was worked out from the levels below it
  // still holds: a walking actor's root moves every step, its model's parts mostly stand.
  int32_t FirstMovedLevelSince(uint64_t clock) const;

 private:
  uint64_t poseStamp_ = 0;  // the pose clock's reading when this transform was last moved
  uint32_t movedMark_ = 0;  // the watch generation this transform was last listed in
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  // The world position as position() last worked it out, and the pose clock's reading then plus
  // one (0: none kept). For the main thread's frame code, as every pose is.
  mutable Vector3 positionKept_;
  mutable uint64_t positionKeptAt_ = 0;
};

}  // namespace engine
