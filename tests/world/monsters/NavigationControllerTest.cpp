// The path follower on a stepped engine: the engine's seeker on a scanned grid, its avoidance
// agent, and the follower between them.
#include <gtest/gtest.h>

#include <memory>

#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/navigation/Seeker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "hub/Core.h"
#include "support/MonsterStageStandIn.h"
#include "world/monsters/NavigationController.h"

using base::Vector3;
using engine::AvoidanceAgent;
using engine::PathGrid;
using halvane::GameDefine::NavActorState;
using halvane::GameDefine::StageType;
using halvane::monsters::NavigationController;

namespace {

// Every engine draw is the middle of its range, so each wait is exactly its mean.
class MiddleRandom final : public halvane::EngineRandomSource {
 public:
  MiddleRandom() : EngineRandomSource(1) {}
  float Value() override { return 0.5f; }
};

class Follower : public ::testing::Test {
 protected:
  Follower() : random(nullptr, &middle) {
    engine::GameObject* hub = engine::GameObject::Create(halvane::Core::ObjectName);
    hub->AddComponent<halvane::Core>();
    grid = std::make_shared<PathGrid>(10, 10, 1, Vector3{0, 0, 0});
    engine::NavigationWorld::Current().SetGrid(grid);
    nav = Make({1.5f, 0.01f, 5.5f});
    host.Step();
  }
  ~Follower() override { engine::NavigationWorld::Current().SetGrid(nullptr); }

  NavigationController* Make(Vector3 at, AvoidanceAgent::Plane plane = AvoidanceAgent::Plane::XZ) {
    engine::GameObject* o = engine::GameObject::Create("Actor");
    o->transform()->SetPosition(at);
    o->AddComponent<engine::Seeker>();
    o->AddComponent<AvoidanceAgent>()->plane = plane;
    auto* follower = o->AddComponent<NavigationController>();
    // A new follower heads for the origin until told otherwise: these stand where they are.
    follower->target = at;
    return follower;
  }
  Vector3 At() const { return nav->transform()->position(); }

