// Summons: counts, delays and levels of a cast, the monster cap, the 2D mirror, the area
// buffs and the object's lifetime.
#include <gtest/gtest.h>

#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/actors/BuffTestFixture.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "support/ActorRosterStandIn.h"
#include "support/ActorStandIns.h"
#include "support/SummonStandIn.h"

using halvane::AIActor;
using halvane::AIObject;
using halvane::AIObjectManager;
using halvane::testing::SummonScope;
namespace GameDefine = halvane::GameDefine;

namespace {

constexpr int32_t kObject = 1, kMonster = 2;

class Summons : public ::testing::Test {
 protected:
  Summons() {
    manager = engine::GameObject::Create("AIObjectManager")->AddComponent<AIObjectManager>();
    summoner = engine::GameObject::Create("Summoner")->AddComponent<AIActor>();
    summoner->level = 7;
    halvane::GameUtils::SeedSysRand(11);
    halvane::GameUtils::SeedEngineRandom(11);
  }
  AIObjectManager::SummonCast Cast(const char* id) { return {id, GameDefine::SkillAppearType::Center}; }

  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  SummonScope summons;
  AIObjectManager* manager = nullptr;
  AIActor* summoner = nullptr;
};

TEST_F(Summons, ObjectCountsComeFromTheBoundsAndAStepOfZeroBringsAllAtOnce) {
  summons.Row("two", kObject, {"Totem", "1", "2", "2", "0", "0"});
  ASSERT_TRUE(manager->SummonTarget(summoner, Cast("two")));
  EXPECT_TRUE(summons.spawned.empty());  // created by the timer, on the next frame
  host.Step();
  EXPECT_EQ(summons.spawned.size(), 2u);
  EXPECT_EQ(manager->AiObjects.size(), 2u);
  EXPECT_EQ(summons.spawned[0]->owner.Get(), summoner);
  EXPECT_EQ(summons.spawned[0]->prefabName, "Totem");

  summons.Row("some", kObject, {"Totem", "1", "1", "4", "2", "0"});
  for (int cast = 0; cast < 20; ++cast) {
    const size_t before = summons.spawned.size();
    manager->SummonTarget(summoner, Cast("some"));
    host.Step();
    const size_t made = summons.spawned.size() - before;
    EXPECT_GE(made, 1u);
    EXPECT_LE(made, 3u);
  }

  // A step of 1 s spaces the second a second after the first.
  summons.Row("spaced", kObject, {"Totem", "1", "2", "2", "0", "1"});
  const size_t before = summons.spawned.size();
  manager->SummonTarget(summoner, Cast("spaced"));
  host.Step(0.1);
  EXPECT_EQ(summons.spawned.size(), before + 1);
  host.RunFor(1.0, 0.1);
  EXPECT_EQ(summons.spawned.size(), before + 2);
}

TEST_F(Summons, MalformedRowsEndTheSummonWithAnError) {
  summons.Row("short", kObject, {"Totem", "1", "2"});
  summons.Row("bad", kObject, {"Totem", "x", "2", "3", "0", "0"});
  EXPECT_FALSE(manager->SummonTarget(summoner, Cast("missing")));
  EXPECT_FALSE(manager->SummonTarget(summoner, Cast("short")));
  EXPECT_FALSE(manager->SummonTarget(summoner, Cast("bad")));
  host.StepFrames(2);
  EXPECT_TRUE(summons.spawned.empty());
}

TEST_F(Summons, MonstersTakeTheSummonersLevelAndTheCapHoldsForChecksMadeTogether) {
  auto row = summons.Row("wolves", kMonster, {"Wolf", "-99", "1", "1", "5", "6", "0", "0", "2"});
  ASSERT_TRUE(manager->SummonTarget(summoner, Cast("wolves")));
  ASSERT_EQ(summons.monsterSpawns.size(), 5u);
  EXPECT_EQ(summons.monsterSpawns[0].level, 7);
  EXPECT_FLOAT_EQ(summons.monsterSpawns[0].delay, 0.5f);
  // All five checks at the same moment, before any monster appears.
  int granted = 0;
  for (auto& s : summons.monsterSpawns) granted += s.canSpawn();
  EXPECT_EQ(granted, 2);

  std::vector<AIActor*> wolves;
  for (int i = 0; i < 2; ++i) {
    wolves.push_back(engine::GameObject::Create("Wolf")->AddComponent<AIActor>());
    summons.monsterSpawns[i].onSpawned(wolves.back());
  }
  EXPECT_FALSE(manager->CanSpawnMosnter(summoner, *row, 2));
  manager->RemoveSummonList(wolves[0]);  // one died
  EXPECT_TRUE(manager->CanSpawnMosnter(summoner, *row, 2));
  // A granted place whose monster could not be made is given back.
  EXPECT_FALSE(manager->CanSpawnMosnter(summoner, *row, 2));
  summons.monsterSpawns[2].onDropped();
  EXPECT_TRUE(manager->CanSpawnMosnter(summoner, *row, 2));

  // A cap of 0 lets none appear, the first included.
  auto none = summons.Row("none", kMonster, {"Wolf", "3", "1", "1", "1", "2", "0", "0", "0"});
  EXPECT_FALSE(manager->CanSpawnMosnter(summoner, *none, 0));
}

TEST_F(Summons, APlaceGrantedToASpawnThatNeverAppearsIsFreedByItsDisposalOrItsDeadline) {
  auto row = summons.Row("bats", kMonster, {"Bat", "3", "1", "1", "3", "4", "0", "0", "1"});
  ASSERT_TRUE(manager->SummonTarget(summoner, Cast("bats")));
  ASSERT_EQ(summons.monsterSpawns.size(), 3u);
  EXPECT_TRUE(summons.monsterSpawns[0].canSpawn());
  EXPECT_FALSE(summons.monsterSpawns[1].canSpawn());
  // The granted spawn is disposed (its room went) before its monster appeared.
  summons.monsterSpawns.erase(summons.monsterSpawns.begin());
  EXPECT_EQ(0, manager->HeldPlaces(summoner, row->Index));
  EXPECT_TRUE(summons.monsterSpawns[0].canSpawn());
  EXPECT_FALSE(summons.monsterSpawns[1].canSpawn());

  // A spawn that holds its place and never reports back lets it go at the deadline.
  host.RunFor(AIObjectManager::PlaceDeadlineSeconds - 0.5, 0.1);
  EXPECT_FALSE(summons.monsterSpawns[1].canSpawn());
  host.RunFor(1, 0.1);
  EXPECT_TRUE(summons.monsterSpawns[1].canSpawn());
  // The lapsed holder's late report frees nothing that is not its own.
  summons.monsterSpawns[0].onDropped();
  EXPECT_EQ(1, manager->HeldPlaces(summoner, row->Index));
  auto* bat = engine::GameObject::Create("Bat")->AddComponent<AIActor>();
  summons.monsterSpawns[1].onSpawned(bat);
  EXPECT_EQ(0, manager->HeldPlaces(summoner, row->Index));
  EXPECT_FALSE(manager->CanSpawnMosnter(summoner, *row, 1));  // the bat lives
}

TEST_F(Summons, ATwoDimensionalObjectMirrorsToFaceItsLook) {
  summons.Row("flat", kObject, {"Totem", "1", "1", "2", "0", "0"});
  manager->SummonTarget(summoner, Cast("flat"));
  host.Step();
  ASSERT_EQ(summons.spawned.size(), 1u);
  AIObject* object = summons.spawned[0];
  auto* model = engine::GameObject::Create("Model", object->gameObject())->transform();
  ASSERT_TRUE(object->Check2D());
  const base::Vector3 at = object->transform()->position();
  object->Rotate_Only(at + base::Vector3(-3, 0, 0), false, {});
  EXPECT_FLOAT_EQ(model->localScale().x, 1);
  object->Rotate_Only(at + base::Vector3(3, 0, 0), false, {});
  EXPECT_FLOAT_EQ(model->localScale().x, -1);
}

TEST_F(Summons, AnObjectSidesWithItsSummonerAndEndsAfterItsDuration) {
  engine::TemplateRegistry::Global().Register("Character/AIObject/Totem", [](engine::GameObject&) {});
  summoner->actorType = GameDefine::AiActorType::Hero;
  summons.Row("totem", kObject, {"Totem", "1", "1", "2", "0", "0"});
  manager->SummonTarget(summoner, Cast("totem"));
  host.Step();
  AIObject* object = summons.spawned.at(0);
  EXPECT_EQ(object->actorType, GameDefine::AiActorType::Supporter);
  EXPECT_FLOAT_EQ(object->sight, 9);  // range 3, held squared
  EXPECT_EQ(summons.timerBars, std::vector<std::string>{"TimerSlider_Ally"});
  host.Step();  // the model comes a frame later, tagged by side
  engine::Transform* model = object->transform()->Find("Totem");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->gameObject()->tag(), "Supporter");
  engine::TemplateRegistry::Global().Unregister("Character/AIObject/Totem");
  host.RunFor(4.9, 0.05);
  EXPECT_TRUE(summons.despawned.empty());
  host.RunFor(0.2, 0.05);
  ASSERT_EQ(summons.despawned.size(), 1u);
  EXPECT_TRUE(manager->AiObjects.empty());
  EXPECT_EQ(object->owner.Get(), nullptr);
}

