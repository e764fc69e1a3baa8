/*
 * Turns and moves transforms by one step per call and picks destinations for kiting, fleeing and
 * roaming. The move methods build a step from the speed and the fixed step length, let
 * CheckPositionArea bend or cancel it, and only then translate. Falling differs: it uses the frame
 * time and skips the obstacle test. The destination pickers only compute points and leave the
 * walking to the caller, who also owns the remembered look direction and the fall velocity.
 */
#include "battle/actors/ActorMovement.h"

#include <cmath>

#include "base/Quaternion.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace halvane {

using base::Quaternion;
using base::Vector2;
using base::Vector3;

namespace {

// Compared with squared lengths, so a vector counts as zero when it is shorter than about 0.00001.
constexpr float kZero = 1e-10f;
// The ray length is fixed and does not grow with the step, so a step longer than this can reach
// past what was tested.
constexpr float kAreaCheck = 0.8f;

float Step() { return engine::Time::fixedDeltaTime(); }

bool IsZero(const Vector3& v) { return v.sqrMagnitude() < kZero; }
bool IsZero(const Vector2& v) { return v.sqrMagnitude() < kZero; }

void TranslateSelf(engine::Transform* t, const Vector3& local) { t->Translate(t->TransformDirection(local)); }

// The first hit tagged "Monster" or "MapObject" decides.
const engine::RaycastHit* FirstBlocking(const std::vector<engine::RaycastHit>& hits) {
  // Hits are taken in the order given, without comparing distances. The returned pointer points
  // into the caller's vector, which must outlive it.
  for (const auto& h : hits) {
    const engine::GameObject* o = h.collider->gameObject();
    if (o->CompareTag("Monster") || o->CompareTag("MapObject")) return &h;
  }
  return nullptr;
}

}  // namespace

void ActorMovement::Rotate(engine::Transform* transform, const Vector3& lookAt, float speed) {
  if (!transform || IsZero(lookAt)) return;
  // The factor is a share of the remaining turn, not an angle: with a step of 0.02 and speed 10
  // each call covers a fifth of what is left, so the turn slows as it nears its goal.
  transform->SetRotation(
      Quaternion::Slerp(transform->rotation(), Quaternion::LookRotation(lookAt), Step() * speed));
}

void ActorMovement::Rotate2D(engine::Transform* transform, const Vector2& lookAt, float speed) {
  if (!transform) return;
  // A look direction of (0, 1) gives 90 degrees. The goal has no x or y angle, so any tilt about
  // those axes is eased away too.
  const float a = IsZero(lookAt) ? 0.0f : std::atan2(lookAt.y, lookAt.x) * GameUtils::kRad2Deg;
  transform->SetRotation(
      Quaternion::Slerp(transform->rotation(), Quaternion::Euler(0, 0, a), Step() * speed));
}

Vector3 ActorMovement::Rotate(const Vector3& eulerAngles, const Vector3& lookAt, float speed) {
  if (IsZero(lookAt)) return Vector3::one();
  return Quaternion::Slerp(Quaternion::Euler(eulerAngles), Quaternion::LookRotation(lookAt), Step() * speed)
      .eulerAngles();
}

bool ActorMovement::IsRotate(const Vector3& lookAt, Vector3& remembered) {
  const Vector3 flat(lookAt.x, 0, lookAt.z);
  // The stored direction keeps its length but loses its height: (3, 5, 4) is remembered as (3, 0,
  // 4). A zero input leaves the old value, so the answer stays true once a direction has been
  // stored.
  if ((flat.x != 0 || flat.z != 0) &&
      (flat.x != remembered.x || flat.y != remembered.y || flat.z != remembered.z)) {
    remembered = flat;
  }
  return !IsZero(remembered);
}

bool ActorMovement::IsRotate2D(const Vector2& lookAt, Vector2& remembered) {
  if (!IsZero(lookAt) && (lookAt.x != remembered.x || lookAt.y != remembered.y)) remembered = lookAt;
  return !IsZero(remembered);
}

