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
Bounds BoundsOf(const WorldShape2D& s);  // z extent 0
Vector3 ClosestPoint(const WorldShape3D& s, const Vector3& p);
Vector2 ClosestPoint(const WorldShape2D& s, Vector2 p);
bool Overlap(const WorldShape3D& a, const WorldShape3D& b);
bool Overlap(const WorldShape2D& a, const WorldShape2D& b);
// direction is a unit vector; nothing when the ray starts inside (3D) or misses.
std::optional<RayHit3D> Raycast(const WorldShape3D& s, const Vector3& origin, const Vector3& direction,
                                float distance);
// A 2D ray starting inside hits at distance 0 with the normal against the ray.
std::optional<RayHit2D> Raycast(const WorldShape2D& s, Vector2 origin, Vector2 direction, float distance);

}  // namespace engine::shapes
