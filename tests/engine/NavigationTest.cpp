#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/navigation/Orca.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/navigation/Seeker.h"
#include "engine/physics/Collider.h"

namespace {

using base::Vector3;
using engine::GridCell;
using engine::PathGrid;

std::vector<std::pair<int, int>> Cells(const std::vector<GridCell>& path) {
  std::vector<std::pair<int, int>> out;
  for (auto c : path) out.emplace_back(c.x, c.y);
  return out;
}

TEST(PathGridTest, AStarGoesRoundAWallWithoutCuttingCornersAndEndsNearAnUnreachableGoal) {
  // 5 x 5, a wall at x = 2 for rows 0..3: the way round is over row 4.
  PathGrid grid(5, 5, 1, {0, 0, 0});
  grid.SetWalkableRect({2, 0}, {2, 3}, false);
  std::vector<GridCell> path;
  ASSERT_TRUE(grid.FindPath(GridCell{0, 0}, GridCell{4, 0}, path));
  // The shortest way (8 + 2 x 1.414): no diagonal step passes a wall's end at (2, 3).
  EXPECT_EQ((std::vector<std::pair<int, int>>{
                {0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}}),
            Cells(path));
  // The same search twice gives the same cells.
  std::vector<GridCell> again;
  grid.FindPath(GridCell{0, 0}, GridCell{4, 0}, again);
  EXPECT_EQ(Cells(path), Cells(again));

  // Diagonal steps past a blocked corner are not taken.
  PathGrid corner(2, 2, 1, {0, 0, 0});
  corner.SetWalkable({1, 0}, false);
  corner.FindPath(GridCell{0, 0}, GridCell{1, 1}, path);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}}), Cells(path));

  // A walled-in goal: the path ends at the reachable cell nearest it.
  PathGrid box(7, 3, 1, {0, 0, 0});
  box.SetWalkableRect({4, 0}, {4, 2}, false);
  box.FindPath(GridCell{0, 1}, GridCell{6, 1}, path);
  EXPECT_EQ(3, path.back().x);
  EXPECT_EQ(1, path.back().y);

  EXPECT_EQ(Vector3(3.5f, 0, 1.5f), *box.NearestWalkable({4.5f, 0, 1.5f}) - Vector3(0, 0, 0));
  PathGrid none(2, 2, 1, {0, 0, 0});
  none.SetWalkableRect({0, 0}, {1, 1}, false);
  EXPECT_FALSE(none.NearestWalkable({0, 0, 0}).has_value());
  EXPECT_FALSE(none.FindPath(GridCell{0, 0}, GridCell{1, 1}, path));
}

// A grid made afresh with the same cells, tags and place: it has answered nothing yet.
PathGrid Afresh(const PathGrid& grid) {
  PathGrid fresh(grid.width(), grid.height(), grid.cellSize(), grid.origin(), grid.plane());
  for (int32_t y = 0; y < grid.height(); ++y)
    for (int32_t x = 0; x < grid.width(); ++x) {
      fresh.SetWalkable({x, y}, grid.IsWalkable({x, y}));
      fresh.SetTag({x, y}, grid.Tag({x, y}));
    }
  return fresh;
}

