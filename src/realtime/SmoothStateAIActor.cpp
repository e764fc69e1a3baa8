/*
 * Holds the operations on one sampled actor state: filling it from a live component, copying it,
 * blending two samples, resetting it and testing it for finite numbers. copyFromTrailmend stamps a
 * sample with this device's own clock, so its time compares only with samples taken on the same
 * device. Filling, copying and blending all leave the teleport and rest flags of the target as
 * they were, so a caller that needs them has to read or set them itself.
 */
#include "realtime/SmoothStateAIActor.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Body.h"
#include "realtime/TrailmendAIActor.h"

namespace halvane {

namespace {

// One NaN or infinite component fails the whole rotation. The length is not checked, so an
// all-zero quaternion passes.
bool FiniteRotation(const base::Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// The scratch Euler vectors are not carried over either.
SmoothStateAIActor& SmoothStateAIActor::copyFromState(const SmoothStateAIActor& other) {
  ownerTimestamp = other.ownerTimestamp;
  position = other.position;
  firePos = other.firePos;
  animatorMove = other.animatorMove;
  rotationRot = other.rotationRot;
  modelRot = other.modelRot;
  scale = other.scale;
  modelScale = other.modelScale;
  velocity = other.velocity;
  angularVelocity = other.angularVelocity;
  return *this;
}

// The owner time is not clamped: times 10 and 12 give 10.5 at t 0.25 but 13 at t 1.5, so
// interpolate clamps t before it calls this.
SmoothStateAIActor& SmoothStateAIActor::Lerp(SmoothStateAIActor& target, const SmoothStateAIActor& start,
                                             const SmoothStateAIActor& end, float t) {
  // Read everything first: target may be start or end.
  const float time = start.ownerTimestamp + (end.ownerTimestamp - start.ownerTimestamp) * t;
  const base::Vector3 p = base::Vector3::Lerp(start.position, end.position, t);
  const base::Vector3 f = base::Vector3::Lerp(start.firePos, end.firePos, t);
  const base::Quaternion r = base::Quaternion::Lerp(start.rotationRot, end.rotationRot, t);
  const base::Quaternion m = base::Quaternion::Lerp(start.modelRot, end.modelRot, t);
  const base::Vector3 s = base::Vector3::Lerp(start.scale, end.scale, t);
  const base::Vector3 ms = base::Vector3::Lerp(start.modelScale, end.modelScale, t);
  const base::Vector3 v = base::Vector3::Lerp(start.velocity, end.velocity, t);
  const base::Vector3 av = base::Vector3::Lerp(start.angularVelocity, end.angularVelocity, t);
  // A flag cannot be blended, so the end's value holds for the whole span, even at t 0.
  const bool move = end.animatorMove;
  target.ownerTimestamp = time;
  target.position = p;
  target.firePos = f;
  target.rotationRot = r;
  target.modelRot = m;
  target.scale = s;
  target.modelScale = ms;
  target.velocity = v;
  target.angularVelocity = av;
  target.animatorMove = move;
  return target;
}

// Unlike copyFromState this touches the teleport and rest flags too.
void SmoothStateAIActor::resetTheVariables() {
  ownerTimestamp = 0;
  position = firePos = velocity = angularVelocity = base::Vector3::zero();
  animatorMove = false;
  rotationRot = modelRot = base::Quaternion::identity();
  scale = base::Vector3::zero();
  modelScale = base::Vector3::one();
  teleport = atPositionalRest = atRotationalRest = false;
}

void SmoothStateAIActor::copyFromTrailmend(const TrailmendAIActor& component) {
  ownerTimestamp = static_cast<float>(engine::Engine::Get().realtimeSinceStartup());
  position = component.getPosition();
  firePos = component.getFirePos();
  animatorMove = component.getAnimatorMove();
  rotationRot = component.getRotation();
  modelRot = component.getModelRotation();
  scale = component.getScale();
  modelScale = component.getModelScale();
  if (component.hasRigidbody && component.rb) {
    velocity = component.rb->velocity;
    // States carry degrees: a body turning at 2 radians per second is stored as about 114.6.
    angularVelocity = component.rb->angularVelocity * SmoothingRadiansToDegrees;
  } else if (component.hasRigidbody2D && component.rb2D) {
    velocity = base::Vector3(component.rb2D->velocity.x, component.rb2D->velocity.y, 0);
    // The 2D value goes into z without the factor, just as sendState compares it.
    angularVelocity = base::Vector3(0, 0, component.rb2D->angularVelocity);
  } else {
    velocity = angularVelocity = base::Vector3::zero();
  }
}

bool SmoothStateAIActor::IsFinite() const {
  return std::isfinite(ownerTimestamp) && IsFiniteVector(position) && IsFiniteVector(firePos) &&
         FiniteRotation(rotationRot) && FiniteRotation(modelRot) && IsFiniteVector(scale) &&
         IsFiniteVector(modelScale) && IsFiniteVector(velocity) && IsFiniteVector(angularVelocity);
}

}  // namespace halvane