TEST_F(Summons, TheObjectsAIPicksItsTargetBySkillKind) {
  auto row = summons.Row("aura", kObject, {"Totem", "1", "1", "2", "0", "0"});
  row->SkillAttackType = static_cast<int32_t>(GameDefine::SummonedSkillProperty::MassSupport);
  manager->SummonTarget(summoner, Cast("aura"));
  host.StepFrames(2);  // made, then its (missing) model: it runs from then on
  AIObject* object = summons.spawned.at(0);
  int uses = 0;
  AIObject::UseSkill = [&](AIObject&, AIActor*) { ++uses; };
  // A mass support settles in Attack on itself and never uses its skill.
  EXPECT_EQ(object->StandByFinish(), AIActor::State::Attack);
  EXPECT_EQ(object->target, object);
  object->AttackStart();
  EXPECT_EQ(object->AttackFinish(), AIActor::State::Attack);
  EXPECT_FALSE(object->UsePrioritySkill());

  // An attacker takes the nearest enemy within sight, uses its skill on its cool-down and
  // drops a target that leaves its range.
  row->SkillAttackType = static_cast<int32_t>(GameDefine::SummonedSkillProperty::Attack);
  auto* enemy = engine::GameObject::Create("Enemy")->AddComponent<AIActor>();
  enemy->actorType = GameDefine::AiActorType::Monster;
  enemy->transform()->SetPosition(object->transform()->position() + base::Vector3(2, 0, 0));
  summoner->actorType = GameDefine::AiActorType::Hero;
  summons.rows.clear();
  halvane::testing::RosterScope roster;
  roster.heroes = {summoner};
  roster.monsters = {enemy};
  summoner->UpdateEnemies();
  object->target = nullptr;
  EXPECT_EQ(object->StandByFinish(), AIActor::State::Attack);
  EXPECT_EQ(object->target, enemy);
  object->AttackStart();
  EXPECT_EQ(uses, 0);  // it turns toward the target first and tries again 0.3 s later
  ASSERT_TRUE(host.RunUntil([&] { return uses == 1; }, 40, 0.05));
  host.RunFor(0.35, 0.05);  // within the cool time (the priority delay, 0.4)
  EXPECT_EQ(uses, 1);
  host.RunFor(0.5, 0.05);  // a timer meeting the cool time exactly retries 0.3 s later
  EXPECT_EQ(uses, 2);
  enemy->transform()->SetPosition(object->transform()->position() + base::Vector3(5, 0, 0));
  EXPECT_EQ(object->AttackFinish(), AIActor::State::StandBy);
  EXPECT_EQ(object->target, nullptr);
  AIObject::UseSkill = nullptr;
}

