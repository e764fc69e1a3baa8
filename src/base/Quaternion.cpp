/*
 * Builds unit quaternions from Euler angles, an axis, directions or a basis, and reads, blends and
 * compares them. Trigonometry and matrix steps run in double and are narrowed to float at the end,
 * which limits rounding drift. Most results pass through Normalize, the one place where a length
 * too small to divide by becomes the identity. RotateTowards combines Angle and SlerpUnclamped,
 * which itself falls back on LerpUnclamped for small arcs.
 */
#include "base/Quaternion.h"
#include "base/QuaternionRotate.h"

#include <cmath>

namespace base {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

Quaternion Scaled(const Quaternion& q, double s) {
  return {static_cast<float>(q.x * s), static_cast<float>(q.y * s), static_cast<float>(q.z * s),
          static_cast<float>(q.w * s)};
}

// Takes radians and returns degrees in [0, 360), so -90 degrees comes out as 270. fmod keeps the
// sign of its input, hence the added turn. A tiny negative such as -1e-10 becomes just under 360
// in double but rounds to 360.0f, so the last test folds it back to 0.
float WrapDegrees(double radians) {
  double degrees = std::fmod(radians / kDeg2Rad, 360.0);
  if (degrees < 0) degrees += 360.0;
  const auto f = static_cast<float>(degrees);
  return f >= 360.0f ? 0.0f : f;
}

// The rotation whose matrix has the given columns (right, up, forward), by the largest of the
// four diagonal combinations for accuracy.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const double m00 = r.x, m01 = u.x, m02 = f.x;
  const double m10 = r.y, m11 = u.y, m12 = f.y;
  const double m20 = r.z, m21 = u.z, m22 = f.z;
  const double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  if (trace > 0) {
    // In each branch s is four times the component being solved from the diagonal, and the others
    // divide by it, so picking a large one keeps the divisor away from zero. A half turn about x
    // has diagonal 1, -1, -1 and trace -1: the next branch gets s = 4 and qx = 1.
    const double s = std::sqrt(trace + 1.0) * 2.0;
    qw = s / 4, qx = (m21 - m12) / s, qy = (m02 - m20) / s, qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s, qx = s / 4, qy = (m01 + m10) / s, qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s, qx = (m01 + m10) / s, qy = s / 4, qz = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s, qx = (m02 + m20) / s, qy = (m12 + m21) / s, qz = s / 4;
  }
  return Quaternion(static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                    static_cast<float>(qw))
      .normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  // Y * X * Z: the Z turn is applied first, then X, then Y.
  const double hx = xDegrees * kDeg2Rad / 2, hy = yDegrees * kDeg2Rad / 2, hz = zDegrees * kDeg2Rad / 2;
  const double cx = std::cos(hx), sx = std::sin(hx);
  const double cy = std::cos(hy), sy = std::sin(hy);
  const double cz = std::cos(hz), sz = std::sin(hz);
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  // Elements of the rotation matrix R = Ry * Rx * Rz.
  const double m12 = 2 * (qy * qz - qw * qx);
  // m12 is -sin(x). Float rounding can push it slightly past 1 in size, where asin would return
  // NaN, so it is clamped first.
  const double sinX = std::fmax(-1.0, std::fmin(1.0, -m12));
  const double ex = std::asin(sinX);
  double ey, ez;
  if (std::fabs(sinX) < 0.9999999) {
    // Both arguments carry the same factor cos(x), which is positive here and cancels in atan2;
    // the same holds for ez.
    ey = std::atan2(2 * (qx * qz + qw * qy), 1 - 2 * (qx * qx + qy * qy));
    ez = std::atan2(2 * (qx * qy + qw * qz), 1 - 2 * (qx * qx + qz * qz));
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, so Z is taken as 0.
    ey = std::atan2(-2 * (qx * qz - qw * qy), 1 - 2 * (qy * qy + qz * qz));
    ez = 0;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
  const double mag = std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                               static_cast<double>(axis.z) * axis.z);
  if (mag < Vector3::kEpsilon) return identity();
  const double half = angleDegrees * kDeg2Rad / 2;
  // Dividing by mag normalises the axis in the same step: 90 degrees about (0, 2, 0) gives y =
  // 0.7071 and w = 0.7071.
  const double s = std::sin(half) / mag;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // `up` is not normalised, so a zero or extremely short `up` takes this path as well as a
  // parallel one.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r = r.normalized();
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - kEpsilon) return identity();
  // Must come before the general case: here the cross product and 1 + d both approach zero,
  // leaving nothing to normalise.
  if (d <= -1.0f + kEpsilon) {
    // Opposite directions: half a turn about any axis square to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    // `from` lies along the right axis, so the first cross product vanished and up is used
    // instead.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    axis = axis.normalized();
    return {axis.x, axis.y, axis.z, 0};
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and 1 + d is 2cos²(angle/2), so their ratio is
  // tan(angle/2) and normalising yields the half-angle form without trigonometry.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // Expects unit quaternions. Abs treats q and -q as the same rotation, and Min keeps Acos within
  // its domain. The dot is the cosine of half the angle, so 0.7071 gives 90 degrees; the cutoff
  // reports anything below about 0.16 degrees as 0.
  const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  double dot = Dot(a, b);
  Quaternion end = b;
  if (dot < 0) {
    // Negating all four components keeps the rotation but takes the shorter arc.
    end = Scaled(b, -1);
    dot = -dot;
  }
  if (dot > 0.9995) return LerpUnclamped(a, end, t);  // nearly the same: a straight blend is exact enough
  const double theta0 = std::acos(std::fmin(dot, 1.0));
  const double theta = theta0 * t;
  const double s1 = std::sin(theta) / std::sin(theta0);
  // Equals sin(theta0 - theta) / sin(theta0). With dot 0 and t 0.5, both weights are 0.7071.
  const double s0 = std::cos(theta) - dot * s1;
  return Quaternion(static_cast<float>(a.x * s0 + end.x * s1), static_cast<float>(a.y * s0 + end.y * s1),
                    static_cast<float>(a.z * s0 + end.z * s1), static_cast<float>(a.w * s0 + end.w * s1))
      .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  const float s = 1.0f - t, u = t * sign;
  return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero and lands exactly on `to`.
  if (angle == 0) return to;
  // With 90 degrees to go and a step of 30, t is 1/3. The cap prevents overshoot, while a negative
  // step gives a negative t and turns away from `to`.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float mag = Mathf::Sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity();
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) { return RotateVector(q, v); }

}  // namespace base
