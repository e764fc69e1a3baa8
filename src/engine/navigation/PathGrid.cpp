#include "engine/navigation/PathGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDiagonal = 1.41421356f;

float Octile(GridCell a, GridCell b) {
  const float dx = static_cast<float>(std::abs(a.x - b.x)), dy = static_cast<float>(std::abs(a.y - b.y));
  return std::max(dx, dy) + (kDiagonal - 1) * std::min(dx, dy);
}

// Min-heap order: lower f, then lower h, then found earlier.
bool Later(const auto& a, const auto& b) {
  if (a.f != b.f) return a.f > b.f;
  if (a.h != b.h) return a.h > b.h;
  return a.order > b.order;
}
}  // namespace

PathGrid::PathGrid(int32_t width, int32_t height, float cellSize, const Vector3& origin, Plane plane)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      cellSize_(std::isfinite(cellSize) && cellSize > 0 ? cellSize : 1.0f),
      origin_(origin),
      plane_(plane),
      walkable_(static_cast<size_t>(width_) * height_, 1),
      tags_(static_cast<size_t>(width_) * height_, 0) {}

void PathGrid::SetWalkable(GridCell c, bool walkable) {
  if (Contains(c)) walkable_[Index(c)] = walkable ? 1 : 0;
}

void PathGrid::SetWalkableRect(GridCell from, GridCell to, bool walkable) {
  for (int32_t y = std::max(0, std::min(from.y, to.y)); y <= std::min(height_ - 1, std::max(from.y, to.y));
       ++y)
    for (int32_t x = std::max(0, std::min(from.x, to.x)); x <= std::min(width_ - 1, std::max(from.x, to.x));
         ++x)
      walkable_[Index({x, y})] = walkable ? 1 : 0;
}

void PathGrid::SetTag(GridCell c, uint32_t tag) {
  if (Contains(c)) tags_[Index(c)] = tag;
}

float PathGrid::Along(const Vector3& v, int axis) const {
  if (axis == 0) return v.x;
  return plane_ == Plane::XZ ? v.z : v.y;
}

bool PathGrid::IsInside(const Vector3& world) const {
  const float u = (Along(world, 0) - Along(origin_, 0)) / cellSize_;
  const float v = (Along(world, 1) - Along(origin_, 1)) / cellSize_;
  return u >= 0 && v >= 0 && u < static_cast<float>(width_) && v < static_cast<float>(height_);
}

GridCell PathGrid::CellAt(const Vector3& world) const {
  auto cell = [&](int axis, int32_t count) {
    const float f = std::floor((Along(world, axis) - Along(origin_, axis)) / cellSize_);
    if (!std::isfinite(f)) return 0;
    return static_cast<int32_t>(std::clamp(f, 0.0f, static_cast<float>(count - 1)));
  };
  return {cell(0, width_), cell(1, height_)};
}

Vector3 PathGrid::CenterOf(GridCell c) const {
  const float u = Along(origin_, 0) + (static_cast<float>(c.x) + 0.5f) * cellSize_;
  const float v = Along(origin_, 1) + (static_cast<float>(c.y) + 0.5f) * cellSize_;
  return plane_ == Plane::XZ ? Vector3(u, origin_.y, v) : Vector3(u, v, origin_.z);
}

std::optional<GridCell> PathGrid::NearestWalkableCell(const Vector3& world) const {
  const GridCell at = CellAt(world);
  if (IsWalkable(at)) return at;
  const int32_t maxRing = std::max(width_, height_);
  for (int32_t r = 1; r <= maxRing; ++r) {
    std::optional<GridCell> best;
    float bestD = 0;
    for (int32_t y = at.y - r; y <= at.y + r; ++y) {
      for (int32_t x = at.x - r; x <= at.x + r; ++x) {
        if (std::abs(x - at.x) != r && std::abs(y - at.y) != r) continue;  // the ring only
        const GridCell c{x, y};
        if (!IsWalkable(c)) continue;
        const float d = (CenterOf(c) - world).sqrMagnitude();
        if (!best || d < bestD) {
          best = c;
          bestD = d;
        }
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

std::optional<Vector3> PathGrid::NearestWalkable(const Vector3& world) const {
  auto c = NearestWalkableCell(world);
  if (!c) return std::nullopt;
  Vector3 p = CenterOf(*c);
  // The point's own height stays.
  if (plane_ == Plane::XZ) {
    p.y = world.y;
  } else {
    p.z = world.z;
  }
  return p;
}

bool PathGrid::FindPath(const Vector3& start, const Vector3& goal, std::vector<GridCell>& out) const {
  auto s = NearestWalkableCell(start);
  out.clear();
  if (!s) return false;
  return FindPath(*s, CellAt(goal), out);
}

bool PathGrid::FindPath(GridCell start, GridCell goal, std::vector<GridCell>& out) const {
  out.clear();
  if (!IsWalkable(start)) {
    auto s = NearestWalkableCell(CenterOf(start));
    if (!s) return false;
    start = *s;
  }
  goal = {std::clamp(goal.x, 0, width_ - 1), std::clamp(goal.y, 0, height_ - 1)};
  const size_t n = walkable_.size();
  if (g_.size() != n) {
    g_.assign(n, 0);
    parent_.assign(n, -1);
    stamp_.assign(n, 0);
    closed_.assign(n, 0);
  }
  if (++search_ == 0) {  // the stamps wrapped: start them over
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  open_.clear();
  uint32_t order = 0;
  auto visit = [&](int32_t i) {
    if (stamp_[i] != search_) {
      stamp_[i] = search_;
      closed_[i] = 0;
      parent_[i] = -1;
      g_[i] = INFINITY;
    }
  };
  const int32_t startIndex = Index(start), goalIndex = Index(goal);
  visit(startIndex);
  g_[startIndex] = 0;
  const float h0 = Octile(start, goal);
  open_.push_back({h0, h0, order++, startIndex});
  int32_t best = startIndex;
  float bestH = h0, bestG = 0;
  static constexpr int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  int32_t reached = -1;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return Later(a, b); });
    const Open top = open_.back();
    open_.pop_back();
    const int32_t i = top.index;
    if (closed_[i]) continue;
    closed_[i] = 1;
    const GridCell c{i % width_, i / width_};
    // Remember the reachable cell nearest the goal, for a goal that cannot be reached.
    if (top.h < bestH || (top.h == bestH && g_[i] < bestG)) {
      best = i;
      bestH = top.h;
      bestG = g_[i];
    }
    if (i == goalIndex) {
      reached = i;
      break;
    }
    for (int k = 0; k < 8; ++k) {
      const GridCell m{c.x + dx[k], c.y + dy[k]};
      if (!IsWalkable(m)) continue;
      if (k >= 4 && (!IsWalkable({c.x + dx[k], c.y}) || !IsWalkable({c.x, c.y + dy[k]}))) continue;
      const int32_t j = Index(m);
      visit(j);
      if (closed_[j]) continue;
      const float g = g_[i] + (k >= 4 ? kDiagonal : 1.0f);
      if (g >= g_[j]) continue;
      g_[j] = g;
      parent_[j] = i;
      const float h = Octile(m, goal);
      open_.push_back({g + h, h, order++, j});
      std::push_heap(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return Later(a, b); });
    }
  }
  for (int32_t i = reached >= 0 ? reached : best; i >= 0; i = parent_[i])
    out.push_back({i % width_, i / width_});
  std::reverse(out.begin(), out.end());
  return true;
}

}  // namespace engine
