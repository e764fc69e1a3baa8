/*
 * Checks particle systems, trails, sprites, camera captures, vector lines and animator overrides
 * by stepping an engine host in fixed slices of time, so that the expected times, counts and
 * rectangles can be worked out by hand. The fixture owns the host, and gtest builds a new fixture
 * for each test, so scene objects are created in the test body while the host is alive. Particles
 * and trails change through host steps, whereas the camera, line and animator tests call the
 * object directly and read the result at once.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorLine.h"

namespace {

using base::Vector3;
using engine::GameObject;
using engine::ParticleSystem;

class RenderTest : public ::testing::Test {
 protected:
  // The object stays inactive while the fields are set, because activation starts playback. Adding
  // the component to an active object would start it with default values before duration, loop and
  // lifetime were written.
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
  // Emission runs to 1.5 s and the last particle lives 0.5 s more, so the system dies at about 2.0
  // s. The rows keep clear of those two moments, where rounding could tip the result either way.
  // They must be in ascending order, since the clock is never turned back between rows.
  struct Row {
    double at;
    bool emitting, alive, playing;
  } rows[] = {
      {0.5, true, true, true},  {1.4, true, true, true},    {1.6, false, true, true},
      {1.9, false, true, true}, {2.1, false, false, false}, {3.0, false, false, false},
  };
  double now = 0;
  for (const Row& r : rows) {
    // The small tolerance stops rounding in the repeated sum of 0.1 from causing one step too
    // many.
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
  // Five frames of 0.1 s give 0.5 s of unscaled time, while the scaled system gets 5 x 0.1 x 0 =
  // 0.
  host.StepFrames(5, 0.1);
  EXPECT_FLOAT_EQ(0, scaled->time());
  EXPECT_NEAR(0.5, unscaled->time(), 1e-5);
}

TEST_F(RenderTest, SimulateSetsTheTimeAndLeavesTheSystemPaused) {
  ParticleSystem* p = Effect(2, true, 1);
  GameObject* child = GameObject::Create("Child", p->gameObject());
  auto* inner = child->AddComponent<ParticleSystem>();
  // The flags are children first, then restart. The child follows to 0.7 here and stays there in
  // the later call, which passes false for children.
  p->Simulate(0.7f, true, true);
  EXPECT_FLOAT_EQ(0.7f, p->time());
  EXPECT_FLOAT_EQ(0.7f, inner->time());
  EXPECT_TRUE(p->isPaused());
  host.StepFrames(3, 0.1);
  EXPECT_FLOAT_EQ(0.7f, p->time());
  // Without restart it goes on from where it is; looping keeps time inside one loop.
  p->Simulate(1.6f, false, false);
  // 0.7 + 1.6 = 2.3, which wraps at the duration of 2 to 0.3.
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
  // This brings the clock to 1.6 s, past the 1.5 s at which the last particles, emitted at 0.5 s,
  // run out.
  host.StepFrames(6, 0.1);
  EXPECT_FALSE(p->IsAlive());
  p->Play();
  host.Step(0.1);
  // The second flag clears live particles, so the system is dead at once, without a further step.
  p->Stop(true, true);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(RenderTest, MaterialColoursReadClearUntilWrittenAndTrailsClear) {
  GameObject* o = GameObject::Create("Body");
  auto* skin = o->AddComponent<engine::SkinnedMeshRenderer>();
  // Reading a property that was never written yields clear instead of failing, so HasProperty is
  // what tells unset from a stored clear colour.
  EXPECT_FALSE(skin->material().HasProperty("_EmissionColor"));
  EXPECT_EQ(base::Color::clear(), skin->material().GetColor("_EmissionColor"));
  skin->material().SetColor("_EmissionColor", base::Color::red());
  EXPECT_EQ(base::Color::red(), skin->material().GetColor("_EmissionColor"));
  // Writing a named property leaves the material's main colour alone.
  EXPECT_EQ(base::Color::clear(), skin->material().color());

  auto* trail = GameObject::Create("Trail")->AddComponent<engine::TrailRenderer>();
  trail->time = 0.25f;
  // Positions are laid down at 0.1 s intervals. After the loop their ages are 0.4, 0.3, 0.2, 0.1
  // and 0, and three of them fall within 0.25 s.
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

constexpr int32_t kSeen = 8;  // the layer the texture's camera sees

// A camera rendering into a texture records each sprite it sees as a rectangle of its viewport,
// drawn facing it, back to front; sprites off its layers, behind it or outside the view are left
// out. Orthographic: 2 x 5 high, aspect 2, so 20 wide.
TEST_F(RenderTest, ARenderPlacesTheSeenSpritesInTheViewportBackToFront) {
  // Cleanup sits in a destructor because a failing ASSERT returns from the test body early, which
  // would skip a plain call at the end.
  struct PoolReset {
    ~PoolReset() { engine::RenderTexture::ClearPool(); }
  } reset;
  GameObject* eye = GameObject::Create("Eye");
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->aspect = 2;
  // The mask holds one bit per layer, so 1 << 8 admits layer 8 and leaves out layer 0.
  camera->cullingMask = 1 << kSeen;
  camera->targetTexture = engine::RenderTexture::GetTemporary(64, 32, 16);
  GameObject* diorama = GameObject::Create("Diorama");
  diorama->SetLayer(kSeen);
  const auto sprite = [&](const char* name, Vector3 at, int32_t layer = kSeen) {
    GameObject* o = GameObject::Create(name, diorama);
    o->SetLayer(layer);
    o->transform()->SetPosition(at);
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->sprite = std::string("Model/") + name;
    s->size = {2, 2};
    return s;
  };
  sprite("Near", {0, 0, 5});
  engine::SpriteRenderer* far = sprite("Far", {5, 2.5f, 8});
  far->transform()->SetLocalScale({2, 2, 2});
  // Turned side-on, it still shows its full width to the camera.
  far->transform()->SetLocalEulerAngles({0, 90, 0});
  far->flipX = true;
  engine::SpriteRenderer* onTop = sprite("OnTop", {-5, 0, 1});
  onTop->sortingOrder = 1;
  onTop->color = base::Color(1, 0, 0, 0.5f);
  // Each of these five fails on one count alone: layer, depth behind the camera, x of 30 against a
  // half width of 10, a disabled renderer, and an empty sprite name.
  sprite("OtherLayer", {0, 0, 5}, 0);
  sprite("Behind", {0, 0, -2});
  sprite("OutOfView", {30, 0, 5});
  sprite("Hidden", {0, 0, 5})->SetEnabled(false);
  sprite("NoPicture", {0, 0, 5})->sprite.clear();

  camera->Render();
  const engine::RenderCapture& seen = camera->targetTexture->capture();
  // The sprites share the layer with their parent, yet just the parent is listed here; the sprites
  // themselves appear in pictures.
  EXPECT_EQ(std::vector<std::string>{"Diorama"}, seen.seen);
  EXPECT_FLOAT_EQ(2, seen.aspect);
  // Corners are fractions of the viewport, with y growing upwards. Far is 2 x 2 scaled to 4 x 4 at
  // (5, 2.5), so x spans 3 to 7, and 3 / 20 + 0.5 = 0.65 up to 7 / 20 + 0.5 = 0.85; y spans 0.5 to
  // 4.5 over a height of 10, giving 0.55 to 0.95.
  struct Expected {
    const char* sprite;
    float x0, y0, x1, y1;
  };
  const Expected expected[] = {
      {"Model/Far", 0.65f, 0.55f, 0.85f, 0.95f},
      {"Model/Near", 0.45f, 0.4f, 0.55f, 0.6f},
      {"Model/OnTop", 0.2f, 0.4f, 0.3f, 0.6f},
  };
  // Must be fatal: the loop indexes expected by the picture count, and the checks after it read
  // pictures 0 and 2.
  ASSERT_EQ(std::size(expected), seen.pictures.size());
  for (size_t i = 0; i < seen.pictures.size(); ++i) {
    const engine::CapturedPicture& p = seen.pictures[i];
    SCOPED_TRACE(expected[i].sprite);
    EXPECT_EQ(expected[i].sprite, p.sprite);
    EXPECT_NEAR(expected[i].x0, p.min.x, 1e-4f);
    EXPECT_NEAR(expected[i].y0, p.min.y, 1e-4f);
    EXPECT_NEAR(expected[i].x1, p.max.x, 1e-4f);
    EXPECT_NEAR(expected[i].y1, p.max.y, 1e-4f);
  }
  EXPECT_TRUE(seen.pictures[0].flipX);
  EXPECT_EQ(base::Color(1, 0, 0, 0.5f), seen.pictures[2].color);

  // Through a perspective camera (90 degrees, square) a sprite twice as far lands half as big.
  camera->orthographic = false;
  camera->fieldOfView = 90;
  // The texture is still 64 x 32, so the square result below shows that the projection follows the
  // camera's aspect and not the texture's shape.
  camera->aspect = 1;
  onTop->SetEnabled(false);
  far->transform()->SetLocalScale({1, 1, 1});
  far->transform()->SetPosition({0, 0, 10});
  camera->Render();
  const std::vector<engine::CapturedPicture>& pictures = camera->targetTexture->capture().pictures;
  // Two pictures, not five: a new render replaces the earlier capture. At 90 degrees the view is
  // twice as high as the depth, so Near covers 2 / 10 at depth 5 (0.4 to 0.6) and Far 2 / 20 at
  // depth 10 (0.45 to 0.55).
  ASSERT_EQ(2u, pictures.size());
  EXPECT_EQ("Model/Far", pictures[0].sprite);
  EXPECT_NEAR(0.45f, pictures[0].min.y, 1e-4f);
  EXPECT_NEAR(0.55f, pictures[0].max.y, 1e-4f);
  EXPECT_NEAR(0.4f, pictures[1].min.x, 1e-4f);
  EXPECT_NEAR(0.6f, pictures[1].max.x, 1e-4f);
}

TEST_F(RenderTest, LinesLiveByHandleUntilDestroyed) {
  engine::VectorLine line;
  line.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  line.width = 4;
  auto a = engine::VectorLines::Make(line);
  // The first line still has two segments after this change, so Make keeps its own copy. Discrete
  // takes points in pairs: three points give one segment and the odd one is left over.
  line.type = engine::VectorLine::Type::Discrete;
  auto b = engine::VectorLines::Make(line);
  ASSERT_NE(a, b);
  EXPECT_EQ(2u, engine::VectorLines::Find(a)->SegmentCount());
  EXPECT_EQ(1u, engine::VectorLines::Find(b)->SegmentCount());
  engine::VectorLines::Destroy(a);
  // Destroy also zeroes the caller's handle, and looking up a zero handle gives null.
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
  // Returns how many clips were replaced. The key is matched against the clip's name, not the
  // state's: the state is still called Attack afterwards, but a second override for Attack finds
  // nothing.
  EXPECT_EQ(1, animator->ApplyOverrides(overrides));
  EXPECT_EQ("Idle", animator->controller()->FindState("Idle")->clip.name);
  EXPECT_EQ("Attack_Sword", animator->controller()->FindState("Attack")->clip.name);
  EXPECT_EQ("Idle", animator->currentStateName());
  EXPECT_FLOAT_EQ(0.25f, animator->normalizedTime());
  // The replaced name no longer plays anywhere: a second apply changes nothing.
  const auto* before = animator->controller();
  EXPECT_EQ(0, animator->ApplyOverrides({{"Attack", {"Attack_Axe", 0.6f, false, {}}}}));
  // With no match the controller object itself stays the same, so pointers to it remain usable.
  EXPECT_EQ(before, animator->controller());
  EXPECT_EQ("Attack_Sword", animator->controller()->FindState("Attack")->clip.name);
}

}  // namespace
