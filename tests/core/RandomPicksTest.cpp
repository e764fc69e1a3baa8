/*
 * Checks the random helpers by scripting the draws they receive, so that each expected pick can be
 * worked out by hand. A scope object puts the scripted sources behind the helpers and must not
 * outlive them. Fractions from the shared generator and ready-made values from the engine random
 * are separate queues, and a helper that draws from an empty queue fails its test. The tests
 * therefore check how many draws are taken as well as the result. A few tests seed the real
 * generators instead and check properties such as bounds and repeatability.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "core/ScriptedRandom.h"
#include "platform/LogSink.h"

namespace halvane {
namespace {

using testing::ScriptedEngineRandom;
using testing::ScriptedRandom;

// The span times the draw is cut toward zero first, and min is added afterwards. For {-5, 5} at
// 0.05 the offset 0.5 becomes 0 and gives -5; cutting -4.5 instead would give -4. For the reversed
// {5, 2} at 0.5 the offset -1.5 becomes -1 and gives 4.
TEST(RandomPicks, RangeFormsTruncateAndStayHalfOpen) {
  struct Case {
    int32_t min, max;
    double draw;
    int32_t expected;
  } cases[] = {
      {3, 3, 0.7, 3},
      {0, 10, 0.0, 0},
      {0, 10, 0.999999, 9},
      {-5, 5, 0.5, 0},
      {-5, 5, 0.05, -5},
      {5, 2, 0.5, 4},
      {0, 3, 0.6667, 2},
      // The whole int range: its span does not fit an int, and must not wrap.
      {INT32_MIN, INT32_MAX, 0.75, 1073741823},
      {INT32_MIN, INT32_MAX, 0.0, INT32_MIN},
      {INT32_MIN, INT32_MAX, 0.999999999, 2147483642},
  };
  for (const auto& c : cases) {
    ScriptedRandom rand{c.draw};
    GameUtils::ScopedRandom scope(&rand);
    EXPECT_EQ(c.expected, GameUtils::RandomRange(c.min, c.max)) << c.min << ".." << c.max << " @" << c.draw;
    // The same pick on a source of the caller's own.
    ScriptedRandom own{c.draw};
    EXPECT_EQ(c.expected, GameUtils::RandomRange(own, c.min, c.max)) << c.min << ".." << c.max;
  }
  ScriptedRandom rand{0.25};
  GameUtils::ScopedRandom scope(&rand);
  EXPECT_FLOAT_EQ(1.5f, GameUtils::RandomRange(1.0f, 3.0f));
}

// The ratio is a fraction, with 1.0 meaning certain, and the comparison includes equality: ratio 0
// still succeeds on a draw of exactly 0, but fails at 1e-9.
TEST(RandomPicks, ChanceRollComparesDrawWithFraction) {
  struct Case {
    float ratio;
    double draw;
    bool expected;
  } cases[] = {
      {1.0f, 0.999999, true}, {2.0f, 0.5, true}, {0.0f, 0.0, true},
      {0.0f, 1e-9, false},    {0.3f, 0.3, true}, {0.3f, 0.31, false},
  };
  for (const auto& c : cases) {
    ScriptedRandom rand{c.draw};
    GameUtils::ScopedRandom scope(&rand);
    EXPECT_EQ(c.expected, GameUtils::RandomBoolFromPercent(c.ratio)) << c.ratio << " @" << c.draw;
  }
}

TEST(RandomPicks, SeededGeneratorKeepsItsPromises) {
  GameUtils::SeedSysRand(20240131);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    const int32_t v = GameUtils::RandomRange(0, 10);
    ASSERT_TRUE(v >= 0 && v < 10) << v;
    if (GameUtils::RandomBoolFromPercent(0.3f)) ++hits;
  }
  // The standard deviation of this share is about 0.003 for 20000 rolls, so 0.02 leaves ample room
  // while still catching a wrong ratio.
  EXPECT_NEAR(0.3, hits / 20000.0, 0.02);

  GameUtils::SeedSysRand(7);
  const double a = GameUtils::SysRand().NextDouble();
  GameUtils::SeedSysRand(7);
  EXPECT_EQ(a, GameUtils::SysRand().NextDouble());
}

// The pick is the first index whose running sum is strictly above draw times total. For {1, 2, 3}
// at 0.5 the target is 3, the sums are 1, 3, 6, and index 2 wins. Being strict keeps a leading
// zero weight from being picked at draw 0. All-zero weights fall through to the last index, and an
// empty list gives -1.
TEST(RandomPicks, WeightedListWalksRunningSum) {
  struct Case {
    std::vector<int32_t> weights;
    double draw;
    int32_t expected;
  } cases[] = {
      {{0, 5, 0}, 0.0, 1}, {{0, 5, 0}, 0.9999, 1}, {{0, 0, 0}, 0.5, 2}, {{}, 0.5, -1},
      {{1, 2, 3}, 0.5, 2}, {{1, 2, 3}, 0.4, 1},    {{1, 2, 3}, 0.0, 0}, {{7}, 0.99, 0},
  };
  for (const auto& c : cases) {
    ScriptedRandom rand{c.draw};
    GameUtils::ScopedRandom scope(&rand);
    EXPECT_EQ(c.expected, GameUtils::RandomWeightedList(c.weights)) << "draw " << c.draw;
    // One draw is used up in every case, including the empty and all-zero lists, so later picks in
    // a sequence do not shift.
    EXPECT_EQ(0u, rand.Left());
  }
}

TEST(RandomPicks, RandomItemGivesEmptyValueForEmptyList) {
  ScriptedRandom rand{0.5};
  GameUtils::ScopedRandom scope(&rand);
  EXPECT_EQ(0, GameUtils::RandomItem(std::vector<int32_t>{}));
  EXPECT_EQ(nullptr, GameUtils::RandomItem(std::vector<const char*>{}));
  EXPECT_EQ(std::make_pair(0, 0), GameUtils::RandomItem(std::vector<std::pair<int, int>>{}));
  EXPECT_EQ(std::make_tuple(0, 0, 0, 0),
            GameUtils::RandomItem(std::vector<std::tuple<int, int, int, int>>{}));
  // Empty lists must not use a draw. The 0.5 is still waiting for the next line, where 0.5 * 3 is
  // cut to index 1, the value 8.
  EXPECT_EQ(0, rand.Taken());
  EXPECT_EQ(8, GameUtils::RandomItem(std::vector<int32_t>{7, 8, 9}));
}

// The order of the members matters: scope takes the addresses of rand and engine, so it is
// declared last, built after them and destroyed before them. The log switch is on so that the
// helpers' messages reach the capture.
class GetNewIndexTest : public ::testing::Test {
 protected:
  AppSwitch::Scoped switches{true};
  platform::LogCapture log;
  ScriptedRandom rand;
  ScriptedEngineRandom engine;
  GameUtils::ScopedRandom scope{&rand, &engine};
};

TEST_F(GetNewIndexTest, RangeFormRedrawsUntilFree) {
  engine.ints = {1, 3, 1, 0};
  const std::vector<int32_t> excluded{3, 1};
  EXPECT_EQ(0, GameUtils::GetNewIndex(4, excluded));
  EXPECT_TRUE(engine.ints.empty());
  EXPECT_TRUE(log.Lines().empty());
}

// No draws are scripted, so the helper has to notice that nothing is free before it draws;
// redrawing could never end. The cases include a repeated exclusion, one outside the range and a
// range of 0.
TEST_F(GetNewIndexTest, RangeFormWithEveryValueExcludedReturnsZero) {
  struct Case {
    int32_t range;
    std::vector<int32_t> excluded;
  } cases[] = {{2, {1, 0}}, {3, {0, 1, 2, 2}}, {0, {0}}, {1, {0, 5}}};
  for (const auto& c : cases) {
    log.Clear();
    EXPECT_EQ(0, GameUtils::GetNewIndex(c.range, c.excluded)) << c.range;
    EXPECT_TRUE(log.Contains("excluded")) << c.range;
  }
}

TEST_F(GetNewIndexTest, MinMaxFormGivesUpWhenListReachesSpan) {
  // Three exclusions reach the span 3 even though none of them lies in the range.
  rand.Push(0.9);
  // A draw of 0.9 would pick 2 + 2 = 4, so the result 2 is the lower bound given as a fallback.
  EXPECT_EQ(2, GameUtils::GetNewIndex(2, 5, std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(1, rand.Taken());  // the draw comes first

  rand.Push(0.4);  // 3, excluded
  rand.Push(0.0);  // 2
  EXPECT_EQ(2, GameUtils::GetNewIndex(2, 5, std::vector<int32_t>{3}));
  EXPECT_EQ(0u, rand.Left());
}

// Excluded values are removed before the draw, and the picked value is then looked up in the full
// pool. With {4, 4} left, 0.6 picks the second 4 but returns index 0. A draw of 0.99 on the full
// pool would hit the excluded 6 and need a second draw, which is not there.
TEST_F(GetNewIndexTest, PoolFormReturnsFirstIndexOfPickedValue) {
  for (double draw : {0.0, 0.6, 0.99}) {
    rand.Push(draw);
    EXPECT_EQ(0, GameUtils::GetNewIndex(std::vector<int32_t>{4, 4, 6}, std::vector<int32_t>{6})) << draw;
  }
  rand.Push(0.99);
  EXPECT_EQ(2, GameUtils::GetNewIndex(std::vector<int32_t>{4, 5, 6}, std::vector<int32_t>{4}));

  EXPECT_EQ(0, GameUtils::GetNewIndex(std::vector<int32_t>{6}, std::vector<int32_t>{6}));
  EXPECT_TRUE(log.Contains("GetNewIndex NotThisIndex Error 1 >= 1"));
  EXPECT_EQ(0u, rand.Left());
}

TEST_F(GetNewIndexTest, FloatFormRedrawsOnExactMatch) {
  engine.floats = {2.0f, 2.5f};
  EXPECT_FLOAT_EQ(2.5f, GameUtils::GetNewIndex(1.0f, 4.0f, std::vector<float>{2.0f}));
  engine.floats = {3.0f};
  // The scripted 3.0 is not excluded, yet 2.0 comes back: three exclusions reach the span 5 - 2,
  // so the lower bound is returned.
  EXPECT_FLOAT_EQ(2.0f, GameUtils::GetNewIndex(2.0f, 5.0f, std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(GetNewIndexTest, ShuffleSwapsDrawnPairsInPlace) {
  std::vector<std::string> list{"a", "b", "c"};
  // The ints are read as pairs of positions: (0, 1) gives b a c, (2, 2) changes nothing, and (1,
  // 2) gives b c a.
  engine.ints = {0, 1, 2, 2, 1, 2};
  EXPECT_EQ(&list, &GameUtils::ShuffleList(list));
  EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), list);
}

TEST(RandomPicks, RandomListIsPermutation) {
  GameUtils::SeedEngineRandom(99);
  for (int round = 0; round < 20; ++round) {
    auto list = GameUtils::GetRandomList(4);
    std::sort(list.begin(), list.end());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), list);
  }
  EXPECT_TRUE(GameUtils::GetRandomList(0).empty());
}

TEST(RandomPicks, FloatToInt10Truncates) {
  const std::vector<float> values{0.15f, -0.29f, 1.0f, 3e9f};
  // Each value is multiplied by ten and cut toward zero, so -2.9 becomes -2. 3e10 does not fit and
  // is held at INT32_MAX.
  EXPECT_EQ((std::vector<int32_t>{1, -2, 10, INT32_MAX}), GameUtils::FloatToInt10(values));
}

}  // namespace
}  // namespace halvane
