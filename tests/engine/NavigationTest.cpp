#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"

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
