#pragma once

#include <memory>
#include <unordered_map>

#include "core/PhysicsQueries.h"
#include "engine/physics/Physics.h"

namespace halvane {

// The game's physics link over the engine's physics: every query of IPhysicsQueries goes to
// the running engine's 2D and 3D worlds on the default query layers. Each engine collider is
// seen through one PhysicsCollider for its whole life, so callers can compare colliders by
// address; the view is dropped when its collider is destroyed.
class EnginePhysicsQueries final : public IPhysicsQueries {
 public:
  // The one the game binds (IPhysicsQueries::Instance gives it unless a test binds another).
  static EnginePhysicsQueries& Shared();

  std::vector<const PhysicsCollider*> OverlapCircleAll(base::Vector2 point, float radius) const override;
  std::vector<const PhysicsCollider*> OverlapSphere(const base::Vector3& position,
                                                    float radius) const override;
  std::vector<PhysicsHit> RaycastAll2D(base::Vector2 origin, base::Vector2 direction,
                                       float distance) const override;
  std::vector<PhysicsHit> RaycastAll(const base::Vector3& origin, const base::Vector3& direction,
                                     float distance) const override;

  // The game's view of an engine collider (null for none).
  PhysicsCollider* View(engine::Collider* collider) const;
  PhysicsCollider* View(engine::Collider2D* collider) const;
  // Back from a view to the engine: the collider component (3D or 2D) and its object.
  static engine::Component* ComponentOf(const PhysicsCollider& view);
  static engine::GameObject* GameObjectOf(const PhysicsCollider& view);

 private:
  PhysicsCollider* ViewOf(engine::Component* collider) const;
  mutable std::unordered_map<int32_t, std::unique_ptr<PhysicsCollider>> views_;
};

// The game's named layers, registered with the engine at boot.
struct GameLayers {
  static constexpr int32_t InGameObstacles = 8;
  // The in-game objects, models, tile objects and ground.
  static constexpr int32_t InGame = 9;
  static constexpr int32_t GamePlay = 10;
  static constexpr int32_t InGameTileObject = 11;
  static constexpr int32_t InGameGround = 12;
  static void Register();
};

}  // namespace halvane
