#pragma once

// What the projectiles ask of the subsystems built above them: the running stage (its type,
// the parent of free-flying projectiles, the height scale and shadow constants, the ground
// height) and the graphics options of the actor presentation. The stage root registers its
// implementation in the slot; with none registered the stage's default values answer: no
// running stage, no parent, shadows and skill effects shown.

#include "core/GameDefine.h"

namespace engine {
class Transform;
}

namespace halvane {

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
};

struct ShotLinks {
  static inline ShotStageLink* stage = nullptr;
  // The registered stage, else the defaults.
  static const ShotStageLink& Stage() {
    static const ShotStageLink defaults;
    return stage ? *stage : defaults;
  }
};

}  // namespace halvane