void ActorMovement::Move(engine::Transform* transform, const Vector3& movement, float speed) {
  if (!transform || movement.sqrMagnitude() == 0) return;
  // The movement argument only decides whether to move. Direction comes from the transform's
  // forward, so the actor must be turned first, and a half-pushed stick moves it at full speed.
  const Vector3 step = transform->forward() * Step() * speed;
  TranslateSelf(transform, CheckPositionArea(transform->position(), step));
}

void ActorMovement::MoveForward(engine::Transform* transform, float speed) {
  if (!transform) return;
  Vector3 step = CheckPositionArea(transform->position(), transform->forward() * Step() * speed);
  // Height is cleared after the area check, because sliding along a tilted surface can add a
  // vertical part to the step.
  step.y = 0;
  transform->Translate(step);
}

void ActorMovement::Move2D(engine::Transform* transform, const Vector2& movement, float speed) {
  if (!transform || movement.sqrMagnitude() == 0) return;
  // Normalising makes the distance depend on speed alone, so diagonal input is no faster than
  // straight input.
  const Vector2 n = movement.normalized() * Step() * speed;
  const Vector3 step = CheckPositionArea(transform->position(), Vector3(n.x, n.y, 0));
  TranslateSelf(transform, Vector3(step.x, step.y, 0));
}

void ActorMovement::Move2DForward(engine::Transform* transform, float speed) {
  if (!transform) return;
  const Vector3 step = CheckPositionArea(transform->position(), transform->forward() * Step() * speed);
  transform->Translate(Vector3(step.x, step.y, 0));
}

Vector3 ActorMovement::CheckPositionArea(const Vector3& position, const Vector3& step) {
  const auto hits = engine::Physics::RaycastAll(position, step, kAreaCheck);
  const engine::RaycastHit* blocking = FirstBlocking(hits);
  if (!blocking) return step;
  // Only this tag is looked for again along the slid step.
  const std::string tag = blocking->collider->gameObject()->tag();
  const Vector3 n = blocking->normal;
  // Removes the part of the step that runs into the surface. A step of (0.1, 0, 0.1) against a
  // normal of (-1, 0, 0) has a dot product of -0.1 and becomes (0, 0, 0.1).
  const Vector3 slid = step - n * Vector3::Dot(step, n);
  for (const auto& h : engine::Physics::RaycastAll(position, slid, kAreaCheck))
    if (h.collider->gameObject()->CompareTag(tag)) return Vector3::zero();
  return slid;
}

void ActorMovement::StartFalling(engine::Transform* transform, const Vector3& velocity, float gravityFactor) {
  if (!transform) return;
  const float dt = engine::Time::deltaTime();
  // The gravity gained here lasts for this call only, since the velocity is not written back. The
  // caller must add gravity to its own velocity for the fall to gain speed from frame to frame.
  const Vector3 v = velocity + gravityFactor * engine::Physics::gravity * dt;
  transform->Translate(Vector3(0, (v * dt).y, 0));
}

bool ActorMovement::IsPressed(const Vector2& stick) { return !IsZero(stick); }

bool ActorMovement::IsPressed(std::string_view button) {
  return engine::InputActions::Current().GetButton(button);
}

bool ActorMovement::IsPressed(TwoAxisAction action) {
  return engine::InputActions::Current().IsAxisActive(action.name);
}

Vector3 ActorMovement::GetKitingPosition(const engine::Transform* from, const engine::Transform* target,
                                         float attackRange, float moveRange, bool outOfRange) {
  if (!from) return Vector3::zero();
  const Vector3 f = from->position();
  // A missing target is taken to stand at the actor's own position.
  return GetKitingPosition(f, target ? target->position() : f, attackRange, moveRange, outOfRange);
}

