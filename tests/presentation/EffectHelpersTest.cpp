// The self-ending effects, cosmetic helpers, the knock-back trigger and the hero's footprints,
// on stepped clocks (physics steps of 0.02 s).
#include "presentation/EffectHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "presentation/PlayerEffect.h"
#include "presentation/PresentationFixture.h"

namespace halvane::testing {
namespace {

using base::Vector3;
constexpr double kStep = 0.02;

class EffectHelpersTest : public PresentationFixture {
 protected:
  // The template registry, the time scale and RoomBounds are process-wide, so a test that left
  // them changed would alter the tests after it. Undoing them in the destructor also covers a test
  // that stops early at a failed ASSERT.
  ~EffectHelpersTest() override {
    for (const std::string& name : registered_)
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + name);
    engine::Time::SetTimeScale(1);
    PhysicsEffect::RoomBounds = nullptr;
  }
  // The registry key is ResourceFolder plus the name, while Spawn takes the bare name. Recording
  // the name here lets the destructor take the same key out again.
  void Template(const std::string& name, std::function<void(engine::GameObject&)> build) {
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + name,
                                                std::move(build));
    registered_.push_back(name);
  }
  engine::Transform* Spawn(const std::string& name) { return core->inGamePools->Spawn(name); }
  bool Out(const engine::Transform* object) const { return core->inGamePools->IsSpawned(object); }

 private:
  std::vector<std::string> registered_;
};

// Draws a scripted fraction: RandomRange(0, n) picks trunc(fraction * n).
class FixedDraw final : public RandomSource {
 public:
  // Keep this below 1: with three items a fraction of 1 would pick index 3, one past the last.
  double next = 0;
  double NextDouble() override { return next; }
};

// The check times sit on both sides of the 1 s limit, at 0.9 s and 1.1 s. After the second showing
// the object has already existed for 1.1 s, so a clock that was not restarted would be past its
// limit at once.
TEST_F(EffectHelpersTest, ATimedEffectShownAgainLastsItsWholeTimeAgain) {
  auto* object = engine::GameObject::Create("FX_Timed");
  object->AddComponent<MGE_DestroyThisTimed>()->destroyTime = 1;
  host.RunFor(0.9, kStep);
  EXPECT_TRUE(object->activeSelf());
  host.RunFor(0.2, kStep);
  EXPECT_FALSE(object->activeSelf());
  object->SetActive(true);
  host.RunFor(0.9, kStep);
  EXPECT_TRUE(object->activeSelf());  // not switched off at its first physics step
  host.RunFor(0.2, kStep);
  EXPECT_FALSE(object->activeSelf());
}

// With the time scale at 0, scaled time stands still, so progress in the particles can only come
// from the component. It must take its starting time on the first frame after each showing.
// Otherwise the 30 s already run, or the 20 s spent hidden, would be added in one jump.
TEST_F(EffectHelpersTest, UnscaledParticlesAdvanceNothingOnTheirFirstFrameThenRunOnRealTime) {
  host.Step(30);  // the app has run a while
  engine::Time::SetTimeScale(0);
  auto* object = engine::GameObject::Create("FX_Unscaled");
  auto* particles = object->AddComponent<engine::ParticleSystem>();
  // Long enough that 0.5 s lies well inside the run, so the times read below are not an end value.
  particles->duration = 10;
  object->AddComponent<IgnoreTimeScaleToParticle_Component>();
  host.Step(0.1);
  EXPECT_NEAR(particles->time(), 0, 1e-4f);
  host.Step(0.5);
  EXPECT_NEAR(particles->time(), 0.5f, 1e-3f);
  // Shown again after a long pause: again a first frame.
  object->SetActive(false);
  host.Step(20);
  object->SetActive(true);
  host.Step(0.1);
  // The 0.1 s frame after showing adds nothing, so the time is still the 0.5 s reached before
  // hiding.
  EXPECT_NEAR(particles->time(), 0.5f, 1e-3f);
}

