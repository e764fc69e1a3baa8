/*
 * Converts between angles in degrees and quaternions. Euler multiplies three AngleAxis turns, and
 * eulerAngles reads the angles back from entries of the rotation matrix the quaternion stands for,
 * so both must keep the same axis order.
 */
#include "engine/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to 360 itself, which must become 0.
  return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const float length = axis.magnitude();
  if (length == 0) return identity();
  const float half = degrees * kDegToRad * 0.5f;
  const Vector3 n = axis / length * std::sin(half);
  return {n.x, n.y, n.z, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const Quaternion qx = AngleAxis(xDegrees, Vector3::right());
  const Quaternion qy = AngleAxis(yDegrees, Vector3::up());
  const Quaternion qz = AngleAxis(zDegrees, Vector3::forward());
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix entries of y-x-z order: m12 = -sin(ax), m02/m22 give ay, m10/m11 give az.
  const float m12 = 2 * (y * z - w * x);
  const float m02 = 2 * (x * z + w * y);
  const float m22 = 1 - 2 * (x * x + y * y);
  const float m10 = 2 * (x * y + w * z);
  const float m11 = 1 - 2 * (x * x + z * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sinX = std::clamp(-m12, -1.0f, 1.0f);
  float ax = std::asin(sinX), ay, az;
  // Beyond about 89.7 degrees of pitch, the entries that otherwise give yaw and roll all shrink
  // towards zero, and their ratios are mostly rounding error.
  if (std::fabs(sinX) > 0.99999f) {  // looking straight up or down: roll folds into yaw
    const float m00 = 1 - 2 * (y * y + z * z);
    const float m20 = 2 * (x * z - w * y);
    ay = std::atan2(-m20, m00);
    az = 0;
  } else {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  }
  return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

}  // namespace engine
