#include "world/monsters/NavigationController.h"

#include <algorithm>
#include <cmath>

#include "battle/actors/ActorSearch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/navigation/Seeker.h"
#include "engine/physics/Physics.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "world/monsters/MonsterStageLink.h"

namespace halvane::monsters {

using base::Vector3;

namespace {

bool IsFarFrom(const Vector3& a, const Vector3& b, float threshold) {
  return ActorSearch::IsFarFrom(a, b, threshold);
}

}  // namespace

NavigationController::~NavigationController() {
  if (path) path->Release(this);
  path = nullptr;
}

void NavigationController::Awake() {
  seeker = GetComponent<engine::Seeker>();
  controller = GetComponent<engine::AvoidanceAgent>();
}

float NavigationController::Now() { return engine::Time::time(); }

float NavigationController::Jitter() { return GameUtils::EngineRandom().Value() + 0.5f; }

Vector3 NavigationController::Ground(Vector3 point) const {
  point.y = MonsterStageLinks::GroundY();
  return point;
}

bool NavigationController::Horizontal() const {
  return !controller || controller->plane == engine::AvoidanceAgent::Plane::XZ;
}

float NavigationController::PlanarSqr(const Vector3& v) const {
  return Horizontal() ? v.x * v.x + v.z * v.z : v.x * v.x + v.y * v.y;
}

float NavigationController::Planar(const Vector3& v) const { return std::sqrt(PlanarSqr(v)); }

float NavigationController::WantedHorizon() const {
  return StageDataUtils::CheckControlStage(MonsterStageLinks::RunningStageType()) ? kControlStageHorizon
                                                                                  : kOtherStageHorizon;
}

// ---- destinations ----

void NavigationController::SetDestination(const Vector3& point, std::function<void()> onComplete) {
  if (!IsFarFrom(transform()->position(), point, kNear)) return;
  NavActorState = GameDefine::NavActorState::Move;
  OnReachAction = std::move(onComplete);
  OnUpdatePosAction = nullptr;
  target = Ground(point);
  if (engine::PathGrid::Active()) RecalculatePath();
}

void NavigationController::SetDestinationHear() {
  if (!gameObject() || !Core::Instance()) return;
  const Vector3 position = transform()->position();
  if (!IsFarFrom(target, position, kNear)) return;
  OnUpdatePosAction = nullptr;
  target = Ground(position);
  if (engine::PathGrid::Active()) RecalculatePath();
  NavActorState = GameDefine::NavActorState::Idle;
}

bool NavigationController::CheckTargetChanged(const Vector3& point) const {
  return !IsFarFrom(Ground(point), target, kNear);
}

void NavigationController::SetReachAction(std::function<void()> onReach) {
  OnReachAction = std::move(onReach);
  GameUtils::Log("NavigationController SetReachAction");
}

void NavigationController::TryReachAction() {
  if (!OnReachAction) return;
  GameUtils::Log("NavigationController TryReachAction Start");
  // Cleared before it runs: the action may well set the next destination and its own action.
  std::function<void()> action = std::move(OnReachAction);
  OnReachAction = nullptr;
  action();
}

// ---- searches ----

void NavigationController::RecalculatePath() {
  if (!engine::PathGrid::Active() || !seeker) return;
  canSearchAgain = false;
  nextRepath = Now() + repathRate * Jitter();
  engine::Ref<NavigationController> self(this);
  seeker->StartPath(transform()->position(), target, [self](engine::PathResult& result) {
    if (NavigationController* follower = self.Get()) follower->OnPathComplete(result);
  });
}

void NavigationController::OnPathComplete(engine::PathResult& result) {
  canSearchAgain = true;
  if (path) path->Release(this);
  path = &result;
  result.Claim(this);

  wp = 0;
  if (result.error) {
    vectorPath.reset();
    // A destination that cannot be reached counts as reached.
    TryReachAction();
    return;
  }
  if (result.vectorPath.size() < 2) {
    // The actor already stands on the destination's node: nothing to walk, so it stands and
    // the destination counts as reached.
    vectorPath.reset();
    TryReachAction();
    return;
  }
  vectorPath = result.vectorPath;
  const std::vector<Vector3>& v = *vectorPath;
  const int32_t last = static_cast<int32_t>(v.size()) - 1;
  const Vector3 position = transform()->position();
  Vector3 start = result.originalStartPoint;
  start.y = position.y;
  const float travelled = (position - start).magnitude();
  // Skip the waypoints passed while the search ran, probing along the line from where it was
  // asked to where the actor stands.
  if (moveNextDist > 0) {
    const float step = moveNextDist * 0.6f;
    const float reach = moveNextDist * moveNextDist;
    for (float s = 0; s <= travelled; s += step) {
      --wp;
      const Vector3 probe = travelled > 0 ? start + (position - start) * (s / travelled) : start;
      do {
        ++wp;
      } while (PlanarSqr(probe - v[static_cast<size_t>(wp)]) < reach && wp != last);
      // A step too small to move s on would never end the walk.
      if (s + step == s) break;
    }
  }
  // The way begins where the search began, a frame's walk back. Its first leg then runs from
  // behind an actor that has stepped off the line (the last push of a fight, a stick turned), and
  // the actor walks back to it; held on a stick toward the same point, it went to and fro between
  // two spots for good. Still on that first leg, and at most a cell from where the search began
  // (so the leg on stays clear), the actor walks it on from where it stands.
  const engine::PathGrid* grid = engine::PathGrid::Active();
  if (wp <= 1 && travelled > 0 && grid && travelled <= grid->cellSize()) {
    Vector3& first = (*vectorPath)[0];
    first =
        Horizontal() ? Vector3(position.x, first.y, position.z) : Vector3(position.x, position.y, first.z);
    wp = 1;
  }
  if (OnReachAction && (position - result.endPoint).sqrMagnitude() < kArrived) TryReachAction();
}

// ---- per frame ----

void NavigationController::Update() {
  if (!IsUpdate) return;
  const float now = Now();
  if (now >= nextRepath && canSearchAgain) RecalculatePath();

  const Vector3 position = transform()->position();
  if (controller) {
    if (vectorPath && vectorPath->size() >= 2) {
      const std::vector<Vector3>& v = *vectorPath;
      const int32_t last = static_cast<int32_t>(v.size()) - 1;
      const float reach = moveNextDist * moveNextDist;
      wp = std::clamp(wp, 0, last);
      while ((PlanarSqr(position - v[static_cast<size_t>(wp)]) < reach && wp != last) || wp == 0) ++wp;

      const Vector3& p1 = v[static_cast<size_t>(wp - 1)];
      const Vector3& p2 = v[static_cast<size_t>(wp)];
      // The fraction along p1 -> p2 at which the segment leaves the look-ahead circle.
      const Vector3 ab = p2 - p1;
      const float length = Planar(ab);
      float t = 1;
      if (length > 0.00001f) {
        const Vector3 ac = p1 - position;
        const float d =
            Horizontal() ? (ac.x * ab.x + ac.z * ab.z) / length : (ac.x * ab.x + ac.y * ab.y) / length;
        const float q = std::max(0.0f, d * d - (PlanarSqr(ac) - reach));
        t = (-d + std::sqrt(q)) / length;
      }
      t = std::clamp(t, 0.0f, 1.0f);
      const Vector3 ahead = p1 + ab * t;

      float remaining = Planar(ahead - position) + Planar(ahead - p2);
      for (int32_t i = wp; i < last; ++i)
        remaining += Planar(v[static_cast<size_t>(i + 1)] - v[static_cast<size_t>(i)]);
      controller->SetTarget(position + (ahead - position).normalized() * remaining, maxSpeed_, maxSpeed_);
    } else {
      controller->SetTarget(position, maxSpeed_, maxSpeed_);
    }
  }

  Vector3 next =
      position +
      (controller ? controller->CalculateMovementDelta(position, engine::Time::deltaTime()) : Vector3());
  // A mask of no layer hits nothing, so its ray is not cast: the monsters' template names none (the
  // rooms' floors are flat at the ground height and carry no collider), and a crowd would otherwise
  // walk the physics index once a monster a frame for nothing.
  if (Horizontal() && groundMask != 0) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(next + Vector3(0, 1, 0), Vector3(0, -1, 0), hit, 2, groundMask))
      next.y = hit.point.y;
  }
  if (OnUpdatePosAction && now >= nextUpdateAction) {
    nextUpdateAction = now + updateRate * Jitter();
    OnUpdatePosAction(next);
  }
  transform()->SetPosition(next);
}

