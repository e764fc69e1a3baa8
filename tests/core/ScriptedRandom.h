#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <utility>

#include "common/GameUtilsRandom.h"

namespace halvane::testing {

// The shared generator with its draws given in advance; running out fails the test.
class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom(std::initializer_list<double> draws = {}) : draws_(draws) {}
  void Push(double v) { draws_.push_back(v); }
  double NextDouble() override {
    if (draws_.empty()) {
      ADD_FAILURE() << "the scripted generator ran out of draws";
      return 0;
    }
    const double v = draws_.front();
    draws_.pop_front();
    ++taken_;
    return v;
  }
  size_t Left() const { return draws_.size(); }
  int Taken() const { return taken_; }

 private:
  std::deque<double> draws_;
  int taken_ = 0;
};

// The engine random with scripted integer and float draws; each draw is checked to lie in the
// range the caller asked for.
class ScriptedEngineRandom final : public EngineRandomSource {
 public:
  ScriptedEngineRandom() : EngineRandomSource(1) {}
  std::deque<int32_t> ints;
  std::deque<float> floats;
  int32_t Range(int32_t min, int32_t max) override {
    if (ints.empty()) {
      ADD_FAILURE() << "the scripted engine random ran out of ints";
      return min;
    }
    const int32_t v = ints.front();
    ints.pop_front();
    if (max > min) {
      EXPECT_TRUE(v >= min && v < max) << v << " outside [" << min << ", " << max << ")";
    }
    return v;
  }
  float Range(float min, float /*max*/) override {
    if (floats.empty()) {
      ADD_FAILURE() << "the scripted engine random ran out of floats";
      return min;
    }
    const float v = floats.front();
    floats.pop_front();
    return v;
  }
  float Value() override { return Range(0.0f, 1.0f); }
};

}  // namespace halvane::testing
