#include "base/Mathf.h"

namespace base {

double RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double diff = value - floor;  // exact for every double
  double result;
  if (diff < 0.5)
    result = floor;
  else if (diff > 0.5)
    result = floor + 1.0;
  else
    result = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
  return result == 0.0 ? std::copysign(0.0, value) : result;  // -0.4 rounds to -0
}

int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int32_t RoundToInt(float value) { return TruncateToInt(RoundHalfToEven(value)); }
int32_t FloorToInt(float value) { return TruncateToInt(std::floor(static_cast<double>(value))); }
int32_t CeilToInt(float value) { return TruncateToInt(std::ceil(static_cast<double>(value))); }

namespace Mathf {

bool Approximately(float a, float b) {
  return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  target = current + delta;
  return MoveTowards(current, target, maxDelta);
}

}  // namespace Mathf

}  // namespace base
