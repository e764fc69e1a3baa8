#pragma once

#include <functional>
#include <vector>

#include "base/Vector2.h"
#include "base/Vector3.h"

namespace halvane {

// An axis-aligned box: centre and half sizes.
struct Bounds {
  base::Vector3 center;
  base::Vector3 extents;
  base::Vector3 min() const { return center - extents; }
  base::Vector3 max() const { return center + extents; }
};

// A collider as the game's geometry helpers see it; the physics layer's 2D and 3D colliders
// implement it.
class PhysicsCollider {
 public:
  virtual ~PhysicsCollider() = default;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // World bounds; a switched-off collider reports none, so it is switched on first.
  virtual Bounds GetBounds() const = 0;
  virtual base::Vector3 ClosestPoint(const base::Vector3& point) const = 0;
};

struct PhysicsHit {
  const PhysicsCollider* collider = nullptr;
  base::Vector3 point;
  float distance = 0;
};

// The physics queries the geometry helpers make of the 2D and 3D physics engines.
class IPhysicsQueries {
 public:
  virtual ~IPhysicsQueries() = default;
  virtual std::vector<const PhysicsCollider*> OverlapCircleAll(base::Vector2 point, float radius) const = 0;
  virtual std::vector<const PhysicsCollider*> OverlapSphere(const base::Vector3& position,
                                                            float radius) const = 0;
  virtual std::vector<PhysicsHit> RaycastAll2D(base::Vector2 origin, base::Vector2 direction,
                                               float distance) const = 0;
  virtual std::vector<PhysicsHit> RaycastAll(const base::Vector3& origin, const base::Vector3& direction,
                                             float distance) const = 0;

  // The engine's physics unless another is bound; binding null puts the engine's back.
  static const IPhysicsQueries* Instance();
  static void SetInstance(const IPhysicsQueries* queries);
};

// The test of the component kind a caller looks for ("the collider's object or an ancestor
// carries a Player"); the physics layer answers it from the object tree.
using ColliderTest = std::function<bool(const PhysicsCollider&)>;

}  // namespace halvane
