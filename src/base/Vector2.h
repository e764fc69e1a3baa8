/*
 * Defines a 2D float vector, passed by value, with its arithmetic, constants and geometric
 * helpers. Short operations are inline here, while those with branches or roots are mostly
 * declared only. Equality is approximate, whereas the arithmetic operators work component by
 * component without any check.
 */
#pragma once

#include "base/Mathf.h"

namespace base {

// A 2D vector with the engine's float conventions (screen and UI positions, tile offsets).
struct Vector2 {
  float x = 0, y = 0;

  // Serves both as the shortest length that can be normalised and as the tolerance of operator==.
  static constexpr float kEpsilon = 0.00001f;
  // Lower limit for the product of two lengths in Angle, far below kEpsilon so that short vectors
  // still have an angle.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  // There is no range check: any index but 0 reads y.
  float operator[](int i) const { return i == 0 ? x : y; }

  // Enough for comparing lengths, and it saves the square root: (3, 4) gives 25 where magnitude
  // gives 5.
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // A vector shorter than kEpsilon normalises to zero.
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
  static float Angle(Vector2 from, Vector2 to);
  // Counter-clockwise positive.
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

  Vector2& operator+=(Vector2 o) { return x += o.x, y += o.y, *this; }
  Vector2& operator-=(Vector2 o) { return x -= o.x, y -= o.y, *this; }
  Vector2& operator*=(float d) { return x *= d, y *= d, *this; }
  Vector2& operator/=(float d) { return x /= d, y /= d, *this; }
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  // Component by component, not a dot product: (2, 3) * (4, 5) is (8, 15). Use Dot for the scalar.
  friend Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  // Equal when the difference is shorter than kEpsilon (squared: 9.99999944e-11).
  friend bool operator==(Vector2 a, Vector2 b) {
    // Being within a tolerance is not transitive: a can equal b and b equal c while a and c
    // differ. Do not build a hash or an ordering on it. A NaN component makes the result false.
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < kEpsilon * kEpsilon;
  }
};

}  // namespace base
