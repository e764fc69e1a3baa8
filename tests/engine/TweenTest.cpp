#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace {

using base::Vector3;
using engine::Ease;
using engine::GameObject;
using engine::Tween;

class TweenTest : public ::testing::Test {
 protected:
  void TearDown() override { Tween::SetRandomSource(nullptr); }
  engine::Transform* Mover() { return GameObject::Create("Mover")->transform(); }
  engine::TestHost host;
};

TEST_F(TweenTest, EasesFollowTheirCurvesAndAreFoundByName) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::OutQuint, 0.3f, 1 - std::pow(0.7f, 5.0f)},
      {Ease::InCubic, 0.5f, 0.125f},    {Ease::InOutSine, 0.25f, (1 - std::cos(0.25f * 3.14159274f)) / 2},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::OutBounce, 1.0f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expected, engine::EaseValue(c.ease, c.t), 1e-6f) << c.t;
  EXPECT_EQ(Ease::OutQuint, engine::EaseFromName("OutQuint"));
  EXPECT_EQ(Ease::InOutSine, engine::EaseFromName("InOutSine"));
  EXPECT_FALSE(engine::EaseFromName("outquint").has_value());
}

TEST_F(TweenTest, AnOutQuintMoveCoversTheCurveAndBlendableMovesAddUp) {
  engine::Transform* t = Mover();
  bool completed = false;
  Tween::BlendableMoveBy(t, {1, 0, 0}, 0.1f).SetEase(Ease::OutQuint).OnComplete([&] { completed = true; });
  Tween::BlendableMoveBy(t, {0, 0, 2}, 0.1f).SetEase(Ease::Linear);
  host.Step(0.02);  // made outside a frame: this frame is its first
  EXPECT_NEAR(1 - std::pow(1 - 0.2f, 5.0f), t->position().x, 1e-5f);
  EXPECT_NEAR(0.4f, t->position().z, 1e-5f);
  host.Step(0.02);
  EXPECT_NEAR(1 - std::pow(1 - 0.4f, 5.0f), t->position().x, 1e-5f);
  // Something else moves it meanwhile: the tweens only add their own share.
  t->Translate({0, 5, 0});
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
  killed.Kill(false);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FLOAT_EQ(5, t->localPosition().x);
  host.StepFrames(4, 0.25);
  EXPECT_EQ(0, completions);
  EXPECT_FLOAT_EQ(5, t->localPosition().x);

  Tween::LocalMoveY(t, 4, 1).OnComplete([&] { ++completions; }).Kill(true);
  EXPECT_EQ(1, completions);
  EXPECT_FLOAT_EQ(4, t->localPosition().y);

  float scaled = 0, unscaled = 0;
  Tween::Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  Tween::Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
  host.engine().SetTimeScale(0);
  host.Step(0.25);
  EXPECT_FLOAT_EQ(0, scaled);
  EXPECT_FLOAT_EQ(0.25f, unscaled);
  host.engine().SetTimeScale(1);

  float delayed = -1;
  Tween waits = Tween::Float(0, 1, 1, [&](float v) { delayed = v; }).SetEase(Ease::Linear).SetDelay(0.5f);
  host.Step(0.25);
  EXPECT_FLOAT_EQ(-1, delayed);
  host.StepFrames(2, 0.25);  // 0.25 past the delay
  EXPECT_FLOAT_EQ(0.25f, delayed);
  EXPECT_TRUE(waits.IsActive());

  auto* sprite = GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
  Tween fade = Tween::Fade(sprite, 0, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  host.StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(0.5f, sprite->color.a);
  engine::Destroy(sprite->gameObject());
  host.StepFrames(4, 0.25);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(1, completions);  // died with its target, without completing
}

TEST_F(TweenTest, ShakesEndWhereTheyBeganAndFollowTheirRandomSource) {
  auto shakeOnce = [&](float draw) {
    Tween::SetRandomSource([draw] { return draw; });
    engine::Transform* t = Mover();
    t->SetPosition({1, 2, 3});
    std::vector<Vector3> path;
    Tween::ShakePosition(t, 0.1f, {2, 0, 2}, 10, 90, false, true).SetEase(Ease::OutQuint).OnUpdate([&] {
      path.push_back(t->position());
    });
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
  stopped.Append(inner);
  host.Step(0.1);
  stopped.Kill();
  EXPECT_FALSE(inner.IsActive());
}

}  // namespace
