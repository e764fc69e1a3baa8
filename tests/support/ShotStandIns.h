#pragma once

// A stage stand-in for the projectiles, with every value settable, and a scope that registers
// it for one test.
#include "battle/shots/ShotLinks.h"
#include "engine/Transform.h"

namespace halvane::testing {

struct ShotStageStandIn : ShotStageLink {
  bool running = true;
  GameDefine::StageType type = GameDefine::StageType::Normal;
  engine::Transform* parent = nullptr;
  float maxScale = 1.5f, heightMaxScale = 13, shadowMin = 0.4f, heightShadowMin = 13, groundY = 0.01f;
  bool cantShowShadow = false, cantShowSkillEffect = false;

  bool IsStageRunning() const override { return running; }
  GameDefine::StageType CurrentStageType() const override { return type; }
  engine::Transform* ProjectileParent() const override { return parent; }
  float ProjectileMaxScale() const override { return maxScale; }
  float Height_ProjectileMaxScale() const override { return heightMaxScale; }
  float ShadowMinScale() const override { return shadowMin; }
  float Height_ShadowMinScale() const override { return heightShadowMin; }
  float GroundY() const override { return groundY; }
  bool CantShowShadow() const override { return cantShowShadow; }
  bool CantShowSkillEffect() const override { return cantShowSkillEffect; }
};

class ScopedShotStage {
 public:
  explicit ScopedShotStage(ShotStageLink& stage) : previous_(ShotLinks::stage) { ShotLinks::stage = &stage; }
  ~ScopedShotStage() { ShotLinks::stage = previous_; }
  ScopedShotStage(const ScopedShotStage&) = delete;
  ScopedShotStage& operator=(const ScopedShotStage&) = delete;

 private:
  ShotStageLink* previous_;
};

}  // namespace halvane::testing
