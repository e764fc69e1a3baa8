/*
 * Implements the longer 2D vector operations: normalising, interpolation, stepping towards a
 * target, angles and length limits. They compare squared lengths where they can and guard
 * divisions by a length that may be zero.
 */
#include "base/Vector2.h"

namespace base {

Vector2 Vector2::normalized() const {
  const float mag = magnitude();
  return mag > kEpsilon ? *this / mag : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 to = target - current;
  const float sqrDist = to.sqrMagnitude();
  // Arriving returns the target itself, free of rounding, and a zero distance never reaches the
  // division. From (0, 0) to (3, 4) with a step of 2 gives (1.2, 1.6); a negative step moves away
  // from the target.
  if (sqrDist == 0 || (maxDistanceDelta >= 0 && sqrDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + to / Mathf::Sqrt(sqrDist) * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0;
  // Rounding can push the quotient just past 1, where the arc cosine is undefined.
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  if (sqrMag <= maxLength * maxLength) return v;
  return v / Mathf::Sqrt(sqrMag) * maxLength;
}

}  // namespace base