TEST(PathGridTest, AnswersAskedAgainFollowEveryChangeOfTheGrid) {
  PathGrid grid(8, 6, 1, {0, 0, 0});
  // The questions asked after each change, each twice, the second time from the kept answers.
  struct Question {
    GridCell start, goal;
    uint32_t tags;
  };
  const Question questions[] = {{{0, 0}, {7, 5}, PathGrid::kAllTags},
                                {{7, 5}, {0, 0}, PathGrid::kAllTags},
                                {{3, 1}, {6, 4}, PathGrid::kAllTags & ~(1u << 2)},
                                {{3, 3}, {12, -4}, PathGrid::kAllTags},
                                {{4, 2}, {0, 5}, 1u}};
  const struct Change {
    const char* what;
    void (*apply)(PathGrid&);
  } changes[] = {
      {"as built", [](PathGrid&) {}},
      {"a wall",
       [](PathGrid& g) {
         g.SetWalkableRect({4, 0}, {4, 4}, false);
       }},
      {"a cell opened in it",
       [](PathGrid& g) {
         g.SetWalkable({4, 2}, true);
       }},
      {"a tagged cell",
       [](PathGrid& g) {
         g.SetTag({4, 2}, 2);
       }},
      {"a tagged box",
       [](PathGrid& g) {
         g.UpdateGraphs(engine::Bounds({2.5f, 0, 2.5f}, {1, 1, 1}), 2);
       }},
      {"the start walled in",
       [](PathGrid& g) {
         g.SetWalkableRect({3, 3}, {3, 3}, false);
       }},
      {"moved",
       [](PathGrid& g) {
         g.SetCenter({10, 0, 10});
       }},
      {"resized", [](PathGrid& g) { g.SetDimensions(5, 9); }},
      {"a wall after the resize",
       [](PathGrid& g) {
         g.SetWalkableRect({0, 4}, {3, 4}, false);
       }},
      {"every cell shut",
       [](PathGrid& g) {
         g.SetWalkableRect({0, 0}, {7, 8}, false);
       }},
  };
  for (const Change& change : changes) {
    change.apply(grid);
    const PathGrid fresh = Afresh(grid);
    for (const Question& q : questions) {
      for (int ask = 0; ask < 2; ++ask) {
        std::vector<GridCell> kept{{9, 9}}, made{{9, 9}};
        const bool keptFound = grid.FindPath(q.start, q.goal, kept, q.tags);
        const bool madeFound = fresh.FindPath(q.start, q.goal, made, q.tags);
        SCOPED_TRACE(std::string(change.what) + ", ask " + std::to_string(ask));
        EXPECT_EQ(madeFound, keptFound);
        EXPECT_EQ(Cells(made), Cells(kept));
      }
    }
    // The world-point form lands on the same cells.
    std::vector<GridCell> kept, made;
    const Vector3 from = grid.CenterOf({1, 1}), to = grid.CenterOf({3, 5});
    EXPECT_EQ(fresh.FindPath(from, to, made), grid.FindPath(from, to, kept)) << change.what;
    EXPECT_EQ(Cells(made), Cells(kept)) << change.what;
  }
}

class PathAgentTest : public ::testing::Test {
 protected:
  engine::PathAgent* Agent(Vector3 at, float radius) {
    engine::GameObject* o = engine::GameObject::Create("Agent");
    o->transform()->SetPosition(at);
    auto* a = o->AddComponent<engine::PathAgent>();
    a->radius = radius;
    a->maxSpeed = 2;
    return a;
  }
  engine::TestHost host;
};

TEST_F(PathAgentTest, AgentsWalkTheGridKeepTheirHeightAndReport) {
  auto grid = std::make_shared<PathGrid>(10, 10, 1, Vector3{0, 0, 0});
  grid->SetWalkableRect({5, 0}, {5, 8}, false);
  engine::NavigationWorld::Current().SetGrid(grid);
  engine::PathAgent* a = Agent({1.5f, 2, 1.5f}, 0.4f);
  int reached = 0;
  a->SetDestination({8.5f, 0, 1.5f}, [&] { ++reached; });
  host.RunFor(20, 0.05);
  EXPECT_EQ(1, reached);
  EXPECT_EQ(Vector3(8.5f, 2, 1.5f), a->transform()->position());

  a->maxSpeed = 0;  // halts
  a->SetDestination({1.5f, 0, 1.5f});
  host.RunFor(1, 0.05);
  EXPECT_EQ(Vector3(8.5f, 2, 1.5f), a->transform()->position());
  a->maxSpeed = 2;
  a->SetOn(false);
  host.RunFor(1, 0.05);
  EXPECT_EQ(Vector3(8.5f, 2, 1.5f), a->transform()->position());
  a->SetOn(true);
  a->Stop();
  host.RunFor(1, 0.05);
  EXPECT_EQ(Vector3(8.5f, 2, 1.5f), a->transform()->position());
}

