#pragma once

#include <functional>
#include <span>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "core/PhysicsQueries.h"

// Geometry shared by combat, skills, projectiles, drops and stage code: random points, spawn
// points clear of others, hit checks, nearest objects, circle intersections, angles and look
// rotations. Random points draw from the engine random.
namespace halvane::GameUtils {

// The degree-radian factors the game computes with.
inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 0.017453292f;

// Uniform in the collider's bounds: (x, y) for a 2D collider.
base::Vector2 RandomPointInBox2D(PhysicsCollider& collider);
// (x, 0, z) uniform in a 3D collider's bounds.
base::Vector3 RandomPointInBox(PhysicsCollider& collider);
// Offsets from the bounds' centre; zero for no collider.
base::Vector2 RandomPointInBox2DFromCenter(PhysicsCollider* collider);
base::Vector3 RandomPointInBoxFromCenter(PhysicsCollider* collider);
base::Vector3 RandomPositionInCircle(float rad);
// (a, 0, b), each an integer in [-offset, offset].
base::Vector3 RandomPositionInBox(int32_t offset);
base::Vector3 RandomCircle(const base::Vector3& center, float radius);
base::Vector3 RandomCircle2D(const base::Vector3& center, float radius);
base::Vector3 RandomCircleOutline2D(const base::Vector3& center, float radius);

// A point of the box where no collider that passes `carries` lies within `collisionRad`; after
// 31 redraws the last point is taken untested.
base::Vector2 RandomPosition2DInBoxExceptCollision(PhysicsCollider& box, float collisionRad,
                                                   const ColliderTest& carries);
// The same in 3D on the ground (y 0); the box collider itself never counts.
base::Vector3 RandomPositionInBoxExceptCollision(PhysicsCollider& box, float collisionRad,
                                                 const ColliderTest& carries);

bool ComponentHitCheck(std::span<const PhysicsCollider* const> colliders, const ColliderTest& carries,
                       const ColliderTest& filter = nullptr);
bool ComponentHitCheck(std::span<const PhysicsHit> hits, const ColliderTest& carries);
bool AheadOther2D(const base::Vector3& pos, const base::Vector3& dir, float distance,
                  const ColliderTest& carries);
bool AheadOther(const base::Vector3& pos, const base::Vector3& dir, float distance,
                const ColliderTest& carries);
bool SphereOverlapedOther(const base::Vector3& pos, float radius, const ColliderTest& carries);

// The object nearest the target closer than `range` (the target itself skipped, the first on a
// tie), or null.
template <class T, class Position>
T* FindNearestObject(std::span<T* const> objects, const T* target, float range, Position&& position) {
  if (!target) return nullptr;
  T* nearest = nullptr;
  const base::Vector3 from = position(*target);
  for (T* object : objects) {
    if (!object || object == target) continue;
    const float distance = base::Vector3::Distance(position(*object), from);
    if (distance < range) {
      range = distance;
      nearest = object;
    }
  }
  return nearest;
}

// Inside or on the collider.
bool IsPointWithinCollider(const PhysicsCollider& collider, const base::Vector3& point);

// The meeting points of two circles of the X/Z plane: two, one when they touch, none when they
// are apart; NaN coordinates when one lies inside the other.
std::vector<base::Vector3> GetIntersectionPointsCirvles(const base::Vector3& firstCenter, float firstRadius,
                                                        const base::Vector3& secondCenter,
                                                        float secondRadius);

float GetAngle180(const base::Vector3& vStart, const base::Vector3& vEnd);
float GetAngle90(const base::Vector3& vStart, const base::Vector3& vEnd);
base::Vector3 GetAppliedDirection(float angle, const base::Vector3& from, const base::Vector3& axis);
base::Quaternion LookAt2D(const base::Vector3& rot);
base::Quaternion LookAt3D(const base::Vector3& rot, float offsetX);
base::Vector3 LookAt3DVector3(const base::Vector3& rot, float offsetX);
// A billboard facing the screen: the look rotation along the camera's forward and up.
base::Quaternion GetRotationStaringCamera(const base::Quaternion& cameraRotation);
// The roll of a transform with this rotation.
float GetRoll(const base::Quaternion& rotation);

}  // namespace halvane::GameUtils
