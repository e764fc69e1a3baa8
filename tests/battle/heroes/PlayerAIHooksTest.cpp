#include <gtest/gtest.h>

#include "battle/heroes/HeroFixture.h"

namespace halvane::testing {
namespace {

using State = AIActor::State;

class HeroHooks : public HeroFixture {
 protected:
  HeroHooks() {
    hero = Spawn();
    hero->IsPlayer = true;
    hero->IsInitialized = true;
    hero->normalAttackRange = 4;  // squared: 2 units
    hero->rushAttackRange = 36;
    Part<PathAgentNavigation>(hero)->OnOffNavAgent(true);
  }
  void Enemies() { hero->UpdateEnemies(); }

  Player* hero = nullptr;
};

TEST_F(HeroHooks, FinishHooksFollowTheEnemiesAround) {
  // Nobody within the search bound: Follow.
  AIActor* far = Monster({0, 0, 40});
  Enemies();
  EXPECT_EQ(hero->FollowFinish(), State::Follow);
  // Within the bound but beyond reach: chase it.
  far->transform()->SetPosition({0, 0, 10});
  EXPECT_EQ(hero->FollowFinish(), State::FollowEnemy);
  EXPECT_EQ(hero->target, far);
  EXPECT_EQ(hero->FollowEnemyFinish(), State::FollowEnemy);
  // Within reach: attack.
  far->transform()->SetPosition({0, 0, 1});
  EXPECT_EQ(hero->FollowEnemyFinish(), State::Attack);
  EXPECT_EQ(hero->AttackFinish(), State::Attack);
  // It dies: back to following.
  far->isAlive = false;
  EXPECT_EQ(hero->AttackFinish(), State::Follow);
  EXPECT_EQ(hero->FollowFinish(), State::Follow);
}

TEST_F(HeroHooks, AReadyRushAttacksFromTheRushRange) {
  AIActor* monster = Monster({0, 0, 5});
  Enemies();
  hero->HasRushAttack = true;
  EXPECT_EQ(hero->FollowFinish(), State::FollowEnemy);
  EXPECT_EQ(hero->FollowEnemyFinish(), State::FollowEnemy);
  // The rush comes ready while the hero chases: auto-move halts the walk at rush reach, so the
  // chase must hand over to Attack, where the rush starts.
  Part<RecordingSkillCaster>(hero)->rushReady = true;
  EXPECT_EQ(hero->FollowEnemyFinish(), State::Attack);
  EXPECT_EQ(hero->FollowFinish(), State::Attack);
  EXPECT_EQ(hero->target, monster);
}

TEST_F(HeroHooks, AnEnemyExactlyAtTheAttackRangeIsNoPriorityTarget) {
  AIActor* edge = Monster({0, 0, 2});  // squared distance 4 = normalAttackRange
  Enemies();
  EXPECT_EQ(hero->GetPriorityTarget(), nullptr);
  EXPECT_TRUE(hero->SetPriorityTarget() == false);  // no target before, none now
  edge->transform()->SetPosition({0, 0, 1.99f});
  EXPECT_EQ(hero->GetPriorityTarget(), edge);
  EXPECT_FALSE(hero->SetPriorityTarget());
  EXPECT_EQ(hero->target, edge);
  edge->transform()->SetPosition({0, 0, 3});
  EXPECT_TRUE(hero->SetPriorityTarget());  // lost
  EXPECT_EQ(hero->target, nullptr);
}

TEST_F(HeroHooks, StartHooksSetTheStateAndStopOrSteer) {
  AIActor* monster = Monster({0, 0, 10});
  Enemies();
  hero->IsPlayer = false;  // the controller's own step stays out of it
  hero->target = monster;
  hero->FollowEnemyStart();
  EXPECT_EQ(hero->state, State::FollowEnemy);
  Physics(20);
  EXPECT_GT(hero->transform()->position().z, 0.5f);
  hero->AttackStart();
  EXPECT_EQ(hero->state, State::Attack);
  const base::Vector3 stood = hero->transform()->position();
  Physics(20);
  EXPECT_LT((hero->transform()->position() - stood).sqrMagnitude(), 0.01f);
  hero->FollowStart();
  EXPECT_EQ(hero->state, State::Follow);
}

TEST_F(HeroHooks, AForcedRunHoldsStillOutsideAStandingHazard) {
  AIActor* threat = Monster({0, 0, 8});
  Enemies();
  // The hero stands in a hazard: RunAway, remembering the threat.
  hero->AddRunCheck("Hazard", {0, 0, 0});
  EXPECT_EQ(hero->FollowEnemyFinish(), State::RunAway);
  hero->RunAwayStart();
  EXPECT_TRUE(hero->FromForceRunAway);
  // Out of the area (no current point) while the hazard still stands and the threat is out of
  // reach: hold still outside.
  hero->RemoveRunCheck("Hazard");
  hero->forceRunAwayTarget = threat;
  EXPECT_EQ(hero->RunAwayFinish(), State::RunAway);
  EXPECT_TRUE(hero->forceAvoidStand);
  hero->transform()->SetPosition({3, 0, 0});
  const base::Vector3 held = hero->transform()->position();
  hero->state = State::RunAway;
  hero->playerController->autoMove = true;
  Physics(30);
  EXPECT_LT((hero->transform()->position() - held).sqrMagnitude(), 0.01f);
  // The hazard goes: the hold ends.
  hero->RemoveFinalRunCheck("Hazard");
  Physics();
  EXPECT_FALSE(hero->forceAvoidStand);
  EXPECT_FALSE(hero->FromForceRunAway);
  EXPECT_TRUE(hero->CheckRunAwayEnd());
}

TEST_F(HeroHooks, TheAgentStaysOffWhilePausedOrDead) {
  hero->aiAgent = Part<engine::fsm::StateMachineOwner>(hero);
  stage.pause = true;
  hero->EnableAIAgent(true);
  EXPECT_FALSE(hero->aiAgent->enabled());
  stage.pause = false;
  hero->isAlive = false;
  hero->EnableAIAgent(true);
  EXPECT_FALSE(hero->aiAgent->enabled());
  hero->isAlive = true;
  hero->EnableAIAgent(true);
  EXPECT_TRUE(hero->aiAgent->enabled());
  hero->EnableAIAgent(false);
  EXPECT_FALSE(hero->aiAgent->enabled());
}

}  // namespace
}  // namespace halvane::testing