// Two agents on one spot with one destination step apart and both get there.
TEST_F(PathAgentTest, AgentsOnOneSpotStepApartAndStillArrive) {
  engine::PathAgent* a = Agent({0, 0, 0}, 0.4f);
  engine::PathAgent* b = Agent({0, 0, 0}, 0.4f);
  a->SetDestination({-3, 0, 0});
  b->SetDestination({-3, 0, 0});
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    host.Step(0.05);
    widest = std::max(widest, Vector3::Distance(a->transform()->position(), b->transform()->position()));
  }
  EXPECT_GT(widest, 0.7f);
  for (const engine::PathAgent* agent : {a, b})
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {-3, 0, 0}), 1.0f);
}

TEST_F(PathAgentTest, CrossingAgentsKeepTheirDistanceAndRadiusZeroIsIgnored) {
  struct Case {
    float radius;
    bool avoids;
  } cases[] = {{0.4f, true}, {0.0f, false}};
  for (const auto& c : cases) {
    engine::PathAgent* a = Agent({-5, 0, 0.05f}, c.radius);
    engine::PathAgent* b = Agent({5, 0, -0.05f}, c.radius);
    a->SetDestination({5, 0, 0.05f});
    b->SetDestination({-5, 0, -0.05f});
    float closest = 100;
    for (int i = 0; i < 200; ++i) {
      host.Step(0.05);
      closest = std::min(closest, Vector3::Distance(a->transform()->position(), b->transform()->position()));
    }
    if (c.avoids) {
      EXPECT_GT(closest, 0.7f);
      EXPECT_LT(closest, 1.2f);
    } else {
      EXPECT_LT(closest, 0.2f);
    }
    engine::Destroy(a->gameObject());
    engine::Destroy(b->gameObject());
    host.Step();
  }
}

}  // namespace