// ---- area buffs, on the buff fixture's actors and stat catalogue ----

class AreaBuffs : public halvane::testing::BuffFixture {
 protected:
  AreaBuffs() {
    SetRecoveryTic(1);
    object = engine::GameObject::Create("Totem")->AddComponent<AIObject>();
    auto row = std::make_shared<halvane::MSP_SummonSkill>();
    row->SkillKeyActorType = static_cast<int32_t>(GameDefine::SkillKeyActorType::Hero_Skill);
    row->SkillAttackType = static_cast<int32_t>(GameDefine::SummonedSkillProperty::MassSupport);
    object->SummonSkill = row;
    auto skill = std::make_shared<halvane::Data_Skill>();
    skill->key = "Totem_Buff";
    skill->skillType = GameDefine::SkillType::Active;
    skill->skillStatusControl0 = {"Status_Type_ATK_Base", GameDefine::SkillStatusControlType::BuffStatus, 10,
                                  0};
    skill->skillStatusControl1 = {"0", GameDefine::SkillStatusControlType::None, 0, 0};
    object->prioritySkill = skill;
    object->actorType = GameDefine::AiActorType::Supporter;
    actor->actorType = GameDefine::AiActorType::Hero;
  }
  float Atk() {
    actor->status().ForceUpdate();
    return actor->status().StoredValue("Status_Type_ATK_Base_0");
  }
  AIObject* object = nullptr;
};

