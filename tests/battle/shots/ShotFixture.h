/*
 * Sets up one shot test: the constructor registers the templates, the test edits the three cards
 * in place, creates an owner and a projectile, launches it, and moves time on with Run.
 * RecordingProjectile replaces most flight slots with log entries, so a test can see which slot a
 * flight card led to without simulating that path. The template registry is global, so the
 * destructor takes the registrations back out before the members are destroyed.
 */
#pragma once

// Projectiles built from the pool's code template on a hand-stepped engine, with an owner
// actor, a recording stage, the stat catalogue and cards made in the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/shots/Projectile.h"
#include "battle/shots/ProjectileSkill.h"
#include "battle/shots/ProjectileTemplates.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "support/ShotStandIns.h"

namespace halvane::testing {

// A skill projectile that records the flight slots it was sent to and its end reactions.
class RecordingProjectile : public ProjectileSkill {
 public:
  // Slot names in call order; the two guided overloads carry different labels, so a test can tell
  // an actor target from a position target.
  std::vector<std::string> calls;
  int durationReactions = 0, trailClears = 0, particleClears = 0;
  // Set to false, the end of the duration is counted but not passed on to ProjectileSkill, which
  // leaves the projectile as it was for inspection.
  bool despawnOnReaction = true;

  void OnDurationReaction() override {
    ++durationReactions;
    if (despawnOnReaction) ProjectileSkill::OnDurationReaction();
  }
  void ClearTrail() override { ++trailClears; }
  void ClearParticle() override { ++particleClears; }
  // The one flight slot that also calls the base, so a straight shot is both logged and thrown;
  // the slots below stop at the log entry.
  void ThrowStraight_Updated(const ShotBulletRow& b, const Vector3& t) override {
    calls.push_back("ThrowStraight_Updated");
    ProjectileSkill::ThrowStraight_Updated(b, t);
  }
  void ThrowGuided(const ShotFlightRow&, const ShotBulletRow&, const Vector3&, AIActor*) override {
    calls.push_back("ThrowGuided(actor)");
  }
  void ThrowGuided(const ShotFlightRow&, const ShotBulletRow&, const Vector3&, const Vector3&) override {
    calls.push_back("ThrowGuided(position)");
  }
  void ThrowArc(const ShotFlightRow&, const ShotBulletRow&, const Vector3&, const Vector3& p) override {
    calls.push_back("ThrowArc");
    // Kept because the log holds names alone, and the aim point handed to an arc is worth
    // checking.
    arcAim = p;
  }
  void ThrowSideArc(const ShotFlightRow&, const ShotBulletRow&, const Vector3&) override {
    calls.push_back("ThrowSideArc");
  }
  void ThrowRandom(const ShotFlightRow&, const ShotBulletRow&, const Vector3&) override {
    calls.push_back("ThrowRandom");
  }
  void ThrowBoomerang(const ShotFlightRow&, const ShotBulletRow&, const Vector3&) override {
    calls.push_back("ThrowBoomerang");
  }
  void ThrowNearByTargetStop(const ShotFlightRow&, const ShotBulletRow&, const Vector3&) override {
    calls.push_back("ThrowNearByTargetStop");
  }
  Vector3 arcAim;
};

class ShotFixture : public ::testing::Test {
 protected:
  ShotFixture() {
    catalogue.AddGameStats();
    RegisterProjectileTemplates();
    // The lambda runs at each Instantiate, so every Recording() call gets its own model and shadow
    // children, already wired to the projectile.
    engine::TemplateRegistry::Global().Register("Test/RecordingProjectile", [](engine::GameObject& root) {
      auto* p = root.AddComponent<RecordingProjectile>();
      p->ModelPos = engine::GameObject::Create("ModelPos", &root)->transform();
      engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root);
      engine::GameObject::Create("Sprite", shadow)->AddComponent<engine::SpriteRenderer>();
      p->shadowObj = shadow->transform();
    });
    stage.parent = engine::GameObject::Create("Projectiles")->transform();
  }
  ~ShotFixture() override {
    // This body runs before the members are destroyed, so the host still exists while the
    // templates are withdrawn. A registration left behind would reach the next test in the
    // process.
    engine::TemplateRegistry::Global().Unregister("Test/RecordingProjectile");
    engine::TemplateRegistry::Global().Unregister(ProjectileTemplatePath);
    engine::TemplateRegistry::Global().Unregister("InGamePools/");
  }

  AIActor* Owner(const base::Vector3& at = {}) {
    engine::GameObject* body = engine::GameObject::Create("Owner");
    body->transform()->SetPosition(at);
    auto* actor = body->AddComponent<AIActor>();
    actor->effectPos = engine::GameObject::Create("EffectPos", body)->transform();
    actor->rotationPos = engine::GameObject::Create("RotationPos", body)->transform();
    return actor;
  }
  RecordingProjectile* Recording() {
    return engine::Instantiate("Test/RecordingProjectile")->GetComponent<RecordingProjectile>();
  }

  // Cards: a straight flight of speed rate 1 (ease Linear), a bullet of speed 5 and duration
  // 2 that disappears at its end, a shot type appearing at the stage's parent.
  std::shared_ptr<MSP_Shot_Type> type = [] {
    // GoogleTest builds a new fixture object for each test, so a card changed in one test starts
    // from these values again in the next.
    auto t = std::make_shared<MSP_Shot_Type>();
    t->AppearType = 2;
    t->ATK_Rate_ShotType = 1;
    return t;
  }();
  std::shared_ptr<MSP_Shot_Flight> flight = [] {
    auto f = std::make_shared<MSP_Shot_Flight>();
    f->BulletSpeed_Rate = 1;
    f->EaseType = std::string("Linear");
    return f;
  }();
  std::shared_ptr<MSP_Shot_Bullet> bullet = [] {
    auto b = std::make_shared<MSP_Shot_Bullet>();
    b->BulletSpeed = 5;
    b->BulletDuration = 2;
    b->BulletHitTiming = 1;
    b->DurationReactionType = 1;  // Disappear
    return b;
  }();

  // Frames of 0.05 s.
  void Run(double seconds) { host.StepFrames(static_cast<int>(seconds / 0.05 + 0.5), 0.05); }

  // Order matters: the host is built before the stage and the scope around it, and destroyed after
  // them. The scope refers to the stage and must stay below it.
  engine::TestHost host;
  StatusCatalogue catalogue;
  ShotStageStandIn stage;
  ScopedShotStage scopedStage{stage};
};

}  // namespace halvane::testing