namespace {

constexpr int32_t kObstacleLayer = 8;

engine::BoxCollider* Box(Vector3 at, Vector3 size, int32_t layer = kObstacleLayer, bool trigger = false) {
  engine::GameObject* o = engine::GameObject::Create("Box");
  o->transform()->SetPosition(at);
  o->SetLayer(layer);
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

int CountUnwalkable(const PathGrid& grid) {
  int n = 0;
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) n += !grid.IsWalkable({x, y});
  return n;
}

class PathGridScanTest : public ::testing::Test {
 protected:
  engine::TestHost host;
};

TEST_F(PathGridScanTest, ScanBlocksUnderSolidCollidersTagsStayWalkableAndSeekersHonourTheirTags) {
  auto grid = PathGrid::Create(10, 10, 1, {5, 0, 5});
  ASSERT_TRUE(grid);
  engine::NavigationWorld::Current().SetGrid(grid);
  EXPECT_EQ(grid.get(), PathGrid::Active());
  // Over nodes (1..2, 4..5), floating above the ground: under it is under it.
  Box({2, 3, 5}, {2, 1, 2});
  Box({8, 0, 8}, {2, 1, 2}, kObstacleLayer, true);  // a trigger blocks nothing
  Box({8, 0, 2}, {2, 1, 2}, 0);                     // nor a collider on another layer
  grid->SetTag({0, 0}, 5);
  grid->Scan(1 << kObstacleLayer);
  EXPECT_EQ(4, CountUnwalkable(*grid));
  for (GridCell c : {GridCell{1, 4}, GridCell{2, 4}, GridCell{1, 5}, GridCell{2, 5}})
    EXPECT_FALSE(grid->IsWalkable(c));
  EXPECT_EQ(0u, grid->Tag({0, 0}));  // a scan starts the tags over

  // A band of tag 1 over columns 6..7, rows 0..7: still walkable.
  ASSERT_TRUE(grid->UpdateGraphs(engine::Bounds{{7, 0, 4}, {1, 1, 4}}, 1));
  EXPECT_EQ(1u, grid->Tag({6, 0}));
  EXPECT_EQ(1u, grid->Tag({7, 7}));
  EXPECT_EQ(0u, grid->Tag({7, 8}));
  EXPECT_EQ(4, CountUnwalkable(*grid));

  auto* seeker = engine::GameObject::Create("Seeker")->AddComponent<engine::Seeker>();
  struct Case {
    uint32_t tags;
    bool crossesBand;
  } cases[] = {{PathGrid::kAllTags & ~(1u << 1), false}, {PathGrid::kAllTags, true}};
  for (const auto& c : cases) {
    bool answered = false, crossed = false;
    Vector3 end;
    seeker->StartPath(
        {4.5f, 0, 1.5f}, {9.5f, 0, 1.5f},
        [&](engine::PathResult& r) {
          answered = true;
          EXPECT_FALSE(r.error);
          for (GridCell n : r.path) crossed |= grid->Tag(n) == 1;
          end = r.endPoint;
          EXPECT_EQ(Vector3(4.5f, 0, 1.5f), r.originalStartPoint);
          EXPECT_EQ(Vector3(4.5f, 0, 1.5f), r.vectorPath.front());
        },
        c.tags);
    EXPECT_FALSE(answered);  // never inside the call
    EXPECT_FALSE(seeker->IsDone());
    host.Step();
    EXPECT_TRUE(answered);
    EXPECT_EQ(c.crossesBand, crossed) << c.tags;
    EXPECT_EQ(Vector3(9.5f, 0, 1.5f), end);
  }
}

TEST_F(PathGridScanTest, ResultsArePooledHeldAndReleasedAndANewSearchReplacesAWaitingOne) {
  auto grid = PathGrid::Create(4, 4, 1, {2, 0, 2});
  engine::NavigationWorld::Current().SetGrid(grid);
  auto* seeker = engine::GameObject::Create("Seeker")->AddComponent<engine::Seeker>();
  auto& pool = engine::PathResultPool::Current();
  int first = 0, second = 0;
  engine::PathResult* held = nullptr;
  seeker->StartPath({0.5f, 0, 0.5f}, {3.5f, 0, 3.5f}, [&](engine::PathResult&) { ++first; });
  seeker->StartPath({0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}, [&](engine::PathResult& r) {
    ++second;
    r.Claim(&held);
    held = &r;
  });
  host.StepFrames(2);
  EXPECT_EQ(0, first);
  EXPECT_EQ(1, second);
  ASSERT_NE(nullptr, held);
  EXPECT_EQ(Vector3(3.5f, 0, 0.5f), held->endPoint);
  EXPECT_EQ(0u, pool.freeCount());  // still held
  held->Release(&held);
  EXPECT_EQ(1u, pool.freeCount());
  // The next search reuses it; without a grid it is an error.
  engine::NavigationWorld::Current().SetGrid(nullptr);
  bool error = false;
  seeker->StartPath({0, 0, 0}, {1, 0, 1}, [&](engine::PathResult& r) { error = r.error; });
  host.Step();
  EXPECT_TRUE(error);
  EXPECT_EQ(1u, pool.madeCount());
  EXPECT_EQ(1u, pool.freeCount());
}

TEST_F(PathGridScanTest, GridsFitTheRoomKeepTheirCentreAndRefuseBadSizes) {
  auto grid = PathGrid::Create(4, 4, 0.25f, {5, 0, 3.75f});
  ASSERT_TRUE(grid);
  ASSERT_TRUE(grid->FitToArea(10, 7.5f));
  EXPECT_EQ(40, grid->width());
  EXPECT_EQ(30, grid->height());
  EXPECT_EQ(Vector3(5, 0, 3.75f), grid->center());
  EXPECT_EQ(Vector3(0, 0, 0), grid->origin());
  // A point off the grid: its nearest node is on the border, the point clamped onto it.
  const engine::NearestNode n = grid->GetNearest({-3, 0, 2.1f});
  ASSERT_TRUE(n.found);
  EXPECT_EQ(0, n.node.x);
  EXPECT_EQ(8, n.node.y);
  EXPECT_NEAR(0, n.position.x, 1e-5f);
  EXPECT_NEAR(2.1f, n.position.z, 1e-5f);
  ASSERT_TRUE(grid->SetDimensions(20, 10));
  EXPECT_EQ(Vector3(5, 0, 3.75f), grid->center());

  engine::NavigationWorld::Current().SetGrid(grid);
  const float nan = std::nanf("");
  struct Refused {
    int32_t width, depth;
    float nodeSize;
  } refused[] = {{2000, 2000, 1}, {0, 5, 1}, {5, 5, 0}, {5, 5, -1}, {5, 5, nan}, {5, 5, INFINITY}};
  for (const auto& r : refused) {
    engine::LogCapture log;
    EXPECT_FALSE(PathGrid::Create(r.width, r.depth, r.nodeSize, {}));
    EXPECT_TRUE(log.Contains("refused")) << r.width << " " << r.nodeSize;
  }
  // Room sizes from bytes: an oversized room takes the grid out of play, not the last room's.
  engine::LogCapture log;
  EXPECT_FALSE(grid->FitToArea(1e9f, 10));
  EXPECT_EQ(nullptr, PathGrid::Active());
  EXPECT_FALSE(grid->SetDimensions(5000, 5000));
  EXPECT_EQ(20, grid->width());

  // Graph updates that cannot be right change nothing.
  struct BadUpdate {
    engine::Bounds bounds;
    uint32_t tag;
  } bad[] = {
      {{{5, 0, 3}, {100, 1, 100}}, 32}, {{{nan, 0, 3}, {1, 1, 1}}, 1}, {{{5, 0, 3}, {INFINITY, 1, 1}}, 1}};
  for (const auto& b : bad) EXPECT_FALSE(grid->UpdateGraphs(b.bounds, b.tag));
  for (int y = 0; y < grid->height(); ++y)
    for (int x = 0; x < grid->width(); ++x) EXPECT_EQ(0u, grid->Tag({x, y}));
  EXPECT_TRUE(log.Contains("tag > 31"));
  EXPECT_TRUE(log.Contains("not finite"));
}

// Walks its object with its avoidance agent toward a goal, as a path follower does.
class Walker : public engine::Component {
 public:
  Vector3 goal;
  void Update() override {
    auto* agent = GetComponent<engine::AvoidanceAgent>();
    agent->SetTarget(goal, 2, 3);
    transform()->Translate(agent->CalculateMovementDelta(0.05f));
  }
};

TEST_F(PathGridScanTest, AvoidanceAgentsKeepApartUnlessTheyDoNotCollideWithEachOther) {
  struct Case {
    uint32_t collidesWith;
    bool avoids;
  } cases[] = {{1u << 0, true}, {0, false}};
  for (const auto& c : cases) {
    std::vector<engine::AvoidanceAgent*> agents;
    for (float side : {-1.0f, 1.0f}) {
      engine::GameObject* o = engine::GameObject::Create("Agent");
      o->transform()->SetPosition({5 * side, 0, 0.05f * side});
      auto* a = o->AddComponent<engine::AvoidanceAgent>();
      a->radius = 0.4f;
      a->collidesWith = c.collidesWith;
      o->AddComponent<Walker>()->goal = {-5 * side, 0, 0.05f * side};
      agents.push_back(a);
    }
    float closest = 100;
    for (int i = 0; i < 200; ++i) {
      host.Step(0.05);
      closest = std::min(
          closest, Vector3::Distance(agents[0]->transform()->position(), agents[1]->transform()->position()));
    }
    if (c.avoids) {
      EXPECT_GT(closest, 0.7f);
      EXPECT_LT(closest, 1.2f);
    } else {
      EXPECT_LT(closest, 0.2f);
    }
    EXPECT_LT(Vector3::Distance(agents[0]->transform()->position(), {5, 0, -0.05f}), 0.05f);
    for (auto* a : agents) engine::Destroy(a->gameObject());
    host.Step();
  }
  // A locked agent stands where it is; disabled, an agent does not move.
  engine::GameObject* o = engine::GameObject::Create("Locked");
  auto* locked = o->AddComponent<engine::AvoidanceAgent>();
  locked->SetTarget({3, 0, 0}, 2, 2);
  locked->locked = true;
  EXPECT_EQ(Vector3(), locked->CalculateMovementDelta(0.1f));
  locked->locked = false;
  EXPECT_NEAR(0.2f, locked->CalculateMovementDelta(0.1f).magnitude(), 1e-5f);
  locked->SetEnabled(false);
  EXPECT_EQ(Vector3(), locked->CalculateMovementDelta(0.1f));
}

// Two supporters put down on one spot, walking to one point: they step apart and both arrive,
// instead of being pushed the same way together for ever (out of the room, in play).
TEST_F(PathGridScanTest, AvoidanceAgentsOnOneSpotStepApartAndStillArrive) {
  std::vector<engine::AvoidanceAgent*> agents;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Agent");
    o->transform()->SetPosition({0, 0, 0});
    auto* a = o->AddComponent<engine::AvoidanceAgent>();
    a->radius = 0.4f;
    o->AddComponent<Walker>()->goal = {-3, 0, 0};
    agents.push_back(a);
  }
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    host.Step(0.05);
    widest = std::max(
        widest, Vector3::Distance(agents[0]->transform()->position(), agents[1]->transform()->position()));
  }
  EXPECT_GT(widest, 0.7f);
  for (auto* a : agents) EXPECT_LT(Vector3::Distance(a->transform()->position(), {-3, 0, 0}), 1.0f);
  for (auto* a : agents) engine::Destroy(a->gameObject());
  host.Step();
}

