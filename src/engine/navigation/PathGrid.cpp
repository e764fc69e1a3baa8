#include "engine/navigation/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/navigation/PathAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
constexpr float kDiagonal = 1.41421356f;

float Octile(GridCell a, GridCell b) {
  const float dx = static_cast<float>(std::abs(a.x - b.x)), dy = static_cast<float>(std::abs(a.y - b.y));
  return std::max(dx, dy) + (kDiagonal - 1) * std::min(dx, dy);
}

// Min-heap order: lower f, then lower h, then found earlier.
bool Later(const auto& a, const auto& b) { return a.fh != b.fh ? a.fh > b.fh : a.order > b.order; }

// f and h as an open cell holds them (see PathGrid::Open).
uint64_t PackFH(float f, float h) {
  return uint64_t{std::bit_cast<uint32_t>(f)} << 32 | std::bit_cast<uint32_t>(h);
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

bool PathGrid::Acceptable(int64_t width, int64_t depth, float nodeSize, const char* what) {
  std::string fault;
  if (!std::isfinite(nodeSize) || nodeSize <= 0) {
    fault = "a node size of " + std::to_string(nodeSize);
  } else if (width < 1 || depth < 1 || width * depth > kMaxNodes) {
    fault = std::to_string(width) + " x " + std::to_string(depth) + " nodes (at most " +
            std::to_string(kMaxNodes) + ")";
  }
  if (fault.empty()) return true;
  WriteLog(LogLevel::Error, std::string("PathGrid: ") + what + " refused: " + fault);
  return false;
}

std::shared_ptr<PathGrid> PathGrid::Create(int32_t width, int32_t depth, float nodeSize,
                                           const Vector3& center, Plane plane) {
  if (!Acceptable(width, depth, nodeSize, "grid")) return nullptr;
  auto grid = std::make_shared<PathGrid>(width, depth, nodeSize, Vector3(), plane);
  grid->SetCenter(center);
  return grid;
}

PathGrid* PathGrid::Active() { return Engine::Current() ? NavigationWorld::Current().grid() : nullptr; }

void PathGrid::Resize(int32_t width, int32_t depth) {
  const Vector3 keep = center();
  width_ = width;
  height_ = depth;
  walkable_.assign(static_cast<size_t>(width_) * height_, 1);
  tags_.assign(walkable_.size(), 0);
  g_.clear();
  Changed();
  SetCenter(keep);
}

bool PathGrid::SetDimensions(int32_t width, int32_t depth) {
  if (!Acceptable(width, depth, cellSize_, "dimensions")) {
    if (Engine::Current() && NavigationWorld::Current().grid() == this)
      NavigationWorld::Current().SetGrid(nullptr);
    return false;
  }
  Resize(width, depth);
  return true;
}

bool PathGrid::FitToArea(float width, float depth) {
  auto nodes = [&](float length) -> int64_t {
    const float n = std::ceil(length / cellSize_ - 1e-3f);
    return std::isfinite(n) && n >= 0 && n <= static_cast<float>(kMaxNodes) ? static_cast<int64_t>(n) : -1;
  };
  const int64_t w = nodes(width), d = nodes(depth);
  if (!Acceptable(w, d, cellSize_, "area")) {
    if (Engine::Current() && NavigationWorld::Current().grid() == this)
      NavigationWorld::Current().SetGrid(nullptr);
    return false;
  }
  Resize(static_cast<int32_t>(w), static_cast<int32_t>(d));
  return true;
}

Vector3 PathGrid::center() const {
  const float u = Along(origin_, 0) + static_cast<float>(width_) * cellSize_ / 2;
  const float v = Along(origin_, 1) + static_cast<float>(height_) * cellSize_ / 2;
  return plane_ == Plane::XZ ? Vector3(u, origin_.y, v) : Vector3(u, v, origin_.z);
}

void PathGrid::SetCenter(const Vector3& center) {
  const float u = center.x - static_cast<float>(width_) * cellSize_ / 2;
  const float v = Along(center, 1) - static_cast<float>(height_) * cellSize_ / 2;
  origin_ = plane_ == Plane::XZ ? Vector3(u, center.y, v) : Vector3(u, v, center.z);
  Changed();
}

void PathGrid::Scan(int32_t obstacleMask) {
  Changed();
  std::fill(walkable_.begin(), walkable_.end(), 1);
  std::fill(tags_.begin(), tags_.end(), 0);
  if (!Engine::Current()) return;
  // The nodes whose centres a collider's box covers, each then tested against the shape.
  auto cover = [&](float minU, float minV, float maxU, float maxV, auto&& under) {
    const auto first = [&](float lo, float o, int32_t count) {
      return static_cast<int32_t>(
          std::clamp(std::ceil((lo - o) / cellSize_ - 0.5f), 0.0f, static_cast<float>(count)));
    };
    const auto last = [&](float hi, float o, int32_t count) {
      return static_cast<int32_t>(
          std::clamp(std::floor((hi - o) / cellSize_ - 0.5f), -1.0f, static_cast<float>(count - 1)));
    };
    if (!std::isfinite(minU) || !std::isfinite(minV) || !std::isfinite(maxU) || !std::isfinite(maxV)) return;
    const float ou = Along(origin_, 0), ov = Along(origin_, 1);
    for (int32_t y = first(minV, ov, height_); y <= last(maxV, ov, height_); ++y)
      for (int32_t x = first(minU, ou, width_); x <= last(maxU, ou, width_); ++x)
        if (walkable_[Index({x, y})] && under(CenterOf({x, y}))) walkable_[Index({x, y})] = 0;
  };
  constexpr float kOn = 1e-5f;
  if (plane_ == Plane::XZ) {
    for (Collider* c : PhysicsWorld::Current().Colliders()) {
      if (!c->IsLive() || c->isTrigger || !LayerMask::Contains(obstacleMask, c->gameObject()->layer()))
        continue;
      const Bounds b = c->bounds();
      cover(b.min().x, b.min().z, b.max().x, b.max().z, [&](Vector3 p) {
        p.y = std::clamp(p.y, b.min().y, b.max().y);  // under it, at whatever height it stands
        const Vector3 q = c->ClosestPoint(p);
        return (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z) <= kOn * cellSize_;
      });
    }
  } else {
    for (Collider2D* c : PhysicsWorld2D::Current().Colliders()) {
      if (!c->IsLive() || c->isTrigger || !LayerMask::Contains(obstacleMask, c->gameObject()->layer()))
        continue;
      const Bounds b = c->bounds();
      cover(b.min().x, b.min().y, b.max().x, b.max().y, [&](const Vector3& p) {
        const base::Vector2 q = c->ClosestPoint(base::Vector2(p.x, p.y));
        return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) <= kOn * cellSize_;
      });
    }
  }
}

