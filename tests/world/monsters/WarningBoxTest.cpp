// Warning zones on the physics step: enemies of the skill's owner get a run-away point at the
// zone's centre on control stages, lose the current point on leaving and the final one when
// the zone goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/skills/SkillParticle.h"
#include "battle/stats/SkillRecords.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "support/MonsterStageStandIn.h"
#include "world/monsters/WarningBox.h"

using base::Vector3;
using halvane::AIActor;
using halvane::WarningBox;
using halvane::GameDefine::AiActorType;
using halvane::GameDefine::StageType;

namespace {

class Zones : public ::testing::Test {
 protected:
  Zones() {
    owner = Actor("Boss", AiActorType::Monster, "Monster", {20, 0, 20});
    hero = Actor("Hero", AiActorType::Hero, "Player", {0, 0, 0});
    stage.hero = hero;
    host.Step();
  }
  // The actor sits on the root and the collider on a child model, so an overlap is met on the
  // child and ModelActorLink leads from there back to the actor. Moving the root carries the
  // collider along.
  AIActor* Actor(const char* name, AiActorType type, const char* tag, Vector3 at) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetPosition(at);
    auto* actor = o->AddComponent<AIActor>();
    actor->actorType = type;
    engine::GameObject* model = engine::GameObject::Create("Model", o);
    model->SetTag(tag);
    model->AddComponent<engine::SphereCollider>()->radius = 0.4f;
    model->AddComponent<halvane::ModelActorLink>()->AiActor = actor;
    return actor;
  }
  // The box measures 2 on a side around its position: a zone at (5, 1, 5) covers 4 to 6 on x and z
  // and 0 to 2 in height, so it reaches an actor standing at height 0.
  WarningBox* Zone(Vector3 at, const std::string& key, AIActor* from) {
    engine::GameObject* o = engine::GameObject::Create("Zone");
    o->transform()->SetPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(2, 2, 2);
    auto* zone = o->AddComponent<WarningBox>();
    zone->Init(from, key);
    return zone;
  }
  void Walk(AIActor* actor, Vector3 to) {
    actor->transform()->SetPosition(to);
    host.StepFrames(2);
  }

  engine::TestHost host;
  halvane::testing::MonsterStageStandIn stage;
  AIActor* owner = nullptr;
  AIActor* hero = nullptr;
};

TEST_F(Zones, AnEnemyGetsThePointOnAControlStageUntilItLeavesAndTheZoneGoes) {
  WarningBox* zone = Zone({5, 1, 5}, "Skill_A", owner);
  EXPECT_EQ(zone->centerPos, Vector3(5, 0.01f, 5));
  Walk(hero, {5, 0, 5});
  EXPECT_EQ(hero->currentRunAwayPoint.at("Skill_A").point, Vector3(5, 0.01f, 5));
  EXPECT_EQ(zone->TargetActors.size(), 1u);
  Walk(hero, {9, 0, 9});
  // Leaving drops the entry in currentRunAwayPoint, while the one in runAwayPoint stays and the
  // zone still lists the hero in TargetActors until it is deactivated.
  EXPECT_TRUE(hero->currentRunAwayPoint.empty());
  EXPECT_EQ(hero->runAwayPoint.count("Skill_A"), 1u);
  EXPECT_EQ(zone->TargetActors.size(), 1u);
  zone->gameObject()->SetActive(false);  // back to the pool
  EXPECT_TRUE(hero->runAwayPoint.empty());
  EXPECT_TRUE(zone->TargetActors.empty());
}

// Each case breaks one condition: the dungeon has an enemy of the owner on the wrong kind of
// stage, the other has a monster of the owner's own side on a normal stage.
TEST_F(Zones, OtherStagesAndTheOwnersSideGetNothing) {
  struct Case {
    const char* name;
    StageType stage;
    bool monster;
  };
  for (const Case c :
       {Case{"a dungeon", StageType::Dungeon, false}, Case{"another monster", StageType::Normal, true}}) {
    SCOPED_TRACE(c.name);
    stage.stageType = c.stage;
    AIActor* walker = c.monster ? Actor("Imp", AiActorType::Monster, "Monster", {0, 0, 0}) : hero;
    WarningBox* zone = Zone({5, 1, 5}, "Skill_B", owner);
    Walk(walker, {5, 0, 5});
    Walk(walker, {0, 0, 0});
    EXPECT_TRUE(walker->currentRunAwayPoint.empty());
    EXPECT_TRUE(walker->runAwayPoint.empty());
    EXPECT_TRUE(zone->TargetActors.empty());
    // The frame after the destruction lets this zone go before the next case places another at the
    // same spot.
    engine::Destroy(zone->gameObject());
    host.Step();
  }
}

TEST_F(Zones, TwoZonesOfOneSkillShareTheKey) {
  WarningBox* first = Zone({5, 1, 5}, "Skill_C", owner);
  WarningBox* second = Zone({6, 1, 5}, "Skill_C", owner);
  Walk(hero, {5, 0, 5});
  Walk(hero, {5.8f, 0, 5});  // inside both; the later entry replaces the point
  EXPECT_EQ(hero->currentRunAwayPoint.size(), 1u);
  // With radius 0.4 the hero now spans x 6.4 to 7.2, clear of the first box (4 to 6) and still in
  // the second (5 to 7). The entry goes by the skill's key, so leaving one zone removes it
  // although the other still holds the hero.
  Walk(hero, {6.8f, 0, 5});  // leaves the first only
  EXPECT_TRUE(hero->currentRunAwayPoint.empty());
  EXPECT_EQ(first->TargetActors.size() + second->TargetActors.size(), 2u);
}

TEST_F(Zones, TheDebugHooksBindTheControlledHero) {
  WarningBox* zone = Zone({5, 1, 5}, "Skill_D", owner);
  // Test_Init replaces both values given to Init: the stage's hero takes the owner's place and the
  // key changes from Skill_D.
  zone->Test_Init();
  EXPECT_EQ(zone->aiActor.Get(), hero);
  EXPECT_EQ(zone->key, "Zone");
  zone->transform()->SetPosition({1, 3, 2});
  zone->Test_Update();
  EXPECT_EQ(zone->centerPos, Vector3(1, 0.01f, 2));
  EXPECT_EQ(halvane::WarningManager::GetAvoidPoint({1, 2, 3}, {0, 0, 0}, 5, 1), Vector3(1, 2, 3));
}

}  // namespace

// A monster skill's hit volume carries its zone on a collider relay: arming the volume binds it.
TEST_F(Zones, ArmingAHitVolumeBindsTheZoneOnItsRelayToTheOwnerAndTheSkill) {
  engine::GameObject* volume = engine::GameObject::Create("Volume");
  auto* particle = volume->AddComponent<halvane::SkillParticle>();
  engine::GameObject* relay = engine::GameObject::Create("Zone", volume);
  auto* box = relay->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->size = Vector3(2, 2, 2);
  auto* zone = relay->AddComponent<WarningBox>();
  auto skill = std::make_shared<halvane::Data_Skill>();
  skill->key = "Skill_Warn";
  // The zone's own Init is not called here, so the owner and key checked below can only arrive
  // through the volume.
  particle->Init_HitTo(owner, skill);
  EXPECT_EQ(owner, zone->aiActor.Get());
  EXPECT_EQ("Skill_Warn", zone->key);
}
