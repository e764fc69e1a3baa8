// The grid's search against the plain A* it must agree with, cell for cell: the same rules written
// the straightforward way, closing every cell it can reach when the goal is out of reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/navigation/PathGrid.h"

namespace {

using engine::GridCell;
using engine::PathGrid;

constexpr float kDiagonal = 1.41421356f;

float Octile(GridCell a, GridCell b) {
  const float dx = static_cast<float>(std::abs(a.x - b.x)), dy = static_cast<float>(std::abs(a.y - b.y));
  return std::max(dx, dy) + (kDiagonal - 1) * std::min(dx, dy);
}

// Lower f, then lower h, then pushed earlier; the reachable cell nearest an unreachable goal by h,
// then by g, then closed first.
bool PlainSearch(const PathGrid& grid, GridCell start, GridCell goal, std::vector<GridCell>& out,
                 uint32_t tags) {
  out.clear();
  if (!grid.IsTraversable(start, tags)) {
    auto s = grid.NearestWalkableCell(grid.CenterOf(start), tags);
    if (!s) return false;
    start = *s;
  }
  goal = {std::clamp(goal.x, 0, grid.width() - 1), std::clamp(goal.y, 0, grid.height() - 1)};
  const int32_t w = grid.width();
  const auto index = [w](GridCell c) { return c.y * w + c.x; };
  const size_t n = static_cast<size_t>(w) * grid.height();
  std::vector<float> g(n, INFINITY);
  std::vector<int32_t> parent(n, -1);
  std::vector<bool> closed(n, false);
  struct Open {
    float f, h;
    uint32_t order;
    GridCell cell;
  };
  const auto later = [](const Open& a, const Open& b) {
    if (a.f != b.f) return a.f > b.f;
    if (a.h != b.h) return a.h > b.h;
    return a.order > b.order;
  };
  std::vector<Open> open;
  uint32_t order = 0;
  g[index(start)] = 0;
  open.push_back({Octile(start, goal), Octile(start, goal), order++, start});
  GridCell best = start;
  float bestH = Octile(start, goal), bestG = 0;
  bool reached = false;
  static constexpr int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), later);
    const Open top = open.back();
    open.pop_back();
    const GridCell c = top.cell;
    if (closed[index(c)]) continue;
    closed[index(c)] = true;
    if (top.h < bestH || (top.h == bestH && g[index(c)] < bestG)) {
      best = c;
      bestH = top.h;
      bestG = g[index(c)];
    }
    if (c == goal) {
      reached = true;
      break;
    }
    for (int k = 0; k < 8; ++k) {
      const GridCell next{c.x + dx[k], c.y + dy[k]};
      if (!grid.IsTraversable(next, tags)) continue;
      if (k >= 4 &&
          (!grid.IsTraversable({c.x + dx[k], c.y}, tags) || !grid.IsTraversable({c.x, c.y + dy[k]}, tags)))
        continue;
      if (closed[index(next)]) continue;
      const float cost = g[index(c)] + (k >= 4 ? kDiagonal : 1.0f);
      if (cost >= g[index(next)]) continue;
      g[index(next)] = cost;
      parent[index(next)] = index(c);
      const float h = Octile(next, goal);
      open.push_back({cost + h, h, order++, next});
      std::push_heap(open.begin(), open.end(), later);
    }
  }
  for (int32_t i = index(reached ? goal : best); i >= 0; i = parent[static_cast<size_t>(i)])
    out.push_back({i % w, i / w});
  std::reverse(out.begin(), out.end());
  return true;
}

std::string PathText(const std::vector<GridCell>& path) {
  std::string s;
  for (GridCell c : path) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
  return s;
}

