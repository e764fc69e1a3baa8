#pragma once

#include <optional>

#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"

// Exact tests between placed shapes, shared by the physics queries and the trigger pass.
namespace engine::shapes {

struct RayHit3D {
  Vector3 point, normal;
  float distance = 0;
};
struct RayHit2D {
  Vector2 point, normal;
  float distance = 0;
};

Bounds BoundsOf(const WorldShape3D& s);
// The same into a kept box, written in place.
void PlaceBounds(const WorldShape3D& s, Bounds& out);
// A box's axes in the world (its right, up and forward turned by q), and its box from them: a
// kept shape keeps its axes too, so the trigger pass's exact tests need not turn them again.
void PlaceAxes(const Quaternion& q, Vector3 (&out)[3]);
void PlaceBounds(const WorldShape3D& s, const Vector3 (&axes)[3], Bounds& out);
Bounds BoundsOf(const WorldShape2D& s);  // z extent 0
Vector3 ClosestPoint(const WorldShape3D& s, const Vector3& p);
Vector2 ClosestPoint(const WorldShape2D& s, Vector2 p);
bool Overlap(const WorldShape3D& a, const WorldShape3D& b);
// Two spheres' test, inline for the trigger pass, where most pairs of a crowd are two spheres.
inline bool SpheresOverlap(const WorldShape3D& a, const WorldShape3D& b) {
  const float r = a.radius + b.radius;
  return (a.center - b.center).sqrMagnitude() <= r * r;
}
// The same with each shape's axes as PlaceAxes worked them out from its rotation.
bool Overlap(const WorldShape3D& a, const Vector3 (&axesA)[3], const WorldShape3D& b,
             const Vector3 (&axesB)[3]);
bool Overlap(const WorldShape2D& a, const WorldShape2D& b);
// direction is a unit vector; nothing when the ray starts inside (3D) or misses.
std::optional<RayHit3D> Raycast(const WorldShape3D& s, const Vector3& origin, const Vector3& direction,
                                float distance);
// A 2D ray starting inside hits at distance 0 with the normal against the ray.
std::optional<RayHit2D> Raycast(const WorldShape2D& s, Vector2 origin, Vector2 direction, float distance);

}  // namespace engine::shapes
