// The actor base's AI behaviours: time gates, forced run-away points, the forced move, the
// aim mark, the side ring and the movers.
#include <gtest/gtest.h>

#include <functional>

#include "battle/actors/AIAgent.h"
#include "battle/actors/ScriptedAIActor.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "support/ActorAIStandIn.h"
#include "support/ActorRosterStandIn.h"
#include "support/ActorStandIns.h"

using halvane::AIActor;
using halvane::AIActorKind;
using halvane::AIAgent;
using halvane::NavigationController;
using halvane::testing::ScriptedAIActor;
using State = AIActor::State;
namespace GameDefine = halvane::GameDefine;

namespace {

// A path follower whose arrival the test triggers, recording the moves and stops it is given.
struct RecordingFollower : NavigationController {
  // The pending arrival callback; empty when no move is under way.
  std::function<void()> onArrive;
  int moves = 0, stops = 0;
  std::vector<bool> switches;
  bool forced = false;
  void Arrive() {
    // The callback is taken out and cleared before it runs, so it may start a new move without
    // that move's callback being wiped afterwards. The explicit clear matters because a moved-from
    // std::function has an unspecified state.
    auto f = std::move(onArrive);
    onArrive = nullptr;
    if (f) f();
  }
  // A new move replaces the pending callback, so the earlier move never reports its arrival.
  void SetDestination(const base::Vector3&, std::function<void()> onComplete) override {
    ++moves;
    onArrive = std::move(onComplete);
  }
  // Swaps the callback without counting a move.
  void SetReachAction(std::function<void()> onReach) override { onArrive = std::move(onReach); }
  void SetOnUpdatePosAction(std::function<void(const base::Vector3&)>) override {}
  // The flag is merely stored here; refusing moves and stops while it is set is up to the actor.
  bool ForcedSetDestination() const override { return forced; }
  void SetForcedSetDestination(bool f) override { forced = f; }
  float maxSpeed() const override { return 1; }
  void SetMaxSpeed(float) override {}
  // A stop drops the callback, so a stopped move does not count as an arrival.
  void SetDestinationHear() override {
    ++stops;
    onArrive = nullptr;
  }
  void OnOffNavAgent(bool on) override { switches.push_back(on); }
  void SetCollideWith(int, bool) override {}
  void SetAvoidRadius(float) override {}
  bool IsOutOfAstar(float) const override { return false; }
  bool CheckTargetChanged(const base::Vector3&) const override { return false; }
};

// Moves and stops as the heroes do: refused while a forced move runs.
class WalkingActor : public ScriptedAIActor {
 public:
  // Dereferences the follower directly, so one must be attached. A refused call also drops its
  // onComplete without running it.
  void SetDestination(const base::Vector3& pos, std::function<void()> onComplete) override {
    if (ForcedSetDestination()) return;
    navigationController->SetDestination(pos, std::move(onComplete));
  }
  void SetDestinationHear() override {
    if (ForcedSetDestination()) return;
    navigationController->SetDestinationHear();
  }
};

class Behaviours : public ::testing::Test {
 protected:
  // The agent sits on a child object of the actor. The follower is owned by the fixture, and the
  // actor just points to it.
  Behaviours() {
    actor = engine::GameObject::Create("Archer")->AddComponent<WalkingActor>();
    agent = engine::GameObject::Create("AIAgent", actor->gameObject())->AddComponent<AIAgent>();
    actor->navigationController = &follower;
  }
  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  halvane::testing::ActorAIScope ai;
  RecordingFollower follower;
  WalkingActor* actor = nullptr;
  AIAgent* agent = nullptr;
};

// Each gate combines a flag with the time since its last stamp; an actor that was never stamped
// passes the time part.
TEST_F(Behaviours, KitingGatesFollowTheMonotonicStamp) {
  EXPECT_FALSE(actor->CanKiting());
  actor->SetCanKiting(true);
  EXPECT_TRUE(actor->CanKiting());  // never stamped
  actor->StampKiting();
  EXPECT_FALSE(actor->CheckKitingEnd());
  host.clock().AdvanceSeconds(0.41);
  EXPECT_TRUE(actor->CheckKitingEnd());  // past KitingMaxTime with the flag still off
  EXPECT_FALSE(actor->CanKiting());      // KitingCoolTime is 1
  // A wall clock set back a day changes nothing: the gates read the monotonic clock.
  host.clock().SetUtc(host.clock().UtcNow() - base::TimeSpan::FromDays(1));
  // 0.41 + 0.6 makes 1.01 seconds since the stamp, just past the cool time.
  host.clock().AdvanceSeconds(0.6);
  EXPECT_TRUE(actor->CanKiting());
  actor->SetCanKiting(false);
  EXPECT_FALSE(actor->CanKiting());

  actor->SetCanRunAway(true);
  actor->StampRunAway();
  EXPECT_FALSE(actor->CanRunAway());
  EXPECT_FALSE(actor->CheckRunAwayEnd());
  // No time has passed since the stamp, so the flag alone ends the run.
  actor->SetCheckRunAwayEnd(true);
  EXPECT_TRUE(actor->CheckRunAwayEnd());
  // The stamp closed the gate although its flag is on; it is open again after 2.01 seconds.
  host.clock().AdvanceSeconds(2.01);
  EXPECT_TRUE(actor->CanRunAway());
}

TEST_F(Behaviours, RunAwayPointsFollowTheOldestCurrentArea) {
  actor->transform()->SetPosition(base::Vector3(0, 2, 0));
  // With no area recorded the answer is the plain zero vector, without the actor's height of 2.
  EXPECT_EQ(actor->GetRunAwayPos(), base::Vector3());
  actor->AddRunCheck("boxA", base::Vector3(1, 0, 1));
  // The advance gives the two areas different stamps, so boxA is clearly the older.
  host.clock().AdvanceSeconds(0.1);
  actor->AddRunCheck("boxB", base::Vector3(5, 0, 5));
  EXPECT_EQ(actor->GetRunAwayPos(), base::Vector3(1, 2, 1));  // the actor's own height

  // Left the first and entered it again while inside the second: the first is now behind.
  actor->RemoveRunCheck("boxA");
  EXPECT_EQ(actor->GetRunAwayPos(), base::Vector3(5, 2, 5));
  host.clock().AdvanceSeconds(0.1);
  // Entering again gives boxA a fresh stamp, which makes boxB the oldest.
  actor->AddRunCheck("boxA", base::Vector3(1, 0, 1));
  EXPECT_EQ(actor->GetRunAwayPos(), base::Vector3(5, 2, 5));

  actor->RemoveRunCheck("boxA");
  actor->RemoveRunCheck("boxB");
  actor->RemoveRunCheck("never");  // unknown keys change nothing
  // Leaving an area ends the ordinary check, but the area stays in the final set until it is
  // removed there by its own call.
  EXPECT_FALSE(actor->CheckForceRunAway());
  EXPECT_TRUE(actor->CheckForceFinalRunAway());
  actor->RemoveFinalRunCheck("boxA");
  actor->RemoveFinalRunCheck("boxB");
  EXPECT_FALSE(actor->CheckForceFinalRunAway());

  // Equal stamps (one frame) keep the order they came in.
  actor->AddRunCheck("first", base::Vector3(1, 0, 0));
  actor->AddRunCheck("second", base::Vector3(2, 0, 0));
  EXPECT_EQ(actor->GetRunAwayPos().x, 1);
}

// Runs the forced move from start to arrival: the flag goes up, other orders are refused, then the
// arrival runs the callback, clears the flag and restarts the AI.
TEST_F(Behaviours, AForcedMoveIgnoresStopsAndMovesUntilItArrives) {
  std::vector<std::string> order;
  actor->state = State::Follow;
  agent->CheckRandomMove();  // a cached Follow answer
  actor->SetDestination_Force(base::Vector3(3, 0, 3), [&] {
    // Still 0 inside the callback and 1 after it, so the callback runs before the AI starts again.
    order.push_back("onComplete");
    EXPECT_EQ(actor->startAI, 0);
  });
  EXPECT_TRUE(actor->ForcedSetDestination());
  EXPECT_EQ(follower.switches, std::vector<bool>{true});
  actor->SetDestinationHear();
  actor->SetDestination(base::Vector3(9, 0, 9), [&] { order.push_back("other"); });
  // One move and no stops: both calls above were refused, and the callback labelled other never
  // shows up in the order.
  EXPECT_EQ(follower.moves, 1);
  EXPECT_EQ(follower.stops, 0);

  follower.Arrive();
  EXPECT_EQ(order, std::vector<std::string>{"onComplete"});
  EXPECT_FALSE(actor->ForcedSetDestination());
  // Arrival also throws away the answer cached before the move, so the agent has to decide afresh.
  EXPECT_TRUE(agent->updateCheck.empty());
  EXPECT_EQ(actor->startAI, 1);
  // The same stop that was refused earlier now reaches the follower.
  actor->SetDestinationHear();
  EXPECT_EQ(follower.stops, 1);

  // Without a follower the flag reads false and writes are ignored.
  actor->navigationController = nullptr;
  actor->SetForcedSetDestination(true);
  EXPECT_FALSE(actor->ForcedSetDestination());
}

TEST_F(Behaviours, TheAimMarkBelongsToTheControlledHero) {
  auto* mark = engine::GameObject::Create("IsTargeted", actor->gameObject());
  actor->isTargeted = mark->transform();
  auto* hero = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
  auto* other = engine::GameObject::Create("Other")->AddComponent<AIActor>();
  // The stage's player is the controlled hero; requests from another actor are ignored.
  links.stage.player = hero;

  actor->SetAimed(true, other);
  EXPECT_TRUE(ai.indicators.empty());
  actor->SetAimed(true, hero);
  EXPECT_TRUE(mark->activeSelf());
  // The mark and the indicator list change together, on with the hero's request and off with the
  // release.
  EXPECT_EQ(ai.indicators.size(), 1u);
  actor->SetAimed(false, nullptr);  // no asker always acts
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_TRUE(ai.indicators.empty());
}

TEST_F(Behaviours, TheSideRingFollowsKindTeamAndStage) {
  halvane::testing::RosterScope roster;
  // Team 1 counts as the player's side, so in the table teams 2 and 0 are enemies.
  ai.playerTeam = 1;
  actor->SetTeamIndex(3);  // no ring: the index only
  EXPECT_EQ(actor->teamIndex, 3);
  actor->teamSprites = actor->gameObject()->AddComponent<engine::SpriteRenderer>();
  struct Case {
    const char* name;
    AIActorKind kind;
    int team;
    GameDefine::StageType stage;
    const char* ring;
  };
  // Monsters depend on the team alone. An allied AI hero has its own ring in the Normal stage and
  // gets the ordinary hero ring in Raid.
  for (const Case& c : {Case{"own monster", AIActorKind::Monster, 1, GameDefine::StageType::Dungeon,
                             "Icons/InGame/Img_Focus_Hero"},
                        Case{"other monster", AIActorKind::Monster, 2, GameDefine::StageType::Normal,
                             "Icons/InGame/Img_Focus_Enemy"},
                        Case{"ally AI hero, control stage", AIActorKind::OtherPlayer, 1,
                             GameDefine::StageType::Normal, "Icons/InGame/Img_Focus_AllyHero"},
                        Case{"ally AI hero elsewhere", AIActorKind::OtherPlayer, 1,
                             GameDefine::StageType::Raid, "Icons/InGame/Img_Focus_Hero"},
                        Case{"enemy AI hero", AIActorKind::OtherPlayer, 0, GameDefine::StageType::Normal,
                             "Icons/InGame/Img_Focus_Enemy"}}) {
    SCOPED_TRACE(c.name);
    actor->kind = c.kind;
    // Kind and stage are set before the team index, because that call is what picks the ring.
    roster.stageType = c.stage;
    actor->SetTeamIndex(c.team);
    EXPECT_EQ(actor->teamSprites->sprite, c.ring);
  }
}

TEST_F(Behaviours, MoversEndAsTheirTableSays) {
  int follows = 0, survives = 0, attacks = 0, once = 0;
  auto* master = engine::GameObject::Create("Master")->transform();
  master->SetPosition(base::Vector3(1, 0, 0));
  base::Vector3 last;
  // The reported point is the master's position plus the offset: (1,0,0) + (0,0,2) gives (1,0,2).
  actor->followUpdate =
      actor->FollowTo(master, base::Vector3(0, 0, 2), actor, 0, [&](const base::Vector3& p) {
        ++follows;
        last = p;
      });
  // Kept outside the slots, which the actor's own disable resets.
  engine::Subscription survivor = actor->FollowTo(
      nullptr, actor, [] { return base::Vector3(); }, 0, [&](const base::Vector3&) { ++survives; });
  // Over 1.01 seconds a 0.5 second interval fires at 0.5 and 1.0, while the timer of the same
  // length fires once. The extra 0.01 keeps the second firing clear of the end of the run.
  actor->attackInterval = actor->AttackInterval(0.5f, actor, [&] { ++attacks; });
  actor->attackMoveTimer = actor->AttackTimer(0.5f, actor, [&] { ++once; });
  host.RunFor(1.01, 0.05);
  EXPECT_GT(follows, 0);
  EXPECT_EQ(last, base::Vector3(1, 0, 2));
  EXPECT_EQ(attacks, 2);
  EXPECT_EQ(once, 1);

  actor->SetEnabled(false);  // the follow-on-disable one stops, the other runs on
  // Counted after the disable, so the comparisons below see just the frames that follow it.
  const int followsBefore = follows, survivesBefore = survives;
  host.StepFrames(3);
  EXPECT_EQ(follows, followsBefore);
  // Three frames give exactly three more calls, one per frame, even though the actor is disabled.
  EXPECT_EQ(survives, survivesBefore + 3);
  // This mover outlives the disable, so it has to be disposed by hand; after that the count stands
  // still.
  survivor.Dispose();
  host.StepFrames(2);
  EXPECT_EQ(survives, survivesBefore + 3);
}

TEST_F(Behaviours, SpaceOutOnlyOnItsChance) {
  int ended = 0;
  actor->SpaceOutChance = 0;  // a draw of exactly 0 only: set the chance to certain instead
  // A fixed seed makes the draw for the zero chance the same on each run.
  halvane::GameUtils::SeedSysRand(7);
  EXPECT_FALSE(actor->TrySpaceOut([&] { ++ended; }));
  actor->SpaceOutChance = 1;
  EXPECT_TRUE(actor->TrySpaceOut([&] { ++ended; }));
  // The period is drawn from 0.3 up to but not including 0.5 seconds, so the 0.6 second run below
  // outlasts any draw and the end callback fires once.
  EXPECT_GE(actor->SpaceOutPeriod, 0.3f);
  EXPECT_LT(actor->SpaceOutPeriod, 0.5f);
  host.RunFor(0.6);
  EXPECT_EQ(ended, 1);
}

TEST_F(Behaviours, CheckAIIsARunningAgentOrAnAIHero) {
  EXPECT_FALSE(actor->CheckAI());
  agent->SetEnabled(true);
  EXPECT_TRUE(actor->CheckAI());
  // The agent is switched off again so that the kind alone has to give the answer.
  agent->SetEnabled(false);
  actor->kind = AIActorKind::OtherPlayer;
  EXPECT_TRUE(actor->CheckAI());
}

}  // namespace