// A duration of 0.5 s plus a lifetime of 0.5 s ends the last particle at 1 s. Five more frames of
// 0.02 s bring the return to about 1.1 s, between the checks at 0.9 s and 1.2 s. The particles sit
// on a child here and on the root itself in the second template, so both places must be found.
TEST_F(EffectHelpersTest, ADespawnEffectReturnsItsObjectOnceItsParticlesHaveEnded) {
  Template("FX_Burst", [](engine::GameObject& root) {
    auto* particles = engine::GameObject::Create("Particles", &root)->AddComponent<engine::ParticleSystem>();
    particles->duration = 0.5f;
    particles->startLifetime = 0.5f;
    root.AddComponent<DespawnEffect>();
  });
  engine::Transform* burst = Spawn("FX_Burst");
  ASSERT_NE(burst, nullptr);
  host.RunFor(0.9, kStep);
  EXPECT_TRUE(Out(burst));
  host.RunFor(0.3, kStep);  // ended at 1 s, settled 5 frames later
  EXPECT_FALSE(Out(burst));

  // Particles that never start: back 5 frames after it was shown.
  Template("FX_Still", [](engine::GameObject& root) {
    root.AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    root.AddComponent<DespawnEffect>();
  });
  engine::Transform* still = Spawn("FX_Still");
  host.StepFrames(3, kStep);
  EXPECT_TRUE(Out(still));
  // Three frames plus four make seven, past the five that must go by before the return.
  host.StepFrames(4, kStep);
  EXPECT_FALSE(Out(still));
}

// Both objects come from one template and get the same 1 s, so only the loop flag tells them
// apart. The plain one is gone at 1.1 s, and the looping one is still out at 3.1 s.
TEST_F(EffectHelpersTest, ALifeTimeObjectEndsAfterItsPhysicsTimeUnlessItLoops) {
  Template("FX_Charge", [](engine::GameObject& root) { root.AddComponent<LifeTimeObject>(); });
  engine::Transform* once = Spawn("FX_Charge");
  engine::Transform* looping = Spawn("FX_Charge");
  once->GetComponent<LifeTimeObject>()->init(1, false);
  looping->GetComponent<LifeTimeObject>()->init(1, true);
  host.RunFor(0.9, kStep);
  EXPECT_TRUE(Out(once));
  host.RunFor(0.2, kStep);
  EXPECT_FALSE(Out(once));
  host.RunFor(2, kStep);
  EXPECT_TRUE(Out(looping));
  // Switched off through its parent, it goes back to the pool too.
  auto* holder = engine::GameObject::Create("Holder");
  looping->SetParent(holder->transform());
  // Only the holder's own flag changes here; the looping object is never switched off directly.
  // Its return therefore has to follow from becoming inactive in the hierarchy.
  holder->SetActive(false);
  EXPECT_FALSE(Out(looping));
}

