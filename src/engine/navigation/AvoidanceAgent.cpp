#include "engine/navigation/AvoidanceAgent.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/navigation/Orca.h"

namespace engine {

using base::Vector2;

Vector2 AvoidanceAgent::Flat(const Vector3& v) const {
  return plane == Plane::XZ ? Vector2(v.x, v.z) : Vector2(v.x, v.y);
}

Vector3 AvoidanceAgent::Lift(Vector2 v) const {
  return plane == Plane::XZ ? Vector3(v.x, 0, v.y) : Vector3(v.x, v.y, 0);
}

void AvoidanceAgent::SetTarget(const Vector3& point, float desiredSpeed, float maxSpeed) {
  const bool finite = std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
  hasTarget_ = finite;
  if (finite) target_ = point;
  desiredSpeed_ = std::isfinite(desiredSpeed) ? std::max(0.0f, desiredSpeed) : 0.0f;
  maxSpeed_ = std::isfinite(maxSpeed) ? std::max(0.0f, maxSpeed) : 0.0f;
  if (fresh_ || !registered_) velocity_ = Lift(Preferred(0));
}

Vector2 AvoidanceAgent::Preferred(float dt) const {
  return hasTarget_ ? Preferred(dt, transform()->position()) : Vector2();
}

Vector2 AvoidanceAgent::Preferred(float dt, const Vector3& position) const {
  if (!hasTarget_) return {};
  const Vector2 to = Flat(target_) - Flat(position);
  const float distance = to.magnitude();
  const float speed = std::min(desiredSpeed_, maxSpeed_);
  if (distance <= 1e-5f || speed <= 0) return {};
  // Slow down so as to arrive rather than overshoot within one step.
  const float v = dt > 0 ? std::min(speed, distance / dt) : speed;
  return to * (v / distance);
}

Vector3 AvoidanceAgent::CalculateMovementDelta(float deltaTime) const {
  return CalculateMovementDelta(transform()->position(), deltaTime);
}

Vector3 AvoidanceAgent::CalculateMovementDelta(const Vector3& position, float deltaTime) const {
  if (!isActiveAndEnabled() || locked || !hasTarget_ || !(deltaTime > 0)) return {};
  Vector2 v = fresh_ ? Preferred(deltaTime) : Flat(velocity_);
  const Vector2 to = Flat(target_) - Flat(position);
  Vector2 step = v * deltaTime;
  if (step.magnitude() > to.magnitude() && to.magnitude() < 1e-3f + maxSpeed_ * deltaTime) {
    // Close enough to land on the target this frame.
    step = to;
  }
  return Lift(step);
}

void AvoidanceAgent::OnEnable() {
  if (registered_) return;
  registered_ = true;
  AvoidanceWorld::Current().agents_.push_back(this);
}

void AvoidanceAgent::OnDisable() {
  velocity_ = Vector3();
  fresh_ = true;
}

AvoidanceAgent::~AvoidanceAgent() {
  if (registered_ && Engine::Current()) std::erase(AvoidanceWorld::Current().agents_, this);
}

AvoidanceWorld::AvoidanceWorld() {
  Engine::Get().AddTicker(Engine::Phase::Update, [this] {
    Step(static_cast<float>(Engine::Get().deltaTime()));
    return true;
  });
}

AvoidanceWorld& AvoidanceWorld::Current() { return Engine::Get().Service<AvoidanceWorld>(); }

namespace {

bool FinitePlace(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A cell coordinate of the grid, clamped into it (a place beyond the grid's edge is in its edge
// cell) before it becomes an integer.
int32_t CellOf(float along, float from, float cell, int32_t cells) {
  const float at = (along - from) / cell;
  if (!(at > 0)) return 0;
  if (at >= static_cast<float>(cells - 1)) return cells - 1;
  return static_cast<int32_t>(at);
}

// Up to this many live agents, each agent's neighbours are looked for among every one of them
// rather than in a grid.
constexpr size_t kReadAllUpTo = 32;

// Past this many cells per agent the cells grow: a grid is never much larger than its crowd.
constexpr int64_t kCellsPerAgent = 4;
// How many agents a cell holds on average over the crowd's extent, where the reach allows.
constexpr float kAgentsPerCell = 2;

// The live agents' places on one plane, bucketed by square cells: each agent's neighbours are
// looked for among the cells its reach touches rather than among every other agent. Within a cell
// the agents keep the order of the live list.
struct Grid {
  bool built = false;
  float cell = 1, x0 = 0, y0 = 0;
  int32_t columns = 1, rows = 1;
  std::vector<Vector2> flat;      // each live agent's place on the plane
  std::vector<uint32_t> start;    // per cell, its first entry in `members`; then the unplaced, then the end
  std::vector<uint32_t> members;  // live indices, cell by cell
};

void Build(Grid& grid, AvoidanceAgent::Plane plane, float reach, const std::vector<Vector3>& placed) {
  grid.built = true;
  grid.flat.clear();
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
  for (const Vector3& p : placed) {
    const Vector2 f = plane == AvoidanceAgent::Plane::XZ ? Vector2(p.x, p.z) : Vector2(p.x, p.y);
    grid.flat.push_back(f);
    if (!FinitePlace(f)) continue;
    x0 = std::min(x0, f.x), y0 = std::min(y0, f.y), x1 = std::max(x1, f.x), y1 = std::max(y1, f.y);
  }
  // No place, or places too far apart for a width: one cell.
  if (x1 < x0 || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) x1 = x0 = y1 = y0 = 0;
  // Cells about two agents' room wide, as the crowd stands over its extent, so that the search of
  // an agent's nearest reads a few agents a cell however tight the crowd; at most half the longest
  // reach (a search reads the cells of a square a little over twice its reach across) and at least
  // an eighth of it, so that one alone in the open reads at most some 300 mostly empty cells.
  float cell = std::isfinite(reach) ? std::max(reach / 2, 1e-3f) : 1.0f;
  const float room = (x1 - x0) * (y1 - y0) / (static_cast<float>(placed.size()) / kAgentsPerCell);
  if (std::isfinite(room) && room > 0) cell = std::clamp(std::sqrt(room), cell / 4, cell);
  const int64_t most = kCellsPerAgent * static_cast<int64_t>(placed.size()) + 16;
  const auto cellsAcross = [&](float from, float to) {
    return static_cast<int64_t>(std::min((to - from) / cell, 1e9f)) + 1;
  };
  while (!(cellsAcross(x0, x1) * cellsAcross(y0, y1) <= most)) cell *= 2;
  grid.cell = cell, grid.x0 = x0, grid.y0 = y0;
  grid.columns = static_cast<int32_t>(cellsAcross(x0, x1));
  grid.rows = static_cast<int32_t>(cellsAcross(y0, y1));
  // Counted into cells, then placed in the live list's order; a place that is not finite is in
  // reach of every agent (its distance compares as no distance does), kept in a last cell of its own.
  const size_t cells = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
  const size_t unplaced = cells;
  grid.start.assign(cells + 2, 0);
  const auto cellOf = [&](Vector2 f) -> size_t {
    if (!FinitePlace(f)) return unplaced;
    return static_cast<size_t>(CellOf(f.y, y0, cell, grid.rows)) * static_cast<size_t>(grid.columns) +
           static_cast<size_t>(CellOf(f.x, x0, cell, grid.columns));
  };
  for (const Vector2& f : grid.flat) ++grid.start[cellOf(f) + 1];
  for (size_t c = 1; c < grid.start.size(); ++c) grid.start[c] += grid.start[c - 1];
  grid.members.assign(grid.flat.size(), 0);
  thread_local std::vector<uint32_t> filled;
  filled.assign(grid.start.begin(), grid.start.end() - 1);
  for (size_t i = 0; i < grid.flat.size(); ++i)
    grid.members[filled[cellOf(grid.flat[i])]++] = static_cast<uint32_t>(i);
}

// A distance found, as the nearest are chosen by: a distance that is not a number is no nearer
// than any other (it is still in reach, as the exact test takes it).
using Found = std::pair<float, uint32_t>;  // squared distance, live index

// Every live agent within reach of `at` that `takes` accepts ((index, squared distance) -> in
// reach and avoided), with its squared distance, into out, in no particular order; past `cap`
// (at least 1) only the `cap` nearest (by distance, then by index, the order the caller chooses
// them in). The cells are read ring by ring out from the one `at` is in, and the search stops at
// the first ring past which no agent can be nearer than the cap-th nearest found: in a crowd each
// agent reads the few cells round it instead of every cell its reach touches, and the cap chosen
// from what was read are the ones a read of every cell would choose.
template <class Takes>
void InReach(const Grid& grid, Vector2 at, float reach, size_t cap, const Takes& takes,
             std::vector<Found>& out) {
  out.clear();
  // Once `cap` are found they are kept as a heap with the farthest on top, and one nearer than it
  // takes its place: out holds the cap nearest of what was read, and the top is the bound.
  const auto take = [&](uint32_t i) {
    const float d2 = (grid.flat[i] - at).sqrMagnitude();
    if (!takes(i, d2)) return;
    const Found found{std::isnan(d2) ? std::numeric_limits<float>::infinity() : d2, i};
    if (out.size() < cap) {
      out.push_back(found);
      if (out.size() == cap) std::make_heap(out.begin(), out.end());
    } else if (found < out.front()) {
      std::pop_heap(out.begin(), out.end());
      out.back() = found;
      std::push_heap(out.begin(), out.end());
    }
  };
  const size_t cells = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
  // The unplaced are in reach of every agent, whatever ring the search stops at.
  for (uint32_t k = grid.start[cells]; k < grid.start[cells + 1]; ++k) take(grid.members[k]);
  if (!FinitePlace(at)) {
    // Every distance from a place that is not finite compares as in reach.
    for (uint32_t k = 0; k < grid.start[cells]; ++k) take(grid.members[k]);
    return;
  }
  // A margin over the reach, so that the rounding of a place's cell never leaves out one the exact
  // distance test would take; the same margin under each ring's bound below.
  const float margin = grid.cell * 1e-3f + 1e-3f;
  const float r = std::fabs(reach) * 1.001f + margin;
  const int32_t cx0 = CellOf(at.x - r, grid.x0, grid.cell, grid.columns);
  const int32_t cx1 = CellOf(at.x + r, grid.x0, grid.cell, grid.columns);
  const int32_t cy0 = CellOf(at.y - r, grid.y0, grid.cell, grid.rows);
  const int32_t cy1 = CellOf(at.y + r, grid.y0, grid.cell, grid.rows);
  const int32_t ax = CellOf(at.x, grid.x0, grid.cell, grid.columns);
  const int32_t ay = CellOf(at.y, grid.y0, grid.cell, grid.rows);
  const auto row = [&](int32_t y, int32_t from, int32_t to) {
    from = std::max(from, cx0), to = std::min(to, cx1);
    if (y < cy0 || y > cy1 || from > to) return;
    const size_t first = static_cast<size_t>(y) * static_cast<size_t>(grid.columns);
    for (uint32_t k = grid.start[first + static_cast<size_t>(from)];
         k < grid.start[first + static_cast<size_t>(to) + 1]; ++k)
      take(grid.members[k]);
  };
  const int32_t rings = std::max({ax - cx0, cx1 - ax, ay - cy0, cy1 - ay});
  for (int32_t ring = 0; ring <= rings; ++ring) {
    if (ring == 0) {
      row(ay, ax, ax);
    } else {
      row(ay - ring, ax - ring, ax + ring);
      row(ay + ring, ax - ring, ax + ring);
      for (int32_t y = ay - ring + 1; y <= ay + ring - 1; ++y) {
        row(y, ax - ring, ax - ring);
        row(y, ax + ring, ax + ring);
      }
    }
    if (out.size() < cap || ring == rings) continue;
    // Whatever lies past this ring is at least this far from `at`: the cap-th nearest found so far
    // being nearer still, no agent past it can be chosen (a tie could be, by its index, so it
    // must be strictly nearer).
    const float left = at.x - (grid.x0 + static_cast<float>(ax - ring) * grid.cell);
    const float right = grid.x0 + static_cast<float>(ax + ring + 1) * grid.cell - at.x;
    const float below = at.y - (grid.y0 + static_cast<float>(ay - ring) * grid.cell);
    const float above = grid.y0 + static_cast<float>(ay + ring + 1) * grid.cell - at.y;
    const float beyond = std::min({left, right, below, above}) - margin;
    if (beyond > 0 && out.front().first < beyond * beyond) return;
  }
}

}  // namespace

void AvoidanceWorld::Step(float dt) {
  if (!(dt > 0)) return;
  // The step's lists keep their memory from step to step, and each live agent's place is read
  // once: nothing moves until the step has worked out every agent's velocity.
  thread_local std::vector<AvoidanceAgent*> live;
  thread_local std::vector<Vector3> placed;
  thread_local std::vector<orca::Line> lines;
  thread_local std::vector<orca::V2> bases;
  thread_local std::vector<Found> inReach;
  thread_local std::vector<uint64_t> chosen;
  thread_local Grid grids[2];
  live.clear();
  placed.clear();
  for (AvoidanceAgent* a : agents_)
    if (a->isActiveAndEnabled()) live.push_back(a);
  for (AvoidanceAgent* a : live) placed.push_back(a->transform()->position());
  chosen.assign((live.size() + 63) / 64, 0);
  // Each plane's grid is built by the first agent that looks for neighbours on it, its cells from
  // the longest finite reach of the agents that will.
  float longest[2] = {0, 0};
  for (AvoidanceAgent* a : live)
    if (!a->locked && a->hasTarget_ && a->radius > 0 && std::isfinite(a->neighbourDistance))
      longest[a->plane == AvoidanceAgent::Plane::XZ ? 0 : 1] =
          std::max(longest[a->plane == AvoidanceAgent::Plane::XZ ? 0 : 1], std::fabs(a->neighbourDistance));
  grids[0].built = grids[1].built = false;
  for (size_t ia = 0; ia < live.size(); ++ia) {
    AvoidanceAgent* a = live[ia];
    if (a->locked || !a->hasTarget_) {
      a->next_ = Vector3();
      continue;
    }
    const Vector2 pref = a->Preferred(dt, placed[ia]);
    const float speed = std::min(a->desiredSpeed_, a->maxSpeed_);
    const Vector2 pa = a->Flat(placed[ia]);
    const Vector2 va2 = a->Flat(a->velocity_);
    const orca::V2 va{va2.x, va2.y};
    lines.clear();
    bases.clear();
    if (a->radius > 0) {
      const float reach2 = a->neighbourDistance * a->neighbourDistance;
      const int plane = a->plane == AvoidanceAgent::Plane::XZ ? 0 : 1;
      const size_t cap = kMostNeighbours;
      const auto takes = [&](uint32_t ib, float d2) {
        const AvoidanceAgent* b = live[ib];
        return b != a && b->radius > 0 && (a->collidesWith & b->layer) != 0 && !(d2 > reach2);
      };
      if (std::isfinite(reach2) && live.size() > kReadAllUpTo) {
        Grid& grid = grids[plane];
        if (!grid.built) Build(grid, a->plane, longest[plane], placed);
        InReach(grid, pa, a->neighbourDistance, cap, takes, inReach);
      } else {
        // A reach without bound (or not a number, which no distance exceeds) takes every agent, and
        // so does a small crowd: reading each of a room's few agents costs less than the grid's
        // rings, which an agent with fewer than the cap in reach reads to the end of its reach.
        // The cap nearest are then chosen below as from the grid's, so the neighbours are the same.
        inReach.clear();
        for (uint32_t ib = 0; ib < live.size(); ++ib) {
          const float d2 = (a->Flat(placed[ib]) - pa).sqrMagnitude();
          if (takes(ib, d2))
            inReach.emplace_back(std::isnan(d2) ? std::numeric_limits<float>::infinity() : d2, ib);
        }
      }
      // Over the cap, the nearest (ties to the earlier agent); avoided in the live list's order.
      if (inReach.size() > cap) {
        std::nth_element(inReach.begin(), inReach.begin() + static_cast<std::ptrdiff_t>(cap), inReach.end());
        inReach.resize(cap);
      }
      // Read back in the live list's order through a mark per live agent: cheaper than sorting the
      // few each agent avoids, for every agent of the crowd. Each agent is in `inReach` once, and the
      // marks are cleared as they are read.
      size_t lowWord = chosen.size(), highWord = 0;
      for (const auto& entry : inReach) {
        const size_t word = entry.second >> 6;
        chosen[word] |= uint64_t{1} << (entry.second & 63u);
        lowWord = std::min(lowWord, word);
        highWord = std::max(highWord, word);
      }
      for (size_t word = lowWord; word <= highWord && word < chosen.size(); ++word) {
        for (uint64_t bits = chosen[word]; bits != 0; bits &= bits - 1) {
          const uint32_t ib = static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
          AvoidanceAgent* b = live[ib];
          // One that gives way to this agent does all the avoiding of the two.
          if (b->givesWayTo == a) continue;
          const Vector2 d = a->Flat(placed[ib]) - pa;
          const bool still = b->locked || !b->hasTarget_;
          const Vector2 vb2 = still ? Vector2() : a->Flat(b->velocity_);
          // Of two on one spot, the one earlier in the list steps one way, the other the other.
          const orca::V2 apart = ia < ib ? orca::V2{1, 0} : orca::V2{-1, 0};
          orca::Line line = orca::OrcaLine({d.x, d.y}, va - orca::V2{vb2.x, vb2.y}, a->radius + b->radius,
                                           std::max(0.01f, a->timeHorizon), dt, apart);
          // One that does not move, or that this agent gives way to, leaves it the whole turn.
          if (still || a->givesWayTo == b) line.point = line.point * 2;
          lines.push_back(line);
          bases.push_back(va);
        }
        chosen[word] = 0;
      }
    }
    const orca::V2 v = orca::Solve(lines, bases, {pref.x, pref.y}, speed);
    a->next_ = a->Lift(Vector2(v.x, v.y));
  }
  for (AvoidanceAgent* a : live) {
    a->velocity_ = a->next_;
    a->fresh_ = false;
  }
}

std::vector<Vector2> NavObstacle2D::WorldPoints() const {
  std::vector<Vector2> out;
  out.reserve(points.size());
  for (const Vector2& p : points) {
    const Vector3 w = transform()->TransformPoint(Vector3(p.x, p.y, 0));
    out.emplace_back(w.x, w.y);
  }
  return out;
}

bool NavObstacle2D::Contains(Vector2 q) const {
  const std::vector<Vector2> w = WorldPoints();
  bool inside = false;
  for (size_t i = 0, j = w.size() - 1; i < w.size(); j = i++) {
    if ((w[i].y > q.y) != (w[j].y > q.y) &&
        q.x < (w[j].x - w[i].x) * (q.y - w[i].y) / (w[j].y - w[i].y) + w[i].x)
      inside = !inside;
  }
  return inside;
}

}  // namespace engine
