/*
 * Checks the tween engine by running frames through a test host and comparing transforms,
 * callbacks and log lines with values worked out by hand. A test makes its objects, starts tweens
 * on them and steps the host, and those steps carry the tweens forward. Where the ease is linear,
 * progress is elapsed time over duration, so an expected position follows from the frames run so
 * far and depends on the steps before it. Callbacks write into locals by reference, so such a
 * tween must not be stepped once those locals are gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace {

using base::Vector3;
using engine::Ease;
using engine::GameObject;
using engine::Tween;

// Googletest builds a new fixture for each test, so the host starts afresh, while the random
// source is set through a static call and has to be put back in TearDown.
class TweenTest : public ::testing::Test {
 protected:
  void TearDown() override { Tween::SetRandomSource(nullptr); }
  engine::Transform* Mover() { return GameObject::Create("Mover")->transform(); }
  // Frames of 0.05 s for that long (a single long frame would be cut to the longest allowed).
  void Run(float seconds) { host.StepFrames(static_cast<int>(std::lround(seconds / 0.05f)), 0.05); }
  engine::TestHost host;
};

// The in-out eases are sampled in both halves, since each half has its own formula: InOutQuad
// gives 2 * 0.25^2 = 0.125 at 0.25 and 1 - 2 * 0.25^2 = 0.875 at 0.75.
TEST_F(TweenTest, EasesFollowTheirCurvesAndAreFoundByName) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuint, 0.3f, 1 - std::pow(0.7f, 5.0f)},
      {Ease::InCubic, 0.5f, 0.125f},      {Ease::InOutSine, 0.25f, (1 - std::cos(0.25f * 3.14159274f)) / 2},
      {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::OutBounce, 1.0f, 1.0f},      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expected, engine::EaseValue(c.ease, c.t), 1e-6f) << c.t;
  EXPECT_EQ(Ease::OutQuint, engine::EaseFromName("OutQuint"));
  EXPECT_EQ(Ease::InOutSine, engine::EaseFromName("InOutSine"));
  EXPECT_FALSE(engine::EaseFromName("outquint").has_value());
}

// Two tweens drive one transform at once. That works because a blendable move adds its change to
// the position instead of writing an absolute one, so neither overwrites the other.
TEST_F(TweenTest, AnOutQuintMoveCoversTheCurveAndBlendableMovesAddUp) {
  engine::Transform* t = Mover();
  bool completed = false;
  Tween::BlendableMoveBy(t, {1, 0, 0}, 0.1f).SetEase(Ease::OutQuint).OnComplete([&] { completed = true; });
  Tween::BlendableMoveBy(t, {0, 0, 2}, 0.1f).SetEase(Ease::Linear);
  host.Step(0.02);  // made outside a frame: this frame is its first
  // 0.02 s of 0.1 s is progress 0.2: OutQuint gives 1 - 0.8^5 = 0.67232 in x, and the linear tween
  // gives 0.2 * 2 = 0.4 in z.
  EXPECT_NEAR(1 - std::pow(1 - 0.2f, 5.0f), t->position().x, 1e-5f);
  EXPECT_NEAR(0.4f, t->position().z, 1e-5f);
  host.Step(0.02);
  EXPECT_NEAR(1 - std::pow(1 - 0.4f, 5.0f), t->position().x, 1e-5f);
  // Something else moves it meanwhile: the tweens only add their own share.
  t->Translate({0, 5, 0});
  // Five more frames bring the total to 0.14 s, past the 0.1 s duration. The sum is then the
  // tweens' full 1 and 2 plus the 5 of the outside Translate.
  host.StepFrames(5, 0.02);
  EXPECT_TRUE(completed);
  EXPECT_EQ(Vector3(1, 5, 2), t->position());
  EXPECT_EQ(0, Tween::ActiveCount());
}

TEST_F(TweenTest, KillTimeScaleDelayAndTargetDeath) {
  engine::Transform* t = Mover();
  int completions = 0;
  Tween killed = Tween::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  host.StepFrames(2, 0.25);
  // Kill(false) stops the tween where it is, at half of 10 after 0.5 s of 1 s. The frames that
  // follow must change neither the position nor the counter.
  killed.Kill(false);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FLOAT_EQ(5, t->localPosition().x);
  host.StepFrames(4, 0.25);
  EXPECT_EQ(0, completions);
  EXPECT_FLOAT_EQ(5, t->localPosition().x);

  // Kill(true) finishes at once, without a frame: y goes to its end value 4 and OnComplete has run
  // by the time the call returns.
  Tween::LocalMoveY(t, 4, 1).OnComplete([&] { ++completions; }).Kill(true);
  EXPECT_EQ(1, completions);
  EXPECT_FLOAT_EQ(4, t->localPosition().y);

  float scaled = 0, unscaled = 0;
  Tween::Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  // SetUpdate(true) makes a tween ignore the time scale, so at scale 0 this one still reaches 0.25
  // while the other stays at 0.
  Tween::Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
  host.engine().SetTimeScale(0);
  host.Step(0.25);
  EXPECT_FLOAT_EQ(0, scaled);
  EXPECT_FLOAT_EQ(0.25f, unscaled);
  host.engine().SetTimeScale(1);

  // -1 lies outside the tween's range of 0 to 1, so finding it unchanged shows that the setter is
  // not called during the delay, not even with the start value.
  float delayed = -1;
  Tween waits = Tween::Float(0, 1, 1, [&](float v) { delayed = v; }).SetEase(Ease::Linear).SetDelay(0.5f);
  host.Step(0.25);
  EXPECT_FLOAT_EQ(-1, delayed);
  host.StepFrames(2, 0.25);  // 0.25 past the delay
  EXPECT_FLOAT_EQ(0.25f, delayed);
  EXPECT_TRUE(waits.IsActive());

  auto* sprite = GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
  // The counter already stands at 1 from the Kill(true) above, so it must still be 1 once the
  // target is gone.
  Tween fade = Tween::Fade(sprite, 0, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  host.StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(0.5f, sprite->color.a);
  engine::Destroy(sprite->gameObject());
  host.StepFrames(4, 0.25);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(1, completions);  // died with its target, without completing
}

TEST_F(TweenTest, ShakesEndWhereTheyBeganAndFollowTheirRandomSource) {
  // Runs one shake with a source that returns the same number on every draw, and gives back the
  // position after each update. The start is the same each time, so two paths can be compared
  // point by point.
  auto shakeOnce = [&](float draw) {
    Tween::SetRandomSource([draw] { return draw; });
    engine::Transform* t = Mover();
    t->SetPosition({1, 2, 3});
    std::vector<Vector3> path;
    Tween::ShakePosition(t, 0.1f, {2, 0, 2}, 10, 90, false, true).SetEase(Ease::OutQuint).OnUpdate([&] {
      path.push_back(t->position());
    });
    // Ten frames make 0.2 s, twice the shake's length, so the tween is over before `t` and `path`,
    // which OnUpdate holds by reference, go out of scope.
    host.StepFrames(10, 0.02);
    EXPECT_EQ(Vector3(1, 2, 3), t->position());
    return path;
  };
  const auto a = shakeOnce(0.3f), b = shakeOnce(0.3f), c = shakeOnce(0.8f);
  ASSERT_EQ(5u, a.size());
  EXPECT_NE(Vector3(1, 2, 3), a[0]);  // it does move
  EXPECT_FLOAT_EQ(2, a[0].y);         // not along an axis of no strength
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  EXPECT_NE(a[0], c[0]);

  engine::Transform* r = Mover();
  Tween::ShakeRotation(r, 0.2f, {0, 30, 0});
  host.StepFrames(15, 0.02);
  EXPECT_EQ(base::Quaternion::identity(), r->localRotation());
}

TEST_F(TweenTest, SequencesRunInOrderAndPassKillsOn) {
  engine::Transform* t = Mover();
  std::vector<std::string> events;
  engine::Sequence seq;
  // Append goes after what is there, and Join starts together with the last appended tween: x and
  // y share 0 to 0.2 s, the callback falls at 0.2, the pause lasts until 0.3 and z runs from 0.3
  // to 0.5.
  seq.Append(Tween::LocalMoveX(t, 1, 0.2f).SetEase(Ease::Linear))
      .Join(Tween::LocalMoveY(t, 2, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { events.push_back("middle"); })
      .AppendInterval(0.1f)
      .Append(Tween::LocalMoveZ(t, 3, 0.2f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("z"); }));
  seq.OnComplete([&] { events.push_back("done"); });
  EXPECT_FLOAT_EQ(0.5f, seq.Duration());
  host.Step(0.1);
  EXPECT_EQ(Vector3(0.5f, 1, 0), t->localPosition());
  host.Step(0.2);
  EXPECT_EQ(std::vector<std::string>{"middle"}, events);
  host.Step(0.1);
  EXPECT_NEAR(1.5f, t->localPosition().z, 1e-5f);
  host.Step(0.2);
  EXPECT_EQ((std::vector<std::string>{"middle", "z", "done"}), events);
  EXPECT_EQ(Vector3(1, 2, 3), t->localPosition());

  engine::Sequence stopped;
  Tween inner = Tween::LocalMoveX(t, 9, 1);
  // Once appended, the tween is under the sequence's control: killing the sequence ends it too, as
  // the handle kept in `inner` shows.
  stopped.Append(inner);
  host.Step(0.1);
  stopped.Kill();
  EXPECT_FALSE(inner.IsActive());
}

}  // namespace

namespace {

// Compares axis by axis, so a failure names the axis; the default tolerance allows for rounding
// summed over many frames.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(TweenTest, SpeedBasedTweensTakeTheirDistanceOverTheSpeed) {
  struct Case {
    const char* name;
    // The factories pass a speed where a plain tween takes its duration. SetSpeedBased, added in
    // the loop, turns it into distance over speed: 4 / 2 = 2 s, 3 / 1.5 = 2 s and 90 / 180 = 0.5
    // s.
    std::function<Tween(engine::Transform*)> make;
    float seconds;
  } cases[] = {
      {"4 units at 2 per second",
       [](engine::Transform* t) {
         return Tween::Move(t, {4, 0, 0}, 2);
       },
       2.0f},
      {"local z 3 at 1.5", [](engine::Transform* t) { return Tween::LocalMoveZ(t, 3, 1.5f); }, 2.0f},
      {"90 degrees at 180",
       [](engine::Transform* t) {
         return Tween::LocalRotate(t, {0, 90, 0}, 180);
       },
       0.5f},
  };
  for (const auto& c : cases) {
    engine::Transform* t = Mover();
    bool done = false;
    Tween tween = c.make(t).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { done = true; });
    host.Step(0.1);
    EXPECT_NEAR(c.seconds, tween.Duration(), 1e-4f) << c.name;
    // Up to one frame short of the end, then that frame.
    host.StepFrames(static_cast<int>(std::lround((c.seconds - 0.1f) / 0.05f)) - 1, 0.05);
    // For a 2 s case, 0.1 s plus 38 - 1 = 37 frames of 0.05 s makes 1.95 s, so the next frame is
    // the one that reaches the end.
    EXPECT_FALSE(done) << c.name;
    host.Step(0.05);
    EXPECT_TRUE(done) << c.name;
  }
}

TEST_F(TweenTest, TweensThatCannotRunCompleteAtTheirFirstUpdateWhereTheyStarted) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::function<Tween(engine::Transform*)> make;
    const char* logged;
  } cases[] = {
      {"speed 0",
       [](engine::Transform* t) {
         return Tween::Move(t, {4, 0, 0}, 0).SetSpeedBased();
       },
       "never end"},
      {"speed -1", [](engine::Transform* t) { return Tween::LocalMoveX(t, 4, -1).SetSpeedBased(); },
       "never end"},
      {"speed NaN",
       [=](engine::Transform* t) {
         return Tween::Move(t, {4, 0, 0}, nan).SetSpeedBased();
       },
       "never end"},
      {"NaN target",
       [=](engine::Transform* t) {
         return Tween::Move(t, {nan, 0, 0}, 1);
       },
       "not finite"},
      {"NaN jump",
       [=](engine::Transform* t) {
         return Tween::Jump(t, {1, 0, 0}, nan, 1, 1);
       },
       "not finite"},
      {"empty path", [](engine::Transform* t) { return Tween::Path(t, {}, 1); }, "at least one waypoint"},
      {"NaN waypoint",
       [=](engine::Transform* t) {
         return Tween::Path(t, {{1, 0, 0}, {nan, 0, 0}}, 1);
       },
       "not finite"},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    engine::Transform* t = Mover();
    t->SetPosition({1, 2, 3});
    bool done = false;
    c.make(t).OnComplete([&] { done = true; });
    host.Step(0.02);
    // Given usable input, these tweens would run far longer than 0.02 s, so being done here means
    // the tween was ended early, yet still reported its completion to whoever waits for it.
    EXPECT_TRUE(done) << c.name;
    EXPECT_EQ(Vector3(1, 2, 3), t->position()) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
  }
  // A tween of no time is no fault: it completes on its first update, on its end.
  engine::Transform* t = Mover();
  bool done = false;
  Tween::Move(t, {5, 0, 0}, 0).OnComplete([&] { done = true; });
  EXPECT_FALSE(done);
  host.Step(0.02);
  EXPECT_TRUE(done);
  EXPECT_EQ(Vector3(5, 0, 0), t->position());
}

TEST_F(TweenTest, RotationsTurnTheShortWayOrAsAskedAndValueTweensStep) {
  // Both turn from 350 to 10 degrees. The default mode goes the 20 degrees up through 0, while
  // FastBeyond360 follows the plain numbers, -340 degrees, and is at 350 - 170 = 180 half way.
  engine::Transform* fast = Mover();
  engine::Transform* beyond = Mover();
  fast->SetLocalEulerAngles({0, 350, 0});
  beyond->SetLocalEulerAngles({0, 350, 0});
  Tween::LocalRotate(fast, {0, 10, 0}, 1).SetEase(Ease::Linear);
  Tween::LocalRotate(beyond, {0, 10, 0}, 1, Tween::RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Run(0.5);
  // Half way: the short way is through 0, the long way is at 180.
  EXPECT_NEAR(0, base::Quaternion::Angle(fast->localRotation(), base::Quaternion::Euler(0, 0, 0)), 0.05f);
  EXPECT_NEAR(0, base::Quaternion::Angle(beyond->localRotation(), base::Quaternion::Euler(0, 180, 0)), 0.05f);
  Run(0.5);
  EXPECT_NEAR(0, base::Quaternion::Angle(fast->localRotation(), base::Quaternion::Euler(0, 10, 0)), 0.05f);

  engine::Transform* head = Mover();
  const base::Quaternion aim = base::Quaternion::Euler(0, 120, 0);
  Tween::LocalRotateQuaternion(head, aim, 0.4f);
  engine::Transform* world = Mover();
  Tween::Rotate(world, {0, 0, 45}, 0.4f);
  std::vector<base::Quaternion> steps;
  Tween::Value(base::Quaternion::identity(), aim, 0.4f,
               [&](const base::Quaternion& q) { steps.push_back(q); });
  Vector3 last;
  Tween::Value(Vector3(0, 0, 0), Vector3(2, 4, 6), 0.4f, [&](const Vector3& v) {
    last = v;
  }).SetEase(Ease::Linear);
  Run(0.2);
  ExpectNear({1, 2, 3}, last);
  // The first of these frames takes the tweens to their end. The second shows that a finished
  // value tween leaves its setter alone; another call would make a sixth step.
  host.StepFrames(2, 0.2);
  EXPECT_NEAR(0, base::Quaternion::Angle(head->localRotation(), aim), 0.05f);
  EXPECT_NEAR(0, base::Quaternion::Angle(world->rotation(), base::Quaternion::Euler(0, 0, 45)), 0.05f);
  ASSERT_EQ(5u, steps.size());  // four 0.05 s frames, then the 0.2 s frame that ends it
  EXPECT_NEAR(0, base::Quaternion::Angle(steps.back(), aim), 0.05f);
  ExpectNear({2, 4, 6}, last);
}

TEST_F(TweenTest, JumpsHopAboveTheirLineAndPathsEndOnTheLastPoint) {
  engine::Transform* drop = Mover();
  bool landed = false;
  Tween::Jump(drop, {2, 0, 0}, 0.3f, 1, 1).SetEase(Ease::Linear).OnComplete([&] { landed = true; });
  engine::Transform* twice = Mover();
  // Two hops in 1 s last 0.5 s each, so y is 1 at 0.25 s and back to 0 at 0.5 s, when x is 2. The
  // single hop of `drop` is at its top, 0.3, at that same 0.5 s.
  Tween::Jump(twice, {4, 0, 0}, 1, 2, 1).SetEase(Ease::Linear);
  engine::Transform* grow = Mover();
  grow->SetLocalScale({0, 0, 0});
  Tween::Scale(grow, 2, 1);
  Run(0.25);
  EXPECT_NEAR(1, twice->position().y, 1e-4f);  // the top of the first of two hops
  Run(0.25);
  ExpectNear({1, 0.3f, 0}, drop->position());
  ExpectNear({2, 0, 0}, twice->position());  // between the hops, on the ground
  Run(0.5);
  EXPECT_TRUE(landed);
  ExpectNear({2, 0, 0}, drop->position());
  ExpectNear({4, 0, 0}, twice->position());
  EXPECT_EQ(Vector3(2, 2, 2), grow->localScale());

  // Three points on a curve: the path runs through the middle one and ends on the last.
  for (auto type : {Tween::PathType::Linear, Tween::PathType::CatmullRom}) {
    engine::Transform* flyer = Mover();
    float closest = 1e9f;
    const Vector3 middle(2, 2, 0);
    Tween::Path(flyer, {middle, {4, 0, 0}, {6, 2, 0}}, 1, type, Tween::PathMode::Full3D, 10)
        .SetEase(Ease::InQuad)
        .OnUpdate([&] { closest = std::min(closest, Vector3::Distance(flyer->position(), middle)); });
    // Short frames keep the samples close together. The straight path is about 8.49 units long,
    // and under InQuad the flyer passes the middle point at about 9.8 units per second, so one
    // frame covers about 0.1 and some sample falls within 0.15. Frames of 0.05 s could step past
    // the point.
    host.StepFrames(100, 0.01);
    ExpectNear({6, 2, 0}, flyer->position());
    EXPECT_LT(closest, 0.15f);
  }
}

TEST_F(TweenTest, ARunningMoveCanBeReAimed) {
  engine::Transform* t = Mover();
  Tween move = Tween::Move(t, {4, 0, 0}, 2).SetSpeedBased().SetEase(Ease::Linear);
  Run(1);
  ExpectNear({2, 0, 0}, t->position());
  // From where it stands to the new end, 2 units away at 2 per second.
  move.ChangeEndValue({2, 0, 2});
  EXPECT_NEAR(1, move.Duration(), 1e-4f);
  Run(0.5);
  ExpectNear({2, 0, 1}, t->position());
  engine::LogCapture log;
  // A re-aim at a value that is not finite is logged and refused: the tween keeps its earlier end
  // and time and arrives at (2, 0, 2) 0.5 s later.
  move.ChangeEndValue({std::nanf(""), 0, 0});
  EXPECT_TRUE(log.Contains("not finite"));
  Run(0.5);
  ExpectNear({2, 0, 2}, t->position());
  EXPECT_FALSE(move.IsActive());
}

// The second argument of ChangeEndValue is read by the tween's kind: as a speed when it is
// speed-based, as seconds when it is timed.
TEST_F(TweenTest, AReAimCanChangeTheSpeedOrTheTime) {
  engine::Transform* t = Mover();
  Tween fast = Tween::Move(t, {4, 0, 0}, 2).SetSpeedBased().SetEase(Ease::Linear);
  Run(1);
  // Speed-based: 4 units at 1 per second from here.
  fast.ChangeEndValue({2, 0, 4}, 1, true);
  EXPECT_NEAR(4, fast.Duration(), 1e-4f);
  Run(2);
  ExpectNear({2, 0, 2}, t->position());
  // A bad duration keeps the speed.
  fast.ChangeEndValue({2, 0, 0}, -1, true);
  EXPECT_NEAR(2, fast.Duration(), 1e-4f);

  engine::Transform* u = Mover();
  Tween timed = Tween::Move(u, {4, 0, 0}, 2).SetEase(Ease::Linear);
  Run(1);
  // Here 0.5 is a time. Read as a speed, the 4 units from (2, 0, 0) would take 8 s.
  timed.ChangeEndValue({2, 0, 4}, 0.5f, true);
  EXPECT_NEAR(0.5f, timed.Duration(), 1e-4f);
  Run(0.5);
  ExpectNear({2, 0, 4}, u->position());
  EXPECT_FALSE(timed.IsActive());
}

}  // namespace

namespace {

TEST_F(TweenTest, DrawnCurvesAndTheBackOvershootShapeTheEase) {
  // A curve that holds still for the first half, then rises straight to the end.
  auto curve = std::make_shared<engine::AnimationCurve>(
      std::vector<engine::AnimationCurve::Key>{{1, 1, 2, 2}, {0, 0, 0, 0}, {0.5f, 0, 0, 2}});
  // The keys above are given out of time order, so a right answer needs them sorted. Before the
  // first key and after the last the end values hold, and 0.75 is half way up the rise from 0.5 to
  // 1.
  EXPECT_FLOAT_EQ(0, curve->Evaluate(-1));
  EXPECT_FLOAT_EQ(0, curve->Evaluate(0.25f));
  EXPECT_NEAR(0.5f, curve->Evaluate(0.75f), 1e-6f);
  EXPECT_FLOAT_EQ(1, curve->Evaluate(2));
  EXPECT_FLOAT_EQ(0, engine::AnimationCurve().Evaluate(0.5f));

  engine::Transform* t = Mover();
  Tween move = Tween::Move(t, {10, 0, 0}, 1).SetEase(curve);
  EXPECT_TRUE(move.HasEaseCurve());
  Run(0.5f);
  EXPECT_NEAR(0, t->position().x, 1e-4f);
  Run(0.25f);
  EXPECT_NEAR(5, t->position().x, 1e-3f);
  // A named ease puts the curve away again.
  EXPECT_FALSE(Tween::Move(t, {0, 0, 0}, 1).SetEase(curve).SetEase(Ease::Linear).HasEaseCurve());

  EXPECT_NEAR(engine::EaseValue(Ease::InBack, 0.4f), engine::EaseValue(Ease::InBack, 0.4f, 1.70158f), 1e-7f);
  // With overshoot s, InBack is (s + 1) * t^3 - s * t^2, here 0.192 - 0.32 = -0.128: the value
  // first pulls back below its start.
  EXPECT_NEAR(3 * 0.064f - 2 * 0.16f, engine::EaseValue(Ease::InBack, 0.4f, 2), 1e-6f);
  EXPECT_NEAR(0.4f * 0.4f, engine::EaseValue(Ease::InQuad, 0.4f, 2), 1e-7f);
  engine::Transform* back = Mover();
  // InBack makes no use of a period, so SetEasePeriod must leave the result at -0.128.
  Tween::Move(back, {1, 0, 0}, 1).SetEase(Ease::InBack).SetEaseOvershootOrAmplitude(2).SetEasePeriod(0.3f);
  Run(0.4f);
  EXPECT_NEAR(3 * 0.064f - 2 * 0.16f, back->position().x, 1e-4f);

  EXPECT_EQ(Ease::OutQuint, engine::EaseFromNameIgnoringCase("outQUINT"));
  // Only the letter case is forgiven: a shortened name or an empty one finds nothing.
  EXPECT_FALSE(engine::EaseFromNameIgnoringCase("OutQuin").has_value());
  EXPECT_FALSE(engine::EaseFromNameIgnoringCase("").has_value());
}

}  // namespace
