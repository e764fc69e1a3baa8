// Knock-backs, charges, jumps, height scale, avoidance, tint and rotation checks of the actor
// base, on a stepped engine with a path follower over the engine's path agent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorMotionLinks.h"
#include "core/EnginePhysicsQueries.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "support/ActorStandIns.h"
#include "support/PathAgentNavigation.h"

using base::Vector3;
using halvane::AIActor;
using halvane::GameDefine::AiActorType;
using halvane::GameDefine::MonsterGrade;
using halvane::testing::PathAgentNavigation;

namespace {

// Answers the actor's motion queries from two optionals that a test fills in. Left empty they
// stand for no stage box and no known monster grade, so tests that ignore them run unbounded and
// ungraded.
struct Stage : halvane::ActorMotionLink {
  std::optional<engine::Bounds> box;
  std::optional<MonsterGrade> grade;
  std::optional<engine::Bounds> StageBox() const override { return box; }
  std::optional<MonsterGrade> GetMonsterGrade(const AIActor&) const override { return grade; }
  // Tiles are recognised by object name alone, so a test gets one by naming an object exactly
  // "Tile".
  bool IsTileObject(const engine::GameObject& o) const override { return o.name() == "Tile"; }
};

// Keeps each unscaled switch it is given, in order. An empty list therefore means it was never
// told anything, which differs from having been told false.
struct Particle : halvane::ActorSkillParticle {
  std::string key;
  std::vector<bool> told;
  explicit Particle(std::string k) : key(std::move(k)) {}
  std::optional<std::string> SkillKey() const override { return key; }
  void SetParticleUnscaled(bool on) override { told.push_back(on); }
};

// Each test gets one actor at the origin with a navigation component and a sphere collider, after
// one frame has run. The host is declared first, so it is built before the objects made in the
// constructor and destroyed after the other members.
class Forces : public ::testing::Test {
 protected:
  Forces() {
    catalogue.AddGameStats();
    // This is a global pointer to a member of the fixture. The destructor has to clear it, or the
    // next test would reach a stage that no longer exists.
    halvane::ActorMotionLinks::motion = &stage;
    actor = engine::GameObject::Create("Actor")->AddComponent<AIActor>();
    nav = actor->gameObject()->AddComponent<PathAgentNavigation>();
    actor->navigationController = nav;
    actor->gameObject()->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    host.Step();
  }
  ~Forces() override { halvane::ActorMotionLinks::motion = nullptr; }
  Vector3 At() const { return actor->transform()->position(); }