// Walks toward its leader as a supporter in Follow does: within a metre it stands where it is.
class Follower : public engine::Component {
 public:
  engine::Transform* leader = nullptr;
  void Update() override {
    auto* agent = GetComponent<engine::AvoidanceAgent>();
    const Vector3 here = transform()->position();
    agent->SetTarget(Vector3::Distance(here, leader->position()) > 1 ? leader->position() : here, 2, 3);
    transform()->Translate(agent->CalculateMovementDelta(0.05f));
  }
};

// A leader (radius 0.5) walking off with its three supporters (0.4) standing round it, two of them
// a hair inside their radii, as they stood at the exit of a cleared floor, with no look-ahead (the
// stages the player steers through). Sharing the turn, the leader, told to back off from one
// supporter straight toward another, found no velocity and stood; they, seeing it stand, stood too,
// for ever. Giving way to it, they step aside and it walks off, while they keep clear of each other.
TEST_F(PathGridScanTest, SupportersGiveWayToTheLeaderTheyStandRound) {
  const Vector3 goal = Vector3(5.712f, 0, 4.047f).normalized() * 5;
  engine::GameObject* o = engine::GameObject::Create("Leader");
  auto* leader = o->AddComponent<engine::AvoidanceAgent>();
  leader->radius = 0.5f;
  leader->timeHorizon = 0;
  o->AddComponent<Walker>()->goal = goal;
  std::vector<engine::AvoidanceAgent*> party;
  for (const Vector3 at :
       {Vector3(0.705f, 0, 0.538f), Vector3(-0.600f, 0, -0.671f), Vector3(0.878f, 0, -0.247f)}) {
    engine::GameObject* s = engine::GameObject::Create("Supporter");
    s->transform()->SetPosition(at);
    auto* agent = s->AddComponent<engine::AvoidanceAgent>();
    agent->radius = 0.4f;
    agent->timeHorizon = 0;
    agent->givesWayTo = leader;
    s->AddComponent<Follower>()->leader = o->transform();
    party.push_back(agent);
  }
  float closestSupporters = 100;
  for (int i = 0; i < 200; ++i) {
    host.Step(0.05);
    for (size_t x = 0; x < party.size(); ++x)
      for (size_t y = x + 1; y < party.size(); ++y)
        closestSupporters = std::min(closestSupporters, Vector3::Distance(party[x]->transform()->position(),
                                                                          party[y]->transform()->position()));
  }
  EXPECT_LT(Vector3::Distance(o->transform()->position(), goal), 0.05f);
  EXPECT_GT(closestSupporters, 0.6f);
  // Following it there, they stand round it again, a metre off or one supporter further.
  for (auto* a : party) EXPECT_LT(Vector3::Distance(a->transform()->position(), goal), 1.8f);
  for (auto* a : party) engine::Destroy(a->gameObject());
  engine::Destroy(o);
  host.Step();
}

