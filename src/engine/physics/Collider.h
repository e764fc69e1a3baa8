#pragma once

#include <cstdint>
#include <memory>

#include "base/Quaternion.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

namespace detail {
template <class C, class Shape>
class TriggerWorld;
template <class C>
class QueryIndex;
template <class C>
class SubtreeSlots;

// How many times a collider's shape (a centre, offset, size or radius) was written: the
// physics queries rebuild their index when it moved on.
uint64_t ShapeWrites();
void NoteShapeWrite();
// How many times a 3D collider's trigger flag was switched: the trigger pass looks at every
// collider again when it moved on.
uint64_t TriggerFlagChanges();
void NoteTriggerFlagChange();

// A shape value of a collider, read as the value it holds; every write counts as a shape write.
template <class V>
class ShapeVector : public V {
 public:
  ShapeVector() = default;
  ShapeVector(const V& v) : V(v) {}  // NOLINT: written like the value
  ShapeVector(const ShapeVector& o) = default;
  ShapeVector& operator=(const ShapeVector& o) { return *this = static_cast<const V&>(o); }
  ShapeVector& operator=(const V& v) {
    V::operator=(v);
    NoteShapeWrite();
    return *this;
  }
  ShapeVector& operator+=(const V& v) { return *this = static_cast<const V&>(*this) + v; }
  ShapeVector& operator-=(const V& v) { return *this = static_cast<const V&>(*this) - v; }
  ShapeVector& operator*=(float f) { return *this = static_cast<const V&>(*this) * f; }
  ShapeVector& operator/=(float f) { return *this = static_cast<const V&>(*this) / f; }
};

class ShapeFloat {
 public:
  ShapeFloat(float v = 0) : value_(v) {}  // NOLINT: written like the value
  ShapeFloat(const ShapeFloat& o) = default;
  operator float() const { return value_; }  // NOLINT: read like the value
  ShapeFloat& operator=(const ShapeFloat& o) { return *this = o.value_; }
  ShapeFloat& operator=(float v) {
    value_ = v;
    NoteShapeWrite();
    return *this;
  }
  ShapeFloat& operator+=(float v) { return *this = value_ + v; }
  ShapeFloat& operator-=(float v) { return *this = value_ - v; }
  ShapeFloat& operator*=(float v) { return *this = value_ * v; }
  ShapeFloat& operator/=(float v) { return *this = value_ / v; }

 private:
  float value_;
};

// A 3D collider's trigger flag, read and written as a bool; a switch is counted, so the trigger
// pass need not read the flag of every collider every step to hear of it.
class TriggerFlag {
 public:
  TriggerFlag(bool v = false) : value_(v) {}  // NOLINT: written like the value
  TriggerFlag(const TriggerFlag& o) = default;
  operator bool() const { return value_; }  // NOLINT: read like the value
  TriggerFlag& operator=(const TriggerFlag& o) { return *this = o.value_; }
  TriggerFlag& operator=(bool v) {
    if (v != value_) NoteTriggerFlagChange();
    value_ = v;
    return *this;
  }

 private:
  bool value_;
};
}  // namespace detail

using base::Quaternion;
using base::Vector2;

// A collider's shape placed in the world, worked out from its object's transform.
struct WorldShape3D {
  enum class Kind : uint8_t { Box, Sphere } kind = Kind::Box;
  Vector3 center;
  Quaternion rotation;  // boxes turn with their object
  Vector3 halfSize;     // box
  float radius = 0;     // sphere
};

struct WorldShape2D {
  enum class Kind : uint8_t { Box, Circle } kind = Kind::Box;
  Vector2 center;
  float cos = 1, sin = 0;  // the box's turn about z
  Vector2 halfSize;        // box
  float radius = 0;        // circle
};

// A 3D volume on an object: a box or a sphere around `center` (in the object's space, scaled
// and turned with it). Its shape values are written whole (`c.center = v`), so the queries hear
// of the change; a write to one coordinate (`c.center.x = 1`) goes unheard. The physics world knows every
// collider from the frame its object first became active until it is destroyed; queries list colliders in
// that order. A collider is found only while it is enabled, its object is active and it is not being
// destroyed. A trigger (`isTrigger`) reports OnTriggerEnter/OnTriggerExit of what starts and stops
// overlapping it, checked after every physics step.
class Collider : public Component {
 public:
  ~Collider() override;

  detail::ShapeVector<Vector3> center;
  detail::TriggerFlag isTrigger = false;