TEST_F(AreaBuffs, AnAllyEnteringTwiceLosesBothSetsOnLeaving) {
  object->OnAreaTriggerEnter(actor);
  object->OnAreaTriggerEnter(actor);
  EXPECT_EQ(object->MassSupportDic[actor].size(), 2u);
  EXPECT_FLOAT_EQ(Atk(), 20);
  object->OnAreaTriggerExit(actor);
  EXPECT_TRUE(object->MassSupportDic.empty());
  EXPECT_FLOAT_EQ(Atk(), 0);

  // An enemy of the object gets nothing.
  caster->actorType = GameDefine::AiActorType::Monster;
  object->OnAreaTriggerEnter(caster);
  EXPECT_TRUE(object->MassSupportDic.empty());
}

TEST_F(AreaBuffs, HealsOverTimeRunOnAfterLeavingAndTheObjectsEnd) {
  object->prioritySkill->skillStatusControl0 = {"Heal", GameDefine::SkillStatusControlType::HealPerSec, 10,
                                                0};
  object->OnAreaTriggerEnter(actor);
  EXPECT_TRUE(object->MassSupportDic[actor].empty());  // heals are not recorded
  object->OnAreaTriggerExit(actor);
  object->BuffAllExpired();
  RunTo(3.05);
  // The heal's timer and its duration icon run on.
  ASSERT_EQ(actor->buffTimer.size(), 1u);
  EXPECT_FALSE(actor->buffTimer[0].IsDisposed());
  EXPECT_EQ(actor->durationDatas.size(), 1u);

  // Statuses of an ally that died inside end when the object goes.
  object->prioritySkill->skillStatusControl0 = {"Status_Type_ATK_Base",
                                                GameDefine::SkillStatusControlType::BuffStatus, 10, 0};
  object->OnAreaTriggerEnter(actor);
  actor->isAlive = false;
  object->OnAreaTriggerExit(actor);
  EXPECT_EQ(object->MassSupportDic.size(), 1u);
  object->BuffAllExpired();
  EXPECT_FLOAT_EQ(Atk(), 0);
}

// ---- the despawn clean-up: its order, the pooled parts and an error inside it ----

struct RecordingBar final : halvane::HPSliderLink {
  bool main = false;
  bool shown = true;
  void UpdateGauge(float, float) override {}
  void SetHPBar(bool on, bool) override { shown = on; }
  bool IsMain() const override { return main; }
};

// A pooled damage text: found under the object by its text link, wherever it hangs.
struct RecordingText final : engine::Component, halvane::ActorTextLink {
  void SetText(const std::string&) override {}
};

struct RecordingAnimationEvents final : halvane::AnimationEventManagerLink {
  std::vector<std::string>* steps = nullptr;
  bool IsSkillAnimating() const override { return false; }
  bool IsAnimating() const override { return false; }
  void ResetEvent() override {
    if (steps) steps->emplace_back("AnimationEvents");
  }
};

class SummonDespawn : public ::testing::Test {
 protected:
  SummonDespawn() {
    auto* hub = engine::GameObject::Create(halvane::Core::ObjectName);
    core = hub->AddComponent<halvane::Core>();
    auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(halvane::InGamePools::ResourceFolder),
                                                       "InGamePools");
    core->inGamePools = hub->AddComponent<halvane::InGamePools>(pool);
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
    templates.Register("InGamePools/TestBar",
                       [](engine::GameObject& root) { root.AddComponent<RecordingBar>(); });
    templates.Register("InGamePools/Spark", [](engine::GameObject&) {});
    templates.Register("InGamePools/TestText",
                       [](engine::GameObject& root) { root.AddComponent<RecordingText>(); });
    summons.steps = &steps;