  engine::TestHost host;
  halvane::testing::StatusCatalogue catalogue;
  halvane::testing::ActorLinksScope links;
  Stage stage;
  AIActor* actor = nullptr;
  PathAgentNavigation* nav = nullptr;
};

// The hit vector points to -x and the actor ends at +3, so the push goes against the hit, and the
// 5 on y has no share in it. Push and shake run as two tweens, each switching navigation off once,
// hence two false entries. Navigation must be on again when both are gone.
TEST_F(Forces, PushMovesThePowerInATenthAndIgnoresASecondOne) {
  // The shake along the hit line adds to the push and ends where it began.
  actor->BeAppliedPhysicsForce({3, 0, 2}, Vector3(-1, 5, 0));
  EXPECT_EQ(nav->switches, (std::vector<bool>{false, false}));
  EXPECT_EQ(actor->forceTweeners.size(), 2u);
  // Three frames of 0.02 s make 0.06 s, still inside the tenth of a second that the first push
  // takes.
  host.StepFrames(3, 0.02);
  actor->BeAppliedPushForce(3, Vector3(1, 0, 0));  // still running: dropped
  host.RunFor(0.2, 0.02);
  // An accepted second push would have carried the actor past 3, since it also points to +x.
  EXPECT_NEAR(At().x, 3, 1e-3f);
  EXPECT_NEAR(At().z, 0, 1e-5f);
  EXPECT_TRUE(actor->forceTweeners.empty());
  EXPECT_EQ(nav->switches.back(), true);
  EXPECT_FALSE(actor->PushForceTweener.IsActive());
  EXPECT_FALSE(actor->VerticalForceTweener.IsActive());
}

// The push would end at x = 20 if nothing stopped it. The box is centred on the origin, and the
// actor may leave it by some distance before the push is cut.
TEST_F(Forces, PushStopsMoreThanTheOffsetPastTheStageBox) {
  stage.box = engine::Bounds(Vector3(), Vector3(1, 1, 1));
  actor->BeAppliedPushForce(20, Vector3(1, 0, 0));
  host.RunFor(0.3, 0.01);
  // The limits are wide because the stop falls on a frame, not on an exact point: 20 units in 0.1
  // s is about 2 units for each 0.01 s step.
  EXPECT_GT(At().x, 5);
  EXPECT_LT(At().x, 12);
  EXPECT_TRUE(actor->forceTweeners.empty());
  // A push that is cut short must hand the actor back to navigation just as a finished one does.
  EXPECT_TRUE(nav->isOn());
}

// Either condition is enough on its own to refuse the knock-back. The position is compared
// exactly, because a refused push may not move the actor even slightly.
TEST_F(Forces, NoKnockBackOffTheGridOrWhileForcesAreOff) {
  nav->offGrid = 0.1f;
  actor->BeAppliedPhysicsForce({3, 0, 0}, Vector3(-1, 0, 0));
  // Back on the grid, so that the second attempt can only be refused by CanAppliedForce.
  nav->offGrid = 0;
  actor->CanAppliedForce = false;
  actor->BeAppliedPhysicsForce({3, 0, 0}, Vector3(-1, 0, 0));
  host.RunFor(0.2, 0.02);
  EXPECT_EQ(At(), Vector3());
}

// The charge covers 10 units in 1 s, and the obstacle is already in the trigger list when it
// starts. At 0.15 s it must still be running, and by 0.25 s it must have stopped, so the grace
// period ends between the two.
TEST_F(Forces, ChargeIgnoresObstaclesForItsGracePeriod) {
  auto* tile = engine::GameObject::Create("Tile");
  // The obstacle is a child of the tile and sits on the obstacle layer.
  auto* obstacle = engine::GameObject::Create("Block", tile);
  obstacle->SetLayer(halvane::GameLayers::InGameObstacles);
  actor->CurrentTriggerColliders.emplace_back(obstacle->AddComponent<engine::BoxCollider>());
  int done = 0;
  actor->TryActionCharge(10, Vector3(1, 0, 0), 1, [&] { ++done; });
  // While a charge runs the actor refuses other forces, so a knock-back cannot mix with it.
  EXPECT_FALSE(actor->CanAppliedForce);
  host.RunFor(0.15, 0.01);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(actor->ActionForceTweener.IsActive());
  host.RunFor(0.1, 0.01);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(actor->ActionForceTweener.IsActive());
  const float stopped = At().x;
  // At 10 units per second, stopping between 0.15 s and 0.25 s puts the actor between 1.5 and 2.5.
  EXPECT_GT(stopped, 1.5f);
  EXPECT_LT(stopped, 2.5f);
  // Half a second more still lies within the charge's planned 1 s, so a tween that was only paused
  // or left alive would show up as movement or as a second completion.
  host.RunFor(0.5, 0.02);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(At().x, stopped);
}

// A caller waits for its completion to go on, so a refusal has to call it too. It does so inside
// the call itself: second and third are checked before another frame runs.
TEST_F(Forces, ARefusedChargeCompletesItsCallerAtOnce) {
  int first = 0, second = 0;
  actor->TryActionCharge(2, Vector3(0, 0, 1), 0.5f, [&] { ++first; });
  actor->TryActionCharge(2, Vector3(0, 0, 1), 0.5f, [&] { ++second; });
  EXPECT_EQ(second, 1);
  // The first charge is not disturbed by the refused one. It lasts 0.5 s, so 0.6 s sees it finish,
  // at z = 2 and not 4.
  host.RunFor(0.6, 0.02);
  EXPECT_EQ(first, 1);
  EXPECT_NEAR(At().z, 2, 1e-3f);
  // Off the grid: completes without moving.
  nav->offGrid = 5;
  int third = 0;
  actor->TryActionCharge(2, Vector3(0, 0, 1), 0.5f, [&] { ++third; });
  EXPECT_EQ(third, 1);
}

// The actor starts at scale 2, so the test also shows that the height scale multiplies the resting
// scale and that landing restores it exactly.
TEST_F(Forces, JumpByAngleFliesItsArcAndLands) {
  // Height 0.01 is the ground level here, and the landing must put the actor back on it exactly.
  actor->transform()->SetPosition(Vector3(0, 0.01f, 0));
  actor->transform()->SetLocalScale(Vector3(2, 2, 2));
  float peak = 0, peakScale = 0;
  std::vector<std::string> order;
  actor->TryJumpToPoint_Angle(
      Vector3(5, 0, 0), 45, 0,
      [&] {
        // The running maximum is taken in the per-update callback, because the highest point falls
        // somewhere between take-off and landing.
        peak = std::max(peak, At().y);
        peakScale = std::max(peakScale, actor->transform()->localScale().x);
      },
      [&] {
        // Notes the state at the moment of the callback: movement is still blocked and the actor
        // still counts as airborne. Both are released only after it returns, so landing code must
        // not rely on them.
        order.push_back(actor->CanMove() ? "can move" : "landing");
        order.push_back(actor->isOnAir ? "on air" : "grounded");
      });
  EXPECT_FALSE(actor->CanMove());
  EXPECT_TRUE(actor->isOnAir);
  ASSERT_TRUE(host.RunUntil([&] { return !actor->isOnAir; }, 500, 0.02));
  // The peak equals the distance times the tangent of the angle, 5 * tan 45° = 5. A plain
  // ballistic throw at 45° over the same distance would only reach 1.25.
  EXPECT_NEAR(peak, 5.0f, 0.1f);
  EXPECT_FLOAT_EQ(At().y, 0.01f);
  // The flight runs in whole physics steps: the last one may carry it up to a step further.
  EXPECT_NEAR(At().x, 5, 0.15f);
  EXPECT_EQ(actor->transform()->localScale(), Vector3(2, 2, 2));
  // At height 5 the factor is 1 + 0.5 * 5 / 13, about 1.19, which takes the resting scale 2 to
  // about 2.38.
  EXPECT_NEAR(peakScale, 2 * (1 + 0.5f * 5 / 13), 0.02f);
  EXPECT_TRUE(actor->CanMove());
  EXPECT_EQ(order, (std::vector<std::string>{"landing", "on air"}));
  EXPECT_TRUE(nav->isOn());
  EXPECT_TRUE(actor->Timer_JumpAction.IsDisposed());
}

// Starting a jump completes the one in flight before the call returns, so the first caller is not
// left waiting. The new target is a world position: the actor lands at -5, not 5 short of where it
// was interrupted.
TEST_F(Forces, ANewJumpFinishesTheRunningOne) {
  int first = 0;
  actor->JumpArc(Vector3(5, 0, 0), 3, nullptr, [&] { ++first; });
  host.StepFrames(2, 0.02);
  actor->JumpArc(Vector3(-5, 0, 0), 3, nullptr, nullptr);
  EXPECT_EQ(first, 1);
  ASSERT_TRUE(host.RunUntil([&] { return !actor->isOnAir; }, 500, 0.02));
  EXPECT_NEAR(At().x, -5, 0.15f);
}

// The completion must also arrive when the actor is destroyed in mid-air, or whatever waits for
// the landing would never continue.
TEST_F(Forces, AJumpCutShortByTheActorGoingAwayStillCompletes) {
  int done = 0;
  actor->JumpArc(Vector3(5, 0, 0), 3, nullptr, [&] { ++done; });
  host.StepFrames(2, 0.02);
  engine::Destroy(actor->gameObject());
  host.Step(0.02);
  EXPECT_EQ(done, 1);
}

// The factor grows linearly from 1 on the ground to 1.5 at height 13 and is held there: 6.5 gives
// 1 + 0.5 * 6.5 / 13 = 1.25, while 40 gives 1.5 just as 13 does.
TEST_F(Forces, HeightScaleFollowsTheHeightAboveGround) {
  actor->finalScale = 1;
  for (const auto& [height, scale] :
       std::vector<std::pair<float, float>>{{0, 1}, {6.5f, 1.25f}, {13, 1.5f}, {40, 1.5f}}) {
    // Height is measured from the ground level 0.01, not from zero.
    actor->transform()->SetPosition(Vector3(0, 0.01f + height, 0));
    actor->SetHeightScale();
    EXPECT_NEAR(actor->transform()->localScale().y, scale, 1e-5f) << height;
  }
}

// All rows run on the same actor, so each one sets the kind, player, grade and ignore-collision
// value again and nothing leaks from the row before. The Supporter row carries a Boss grade and
// still gets 0.3, so the grade counts for monsters only. The last row shows that ignoring
// collisions beats even the player's radius.
TEST_F(Forces, AvoidanceRadiusByKind) {
  struct Case {
    AiActorType kind;
    bool player;
    std::optional<MonsterGrade> grade;
    float ignoreCollision;
    float radius;
  };
  const Case cases[] = {
      {AiActorType::Hero, true, std::nullopt, 0, 0.5f},
      {AiActorType::Hero, false, std::nullopt, 0, 0.4f},
      {AiActorType::Monster, false, MonsterGrade::Boss, 0, 0.15f},
      {AiActorType::Monster, false, MonsterGrade::Rare, 0, 0.3f},
      {AiActorType::Supporter, false, MonsterGrade::Boss, 0, 0.3f},
      {AiActorType::Hero, true, std::nullopt, 1, 0},
  };
  for (const Case& c : cases) {
    actor->actorType = c.kind;
    // The player is decided by which actor the stage names, not by the actor's kind, so two heroes
    // can differ in radius.
    links.stage.player = c.player ? actor : nullptr;
    stage.grade = c.grade;
    actor->status().SetStatus_Type_Move_MOB_IgnoreCollision(c.ignoreCollision);
    actor->UpdateAvoid();
    EXPECT_FLOAT_EQ(nav->radii.back(), c.radius) << static_cast<int>(c.kind);
  }
  EXPECT_EQ(nav->agent()->timeHorizon, 0);
}

// The mark is kept per skill key, apart from the particle. It can be set before an effect exists
// and is passed on when one is added. Removing the effect drops the whole entry, so an effect
// added later starts unmarked and is told nothing.
TEST_F(Forces, SkillEffectsKeepTheUnscaledMarkForLaterEffects) {
  Particle early("Skill_1"), later("Skill_1");
  actor->SetParticleUnscaled("Skill_1", true);
  // The entry already exists because of the mark, but it holds no particle yet, so callers must
  // expect null.
  EXPECT_EQ(actor->GetSkillParticles("Skill_1"), nullptr);
  actor->AddSkillObject(&later);
  EXPECT_EQ(later.told, (std::vector<bool>{true}));
  EXPECT_EQ(actor->GetSkillParticles("Skill_1"), &later);
  actor->SetParticleUnscaled("Skill_1", false);
  EXPECT_EQ(later.told, (std::vector<bool>{true, false}));
  actor->RemoveSkillObject(&later);
  EXPECT_TRUE(actor->SkillObjects.empty());
  actor->AddSkillObject(&early);
  EXPECT_TRUE(early.told.empty());
  EXPECT_FALSE(actor->SkillObjects.at("Skill_1").second);
}

// Two bare actors at the origin, without status tables, stage or navigation. A test that needs one
// of these sets it up itself.
class Rotation : public ::testing::Test {
 protected:
  Rotation() {
    actor = engine::GameObject::Create("Actor")->AddComponent<AIActor>();
    other = engine::GameObject::Create("Target")->AddComponent<AIActor>();
  }
  engine::TestHost host;
  AIActor* actor = nullptr;
  AIActor* other = nullptr;
};

// Without a target there is nothing to turn to. With one, the limit lies between 2 and 3 degrees
// and applies to both sides, as the -3 row shows.
TEST_F(Rotation, HaveToRotateOutsideTheAccuracy) {
  EXPECT_FALSE(actor->CheckHaveToRotate());
  actor->target = other;
  for (const auto& [degrees, turn] :
       std::vector<std::pair<float, bool>>{{2, false}, {3, true}, {-3, true}, {0, false}}) {
    // Puts the target 10 units away, the given number of degrees off the actor's +z facing.
    const Vector3 dir = base::Quaternion::Euler(0, degrees, 0) * Vector3(0, 0, 10);
    other->transform()->SetPosition(dir);
    EXPECT_EQ(actor->CheckHaveToRotate(), turn) << degrees;
  }
  other->isAlive = false;
  EXPECT_FALSE(actor->CheckHaveToRotate());
}

// The child is yawed by 90 degrees and so faces +x while the actor's root still faces +z. Judged
// by the root, both answers would be the other way round.
TEST_F(Rotation, TheWiredRotationTransformDecidesTheFacing) {
  auto* turned = engine::GameObject::Create("Turn", actor->gameObject())->transform();
  turned->SetLocalEulerAngles(Vector3(0, 90, 0));
  actor->rotationPos = turned;
  actor->target = other;
  other->transform()->SetPosition(Vector3(0, 0, 10));
  EXPECT_TRUE(actor->CheckHaveToRotate());
  other->transform()->SetPosition(Vector3(10, 0, 0));
  EXPECT_FALSE(actor->CheckHaveToRotate());
  // With no animator there is no idle or walk to turn in.
  EXPECT_FALSE(actor->CanRotate());
}

// Only the sign of the argument shows on x: the size 1.2 is kept, and y and z are untouched. The
// model is the child object named "Model".
TEST_F(Rotation, ModelScaleMirrorsOnX) {
  auto* model = engine::GameObject::Create("Model", actor->gameObject());
  model->transform()->SetLocalScale(Vector3(1.2f, 1.2f, 1.2f));
  actor->SetModelScaleX(-1);
  EXPECT_EQ(model->transform()->localScale(), Vector3(-1.2f, 1.2f, 1.2f));
  actor->SetModelScaleX(1);
  EXPECT_EQ(model->transform()->localScale(), Vector3(1.2f, 1.2f, 1.2f));
}

// The restart at 0.6 s moves the end from 1.0 s to 1.6 s. The check at 1.2 s would fail if the
// first timer still ended the turn, and the one at 1.7 s if the second never did.
TEST_F(Rotation, ARestartedAutoRotateRunsItsFullPeriod) {
  actor->StartAutoRotateTimer(1);
  host.RunFor(0.6);
  actor->StartAutoRotateTimer(1);
  host.RunFor(0.6);
  EXPECT_TRUE(actor->IsMovingAutoRotate());
  host.RunFor(0.5);
  EXPECT_FALSE(actor->IsMovingAutoRotate());
}

// With a period of 1 s, the 1.1 s that pass must count although the wall clock jumps backwards in
// between. A difference of wall-clock times would be negative and hold the turn back.
TEST_F(Rotation, RotateTimeUsesTheMonotonicClock) {
  actor->SetRotatePeriod(1);
  actor->RotateTime = engine::Clock().MonotonicSeconds();
  host.clock().SetUtc(base::DateTime(2020, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc));  // set back
  host.RunFor(1.1);
  EXPECT_TRUE(actor->CheckRotateTime());
}

// The actor may turn in Idle but not in Attack. The freeze sets the animator's speed to 0 or 1
// from the status value, and a change coming within 0.1 s of the last is ignored, so callers have
// to ask again later.
TEST_F(Rotation, RotationAndAnimationFreezeFollowTheAnimator) {
  auto* animator = engine::GameObject::Create("Model", actor->gameObject())->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->defaultState = "Idle";
  for (const char* name : {"Idle", "Attack"}) {
    engine::AnimatorController::State state;
    state.name = name;
    controller->states.push_back(state);
  }
  animator->SetController(controller);
  animator->Play("Idle");
  EXPECT_TRUE(actor->CanRotate());
  animator->Play("Attack");
  EXPECT_FALSE(actor->CanRotate());

  halvane::testing::StatusCatalogue catalogue;
  catalogue.AddGameStats();
  actor->status().SetStatus_Type_Restrict_Animation(1);
  actor->SetRestrictAnimation();
  EXPECT_EQ(animator->speed, 0);
  actor->status().SetStatus_Type_Restrict_Animation(0);
  actor->SetRestrictAnimation();  // within 0.1 s: no change
  EXPECT_EQ(animator->speed, 0);
  host.Step(0.11);
  actor->SetRestrictAnimation();
  EXPECT_EQ(animator->speed, 1);
}

// With both switches on, neither the flash nor the reset may touch the sprite. The reset follows
// the hit switch alone: it works again while the other one is still on.
TEST_F(Rotation, GraphicsSwitchesHoldFlashesAndResets) {
  struct Switches : halvane::ActorMotionLink {
    bool etc = true, hit = true;
    bool CantShowETCEffect() const override { return etc; }
    bool CantShowHitEffect() const override { return hit; }
  } switches;
  // Points the global link at a local object, so it must be cleared before the test returns. The
  // checks here are all EXPECT, so a failed one still reaches that line.
  halvane::ActorMotionLinks::motion = &switches;
  auto* sprite =
      engine::GameObject::Create("Body", actor->gameObject())->AddComponent<engine::SpriteRenderer>();
  actor->Init_EffectsTransform();
  actor->SetSpriteColor(actor->modelSprites(), base::Color(1, 0, 0, 1), 1);
  EXPECT_EQ(sprite->color, base::Color(1, 1, 1, 1));
  // A colour written directly makes a skipped reset visible, since on a white sprite it would look
  // the same as a reset that ran.
  sprite->color = base::Color(0, 1, 0, 1);
  actor->ResetSpriteColor(actor->modelSprites());
  EXPECT_EQ(sprite->color, base::Color(0, 1, 0, 1));
  switches.hit = false;
  actor->ResetSpriteColor(actor->modelSprites());
  EXPECT_EQ(sprite->color, base::Color(1, 1, 1, 1));
  halvane::ActorMotionLinks::motion = nullptr;
}

// The second flash ends at 0.75 s and the check comes at 0.9 s. The first would have run until 1
// s, so if it were still alive it would still be tinting the sprite.
TEST_F(Rotation, ANewFlashReplacesTheRunningOne) {
  auto* sprite =
      engine::GameObject::Create("Body", actor->gameObject())->AddComponent<engine::SpriteRenderer>();
  engine::GameObject::Create("Shadow", actor->gameObject())->AddComponent<engine::SpriteRenderer>();
  actor->Init_EffectsTransform();
  // The sprite named "Shadow" is held separately, so flashes on the model's sprites leave it
  // alone.
  ASSERT_EQ(actor->modelSprites().size(), 1u);
  EXPECT_NE(actor->shadowSprites, nullptr);
  EXPECT_EQ(sprite->color, base::Color(1, 1, 1, 1));
  actor->SetSpriteColor(actor->modelSprites(), base::Color(1, 0, 0, 1), 1);
  host.RunFor(0.5);
  actor->SetSpriteColor(actor->modelSprites(), base::Color(0, 0, 1, 1), 0.25f);
  host.RunFor(0.4);
  // Only the second flash ran to its end: back at the resting colour.
  EXPECT_EQ(sprite->color, base::Color(1, 1, 1, 1));
  actor->SetSpriteColor(actor->modelSprites(), base::Color(1, 0, 0, 1), 1);
  // A reset must also stop the running flash, or its next update would tint the sprite again. The
  // 0.2 s that follow are well inside the flash's 1 s.
  actor->ResetSpriteColor(actor->modelSprites());
  host.RunFor(0.2);
  EXPECT_EQ(sprite->color, base::Color(1, 1, 1, 1));
  EXPECT_FALSE(actor->modelSprites()[0].colorTweener.IsActive());
}

// A costume or pooled model is destroyed while the actor still lists its parts: a flash, a fade or
// a reset before the next model's set-up must not write through the destroyed sprites.
TEST_F(Rotation, TintsAfterTheModelWasDestroyedTouchNothing) {
  auto* model = engine::GameObject::Create("Model", actor->gameObject());
  engine::GameObject::Create("Body", model)->AddComponent<engine::SpriteRenderer>();
  engine::GameObject::Create("Shadow", model)->AddComponent<engine::SpriteRenderer>();
  actor->Init_EffectsTransform();
  ASSERT_EQ(actor->modelSprites().size(), 1u);
  // Destroys the sprites at once while the actor's part list still holds an entry for them.
  engine::Engine::Get().DestroyImmediate(model);
  EXPECT_EQ(actor->shadowSprites, nullptr);
  actor->SetSpriteColor(actor->modelSprites(), base::Color(1, 0, 0, 1), 1);
  actor->SetSpriteFade(actor->modelSprites(), 0, 1);
  actor->ResetSpriteColor(actor->modelSprites());
  actor->SetCurrentColor(base::Color(0, 1, 0, 1));
  // Longer than the 1 s tweens asked for above, so any that did start would have run to the end.
  host.RunFor(1.5);
  auto* next =
      engine::GameObject::Create("Body", actor->gameObject())->AddComponent<engine::SpriteRenderer>();
  actor->Init_EffectsTransform();
  // One entry, not two: setting up again replaces the list, and the destroyed sprite's entry goes
  // with it.
  ASSERT_EQ(actor->modelSprites().size(), 1u);
  EXPECT_EQ(next->color, base::Color(1, 1, 1, 1));
}

}  // namespace