TEST_F(EffectHelpersTest, RandomizeEnableShowsExactlyTheDrawnItem) {
  FixedDraw draw;
  // Takes the address of draw, which is declared first and so outlives it.
  GameUtils::ScopedRandom scripted(&draw);
  auto* root = engine::GameObject::Create("Random");
  // The root is switched off before the component is added, so the draw waits until the items are
  // listed and the fraction is set. Every later SetActive(true) draws anew.
  root->SetActive(false);
  auto* random = root->AddComponent<RandomizeEnable>();
  for (int i = 0; i < 3; ++i) random->items.emplace_back(engine::GameObject::Create("Item", root));
  auto shown = [&] {
    std::vector<bool> on;
    for (const auto& item : random->items) on.push_back(item->activeSelf());
    return on;
  };
  // With three items, 0.5 gives trunc(1.5) = 1, the middle one. Further down 0.9 gives trunc(2.7)
  // = 2, the last one, and the item shown before must be off again.
  draw.next = 0.5;
  root->SetActive(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  root->SetActive(false);
  draw.next = 0.9;
  root->SetActive(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

// The push weakens with the square of the distance from the trigger, which stands at the origin,
// and is capped at 5 units. At 0.5 units the cap holds, so the near monster goes from 0.5 to 5.5.
// At 2 units it is 5 / 4 = 1.25, which takes the far one from 2 to 3.25.
TEST_F(EffectHelpersTest, AKnockBackPushesOnlyListedLiveMonstersAndStopsAtTheRoomsEdge) {
  auto* trigger = engine::GameObject::Create("FX_Hero_Appear_01");
  // A solid volume: the test sends the enter and leave events itself.
  auto* volume = trigger->AddComponent<engine::SphereCollider>();
  volume->radius = 3;
  auto* knock = trigger->AddComponent<PhysicsEffect>();
  struct Body {
    AIActor* actor;
    engine::Collider* collider;
  };
  // Builds an actor with its collider on a child model. Trigger events carry a collider, so the
  // ModelActorLink next to it is what leads back to the actor. The position is set on the actor,
  // and that is also where the push is measured.
  auto body = [](const Vector3& at, GameDefine::AiActorType type, bool alive) {
    auto* actor = engine::GameObject::Create("Actor")->AddComponent<AIActor>();
    actor->transform()->SetPosition(at);
    actor->actorType = type;
    actor->IsInitialized = true;
    actor->isAlive = alive;
    auto* model = engine::GameObject::Create("Model", actor->gameObject());
    model->AddComponent<ModelActorLink>()->AiActor = actor;
    return Body{actor, model->AddComponent<engine::BoxCollider>()};
  };
  const Body near = body({0.5f, 0, 0}, GameDefine::AiActorType::Monster, true);
  const Body far = body({0, 0, 2}, GameDefine::AiActorType::Monster, true);
  const Body dead = body({0, 0, -1}, GameDefine::AiActorType::Monster, false);
  const Body hero = body({-1, 0, 0}, GameDefine::AiActorType::Hero, true);
  host.Step(kStep);
  for (const Body& b : {near, far, dead, hero}) knock->OnTriggerEnter(b.collider);
  // A second entry for the same collider is kept as a duplicate, so the list holds near, far, far.
  // One leave event removes a single entry and the far monster stays listed. The count of two also
  // shows that the dead monster and the hero were not taken in.
  knock->OnTriggerEnter(far.collider);
  knock->OnTriggerExit(far.collider);  // one of its two entries goes
  ASSERT_EQ(knock->OnHitItems.size(), 2u);

  knock->Hit();
  // The push is spread over physics steps, so positions are read only after it has had time to
  // finish.
  host.RunFor(1.1, kStep);
  EXPECT_NEAR(near.actor->transform()->position().x, 5.5f, 1e-3f);  // full strength: 5 units
  EXPECT_NEAR(far.actor->transform()->position().z, 3.25f, 1e-3f);  // 5 / 2^2
  EXPECT_NEAR(dead.actor->transform()->position().z, -1, 1e-6f);
  EXPECT_NEAR(hero.actor->transform()->position().x, -1, 1e-6f);

  // Against the room's edge the push ends there.
  PhysicsEffect::RoomBounds = [] { return engine::Bounds(Vector3(), Vector3(6.05f, 10, 10)); };
  // Empties the list so that the second hit concerns the near monster alone.
  knock->OnHitItems.clear();
  knock->OnTriggerEnter(near.collider);
  near.actor->transform()->SetPosition(Vector3(6, 0, 0));
  knock->Hit();  // 5 / 6^2 = 0.139 to go, past the edge at 6.05
  host.RunFor(1.1, kStep);
  const float x = near.actor->transform()->position().x;
  // Without the edge the push would end at 6.139. The bounds stop it only once a step has carried
  // it past 6.05, and it is not set back onto the edge, hence a small range and not an exact
  // value.
  EXPECT_GT(x, 6.05f);
  EXPECT_LT(x, 6.1f);
}

TEST_F(EffectHelpersTest, ADropsShadowAndLabelFollowTheDrops) {
  auto* drop = engine::GameObject::Create("Prefab_Drop")->AddComponent<DropItem>();
  drop->Obj_Shadow = engine::GameObject::Create("Shadow", drop->gameObject());
  drop->OnOffShadow(false);
  EXPECT_FALSE(drop->Obj_Shadow->activeSelf());
  drop->OnOffShadow(true);
  EXPECT_TRUE(drop->Obj_Shadow->activeSelf());
  drop->SetDropItem(nullptr);  // no item, no label, no crash
}

// ---- the hero's footprints ----

class FootPrintTest : public EffectHelpersTest {
 protected:
  // Registers both default trails and one more that only costumes name. Particles do not play on
  // their own, so when Looping sees them playing, PlayerEffect must have started them. Each trail
  // lists one particle system, which the front() calls in the tests rely on.
  FootPrintTest() {
    for (const char* name : {"FX_Hero_FootPrint_01", "FX_Hero_FootPrint_Swamp_01", "FX_Swamp_Mud"}) {
      Template(name, [](engine::GameObject& root) {
        auto* trail = root.AddComponent<Effect_FootPrint>();
        auto* particles = root.AddComponent<engine::ParticleSystem>();
        particles->playOnAwake = false;
        trail->FX_FootPrint_List.emplace_back(particles);
      });
    }
    auto* hero = engine::GameObject::Create("Hero");
    effect = hero->AddComponent<PlayerEffect>();
  }
  // Writes the costume's record, replacing one with the same key. The first print is the ordinary
  // trail and the second the swamp trail; "0" in either place asks for that place's default.
  void Costume(const std::string& key, std::vector<std::string> prints) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = key;
    std::vector<base::Text> list;
    for (auto& p : prints) list.emplace_back(p);
    row->FootPrintFX = list;
    base::InsertOrReplace(rows.Rows<MSP_Costume>(), key, row);
  }
  // A running trail needs all three: its object on, its particles set to loop and playing. For a
  // trail that has been stopped the tests check only that the loop flag is off.
  static bool Looping(const Effect_FootPrint* trail) {
    const auto* p = trail->FX_FootPrint_List.front().Get();
    return trail->gameObject()->activeSelf() && p->loop && p->isPlaying();
  }

  BalanceRowsTable rows;
  // Must stay below rows: members are destroyed in reverse order, so the scope ends while the
  // table it refers to still exists.
  ScopedBalanceRows scope{rows};
  PlayerEffect* effect = nullptr;
};

TEST_F(FootPrintTest, ACostumeListingZeroGetsTheDefaultTrailAndItsOwnSwampTrailOnce) {
  Costume("Costume_Mud", {"0", "FX_Swamp_Mud"});
  effect->Init("Costume_Mud");
  EXPECT_EQ(effect->Key_FootPrint, "FX_Hero_FootPrint_01");
  EXPECT_EQ(effect->Key_FootPrint_Swamp, "FX_Swamp_Mud");
  ASSERT_TRUE(effect->FX_FootPrint && effect->FX_FootPrint_Swamp);
  EXPECT_EQ(effect->FX_FootPrint->transform()->parent(), effect->FootPrintPos->transform());
  EXPECT_NEAR(effect->FX_FootPrint->transform()->localPosition().z, -0.653f, 1e-6f);
  EXPECT_FALSE(effect->FX_FootPrint->gameObject()->activeSelf());  // spawned hidden
  // Repeating the same costume must neither spawn a second pair nor leave the first one behind, so
  // both counts stay at one.
  effect->Init("Costume_Mud");
  EXPECT_EQ(pool->SpawnedCount("FX_Hero_FootPrint_01"), 1u);
  EXPECT_EQ(pool->SpawnedCount("FX_Swamp_Mud"), 1u);
  // Another ordinary trail: the old trails go back and the new ones come.
  Costume("Costume_Dry", {"FX_Swamp_Mud", "0"});
  effect->Init("Costume_Dry");
  EXPECT_EQ(effect->Key_FootPrint_Swamp, "FX_Hero_FootPrint_Swamp_01");
  EXPECT_EQ(pool->SpawnedCount("FX_Hero_FootPrint_01"), 0u);
  // FX_Swamp_Mud is now the ordinary trail. One copy means the old swamp trail went back before or
  // as the new one came; a leftover would make it two.
  EXPECT_EQ(pool->SpawnedCount("FX_Swamp_Mud"), 1u);
  // A key without a record: both defaults.
  effect->Init("Costume_Missing");
  EXPECT_EQ(effect->Key_FootPrint, "FX_Hero_FootPrint_01");
  EXPECT_EQ(pool->SpawnedCount("FX_Swamp_Mud"), 0u);
}

// The floor kind and the moving state are kept apart. A floor change while standing is only
// remembered and shows when the hero starts to move, while a change on the move swaps the trails
// at once.
TEST_F(FootPrintTest, FootprintsSwitchWithSwampFloorsOnlyWhileTheHeroMoves) {
  Costume("Costume_1", {"FX_Hero_FootPrint_01", "FX_Hero_FootPrint_Swamp_01"});
  effect->Init("Costume_1");
  effect->ViewFootPrint(false);  // standing
  MapLinks::footPrints = &FootPrintSwitch::Link();
  // The swamp floor reaches the hero's footprints through the maps' link; the actor is on the
  // same object as its effect part.
  auto* actor = effect->gameObject()->AddComponent<AIActor>();
  MapLinks::footPrints->SetFootPrint(actor, MapPresentationLink::FootPrintType::Swamp);
  // The link is a static pointer needed for this one call, so it is cleared before it can reach
  // another test.
  MapLinks::footPrints = nullptr;
  EXPECT_EQ(effect->currentFootPrint, PlayerEffect::FootPrintType::Swamp);
  EXPECT_FALSE(effect->FX_FootPrint_Swamp->gameObject()->activeSelf());  // nothing visible yet
  effect->ViewFootPrint(true);                                           // starts to move
  EXPECT_TRUE(Looping(effect->FX_FootPrint_Swamp.Get()));
  EXPECT_FALSE(effect->FX_FootPrint->FX_FootPrint_List.front()->loop);
  // No second ViewFootPrint is needed: the hero is still moving, so the ordinary trail starts and
  // the swamp trail stops looping within this call.
  effect->SetFootPrint(PlayerEffect::FootPrintType::Base);
  EXPECT_TRUE(Looping(effect->FX_FootPrint.Get()));
  EXPECT_FALSE(effect->FX_FootPrint_Swamp->FX_FootPrint_List.front()->loop);
  effect->ViewFootPrint(false);
  EXPECT_FALSE(effect->FX_FootPrint->FX_FootPrint_List.front()->loop);
}

}  // namespace
}  // namespace halvane::testing
