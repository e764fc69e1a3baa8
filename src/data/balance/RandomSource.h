#pragma once

#include <cstdint>

namespace halvane {

// The draws the drop views make, from the game's shared generator; tests script them.
class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // A uniform real number in [0, 1).
  virtual double NextDouble() = 0;
  // A uniform integer in [min, max), min when both are equal; never asked with min > max.
  virtual int32_t Next(int32_t min, int32_t max) = 0;
};

// True when a draw in [0, 1) is at most `ratio` (a fraction: 1 always passes).
inline bool RandomBoolFromPercent(IRandomSource& random, float ratio) {
  return random.NextDouble() <= static_cast<double>(ratio);
}

// min plus the draw times (max - min), truncated toward zero: in [min, max) for min < max.
inline int32_t RandomRange(IRandomSource& random, int32_t min, int32_t max) {
  const double span = static_cast<double>(max) - static_cast<double>(min);
  return min + static_cast<int32_t>(random.NextDouble() * span);
}

}  // namespace halvane
