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
  if (!hasTarget_) return {};
  const Vector2 to = Flat(target_) - Flat(transform()->position());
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

// Past this many cells per agent the cells grow: a grid is never much larger than its crowd.
constexpr int64_t kCellsPerAgent = 4;

// An agent avoids at most this many others, the nearest; under the cap every one in its reach, in
// the order the agents were enabled, so that a crowd under it moves as it would with no cap.
constexpr size_t kMostNeighbours = 32;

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
  // Cells half the longest reach wide: a search looks at the cells of a square a little over twice
  // its reach across.
  float cell = std::isfinite(reach) ? std::max(reach / 2, 1e-3f) : 1.0f;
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

// The live indices whose places may lie within reach of `at`, in no particular order.
void Near(const Grid& grid, Vector2 at, float reach, std::vector<uint32_t>& out) {
  out.clear();
  const size_t cells = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
  if (!FinitePlace(at)) {
    // Every distance from a place that is not finite compares as in reach.
    for (uint32_t i = 0; i < grid.flat.size(); ++i) out.push_back(i);
    return;
  }
  // A margin over the reach, so that the rounding of a place's cell never leaves out one the exact
  // distance test would take.
  const float r = std::fabs(reach) * 1.001f + 1e-3f;
  const int32_t cx0 = CellOf(at.x - r, grid.x0, grid.cell, grid.columns);
  const int32_t cx1 = CellOf(at.x + r, grid.x0, grid.cell, grid.columns);
  const int32_t cy0 = CellOf(at.y - r, grid.y0, grid.cell, grid.rows);
  const int32_t cy1 = CellOf(at.y + r, grid.y0, grid.cell, grid.rows);
  for (int32_t y = cy0; y <= cy1; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(grid.columns);
    out.insert(out.end(), grid.members.begin() + grid.start[row + static_cast<size_t>(cx0)],
               grid.members.begin() + grid.start[row + static_cast<size_t>(cx1) + 1]);
  }
  out.insert(out.end(), grid.members.begin() + grid.start[cells],
             grid.members.begin() + grid.start[cells + 1]);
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
  thread_local std::vector<uint32_t> near;
  thread_local std::vector<std::pair<float, uint32_t>> inReach;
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
    const Vector2 pref = a->Preferred(dt);
    const float speed = std::min(a->desiredSpeed_, a->maxSpeed_);
    const Vector2 pa = a->Flat(placed[ia]);
    const Vector2 va2 = a->Flat(a->velocity_);
    const orca::V2 va{va2.x, va2.y};
    lines.clear();
    bases.clear();
    if (a->radius > 0) {
      const float reach2 = a->neighbourDistance * a->neighbourDistance;
      const int plane = a->plane == AvoidanceAgent::Plane::XZ ? 0 : 1;
      if (std::isfinite(reach2)) {
        Grid& grid = grids[plane];
        if (!grid.built) Build(grid, a->plane, longest[plane], placed);
        Near(grid, pa, a->neighbourDistance, near);
      } else {
        // A reach without bound (or not a number, which no distance exceeds) takes every agent.
        near.resize(live.size());
        for (uint32_t i = 0; i < near.size(); ++i) near[i] = i;
      }
      inReach.clear();
      for (const uint32_t ib : near) {
        AvoidanceAgent* b = live[ib];
        if (b == a || b->radius <= 0 || (a->collidesWith & b->layer) == 0) continue;
        const float d2 = (a->Flat(placed[ib]) - pa).sqrMagnitude();
        if (d2 > reach2) continue;
        inReach.emplace_back(std::isnan(d2) ? std::numeric_limits<float>::infinity() : d2, ib);
      }
      // Over the cap, the nearest (ties to the earlier agent); avoided in the live list's order.
      const size_t cap = kMostNeighbours;
      if (inReach.size() > cap) {
        std::nth_element(inReach.begin(), inReach.begin() + static_cast<std::ptrdiff_t>(cap), inReach.end());
        inReach.resize(cap);
      }
      // Read back in the live list's order through a mark per live agent: cheaper than sorting the
      // few dozen each agent avoids, for every agent of the crowd. Each agent is in `near` once, and
      // the marks are cleared as they are read.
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
