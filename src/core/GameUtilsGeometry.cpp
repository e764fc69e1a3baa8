/*
 * Computes random points, hit checks, circle intersections and view angles for the game. Random
 * points draw from the shared engine random, so each call advances its sequence. The physics
 * checks fetch the bound IPhysicsQueries and pass what it finds to ComponentHitCheck; with none
 * bound, they report no hit and the spawn helpers return their first point untested. Angles are
 * degrees at the interface and radians inside the trigonometric calls.
 */
#include "core/GameUtilsGeometry.h"

#include <cmath>

#include "base/Mathf.h"
#include "common/GameUtilsRandom.h"

namespace halvane::GameUtils {

using base::Quaternion;
using base::Vector2;
using base::Vector3;

namespace {
float Draw(float min, float max) { return EngineRandom().Range(min, max); }

// A disabled collider is switched on before its bounds are read and stays on afterwards, so the
// random-point helpers can change the state of the collider they are given.
Bounds EnabledBounds(PhysicsCollider& collider) {
  if (!collider.IsEnabled()) collider.SetEnabled(true);
  return collider.GetBounds();
}

// Zero counts as positive, so a product with this sign is never wiped out by it.
float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

constexpr int kSpawnRedraws = 31;
}  // namespace

Vector2 RandomPointInBox2D(PhysicsCollider& collider) {
  const Bounds b = EnabledBounds(collider);
  const float x = Draw(b.min().x, b.max().x);
  const float y = Draw(b.min().y, b.max().y);
  return {x, y};
}

Vector3 RandomPointInBox(PhysicsCollider& collider) {
  const Bounds b = EnabledBounds(collider);
  const float x = Draw(b.min().x, b.max().x);
  const float z = Draw(b.min().z, b.max().z);
  return {x, 0, z};
}

Vector2 RandomPointInBox2DFromCenter(PhysicsCollider* collider) {
  if (!collider) return {0, 0};
  const Bounds b = EnabledBounds(*collider);
  const float x = Draw(b.min().x, b.max().x);
  const float y = Draw(b.min().y, b.max().y);
  return {x - b.center.x, y - b.center.y};
}

Vector3 RandomPointInBoxFromCenter(PhysicsCollider* collider) {
  if (!collider) return Vector3::zero();
  const Bounds b = EnabledBounds(*collider);
  const float x = Draw(b.min().x, b.max().x);
  const float y = Draw(b.min().y, b.max().y);
  const float z = Draw(b.min().z, b.max().z);
  return Vector3(x, y, z) - b.center;
}

// The unit-disc point is laid on the ground: its second coordinate becomes z.
Vector3 RandomPositionInCircle(float rad) {
  const auto [x, y] = EngineRandom().InsideUnitCircle();
  return {x * rad, 0, y * rad};
}

Vector3 RandomPositionInBox(int32_t offset) {
  // The integer range leaves out its upper end, hence the + 1: an offset of 2 draws from -2 up to
  // 2.
  const int32_t a = EngineRandom().Range(-offset, offset + 1);
  const int32_t b = EngineRandom().Range(-offset, offset + 1);
  return {static_cast<float>(a), 0, static_cast<float>(b)};
}

// The angle picks a point on the outline, then x and z are drawn separately between the centre and
// that point. The result lies in the rectangle the two span: with radius 2 and an angle of 90
// degrees, x falls between center.x and center.x + 2 while z stays practically at center.z.
Vector3 RandomCircle(const Vector3& center, float radius) {
  const float a = EngineRandom().Value() * 360 * kDeg2Rad;
  const float x = center.x + Draw(0, std::sin(a) * radius);
  const float z = center.z + Draw(0, std::cos(a) * radius);
  return {x, center.y, z};
}

Vector3 RandomCircle2D(const Vector3& center, float radius) {
  const float a = EngineRandom().Value() * 360 * kDeg2Rad;
  const float x = Draw(center.x, center.x + std::sin(a) * radius);
  const float y = Draw(center.y, center.y + std::cos(a) * radius);
  return {x, y, center.z};
}

Vector3 RandomCircleOutline2D(const Vector3& center, float radius) {
  const float a = EngineRandom().Value() * 360 * kDeg2Rad;
  return {center.x + std::sin(a) * radius, center.y + std::cos(a) * radius, center.z};
}

Vector2 RandomPosition2DInBoxExceptCollision(PhysicsCollider& box, float collisionRad,
                                             const ColliderTest& carries) {
  Vector2 p = RandomPointInBox2D(box);
  const IPhysicsQueries* physics = IPhysicsQueries::Instance();
  if (!physics) return p;
  // Each pass tests the current point before replacing it, so at most 32 points are drawn and 31
  // tested. The limit keeps a crowded box from looping forever.
  for (int redraw = 0; redraw < kSpawnRedraws; ++redraw) {
    const auto found = physics->OverlapCircleAll(p, collisionRad);
    if (!ComponentHitCheck(found, carries)) return p;
    p = RandomPointInBox2D(box);
  }
  return p;
}

Vector3 RandomPositionInBoxExceptCollision(PhysicsCollider& box, float collisionRad,
                                           const ColliderTest& carries) {
  Vector3 p = RandomPointInBox(box);
  const IPhysicsQueries* physics = IPhysicsQueries::Instance();
  if (!physics) return p;
  const PhysicsCollider* self = &box;
  // The drawn point lies within the box's own bounds, so the box must be left out or it could
  // block its own points. Comparing addresses works because a collider keeps one view. An empty
  // `carries` has to be checked here, since this wrapper is itself never empty and passes the
  // guard in ComponentHitCheck.
  const ColliderTest others = [&](const PhysicsCollider& c) { return &c != self && carries && carries(c); };
  for (int redraw = 0; redraw < kSpawnRedraws; ++redraw) {
    const auto found = physics->OverlapSphere(p, collisionRad);
    if (!ComponentHitCheck(found, others)) return p;
    p = RandomPointInBox(box);
  }
  return p;
}

bool ComponentHitCheck(std::span<const PhysicsCollider* const> colliders, const ColliderTest& carries,
                       const ColliderTest& filter) {
  // Calling an empty std::function throws, so a missing test counts as no hit. A missing filter,
  // by contrast, lets every collider through.
  if (!carries) return false;
  for (const PhysicsCollider* c : colliders) {
    if (c && carries(*c) && (!filter || filter(*c))) return true;
  }
  return false;
}

bool ComponentHitCheck(std::span<const PhysicsHit> hits, const ColliderTest& carries) {
  if (!carries) return false;
  for (const PhysicsHit& hit : hits) {
    if (hit.collider && carries(*hit.collider)) return true;
  }
  return false;
}

bool AheadOther2D(const Vector3& pos, const Vector3& dir, float distance, const ColliderTest& carries) {
  const IPhysicsQueries* physics = IPhysicsQueries::Instance();
  if (!physics) return false;
  return ComponentHitCheck(physics->RaycastAll2D({pos.x, pos.y}, {dir.x, dir.y}, distance), carries);
}

bool AheadOther(const Vector3& pos, const Vector3& dir, float distance, const ColliderTest& carries) {
  const IPhysicsQueries* physics = IPhysicsQueries::Instance();
  if (!physics) return false;
  return ComponentHitCheck(physics->RaycastAll(pos, dir, distance), carries);
}

bool SphereOverlapedOther(const Vector3& pos, float radius, const ColliderTest& carries) {
  const IPhysicsQueries* physics = IPhysicsQueries::Instance();
  if (!physics) return false;
  return ComponentHitCheck(physics->OverlapSphere(pos, radius), carries);
}

bool IsPointWithinCollider(const PhysicsCollider& collider, const Vector3& point) {
  // Relies on ClosestPoint giving back the point itself when it is inside or on the collider.
  return collider.ClosestPoint(point) == point;
}

std::vector<Vector3> GetIntersectionPointsCirvles(const Vector3& firstCenter, float firstRadius,
                                                  const Vector3& secondCenter, float secondRadius) {
  const double dx = static_cast<double>(secondCenter.x) - firstCenter.x;
  const double dz = static_cast<double>(secondCenter.z) - firstCenter.z;
  const double d = std::sqrt(dx * dx + dz * dz);
  const double r1 = firstRadius, r2 = secondRadius;
  // The law of cosines gives the angle at the first centre between the line of centres and a
  // meeting point. Centres (0, 0) and (6, 0) with both radii 5 give a cosine of 36 / 60 = 0.6, and
  // so the points (3, 0, 4) and (3, 0, -4).
  const double alpha = std::acos((d * d + r1 * r1 - r2 * r2) / (d * 2 * r1));
  const double theta = std::atan2(dz, dx);
  const Vector3 plus(static_cast<float>(firstCenter.x + r1 * std::cos(theta + alpha)), 0,
                     static_cast<float>(firstCenter.z + r1 * std::sin(theta + alpha)));
  const Vector3 minus(static_cast<float>(firstCenter.x + r1 * std::cos(theta - alpha)), 0,
                      static_cast<float>(firstCenter.z + r1 * std::sin(theta - alpha)));
  // Circles that are apart push the cosine above 1 and make both points NaN, but they are dropped
  // here. When the circles touch, alpha is 0 and both points coincide, so one is enough.
  if (d < r1 + r2) return {plus, minus};
  if (d == r1 + r2) return {plus};
  return {};
}

// The heading in the X/Z plane, from -180 to 180: 0 along +x, 90 along +z. Height is ignored.
float GetAngle180(const Vector3& vStart, const Vector3& vEnd) {
  const Vector3 v = vEnd - vStart;
  return std::atan2(v.z, v.x) * kRad2Deg;
}

// Mirrors headings that point towards -x onto the +x side, keeping the sign: 120 becomes 60 and
// -150 becomes -30.
float GetAngle90(const Vector3& vStart, const Vector3& vEnd) {
  const float a = GetAngle180(vStart, vEnd);
  if (a > 90) return 180 - a;
  if (a < -90) return -180 - a;
  return a;
}

Vector3 GetAppliedDirection(float angle, const Vector3& from, const Vector3& axis) {
  return Quaternion::AngleAxis(angle, axis) * from;
}

Quaternion LookAt2D(const Vector3& rot) {
  // The - 90 makes +y the unrotated direction: (0, 1) gives 0 degrees and (1, 0) gives -90.
  return Quaternion::Euler(0, 0, std::atan2(rot.y, rot.x) * kRad2Deg - 90);
}

Quaternion LookAt3D(const Vector3& rot, float offsetX) {
  // A zero vector has no direction to look along, so it gets no rotation, not even the tilt.
  if (rot == Vector3::zero()) return Quaternion::identity();
  const Quaternion look = Quaternion::LookRotation(rot, Vector3::up());
  const Quaternion tilt = Quaternion::AngleAxis(offsetX - 90, Vector3::right());
  // The right-hand factor acts first, so the tilt turns the finished look rotation about the world
  // X axis. An offsetX of 90 makes the tilt vanish.
  return tilt * look;
}

Vector3 LookAt3DVector3(const Vector3& rot, float offsetX) {
  return {offsetX, 0, std::atan2(rot.z, rot.x) * kRad2Deg - 90};
}

Quaternion GetRotationStaringCamera(const Quaternion& cameraRotation) {
  return Quaternion::LookRotation(cameraRotation * Vector3::forward(), cameraRotation * Vector3::up());
}

float GetRoll(const Quaternion& rotation) {
  const Vector3 forward = rotation * Vector3::forward();
  const Vector3 up = rotation * Vector3::up();
  const Vector3 right = rotation * Vector3::right();
  // Flattens forward onto the ground and flips it when the object is upside down, so the cross
  // product below gives a level right-hand direction on the same side as the real one. The roll is
  // the angle between the two, positive when the right side points up: a roll of 30 gives 30, and
  // one of 150 also gives 30.
  const Vector3 f = Vector3(forward.x, 0, forward.z) * Sign(up.y);
  const Vector3 v = Vector3::Cross(Vector3::up(), f).normalized();
  return Vector3::Angle(v, right) * Sign(right.y);
}

}  // namespace halvane::GameUtils
