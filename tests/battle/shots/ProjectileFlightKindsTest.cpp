// The steered, arc, boomerang and stop-near-target flights on a hand-stepped engine.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "battle/shots/ShotFixture.h"
#include "common/GameUtilsRandom.h"
#include "engine/Subscription.h"
#include "engine/Time.h"
#include "support/ActorRosterStandIn.h"

namespace halvane::testing {
namespace {

using base::Quaternion;
using base::Vector3;
using Kind = GameDefine::ShotFlightType;

// A skill projectile that counts its end-of-life reactions.
class Flyer : public ProjectileSkill {
 public:
  int durationReactions = 0;
  void OnDurationReaction() override {
    ++durationReactions;
    ProjectileSkill::OnDurationReaction();
  }
};

// The engine draws of the random turns, scripted, with the ranges asked.
struct ScriptedTurns : EngineRandomSource {
  // Draws are taken from the front, so the list reads in the order the flights ask.
  std::deque<float> values;
  std::vector<std::pair<float, float>> asked;
  float Range(float min, float max) override {
    // The range is noted before the empty check, so asked counts each draw, including those made
    // after the script has run out and answered with 0.
    asked.emplace_back(min, max);
    if (values.empty()) return 0;
    const float v = values.front();
    values.pop_front();
    return v;
  }
};

// A room whose inside is x at most 5.
struct RoomStage : ShotStageStandIn {
  // The comparison is strict and looks at x alone: a point at x 5 is still inside, whatever its y
  // and z.
  bool CheckOutOfMap(const Vector3& point) const override { return point.x > 5; }
};

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-3f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Each test launches through Launch, steps the host clock by hand and reads the projectile's own
// fields, so results depend on the frame length of 0.05 s and the tolerances leave room for a
// step.
class ProjectileFlightKindsTest : public ShotFixture {
 protected:
  ProjectileFlightKindsTest() {
    // Launch instantiates by this name, so the registration has to come first. The builder gives
    // the projectile a shadow child with a sprite below it and wires shadowObj to that child,
    // which the arc test compares before and after flight.
    engine::TemplateRegistry::Global().Register("Test/Flyer", [](engine::GameObject& root) {
      auto* p = root.AddComponent<Flyer>();
      engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root);
      engine::GameObject::Create("Sprite", shadow)->AddComponent<engine::SpriteRenderer>();
      p->shadowObj = shadow->transform();
    });
    room.parent = stage.parent;
  }
  // The registry is global and outlives the fixture; the name is taken out so the next test's
  // constructor can register it afresh.
  ~ProjectileFlightKindsTest() override { engine::TemplateRegistry::Global().Unregister("Test/Flyer"); }

  // A flight of the kind with the steering card values (count, gap, cap, turn time).
  Flyer* Launch(Kind kind, const std::function<void(MSP_Shot_Flight&, MSP_Shot_Bullet&)>& cards,
                const Vector3& towards, const Vector3& targetPosition = {}, AIActor* target = nullptr) {
    // The cards are copied, so a test's changes reach this one projectile and a second Launch in
    // the same test starts from the fixture's values again.
    auto f = std::make_shared<MSP_Shot_Flight>(*flight);
    f->FlightType = static_cast<int32_t>(kind);
    auto b = std::make_shared<MSP_Shot_Bullet>(*bullet);
    b->DurationReactionType = 1;
    // The callback runs after the defaults above, so it can override them, and before Init and
    // Throw, so both work with the final values.
    cards(*f, *b);
    auto* p = engine::Instantiate("Test/Flyer")->GetComponent<Flyer>();
    p->Init(owner, nullptr, type, f, b);
    p->Throw({}, towards, targetPosition, target);
    return p;
  }
  static void Steering(MSP_Shot_Flight& f, int count, float gap, float cap, float turn) {
    f.Guided_AngleChangeCount = count;
    f.Guided_AngleChangeCheck = gap;
    f.Guided_AngleChangeMax = cap;
    f.Guided_AngleChangeTime = turn;
  }
  AIActor* Enemy(const Vector3& at) {
    AIActor* actor = Owner(at);
    actor->actorType = GameDefine::AiActorType::Monster;
    return actor;
  }
  // The height is dropped, so this is the turn in the ground plane. Its sign agrees with AngleAxis
  // about the up axis: a direction turned by -30 measures as -30.
  float FlatAngle(const Vector3& from, const Vector3& to) {
    return Vector3::SignedAngle(Vector3(from.x, 0, from.z), Vector3(to.x, 0, to.z), Vector3::up());
  }
  // Frames of 0.05 s until done holds (at most 20 s).
  bool RunUntil(const std::function<bool()>& done) { return host.RunUntil(done, 400, 0.05); }

