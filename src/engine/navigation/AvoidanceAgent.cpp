#include "engine/navigation/AvoidanceAgent.h"

#include <algorithm>
#include <cmath>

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

void AvoidanceWorld::Step(float dt) {
  if (!(dt > 0)) return;
  // The step's lists keep their memory from step to step, and each live agent's place is read
  // once: nothing moves until the step has worked out every agent's velocity.
  thread_local std::vector<AvoidanceAgent*> live;
  thread_local std::vector<Vector3> placed;
  thread_local std::vector<orca::Line> lines;
  thread_local std::vector<orca::V2> bases;
  live.clear();
  placed.clear();
  for (AvoidanceAgent* a : agents_)
    if (a->isActiveAndEnabled()) live.push_back(a);
  for (AvoidanceAgent* a : live) placed.push_back(a->transform()->position());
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
      for (size_t ib = 0; ib < live.size(); ++ib) {
        AvoidanceAgent* b = live[ib];
        if (b == a || b->radius <= 0 || (a->collidesWith & b->layer) == 0) continue;
        const Vector2 d = a->Flat(placed[ib]) - pa;
        if (d.sqrMagnitude() > a->neighbourDistance * a->neighbourDistance) continue;
        const bool still = b->locked || !b->hasTarget_;
        const Vector2 vb2 = still ? Vector2() : a->Flat(b->velocity_);
        orca::Line line = orca::OrcaLine({d.x, d.y}, va - orca::V2{vb2.x, vb2.y}, a->radius + b->radius,
                                         std::max(0.01f, a->timeHorizon), dt);
        // One that does not move leaves the whole turn to this agent.
        if (still) line.point = line.point * 2;
        lines.push_back(line);
        bases.push_back(va);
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
