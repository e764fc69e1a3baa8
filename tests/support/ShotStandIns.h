/*
 * Answers the projectiles' questions about the stage from plain fields and records the guide lines
 * they ask for. The getters read the fields at each call, so a test can change a value midway.
 * ScopedShotStage puts a stage into ShotLinks::stage and restores the former one at its end; it
 * does not touch the guide-line recorder, which a test has to hook up itself.
 */
#pragma once

// A stage stand-in for the projectiles, with every value settable, and a scope that registers
// it for one test.
#include "battle/shots/ShotLinks.h"
#include "engine/Transform.h"

#include <functional>
#include <vector>

namespace halvane::testing {

struct ShotStageStandIn : ShotStageLink {
  bool running = true;
  GameDefine::StageType type = GameDefine::StageType::Normal;
  engine::Transform* parent = nullptr;
  float maxScale = 1.5f, heightMaxScale = 13, shadowMin = 0.4f, heightShadowMin = 13, groundY = 0.01f;
  bool cantShowShadow = false, cantShowSkillEffect = false;
  float overHead = 10;
  base::Vector3 mapRandom, finalOffset;
  bool testScene = false;
  Player* hero = nullptr;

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
  float Height_OverHeadProjectile() const override { return overHead; }
  base::Vector3 GetCurrentMapRandomPosition() const override { return mapRandom; }
  base::Vector3 CurrentMapFinalOffset() const override { return finalOffset; }
  bool IsTestScene() const override { return testScene; }
  Player* ControlledHero() const override { return hero; }
};

// A guide-line drawer that records what it draws and what is erased.
struct RecordingGuideLines : ShotGuideLineLink {
  // One record serves both shapes. For a circle, size is the radius and direction and reflections
  // keep their defaults; for a line, at is the start and size the length.
  struct Drawing {
    bool circle = false;
    base::Vector3 at, direction;
    float size = 0;
    int32_t reflections = 0;
  };
  std::vector<Drawing> drawn;
  int erased = 0;
  std::function<void()> DrawWarningCircle(const base::Vector3& center, float radius) override {
    drawn.push_back({true, center, {}, radius, 0});
    // The eraser captures this, so the recorder must outlive the functions it returns. Erasing
    // only raises the count: the entry stays in drawn, and running one eraser twice counts twice.
    return [this] { ++erased; };
  }
  std::function<void()> DrawGuideLine(const base::Vector3& from, const base::Vector3& direction, float length,
                                      int32_t reflections, const MSP_Shot_Bullet*) override {
    drawn.push_back({false, from, direction, length, reflections});
    return [this] { ++erased; };
  }
};

class ScopedShotStage {
 public:
  // Keeps a pointer to the caller's stage, which must therefore outlive the scope. Nested scopes
  // must end in reverse order, so that the inner one hands the slot back to the outer stage.
  explicit ScopedShotStage(ShotStageLink& stage) : previous_(ShotLinks::stage) { ShotLinks::stage = &stage; }
  ~ScopedShotStage() { ShotLinks::stage = previous_; }
  ScopedShotStage(const ScopedShotStage&) = delete;
  ScopedShotStage& operator=(const ScopedShotStage&) = delete;

 private:
  ShotStageLink* previous_;
};

}  // namespace halvane::testing
