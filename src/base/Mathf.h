#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace base {

// Math.Round's default: halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0),
// independent of the floating-point rounding mode.
double RoundHalfToEven(double value);

// The engine's float-to-int helpers, computed in double as the engine does. Values beyond
// the int range saturate and NaN gives 0 (the original's conversion is undefined there).
int32_t RoundToInt(float value);  // half to even
int32_t FloorToInt(float value);
int32_t CeilToInt(float value);
// A C# (int) cast of a double: toward zero, saturating, NaN giving 0. For numbers from balance
// data, peers or saves, where a plain C++ cast of an out-of-range value is undefined.
int32_t TruncateToInt(double value);

// The engine's scalar helpers, in float as the game computes them.
namespace Mathf {

inline constexpr float PI = 3.14159274f;
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float Abs(float f) { return std::fabs(f); }
inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
inline float Sqrt(float f) { return std::sqrt(f); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
inline float Round(float f) { return static_cast<float>(RoundHalfToEven(f)); }
inline int32_t RoundToInt(float f) { return base::RoundToInt(f); }
inline int32_t FloorToInt(float f) { return base::FloorToInt(f); }
inline int32_t CeilToInt(float f) { return base::CeilToInt(f); }

// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// No swap of a reversed range: below min gives min, otherwise above max gives max.
inline float Clamp(float value, float min, float max) {
  return value < min ? min : value > max ? max : value;
}
inline int32_t Clamp(int32_t value, int32_t min, int32_t max) {
  return value < min ? min : value > max ? max : value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where value lies between a and b, 0 to 1; 0 when a equals b.
inline float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Equal within a millionth of the larger magnitude (or a few denormals near zero).
bool Approximately(float a, float b);
// Steps current toward target by at most maxDelta; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);
// The shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

}  // namespace Mathf

// The same float to the bit, not by ==: -0 and 0 differ in what they give a division, and a NaN
// set again is no change. What is worked out from equal bits comes out equal.
inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace base
