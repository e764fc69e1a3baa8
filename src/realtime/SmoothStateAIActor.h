#pragma once

#include <cmath>

#include "base/Quaternion.h"
#include "base/Vector3.h"

namespace halvane {

// The angle factors both ends of the state stream use.
inline constexpr float SmoothingRadiansToDegrees = 57.29578f;
inline constexpr float SmoothingDegreesToRadians = 0.017453292f;
// One axis of a vector by number (0 x, 1 y, 2 z).
inline float& SmoothingAxis(base::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
inline bool IsFiniteVector(const base::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class TrailmendAIActor;

// One sample of a networked actor's state, as its owner took it and every other client buffers
// it: where the actor, its fire point and its model were, how they were turned and scaled, its
// body's velocities, and the owner's clock reading when it was sampled.
struct SmoothStateAIActor {
  float ownerTimestamp = 0;  // the owner's real time since its start-up, seconds
  base::Vector3 position;
  base::Vector3 firePos;
  bool animatorMove = false;
  base::Quaternion rotationRot = base::Quaternion::identity();
  base::Quaternion modelRot = base::Quaternion::identity();
  base::Vector3 scale;
  base::Vector3 modelScale = base::Vector3::one();
  base::Vector3 velocity;
  base::Vector3 angularVelocity;  // degrees per second
  bool teleport = false;
  bool atPositionalRest = false;
  bool atRotationalRest = false;
  // Scratch Euler angles of the two rotations while a blob is read.
  base::Vector3 reusableRotationVector;
  base::Vector3 reusableModelRotVector;

  // Everything but the teleport and rest flags.
  SmoothStateAIActor& copyFromState(const SmoothStateAIActor& other);
  // The blend at t of start and end into target (owner times too; both rotations by
  // normalised blending; end's animator flag); target may be start or end.
  static SmoothStateAIActor& Lerp(SmoothStateAIActor& target, const SmoothStateAIActor& start,
                                  const SmoothStateAIActor& end, float t);
  void resetTheVariables();
  // The component's current values, stamped with this client's real time since start-up.
  void copyFromTrailmend(const TrailmendAIActor& component);
  // Every carried number is finite (a state from another device may not be).
  bool IsFinite() const;
};

}  // namespace halvane
