#include <gtest/gtest.h>

#include <memory>

#include "battle/actors/AIAgent.h"
#include "battle/heroes/HeroFixture.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "support/TestSupport.h"

namespace halvane::testing {
namespace {

using GameDefine::AutomaticCombatType;

class HeroControl : public HeroFixture {
 protected:
  HeroControl() {
    engine::InputActions::Current().SetSource(keys);
    hero = Spawn();
    hero->IsPlayer = true;
    hero->IsInitialized = true;
    hero->normalAttackRange = 4;  // squared: 2 units
    hero->rushAttackRange = 36;
    nav = Part<PathAgentNavigation>(hero);
    nav->OnOffNavAgent(true);
    hero->SetCurrentSpeed(7);
  }
  ~HeroControl() override { engine::InputActions::Current().SetSource(nullptr); }
  // How far the hero is from the origin on the ground (squared).
  float Travelled() const {
    const base::Vector3 p = hero->transform()->position();
    return p.x * p.x + p.z * p.z;
  }

  std::shared_ptr<engine::ScriptedInputSource> keys = std::make_shared<engine::ScriptedInputSource>();
  Player* hero = nullptr;
  PathAgentNavigation* nav = nullptr;
};

TEST_F(HeroControl, OppositeKeysHeldTogetherGiveNoWalk) {
  keys->Hold(engine::Key::UpArrow);
  keys->Hold(engine::Key::DownArrow);
  Physics(20);
  EXPECT_FALSE(hero->playerController->IsNavMove);  // manual mode
  EXPECT_LT(Travelled(), 1e-4f);
  keys->Release(engine::Key::DownArrow);
  Physics(20);

  EXPECT_GT(hero->transform()->position().z, 0.5f);
}

TEST_F(HeroControl, AutoMoveStandsInFollowAndOtherwiseWalksIntoRange) {
  hero->playerController->autoMove = true;
  AIActor* monster = Monster({0, 0, 10});
  hero->UpdateEnemies();
  hero->state = AIActor::State::Follow;
  Physics(30);
  EXPECT_LT(Travelled(), 1e-4f);
  EXPECT_TRUE(hero->playerController->IsNavMove);

  hero->state = AIActor::State::FollowEnemy;
  Physics(200);
  const float distance = (monster->transform()->position() - hero->transform()->position()).sqrMagnitude();
  EXPECT_LE(distance, hero->normalAttackRange + 1.0f);
  EXPECT_GT(hero->transform()->position().z, 6);
  const base::Vector3 stood = hero->transform()->position();
  Physics(30);
  EXPECT_NEAR((hero->transform()->position() - stood).sqrMagnitude(), 0, 0.05f);
}

TEST_F(HeroControl, WithNoEnemyCombatWalksToTheRoomExitAndNoneStands) {
  hero->playerController->autoMove = true;
  hero->state = AIActor::State::FollowEnemy;
  stage.exit = {6, 0, 0};
  stage.autoType = AutomaticCombatType::None;
  Physics(60);
  EXPECT_LT(Travelled(), 1e-4f);
  stage.autoType = AutomaticCombatType::Combat;
  Physics(200);
  EXPECT_NEAR(hero->transform()->position().x, 6, 0.5f);
}

// A skill used as the last enemy in reach fell asks for the target to be chosen again; an enemy
// that stands farther off (a chest, a turret) must still be walked to under the game's graph, not
// lost again at every step while the hero stands waiting for a shot it cannot take: the first step
// that finds no enemy in reach serves the ask.
TEST_F(HeroControl, AfterASkillAutoMoveStillWalksToAnEnemyStandingOutOfReach) {
  auto* agent = hero->transform()->Find("AIAgent")->gameObject()->GetComponent<AIAgent>();
  ASSERT_NE(agent, nullptr);
  ASSERT_TRUE(agent->SetGraphJson(testsupport::SourceText("content/ai/AIActorGraph.json")));
  hero->aiAgent = agent;
  hero->isAlive = true;
  hero->isActive = true;
  hero->playerController->autoMove = true;
  AIActor* chest = Monster({0, 0, 10});
  hero->UpdateEnemies();
  hero->SetPriorityAtUpdate = true;  // the skill's ask, no shot since
  for (int step = 0;
       step < 600 && (chest->transform()->position() - hero->transform()->position()).sqrMagnitude() >
                         hero->normalAttackRange;
       ++step)
    Physics(1);
  EXPECT_LE((chest->transform()->position() - hero->transform()->position()).sqrMagnitude(),
            hero->normalAttackRange + 1.0f)
      << "the hero stood at z " << hero->transform()->position().z;
  // Init, Follow, then after the chest; not back and forth between Follow and FollowEnemy.
  EXPECT_LE(agent->transitionsTaken(), 6);
  EXPECT_FALSE(hero->SetPriorityAtUpdate);
}

TEST_F(HeroControl, TwoDimensionalModelShowsItsBackWalkingUpTheScreen) {
  auto* front = engine::GameObject::Create("Front", hero->gameObject())->AddComponent<ModelActorLink>();
  auto* back = engine::GameObject::Create("Back", hero->gameObject())->AddComponent<ModelActorLink>();
  hero->FrontModelActor = front;
  hero->BackModelActor = back;
  // Each view has its own animator; a hidden one stands still, so the view on show drives the hero.
  auto* frontClips = front->gameObject()->AddComponent<engine::Animator>();
  auto* backClips = back->gameObject()->AddComponent<engine::Animator>();
  struct Case {
    base::Vector3 to;
    bool front;
  };
  for (const Case& c :
       {Case{{0, 0, 5}, false}, Case{{3, 0, 4}, false}, Case{{5, 0, 3}, true}, Case{{0, 0, -5}, true}}) {
    SCOPED_TRACE(c.to.x);
    hero->playerController->SetDestination(c.to, nullptr);
    EXPECT_EQ(hero->IsFront, c.front);
    EXPECT_EQ(front->gameObject()->activeSelf(), c.front);
    EXPECT_EQ(back->gameObject()->activeSelf(), !c.front);
    EXPECT_EQ(hero->modelAnimator.Get(), c.front ? frontClips : backClips);
  }
}

TEST_F(HeroControl, CanControlCannotBeSwitchedOnWhilePaused) {
  hero->playerController->SetCanControl(false);
  stage.pause = true;
  hero->playerController->SetCanControl(true);
  EXPECT_FALSE(hero->playerController->canControl());
  stage.pause = false;
  hero->playerController->SetCanControl(true);
  EXPECT_TRUE(hero->playerController->canControl());
}

}  // namespace
}  // namespace halvane::testing
