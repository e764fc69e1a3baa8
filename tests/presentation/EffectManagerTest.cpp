/*
 * Drives GameEffectManager through its capped lists of hit effects and hit texts, its spawning by
 * name, its timed effects and the skill close-up that greys and slows the scene. The fixtures
 * build on each other: the first supplies the manager and two pooled templates, the next a
 * caster's skill and a floor sprite, the last a party and a room whose models record their tints.
 * Pooled objects are handed out again as the same pointer, so several tests check that a late
 * clean-up spares an object's new use. Close-ups change the global time scale and a static flag,
 * which must be restored before another test runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "hub/HubLinks.h"
#include "presentation/GameEffectManager.h"
#include "presentation/PresentationFixture.h"
#include "support/InGameStandIns.h"

namespace halvane::testing {
namespace {

class EffectManagerTest : public PresentationFixture {
 protected:
  EffectManagerTest() {
    // The templates stay empty because these tests look only at pooling, placement and timing.
    for (const char* name : {"FX_Hit", "Hit_Text_White"})
      engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + name,
                                                  [](engine::GameObject&) {});
    manager = engine::GameObject::Create("GameEffectManager")->AddComponent<GameEffectManager>();
  }
  ~EffectManagerTest() override {
    for (const char* name : {"FX_Hit", "Hit_Text_White"})
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + name);
  }
  engine::Transform* Hit() { return manager->TrySpawnHitEffect("FX_Hit", nullptr, base::Vector3::zero(), 1); }
  InGamePoolsLink* pools() { return core->inGamePools.Get(); }

  GameEffectManager* manager = nullptr;
};

// The list holds six. The seventh effect pushes out the oldest, and the other six, the newest
// included, must still be out of the pool.
TEST_F(EffectManagerTest, SevenHitEffectsLeaveSixAndTheFirstGoesBackToThePool) {
  std::vector<engine::Transform*> spawned;
  for (int i = 0; i < 7; ++i) spawned.push_back(Hit());
  EXPECT_EQ(6u, manager->HitEffectList.size());
  EXPECT_FALSE(pools()->IsSpawned(spawned[0]));
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(pools()->IsSpawned(spawned[i])) << i;
}

// The list still has an entry for the first effect when the pool hands the same object out again.
// Comparing pointers or asking whether it is spawned cannot tell the two uses apart, so the entry
// must know which use it stands for. The seventh hit drops that entry and leaves the object alone.
TEST_F(EffectManagerTest, AnEffectThatCameBackAndWentOutAgainIsNotTakenFromItsNewUse) {
  std::vector<engine::Transform*> spawned;
  for (int i = 0; i < 6; ++i) spawned.push_back(Hit());
  // The first effect ends by itself and the pool hands it to someone else.
  pools()->Despawn(spawned[0]);
  engine::Transform* reused = pools()->Spawn("FX_Hit");
  ASSERT_EQ(reused, spawned[0]);
  Hit();
  EXPECT_EQ(6u, manager->HitEffectList.size());
  EXPECT_TRUE(pools()->IsSpawned(reused));
  EXPECT_TRUE(reused->gameObject()->activeSelf());
}

// Hit texts are spawned by the caller and then handed to the manager, unlike hit effects, which
// the manager spawns itself. Their cap is 16, so the 17th sends the first one back.
TEST_F(EffectManagerTest, SeventeenHitTextsLeaveSixteenAndTheFirstGoesBackToThePool) {
  std::vector<engine::Transform*> texts;
  for (int i = 0; i < 17; ++i) {
    texts.push_back(pools()->Spawn("Hit_Text_White"));
    manager->TrySpawnHitText<engine::Transform>(texts.back());
  }
  EXPECT_EQ(16u, manager->HitTextList.size());
  EXPECT_FALSE(pools()->IsSpawned(texts[0]));
  // A text the pool took back leaves the list; Init empties both lists.
  manager->TryDequeue(texts[5]);
  EXPECT_EQ(15u, manager->HitTextList.size());
  manager->Init();
  EXPECT_TRUE(manager->HitTextList.empty());
}

TEST_F(EffectManagerTest, SpawnsPlaceTheEffectAndEmptyNamesSpawnNothing) {
  auto* parent = engine::GameObject::Create("Parent")->transform();
  parent->SetPosition(base::Vector3(10, 0, 0));
  engine::Transform* effect = manager->SpawnEffect("FX_Hit", parent, base::Vector3(1, 2, 3), 2);
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->parent(), parent);
  // The position given is in world space. The parent stands at x = 10, so the local x is 1 - 10 =
  // -9.
  EXPECT_EQ(effect->position(), base::Vector3(1, 2, 3));
  EXPECT_EQ(effect->localScale(), base::Vector3(2, 2, 2));
  for (const char* none : {"", "0"}) {
    EXPECT_EQ(nullptr, manager->SpawnEffect(none, parent, base::Vector3::zero(), 1));
    EXPECT_EQ(nullptr, manager->TrySpawnHitEffect(none, parent, base::Vector3::zero(), 1));
    EXPECT_EQ(nullptr, manager->SpawnEffectWithoutPools(none, parent, base::Vector3::zero(), 1));
  }
  // The one spawned copy is the effect made at the top; none of the calls in the loop took
  // anything from the pool.
  EXPECT_EQ(1u, pool->SpawnedCount("FX_Hit"));
  // Outside the pool: a fresh instance the pool does not count; none for an unknown name.
  engine::Transform* loose = manager->SpawnEffectWithoutPools("FX_Hit", parent, base::Vector3(4, 0, 0), 1);
  ASSERT_TRUE(loose);
  EXPECT_FALSE(pools()->IsSpawned(loose));
  EXPECT_EQ(nullptr, manager->SpawnEffectWithoutPools("FX_Missing", parent, base::Vector3::zero(), 1));
}

class CloseUpTest : public EffectManagerTest {
 protected:
  CloseUpTest() {
    skill->key = "Hero_Skill_Test";
    sprite = engine::GameObject::Create("Floor")->AddComponent<engine::SpriteRenderer>();
    manager->Init_Spirtes(sprite);
  }
  // Ends close-ups a test left running, which gives the time scale and the static flag back. It
  // runs before the base destructor.
  ~CloseUpTest() override { manager->StopAllSkillDirecting(); }
  AIActor* Caster(const char* name) { return engine::GameObject::Create(name)->AddComponent<AIActor>(); }
  bool Directing() const { return GameEffectManager::IsDirecting; }
  // The scene is greyed and slowed.
  void ExpectCloseUp(bool on) {
    EXPECT_EQ(on, Directing());
    EXPECT_FLOAT_EQ(on ? 0.2f : 1.0f, engine::Time::timeScale());
    EXPECT_EQ(on ? base::Color(0.5f, 0.5f, 0.5f, 1) : base::Color::white(), sprite->color);
  }

  std::shared_ptr<Data_Skill> skill = std::make_shared<Data_Skill>();
  engine::SpriteRenderer* sprite = nullptr;
};

// A runs from 0 to 0.6 s and B from 0.3 to 0.9 s. At 0.65 s A's record is gone but B's holds the
// scene; at 0.95 s nothing holds it. The timers count real time: at a time scale of 0.2, scaled
// time would have reached only 0.13 s at the first check.
TEST_F(CloseUpTest, TwoCastersKeepTheSceneSlowedUntilTheSecondEnds) {
  AIActor* a = Caster("A");
  AIActor* b = Caster("B");
  manager->StartSkillDirecting(a, skill);
  ExpectCloseUp(true);
  host.Step(0.3);
  manager->StartSkillDirecting(b, skill);
  host.Step(0.35);  // A's 0.6 s have passed
  EXPECT_FALSE(manager->HasDirecting(a));
  ExpectCloseUp(true);
  host.Step(0.3);
  ExpectCloseUp(false);
}

// The second start, at 0.4 s, replaces the first timer and moves the end from 0.6 to 1.0 s. The
// checks at 0.7 and 1.05 s lie on either side of the new end. A timer left from the first start
// would cut the close-up short.
TEST_F(CloseUpTest, TheSameCasterTwiceKeepsOneRecordAndOnlyTheSecondTimer) {
  AIActor* a = Caster("A");
  manager->StartSkillDirecting(a, skill);
  host.Step(0.4);
  manager->StartSkillDirecting(a, skill);
  EXPECT_EQ(1u, manager->DirectingCount());
  host.Step(0.3);  // the first timer would have fired here
  ExpectCloseUp(true);
  host.Step(0.35);
  ExpectCloseUp(false);
}

// The stop at 0.1 s must cancel the pending timer too. The new close-up lasts until 0.7 s, so it
// is still on at 0.65 s, when the old timer would already have fired at 0.6 s.
TEST_F(CloseUpTest, AfterStopAllANewCloseUpEndsAfterItsOwnTime) {
  AIActor* a = Caster("A");
  manager->StartSkillDirecting(a, skill);
  host.Step(0.1);
  manager->StopAllSkillDirecting();
  ExpectCloseUp(false);
  manager->StartSkillDirecting(a, skill);
  host.Step(0.55);
  ExpectCloseUp(true);
  host.Step(0.1);
  ExpectCloseUp(false);
}

// In each case left is length minus before. For the first, 0.2 s run, then a pause of 1.8 s that
// must not count; after the resume the close-up is still on at 0.3 s and over at 0.45 s, around
// the 0.4 s that were left.
TEST_F(CloseUpTest, APausedCloseUpRunsWhatWasLeftAfterTheResume) {
  struct Case {
    float length, before, left;
  } cases[] = {{0.6f, 0.2f, 0.4f}, {80, 5, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    manager->SkillDirectTime = c.length;
    AIActor* a = Caster("A");
    manager->StartSkillDirecting(a, skill);
    host.Step(c.before);
    manager->PauseSkillDirecting(true);
    host.Step(c.length * 3);  // the pause lasts longer than the close-up
    EXPECT_TRUE(Directing());
    manager->PauseSkillDirecting(false);
    host.Step(c.left - 0.1f);
    EXPECT_TRUE(Directing());
    host.Step(0.15);
    ExpectCloseUp(false);
  }
}

// Position and scale are local to the parent here, unlike the world position of SpawnEffect. The
// effect is out at 0.4 s and back by 0.6 s, around its 0.5 s, and it also leaves the parent, so it
// does not depend on that parent any more.
TEST_F(EffectManagerTest, APlayedEffectGoesBackAfterItsTimeUnlessItIsOutForAnotherUse) {
  auto* parent = engine::GameObject::Create("Parent")->transform();
  parent->SetPosition(base::Vector3(10, 0, 0));
  engine::Transform* fx = manager->Play_FX("FX_Hit", parent, 0.5f, base::Vector3(1, 2, 3),
                                           base::Vector3(0, 90, 0), base::Vector3(2, 2, 2));
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->parent(), parent);
  EXPECT_EQ(fx->localPosition(), base::Vector3(1, 2, 3));
  EXPECT_EQ(fx->localScale(), base::Vector3(2, 2, 2));
  host.Step(0.4);
  EXPECT_TRUE(pools()->IsSpawned(fx));
  host.Step(0.2);
  EXPECT_FALSE(pools()->IsSpawned(fx));
  EXPECT_NE(fx->parent(), parent);

  // Back early by itself and out again for someone else: the late timer leaves it there.
  fx = manager->Play_FX("FX_Hit", parent, 0.5f, base::Vector3::zero(), base::Vector3::zero(),
                        base::Vector3::one());
  pools()->Despawn(fx);
  engine::Transform* reused = pools()->Spawn("FX_Hit");
  ASSERT_EQ(reused, fx);
  // Passes the 0.5 s of the first use. Its timer still refers to this same object, and must see
  // that the object is now out for another use.
  host.Step(0.6);
  EXPECT_TRUE(pools()->IsSpawned(reused));
  EXPECT_TRUE(reused->gameObject()->activeSelf());
  EXPECT_EQ(nullptr, manager->Play_FX("0", parent, 1, base::Vector3::zero(), base::Vector3::zero(),
                                      base::Vector3::one()));
}

// A model that records its highlight tints.
struct TintRecorder final : ModelActorLink {
  std::vector<std::string> calls;
  // Only pure black over exactly 0.6 s gets its own label; any other tint is recorded as "other"
  // and fails the comparison.
  void SetBaseColor(const base::Color& color, float seconds) override {
    calls.push_back(color == base::Color(0, 0, 0, 1) && seconds == 0.6f ? "black 0.6" : "other");
  }
  void ResetBaseColor() override { calls.push_back("reset"); }
};

class CloseUpModelsTest : public CloseUpTest {
 protected:
  CloseUpModelsTest() {
    auto* object = engine::GameObject::Create(InGame::ObjectName);
    root = object->AddComponent<RecordingInGame>();
    root->playerManager = party = object->AddComponent<RecordingPlayerManager>();
    root->monsterManager = monsters = object->AddComponent<RecordingMonsterManager>();
  }
  // An actor with a recording model (or none), listed in the party or the room.
  AIActor* Listed(const char* name, bool hero, bool withModel = true) {
    AIActor* actor = Caster(name);
    if (withModel) actor->ModelActor = actor->gameObject()->AddComponent<TintRecorder>();
    (hero ? party->heroes : monsters->monsters).emplace_back(actor);
    return actor;
  }
  // Valid only for actors listed with a model: the cast assumes a TintRecorder, and a null model
  // would be dereferenced.
  static std::vector<std::string> Calls(const AIActor* actor) {
    return static_cast<TintRecorder*>(actor->ModelActor.Get())->calls;
  }
  RecordingInGame* root = nullptr;
  RecordingPlayerManager* party = nullptr;
  RecordingMonsterManager* monsters = nullptr;
};

// Starting a close-up tints every listed model again: "reset" for those who are casting, black for
// the rest. The second start therefore adds an entry to each list, and the hero, whose close-up
// still runs, gets a reset and not black.
TEST_F(CloseUpModelsTest, EveryModelButTheCastersTurnsBlackAndAllAreResetWhenTheCloseUpEnds) {
  AIActor* hero = Listed("Hero", true);
  AIActor* ally = Listed("Ally", true);
  AIActor* monster = Listed("Monster", false);
  Listed("Modelless", false, false);  // skipped
  manager->StartSkillDirecting(hero, skill);
  EXPECT_EQ((std::vector<std::string>{"reset"}), Calls(hero));
  EXPECT_EQ((std::vector<std::string>{"black 0.6"}), Calls(ally));
  EXPECT_EQ((std::vector<std::string>{"black 0.6"}), Calls(monster));
  // A second caster keeps its own colours; the first stays bright.
  host.Step(0.3);
  manager->StartSkillDirecting(monster, skill);
  EXPECT_EQ((std::vector<std::string>{"reset", "reset"}), Calls(hero));
  EXPECT_EQ((std::vector<std::string>{"black 0.6", "black 0.6"}), Calls(ally));
  EXPECT_EQ((std::vector<std::string>{"black 0.6", "reset"}), Calls(monster));
  host.Step(0.35);  // the hero's close-up ends; the monster's runs on, nobody is greyed again
  // Still two entries: the end of one close-up while another runs sends no new tint to the ally.
  EXPECT_EQ(2u, Calls(ally).size());
  host.Step(0.3);
  EXPECT_FALSE(GameEffectManager::IsDirecting);
  // Only the last entry matters here, since whatever came before, each model must end in its own
  // colours.
  for (const AIActor* actor : {hero, ally, monster}) EXPECT_EQ("reset", Calls(actor).back()) << actor->name();
}

}  // namespace
}  // namespace halvane::testing