// ---- the agent ----

void NavigationController::OnOffNavAgent(bool OnOff) {
  if (!controller) {
    IsUpdate = OnOff;
    return;
  }
  if (controller->enabled() != OnOff) {
    IsUpdate = OnOff;
    controller->SetEnabled(OnOff);
    if (!OnOff) {
      SetDestinationHear();
      return;
    }
    Vector3 position = transform()->position();
    position.y = MonsterStageLinks::GroundY();
    transform()->SetPosition(position);
  } else if (!OnOff) {
    return;
  }
  const float horizon = WantedHorizon();
  if (controller->timeHorizon != horizon) controller->timeHorizon = horizon;
}

void NavigationController::OnOffNavAgent_Force(bool on) {
  IsUpdate = on;
  if (controller) controller->SetEnabled(on);
}

void NavigationController::SetCollideWith(int, bool) {}

void NavigationController::SetAvoidRadius(float radius) {
  if (!controller) return;
  controller->radius = radius;
  if (std::fabs(radius) < 0.01f) controller->timeHorizon = 0;
}

void NavigationController::GiveWayTo(halvane::NavigationController* other) {
  if (!controller) return;
  auto* follower = dynamic_cast<NavigationController*>(other);
  controller->givesWayTo = follower && follower != this ? follower->controller : nullptr;
}

void NavigationController::SetLocked(bool on) {
  if (controller) controller->locked = on;
}

void NavigationController::SetSeekerTag(int32_t tag, bool on) {
  if (!seeker) return;
  const uint32_t bit = 1u << (static_cast<uint32_t>(((tag % 32) + 32) % 32));
  seeker->traversableTags = on ? (seeker->traversableTags | bit) : (seeker->traversableTags & ~bit);
}

void NavigationController::Init_CollidesWith(bool checkAgents) {
  if (!controller) return;
  constexpr uint32_t agentLayer = 1u << 0;
  // The engine's agents read the mask at every step, so changing it here is all it takes.
  if (checkAgents)
    controller->collidesWith |= agentLayer;
  else
    controller->collidesWith &= ~agentLayer;
}

bool NavigationController::IsOutOfAstar(float distance) const {
  const engine::PathGrid* grid = engine::PathGrid::Active();
  if (!grid) return false;
  const Vector3 position = transform()->position();
  const engine::NearestNode nearest = grid->GetNearest(position);
  if (!nearest.found) return false;
  return IsFarFrom(position, nearest.position, distance);
}

}  // namespace halvane::monsters