// What an agent's next velocity is when it looks at every other live agent: those within its
// reach that it collides with, the nearest `cap` of them when there are more (ties to the one
// enabled first), in the order they were enabled.
Vector3 AvoidAllInReach(const std::vector<engine::AvoidanceAgent*>& all, size_t ia,
                        const std::vector<Vector3>& velocities, float dt, size_t cap) {
  const engine::AvoidanceAgent* a = all[ia];
  const Vector3 pa = a->transform()->position();
  std::vector<std::pair<float, size_t>> near;
  for (size_t ib = 0; ib < all.size(); ++ib) {
    const engine::AvoidanceAgent* b = all[ib];
    if (ib == ia || (a->collidesWith & b->layer) == 0) continue;
    const Vector3 d = b->transform()->position() - pa;
    const float d2 = d.x * d.x + d.z * d.z;
    if (d2 <= a->neighbourDistance * a->neighbourDistance) near.emplace_back(d2, ib);
  }
  if (near.size() > cap) {
    std::sort(near.begin(), near.end());
    near.resize(cap);
    std::sort(near.begin(), near.end(), [](auto x, auto y) { return x.second < y.second; });
  }
  const engine::orca::V2 va{velocities[ia].x, velocities[ia].z};
  std::vector<engine::orca::Line> lines;
  for (const auto& [d2, ib] : near) {
    const engine::AvoidanceAgent* b = all[ib];
    const Vector3 d = b->transform()->position() - pa;
    const bool still = b->locked;
    const engine::orca::V2 vb =
        still ? engine::orca::V2{} : engine::orca::V2{velocities[ib].x, velocities[ib].z};
    engine::orca::Line line =
        engine::orca::OrcaLine({d.x, d.z}, va - vb, a->radius + b->radius, a->timeHorizon, dt,
                               ia < ib ? engine::orca::V2{1, 0} : engine::orca::V2{-1, 0});
    if (still) line.point = line.point * 2;
    lines.push_back(line);
  }
  const Vector3 to = a->target() - pa;
  const float speed = 2, distance = std::sqrt(to.x * to.x + to.z * to.z);
  const float v = std::min(speed, distance / dt);
  const engine::orca::V2 preferred{to.x * (v / distance), to.z * (v / distance)};
  const engine::orca::V2 out =
      engine::orca::Solve(lines, std::vector<engine::orca::V2>(lines.size(), va), preferred, speed);
  return {out.x, 0, out.y};
}

