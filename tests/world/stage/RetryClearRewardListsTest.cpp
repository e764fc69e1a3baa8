// Repeat-clear rewards whose lists in the balance data are not of one length: the view still
// gives one count per key, and a clear still grants one reward when it can.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/balance/CommonDropData.h"
#include "support/ScriptedRandom.h"
#include "world/stage/Data_StageDrop.h"

using halvane::CommonStageRetryClearReward;
using halvane::Data_StageDrop;
using testsupport::ScriptedRandom;

TEST(RetryClearRewardLists, OneCountPerKeyWhateverTheOtherListsHold) {
  struct Case {
    const char* name;
    std::vector<float> rates;
    std::vector<int32_t> mins, maxs;
    std::vector<double> reals;
    std::vector<int32_t> integers;
    std::vector<int32_t> counts;
  };
  const Case cases[] = {
      {"one rate for three keys, passing", {0.5f}, {1, 10, 100}, {3, 20, 101}, {0.2}, {2}, {2, 0, 0}},
      // The one chance fails; the fallback picks trunc(0.5 * 3) = 1 among all three keys.
      {"one rate for three keys, failing", {0.5f}, {1, 10, 100}, {3, 20, 101}, {0.9, 0.5}, {15}, {0, 15, 0}},
      {"more rates than keys",
       {0.9f, 0.9f, 0.9f, 0.9f},
       {1, 10, 100},
       {3, 20, 101},
       {0.1, 0.1, 0.1},
       {1, 11, 100},
       {1, 11, 100}},
      // Only the first key has a count range: the fallback grants it rather than a key that can't.
      {"the fallback picks among keys that can grant",
       {0.1f, 0.1f, 0.1f},
       {1},
       {3},
       {0.9, 0.9, 0.9, 0.99},
       {2},
       {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drop = std::make_shared<Data_StageDrop>();
    drop->retryClearRewardItemID = std::vector<base::Text>{"Item_ETC_A", "Item_ETC_B", "Item_ETC_C"};
    drop->retryClearRewardRate = c.rates;
    drop->retryClearRewardCount_Min = c.mins;
    drop->retryClearRewardCount_Max = c.maxs;
    ScriptedRandom random(c.reals, c.integers);
    const CommonStageRetryClearReward view(drop, random);
    EXPECT_EQ(view.Item_IDs.size(), view.Item_Count.size());
    EXPECT_EQ(c.counts, view.Item_Count);
    EXPECT_TRUE(random.Exhausted());
  }
}
