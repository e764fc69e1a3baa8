/*
 * Checks how drop records are built from balance rows: the gold ratio of a difficulty, a monster's
 * experience, extra drop count and drop table, and the reward lists of a stage. Monster records
 * draw from the fixture's scripted random, so a test queues one number before it builds each
 * record. The drop table also depends on the running stage, which a test puts in its shared slot
 * first. Stage records need neither and are built straight from a row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/stage/Data_StageDrop.h"
#include "world/stage/data/Data_MonsterDrop.h"
#include "world/stage/data/DropDataSet.h"
#include "world/stage/data/StageDataFixture.h"

using halvane::Data_MonsterDrop;
using halvane::Data_StageDrop;
using halvane::DropDataSet;
using halvane::MSP_Monster;
using halvane::MSP_NormalStage;
using halvane::RunningStageData;
using halvane::StageDataSet;
using halvane::GameDefine::DifficultyType;

namespace {

class DropRecordsTest : public stagedata::StageDataTest {};

// Difficulties 0 to 16 each have an entry, and 17, 18 and 19 all give 1.75. Values outside 0 to
// 19, here -1, 20 and 99, leave gold unscaled at 1.0. The comparison is exact, which works because
// these ratios are multiples of a quarter and a float holds them without rounding.
TEST(DropDataSet, GoldRatioByDifficulty) {
  const std::pair<int32_t, float> cases[] = {
      {0, 1.0f},   {1, 1.75f},  {2, 2.0f},   {3, 3.0f},   {4, 4.0f},   {5, 5.0f},   {6, 6.5f},   {7, 9.0f},
      {8, 12.5f},  {9, 17.0f},  {10, 19.5f}, {11, 22.5f}, {12, 26.0f}, {13, 30.0f}, {14, 34.5f}, {15, 40.0f},
      {16, 46.0f}, {17, 1.75f}, {18, 1.75f}, {19, 1.75f}, {-1, 1.0f},  {20, 1.0f},  {99, 1.0f},
  };
  for (const auto& [difficulty, ratio] : cases)
    EXPECT_EQ(ratio, DropDataSet::GetGoldRatioFromDifficulty(static_cast<DifficultyType>(difficulty)))
        << difficulty;
}

// Experience is base + level x perLevel: 10 + 5 x 3 = 25 in the first case, and at level 0 the
// base alone. The extra drop count is the drawn number itself.
TEST_F(DropRecordsTest, MonsterExperienceAndExtraDrops) {
  struct Case {
    int32_t base, perLevel, level;
    float exp;
    int32_t addMin, addMax, drawn;
  };
  // The fifth case would be 1000 + 30000 x 100000 = 3000001000, above the 32-bit top of
  // 2147483647, so the sum has to be made in a wider type before it is clamped. The last case does
  // the same at the bottom, one below the smallest value.
  const Case cases[] = {
      {10, 3, 5, 25.0f, 2, 2, 2},
      {10, 3, 0, 10.0f, 0, 3, 0},
      {1, 1, 9, 10.0f, 0, 3, 2},
      {0, 7, 3, 21.0f, 1, 4, 3},
      // Past the 32-bit range the experience stays at its top instead of wrapping negative.
      {1000, 100000, 30000, 2147483647.0f, 0, 1, 0},
      {2147483647, 1, 1, 2147483647.0f, 0, 1, 0},
      {-2147483647 - 1, 1, -1, -2147483648.0f, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " + " << c.level << " x " << c.perLevel);
    MSP_Monster row;
    row.GetEXP_Base = c.base;
    row.GetEXP_LVUp = c.perLevel;
    row.DropAddCountMin = c.addMin;
    row.DropAddCountMax = c.addMax;
    random.ints = {c.drawn};  // the scripted source checks the draw lies in [min, max)
    const Data_MonsterDrop drop(row, c.level);
    EXPECT_EQ(c.exp, drop.getEXP);
    EXPECT_EQ(c.drawn, drop.dropAddCount);
    // An emptied script proves that the constructor really drew its number, and did not just
    // return a bound that happens to match.
    EXPECT_TRUE(random.ints.empty());
  }
}

// The running stage's difficulty is the index into the monster's own drop list. An index outside
// the list is clamped to its nearest end and logged: 5 in a list of two takes the last table, -1
// the first. With no stage running the first table is taken without a log line.
TEST_F(DropRecordsTest, TheDropTableOfTheRunningDifficulty) {
  struct Case {
    const char* name;
    std::vector<base::Text> ids;
    std::optional<int32_t> running;  // the running stage's difficulty; none: no stage running
    const char* expected;
    bool logged;
  };
  const std::vector<base::Text> two = {"Drop_N", "Drop_H"};
  const Case cases[] = {
      {"no running stage", two, std::nullopt, "Drop_N", false},
      {"Normal", two, 0, "Drop_N", false},
      {"Hard", two, 1, "Drop_H", false},
      {"past the list", two, 5, "Drop_H", true},
      {"below the list", two, -1, "Drop_N", true},
      {"an empty list", {}, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The slot does not keep the stage alive, so this pointer must stay in scope until the drop
    // record has been built.
    std::shared_ptr<StageDataSet> stage;
    if (c.running) {
      stage = std::make_shared<StageDataSet>();
      stage->difficultyType = static_cast<DifficultyType>(*c.running);
    }
    RunningStageData::Set(stage);
    MSP_Monster row;
    row.Key = "Mon_A";
    row.DropID_List = c.ids;
    random.ints = {0};
    log.Clear();
    const Data_MonsterDrop drop(row, 1);
    EXPECT_EQ(c.expected, drop.dropID);
    // An empty list must give an empty text and not a null one; the comparison above with "" is
    // backed by this check.
    EXPECT_FALSE(drop.dropID.IsNull());
    EXPECT_EQ(c.logged, log.Contains("no drop table for difficulty"));
  }
}

// The record points into the row's lists and copies none of them, which is why the checks compare
// addresses. The clear reward lists start present but empty, while the battle rewards, the repeat
// rate and the stars start absent; code that reads them must tell the two states apart.
TEST(Data_StageDrop, BothConstructorsShareTheRowsListsAndStartTheRest) {
  auto row = std::make_shared<MSP_NormalStage>();
  row->DropID_List = std::vector<base::Text>{"Drop_N"};
  row->DropItemLVMin_List = std::vector<float>{1.0f};
  row->DropItemLVMax_List = std::vector<float>{4.0f};

  const Data_StageDrop plain(row);
  const Data_StageDrop withDifficulty(row, DifficultyType::Master);
  for (const Data_StageDrop* drop : {&plain, &withDifficulty}) {
    EXPECT_EQ(&*row->DropID_List, drop->DropID_List.get());
    EXPECT_EQ(&*row->DropItemLVMin_List, drop->DropItemLVMin_List.get());
    EXPECT_EQ(&*row->DropItemLVMax_List, drop->DropItemLVMax_List.get());
    EXPECT_EQ(0.0f, drop->dungeonLVDropItemLVUp);
    for (bool present : {drop->clearRewardPrefix.has_value(), drop->clearRewardGrade.has_value(),
                         drop->clearRewardReinforce.has_value(), drop->clearRewardItemType.has_value(),
                         drop->clearRewardItemTier.has_value()})
      EXPECT_TRUE(present);
    EXPECT_TRUE(drop->clearRewardPrefix->empty());
    EXPECT_EQ(Data_StageDrop::ClearRewardType::None, drop->clearRewardType);
    EXPECT_TRUE(drop->dropID.IsNull());
    EXPECT_FALSE(drop->retryClearRewardRate);
    EXPECT_FALSE(drop->battleRewardItemIDs);
    EXPECT_FALSE(drop->star_0 || drop->star_1 || drop->star_2);
  }
  // The repeat-clear lists: absent from the plain record, present and empty with a difficulty.
  EXPECT_FALSE(plain.retryClearRewardItemID || plain.retryClearRewardCount_Min ||
               plain.retryClearRewardCount_Max);
  ASSERT_TRUE(withDifficulty.retryClearRewardItemID && withDifficulty.retryClearRewardCount_Min &&
              withDifficulty.retryClearRewardCount_Max);
  EXPECT_TRUE(withDifficulty.retryClearRewardItemID->empty());
  EXPECT_TRUE(withDifficulty.retryClearRewardCount_Min->empty());
  EXPECT_TRUE(withDifficulty.retryClearRewardCount_Max->empty());

  // The record keeps the row's lists alive once the store lets the row go.
  auto kept = std::make_unique<Data_StageDrop>(std::make_shared<MSP_NormalStage>(*row));
  // The row passed in was a temporary, so by now the record is the only holder of its list. A
  // plain pointer into the row would dangle here.
  EXPECT_EQ("Drop_N", kept->DropID_List->at(0));

  // With a null row even the lists that normally start empty are absent.
  const Data_StageDrop none(nullptr, DifficultyType::Normal);
  EXPECT_FALSE(none.DropID_List || none.clearRewardPrefix || none.retryClearRewardItemID);
}

}  // namespace
