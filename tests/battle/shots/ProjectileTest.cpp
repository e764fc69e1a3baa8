/*
 * Covers the life of a projectile from Init through Throw or JustThrow to its end. Init takes
 * speed, duration, distance and status effect from the cards, the skill and the owner; Throw
 * places and parents the object, then picks a launch method by flight kind. RecordingProjectile
 * notes the launch methods called, the trail and particle clears and the duration reactions, and
 * the tests compare these after moving time on with Run. Stage type, owner stats and card changes
 * are read at Init, so they are set before it. The last tests cover timers, reuse of a
 * switched-off projectile and an owner destroyed in flight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "battle/shots/ShotFixture.h"
#include "engine/Log.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using Kind = GameDefine::ShotFlightType;

class ProjectileTest : public ShotFixture {};

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-3f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The bullet's own effect comes first and the skill's is the fallback. The text 0 counts as no
// effect on either side, so 0 with Poison gives Poison and 0 with 0 gives an empty ID. Init does
// not look for the names in a table.
TEST_F(ProjectileTest, InitTakesTheCardsAndTheStatusEffectOfTheBulletBeforeTheSkill) {
  struct Case {
    std::string bulletEffect, skillEffect, expected;
  } cases[] = {
      {"0", "Poison", "Poison"},
      {"", "Poison", "Poison"},
      {"Burn", "Poison", "Burn"},
      {"0", "0", ""},
      {"", "", ""},
  };
  AIActor* owner = Owner();
  for (const Case& c : cases) {
    RecordingProjectile* p = Recording();
    auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
    card->OverrideStatusEffect = c.bulletEffect;
    auto skill = std::make_shared<Data_Skill>();
    skill->statusEffect_ID = c.skillEffect;
    p->Init(owner, skill, type, flight, card);
    EXPECT_EQ(c.expected, p->overrideStatusEffectID) << c.bulletEffect << " / " << c.skillEffect;
  }
  // Speed from the bullet, rate from the flight, and the owner's projectile-speed stat.
  RecordingProjectile* p = Recording();
  // Set before Init, which works out the distance from the final speed: the stat lifts 5 to 6, and
  // 6 over 2 s is 12.
  owner->status().SetValue("Status_Type_ProjectileSpeed", 1);
  p->Init(owner, nullptr, type, flight, bullet);
  EXPECT_FLOAT_EQ(6, p->finalSpeed());
  EXPECT_FLOAT_EQ(12, p->distance);
  EXPECT_TRUE(p->IsActive);
  EXPECT_EQ(GameDefine::HitType::Range, p->hitType);
}

TEST_F(ProjectileTest, ABattleRoyalSkillProjectileLivesByItsCorrection) {
  stage.type = GameDefine::StageType::BattleRoyal;
  auto skill = std::make_shared<Data_Skill>();
  skill->pvp_duration_correction = 0.5f;
  RecordingProjectile* p = Recording();
  p->Init(Owner(), skill, type, flight, bullet);
  // The correction halves the card's 2 s, and the distance shrinks with it: 5 * 1 = 5.
  EXPECT_FLOAT_EQ(1, p->bulletDuration());
  EXPECT_FLOAT_EQ(5, p->distance);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  Run(0.95);
  EXPECT_EQ(0, p->durationReactions);
  Run(0.1);
  EXPECT_EQ(1, p->durationReactions);
  // Without a skill, or outside a battle-royal stage, the card's duration holds.
  RecordingProjectile* q = Recording();
  q->Init(Owner(), nullptr, type, flight, bullet);
  EXPECT_FLOAT_EQ(2, q->bulletDuration());
  stage.type = GameDefine::StageType::Normal;
  // The same projectile is initialised again outside battle royal, so the duration has to be
  // worked out afresh from the card and not from an earlier result.
  q->Init(Owner(), skill, type, flight, bullet);
  EXPECT_FLOAT_EQ(2, q->bulletDuration());
}

// At speed 0.005 no launch method is called and no move starts, whichever of these kinds the card
// names. The lifetime timer is armed all the same, so the reaction comes between 1.9 and 2.05 s.
TEST_F(ProjectileTest, ATooSlowProjectileWaitsOutItsLifeWhereItWasPlaced) {
  auto slow = std::make_shared<MSP_Shot_Bullet>(*bullet);
  slow->BulletSpeed = 0.005f;
  for (int kind : {0, 1, 2, 6}) {
    auto card = std::make_shared<MSP_Shot_Flight>(*flight);
    card->FlightType = kind;
    RecordingProjectile* p = Recording();
    p->Init(Owner(), nullptr, type, card, slow);
    p->Throw({3, 0, 4}, {1, 0, 0}, {}, nullptr);
    EXPECT_TRUE(p->calls.empty());
    EXPECT_FALSE(p->throwTween.IsActive());
    Run(1.9);
    ExpectNear({3, 0, 4}, p->transform()->position());
    EXPECT_EQ(0, p->durationReactions);
    EXPECT_EQ(0, p->trailClears);
    EXPECT_EQ(0, p->particleClears);
    Run(0.15);
    EXPECT_EQ(1, p->durationReactions) << kind;
  }
}

// Throw stores the target position, clears trail and particles once, then calls one method for the
// flight kind. Kinds 1 and 5 share a method name and differ in the overload, an actor or a
// position. Kind 0 also looks at the appear type: 9 selects the updated straight form.
TEST_F(ProjectileTest, ThrowDispatchesOnTheFlightKind) {
  struct Case {
    int kind, appear;
    std::string slot;
  } cases[] = {
      {0, 9, "ThrowStraight_Updated"}, {1, 2, "ThrowGuided(actor)"},    {2, 2, "ThrowArc"},
      {3, 2, "ThrowSideArc"},          {4, 2, "ThrowRandom"},           {5, 2, "ThrowGuided(position)"},
      {6, 2, "ThrowBoomerang"},        {7, 2, "ThrowNearByTargetStop"},
  };
  for (const Case& c : cases) {
    auto card = std::make_shared<MSP_Shot_Flight>(*flight);
    card->FlightType = c.kind;
    auto shot = std::make_shared<MSP_Shot_Type>(*type);
    shot->AppearType = c.appear;
    RecordingProjectile* p = Recording();
    p->Init(Owner(), nullptr, shot, card, bullet);
    p->Throw({}, {0, 0, 1}, {2, 0, 2}, nullptr);
    ASSERT_EQ(1u, p->calls.size()) << c.kind;
    EXPECT_EQ(c.slot, p->calls[0]);
    EXPECT_EQ(1, p->trailClears);
    EXPECT_EQ(1, p->particleClears);
    EXPECT_EQ(Vector3(2, 0, 2), p->targetPosition);
  }
  // The plain straight form for any other appear type; an unknown kind moves not and lives on.
  RecordingProjectile* plain = Recording();
  plain->Init(Owner(), nullptr, type, flight, bullet);
  plain->Throw({}, {0, 0, 1}, {}, nullptr);
  EXPECT_TRUE(plain->calls.empty());
  EXPECT_TRUE(plain->throwTween.IsActive());
  auto unknown = std::make_shared<MSP_Shot_Flight>(*flight);
  unknown->FlightType = 12;
  RecordingProjectile* still = Recording();
  still->Init(Owner(), nullptr, type, unknown, bullet);
  still->Throw({1, 0, 1}, {0, 0, 1}, {}, nullptr);
  EXPECT_FALSE(still->throwTween.IsActive());
  // An unknown kind arms no lifetime timer either, so 3 s pass without a reaction although the
  // card's life is 2 s.
  EXPECT_TRUE(still->durationTimer.IsDisposed());
  Run(3);
  EXPECT_EQ(0, still->durationReactions);
  ExpectNear({1, 0, 1}, still->transform()->position());
}

TEST_F(ProjectileTest, JustThrowFlattensTheCourseAndLeavesAStoppedProjectileWhereItIs) {
  auto stop = std::make_shared<MSP_Shot_Flight>(*flight);
  stop->FlightType = 7;
  RecordingProjectile* p = Recording();
  p->Init(Owner(), nullptr, type, stop, bullet);
  p->Throw({}, {0, 0, 1}, {}, nullptr);
  // Drops the call made by Throw, so that an empty list below speaks for JustThrow alone. The
  // clear counts are not reset and reach 2, one for each launch.
  p->calls.clear();
  p->JustThrow({1, 1, 0}, static_cast<AIActor*>(nullptr));
  EXPECT_TRUE(p->calls.empty());
  EXPECT_EQ(2, p->trailClears);
  EXPECT_EQ(2, p->particleClears);

  // An arc bouncing without a target lands its base distance back the way it came.
  auto arc = std::make_shared<MSP_Shot_Flight>(*flight);
  arc->FlightType = 2;
  arc->Trajectory_BaseDistance = 3;
  arc->Trajectory_RicochetType = 0;
  RecordingProjectile* a = Recording();
  a->Init(Owner(), nullptr, type, arc, bullet);
  a->Throw({0, 0, 0}, {1, 0, 0}, {}, nullptr);
  a->transform()->SetPosition({4, 2, 0});
  a->JustThrow({1, 0, 0}, static_cast<AIActor*>(nullptr));
  ASSERT_EQ(2u, a->calls.size());
  // The way back from (4, 2, 0) to the start has a length of sqrt(20), about 4.47. Three units
  // along it take 3 * 4 / 4.47 = 2.68 off x, leaving about 1.32, while the height stays at that of
  // the bounce.
  ExpectNear({4 - 3 * 4 / std::sqrt(20.0f), 2, 0}, a->arcAim);
  // The bounce point becomes the new start, so a further bounce would measure its way back from
  // here.
  EXPECT_EQ(Vector3(4, 2, 0), a->currentStartPosition);

  // A straight relaunch flies the flattened direction.
  RecordingProjectile* s = Recording();
  s->Init(Owner(), nullptr, type, flight, bullet);
  s->Throw({}, {0, 0, 1}, {}, nullptr);
  s->JustThrow({1, 5, 0}, static_cast<AIActor*>(nullptr));
  // The y of 5 is dropped, leaving a unit vector along x.
  EXPECT_EQ(Vector3(1, 0, 0), s->direction);
}

TEST_F(ProjectileTest, AppearTypesPlaceAndParentTheProjectile) {
  AIActor* owner = Owner({5, 0, 5});
  // Read into scaleValue for each of the appear types below, so it is set before the projectiles
  // are made.
  owner->SizeOfSkill = 2;
  struct Case {
    int appear;
    engine::Transform* parent;
  } cases[] = {
      {0, owner->transform()},
      {1, owner->effectPos.Get()},
      {5, stage.parent},
      {13, owner->effectPos.Get()},
      {11, owner->effectPos.Get()},
      {2, stage.parent},
      {9, stage.parent},
  };
  for (const Case& c : cases) {
    auto shot = std::make_shared<MSP_Shot_Type>(*type);
    shot->AppearType = c.appear;
    RecordingProjectile* p = Recording();
    p->Init(owner, nullptr, shot, flight, bullet);
    p->Throw({6, 1, 5}, {1, 0, 0}, {}, nullptr);
    EXPECT_EQ(c.parent, p->transform()->parent()) << c.appear;
    EXPECT_FLOAT_EQ(2, p->scaleValue) << c.appear;
    // The position given to Throw is a world position. The owner stands at (5, 0, 5), so taken as
    // local to the owner it would have put the projectile at (11, 1, 10).
    ExpectNear({6, 1, 5}, p->transform()->position());
  }
}

TEST_F(ProjectileTest, KillTweenersAndTheTimersEndWithTheProjectile) {
  RecordingProjectile* p = Recording();
  p->Init(Owner(), nullptr, type, flight, bullet);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  EXPECT_EQ(p->throwTween, p->GetActiveTweener());
  p->KillTweeners(false);
  EXPECT_FALSE(p->IsActive);
  EXPECT_FALSE(p->GetActiveTweener().IsActive());

  // The ignore window runs the deferred contact when it ends.
  int deferred = 0, completed = 0;
  p->ActionAfterIgnore = [&] { ++deferred; };
  p->StartIgnoreTimer(0.3f, [&] { ++completed; });
  EXPECT_TRUE(p->IsIgnore);
  // Just past the 0.3 s window. The stored contact and the timer's own callback must each have run
  // once.
  Run(0.35);
  EXPECT_FALSE(p->IsIgnore);
  EXPECT_EQ(1, deferred);
  EXPECT_EQ(1, completed);

  // Switched off: every timer ends.
  p->StartDespawnTimer(1);
  // Switching the object off disposes the timer for good. Switching it on again does not revive
  // it, so no reaction follows in 1.5 s although the timer was set for 1 s.
  p->gameObject()->SetActive(false);
  EXPECT_TRUE(p->durationTimer.IsDisposed());
  p->gameObject()->SetActive(true);
  Run(1.5);
  EXPECT_EQ(0, p->durationReactions);
}

TEST_F(ProjectileTest, AReusedProjectileIsClearOfItsOldIgnoreWindow) {
  auto arc = std::make_shared<MSP_Shot_Flight>(*flight);
  arc->FlightType = 2;
  auto ignoring = std::make_shared<MSP_Shot_Bullet>(*bullet);
  ignoring->BulletObjectIgnoreTime = 0.3f;
  RecordingProjectile* p = Recording();
  p->Init(Owner(), nullptr, type, arc, ignoring);
  p->Throw({}, {1, 0, 0}, {3, 0, 0}, nullptr);
  // Flight kind 2 opens the window at launch when the card has an ignore time.
  EXPECT_TRUE(p->IsIgnore);
  // Back to the pool inside its window, then fired again on a straight card.
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  p->Init(Owner(), nullptr, type, flight, bullet);
  // No time has passed since the launch, so the window would still be open had it survived the
  // switch-off and the new Init.
  EXPECT_FALSE(p->IsIgnore);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  EXPECT_FALSE(p->IsIgnore);
  // Other kinds never start a window at launch.
  RecordingProjectile* q = Recording();
  q->Init(Owner(), nullptr, type, flight, ignoring);
  q->Throw({}, {1, 0, 0}, {}, nullptr);
  EXPECT_FALSE(q->IsIgnore);
}

TEST_F(ProjectileTest, AnOwnerGoneMidFlightNeverCrashesTheFlight) {
  AIActor* owner = Owner();
  RecordingProjectile* p = Recording();
  p->Init(owner, nullptr, type, flight, bullet);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  Run(0.5);
  host.engine().Destroy(owner->gameObject());
  // Gives the engine time to carry out the destruction; after it the projectile's owner handle
  // tests false.
  Run(0.1);
  EXPECT_FALSE(p->owner);
  // The final speed can still be asked for without the owner whose stat takes part in it.
  EXPECT_FLOAT_EQ(5, p->finalSpeed());
  p->JustThrow({-1, 0, 0}, static_cast<AIActor*>(nullptr));
  // The casts choose the overload, since a bare null pointer would not say whether an actor or a
  // transform is meant. Both calls run with no owner to fall back on.
  p->ThrowStraight(static_cast<engine::Transform*>(nullptr));
  Run(2);
  // The lifetime counted from Throw ends at 2 s and switches the projectile off, so the relaunched
  // leg adds no second reaction.
  EXPECT_EQ(1, p->durationReactions);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

}  // namespace
}  // namespace halvane::testing