// A crowd, some of it locked and on two layers: each agent's velocity is the one it gets looking at
// every other agent in its reach, when the crowd is scattered wider than the reach, when it is
// packed so close that every agent has more in reach than the few it avoids (the nearest of them),
// packed closer than the cells the nearest are looked for in (so that the nearest of an agent near
// its cell's edge are across it), and on a lattice, where many are exactly as far as the last one
// avoided and the one enabled first must win each tie wherever the search of the nearest stops.
// A room's few agents are looked for without the grid: the same, packed and on a lattice.
TEST_F(PathGridScanTest, ACrowdAvoidsTheOthersInReachAndWhenPackedTheNearest) {
  constexpr size_t kCap = engine::AvoidanceWorld::kMostNeighbours;
  const struct {
    float halfWidth;
    bool lattice;  // rows of 11 half a metre apart, the targets still within halfWidth
    int count;
  } crowds[] = {{40.0f, false, 120}, {6.0f, false, 120}, {2.5f, false, 120},
                {6.0f, true, 120},   {1.5f, false, 24},  {6.0f, true, 30}};
  for (const auto& crowd : crowds) {
    SCOPED_TRACE(testing::Message() << crowd.count << " agents, " << crowd.halfWidth
                                    << (crowd.lattice ? " on a lattice" : ""));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-crowd.halfWidth, crowd.halfWidth);
    std::vector<engine::AvoidanceAgent*> agents;
    for (int i = 0; i < crowd.count; ++i) {
      engine::GameObject* o = engine::GameObject::Create("Agent");
      const Vector3 at = crowd.lattice ? Vector3(0.5f * static_cast<float>(i % 11 - 5), 0,
                                                 0.5f * static_cast<float>(i / 11 - 5))
                                       : Vector3(place(random), 0, place(random));
      o->transform()->SetPosition(at);
      auto* a = o->AddComponent<engine::AvoidanceAgent>();
      a->radius = 0.5f;
      a->neighbourDistance = i % 7 == 0 ? 3.0f : 10.0f;
      a->layer = i % 5 == 0 ? 1u << 1 : 1u << 0;
      a->collidesWith = i % 11 == 0 ? 1u << 1 : 0xFFFFFFFFu;
      a->locked = i % 13 == 0;
      a->SetTarget({place(random), 0, place(random)}, 2, 2);
      agents.push_back(a);
    }
    auto& world = engine::AvoidanceWorld::Current();
    world.Step(0.05f);  // every agent under way, so that their velocities enter the next step
    std::vector<Vector3> before;
    for (auto* a : agents) before.push_back(a->velocity());
    world.Step(0.05f);
    int turned = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
      if (agents[i]->locked) continue;
      const Vector3 expected = AvoidAllInReach(agents, i, before, 0.05f, kCap);
      EXPECT_NEAR(expected.x, agents[i]->velocity().x, 1e-5f) << "agent " << i;
      EXPECT_NEAR(expected.z, agents[i]->velocity().z, 1e-5f) << "agent " << i;
      const Vector3 alone = AvoidAllInReach(agents, i, before, 0.05f, 0);
      turned += alone.x != expected.x || alone.z != expected.z;
    }
    EXPECT_GT(turned, crowd.count / 12) << "too few agents turned for the crowd to show anything";
    for (auto* a : agents) engine::Destroy(a->gameObject());
    host.Step();
  }
}

