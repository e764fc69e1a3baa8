#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace engine {

struct RaycastHit {
  Collider* collider = nullptr;  // none: the empty hit, with everything else zero
  Vector3 point;
  Vector3 normal;
  float distance = 0;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;
  float distance = 0;
};

// The 3D queries of the running engine's physics world. Every query looks only at live
// colliders on a layer of the mask, triggers included, and lists them in registration order
// (the order their objects first became active). A direction that is zero or not finite, and
// a distance or radius that is not above zero or not finite, find nothing. A ray that starts
// inside a volume does not hit that volume. Queries read the transforms as they are now, so a
// collider moved this frame is found where it stands.
class Physics {
 public:
  static Vector3 gravity;  // (0, -9.81, 0)

  // Every hit along the ray up to distance, in registration order.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float distance,
                                            int32_t layerMask = LayerMask::DefaultRaycastLayers);
  // The same into a caller's buffer (cleared first), so a per-frame query need not allocate.
  static void RaycastAll(const Vector3& origin, const Vector3& direction, float distance, int32_t layerMask,
                         std::vector<RaycastHit>& out);
  // The nearest hit (the earlier registered on a tie); false and the empty hit when none.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float distance,
                      int32_t layerMask = LayerMask::DefaultRaycastLayers);
  // Every collider touching the sphere, in registration order.
  static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                              int32_t layerMask = LayerMask::DefaultRaycastLayers);
  static void OverlapSphere(const Vector3& position, float radius, int32_t layerMask,
                            std::vector<Collider*>& out);
  static bool CheckSphere(const Vector3& position, float radius,
                          int32_t layerMask = LayerMask::DefaultRaycastLayers);
};

// The 2D queries, under the same rules on the x-y plane, except that a ray starting inside a
// shape hits it at distance 0 with the normal against the ray (an actor standing in a volume
// sees it ahead).
class Physics2D {
 public:
  static Vector2 gravity;  // (0, -9.81)

  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                              int32_t layerMask = LayerMask::DefaultRaycastLayers);
  static void RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                         std::vector<RaycastHit2D>& out);
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                              int32_t layerMask = LayerMask::DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   int32_t layerMask = LayerMask::DefaultRaycastLayers);
  static void OverlapCircleAll(Vector2 point, float radius, int32_t layerMask, std::vector<Collider2D*>& out);
};

// What the broad phase is tuned with; the cell should be about the size of an actor's body.
struct BroadPhaseOptions {
  float cellSize = 4.0f;
  // A collider covering more cells than this is tested against every other instead.
  int32_t maxCellsPerCollider = 64;
  // Queries look only at the colliders of the cells they touch (kept up to date between steps
  // from the transforms that moved and the collider shapes written); off, every query tests
  // every collider. The answers are the same either way.
  bool indexQueries = true;
};

namespace detail {
template <class C, class Shape>
class TriggerWorld;
}

// The running engine's 3D world: the registry of colliders and the trigger contacts, updated
// after every physics step. Made on first use (Engine::Service). Trigger pairs come from a
// uniform grid, so a step costs about the number of colliders plus the pairs that are near.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Current();

  // The colliders in registration order (destroyed ones left out).
  std::vector<Collider*> Colliders() const;
  size_t ContactCount() const;
  BroadPhaseOptions& broadPhase();
  // Runs the trigger pass now (the engine runs it after every physics step).
  void Step();

 private:
  friend class Collider;
  friend class Physics;
  void Register(Collider* c);
  void Unregister(Collider* c);
  // The collider may have been switched on or off.
  void Touched(Collider* c);
  std::unique_ptr<detail::TriggerWorld<Collider, WorldShape3D>> impl_;
};

class PhysicsWorld2D {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  static PhysicsWorld2D& Current();

  std::vector<Collider2D*> Colliders() const;
  size_t ContactCount() const;
  BroadPhaseOptions& broadPhase();
  void Step();

 private:
  friend class Collider2D;
  friend class Physics2D;
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  std::unique_ptr<detail::TriggerWorld<Collider2D, WorldShape2D>> impl_;
};

}  // namespace engine
