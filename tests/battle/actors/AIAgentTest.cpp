// The AI agent: binding, the answer cache, the transition tests, the graph content and the
// graph running on an actor's hooks.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "battle/actors/AIAgent.h"
#include "battle/actors/ScriptedAIActor.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "support/ActorStandIns.h"
#include "support/TestSupport.h"

using halvane::AIActor;
using halvane::AIActorKind;
using halvane::AIAgent;
using halvane::testing::KindOnlyActor;
using halvane::testing::ScriptedAIActor;
using State = AIActor::State;

namespace {

std::string GraphText() { return testsupport::SourceText("content/ai/AIActorGraph.json"); }

class Agent : public ::testing::Test {
 protected:
  Agent() {
    halvane::RegisterAIGraphNodes();
    actor = engine::GameObject::Create("Goblin")->AddComponent<ScriptedAIActor>();
    agent = engine::GameObject::Create("AIAgent", actor->gameObject())->AddComponent<AIAgent>();
  }
  // Each of the six tests once, in the graph's order.
  int Holding() {
    return agent->CheckRandomMove() + agent->CheckFollow() + agent->CheckFollowEnemy() +
           agent->CheckAttack() + agent->CheckKiting() + agent->CheckRunAway();
  }

  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  ScriptedAIActor* actor = nullptr;
  AIAgent* agent = nullptr;
};

TEST_F(Agent, BindsToTheFirstKindOnItsParentAndWaitsDisabled) {
  EXPECT_EQ(agent->aiActor.Get(), actor);
  EXPECT_EQ(actor->aiAgent.Get(), agent);
  EXPECT_EQ(agent->aiTpye, AIAgent::AIType::Monster);
  EXPECT_FALSE(agent->enabled());
  EXPECT_FLOAT_EQ(agent->updateTime, 0.2f);

  // An object summoned next to a monster on one parent: the monster comes first in the order.
  auto* both = engine::GameObject::Create("Both");
  auto* summoned = both->AddComponent<KindOnlyActor>();
  summoned->kind = AIActorKind::AIObject;
  auto* monster = both->AddComponent<KindOnlyActor>();
  monster->kind = AIActorKind::Monster;
  auto* second = engine::GameObject::Create("AIAgent", both)->AddComponent<AIAgent>();
  EXPECT_EQ(second->aiActor.Get(), monster);
  EXPECT_EQ(summoned->aiAgent.Get(), nullptr);

  // No actor of the four kinds: unbound, and the graph never runs even when switched on.
  auto* plain = engine::GameObject::Create("Plain");
  plain->AddComponent<AIActor>();
  auto* unbound = engine::GameObject::Create("AIAgent", plain)->AddComponent<AIAgent>();
  ASSERT_TRUE(unbound->SetGraphJson(GraphText()));
  unbound->SetEnabled(true);
  host.StepFrames(3);
  EXPECT_EQ(unbound->aiActor.Get(), nullptr);
  EXPECT_FALSE(unbound->isRunning());
}

TEST_F(Agent, BaseHooksSatisfyOnlyTheStandByTest) {
  auto* hero = engine::GameObject::Create("Hero")->AddComponent<KindOnlyActor>();
  auto* heroAgent = engine::GameObject::Create("AIAgent", hero->gameObject())->AddComponent<AIAgent>();
  EXPECT_EQ(heroAgent->aiTpye, AIAgent::AIType::Player);
  for (State s :
       {State::StandBy, State::Follow, State::FollowEnemy, State::Attack, State::Kiting, State::RunAway}) {
    SCOPED_TRACE(static_cast<int>(s));
    hero->state = s;
    heroAgent->ClearUpdateCheck();
    EXPECT_TRUE(heroAgent->CheckRandomMove());
    EXPECT_FALSE(heroAgent->CheckFollow() || heroAgent->CheckFollowEnemy() || heroAgent->CheckAttack() ||
                 heroAgent->CheckKiting() || heroAgent->CheckRunAway());
  }
}

TEST_F(Agent, OneFinishCallPerPeriodAndAnExpiryOfExactlyNowStillHolds) {
  agent->updateTime = 0.25f;  // exact in binary, so the expiry can be met to the tick
  actor->state = State::Follow;
  actor->answers[State::Follow] = State::Attack;
  EXPECT_EQ(Holding(), 1);  // only the Attack test
  EXPECT_EQ(actor->asked[State::Follow], 1);

  host.clock().AdvanceSeconds(0.25);  // expiry == now: still the cached answer
  actor->answers[State::Follow] = State::RunAway;
  EXPECT_TRUE(agent->CheckAttack());
  EXPECT_EQ(actor->asked[State::Follow], 1);

  host.clock().AdvanceSeconds(1e-7);  // one tick past: asked again
  EXPECT_TRUE(agent->CheckRunAway());
  EXPECT_EQ(actor->asked[State::Follow], 2);

  actor->answers[State::Follow] = State::Follow;
  agent->ClearUpdateCheck();
  EXPECT_TRUE(agent->CheckFollow());
  EXPECT_EQ(actor->asked[State::Follow], 3);

  // The key is the actor's state: a start hook called from outside switches the hook asked.
  actor->FollowEnemyStart();
  actor->answers[State::FollowEnemy] = State::FollowEnemy;
  EXPECT_TRUE(agent->CheckFollowEnemy());
  EXPECT_EQ(actor->asked[State::FollowEnemy], 1);
}

TEST_F(Agent, KitingOpensOnlyFromAttackAndIsAskedEveryTime) {
  actor->answers[State::Attack] = State::Kiting;
  actor->state = State::Follow;
  EXPECT_FALSE(agent->CheckKiting());
  actor->state = State::Attack;
  EXPECT_TRUE(agent->CheckKiting());
  EXPECT_EQ(actor->asked[State::Attack], 1);  // both from the one cached answer

  actor->state = State::Kiting;
  actor->answers[State::Kiting] = State::Kiting;
  Holding();
  Holding();
  EXPECT_EQ(actor->asked[State::Kiting], 10);  // five of the six tests key on Kiting, uncached
}

TEST_F(Agent, ASetBackWallClockDoesNotFreezeTheAnswers) {
  actor->state = State::StandBy;
  EXPECT_TRUE(agent->CheckRandomMove());
  host.clock().SetUtc(host.clock().UtcNow() - base::TimeSpan::FromHours(1));
  host.clock().AdvanceSeconds(0.3);
  actor->answers[State::StandBy] = State::Follow;
  EXPECT_TRUE(agent->CheckFollow());
  EXPECT_EQ(actor->asked[State::StandBy], 2);
}

TEST_F(Agent, TheGraphContentFollowsTheRules) {
  const std::string text = GraphText();
  auto graph = engine::fsm::GraphData::Parse(text);
  ASSERT_TRUE(graph);
  const std::map<std::string, std::string> guardOf{{"AIState_RandomMove", "AICondition_RandomMovingState"},
                                                   {"AIState_Follow", "AICondition_FollowState"},
                                                   {"AIState_FollowEnemy", "AICondition_FollowEnemyState"},
                                                   {"AIState_Attack", "AICondition_AttackState"},
                                                   {"AIState_Kiting", "AICondition_KitingState"},
                                                   {"AIState_RunAway", "AICondition_RunAwayState"}};
  std::map<std::string, std::string> classOf;
  std::multiset<std::string> classes;
  for (const auto& n : graph->nodes) {
    classOf[n.name] = n.className;
    classes.insert(n.className);
    EXPECT_STRNE(halvane::AIGraphCaption(n.className), "");
  }
  EXPECT_EQ(classOf[graph->start], "AIState_Init");
  EXPECT_EQ(classes.size(), 7u);
  for (const char* c : {"AIState_Init", "AIState_RandomMove", "AIState_Follow", "AIState_FollowEnemy",
                        "AIState_Attack", "AIState_Kiting", "AIState_RunAway"})
    EXPECT_EQ(classes.count(c), 1u) << c;
  std::set<std::string> targets;
  for (const auto& t : graph->transitions) {
    SCOPED_TRACE(t.from + " -> " + t.to);
    targets.insert(t.to);
    if (t.onFinish) {
      // The one unguarded way: out of the start, past StandBy, for actors whose StandBy
      // hooks are the base ones and so never answer anything else.
      EXPECT_EQ(classOf[t.from], "AIState_Init");
      EXPECT_NE(classOf[t.to], "AIState_RandomMove");
      continue;
    }
    EXPECT_FALSE(t.negate);
    EXPECT_EQ(t.condition, guardOf.at(classOf[t.to]));
    EXPECT_STRNE(halvane::AIGraphCaption(t.condition), "");
    if (classOf[t.to] == "AIState_Kiting") {
      EXPECT_EQ(classOf[t.from], "AIState_Attack");
    }
  }
  EXPECT_EQ(targets.size(), 6u);  // every node but the start can be reached
}

TEST_F(Agent, TheRunningGraphEntersNodesThroughTheStartHooks) {
  ASSERT_TRUE(agent->SetGraphJson(GraphText()));
  actor->answers[State::Follow] = State::Attack;
  actor->answers[State::Attack] = State::Kiting;
  actor->answers[State::Kiting] = State::StandBy;
  actor->EnableAIAgent(true);
  ASSERT_TRUE(agent->enabled());
  host.StepFrames(4);  // start; Follow; Attack; Kiting
  EXPECT_EQ(actor->started, (std::vector<std::string>{"Follow", "Attack", "Kiting"}));
  host.Step();  // the Kiting answer StandBy takes it to the stand-by node
  EXPECT_EQ(agent->activeNodeName(), "RandomMove");
  EXPECT_EQ(actor->state, State::StandBy);

  actor->EnableAIAgent(false);
  host.StepFrames(3);
  EXPECT_EQ(actor->started.size(), 4u);
}

TEST(AgentDefaultGraph, AnAgentMadeWithoutAGraphRunsTheGamesOne) {
  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  halvane::RegisterAIGraphNodes();
  auto graph = engine::fsm::GraphData::Parse(GraphText());
  ASSERT_TRUE(graph);
  AIAgent::SetDefaultGraph(std::make_shared<const engine::fsm::GraphData>(*graph));
  auto* actor = engine::GameObject::Create("Goblin")->AddComponent<ScriptedAIActor>();
  auto* agent = engine::GameObject::Create("AIAgent", actor->gameObject())->AddComponent<AIAgent>();
  AIAgent::SetDefaultGraph(nullptr);
  ASSERT_TRUE(agent->HasGraph());
  actor->answers[State::Follow] = State::Attack;
  actor->EnableAIAgent(true);
  host.StepFrames(3);
  EXPECT_EQ(actor->started, (std::vector<std::string>{"Follow", "Attack"}));
  // Without a game graph an agent waits for its own.
  auto* later = engine::GameObject::Create("AIAgent", actor->gameObject())->AddComponent<AIAgent>();
  EXPECT_FALSE(later->HasGraph());
}

}  // namespace