TEST_F(PathGridScanTest, TwoDimensionalGridsScanTheTwoDimensionalColliders) {
  auto grid = PathGrid::Create(6, 6, 1, {3, 3, 0}, PathGrid::Plane::XY);
  engine::GameObject* o = engine::GameObject::Create("Wall2D");
  o->transform()->SetPosition({3, 1, 5});
  o->SetLayer(kObstacleLayer);
  o->AddComponent<engine::BoxCollider2D>()->size = {2, 2};  // over nodes (2..3, 0..1)
  Box({1, 4, 0}, {2, 2, 2});                                // a 3D box is not on a 2D grid's plane
  grid->Scan(1 << kObstacleLayer);
  EXPECT_EQ(4, CountUnwalkable(*grid));
  EXPECT_FALSE(grid->IsWalkable({3, 1}));
  EXPECT_TRUE(grid->IsWalkable({0, 4}));
}

TEST_F(PathGridScanTest, ANavigationObstacleHoldsItsPolygonInWorldSpace) {
  engine::GameObject* o = engine::GameObject::Create("Obstacle");
  o->transform()->SetPosition({10, 0, 0});
  auto* obstacle = o->AddComponent<engine::NavObstacle2D>();
  obstacle->points = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_EQ(base::Vector2(12, 2), obstacle->WorldPoints()[2]);
  EXPECT_TRUE(obstacle->Contains({11, 1}));
  EXPECT_FALSE(obstacle->Contains({1, 1}));
}

}  // namespace