  engine::TestHost host;
  MiddleRandom middle;
  halvane::GameUtils::ScopedRandom random;
  halvane::testing::MonsterStageStandIn stage;
  std::shared_ptr<PathGrid> grid;
  NavigationController* nav = nullptr;
};

TEST_F(Follower, StartsWithItsDefaultsAndFindsItsParts) {
  EXPECT_EQ(nav->NavActorState, NavActorState::Idle);
  EXPECT_FLOAT_EQ(nav->repathRate, 1);
  EXPECT_FLOAT_EQ(nav->maxSpeed(), 10);
  EXPECT_FLOAT_EQ(nav->moveNextDist, 0.1f);
  EXPECT_FLOAT_EQ(nav->updateRate, 0.1f);
  EXPECT_TRUE(nav->IsUpdate);
  EXPECT_FALSE(nav->ForcedSetDestination());
  EXPECT_NE(nav->seeker, nullptr);
  EXPECT_NE(nav->controller, nullptr);
}

TEST_F(Follower, ADestinationCloseByIsIgnored) {
  int reached = 0;
  host.StepFrames(3);
  nav->SetDestination(At() + Vector3(0.2f, 0, 0), [&] { ++reached; });  // squared 0.04
  host.RunFor(2);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(nav->NavActorState, NavActorState::Idle);
  EXPECT_FALSE(static_cast<bool>(nav->OnReachAction));
}

TEST_F(Follower, WalksRoundAWallAndArrivesOnceAfterASearch) {
  grid->SetWalkableRect({5, 0}, {5, 8}, false);  // a wall with a gap at the top row
  int reached = 0;
  bool nearWhenReached = false;
  nav->SetDestination({8.5f, 3, 5.5f}, [&] {
    ++reached;
    nearWhenReached = (At() - nav->path->endPoint).sqrMagnitude() < NavigationController::kArrived;
  });
  EXPECT_EQ(nav->NavActorState, NavActorState::Move);
  EXPECT_EQ(nav->GetTarget(), Vector3(8.5f, 0.01f, 5.5f));
  EXPECT_FALSE(nav->canSearchAgain);
  EXPECT_FLOAT_EQ(nav->nextRepath, engine::Time::time() + 1.0f);
  bool crossedWall = false;
  float highest = 0;
  host.RunUntil(
      [&] {
        const Vector3 p = At();
        if (p.x > 5 && p.x < 6 && p.z < 9) crossedWall = true;
        highest = std::max(highest, p.z);
        return reached > 0;
      },
      2000, 0.02);
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(nearWhenReached);
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(highest, 9);  // through the gap
  host.RunFor(3, 0.02);
  EXPECT_EQ(reached, 1);
  EXPECT_LT((At() - Vector3(8.5f, 0.01f, 5.5f)).sqrMagnitude(), 0.4f);
}

TEST_F(Follower, AFailedSearchArrivesAtOnceAndStands) {
  grid->SetWalkableRect({0, 0}, {9, 9}, false);
  int reached = 0;
  nav->SetDestination({8.5f, 0, 5.5f}, [&] { ++reached; });
  host.Step();
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(nav->vectorPath.has_value());
  const Vector3 before = At();
  host.RunFor(1);
  EXPECT_EQ(At(), before);
}

TEST_F(Follower, AnArrivalActionThatSetsTheNextDestinationKeepsItsAction) {
  grid->SetWalkableRect({0, 0}, {9, 9}, false);  // every search fails, so each arrives at once
  int first = 0, second = 0;
  nav->SetDestination({8.5f, 0, 5.5f}, [&] {
    ++first;
    nav->SetDestination({3.5f, 0, 5.5f}, [&] { ++second; });
  });
  host.StepFrames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(Follower, APathOfOneWaypointCountsAsArrived) {
  nav->target = At();  // the searches that follow find the same one-node path
  int reached = 0;
  nav->OnReachAction = [&] { ++reached; };
  engine::PathResult* result = engine::PathResultPool::Current().Get();
  result->vectorPath = {Vector3(1.5f, 0, 5.5f)};
  result->originalStartPoint = At();
  result->endPoint = Vector3(1.9f, 0, 5.9f);  // farther than the arrival distance
  nav->OnPathComplete(*result);
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(nav->vectorPath.has_value());
  const Vector3 before = At();
  host.RunFor(0.5);
  EXPECT_EQ(At(), before);
}

TEST_F(Follower, SwitchingTheAgentOnGroundsTheActorAndSetsTheHorizon) {
  struct Case {
    StageType stage;
    float horizon;
  };
  for (const Case c : {Case{StageType::Normal, 0.0f}, Case{StageType::Dungeon, 0.3f}}) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    stage.stageType = c.stage;
    nav->OnOffNavAgent(false);
    EXPECT_FALSE(nav->controller->enabled());
    EXPECT_FALSE(nav->IsUpdate);
    nav->transform()->SetPosition({2, 4, 3});
    nav->OnOffNavAgent(true);
    EXPECT_TRUE(nav->controller->enabled());
    EXPECT_TRUE(nav->IsUpdate);
    EXPECT_EQ(At(), Vector3(2, 0.01f, 3));
    EXPECT_FLOAT_EQ(nav->controller->timeHorizon, c.horizon);
  }
  // Off while off changes nothing.
  nav->OnOffNavAgent(false);
  nav->transform()->SetPosition({2, 4, 3});
  nav->OnOffNavAgent(false);
  EXPECT_EQ(At(), Vector3(2, 4, 3));
}

TEST_F(Follower, AZeroRadiusDropsTheHorizonUntilSwitchedOnAgain) {
  stage.stageType = StageType::Dungeon;
  nav->SetAvoidRadius(0);
  EXPECT_FLOAT_EQ(nav->controller->radius, 0);
  EXPECT_FLOAT_EQ(nav->controller->timeHorizon, 0);
  nav->SetAvoidRadius(0.4f);
  EXPECT_FLOAT_EQ(nav->controller->timeHorizon, 0);
  nav->OnOffNavAgent(true);  // already on: only the horizon is put right
  EXPECT_FLOAT_EQ(nav->controller->timeHorizon, 0.3f);
  EXPECT_FLOAT_EQ(nav->controller->radius, 0.4f);
}

TEST_F(Follower, TargetChecksStopsAndMasks) {
  nav->SetDestination({8.5f, 0, 5.5f}, nullptr);
  EXPECT_TRUE(nav->CheckTargetChanged({8.5f, 7, 5.5f}));
  EXPECT_TRUE(nav->CheckTargetChanged({8.6f, 0, 5.5f}));
  EXPECT_FALSE(nav->CheckTargetChanged({8.5f, 0, 6.5f}));
  int reached = 0;
  nav->SetReachAction([&] { ++reached; });
  host.RunFor(0.1, 0.02);
  nav->SetDestinationHear();
  EXPECT_EQ(nav->NavActorState, NavActorState::Idle);
  EXPECT_EQ(nav->GetTarget(), Vector3(At().x, 0.01f, At().z));
  EXPECT_TRUE(static_cast<bool>(nav->OnReachAction));  // kept for the next search
  host.RunFor(2, 0.02);
  EXPECT_EQ(reached, 1);

  nav->SetSeekerTag(33, false);
  EXPECT_EQ(nav->seeker->traversableTags, ~(1u << 1));
  nav->SetSeekerTag(1, true);
  EXPECT_EQ(nav->seeker->traversableTags, PathGrid::kAllTags);
  nav->Init_CollidesWith(false);
  EXPECT_EQ(nav->controller->collidesWith & 1u, 0u);
  nav->Init_CollidesWith(true);
  EXPECT_EQ(nav->controller->collidesWith & 1u, 1u);

  // Off the grid: the nearest walkable point is farther than the threshold.
  grid->SetWalkableRect({0, 0}, {3, 9}, false);
  nav->transform()->SetPosition({1.5f, 0.01f, 5.5f});
  EXPECT_TRUE(nav->IsOutOfAstar(0.5f));
  EXPECT_FALSE(nav->IsOutOfAstar(100));
}

// A supporter's follower gives way to its leader's agent; null, itself or a follower without an
// agent shares the avoiding again.
TEST_F(Follower, GivesWayToAnotherFollowersAgentOnly) {
  NavigationController* leader = Make({4.5f, 0, 5.5f});
  nav->GiveWayTo(leader);
  EXPECT_EQ(nav->controller->givesWayTo.Get(), leader->controller);
  EXPECT_EQ(leader->controller->givesWayTo.Get(), nullptr);
  engine::GameObject* bare = engine::GameObject::Create("NoAgent");
  auto* withoutAgent = bare->AddComponent<NavigationController>();
  for (halvane::NavigationController* other : {static_cast<halvane::NavigationController*>(nullptr),
                                               static_cast<halvane::NavigationController*>(nav),
                                               static_cast<halvane::NavigationController*>(withoutAgent)}) {
    nav->GiveWayTo(leader);
    nav->GiveWayTo(other);
    EXPECT_EQ(nav->controller->givesWayTo.Get(), nullptr);
  }
}

TEST_F(Follower, OnlyAHorizontalAgentFollowsTheGround) {
  engine::GameObject* floor = engine::GameObject::Create("Floor");
  floor->SetLayer(12);
  floor->transform()->SetPosition({5, -0.5f, 5});
  floor->AddComponent<engine::BoxCollider>()->size = Vector3(20, 1.2f, 20);  // top at 0.1
  // The ground ray's masks: the floor's layer, another layer only, and none at all (the monsters'
  // template), each landing where the physics query's own ray lands.
  struct Case {
    int32_t mask;
    float height;
  } cases[] = {{1 << 12, 0.1f}, {1 << 3, 0.5f}, {0, 0.5f}};
  for (const Case& c : cases) {
    NavigationController* f = Make({3.5f, 0.5f, 8.5f});
    f->groundMask = c.mask;
    host.StepFrames(2);
    engine::RaycastHit hit;
    const Vector3 from = f->transform()->position() + Vector3(0, 0.4f, 0);
    const bool hits = engine::Physics::Raycast(from, Vector3(0, -1, 0), hit, 2, c.mask);
    EXPECT_NEAR(f->transform()->position().y, c.height, 1e-5f) << "mask " << c.mask;
    EXPECT_EQ(hits, c.height != 0.5f) << "mask " << c.mask;
    engine::Destroy(f->gameObject());
  }
  host.Step();

  NavigationController* flat = Make({3.5f, 0.5f, 3.5f});
  NavigationController* upright = Make({3.5f, 0.5f, 6.5f}, AvoidanceAgent::Plane::XY);
  for (NavigationController* f : {flat, upright}) {
    f->groundMask = 1 << 12;
    f->target = f->transform()->position();  // standing where they are
  }
  int reports = 0;
  Vector3 reported;
  flat->SetUpdatePosAction([&](const Vector3& p) {
    ++reports;
    reported = p;
  });
  host.StepFrames(3);
  EXPECT_NEAR(flat->transform()->position().y, 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(upright->transform()->position().y, 0.5f);
  EXPECT_EQ(reports, 1);  // the next report waits its interval
  EXPECT_EQ(reported, flat->transform()->position());
}

}  // namespace

// A search answers a frame after it was asked, from where the actor stood then; the actor has
// moved since. A step that took it off the line the way leaves (the last push of a fight, a stick
// turned) left the way's first point behind it, and the actor walked back to it: held on a stick
// toward the same point, it went to and fro between two spots for good.
TEST_F(Follower, AWayAskedBeforeTheLastStepIsWalkedOnFromWhereTheActorStands) {
  auto fine = std::make_shared<PathGrid>(40, 40, 0.25f, Vector3{0, 0, 0});
  engine::NavigationWorld::Current().SetGrid(fine);
  const Vector3 asked(4.05f, 0.01f, 4.55f), now(4.127f, 0.01f, 4.471f);  // a step down and right
  const std::vector<Vector3> way = {asked, {4.375f, 0, 4.875f}, {4.375f, 0, 5.125f}, {4.29f, 0, 5.642f}};
  NavigationController* f = Make(now);
  f->SetMaxSpeed(7);
  f->target = way.back();
  f->nextRepath = 100;  // no search of its own in the frame
  engine::PathResult* result = engine::PathResultPool::Current().Get();
  result->vectorPath = way;
  result->originalStartPoint = asked;
  result->endPoint = way.back();
  f->OnPathComplete(*result);
  host.Step(1.0 / 64);
  const Vector3 at = f->transform()->position();
  // On along the way, not back up to where the search began.
  EXPECT_GT(at.z, now.z + 0.05f);
  EXPECT_GT(at.x, now.x);
}
