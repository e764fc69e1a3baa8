/*
 * Exercises the motion of a projectile: how it turns and scales, how far and how long its launch
 * forms fly, and how a running move reacts to a relaunch or a speed change. A test builds a
 * projectile from copied cards, turns or launches it, advances time with Run and compares
 * transforms, tween durations and reaction counts. The numbers rest on the fixture's cards, where
 * speed 5 and a bullet life of 2 s give a range of 10 units. Both the end of the move and the
 * lifetime timer can raise the duration reaction, so several tests tell the two apart by their
 * timing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/shots/ShotFixture.h"
#include "core/GameUtilsGeometry.h"

namespace halvane::testing {
namespace {

using base::Quaternion;
using base::Vector3;

class ProjectileFlightTest : public ShotFixture {
 protected:
  // Copies the bullet and flight cards before changing them, so one test can hold projectiles of
  // different kinds without altering the fixture's shared cards. The result is initialised but not
  // launched, which lets a test turn it by hand or choose its own launch form.
  RecordingProjectile* Flying(int lookAt3D = 0, int flightType = 0) {
    auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
    card->LookAt3D = lookAt3D;
    auto kind = std::make_shared<MSP_Shot_Flight>(*flight);
    kind->FlightType = flightType;
    RecordingProjectile* p = Recording();
    p->Init(owner, nullptr, type, kind, card);
    return p;
  }
  // Made once per test, after the base fixture is constructed, and shared by the projectiles from
  // Flying. Moving or turning this actor therefore affects later launches of them all.
  AIActor* owner = Owner();
};

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-3f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// With LookAt3D 0 the projectile never rotates. Its heading shows only in the sign of the x scale:
// +x and +z give -1, -x and -z give 1.
TEST_F(ProjectileFlightTest, FlatSpritesAreMirroredByTheirYaw) {
  struct Case {
    Vector3 direction;
    float x;
  } cases[] = {{{1, 0, 0}, -1}, {{-1, 0, 0}, 1}, {{0, 0, 1}, -1}, {{0, 0, -1}, 1}};
  for (const Case& c : cases) {
    RecordingProjectile* p = Flying(0);
    // Without a model child the result lands on the projectile's own transform, which is what the
    // checks below read.
    p->ModelPos.Reset();
    p->scaleValue = 1;
    p->SetRotation(c.direction, true);
    ExpectNear({c.x, 1, 1}, p->transform()->localScale());
    ExpectNear({c.x, 1, 1}, p->finalScale);
    EXPECT_TRUE(Quaternion::identity() == p->transform()->rotation());
  }
}

TEST_F(ProjectileFlightTest, LookRotationsFollowTheBulletCard) {
  const Vector3 d(1, 0, 1);
  RecordingProjectile* never = Flying(2);
  never->ModelPos.Reset();
  never->SetRotation(d, true);
  EXPECT_TRUE(Quaternion::identity() == never->transform()->rotation());
  EXPECT_TRUE(Quaternion::identity() == never->shadowObj->rotation());

  RecordingProjectile* look = Flying(1);
  look->SetRotation(d, true);
  // With a model child the body faces the flight and the model takes the card's tilt.
  EXPECT_TRUE(Quaternion::LookRotation(d) == look->transform()->rotation());
  // Mode 1 tilts by 60 degrees here; mode 3 further down uses 120.
  EXPECT_TRUE(GameUtils::LookAt3D(d, 60) == look->ModelPos->rotation());
  EXPECT_TRUE(Quaternion::LookRotation(d) == look->shadowObj->rotation());
  // A climbing direction leaves the shadow flat; an arc's mover turns it along its course.
  look->SetRotation({1, 1, 0}, true);
  EXPECT_TRUE(Quaternion::identity() == look->shadowObj->rotation());
  // With false as the second argument the shadow takes its heading from currentDirection, not from
  // the direction passed in, so the two are set to differ.
  look->currentDirection = {0, 0, -1};
  look->SetRotation({1, 1, 0}, false);
  EXPECT_TRUE(Quaternion::LookRotation({0, 0, -1}) == look->shadowObj->rotation());

  RecordingProjectile* tilted = Flying(3);
  tilted->ModelPos.Reset();
  tilted->SetRotation(d, true);
  EXPECT_TRUE(GameUtils::LookAt3D(d, 120) == tilted->transform()->rotation());

  // The zero vector: no rotation, but scale and shadow still follow.
  RecordingProjectile* zero = Flying(1, 2);
  // The shadow's ground plane lies at y 0.01, so 6.51 means a height of 6.5 and a scale of 1.25.
  zero->transform()->SetPosition({2, 6.51f, 3});
  zero->SetRotation(Vector3::zero(), true);
  EXPECT_TRUE(Quaternion::identity() == zero->ModelPos->rotation());
  ExpectNear({1.25f, 1.25f, 1.25f}, zero->transform()->localScale());
  ExpectNear({2, 0.01f, 3}, zero->shadowObj->position());
}

// The body gains up to half its size over a height of 13: 6.5 is halfway and gives 1.25, 13 gives
// 1.5, and 20 is capped at the same 1.5. Below the ground both scales stay at 1.
TEST_F(ProjectileFlightTest, ArcsGrowWithHeightAndShadowsShrink) {
  struct Case {
    float height, scale, shadow;
  } cases[] = {{6.5f, 1.25f, 0.5f}, {13, 1.5f, 0.4f}, {20, 1.5f, 0.4f}, {-1, 1, 1}};
  for (const Case& c : cases) {
    RecordingProjectile* p = Flying(1, 2);
    p->transform()->SetPosition({1, 0.01f + c.height, 1});
    p->SetRotation({1, 0, 0}, true);
    EXPECT_NEAR(c.scale, p->transform()->localScale().x, 1e-4f) << c.height;
    EXPECT_NEAR(c.shadow, p->shadowObj->localScale().x, 1e-4f) << c.height;
    ExpectNear({1, 0.01f, 1}, p->shadowObj->position());
  }
  // Other kinds keep their size.
  RecordingProjectile* straight = Flying(1, 0);
  straight->transform()->SetPosition({0, 6.51f, 0});
  straight->SetRotation({1, 0, 0}, true);
  EXPECT_NEAR(1, straight->transform()->localScale().x, 1e-5f);

  // Shadows switched off: the shadow goes on every turn and never comes back.
  stage.cantShowShadow = true;
  RecordingProjectile* dark = Flying(1, 2);
  for (int i = 0; i < 3; ++i) {
    // The first turn starts with the shadow on and must switch it off; the next two start with it
    // off and must not switch it on.
    dark->shadowObj->gameObject()->SetActive(i == 0);
    dark->SetRotation({1, 0, 0}, true);
    EXPECT_FALSE(dark->shadowObj->gameObject()->activeSelf());
  }
}

TEST_F(ProjectileFlightTest, TheCardLaunchCoversItsRangeAndTheLifetimeTimerBacksItUp) {
  RecordingProjectile* p = Flying(1);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  // Speed 5 over a life of 2 s.
  EXPECT_FLOAT_EQ(10, p->distance);
  Run(1);
  ExpectNear({5, 0, 0}, p->transform()->position(), 1e-2f);
  Run(1.05);
  EXPECT_EQ(1, p->durationReactions);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // The lifetime timer has passed its 2 s as well, yet a projectile already switched off gets no
  // second reaction.
  Run(0.5);
  EXPECT_EQ(1, p->durationReactions);

  // A projectile the reaction leaves enabled hears the lifetime timer too.
  RecordingProjectile* q = Flying(1);
  q->despawnOnReaction = false;
  q->Throw({}, {1, 0, 0}, {}, nullptr);
  Run(2.1);
  ExpectNear({10, 0, 0}, q->transform()->position(), 1e-3f);
  // One reaction comes from the end of the move and one from the timer, both due at 2 s.
  EXPECT_EQ(2, q->durationReactions);
}

// The timer keeps counting from Throw: after the relaunch at 1 s there is no reaction at 1.95 s
// and one at 2.05 s.
TEST_F(ProjectileFlightTest, ARelaunchKeepsTheFirstLifetime) {
  RecordingProjectile* p = Flying(1);
  p->despawnOnReaction = false;
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  Run(1);
  p->JustThrow({0, 0, 1}, static_cast<AIActor*>(nullptr));
  EXPECT_EQ(stage.parent, p->transform()->parent());
  Run(0.95);
  EXPECT_EQ(0, p->durationReactions);
  Run(0.1);
  EXPECT_EQ(1, p->durationReactions);
  // The new leg runs on: its full range takes 2 s from the bounce.
  EXPECT_TRUE(p->throwTween.IsActive());
  Run(1);
  EXPECT_EQ(2, p->durationReactions);
  // The first second covers 5 of the 10 units along x; the relaunch then flies a full 10 along z.
  ExpectNear({5, 0, 10}, p->transform()->position(), 2e-2f);
}

TEST_F(ProjectileFlightTest, TheDirectFormsTimeTheirMoves) {
  // Owner 8 units from the enemy, projectile 2 units from it, final speed 4: 2 s.
  auto slower = std::make_shared<MSP_Shot_Bullet>(*bullet);
  slower->BulletSpeed = 4;
  RecordingProjectile* p = Recording();
  p->Init(owner, nullptr, type, flight, slower);
  owner->transform()->SetPosition({0, 0, 0});
  engine::Transform* enemy = engine::GameObject::Create("Enemy")->transform();
  enemy->SetPosition({8, 0, 0});
  p->transform()->SetPosition({6, 0, 0});
  p->ThrowStraight(enemy);
  EXPECT_EQ(enemy, p->target.Get());
  // The time is 8 / 4. Timed by the projectile's own 2 units it would be 0.5 s.
  EXPECT_NEAR(2, p->throwTween.Duration(), 1e-5f);
  Run(2.05);
  EXPECT_FALSE(p->gameObject()->activeSelf());  // the end of the move despawns it

  // The plane form ends at z 0 whatever the start's z.
  RecordingProjectile* plane = Flying(1);
  plane->transform()->SetPosition({1, 2, 3});
  plane->ThrowStraight(base::Vector2(0, 1));
  EXPECT_EQ(nullptr, plane->transform()->parent());
  Run(1);
  Run(1.1);
  // The start's y of 2 plus the range of 10 gives 12.
  ExpectNear({1, 12, 0}, plane->transform()->position());

  // The 3-vector form normalises and lives its bullet duration.
  RecordingProjectile* free = Flying(1);
  free->ThrowStraight(Vector3(0, 0, 3));
  EXPECT_NEAR(2, free->throwTween.Duration(), 1e-5f);
  EXPECT_FALSE(free->durationTimer.IsDisposed());
  // A second launch while a move runs is ignored.
  engine::Tween first = free->throwTween;
  free->ThrowStraight(Vector3(1, 0, 0));
  EXPECT_EQ(first, free->throwTween);
  Run(2.1);
  EXPECT_EQ(1, free->durationReactions);

  // Without an enemy the direct forms fly the owner's forward.
  owner->rotationPos->SetRotation(Quaternion::LookRotation({-1, 0, 0}));
  RecordingProjectile* lost = Flying(1);
  lost->transform()->SetPosition({0, 0, 0});
  lost->ThrowCurve(nullptr);
  Run(2.1);
  ExpectNear({-10, 0, 0}, lost->transform()->position());
}

// The move takes 1 / 5 = 0.2 s whatever the distance. The enemy is about 4.24 units away, which at
// speed 5 would need some 0.85 s, so being gone after 0.25 s tells the two timings apart.
TEST_F(ProjectileFlightTest, TheCurveRunsAPathToTheEnemyInOneOverTheSpeed) {
  RecordingProjectile* p = Flying(1);
  engine::Transform* enemy = engine::GameObject::Create("Enemy")->transform();
  enemy->SetPosition({3, 3, 0});
  p->ThrowCurve(enemy);
  EXPECT_EQ(enemy, p->target.Get());
  Run(0.25);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileFlightTest, ASpeedChangeRunsTheRestOfTheLegAtTheNewPace) {
  RecordingProjectile* p = Flying(1);
  // The 2 s lifetime runs out during this test, and a despawn would cut the leg short.
  p->despawnOnReaction = false;
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  Run(0.6);
  ExpectNear({3, 0, 0}, p->transform()->position(), 1e-2f);
  p->ChangeStraightToSpeedValue(0.5f);
  // The new duration is the full range at the new speed, 10 / 2.5 = 4 s, and the 7 units still to
  // go are spread over it. That is 1.75 units a second, so 2 s later x is 3 + 3.5 = 6.5.
  EXPECT_NEAR(4, p->throwTween.Duration(), 1e-5f);
  Run(2);
  ExpectNear({6.5f, 0, 0}, p->transform()->position(), 2e-2f);
  p->ChangeStraightToSpeedValue(1);
  // The ratio applies to the original speed, not to the halved one: 10 / 5 = 2 s. The last 3.5
  // units take those 2 s, so one second adds 1.75.
  EXPECT_NEAR(2, p->throwTween.Duration(), 1e-5f);
  Run(1);
  ExpectNear({8.25f, 0, 0}, p->transform()->position(), 2e-2f);
  // A ratio or speed of 0 changes nothing.
  engine::Tween running = p->throwTween;
  p->ChangeStraightToSpeedValue(0);
  EXPECT_EQ(running, p->throwTween);
}

// Halfway through a 1 s move of one unit, x equals the eased value: OutQuad gives 1 - 0.5 * 0.5 =
// 0.75 and InQuart 0.5 to the fourth, 0.0625. SetEase is static and needs no projectile.
TEST_F(ProjectileFlightTest, EasesComeByNameIgnoringCaseElseInQuart) {
  struct Case {
    const char* name;
    float half;
  } cases[] = {{"linear", 0.5f}, {"OutQuad", 0.75f}, {"", 0.0625f}, {"Wobble", 0.0625f}};
  for (const Case& c : cases) {
    engine::Transform* t = engine::GameObject::Create("Mover")->transform();
    engine::Tween move = engine::Tween::Move(t, {1, 0, 0}, 1);
    Projectile::SetEase(move, c.name, 0, 0);
    Run(0.5);
    EXPECT_NEAR(c.half, t->position().x, 1e-3f) << c.name;
  }
}

}  // namespace
}  // namespace halvane::testing
