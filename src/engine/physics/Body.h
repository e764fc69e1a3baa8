#pragma once

#include "engine/Component.h"
#include "engine/physics/Collider.h"

namespace engine {

// A body the physics step would move, as state only: the headless world moves nothing by
// force, but model templates carry one and their set-up sets it.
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
};

// An upright capsule that walks rather than being pushed. Queries and triggers see the box
// around the capsule: `height` tall (at least the diameter), `radius` about the y axis.
class CharacterController final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  WorldShape3D WorldShape() const override;
};

}  // namespace engine
