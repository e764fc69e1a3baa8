#pragma once

// What the projectiles ask of the subsystems built above them: the running stage (its type,
// the parent of free-flying projectiles, the height scale and shadow constants, the ground
// height) and the graphics options of the actor presentation. The stage root registers its
// implementation in the slot; with none registered the stage's default values answer: no
// running stage, no parent, shadows and skill effects shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class Player;
class Projectile;
struct Data_HeroSkill;
struct Data_ProjectileBullet;
struct Data_Skill;

class ShotStageLink {
 public:
  virtual ~ShotStageLink() = default;
  // A stage is running, and its type.
  virtual bool IsStageRunning() const { return false; }
  virtual GameDefine::StageType CurrentStageType() const { return GameDefine::StageType::None; }
  // The parent of projectiles flying free of their owner; null: the scene root.
  virtual engine::Transform* ProjectileParent() const { return nullptr; }
  // An arcing projectile grows up to ProjectileMaxScale at Height_ProjectileMaxScale over the
  // ground; its shadow shrinks down to ShadowMinScale at Height_ShadowMinScale.
  virtual float ProjectileMaxScale() const { return 1.5f; }
  virtual float Height_ProjectileMaxScale() const { return 13; }
  virtual float ShadowMinScale() const { return 0.4f; }
  virtual float Height_ShadowMinScale() const { return 13; }
  virtual float GroundY() const { return 0.01f; }
  // The tilt of flat sprites toward the camera, in degrees.
  virtual float AngleOf2D() const { return 60; }
  // The graphics options that hide shadows and skill effects.
  virtual bool CantShowShadow() const { return false; }
  virtual bool CantShowSkillEffect() const { return false; }
  // The ground's layer; -1: none.
  virtual int32_t GroundLayer() const { return -1; }
  // The tile-object kind of an obstacle (its parent's tile property); none when it has none.
  virtual std::optional<int32_t> TileObjectKind(const engine::GameObject& /*obstacle*/) const {
    return std::nullopt;
  }
  // The room's monsters, the targets of a bounce off a wall.
  virtual std::vector<AIActor*> RoomMonsters() const { return {}; }

  // ---- what the firing patterns read ----
  // The height over-head shots appear at.
  virtual float Height_OverHeadProjectile() const { return 10; }
  // A random point of the current room; zero without one.
  virtual base::Vector3 GetCurrentMapRandomPosition() const { return base::Vector3::zero(); }
  // The current room's centre offset; zero without a room.
  virtual base::Vector3 CurrentMapFinalOffset() const { return base::Vector3::zero(); }
  // The stage runs as the test scene, where a hero's normal attack fires the test cards.
  virtual bool IsTestScene() const { return false; }
  // The controlled hero, who fires for heroes that are not players; none without one.
  virtual Player* ControlledHero() const { return nullptr; }

  // The gravity of arcing projectiles, units per second squared.
  virtual float AccelGravity() const { return 7; }
  // The point lies more than a unit outside the current room (x and z); false without a room.
  virtual bool CheckOutOfMap(const base::Vector3& /*point*/) const { return false; }
};

// The guide-line drawer: a warning circle on the ground and a straight guide line that reflects
// off walls, in the look of a bullet card (the default look without one). Each answer erases its
// drawing (empty when nothing was drawn).
class ShotGuideLineLink {
 public:
  virtual ~ShotGuideLineLink() = default;
  virtual std::function<void()> DrawWarningCircle(const base::Vector3& center, float radius) = 0;
  virtual std::function<void()> DrawGuideLine(const base::Vector3& from, const base::Vector3& direction,
                                              float length, int32_t reflections,
                                              const MSP_Shot_Bullet* bullet) = 0;
};

// A hero's shot set as its firing patterns read it: the hero, its normal-attack skill, the pooled
// template of its bullets and their look. The hero's shot set component implements it.
class PlayerShotSetLink : public engine::Component {
 public:
  virtual Player* player() const = 0;
  virtual std::shared_ptr<const Data_HeroSkill> NormalAttack() const = 0;
  virtual std::string firePrefab() const = 0;
  virtual const Data_ProjectileBullet* bulletData() const = 0;
};

// The skill hit volumes start an explosion's volume; the firing patterns fire a follow-up
// collection from a projectile. Empty slots: no explosion, no follow-up (logged by the caller).
class ShotExplosionLink {
 public:
  virtual ~ShotExplosionLink() = default;
  // Starts the pooled hit volume `name` at position, hitting at once for the owner's skill.
  virtual void SpawnParticleFrom(AIActor* owner, const std::shared_ptr<const Data_Skill>& skill,
                                 const std::string& name, const base::Vector3& position,
                                 const std::string& statusEffectId) = 0;
};

// Fires a card collection [type, flight, bullet] from the projectile's position toward a
// direction, with no target, for the projectile's owner and skill (the stage's self shots).
class ShotFollowUpLink {
 public:
  virtual ~ShotFollowUpLink() = default;
  virtual void RespawnProjectile(Projectile& from, const std::vector<int32_t>& collection,
                                 const base::Vector3& towards, const std::string& statusEffectId) = 0;
};

struct ShotLinks {
  static inline ShotStageLink* stage = nullptr;
  static inline ShotGuideLineLink* guideLines = nullptr;
  static inline ShotExplosionLink* explosion = nullptr;
  static inline ShotFollowUpLink* followUp = nullptr;
  // The registered stage, else the defaults.
  static const ShotStageLink& Stage() {
    static const ShotStageLink defaults;
    return stage ? *stage : defaults;
  }
};

}  // namespace halvane