Vector3 ActorMovement::GetKitingPosition(const Vector3& from, const Vector3& target, float attackRange,
                                         float moveRange, bool outOfRange) {
  if (outOfRange) return GameUtils::RandomCircle(from, moveRange);
  // The wanted point is one move away from the actor and exactly at attack range from the target,
  // hence the crossing of the two circles.
  const auto points = GameUtils::GetIntersectionPointsCirvles(from, moveRange, target, attackRange);
  // With no crossing reported, the actor heads straight for the target.
  if (points.empty()) return target;
  if (points.size() == 1) return points[0];
  const Vector3& p0 = points[0];
  const Vector3& p1 = points[1];
  if (std::isnan(p0.x) || std::isnan(p1.x)) {
    // One circle lies inside the other (or they share a centre).
    return moveRange <= attackRange ? GameUtils::RandomCircle(from, moveRange)
                                    : GameUtils::RandomCircle(target, attackRange);
  }
  const Vector3& a = p0.x < p1.x ? p0 : p1;
  const Vector3& b = p0.x < p1.x ? p1 : p0;
  const float x = GameUtils::RandomRange(a.x, b.x);
  // Share of the way from the left point to the right one: x = 3 between 2 and 6 gives 0.25. Equal
  // x values would divide by zero, so they count as 0.
  const float t = b.x == a.x ? 0.0f : (x - a.x) / (b.x - a.x);
  const float w = GameUtils::RandomRange(0.0f, (1 - t) * (p1.z - p0.z));
  return {x, 0, p0.z + w};
}

Vector3 ActorMovement::GetRunAwayPosition(const engine::Transform* from, const engine::Transform* target,
                                          float range) {
  if (!from) return Vector3::zero();
  return GetRunAwayPosition(from->position(), target ? target->position() : from->position(), range);
}

Vector3 ActorMovement::GetRunAwayPosition(const Vector3& from, const Vector3& target, float range) {
  // An actor at (4, 0, 0) fleeing a target at (1, 0, 0) with range 5 is sent to (9, 0, 0).
  // Obstacles are not considered.
  return from + (from - target).normalized() * range;
}

Vector2 ActorMovement::GetRandomPoint2D(const Vector2& current, float stepDistance) {
  auto& random = GameUtils::EngineRandom();
  const float a = random.Value() * 360 * GameUtils::kDeg2Rad;
  const float tx = current.x + std::sin(a) * stepDistance;
  const float ty = current.y + std::cos(a) * stepDistance;
  // Each axis is drawn separately between the current position and the point on the circle, so the
  // result lies in the rectangle they span and can be much nearer than stepDistance.
  const float x = random.Range(current.x, tx);
  const float y = random.Range(current.y, ty);
  return {x, y};
}

Vector3 ActorMovement::GetRandomPoint3D(const Vector3& current, float stepDistance) {
  // The ground plane's z travels as the 2D y, and the resulting point is always at height 0.
  const Vector2 p = GetRandomPoint2D(Vector2(current.x, current.z), stepDistance);
  return {p.x, 0, p.y};
}

Vector2 ActorMovement::GetRandomMovement2D(const Vector2& home, const Vector2& current, float roamRange,
                                           float stepDistance) {
  Vector2 point;
  // Each try starts again from current, not from the last candidate. After 100 misses the last
  // point is returned although it lies outside the range, which is certain when current is too far
  // from home for one step to get back.
  for (int i = 0; i < 100; ++i) {
    point = GetRandomPoint2D(current, stepDistance);
    // roamRange is compared unrooted: 9 allows points less than 3 from home, while stepDistance is
    // a plain length.
    if ((point - home).sqrMagnitude() < roamRange) return point;
  }
  return point;
}

Vector3 ActorMovement::GetRandomMovement3D(const Vector3& home, const Vector3& current, float roamRange,
                                           float stepDistance) {
  Vector3 point;
  for (int i = 0; i < 100; ++i) {
    point = GetRandomPoint3D(current, stepDistance);
    // Candidates are at height 0, so a home above or below the ground uses up part of the range:
    // at height 2 it adds 4 to the squared distance.
    if ((point - home).sqrMagnitude() < roamRange) return point;
  }
  return point;
}

void ActorMovement::StartRandomMovement(const Vector2& home, const Vector2& current, float roamRange,
                                        float stepDistance,
                                        const std::function<void(const Vector2&)>& onPoint) {
  const Vector2 point = GetRandomMovement2D(home, current, roamRange, stepDistance);
  // The callback runs once, before this method returns, and also receives a point that missed the
  // range after the last try.
  if (onPoint) onPoint(point);
}

}  // namespace halvane
