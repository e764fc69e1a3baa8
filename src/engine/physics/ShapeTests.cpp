/*
 * Answers exact questions about placed spheres, circles and turned boxes: their world bounds, the
 * point of a shape nearest to another, whether two shapes overlap, and where a ray enters.
 * Nearest-point and ray questions about a box are moved into the box's own space, where its faces
 * lie across the axes, and the answer is turned back. Two boxes are compared by separating axes
 * instead, and rays against boxes share one slab routine in 2D and 3D. Nothing is kept between
 * calls. Ray directions must have unit length and rotations must be unit quaternions.
 */
#include "engine/physics/ShapeTests.h"

#include <cmath>
#include <limits>

namespace engine::shapes {

namespace {

// A direction component smaller than this counts as parallel to the slab, so Slabs does not divide
// by zero; a start exactly on a face would otherwise give 0/0.
constexpr float kParallel = 1e-8f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

struct Axes3 {
  Vector3 a[3];
};
Axes3 AxesOf(const Quaternion& q) {
  Axes3 axes;
  PlaceAxes(q, axes.a);
  return axes;
}

// The centre is taken off before turning, because the shape turns about its own centre and not the
// world's origin.
Vector3 ToLocal(const WorldShape3D& s, const Vector3& p) {
  return Quaternion::Inverse(s.rotation) * (p - s.center);
}

// Turns by minus the shape's angle. With centre (0, 0), cos 0 and sin 1, the point (0, 2) becomes
// (2, 0).
Vector2 ToLocal(const WorldShape2D& s, Vector2 p) {
  const Vector2 d = p - s.center;
  return {s.cos * d.x + s.sin * d.y, -s.sin * d.x + s.cos * d.y};
}
// The opposite turn, without the centre, so it serves directions and offsets: with cos 0 and sin
// 1, (2, 0) becomes (0, 2).
Vector2 ToWorldDir(const WorldShape2D& s, Vector2 v) {
  return {s.cos * v.x - s.sin * v.y, s.sin * v.x + s.cos * v.y};
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The test along the cross product of A's axis I and B's axis J (I1, I2 and J1, J2 the other two
// of each, in turn): written with its indices fixed, so that the nine tests read registers
// rather than index arrays by remainders worked out at run time.
template <int I, int J>
bool CrossSeparates(const float (&ea)[3], const float (&eb)[3], const float (&R)[3][3],
                    const float (&AR)[3][3], const float (&t)[3]) {
  constexpr int I1 = (I + 1) % 3, I2 = (I + 2) % 3, J1 = (J + 1) % 3, J2 = (J + 2) % 3;
  const float ra = ea[I1] * AR[I2][J] + ea[I2] * AR[I1][J];
  const float rb = eb[J1] * AR[I][J2] + eb[J2] * AR[I][J1];
  // The cross product is not brought to unit length: both sides carry the same factor, so the
  // comparison still holds.
  return std::fabs(t[I2] * R[I1][J] - t[I1] * R[I2][J]) > ra + rb;
}

// Separating-axis test of two turned boxes (15 axes), given their axes. Most boxes handed to it
// already share their world boxes and overlap, so every axis is tried.
bool BoxBox(const WorldShape3D& A, const Vector3 (&a)[3], const WorldShape3D& B, const Vector3 (&b)[3]) {
  const float ea[3] = {A.halfSize.x, A.halfSize.y, A.halfSize.z};
  const float eb[3] = {B.halfSize.x, B.halfSize.y, B.halfSize.z};
  float R[3][3], AR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Vector3::Dot(a[i], b[j]);
      // When two edges are nearly parallel their cross product is nearly zero, and rounding alone
      // could report a gap. The small margin widens the reaches, so such a pair leans towards
      // overlapping.
      AR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  const Vector3 d = B.center - A.center;
  // The offset between the centres in A's axes, so that all the tests below can work from t and R
  // without going back to world vectors.
  const float t[3] = {Vector3::Dot(d, a[0]), Vector3::Dot(d, a[1]), Vector3::Dot(d, a[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j];
    // B's face axes: column j of R is B's axis j seen from A, so this is the offset's length along
    // it.
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
  }
  return !(CrossSeparates<0, 0>(ea, eb, R, AR, t) || CrossSeparates<0, 1>(ea, eb, R, AR, t) ||
           CrossSeparates<0, 2>(ea, eb, R, AR, t) || CrossSeparates<1, 0>(ea, eb, R, AR, t) ||
           CrossSeparates<1, 1>(ea, eb, R, AR, t) || CrossSeparates<1, 2>(ea, eb, R, AR, t) ||
           CrossSeparates<2, 0>(ea, eb, R, AR, t) || CrossSeparates<2, 1>(ea, eb, R, AR, t) ||
           CrossSeparates<2, 2>(ea, eb, R, AR, t));
}

// In the plane the two face directions of each box are enough, with no edge pairs to try. The
// comparison is strict, so boxes that just touch overlap.
bool BoxBox2D(const WorldShape2D& A, const WorldShape2D& B) {
  const Vector2 axes[4] = {{A.cos, A.sin}, {-A.sin, A.cos}, {B.cos, B.sin}, {-B.sin, B.cos}};
  const Vector2 d = B.center - A.center;
  for (const Vector2& n : axes) {
    const float ra = A.halfSize.x * std::fabs(Vector2::Dot(axes[0], n)) +
                     A.halfSize.y * std::fabs(Vector2::Dot(axes[1], n));
    const float rb = B.halfSize.x * std::fabs(Vector2::Dot(axes[2], n)) +
                     B.halfSize.y * std::fabs(Vector2::Dot(axes[3], n));
    if (std::fabs(Vector2::Dot(d, n)) > ra + rb) return false;
  }
  return true;
}

// Slab test in the box's own space: the entry distance and the axis (with its side) entered by.
struct SlabResult {
  bool hit = false;
  float tEnter = 0;
  // Stays -1 when no slab limited the entry, as when every direction component counts as parallel.
  int axis = -1;
  float side = 0;
};
// Narrows the stretch of the ray that lies in every slab so far. From (-3, 0) along (1, 0) with
// half sizes (1, 1), the first axis gives 2 to 4 and the second is parallel and inside, so the ray
// enters at 2 by axis 0, side -1.
template <int N>
SlabResult Slabs(const float (&o)[N], const float (&d)[N], const float (&h)[N]) {
  SlabResult r;
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < N; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      // A parallel ray stays on its side of the slab: outside it misses the box, inside this axis
      // sets no limit.
      if (o[i] < -h[i] || o[i] > h[i]) return r;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    float side = -1;  // entering through the face on the minus side
    // A negative direction reaches the plus face first.
    if (t1 > t2) {
      std::swap(t1, t2);
      side = 1;
    }
    // On a tie, as at an edge or corner, the strict comparison keeps the lower axis.
    if (t1 > tmin) {
      tmin = t1;
      r.axis = i;
      r.side = side;
    }
    if (t2 < tmax) tmax = t2;
    if (tmin > tmax) return r;
  }
  // Rejects a box wholly behind the start. A start inside still counts as a hit here with a
  // negative tEnter, which the callers must sort out.
  r.hit = tmax >= 0;
  r.tEnter = tmin;
  return r;
}

// A centre inside the box is its own closest point, so the distance is 0 and the two overlap.
bool SphereBox(const WorldShape3D& sphere, const WorldShape3D& box) {
  return (ClosestPoint(box, sphere.center) - sphere.center).sqrMagnitude() <= sphere.radius * sphere.radius;
}

}  // namespace

void PlaceAxes(const Quaternion& q, Vector3 (&out)[3]) {
  // q * right, q * up and q * forward, the rotation's matrix worked out once for the three: the
  // same products and sums as the rotation of a vector, term for term, so the axes come out the
  // same to the bit (a zero component's products are kept, as they carry a NaN or a zero's sign).
  const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  // For a quarter turn about z, zz and wz are both 1 and the other products 0, so right becomes
  // (0, 1, 0) and up becomes (-1, 0, 0).
  const auto turn = [&](const Vector3& v) {
    return Vector3{(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                   (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
                   (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
  };
  out[0] = turn(Vector3::right());
  out[1] = turn(Vector3::up());
  out[2] = turn(Vector3::forward());
}

void PlaceBounds(const WorldShape3D& s, const Vector3 (&a)[3], Bounds& out) {
  out.center = s.center;
  if (s.kind == WorldShape3D::Kind::Sphere) {
    out.extents = {s.radius, s.radius, s.radius};
    return;
  }
  // Each axis adds its absolute reach, or opposite signs would cancel. Half sizes (2, 1, 1) after
  // a quarter turn about z give extents (1, 2, 1).
  out.extents = Abs(a[0]) * s.halfSize.x + Abs(a[1]) * s.halfSize.y + Abs(a[2]) * s.halfSize.z;
}

void PlaceBounds(const WorldShape3D& s, Bounds& out) {
  if (s.kind == WorldShape3D::Kind::Sphere) {
    out.center = s.center;
    out.extents = {s.radius, s.radius, s.radius};
    return;
  }
  // The temporary axes live until this call returns, so passing a reference to them is sound.
  PlaceBounds(s, AxesOf(s.rotation).a, out);
}

Bounds BoundsOf(const WorldShape3D& s) {
  Bounds b;
  PlaceBounds(s, b);
  return b;
}

Bounds BoundsOf(const WorldShape2D& s) {
  if (s.kind == WorldShape2D::Kind::Circle) return {{s.center.x, s.center.y, 0}, {s.radius, s.radius, 0}};
  const float ex = std::fabs(s.cos) * s.halfSize.x + std::fabs(s.sin) * s.halfSize.y;
  const float ey = std::fabs(s.sin) * s.halfSize.x + std::fabs(s.cos) * s.halfSize.y;
  return {{s.center.x, s.center.y, 0}, {ex, ey, 0}};
}

Vector3 ClosestPoint(const WorldShape3D& s, const Vector3& p) {
  if (s.kind == WorldShape3D::Kind::Sphere) {
    const Vector3 d = p - s.center;
    const float m2 = d.sqrMagnitude();
    if (m2 <= s.radius * s.radius) return p;
    // The point is outside here, so m2 is above zero and the division is defined.
    return s.center + d * (s.radius / std::sqrt(m2));
  }
  const Vector3 l = ToLocal(s, p);
  const Vector3 c{Clamp(l.x, -s.halfSize.x, s.halfSize.x), Clamp(l.y, -s.halfSize.y, s.halfSize.y),
                  Clamp(l.z, -s.halfSize.z, s.halfSize.z)};
  if (c.x == l.x && c.y == l.y && c.z == l.z) return p;  // inside: the point itself, unrounded
  return s.center + s.rotation * c;
}

Vector2 ClosestPoint(const WorldShape2D& s, Vector2 p) {
  if (s.kind == WorldShape2D::Kind::Circle) {
    const Vector2 d = p - s.center;
    const float m2 = d.sqrMagnitude();
    if (m2 <= s.radius * s.radius) return p;
    return s.center + d * (s.radius / std::sqrt(m2));
  }
  const Vector2 l = ToLocal(s, p);
  const Vector2 c{Clamp(l.x, -s.halfSize.x, s.halfSize.x), Clamp(l.y, -s.halfSize.y, s.halfSize.y)};
  if (c.x == l.x && c.y == l.y) return p;
  return s.center + ToWorldDir(s, c);
}

bool Overlap(const WorldShape3D& a, const WorldShape3D& b) {
  using K = WorldShape3D::Kind;
  if (a.kind == K::Sphere && b.kind == K::Sphere) return SpheresOverlap(a, b);
  if (a.kind == K::Sphere) return SphereBox(a, b);
  // SphereBox wants the sphere first; overlap is symmetric, so swapping the two changes nothing.
  if (b.kind == K::Sphere) return SphereBox(b, a);
  return BoxBox(a, AxesOf(a.rotation).a, b, AxesOf(b.rotation).a);
}

bool Overlap(const WorldShape3D& a, const Vector3 (&axesA)[3], const WorldShape3D& b,
             const Vector3 (&axesB)[3]) {
  using K = WorldShape3D::Kind;
  // A sphere needs no axes of its own, and a sphere against a box goes by the box's rotation, so
  // the given axes matter only for two boxes.
  if (a.kind == K::Sphere || b.kind == K::Sphere) return Overlap(a, b);
  return BoxBox(a, axesA, b, axesB);
}

bool Overlap(const WorldShape2D& a, const WorldShape2D& b) {
  using K = WorldShape2D::Kind;
  if (a.kind == K::Circle && b.kind == K::Circle) {
    const float r = a.radius + b.radius;
    return (a.center - b.center).sqrMagnitude() <= r * r;
  }
  if (a.kind == K::Circle || b.kind == K::Circle) {
    const WorldShape2D& circle = a.kind == K::Circle ? a : b;
    const WorldShape2D& box = a.kind == K::Circle ? b : a;
    return (ClosestPoint(box, circle.center) - circle.center).sqrMagnitude() <= circle.radius * circle.radius;
  }
  return BoxBox2D(a, b);
}

std::optional<RayHit3D> Raycast(const WorldShape3D& s, const Vector3& o, const Vector3& d, float distance) {
  if (s.kind == WorldShape3D::Kind::Sphere) {
    const Vector3 m = o - s.center;
    const float b = Vector3::Dot(m, d);
    // With d of unit length the surface is met where t * t + 2 * b * t + c = 0. From 5 units
    // before the centre of a sphere of radius 1, straight at it, b is -5 and c is 24, so disc is 1
    // and t is 4.
    const float c = m.sqrMagnitude() - s.radius * s.radius;
    if (c <= 0 || b > 0) return std::nullopt;  // inside, or pointing away
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    // The smaller root is the entry. It cannot be negative, since c is above zero and b is not.
    const float t = -b - std::sqrt(disc);
    if (t > distance) return std::nullopt;
    RayHit3D hit{o + d * t, {}, t};
    // A radius of zero has no surface direction to divide out, so the normal faces the ray.
    hit.normal = s.radius > 0 ? (hit.point - s.center) / s.radius : -d;
    return hit;
  }
  const Vector3 lo = ToLocal(s, o);
  // A direction is turned but not moved by the centre. Turning keeps its length, so tEnter is also
  // the distance in the world.
  const Vector3 ld = Quaternion::Inverse(s.rotation) * d;
  const float oo[3] = {lo.x, lo.y, lo.z}, dd[3] = {ld.x, ld.y, ld.z};
  const float hh[3] = {s.halfSize.x, s.halfSize.y, s.halfSize.z};
  const SlabResult r = Slabs(oo, dd, hh);
  // A negative entry means the start is inside the box, which is no hit in 3D; a start on the face
  // being entered hits at 0.
  if (!r.hit || r.axis < 0 || r.tEnter < 0 || r.tEnter > distance) return std::nullopt;
  Vector3 n;
  (r.axis == 0 ? n.x : r.axis == 1 ? n.y : n.z) = r.side;
  return RayHit3D{o + d * r.tEnter, s.rotation * n, r.tEnter};
}

std::optional<RayHit2D> Raycast(const WorldShape2D& s, Vector2 o, Vector2 d, float distance) {
  if (s.kind == WorldShape2D::Kind::Circle) {
    const Vector2 m = o - s.center;
    const float c = m.sqrMagnitude() - s.radius * s.radius;
    // Tested before the direction, so a ray that starts inside hits even when it points away from
    // the centre.
    if (c <= 0) return RayHit2D{o, -d, 0};
    const float b = Vector2::Dot(m, d);
    if (b > 0) return std::nullopt;
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t > distance) return std::nullopt;
    RayHit2D hit{o + d * t, {}, t};
    hit.normal = (hit.point - s.center) / s.radius;
    return hit;
  }
  const Vector2 lo = ToLocal(s, o);
  // Turned by hand because ToLocal would also take off the centre.
  const Vector2 ld{s.cos * d.x + s.sin * d.y, -s.sin * d.x + s.cos * d.y};
  // The edges count as inside. This must come before Slabs, whose negative entry for an inside
  // start is refused below.
  if (std::fabs(lo.x) <= s.halfSize.x && std::fabs(lo.y) <= s.halfSize.y) return RayHit2D{o, -d, 0};
  const float oo[2] = {lo.x, lo.y}, dd[2] = {ld.x, ld.y}, hh[2] = {s.halfSize.x, s.halfSize.y};
  const SlabResult r = Slabs(oo, dd, hh);
  if (!r.hit || r.axis < 0 || r.tEnter < 0 || r.tEnter > distance) return std::nullopt;
  Vector2 n;
  (r.axis == 0 ? n.x : n.y) = r.side;
  return RayHit2D{o + d * r.tEnter, ToWorldDir(s, n), r.tEnter};
}

}  // namespace engine::shapes
