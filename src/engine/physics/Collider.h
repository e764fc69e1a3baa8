#pragma once

#include <cstdint>

#include "base/Quaternion.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

namespace detail {
template <class C, class Shape>
class TriggerWorld;
}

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
// and turned with it). The physics world knows every collider from the frame its object first
// became active until it is destroyed; queries list colliders in that order. A collider is
// found only while it is enabled, its object is active and it is not being destroyed. A
// trigger (`isTrigger`) reports OnTriggerEnter/OnTriggerExit of what starts and stops
// overlapping it, checked after every physics step.
class Collider : public Component {
 public:
  ~Collider() override;

  Vector3 center;
  bool isTrigger = false;

  // Enabled, active in the hierarchy and not on its way out.
  bool IsLive() const;
  // The world box around the volume; the empty box while the collider is not live.
  Bounds bounds() const;
  // The point of the volume nearest p (p itself inside); p while the collider is not live.
  Vector3 ClosestPoint(const Vector3& p) const;
  virtual WorldShape3D WorldShape() const = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  template <class, class>
  friend class detail::TriggerWorld;
  int32_t slot_ = -1;  // place in the world's registration order
};

class BoxCollider final : public Collider {
 public:
  Vector3 size = Vector3::one();
  WorldShape3D WorldShape() const override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  WorldShape3D WorldShape() const override;
};

// The 2D counterpart on the x-y plane: a box or a circle around `offset` (object space). The
// same registration, liveness and trigger rules hold, with OnTriggerEnter2D/OnTriggerExit2D.
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Vector2 offset;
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
  int32_t slot_ = -1;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size = Vector2::one();
  WorldShape2D WorldShape() const override;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;
  WorldShape2D WorldShape() const override;
};

}  // namespace engine
