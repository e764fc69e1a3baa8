#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorLine.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

class RenderTest : public ::testing::Test {
 protected:
  ParticleSystem* Effect(float duration, bool loop, float lifetime, bool unscaled = false) {
    GameObject* o = GameObject::Create("FX");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->duration = duration;
    p->loop = loop;
    p->startLifetime = lifetime;
    p->useUnscaledTime = unscaled;
    o->SetActive(true);  // plays on awake
    return p;
  }
  engine::TestHost host;
};

TEST_F(RenderTest, AOneShotEmitsForItsDurationAndLivesUntilItsParticlesDie) {
  ParticleSystem* p = Effect(1.5f, false, 0.5f);
  struct Row {
    double at;
    bool emitting, alive, playing;
  } rows[] = {
      {0.5, true, true, true},  {1.4, true, true, true},    {1.6, false, true, true},
      {1.9, false, true, true}, {2.1, false, false, false}, {3.0, false, false, false},
  };
  double now = 0;
  for (const Row& r : rows) {
    while (now < r.at - 1e-9) {
      host.Step(0.1);
      now += 0.1;
    }
    EXPECT_EQ(r.emitting, p->isEmitting()) << r.at;
    EXPECT_EQ(r.alive, p->IsAlive()) << r.at;
    EXPECT_EQ(r.playing, p->isPlaying()) << r.at;
  }
  EXPECT_EQ(0, p->particleCount());
}

TEST_F(RenderTest, OnlyAnUnscaledSystemRunsWhileTimeStands) {
  ParticleSystem* scaled = Effect(2, false, 1);
  ParticleSystem* unscaled = Effect(2, false, 1, true);
  host.engine().SetTimeScale(0);
  host.StepFrames(5, 0.1);
  EXPECT_FLOAT_EQ(0, scaled->time());
  EXPECT_NEAR(0.5, unscaled->time(), 1e-5);
}

TEST_F(RenderTest, SimulateSetsTheTimeAndLeavesTheSystemPaused) {
  ParticleSystem* p = Effect(2, true, 1);
  GameObject* child = GameObject::Create("Child", p->gameObject());
  auto* inner = child->AddComponent<ParticleSystem>();
  p->Simulate(0.7f, true, true);
  EXPECT_FLOAT_EQ(0.7f, p->time());
  EXPECT_FLOAT_EQ(0.7f, inner->time());
  EXPECT_TRUE(p->isPaused());
  host.StepFrames(3, 0.1);
  EXPECT_FLOAT_EQ(0.7f, p->time());
  // Without restart it goes on from where it is; looping keeps time inside one loop.
  p->Simulate(1.6f, false, false);
  EXPECT_NEAR(0.3f, p->time(), 1e-5f);
  EXPECT_NEAR(0.7f, inner->time(), 1e-5f);
  p->Play();
  host.Step(0.1);
  EXPECT_NEAR(0.4f, p->time(), 1e-5f);
}

TEST_F(RenderTest, StopEndsEmissionButParticlesLiveOnUnlessCleared) {
  ParticleSystem* p = Effect(5, true, 1);
  p->burstCount = 3;
  host.StepFrames(5, 0.1);
  EXPECT_EQ(8, p->particleCount());  // 0.5 s at 10 a second plus the burst
  p->Stop();
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->IsAlive());
  host.StepFrames(5, 0.1);
  EXPECT_TRUE(p->IsAlive());  // the last ones left at 0.5 s and live a second
  host.StepFrames(6, 0.1);
  EXPECT_FALSE(p->IsAlive());
  p->Play();
  host.Step(0.1);
  p->Stop(true, true);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(RenderTest, MaterialColoursReadClearUntilWrittenAndTrailsClear) {
  GameObject* o = GameObject::Create("Body");
  auto* skin = o->AddComponent<engine::SkinnedMeshRenderer>();
  EXPECT_FALSE(skin->material().HasProperty("_EmissionColor"));
  EXPECT_EQ(base::Color::clear(), skin->material().GetColor("_EmissionColor"));
  skin->material().SetColor("_EmissionColor", base::Color::red());
  EXPECT_EQ(base::Color::red(), skin->material().GetColor("_EmissionColor"));
  EXPECT_EQ(base::Color::clear(), skin->material().color());

  auto* trail = GameObject::Create("Trail")->AddComponent<engine::TrailRenderer>();
  trail->time = 0.25f;
  for (int i = 0; i < 5; ++i) {
    trail->transform()->Translate({1, 0, 0});
    host.Step(0.1);
  }
  EXPECT_EQ(3u, trail->positionCount());  // the last quarter second
  trail->Clear();
  EXPECT_EQ(0u, trail->positionCount());
}

TEST_F(RenderTest, SpritesKnowTheirNameAndSize) {
  auto* sprite = GameObject::Create("S")->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = "Sprites/UI/Arrow";
  EXPECT_EQ("Arrow", sprite->spriteName());
  EXPECT_EQ(base::Vector2(1, 1), sprite->size);
}

TEST_F(RenderTest, LinesLiveByHandleUntilDestroyed) {
  engine::VectorLine line;
  line.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  line.width = 4;
  auto a = engine::VectorLines::Make(line);
  line.type = engine::VectorLine::Type::Discrete;
  auto b = engine::VectorLines::Make(line);
  ASSERT_NE(a, b);
  EXPECT_EQ(2u, engine::VectorLines::Find(a)->SegmentCount());
  EXPECT_EQ(1u, engine::VectorLines::Find(b)->SegmentCount());
  engine::VectorLines::Destroy(a);
  EXPECT_EQ(0u, a);
  EXPECT_EQ(nullptr, engine::VectorLines::Find(a));
  EXPECT_EQ(1u, engine::VectorLines::Count());
}

TEST_F(RenderTest, AnOverrideReplacesOnlyItsClipAndKeepsThePlayingState) {
  engine::AnimatorController c;
  c.states = {{"Idle", {"Idle", 1, true, {}}, 1}, {"Attack", {"Attack", 0.5f, false, {}}, 1}};
  c.defaultState = "Idle";
  auto* animator = GameObject::Create("Actor")->AddComponent<engine::Animator>();
  animator->SetController(std::make_shared<engine::AnimatorController>(c));
  animator->Advance(0.25f);
  const std::vector<std::pair<std::string, engine::AnimationClip>> overrides = {
      {"Attack", {"Attack_Sword", 0.8f, false, {}}}};
  EXPECT_EQ(1, animator->ApplyOverrides(overrides));
  EXPECT_EQ("Idle", animator->controller()->FindState("Idle")->clip.name);
  EXPECT_EQ("Attack_Sword", animator->controller()->FindState("Attack")->clip.name);
  EXPECT_EQ("Idle", animator->currentStateName());
  EXPECT_FLOAT_EQ(0.25f, animator->normalizedTime());
  // The replaced name no longer plays anywhere: a second apply changes nothing.
  const auto* before = animator->controller();
  EXPECT_EQ(0, animator->ApplyOverrides({{"Attack", {"Attack_Axe", 0.6f, false, {}}}}));
  EXPECT_EQ(before, animator->controller());
  EXPECT_EQ("Attack_Sword", animator->controller()->FindState("Attack")->clip.name);
}

}  // namespace
