/*
 * Moves bodies by writing their transforms directly and gives the character controller a box for
 * its world shape.
 */
#include "engine/physics/Body.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine {

void Rigidbody::MovePosition(const Vector3& position) { transform()->SetPosition(position); }

void Rigidbody::MoveRotation(const Quaternion& rotation) { transform()->SetRotation(rotation); }

void Rigidbody2D::MovePosition(Vector2 position) {
  Transform* t = transform();
  t->SetPosition(Vector3(position.x, position.y, t->position().z));
}

void CharacterController::PlaceShape(WorldShape3D& s) const {
  const ChainPlacement at = PlaceThroughChain();
  const Vector3& scale = at.scale;
  const float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
  const float r = std::fabs(radius) * across;
  // The height is raised to the diameter if smaller: radius 0.5, height 2 and scale (3, 1, 1) give
  // r = 1.5, h = 3 and half sizes of 1.5.
  const float h = std::max(std::fabs(height) * std::fabs(scale.y), 2 * r);
  s = WorldShape3D{};
  s.kind = WorldShape3D::Kind::Box;
  s.center = at.point;
  s.rotation = at.rotation;
  s.halfSize = Vector3(r, h / 2, r);
}

}  // namespace engine