  AIActor* owner = Owner();
  RoomStage room;
};

// ---------------------------------------------------------------- steered flights

TEST_F(ProjectileFlightKindsTest, AGuidedFlightWithoutChangesFliesStraight) {
  // The enemy stands at a right angle to the launch, so any steering at all would move z away from
  // 0.
  AIActor* enemy = Enemy({0, 0, 10});
  Flyer* p = Launch(
      Kind::Guided, [](auto& f, auto&) { Steering(f, 0, 0, 20, 0.1f); }, {1, 0, 0}, {}, enemy);
  Run(1);
  EXPECT_EQ(0, p->GuideCount);
  ExpectNear({5, 0, 0}, p->transform()->position(), 0.3f);
  EXPECT_NEAR(0, p->transform()->position().z, 1e-4f);
}

TEST_F(ProjectileFlightKindsTest, CourseChangesAreGatedCappedAndCounted) {
  // The target far behind to the left: every change turns by the cap.
  AIActor* enemy = Enemy({-40, 0, 40});
  Flyer* p = Launch(
      Kind::Guided, [](auto& f, auto&) { Steering(f, 3, 0.25f, 20, 0.1f); }, {1, 0, 0}, {}, enemy);
  std::vector<double> changedAt;
  std::vector<Vector3> before;
  int seen = 0;
  const double start = host.clock().MonotonicSeconds();
  // The 40 frames make 2 s. With a gap of 0.25 s there is time for more than three changes, so a
  // total of three shows that the count limits them.
  for (int frame = 0; frame < 40; ++frame) {
    // Taken before the step, so it is the heading just before a change. The turn time of 0.1 s is
    // shorter than the gap, so the previous turn has finished by then and neighbouring entries
    // differ by one whole turn.
    const Vector3 direction = p->currentDirection;
    host.Step(0.05);
    if (p->GuideCount != seen) {
      seen = p->GuideCount;
      changedAt.push_back(host.clock().MonotonicSeconds() - start);
      before.push_back(direction);
    }
  }
  ASSERT_EQ(3u, changedAt.size());
  // The first change waits for the gap too, counted from the launch.
  EXPECT_GT(changedAt[0], 0.25);
  for (size_t i = 1; i < changedAt.size(); ++i) EXPECT_GT(changedAt[i] - changedAt[i - 1], 0.25);
  for (size_t i = 1; i < before.size(); ++i)
    EXPECT_NEAR(20, std::fabs(FlatAngle(before[i - 1], before[i])), 0.5f);
  // The loop above compares the headings before each change and so misses the third turn; the
  // final heading covers it: 3 * 20 = 60.
  EXPECT_NEAR(60, std::fabs(FlatAngle({1, 0, 0}, p->currentDirection)), 0.5f);
  EXPECT_NEAR(0, p->currentDirection.y, 1e-5f);
}

TEST_F(ProjectileFlightKindsTest, TheTurnRuleReachesAnAimWithinTheCapAndCapsTheRest) {
  // Nothing is stepped here: the projectile just provides GetLerpedAngle, which is called
  // directly.
  Flyer* p = Launch(Kind::Guided, [](auto& f, auto&) { Steering(f, 3, 0.25f, 20, 0.1f); }, {1, 0, 0});
  const Vector3 ahead(1, 0, 0);
  const Vector3 tenOff = Quaternion::AngleAxis(10, Vector3::up()) * ahead;
  ExpectNear(tenOff, p->GetLerpedAngle(ahead, tenOff, -20, 20), 1e-4f);
  const Vector3 thirtyOff = Quaternion::AngleAxis(-30, Vector3::up()) * ahead;
  // An aim 30 degrees off to the negative side is clamped to -20, which also shows that the sign
  // of the turn is kept.
  EXPECT_NEAR(-20, FlatAngle(ahead, p->GetLerpedAngle(ahead, thirtyOff, -20, 20)), 1e-3f);
  // Straight behind: the turn is about the world up axis, by the cap.
  const Vector3 back = p->GetLerpedAngle(ahead, {-1, 0, 0}, -20, 20);
  // The unsigned angle is used because an aim straight behind is equally far round either side.
  EXPECT_NEAR(20, Vector3::Angle(ahead, back), 1e-3f);
  EXPECT_NEAR(0, back.y, 1e-6f);
}

TEST_F(ProjectileFlightKindsTest, RandomFlightsTurnByADrawAndSideArcsByTheCap) {
  ScriptedTurns draws;
  // One value per change: the first lies inside the range, the second on its lower edge.
  draws.values = {17.5f, -30};
  // The source is declared before the scope that points at it, so it outlives the scope.
  GameUtils::ScopedRandom scoped(nullptr, &draws);
  Flyer* random = Launch(Kind::Random, [](auto& f, auto&) { Steering(f, 2, 0.25f, 30, 0); }, {1, 0, 0});
  Flyer* side = Launch(Kind::Curve, [](auto& f, auto&) { Steering(f, 2, 0.25f, 15, 0); }, {1, 0, 0});
  // Both lists start with the launch heading, so two changes give three entries.
  std::vector<Vector3> randomSeen{random->currentDirection}, sideSeen{side->currentDirection};
  for (int frame = 0; frame < 30; ++frame) {
    // The counts are kept from before the step; after the extra step below they still tell which
    // flight changed. The gap of 0.25 s is longer than that step, so no further change falls into
    // it.
    const int r = random->GuideCount, s = side->GuideCount;
    host.Step(0.05);
    if (random->GuideCount == r && side->GuideCount == s) continue;
    host.Step(0.05);  // the turn of 0 s lands on the next update
    if (random->GuideCount != r) randomSeen.push_back(random->currentDirection);
    if (side->GuideCount != s) sideSeen.push_back(side->currentDirection);
  }
  ASSERT_EQ(3u, randomSeen.size());
  ASSERT_EQ(3u, sideSeen.size());
  // Two draws for two random turns: the side arc, which also turned twice, asked for none.
  ASSERT_EQ(2u, draws.asked.size());
  EXPECT_EQ(std::make_pair(-30.0f, 30.0f), draws.asked[0]);
  // A positive turn about the world up axis: the engine's left-handed yaw.
  EXPECT_NEAR(17.5f, FlatAngle(randomSeen[0], randomSeen[1]), 1e-2f);
  EXPECT_NEAR(-30, FlatAngle(randomSeen[1], randomSeen[2]), 1e-2f);
  EXPECT_NEAR(15, FlatAngle(sideSeen[0], sideSeen[1]), 1e-2f);
  EXPECT_NEAR(15, FlatAngle(sideSeen[1], sideSeen[2]), 1e-2f);
}

TEST_F(ProjectileFlightKindsTest, ARandomFlightReAimsOverTheRangeLeft) {
  // Range 10 at 4 units a second; the one change comes at 1 s: 6 units are left.
  Flyer* p = Launch(Kind::Random,
                    [](auto& f, auto& b) {
                      // The gap is just under 1 s so that the frame at 1 s is already past it. The
                      // cap of 0 keeps the path straight.
                      Steering(f, 1, 0.99f, 0, 0);
                      b.BulletSpeed = 4;
                      b.BulletDuration = 2.5f;
                    },
                    {1, 0, 0});
  EXPECT_FLOAT_EQ(10, p->distance);
  while (p->GuideCount == 0) host.Step(0.05);
  host.Step(0.05);  // the turn lands
  EXPECT_NEAR(1.0f, p->guideUpdateGameTime - p->guideInitGameTime, 1e-4f);
  // At 1 s the flight has covered 4 of its 10 units, so the new move lasts 6 / 4 = 1.5 s and not
  // the full 2.5 s.
  EXPECT_NEAR(6.0f / 4, p->throwTween.Duration(), 1e-3f);
}

TEST_F(ProjectileFlightKindsTest, APauseDoesNotTurnARandomFlightBack) {
  // No turn at all (cap 0): only the re-aim's length matters.
  Flyer* p = Launch(Kind::Random,
                    [](auto& f, auto& b) {
                      // Five changes at a gap of 0.5 s, so that one falls before the pause and
                      // another soon after it.
                      Steering(f, 5, 0.5f, 0, 0);
                      b.BulletSpeed = 4;
                      b.BulletDuration = 2.5f;
                    },
                    {1, 0, 0});
  Run(0.6);
  host.engine().SetTimeScale(0);
  // Measured by the wall clock, the range left would be 10 - 4 * 5.6 = -12.4, and the next re-aim
  // would send the projectile backwards.
  host.StepFrames(100, 0.05);  // a pause of 5 s: the wall clock runs on, game time stands
  host.engine().SetTimeScale(1);
  float last = p->transform()->position().x;
  for (int frame = 0; frame < 10; ++frame) {
    host.Step(0.05);
    const float x = p->transform()->position().x;
    // The small allowance covers rounding; any real step back fails, and the frame number is
    // printed.
    EXPECT_GE(x, last - 1e-4f) << frame;
    last = x;
  }
  // Without a further re-aim the loop above would prove nothing.
  EXPECT_GT(p->GuideCount, 1);
  // The flight stood at about 4 * 0.6 = 2.4 when the pause began, so passing 2.8 shows that it
  // went on.
  EXPECT_GT(last, 2.8f);
}

TEST_F(ProjectileFlightKindsTest, AGuidingPositionFlightHomesOnItsPointAndARelaunchHomesOn) {
  Flyer* p = Launch(Kind::GuidingPosition, [](auto& f, auto&) { Steering(f, 20, 0.1f, 45, 0.05f); },
                    {1, 0, 0}, {0, 0, 6});
  Run(1);
  EXPECT_GT(p->GuideCount, 2);
  const Vector3 toPoint = Vector3(0, 0, 6) - p->transform()->position();
  // The heading is compared with the line from where the projectile is now. The slack is wide
  // because the course is corrected in separate turns, not continuously.
  EXPECT_LT(std::fabs(FlatAngle(toPoint, p->currentDirection)), 25);
  // A bounce relaunches toward the target actor's position and keeps steering there.
  AIActor* enemy = Enemy({10, 0, 0});
  // The relaunch points away from the enemy, so the heading below can be met only by steering
  // round.
  p->JustThrow({-1, 0, 0}, enemy);
  // The point is replaced during the call itself, before any frame has run.
  EXPECT_EQ(Vector3(10, 0, 0), p->guidePosition);
  Run(1.5);
  const Vector3 toEnemy = Vector3(10, 0, 0) - p->transform()->position();
  EXPECT_LT(std::fabs(FlatAngle(toEnemy, p->currentDirection)), 25);
}

TEST_F(ProjectileFlightKindsTest, AGuidedFlightWhoseTargetDiesFliesOnUntilItsLifeEnds) {
  AIActor* enemy = Enemy({0, 0, 20});
  Flyer* p = Launch(
      Kind::Guided, [](auto& f, auto&) { Steering(f, 3, 0.25f, 20, 0.1f); }, {1, 0, 0}, {}, enemy);
  while (p->GuideCount == 0) host.Step(0.05);
  // One change has been made and two are left, so the count can stand still below only because the
  // target is gone.
  enemy->isAlive = false;
  Run(1.5);
  // In 1.5 s several gaps of 0.25 s have passed without using the remaining changes.
  EXPECT_EQ(1, p->GuideCount);
  Run(0.6);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- arcs

TEST_F(ProjectileFlightKindsTest, AnArcFollowsItsClosedFormAndLands) {
  Flyer* p = Launch(Kind::Arc,
                    [](auto& f, auto& b) {
                      f.Trajectory_Angle = 45;
                      // The life is much longer than the flight of about 3 s, so it cannot end the
                      // projectile before it lands.
                      b.BulletDuration = 10;
                      b.LookAt3D = 0;
                    },
                    {1, 0, 0}, {8, 0, 0});
  // The tangent of 45 degrees is 1, so the height equals the distance of 8.
  EXPECT_NEAR(8, p->max_height, 1e-4f);
  // The figures fit one parabola with a downward pull of 7: the root of 2 * 7 * 8 = 112 is 10.583,
  // the time up and down is 2 * 10.583 / 7 = 3.024, and the ground speed is 8 / 3.024 = 2.646.
  EXPECT_NEAR(10.583f, p->ty, 1e-3f);
  EXPECT_NEAR(3.024f, p->dat, 1e-3f);
  EXPECT_NEAR(2.646f, p->tx, 1e-3f);
  EXPECT_NEAR(0, p->tz, 1e-6f);
  // LookAt3D 0: orientation, scale and shadow stay as launched.
  const Quaternion rotation = p->transform()->rotation();
  const Vector3 scale = p->transform()->localScale();
  const Vector3 shadow = p->shadowObj->localPosition();
  Run(1.5);
  EXPECT_GT(p->transform()->position().y, 7);  // near the apex at half time
  EXPECT_TRUE(rotation == p->transform()->rotation());
  EXPECT_EQ(scale, p->transform()->localScale());
  EXPECT_EQ(shadow, p->shadowObj->localPosition());
  Run(2);
  // Landed (one physics step past the end at most) and left where it landed.
  ExpectNear({8, 0, 0}, p->transform()->position(), 0.25f);
  EXPECT_FALSE(p->OnThrowArc);
  // Landing inside the map does not end the projectile; its life of 10 s is still running.
  EXPECT_TRUE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileFlightKindsTest, SteepAndOffTargetArcs) {
  Flyer* steep = Launch(Kind::Arc, [](auto& f, auto&) { f.Trajectory_Angle = 100; }, {1, 0, 0}, {8, 0, 0});
  // The tangent of 100 degrees is negative and would give no usable height; the expected height is
  // 1.01 times the distance, here 8.08.
  EXPECT_NEAR(1.01f * 8, steep->max_height, 1e-4f);

  // 20 degrees off with the limit at 13: along the launch direction for at most the base
  // distance, ending at the target's height.
  const Vector3 twenty = Quaternion::AngleAxis(20, Vector3::up()) * Vector3(1, 0, 0);
  Flyer* off = Launch(Kind::Arc, [](auto& f, auto&) { f.Trajectory_BaseDistance = 5; }, twenty, {8, 2, 0});
  // The target is 8 away on the ground, so the base distance of 5 is the smaller: the end lies at
  // about 4.70 along x, and at height 2.
  ExpectNear(Vector3(0, 2, 0) + twenty * 5, off->destPos);
  EXPECT_FLOAT_EQ(5, off->distance);
  // 13 degrees exactly still aims at the target.
  const Vector3 thirteen = Quaternion::AngleAxis(13, Vector3::up()) * Vector3(1, 0, 0);
  Flyer* at = Launch(Kind::Arc, [](auto& f, auto&) { f.Trajectory_BaseDistance = 5; }, thirteen, {8, 2, 0});
  // The limit is inclusive, and within it the base distance of 5 does not shorten the flight.
  ExpectNear({8, 2, 0}, at->destPos);
}

TEST_F(ProjectileFlightKindsTest, AHalvedTimeRateTakesTwiceAsLongOnTheSameCurve) {
  auto cards = [](auto& f, auto& b) {
    f.Trajectory_Angle = 45;
    b.BulletDuration = 10;
  };
  Flyer* normal = Launch(Kind::Arc, cards, {1, 0, 0}, {8, 0, 0});
  Flyer* slow = Launch(Kind::Arc, cards, {1, 0, 0}, {8, 0, 0});
  // Set after the launch, so it acts on a flight already under way: the curve stays and just the
  // clock along it slows.
  slow->timeToRatio = 0.5f;
  Run(1);
  // The normal flight after 1 s is kept to compare with the slowed one after 2 s.
  const Vector3 halfway = normal->transform()->position();
  Run(1);
  // Equal to a physics step of the slowed clock.
  ExpectNear(halfway, slow->transform()->position(), 0.15f);
  // Both have now run 2 s, less than the 3.024 s of the whole arc, so neither clock has stopped at
  // a landing.
  EXPECT_NEAR(normal->elapsed_time / 2, slow->elapsed_time, 0.011f);
}

TEST_F(ProjectileFlightKindsTest, LandingOutsideTheRoomEndsTheFlight) {
  ScopedShotStage scoped(room);
  auto cards = [](auto& f, auto& b) {
    f.Trajectory_Angle = 45;
    b.BulletDuration = 10;
  };
  // It comes down at x 8, beyond the edge at 5; the other comes down at 4.
  Flyer* out = Launch(Kind::Arc, cards, {1, 0, 0}, {8, 0, 0});
  Flyer* in = Launch(Kind::Arc, cards, {1, 0, 0}, {4, 0, 0});
  // Long enough for both to land, yet far short of the 10 s life, so the projectile that is gone
  // was ended by its landing.
  Run(3.5);
  EXPECT_FALSE(out->gameObject()->activeSelf());
  EXPECT_TRUE(in->gameObject()->activeSelf());
  ExpectNear({4, 0, 0}, in->transform()->position(), 0.2f);
}

// ---------------------------------------------------------------- boomerang

TEST_F(ProjectileFlightKindsTest, ABoomerangFliesOutTurnsAndAcceleratesHomeThenFliesThrough) {
  Flyer* p = Launch(Kind::Boomerang,
                    [](auto&, auto& b) {
                      b.BulletSpeed = 6;
                      b.BulletDuration = 10;
                    },
                    {1, 0, 0});
  ASSERT_TRUE(RunUntil([&] { return p->_boomerangisTurnBack; }));
  // The way out is one second at the card's speed, 6 units, not the 60 that speed times life would
  // give.
  ExpectNear({6, 0, 0}, p->transform()->position(), 1e-3f);
  EXPECT_NEAR(1.05, host.clock().MonotonicSeconds(), 0.06);
  // The pace of the last physics step, sampled after the mover's.
  Vector3 last = p->transform()->position();
  float pace = 0;
  // The callback holds references to the two locals above, so it must be disposed before they go.
  engine::Subscription sampler = engine::EveryFixedUpdate([&](int64_t) {
    pace = Vector3::Distance(last, p->transform()->position()) / engine::Time::fixedDeltaTime();
    last = p->transform()->position();
  });
  host.Step(0.05);
  // The return starts from the card's speed and gains from there; half a second later it is about
  // 10.
  EXPECT_GE(pace, 6);
  EXPECT_LT(pace, 7);
  Run(0.5);
  EXPECT_GE(pace, 10);
  EXPECT_LT(pace, 10.2f);
  sampler.Dispose();
  // Within reach of the owner the direction is fixed; it flies on through.
  ASSERT_TRUE(RunUntil([&] { return p->_isDoneBoomerang; }));
  // This is a squared distance: 3.5 means a little under 1.9 units from the owner.
  EXPECT_LT((p->transform()->position() - owner->transform()->position()).sqrMagnitude(), 3.5f);
  // The owner steps aside after the direction is fixed. If the flight still homed on it, z would
  // leave 0.
  owner->transform()->SetPosition({0, 0, 5});
  Run(0.5);
  EXPECT_LT(p->transform()->position().x, -2);
  EXPECT_NEAR(0, p->transform()->position().z, 1e-3f);
}

TEST_F(ProjectileFlightKindsTest, ABounceOnlyTurnsTheBoomerang) {
  Flyer* p = Launch(Kind::Boomerang,
                    [](auto&, auto& b) {
                      b.BulletSpeed = 6;
                      b.BulletDuration = 10;
                    },
                    {1, 0, 0});
  Run(0.5);
  // The handle is kept so that a replaced move can be told from the one still running.
  const engine::Tween outward = p->throwTween;
  p->JustThrow({0, 0, 1}, nullptr);
  EXPECT_TRUE(outward == p->throwTween);
  ASSERT_TRUE(RunUntil([&] { return p->_boomerangisTurnBack; }));
  // The bounce toward z had no effect on the way out: it still ends at x 6 with z at 0.
  ExpectNear({6, 0, 0}, p->transform()->position(), 1e-3f);
  // After the turn the killed move is kept: a bounce starts no new move.
  p->JustThrow({0, 0, 1}, nullptr);
  EXPECT_TRUE(outward == p->throwTween);
  EXPECT_FALSE(p->throwTween.IsActive());
  Run(0.3);
  // The return is under way although the move is dead, so it does not depend on throwTween.
  EXPECT_LT(p->transform()->position().x, 5.5f);
}

TEST_F(ProjectileFlightKindsTest, ASpeedChangeStretchesTheOutwardLegAndRestartsTheReturn) {
  Flyer* p = Launch(Kind::Boomerang,
                    [](auto&, auto& b) {
                      b.BulletSpeed = 4;
                      b.BulletDuration = 2;
                    },
                    {1, 0, 0});
  EXPECT_FLOAT_EQ(8, p->distance);
  // Changed before the first frame: the 4 units out now run at 2 units a second and take 2 s, not
  // 1.
  p->ChangeBoomerangToSpeedValue(0.5f);
  Run(1.05);
  // At half speed 1.05 s gives about 2.1 units; at full speed it would have been over 4.
  EXPECT_NEAR(2, p->transform()->position().x, 0.15f);
  ASSERT_TRUE(RunUntil([&] { return p->_boomerangisTurnBack; }));
  ExpectNear({4, 0, 0}, p->transform()->position(), 1e-3f);
  EXPECT_NEAR(2.05, host.clock().MonotonicSeconds(), 0.06);
  // Returning at full pace, a new change restarts the return at half speed: 2 units a second
  // plus the frame's acceleration.
  Run(1);
  p->ChangeBoomerangToSpeedValue(0.5f);
  Vector3 last = p->transform()->position();
  float pace = 0;
  engine::Subscription sampler = engine::EveryFixedUpdate([&](int64_t) {
    pace = Vector3::Distance(last, p->transform()->position()) / engine::Time::fixedDeltaTime();
    last = p->transform()->position();
  });
  host.Step(0.05);
  EXPECT_GT(pace, 2);
  EXPECT_LT(pace, 3);
  sampler.Dispose();
}

// ---------------------------------------------------------------- stop near the target

TEST_F(ProjectileFlightKindsTest, AStopNearTargetProjectileHopsOnceTowardAStillEnemy) {
  RosterScope roster;
  owner->actorType = GameDefine::AiActorType::Hero;
  AIActor* enemy = Enemy({5, 0, 0});
  roster.monsters.push_back(enemy);
  // The owner's list of enemies is refreshed after the roster is filled, so that the projectile
  // finds a target although Launch is given none.
  owner->UpdateEnemies();
  ASSERT_FALSE(owner->GetAllEnemies().empty());
  std::vector<bool> moves;
  Flyer* p = Launch(Kind::NearByTargetStop,
                    [](auto&, auto& b) {
                      b.BulletSpeed = 2;
                      b.BulletDuration = 20;
                    },
                    {0, 0, 1});
  // Subscribed after the launch and before the first frame, so each start and stop of a hop during
  // the run is recorded.
  p->animMoveDeleaget.Subscribe([&](bool moving) { moves.push_back(moving); });
  Run(3);
  EXPECT_EQ((std::vector<bool>{true, false}), moves);
  // The hop goes along x toward the enemy, not along the launch direction z. It covers 2 units,
  // one second at the card's speed, and stops 3 short of the enemy.
  ExpectNear({2, 0, 0}, p->transform()->position(), 0.05f);
  // The enemy moves: one more hop, toward where it is now.
  enemy->transform()->SetPosition({2, 0, 5});
  Run(2);
  // In the 3 s before, the projectile stayed put while the enemy stood still, so the second start
  // and stop belong to the enemy's move.
  EXPECT_EQ((std::vector<bool>{true, false, true, false}), moves);
  // The enemy is now straight along z from the resting point, so a hop of 2 units changes z alone.
  ExpectNear({2, 0, 2}, p->transform()->position(), 0.05f);
}

}  // namespace
}  // namespace halvane::testing
