#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "data/balance/RandomSource.h"

namespace testsupport {

// Hands out the draws a test scripts, in order, and records the integer ranges asked for. A
// draw the script does not hold, or an integer outside its range, fails the test.
class ScriptedRandom final : public halvane::IRandomSource {
 public:
  ScriptedRandom(std::vector<double> reals, std::vector<int32_t> integers)
      : reals_(reals.begin(), reals.end()), integers_(integers.begin(), integers.end()) {}

  double NextDouble() override {
    if (reals_.empty()) {
      ADD_FAILURE() << "unscripted real draw";
      return 0;
    }
    const double value = reals_.front();
    reals_.pop_front();
    return value;
  }

  int32_t Next(int32_t min, int32_t max) override {
    ranges.emplace_back(min, max);
    if (integers_.empty()) {
      ADD_FAILURE() << "unscripted integer draw in [" << min << ", " << max << ")";
      return min;
    }
    const int32_t value = integers_.front();
    integers_.pop_front();
    EXPECT_TRUE(min == max ? value == min : (value >= min && value < max))
        << value << " outside [" << min << ", " << max << ")";
    return value;
  }

  bool Exhausted() const { return reals_.empty() && integers_.empty(); }

  std::vector<std::pair<int32_t, int32_t>> ranges;

 private:
  std::deque<double> reals_;
  std::deque<int32_t> integers_;
};

}  // namespace testsupport
