#include "engine/navigation/PathGrid.h"

#include <algorithm>
#include <bit>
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
  nodes_.clear();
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

const PathGrid::MaskCells& PathGrid::CellsFor(uint32_t traversableTags) const {
  for (const MaskCells& m : masks_)
    if (m.tags == traversableTags) return m;
  if (masks_.size() >= kKeptMasks) masks_.erase(masks_.begin());
  MaskCells& made = masks_.emplace_back();
  made.tags = traversableTags;
  const int32_t w = width_ + 2;
  // A code is a tag (0-31) or kShut, whose bit is above the mask's 32.
  for (uint8_t code = 0; code <= kShut; ++code)
    made.open[code] = static_cast<uint8_t>((uint64_t{traversableTags} >> code) & 1u);
  made.steps.assign(codes_.size(), 0);
  // The regions: a diagonal step needs both cells beside it open, so what 8 neighbours reach, 4
  // reach. Each row's runs of open cells get a label, joined (a union-find on the labels) with the
  // labels of the row above that they touch; then each run takes its label's root. The border is
  // shut to every mask, so only the rows and columns inside it hold runs.
  std::vector<int32_t>& region = made.region;
  region.assign(codes_.size(), 0);
  std::vector<int32_t> root(1, 0);
  const auto find = [&](int32_t l) {
    while (root[l] != l) l = root[l] = root[root[l]];
    return l;
  };
  struct Run {
    int32_t from, to, label;
  };
  std::vector<Run> runs;
  const uint8_t* codes = codes_.data();
  for (int32_t y = 1; y <= height_; ++y) {
    const int32_t row = y * w;
    for (int32_t x = 1; x <= width_;) {
      if (!made.open[codes[row + x]]) {
        ++x;
        continue;
      }
      const int32_t from = row + x;
      while (x <= width_ && made.open[codes[row + x]]) ++x;
      const int32_t to = row + x;
      int32_t label = 0;
      for (int32_t i = from; i < to; ++i) {
        const int32_t above = region[i - w];
        if (above == 0 || above == label) continue;
        if (label == 0) {
          label = find(above);
        } else {
          const int32_t a = find(above), b = find(label);
          label = std::min(a, b);
          root[std::max(a, b)] = label;
        }
      }
      if (label == 0) {
        label = static_cast<int32_t>(root.size());
        root.push_back(label);
      }
      std::fill(region.begin() + from, region.begin() + to, label);
      runs.push_back({from, to, label});
    }
  }
  for (const Run& run : runs)
    if (const int32_t label = find(run.label); label != run.label)
      std::fill(region.begin() + run.from, region.begin() + run.to, label);
  return made;
}

uint16_t PathGrid::MaskCells::StepsOf(const uint8_t* codes, int32_t i, int32_t w) const {
  const auto at = [&](int32_t j) -> unsigned { return open[codes[j]]; };
  const unsigned right = at(i + 1), left = at(i - 1), down = at(i + w), up = at(i - w);
  return static_cast<uint16_t>(kStepsKnown | right | left << 1 | down << 2 | up << 3 |
                               (at(i + 1 + w) & right & down) << 4 | (at(i + 1 - w) & right & up) << 5 |
                               (at(i - 1 + w) & left & down) << 6 | (at(i - 1 - w) & left & up) << 7);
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
  if (nodes_.size() != n) nodes_.assign(n, Node{0, -1, 0, 0});
  if (++search_ == 0) {  // the stamps wrapped: start them over
    for (Node& node : nodes_) node.stamp = 0;
    search_ = 1;
  }
  const MaskCells& cells = CellsFor(traversableTags);
  Node* const nodes = nodes_.data();
  uint16_t* const steps = cells.steps.data();
  const uint8_t* const codes = codes_.data();
  open_.clear();
  uint32_t order = 0;
  const auto bordered = [w](GridCell c) { return (c.y + 1) * w + (c.x + 1); };
  const int32_t startIndex = bordered(start), goalIndex = bordered(goal);
  nodes[startIndex] = Node{0, -1, search_, 0};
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
  if (const std::vector<int32_t>& region = cells.region;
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
  static constexpr float cost[8] = {1, 1, 1, 1, kDiagonal, kDiagonal, kDiagonal, kDiagonal};
  const int32_t step[8] = {1, -1, w, -w, 1 + w, 1 - w, -1 + w, -1 - w};
  const auto later = [](const Open& a, const Open& b) { return Later(a, b); };
  // The cell to close next when it is known without the heap: the first in order of the cells a
  // closing has just opened, when it comes before every cell in the heap (walking toward the goal,
  // one mostly does). The order is total (no two cells are found at once), so closing it without
  // its push and pop closes the same cells in the same order.
  Open ahead = open_.back();
  bool hasAhead = true;
  open_.clear();
  Open opened[8];
  int32_t reached = -1;
  while (hasAhead || !open_.empty()) {
    Open top;
    if (hasAhead) {
      top = ahead;
      hasAhead = false;
    } else {
      std::pop_heap(open_.begin(), open_.end(), later);
      top = open_.back();
      open_.pop_back();
    }
    const int32_t i = top.index;
    Node& at = nodes[i];
    if (at.closed) continue;
    at.closed = 1;
    const float gi = at.g;
    // Remember the reachable cell nearest the goal, for a goal that cannot be reached.
    if (top.h() < bestH || (top.h() == bestH && gi < bestG)) {
      best = i;
      bestH = top.h();
      bestG = gi;
    }
    if (i == goalIndex) {
      reached = i;
      break;
    }
    if (nearestLeft > 0 && top.h() == nearestH && --nearestLeft == 0) break;
    const GridCell c{i % w - 1, i / w - 1};
    // The steps in the order of k, as the bits are read from the lowest.
    if (steps[i] == 0) steps[i] = cells.StepsOf(codes, i, w);
    int32_t count = 0;
    for (uint32_t bits = steps[i] & 0xFFu; bits != 0; bits &= bits - 1) {
      const int k = std::countr_zero(bits);
      const int32_t j = i + step[k];
      Node& next = nodes[j];
      const float g = gi + cost[k];
      if (next.stamp == search_) {
        if (next.closed || g >= next.g) continue;
      } else {
        next.stamp = search_;
        next.closed = 0;
      }
      next.g = g;
      next.parent = i;
      const float h = Octile({c.x + dx[k], c.y + dy[k]}, goal);
      opened[count++] = {PackFH(g + h, h), order++, j};
    }
    if (count == 0) continue;
    int32_t first = 0;
    for (int32_t q = 1; q < count; ++q)
      if (Later(opened[first], opened[q])) first = q;
    hasAhead = open_.empty() || Later(open_.front(), opened[first]);
    if (hasAhead) ahead = opened[first];
    for (int32_t q = 0; q < count; ++q) {
      if (hasAhead && q == first) continue;
      open_.push_back(opened[q]);
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }
  for (int32_t i = reached >= 0 ? reached : best; i >= 0; i = nodes[i].parent)
    out.push_back({i % w - 1, i / w - 1});
  std::reverse(out.begin(), out.end());
  return true;
}

}  // namespace engine