bool PathGrid::UpdateGraphs(const Bounds& bounds, uint32_t tag) {
  const Vector3 lo = bounds.min(), hi = bounds.max();
  const bool finite = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z) &&
                      std::isfinite(hi.x) && std::isfinite(hi.y) && std::isfinite(hi.z);
  if (!finite || tag > 31) {
    WriteLog(LogLevel::Error, !finite
                                  ? "PathGrid: UpdateGraphs refused: bounds not finite"
                                  : "PathGrid: UpdateGraphs refused: tag > 31 (" + std::to_string(tag) + ")");
    return false;
  }
  Changed();
  const float u0 = Along(lo, 0), v0 = Along(lo, 1), u1 = Along(hi, 0), v1 = Along(hi, 1);
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const Vector3 c = CenterOf({x, y});
      const float u = Along(c, 0), v = Along(c, 1);
      if (u >= u0 && u <= u1 && v >= v0 && v <= v1) tags_[Index({x, y})] = tag;
    }
  }
  return true;
}

NearestNode PathGrid::GetNearest(const Vector3& point, uint32_t traversableTags) const {
  NearestNode out;
  auto c = NearestWalkableCell(point, traversableTags);
  if (!c) return out;
  out.found = true;
  out.node = *c;
  // The point of the node's square closest to the point, at the grid's height.
  const Vector3 centre = CenterOf(*c);
  const float half = cellSize_ / 2;
  const float u = std::isfinite(point.x) ? std::clamp(point.x, centre.x - half, centre.x + half) : centre.x;
  const float pv = Along(point, 1), cv = Along(centre, 1);
  const float v = std::isfinite(pv) ? std::clamp(pv, cv - half, cv + half) : cv;
  out.position = plane_ == Plane::XZ ? Vector3(u, centre.y, v) : Vector3(u, v, centre.z);
  return out;
}

void PathGrid::SetWalkable(GridCell c, bool walkable) {
  Changed();
  if (Contains(c)) walkable_[Index(c)] = walkable ? 1 : 0;
}