// Open rooms, mazes of walls that split the grid into regions, tagged patches that some masks
// cannot cross, and goals inside walls, in other regions and off the grid.
TEST(PathGridSearchTest, EveryAnswerIsThePlainSearchsOnRandomGrids) {
  std::mt19937 random(20261231);
  const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const uint32_t masks[] = {PathGrid::kAllTags, PathGrid::kAllTags & ~(1u << 1), 1u, (1u << 0) | (1u << 2)};
  int unreachable = 0;
  for (int round = 0; round < 300; ++round) {
    const int32_t width = uniform(1, 40), height = uniform(1, 40);
    PathGrid grid(width, height, 1, {0, 0, 0});
    const int scattered = uniform(0, 45);  // percent of cells shut one by one
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (uniform(0, 99) < scattered) grid.SetWalkable({x, y}, false);
    for (int wall = uniform(0, 4); wall > 0; --wall) {
      const int32_t at = uniform(0, std::max(width, height) - 1);
      if (uniform(0, 1) == 0) {
        grid.SetWalkableRect({at, 0}, {at, height - 1}, false);
      } else {
        grid.SetWalkableRect({0, at}, {width - 1, at}, false);
      }
      if (uniform(0, 2) == 0) grid.SetWalkable({uniform(0, width - 1), uniform(0, height - 1)}, true);
    }
    for (int patch = uniform(0, 3); patch > 0; --patch) {
      const GridCell from{uniform(0, width - 1), uniform(0, height - 1)};
      const uint32_t tag = static_cast<uint32_t>(uniform(1, 2));
      for (int32_t y = from.y; y < std::min(height, from.y + uniform(1, 8)); ++y)
        for (int32_t x = from.x; x < std::min(width, from.x + uniform(1, 8)); ++x) grid.SetTag({x, y}, tag);
    }
    for (int question = 0; question < 40; ++question) {
      const GridCell start{uniform(0, width - 1), uniform(0, height - 1)};
      // Now and then off the grid, where the search takes the nearest border cell.
      const GridCell goal{uniform(-3, width + 2), uniform(-3, height + 2)};
      const uint32_t tags = masks[uniform(0, 3)];
      std::vector<GridCell> plain, answer{{99, 99}};
      const bool plainFound = PlainSearch(grid, start, goal, plain, tags);
      const bool found = grid.FindPath(start, goal, answer, tags);
      const GridCell clamped{std::clamp(goal.x, 0, width - 1), std::clamp(goal.y, 0, height - 1)};
      if (plainFound && !(plain.back() == clamped)) ++unreachable;
      SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(width) + " x " +
                   std::to_string(height) + ", from (" + std::to_string(start.x) + "," +
                   std::to_string(start.y) + ") to (" + std::to_string(goal.x) + "," +
                   std::to_string(goal.y) + "), tags " + std::to_string(tags));
      ASSERT_EQ(plainFound, found);
      ASSERT_EQ(PathText(plain), PathText(answer));
    }
  }
  // The grids gave the out-of-reach goals their share of the questions.
  EXPECT_GT(unreachable, 1000);
}

// Rooms where the nearest cells to a shut goal tie: along a wall, round a pillar, in a corner, and
// where the nearest cell lies at the end of a long way round.
TEST(PathGridSearchTest, TiesForTheNearestCellToAShutGoalGoAsThePlainSearchs) {
  struct Case {
    const char* what;
    int32_t width, height;
    GridCell shutFrom, shutTo;
    GridCell start, goal;
  } cases[] = {
      {"a goal in a wall, the cells beside it tied", 12, 9, {6, 0}, {6, 8}, {1, 4}, {6, 4}},
      {"a goal inside a pillar", 11, 11, {4, 4}, {6, 6}, {0, 0}, {5, 5}},
      {"a goal in a shut corner", 10, 10, {6, 6}, {9, 9}, {0, 9}, {9, 9}},
      {"nearest cells either side of a wall, one a long way round", 15, 7, {7, 0}, {7, 5}, {0, 0}, {7, 0}},
      {"a goal across a whole shut row", 9, 12, {0, 6}, {8, 6}, {4, 0}, {4, 11}},
  };
  for (const Case& c : cases) {
    PathGrid grid(c.width, c.height, 1, {0, 0, 0});
    grid.SetWalkableRect(c.shutFrom, c.shutTo, false);
    std::vector<GridCell> plain, answer;
    ASSERT_EQ(PlainSearch(grid, c.start, c.goal, plain, PathGrid::kAllTags),
              grid.FindPath(c.start, c.goal, answer))
        << c.what;
    EXPECT_EQ(PathText(plain), PathText(answer)) << c.what;
  }
}

}  // namespace
