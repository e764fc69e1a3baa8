// Summons: counts, delays and levels of a cast, the monster cap, the 2D mirror, the area
// buffs and the object's lifetime.
#include <gtest/gtest.h>

#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/actors/BuffTestFixture.h"
#include "core/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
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
  summoner->actorType = GameDefine::AiActorType::Hero;
  summons.Row("totem", kObject, {"Totem", "1", "1", "2", "0", "0"});
  manager->SummonTarget(summoner, Cast("totem"));
  host.Step();
  AIObject* object = summons.spawned.at(0);
  EXPECT_EQ(object->actorType, GameDefine::AiActorType::Supporter);
  EXPECT_FLOAT_EQ(object->sight, 9);  // range 3, held squared
  host.RunFor(4.9, 0.05);
  EXPECT_TRUE(summons.despawned.empty());
  host.RunFor(0.2, 0.05);
  ASSERT_EQ(summons.despawned.size(), 1u);
  EXPECT_TRUE(manager->AiObjects.empty());
  EXPECT_EQ(object->owner.Get(), nullptr);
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

}  // namespace
