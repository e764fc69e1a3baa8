#pragma once

#include "base/Quaternion.h"

namespace base {

// q * v written out where it is used: the transforms' chains apply a rotation at every level of
// every world point they work out, and a call for each is a good part of its cost. The one
// definition of the product; Quaternion's operator* is this.
inline Vector3 RotateVector(const Quaternion& q, const Vector3& v) {
  // The rotation matrix of q applied to v.
  const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

}  // namespace base
