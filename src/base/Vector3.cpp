/*
 * Implements the longer 3D vector operations: normalising, interpolation, stepping, angles, length
 * limits and projection. Near-zero lengths are caught before a division, and the plane projection
 * is built on the projection onto a vector.
 */
#include "base/Vector3.h"

namespace base {

Vector3 Vector3::normalized() const {
  const float mag = magnitude();
  return mag > kEpsilon ? *this / mag : zero();
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 to = target - current;
  const float sqrDist = to.sqrMagnitude();
  // Within reach the exact target is returned, so repeated steps end on it and cannot overshoot or
  // circle it.
  if (sqrDist == 0 || (maxDistanceDelta >= 0 && sqrDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + to / Mathf::Sqrt(sqrDist) * maxDistanceDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0;
  // Keeps rounding from handing the arc cosine a value outside -1 to 1, which would give NaN for
  // parallel vectors.
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // The cross product is perpendicular to both vectors, so its dot product with axis changes sign
  // when from and to are swapped.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  if (sqrMag <= maxLength * maxLength) return v;
  return v / Mathf::Sqrt(sqrMag) * maxLength;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < Mathf::Epsilon) return zero();
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) is 6 / 4 = 1.5 times it, (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  // A near-zero normal projects to zero, so v then comes back unchanged.
  return v - Project(v, planeNormal);
}

}  // namespace base
