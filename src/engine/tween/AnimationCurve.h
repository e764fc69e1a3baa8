#pragma once

#include <vector>

namespace engine {

// A curve drawn by keys: a value at each key time, joined by cubic Hermite pieces whose slopes
// are the keys' tangents. Before the first key the curve holds the first value, after the last
// the last value; a curve without keys is 0 everywhere. Tweens take one as their ease: the
// tween's progress (0 to 1) is the time at which the curve is read.
class AnimationCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
  };

  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Key> keys);
  // The straight line from (0, 0) to (1, 1).
  static AnimationCurve Linear();

  float Evaluate(float time) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