    summoner = engine::GameObject::Create("Summoner")->AddComponent<AIActor>();
    engine::GameObject* root = engine::GameObject::Create("Totem");
    object = root->AddComponent<AIObject>();
    object->owner = summoner;
    object->isAlive = true;
    object->effectPos = engine::GameObject::Create("EffectPos", root)->transform();
    object->SetFirePos(engine::GameObject::Create("FirePos", root)->transform());
    object->ModelActor = engine::GameObject::Create("Model", root)->AddComponent<halvane::ModelActorLink>();
    object->shotController = root->AddComponent<halvane::ShotControllerLink>();
    object->skillController = root->AddComponent<halvane::SkillControllerLink>();
    auto* events = root->AddComponent<RecordingAnimationEvents>();
    events->steps = &steps;
    object->animationEventManager = events;
  }
  engine::Transform* Spawn(const char* name, engine::Transform* under) {
    engine::Transform* t = core->inGamePools->Spawn(name);
    t->SetParent(under, false);
    return t;
  }
  bool Pooled(const engine::Transform* t) const { return core->inGamePools->IsSpawned(t); }

  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  SummonScope summons;
  std::vector<std::string> steps;
  halvane::Core* core = nullptr;
  AIActor* summoner = nullptr;
  AIObject* object = nullptr;
};

TEST_F(SummonDespawn, TheCleanUpRunsInOrderAndReturnsWhatThePoolLent) {
  engine::Transform* bar = Spawn("TestBar", object->transform());
  object->hpSlider = bar->gameObject()->GetComponent<RecordingBar>();
  engine::Transform* fireSpark = Spawn("Spark", object->firePos());
  engine::Transform* effectSpark = Spawn("Spark", object->effectPos.Get());
  engine::Transform* ownSpark = Spawn("Spark", object->transform());
  engine::Transform* area = engine::GameObject::Create("Area", object->gameObject())->transform();
  // A damage text deep under the model, hidden: taken off and returned too.
  engine::Transform* text = Spawn("TestText", object->ModelActor->transform());
  text->gameObject()->SetActive(false);
  // A text the pool did not lend is taken off but not despawned.
  auto* ownText = engine::GameObject::Create("OwnText", area->gameObject())->AddComponent<RecordingText>();

  object->Init_OnDespawn();
  EXPECT_EQ(
      (std::vector<std::string>{"ModelParts", "Shots", "SkillBuffs", "AnimationEvents", "AnimationGuide"}),
      steps);
  EXPECT_FALSE(Pooled(text));
  EXPECT_NE(object->ModelActor->transform(), text->parent());
  EXPECT_EQ(nullptr, ownText->transform()->parent());
  EXPECT_FALSE(object->isAlive);
  EXPECT_EQ(nullptr, object->owner.Get());
  // The bar, hidden, and every pooled part went back; the object's own parts stay.
  EXPECT_EQ(nullptr, object->hpSlider.Get());
  EXPECT_FALSE(bar->gameObject()->GetComponent<RecordingBar>()->shown);
  for (engine::Transform* t : {bar, fireSpark, effectSpark, ownSpark, text}) {
    EXPECT_FALSE(Pooled(t));
    EXPECT_NE(object->transform(), t->parent());
  }
  EXPECT_EQ(object->transform(), area->parent());

  // A main bar is hidden but kept.
  auto* mainBar = engine::GameObject::Create("MainBar")->AddComponent<RecordingBar>();
  mainBar->main = true;
  object->hpSlider = mainBar;
  object->Init_OnDespawn();
  EXPECT_EQ(mainBar, object->hpSlider.Get());
  EXPECT_FALSE(mainBar->shown);
}

TEST_F(SummonDespawn, AnErrorEndsTheCleanUpAtItsStepAndIsLogged) {
  halvane::AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  summons.failShots = true;
  object->Init_OnDespawn();
  EXPECT_TRUE(log.Contains("the guide lines are gone already"));
  EXPECT_EQ(std::vector<std::string>{"ModelParts"}, steps);
  EXPECT_FALSE(object->isAlive);
  // The steps after the failing one did not run.
  EXPECT_EQ(summoner, object->owner.Get());
}

}  // namespace