void PathGrid::SetWalkableRect(GridCell from, GridCell to, bool walkable) {
  Changed();
  for (int32_t y = std::max(0, std::min(from.y, to.y)); y <= std::min(height_ - 1, std::max(from.y, to.y));
       ++y)
    for (int32_t x = std::max(0, std::min(from.x, to.x)); x <= std::min(width_ - 1, std::max(from.x, to.x));
         ++x)
      walkable_[Index({x, y})] = walkable ? 1 : 0;
}

void PathGrid::SetTag(GridCell c, uint32_t tag) {
  Changed();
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

std::optional<GridCell> PathGrid::NearestWalkableCell(const Vector3& world, uint32_t traversableTags) const {
  const GridCell at = CellAt(world);
  if (IsTraversable(at, traversableTags)) return at;
  const int32_t maxRing = std::max(width_, height_);
  for (int32_t r = 1; r <= maxRing; ++r) {
    std::optional<GridCell> best;
    float bestD = 0;
    for (int32_t y = at.y - r; y <= at.y + r; ++y) {
      for (int32_t x = at.x - r; x <= at.x + r; ++x) {
        if (std::abs(x - at.x) != r && std::abs(y - at.y) != r) continue;  // the ring only
        const GridCell c{x, y};
        if (!IsTraversable(c, traversableTags)) continue;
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

bool PathGrid::FindPath(const Vector3& start, const Vector3& goal, std::vector<GridCell>& out,
                        uint32_t traversableTags) const {
  auto s = NearestWalkableCell(start, traversableTags);
  out.clear();
  if (!s) return false;
  return FindPath(*s, CellAt(goal), out, traversableTags);
}

size_t PathGrid::QuestionHash::operator()(const Question& q) const {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const uint32_t w : {static_cast<uint32_t>(q.startX), static_cast<uint32_t>(q.startY),
                           static_cast<uint32_t>(q.goalX), static_cast<uint32_t>(q.goalY), q.tags})
    h = (h ^ w) * 0x100000001B3ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

bool PathGrid::FindPath(GridCell start, GridCell goal, std::vector<GridCell>& out,
                        uint32_t traversableTags) const {
  // The search reads nothing but its inputs and the grid, so an answer stands until the grid changes.
  const Question question{start.x, start.y, goal.x, goal.y, traversableTags};
  if (const auto kept = answers_.find(question); kept != answers_.end()) {
    out.assign(kept->second.path.begin(), kept->second.path.end());
    return kept->second.found;
  }
  const bool found = Search(start, goal, out, traversableTags);
  if (answers_.size() >= kKeptAnswers) answers_.clear();
  answers_.emplace(question, Answer{found, out});
  return found;
}

void PathGrid::BuildCodes() const {
  const int32_t w = width_ + 2;
  codes_.assign(static_cast<size_t>(w) * (height_ + 2), kShut);
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      const size_t i = static_cast<size_t>(Index({x, y}));
      codes_[static_cast<size_t>(y + 1) * w + (x + 1)] =
          walkable_[i] ? static_cast<uint8_t>(tags_[i] & 31u) : kShut;
    }
  codesValid_ = true;
}

const std::vector<int32_t>& PathGrid::RegionsFor(uint32_t traversableTags) const {
  for (const Regions& r : regions_)
    if (r.tags == traversableTags) return r.label;
  if (regions_.size() >= kKeptRegions) regions_.erase(regions_.begin());
  Regions& made = regions_.emplace_back();
  made.tags = traversableTags;
  // A diagonal step needs both cells beside it open, so what 8 neighbours reach, 4 reach.
  const int32_t w = width_ + 2;
  const uint64_t mask = traversableTags;
  const auto passable = [&](size_t i) { return ((mask >> codes_[i]) & 1u) != 0; };
  made.label.assign(codes_.size(), 0);
  std::vector<int32_t> todo;
  int32_t next = 0;
  for (size_t seed = 0; seed < codes_.size(); ++seed) {
    if (made.label[seed] != 0 || !passable(seed)) continue;
    made.label[seed] = ++next;
    todo.assign(1, static_cast<int32_t>(seed));
    while (!todo.empty()) {
      const int32_t i = todo.back();
      todo.pop_back();
      for (const int32_t j : {i + 1, i - 1, i + w, i - w}) {
        // The border is shut to every mask, so a neighbour of an open cell is always a cell.
        if (made.label[j] != 0 || !passable(static_cast<size_t>(j))) continue;
        made.label[j] = next;
        todo.push_back(j);
      }
    }
  }
  return made.label;
}

bool PathGrid::Search(GridCell start, GridCell goal, std::vector<GridCell>& out,
                      uint32_t traversableTags) const {
  out.clear();
  if (!IsTraversable(start, traversableTags)) {
    auto s = NearestWalkableCell(CenterOf(start), traversableTags);
    if (!s) return false;
    start = *s;
  }
  goal = {std::clamp(goal.x, 0, width_ - 1), std::clamp(goal.y, 0, height_ - 1)};
  if (!codesValid_) BuildCodes();
  // The search runs on the bordered cells: a neighbour of a grid cell is always a cell of the
  // bordered grid, and the border is shut to every mask.
  const int32_t w = width_ + 2;
  const size_t n = codes_.size();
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
  // A code is a tag (0-31) or kShut, whose bit is above the mask's 32.
  const uint64_t mask = traversableTags;
  const uint8_t* codes = codes_.data();
  const auto passable = [&](int32_t i) { return ((mask >> codes[i]) & 1u) != 0; };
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
  const auto bordered = [w](GridCell c) { return (c.y + 1) * w + (c.x + 1); };
  const int32_t startIndex = bordered(start), goalIndex = bordered(goal);
  visit(startIndex);
  g_[startIndex] = 0;
  const float h0 = Octile(start, goal);
  open_.push_back({PackFH(h0, h0), order++, startIndex});
  int32_t best = startIndex;
  float bestH = h0, bestG = 0;
  // A goal outside the start's region: the answer is the nearest of the region's cells to it, so
  // the search may stop once it has closed every cell as near as the nearest (their number known
  // from the rings round the goal, each ring no nearer than its distance). Until then it closes the
  // cells in the order it always does, and nothing closed later could change the answer: a cell
  // farther from the goal never replaces the best, and the path to a closed cell is fixed.
  int32_t nearestLeft = -1;
  float nearestH = 0;
  if (const std::vector<int32_t>& region = RegionsFor(traversableTags);
      startIndex != goalIndex && region[goalIndex] != region[startIndex]) {
    const int32_t home = region[startIndex];
    nearestLeft = 0;
    nearestH = INFINITY;
    for (int32_t r = 0; static_cast<float>(r) <= nearestH && r <= std::max(width_, height_); ++r) {
      const auto consider = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || region[bordered({x, y})] != home) return;
        const float h = Octile({x, y}, goal);
        if (h < nearestH) {
          nearestH = h;
          nearestLeft = 0;
        }
        if (h == nearestH) ++nearestLeft;
      };
      if (r == 0) {
        consider(goal.x, goal.y);
        continue;
      }
      for (int32_t d = -r; d < r; ++d) {  // each side of the ring once, corners included
        consider(goal.x + d, goal.y - r);
        consider(goal.x + r, goal.y + d);
        consider(goal.x - d, goal.y + r);
        consider(goal.x - r, goal.y - d);
      }
    }
  }
  static constexpr int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  const int32_t step[8] = {1, -1, w, -w, 1 + w, 1 - w, -1 + w, -1 - w};
  int32_t reached = -1;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return Later(a, b); });
    const Open top = open_.back();
    open_.pop_back();
    const int32_t i = top.index;
    if (closed_[i]) continue;
    closed_[i] = 1;
    const GridCell c{i % w - 1, i / w - 1};
    // Remember the reachable cell nearest the goal, for a goal that cannot be reached.
    if (top.h() < bestH || (top.h() == bestH && g_[i] < bestG)) {
      best = i;
      bestH = top.h();
      bestG = g_[i];
    }
    if (i == goalIndex) {
      reached = i;
      break;
    }
    if (nearestLeft > 0 && top.h() == nearestH && --nearestLeft == 0) break;
    for (int k = 0; k < 8; ++k) {
      const int32_t j = i + step[k];
      if (!passable(j)) continue;
      if (k >= 4 && (!passable(i + dx[k]) || !passable(i + dy[k] * w))) continue;
      visit(j);
      if (closed_[j]) continue;
      const float g = g_[i] + (k >= 4 ? kDiagonal : 1.0f);
      if (g >= g_[j]) continue;
      g_[j] = g;
      parent_[j] = i;
      const float h = Octile({c.x + dx[k], c.y + dy[k]}, goal);
      open_.push_back({PackFH(g + h, h), order++, j});
      std::push_heap(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return Later(a, b); });
    }
  }
  for (int32_t i = reached >= 0 ? reached : best; i >= 0; i = parent_[i])
    out.push_back({i % w - 1, i / w - 1});
  std::reverse(out.begin(), out.end());
  return true;
}

}  // namespace engine
