#pragma once

// The pooled pieces an actor carries under its object while it lives: floating damage texts, HP
// bars and the projectiles parked at it. A despawn hands them back to the pool with the actor,
// or the next taker of the pooled actor would find them still attached.
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

// Every damage text, then every HP bar, then (when asked) every projectile found anywhere under
// the object, inactive ones included, the object's own components left out.
std::vector<engine::Transform*> PooledPartsUnder(const engine::GameObject& object, bool withProjectiles);

}  // namespace halvane
