// A sample monster with its content model and the content's hit volumes: its normal attack, cast
// by its own attack step, plays the model's clip, bites the hero in front of it at the clip's hit
// frame and lowers the hero's HP.
#include <gtest/gtest.h>

#include <string>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/templates/DataTemplates.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "presentation/PresentationInstall.h"
#include "support/ActorRosterStandIn.h"
#include "support/ActorStandIns.h"
#include "world/monsters/MonsterFixture.h"

namespace halvane::testing {
namespace {

using Kind = GameDefine::AiActorType;

class MonsterAttackTest : public monstertest::MonsterTest {
 protected:
  MonsterAttackTest() {
    // The content's models and volumes in place of the monster suite's stand-ins.
    for (const auto& [key, row] : balance.Rows<MSP_Monster>())
      engine::TemplateRegistry::Global().Unregister(std::string(Monster::ModelFolder) + row->Prefab.str());
    engine::DataTemplates::UnloadAll();  // another suite's load of the same files
    loaded = LoadModelTemplates(testsupport::SourceDir() / "content") &&
             LoadSkillTemplates(testsupport::SourceDir() / "content");
    auto* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    auto* pool =
        hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
    core->inGamePools = hub->AddComponent<InGamePools>(pool);
    actors.stage.roll = {GameDefine::HitType::Range, 25};
  }
  ~MonsterAttackTest() override { engine::DataTemplates::UnloadAll(); }

  Monster* Up(const std::string& key) {
    Monster* monster = Spawn();
    if (!monster) return nullptr;
    engine::Task<bool> task = monster->Init(key, 1, nullptr);
    EXPECT_TRUE(Finish(task));
    return monster;
  }
  // A hero of 100 HP with a unit body, `ahead` units in front of the monster.
  AIActor* HeroBefore(Monster* monster, float ahead) {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    object->SetTag("Player");
    const engine::Transform* from = monster->transform();
    object->transform()->SetPosition(from->position() + from->forward() * ahead);
    auto* hero = object->AddComponent<AIActor>();
    hero->actorType = Kind::Hero;
    hero->maxHp = 100;
    hero->hp = 100;
    hero->collider = object->AddComponent<engine::BoxCollider>();
    auto* model = object->AddComponent<ModelActorLink>();
    model->Init(hero);
    hero->ModelActor = model;
    roster.heroes.push_back(hero);
    return hero;
  }

  bool loaded = false;
  Core* core = nullptr;
  ActorLinksScope actors;
  RosterScope roster;
};

TEST_F(MonsterAttackTest, TheNormalAttackBitesTheHeroInFrontAtTheClipsHitFrame) {
  ASSERT_TRUE(loaded);
  Monster* monster = Up("Mon_Normal_Land_1");
  ASSERT_NE(nullptr, monster);
  ASSERT_NE(nullptr, monster->normalAttack);
  ASSERT_NE(nullptr, monster->modelAnimator);
  AIActor* hero = HeroBefore(monster, 0.8f);
  monster->UpdateEnemies();
  monster->target = hero;

  EXPECT_FALSE(monster->UsePrioritySkill());
  // The warning time, then the clip up to its hit frame.
  host.RunFor(0.6);
  EXPECT_EQ(100, hero->hp);
  host.RunFor(0.5);
  EXPECT_EQ(75, hero->hp);
  // Still cooling down (1.5 s); the volume hits once per clip.
  EXPECT_FALSE(monster->monsterSkillController->CanFire(*monster->normalAttack));
  EXPECT_FALSE(monster->UsePrioritySkill());
  host.RunFor(1.1);
  EXPECT_EQ(75, hero->hp);
  // Ready again: the next bite.
  EXPECT_FALSE(monster->UsePrioritySkill());
  host.RunFor(1.1);
  EXPECT_EQ(50, hero->hp);
}

// A pattern step goes through the forced use: the middle boss's slam lands on its target at the
// skill clip's hit frame and both of its rings hit.
TEST_F(MonsterAttackTest, APatternStepSlamsTheTargetInBothRings) {
  ASSERT_TRUE(loaded);
  Monster* monster = Up("Mon_MiddleBoss_Land_1");
  ASSERT_NE(nullptr, monster);
  AIActor* hero = HeroBefore(monster, 3);
  monster->UpdateEnemies();
  monster->target = hero;
  // The patterns first come one cool time (8 s) after the spawn.
  host.RunFor(8.1);
  monster->UpdatePrioritySkill();
  auto* pattern = dynamic_cast<Data_SkillPattern*>(monster->prioritySkill.get());
  ASSERT_NE(nullptr, pattern);
  ASSERT_EQ(1, pattern->index);
  EXPECT_FALSE(monster->UsePrioritySkill());
  host.RunFor(0.6);
  EXPECT_EQ(100, hero->hp);
  host.RunFor(0.6);
  EXPECT_EQ(50, hero->hp);
}

TEST_F(MonsterAttackTest, AHeroOutOfTheBiteKeepsItsHP) {
  ASSERT_TRUE(loaded);
  Monster* monster = Up("Mon_Normal_Land_1");
  ASSERT_NE(nullptr, monster);
  AIActor* hero = HeroBefore(monster, 6);
  monster->UpdateEnemies();
  monster->target = hero;
  EXPECT_FALSE(monster->UsePrioritySkill());
  host.RunFor(2);
  EXPECT_EQ(100, hero->hp);
}

}  // namespace
}  // namespace halvane::testing
