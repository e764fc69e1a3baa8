/*
 * Walks agents along grid paths while they steer round each other. SetDestination turns a point
 * into a list of corners, and Preferred gives the full-speed velocity toward the next one. Once
 * per Update tick, Step bends each preferred velocity by the neighbours' half-planes, then hands
 * the results to Move, which advances the position, the corner index and the arrival callback.
 * Agents add themselves to the world's list when enabled and leave it when disabled or destroyed.
 */
#include "engine/navigation/PathAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/navigation/Orca.h"

namespace engine {

namespace {

constexpr float kArrived = 1e-4f;

// The agent's ground: x-z, or x-y on a 2D grid.
struct Ground {
  bool xy = false;
  float U(const Vector3& v) const { return v.x; }
  float V(const Vector3& v) const { return xy ? v.y : v.z; }
  // The axis off the ground comes from keep, as u and v cover only the other two.
  Vector3 Make(float u, float v, const Vector3& keep) const {
    return xy ? Vector3(u, v, keep.z) : Vector3(u, keep.y, v);
  }
};

using orca::Line;
using orca::OrcaLine;
using orca::Solve;
using orca::V2;

}  // namespace

NavigationWorld::NavigationWorld() {
  Engine::Get().AddTicker(Engine::Phase::Update, [this] {
    Step(static_cast<float>(Engine::Get().deltaTime()));
    return true;
  });
}

NavigationWorld& NavigationWorld::Current() { return Engine::Get().Service<NavigationWorld>(); }

void NavigationWorld::Step(float dt) {
  // Also turns away a dt that is not a number; OrcaLine divides by dt when agents overlap.
  if (!(dt > 0)) return;
  const Ground ground{grid_ && grid_->plane() == PathGrid::Plane::XY};
  // A snapshot, because callbacks run from Move may enable or disable agents and so change agents_
  // during the loop.
  std::vector<Ref<PathAgent>> live;
  for (PathAgent* a : agents_)
    if (a->isActiveAndEnabled() && a->on_) live.emplace_back(a);
  std::vector<Line> lines;
  std::vector<V2> bases;
  for (auto& ref : live) {
    PathAgent* a = ref.Get();
    const Vector3 pref3 = a->Preferred();
    V2 preferred{ground.U(pref3), ground.V(pref3)};
    const float speed = std::max(0.0f, a->maxSpeed);
    // Nothing to solve: an agent without radius walks its preferred velocity unhindered, and one
    // with nowhere to go stays put rather than being pushed aside.
    if (a->radius <= 0 || speed == 0 || preferred.Len2() == 0) {
      a->newVelocity_ = speed == 0 ? Vector3() : pref3;
      continue;
    }
    const Vector3 pa = a->transform()->position();
    const V2 va{ground.U(a->velocity_), ground.V(a->velocity_)};
    lines.clear();
    bases.clear();
    // Past a in the list, b comes after it: of two on one spot, each steps its own way.
    bool aFirst = false;
    for (auto& other : live) {
      PathAgent* b = other.Get();
      if (b == a) aFirst = true;
      if (b == a || b->radius <= 0) continue;
      const Vector3 pb = b->transform()->position();
      const V2 p{ground.U(pb) - ground.U(pa), ground.V(pb) - ground.V(pa)};
      if (p.Len2() > a->neighbourDistance * a->neighbourDistance) continue;
      const V2 vb{ground.U(b->velocity_), ground.V(b->velocity_)};
      // Both velocities are those of the last step, since velocity_ is not written until the
      // second loop; the outcome does not hang on who is solved first.
      lines.push_back(OrcaLine(p, va - vb, a->radius + b->radius, std::max(0.01f, a->timeHorizon), dt,
                               aFirst ? V2{1, 0} : V2{-1, 0}));
      // One base per line, at the same index: OrcaLine's point is relative to this agent's
      // velocity, and Solve adds the base back.
      bases.push_back(va);
    }
    const V2 v = Solve(lines, bases, preferred, speed);
    a->newVelocity_ = ground.Make(v.x, v.y, Vector3());
    if (ground.xy) {
      a->newVelocity_.z = 0;
    } else {
      a->newVelocity_.y = 0;
    }
  }
  // Moving starts once every velocity is known, so all agents were solved from the same positions.
  for (auto& ref : live) {
    if (PathAgent* a = ref.Get()) a->Move(a->newVelocity_, dt);
  }
}

PathAgent::~PathAgent() {
  if (!registered_) return;
  if (Engine* e = Engine::Current()) {
    if (auto* w = e->FindService<NavigationWorld>()) std::erase(w->agents_, this);
  }
}

void PathAgent::OnEnable() {
  // Keeps an agent from entering the list twice, which would have it stepped twice a frame.
  if (registered_) return;
  NavigationWorld::Current().agents_.push_back(this);
  registered_ = true;
}

// The path and destination stay, so an agent enabled again walks on from where it stands.
void PathAgent::OnDisable() {
  if (!registered_) return;
  if (auto* w = Engine::Get().FindService<NavigationWorld>()) std::erase(w->agents_, this);
  registered_ = false;
  velocity_ = {};
}

// Replaces any walk under way; the earlier callback is dropped without being called.
void PathAgent::SetDestination(const Vector3& point, std::function<void()> onReached) {
  path_.clear();
  next_ = 0;
  destination_ = point;
  hasDestination_ = true;
  onReached_ = std::move(onReached);
  const Vector3 here = transform()->position();
  const PathGrid* grid = NavigationWorld::Current().grid();
  if (!grid) {
    path_.push_back(point);  // no grid: straight there
    return;
  }
  std::vector<GridCell> cells;
  grid->FindPath(here, point, cells, traversableTags);
  const bool xy = grid->plane() == PathGrid::Plane::XY;
  // Corners take the agent's own height, because the stopping test in Move measures the full
  // distance, height included.
  auto keepHeight = [&](Vector3 p) {
    (xy ? p.z : p.y) = xy ? here.z : here.y;
    return p;
  };
  // The cells after the first, with the goal itself when its cell was reached.
  for (size_t i = 1; i < cells.size(); ++i) path_.push_back(keepHeight(grid->CenterOf(cells[i])));
  const GridCell goalCell = grid->CellAt(point);
  // The exact goal replaces the centre of its cell: cells A, B, C with the goal in C give B's
  // centre, then the point. When start and goal share a cell, the path is just the point.
  if (!cells.empty() && cells.back() == goalCell && grid->IsWalkable(goalCell) && grid->IsInside(point)) {
    if (!path_.empty()) path_.pop_back();
    path_.push_back(keepHeight(point));
  } else if (path_.empty() && !cells.empty()) {
    path_.push_back(keepHeight(grid->CenterOf(cells.back())));
  }
}

// Ends the walk without calling the arrival callback.
void PathAgent::Stop() {
  hasDestination_ = false;
  path_.clear();
  next_ = 0;
  velocity_ = {};
  onReached_ = nullptr;
}

// An agent switched off stays registered and keeps its path, but Step leaves it out, so it neither
// moves nor is avoided.
void PathAgent::SetOn(bool on) {
  on_ = on;
  if (!on) velocity_ = {};
}

Vector3 PathAgent::Preferred() const {
  if (!hasDestination_ || next_ >= path_.size() || !(maxSpeed > 0)) return {};
  const Vector3 here = transform()->position();
  Vector3 to = path_[next_] - here;
  const bool xy =
      NavigationWorld::Current().grid() && NavigationWorld::Current().grid()->plane() == PathGrid::Plane::XY;
  (xy ? to.z : to.y) = 0;
  const float d = to.magnitude();
  if (d <= 1e-6f) return {};
  return to * (maxSpeed / d);
}

void PathAgent::Move(const Vector3& v, float dt) {
  velocity_ = v;
  Transform* t = transform();
  if (hasDestination_ && next_ < path_.size()) {
    // Never overshoot the corner being walked to.
    Vector3 to = path_[next_] - t->position();
    const bool xy = NavigationWorld::Current().grid() &&
                    NavigationWorld::Current().grid()->plane() == PathGrid::Plane::XY;
    (xy ? to.z : to.y) = 0;
    const float left = to.magnitude();
    const Vector3 step = v * dt;
    // On the corner already (frame sums land a hair short), or about to pass it: take it.
    if (left <= kArrived || (step.magnitude() >= left && Vector3::Dot(step, to) > 0)) {
      t->SetPosition(t->position() + to);
      ++next_;
    } else {
      t->SetPosition(t->position() + step);
    }
    // Stopping distance applies to the last corner alone; earlier ones must be reached.
    if (next_ >= path_.size() ||
        (next_ == path_.size() - 1 && (path_.back() - t->position()).magnitude() <= stoppingDistance)) {
      hasDestination_ = false;
      velocity_ = {};
      // The callback is moved out and the walk closed before it runs, so it can call
      // SetDestination and the new walk is not overwritten here.
      auto done = std::move(onReached_);
      onReached_ = nullptr;
      if (onSteer) onSteer(velocity_);
      if (done) done();
      return;
    }
  } else {
    t->SetPosition(t->position() + v * dt);
  }
  if (onSteer) onSteer(velocity_);
}

}  // namespace engine
