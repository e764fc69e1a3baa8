#pragma once

// What the hit volumes, their placement and the action effects ask of subsystems built above
// the skills: the running stage's roots, heights and random points, the effect manager's hit
// effects and graphics switches, the monsters' warning boxes and the projectiles a volume
// reacts to. Each later subsystem registers its implementation in the slot; an empty slot
// answers as a stage that is not running, with every effect shown and none spawned.

#include <optional>
#include <string>

#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "engine/Component.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;

// The running stage as placement reads it.
class SkillPlacementLink {
 public:
  virtual ~SkillPlacementLink() = default;
  // A stage runs (the in-game root exists).
  virtual bool HasStage() const { return false; }
  // The root that world-placed effects are parented under; none without a stage.
  virtual engine::Transform* gameEffectsTransform() { return nullptr; }
  // The root of hit effects and of volumes left behind without an animation.
  virtual engine::Transform* hitEffectsTransform() { return nullptr; }
  // Height of over-head placements.
  virtual float Height_OverHeadProjectile() const { return 10; }
  // The current room map's centre offset; none without a room.
  virtual std::optional<base::Vector3> CurrentMapFinalOffset() const { return std::nullopt; }
  // A random point of the current room, and one of the stage box away from obstacles.
  virtual base::Vector3 GetCurrentMapRandomPosition() { return base::Vector3::zero(); }
  virtual base::Vector3 GetRandomPosition_ExceptStageObstacle() { return base::Vector3::zero(); }
};

// The stage's effect manager: hit effects within their cap, and the graphics switches.
class SkillEffectLink {
 public:
  virtual ~SkillEffectLink() = default;
  virtual bool CantShowHitEffect() const { return false; }
  virtual bool CantShowSkillEffect() const { return false; }
  // The spawned hit effect, placed and parented, the oldest returned first when the cap is
  // reached; none for "" or "0" or an unknown name.
  virtual engine::Transform* TrySpawnHitEffect(const std::string& /*name*/, engine::Transform* /*parent*/,
                                               const base::Vector3& /*position*/, float /*scale*/) {
    return nullptr;
  }
  // Gives a spawned effect the component that returns it to the pool once it has played, unless
  // it has one already; without an effect manager nothing.
  virtual void AddSelfDespawn(engine::Transform* /*effect*/) {}
};

// A monster's warning box carried by a volume's collider: it shows where the skill will hit.
class SkillWarningBoxLink : public engine::Component {
 public:
  virtual void Init(AIActor* owner, const std::string& skillKey) = 0;
};

// A projectile as the hit volumes see it: a volume that hits every enemy may end projectiles
// of the owners its reaction lists name, and a skill projectile's child colliders forward their
// contacts to it through the volumes' relays. The projectiles implement it.
class SkillProjectileLink : public engine::Component {
 public:
  virtual AIActor* ProjectileOwner() const = 0;
  virtual GameDefine::HitType ProjectileHitType() const = 0;
  // The projectile is flying (a relay forwards only then).
  virtual bool IsProjectileActive() const = 0;
  // Ends the flight.
  virtual void ThrowComplete() = 0;
  // Shows a hit effect at the contact with the given collider; the effect, or none when it is
  // not shown.
  virtual engine::Transform* SpawnHitEffect(const std::string& name, engine::Collider* collider) = 0;
  // A contact of one of the projectile's child colliders.
  virtual void OnChildTriggerEnter(engine::Collider* other) = 0;
  virtual void OnChildTriggerExit(engine::Collider* other) = 0;
};

// A buff object that carries volumes (orbiting or loop skills): a volume whose reaction limit
// is spent hides for its respawn time while its buff object is still active.
class SkillBuffObjectLink : public engine::Component {};

struct SkillVolumeLinks {
  static inline SkillPlacementLink* placement = nullptr;
  static inline SkillEffectLink* effects = nullptr;
  static SkillPlacementLink& Placement() {
    static SkillPlacementLink none;
    return placement ? *placement : none;
  }
  static SkillEffectLink& Effects() {
    static SkillEffectLink none;
    return effects ? *effects : none;
  }
};

}  // namespace halvane
