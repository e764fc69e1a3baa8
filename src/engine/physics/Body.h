#pragma once

#include "engine/Component.h"
#include "engine/physics/Collider.h"

namespace engine {

// A body the physics step would move, as state only: the headless world moves nothing by
// force, but model templates carry one and their set-up sets it, and network smoothing reads
// and writes its velocities.
class Rigidbody final : public Component {
 public:
  enum class Interpolation { None, Interpolate, Extrapolate };
  enum class CollisionDetection { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  Interpolation interpolation = Interpolation::None;
  CollisionDetection collisionDetectionMode = CollisionDetection::Discrete;
  Vector3 velocity;
  Vector3 angularVelocity;  // radians per second

  // A kinematic move: with nothing simulated in between, the body's object goes there now.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
};

// The 2D counterpart on the x-y plane.
class Rigidbody2D final : public Component {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool isKinematic = false;
  Vector2 velocity;
  float angularVelocity = 0;  // degrees per second

  // A kinematic move of the body's object to (x, y), keeping its z.
  void MovePosition(Vector2 position);
};

// An upright capsule that walks rather than being pushed. Queries and triggers see the box
// around the capsule: `height` tall (at least the diameter), `radius` about the y axis.
class CharacterController final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;

 protected:
  void PlaceShape(WorldShape3D& s) const override;
  void ShapeValues(Vector3& out) const override { out = {radius, height, 0}; }
};

}  // namespace engine
