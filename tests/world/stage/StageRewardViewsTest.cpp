/*
 * Checks the reward views built from a stage's drop record: the clear and battle views point at
 * the record's own lists, while the repeat-clear view rolls its counts once, in its constructor.
 * Random draws are scripted, reals for the chances and the fallback pick, integers for the counts,
 * so a case fixes the whole outcome. The fallback's log line depends on the build switch, which
 * the tests set for their own scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/CommonDropData.h"
#include "platform/LogSink.h"
#include "support/ScriptedRandom.h"
#include "world/stage/Data_StageDrop.h"

using halvane::CommonStageBattleReward;
using halvane::CommonStageClearReward;
using halvane::CommonStageRetryClearReward;
using halvane::Data_StageDrop;
using testsupport::ScriptedRandom;

namespace {

// Must match the logged text exactly. If the two drift apart, the cases that expect no fallback
// would still pass, and only those that expect one would fail.
constexpr const char* AtLeastOneLine =
    "CommonDropData CommonStageRetryClearReward 반복보상 최소 한가지 획득 로직!";

// Builds a new record on each call, so a test can change its copy without touching another case.
std::shared_ptr<Data_StageDrop> RetryDrop() {
  auto drop = std::make_shared<Data_StageDrop>();
  drop->retryClearRewardItemID = std::vector<base::Text>{"Item_ETC_A", "Item_ETC_B", "Item_ETC_C"};
  drop->retryClearRewardRate = std::vector<float>{0.5f, 0.25f, 0.1f};
  drop->retryClearRewardCount_Min = std::vector<int32_t>{1, 10, 100};
  drop->retryClearRewardCount_Max = std::vector<int32_t>{3, 20, 101};
  return drop;
}

}  // namespace

TEST(StageRewardViews, ClearRewardSharesTheDropRecordsLists) {
  auto drop = std::make_shared<Data_StageDrop>();
  drop->clearRewardItemType = std::vector<base::Text>{"Item_Armor_Body"};
  drop->clearRewardItemTier = std::vector<int32_t>{2};
  drop->clearRewardReinforce = std::vector<int32_t>{0};
  drop->clearRewardGrade = std::vector<int32_t>{3};
  drop->clearRewardItemID = "Item_ETC_Gem";
  drop->clearRewardCount = 5;
  const CommonStageClearReward view(drop);
  // Equal addresses show that the view refers to the list inside the record instead of copying it,
  // so a later change to that list shows through the view.
  EXPECT_EQ(&*drop->clearRewardItemType, view.Item_Type.get());
  EXPECT_EQ(&*drop->clearRewardItemTier, view.Item_DropTier.get());
  EXPECT_EQ(&*drop->clearRewardReinforce, view.Item_Reinforce.get());
  EXPECT_EQ(&*drop->clearRewardGrade, view.Item_Grade.get());
  EXPECT_FALSE(view.Item_Prefix);
  EXPECT_EQ("Item_ETC_Gem", view.Item_ID);
  EXPECT_EQ("Item_ETC_Gem", view.Supporter_ID);
  EXPECT_EQ(5, view.Item_Count);
}

TEST(StageRewardViews, BattleRewardHoldsEachBattlesKeysAndCounts) {
  const CommonStageBattleReward nothing(std::make_shared<Data_StageDrop>());
  EXPECT_TRUE(nothing.Item_IDs.empty());
  EXPECT_TRUE(nothing.Item_Count.empty());

  auto drop = std::make_shared<Data_StageDrop>();
  drop->battleRewardItemIDs.emplace();
  const CommonStageBattleReward empty(drop);
  EXPECT_TRUE(empty.Item_IDs.empty());

  drop->battleRewardItemIDs = std::vector<base::List<base::Text>>{
      std::vector<base::Text>{"Item_ETC_A"}, std::vector<base::Text>{"Item_ETC_B", "Item_ETC_C"},
      std::vector<base::Text>{"Item_ETC_D"}};
  // The data gives counts for two battles only; the third has none instead of failing.
  drop->battleRewardItemCounts =
      std::vector<base::List<int64_t>>{std::vector<int64_t>{1}, std::vector<int64_t>{5'000'000'000LL, 2}};
  const CommonStageBattleReward view(drop);
  ASSERT_EQ(3u, view.Item_IDs.size());
  ASSERT_EQ(3u, view.Item_Count.size());
  EXPECT_EQ(&*(*drop->battleRewardItemIDs)[1], view.Item_IDs[1].get());
  EXPECT_EQ((std::vector<int64_t>{5'000'000'000LL, 2}), *view.Item_Count[1]);
  // The counts are sized by the key lists, and a battle without counts holds a null pointer there,
  // so a reader has to test the entry before using it.
  EXPECT_EQ(nullptr, view.Item_Count[2]);
}

TEST(StageRewardViews, RetryClearRewardDrawsEachEntryByItsChance) {
  struct Case {
    const char* name;
    std::vector<double> reals;
    std::vector<int32_t> integers;
    std::vector<int32_t> counts;
    bool fallback;
  };
  // A chance passes when the draw is at most the rate: 0.5 passes against 0.5, 0.26 fails against
  // 0.25. A failed entry draws no count, hence two integers in the second case. In the last case
  // trunc(0.99 * 3) = 2 picks the third key.
  const Case cases[] = {
      {"every chance passes, the limit included", {0.5, 0.1, 0.05}, {2, 19, 100}, {2, 19, 100}, false},
      {"the middle one fails", {0.2, 0.26, 0.0}, {1, 100}, {1, 0, 100}, false},
      // All three fail; the fallback picks position trunc(0.5 * 3) = 1 and draws its count.
      {"all fail, one granted anyway", {0.6, 0.3, 0.2, 0.5}, {15}, {0, 15, 0}, true},
      {"all fail, the pick lands on the last", {0.9, 0.9, 0.9, 0.99}, {100}, {0, 0, 100}, true},
  };
  halvane::AppSwitch::Scoped logBuild(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom random(c.reals, c.integers);
    platform::LogCapture log;
    const CommonStageRetryClearReward view(RetryDrop(), random);
    EXPECT_EQ((std::vector<base::Text>{"Item_ETC_A", "Item_ETC_B", "Item_ETC_C"}), view.Item_IDs);
    EXPECT_EQ(c.counts, view.Item_Count);
    EXPECT_EQ(c.fallback, log.Contains(AtLeastOneLine));
    // Leftover draws fail the case too, so the number of draws is checked along with the counts.
    EXPECT_TRUE(random.Exhausted());
  }
}

TEST(StageRewardViews, RetryClearRewardWithoutKeysOrWithBadRangesStaysSound) {
  ScriptedRandom none({}, {});
  auto drop = RetryDrop();
  // The rates and count ranges keep their three entries; the empty key list alone makes the view
  // empty, and no draw is made.
  drop->retryClearRewardItemID.emplace();
  const CommonStageRetryClearReward empty(drop, none);
  EXPECT_TRUE(empty.Item_IDs.empty());
  EXPECT_TRUE(empty.Item_Count.empty());
  const CommonStageRetryClearReward noDrop(std::shared_ptr<Data_StageDrop>(), none);
  EXPECT_TRUE(noDrop.Item_IDs.empty());

  // An upside-down range gives its minimum without a draw; a position without a range gives 0.
  auto bad = RetryDrop();
  bad->retryClearRewardCount_Min = std::vector<int32_t>{9, 10};
  bad->retryClearRewardCount_Max = std::vector<int32_t>{4, 20};
  ScriptedRandom random({0.0, 0.0, 0.0}, {12});
  const CommonStageRetryClearReward view(bad, random);
  // All three chances pass with 0.0. The first range, 9 to 4, gives 9 undrawn, the second draws
  // 12, and the third position has no range left, which is why a single range is recorded.
  EXPECT_EQ((std::vector<int32_t>{9, 12, 0}), view.Item_Count);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{10, 20}}), random.ranges);
}

TEST(StageRewardViews, ARetryClearFallbackIsNotNotedInARelease) {
  // The draws repeat the third case above: the reward is still granted with the switch off, and
  // only the log line disappears.
  halvane::AppSwitch::Scoped releaseBuild(false);
  ScriptedRandom random({0.6, 0.3, 0.2, 0.5}, {15});
  platform::LogCapture log;
  const CommonStageRetryClearReward view(RetryDrop(), random);
  EXPECT_EQ((std::vector<int32_t>{0, 15, 0}), view.Item_Count);
  EXPECT_TRUE(log.Lines().empty());
}