  // Enabled, active in the hierarchy and not on its way out.
  bool IsLive() const;
  // The world box around the volume; the empty box while the collider is not live.
  Bounds bounds() const;
  // The point of the volume nearest p (p itself inside); p while the collider is not live.
  Vector3 ClosestPoint(const Vector3& p) const;
  // The volume placed in the world. Most colliders stand still from frame to frame, so the
  // shape is kept and worked out again only once a transform from the collider's up to its
  // root was moved, or one of the collider's own shape values changed, since it was last.
  WorldShape3D WorldShape() const { return Placed().shape; }

  void Awake() override;
  // Switched on or off (itself or its object): the trigger pass is told, as it looks again only
  // at the colliders it was told of or that moved.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() override;

 protected:
  // The volume worked out afresh from the transforms as they stand, written into s (in place,
  // so that the kept shape is not copied from a returned one).
  virtual void PlaceShape(WorldShape3D& s) const = 0;
  // The collider's own values besides `center` that its shape is made from (a box's size, a
  // radius and a height), however they were written.
  virtual void ShapeValues(Vector3& out) const = 0;

  // For PlaceShape: `center` in the world, and the world rotation and lossy scale of the
  // collider's object, to the bit as TransformPoint(center), rotation() and lossyScale() give them
  // (the same products in the same order, in one walk up the chain). Each level's results so far
  // are kept, and those below the first level moved since the shape was last placed are taken as
  // they stand: a walking actor's boxes hang a few levels below its root, which alone moves.
  struct ChainPlacement {
    Vector3 point;
    Quaternion rotation;
    Vector3 scale;
  };
  ChainPlacement PlaceThroughChain() const;

 private:
  friend class PhysicsWorld;
  template <class, class>
  friend class detail::TriggerWorld;
  template <class>
  friend class detail::QueryIndex;
  template <class>
  friend class detail::SubtreeSlots;
  // The shape last worked out, its world box, and what it was worked out from.
  struct PlacedShape {
    WorldShape3D shape;
    Vector3 axes[3];  // a box's right, up and forward in the world
    Bounds box;
    Vector3 center, values;
    uint64_t clock = 0;    // the pose clock's reading then
    uint64_t version = 0;  // how many times it was worked out, so a change is told by a number
    bool valid = false;
  };
  const PlacedShape& Placed() const;
  mutable PlacedShape placed_;
  // The walk's results level by level, from the collider's own object up (at most kChainKept),
  // and how many of them the next placing may take as they are.
  static constexpr int32_t kChainKept = 8;
  struct KeptChain {
    ChainPlacement levels[kChainKept];
    int32_t count = 0;
  };
  mutable std::unique_ptr<KeptChain> chain_;  // made at the first placing
  mutable int32_t chainStanding_ = 0;
  int32_t slot_ = -1;  // place in the world's registration order
};

class BoxCollider final : public Collider {
 public:
  detail::ShapeVector<Vector3> size = Vector3::one();

 protected:
  void PlaceShape(WorldShape3D& s) const override;
  void ShapeValues(Vector3& out) const override { out = size; }
};

class SphereCollider final : public Collider {
 public:
  detail::ShapeFloat radius = 0.5f;

 protected:
  void PlaceShape(WorldShape3D& s) const override;
  void ShapeValues(Vector3& out) const override { out = {radius, 0, 0}; }
};

// The 2D counterpart on the x-y plane: a box or a circle around `offset` (object space). The
// same registration, liveness and trigger rules hold, with OnTriggerEnter2D/OnTriggerExit2D.
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  detail::ShapeVector<Vector2> offset;
  bool isTrigger = false;

  bool IsLive() const;
  // The world box (z extent 0); empty while not live.
  Bounds bounds() const;
  Vector2 ClosestPoint(Vector2 p) const;
  virtual WorldShape2D WorldShape() const = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld2D;
  template <class, class>
  friend class detail::TriggerWorld;
  template <class>
  friend class detail::QueryIndex;
  template <class>
  friend class detail::SubtreeSlots;
  int32_t slot_ = -1;
};

class BoxCollider2D final : public Collider2D {
 public:
  detail::ShapeVector<Vector2> size = Vector2::one();
  WorldShape2D WorldShape() const override;
};

class CircleCollider2D final : public Collider2D {
 public:
  detail::ShapeFloat radius = 0.5f;
  WorldShape2D WorldShape() const override;
};

}  // namespace engine
