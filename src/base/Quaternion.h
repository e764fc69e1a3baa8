#pragma once

#include "base/Vector3.h"

namespace base {

// A rotation with the engine's conventions: Euler angles in degrees applied Z first, then X,
// then Y; left-handed, so a positive turn about up takes forward to right. A default-built
// quaternion is the identity (not the all-zero value a blank record of the original holds).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr float kEpsilon = 0.000001f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles that rebuild this rotation, each in [0, 360); x within 90 of 0 or 360.
  Vector3 eulerAngles() const;
  // A turn of angleDegrees about axis; a zero axis gives the identity.
  static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
  // Looks along forward with up as near to `up` as it can be. A zero forward gives the
  // identity; an up parallel to forward gives the shortest turn from forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // The shortest turn taking direction `from` to direction `to`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The angle in degrees between two rotations (0 when they are within kEpsilon).
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  // Spherical and normalised linear blends along the shorter arc; t is clamped to [0, 1]
  // except in the Unclamped forms.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  // Unit length; a (nearly) zero quaternion gives the identity.
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }

  // a * b applies b first, then a.
  friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(const Quaternion& q, const Vector3& v);
  // The same rotation within kEpsilon (q and -q are not equal under this rule).
  friend bool operator==(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 1.0f - kEpsilon; }
};

inline bool SameBits(const Quaternion& a, const Quaternion& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace base
