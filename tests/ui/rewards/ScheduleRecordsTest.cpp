/*
 * Checks whether a schedule entry's rewards can be claimed, given what the player has done.
 * Entries are built by hand and asked against FakeProgress, where play time, cleared stages and
 * the flags of rewards already taken are set case by case. The last test runs the real progress
 * reader over an in-memory store and balance rows, which fixes the key names and text formats it
 * depends on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSPManager.h"
#include "engine/DeviceClock.h"
#include "hub/RewardSchedule.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "ui/rewards/FakeProgress.h"

namespace halvane {
namespace {

using rewardtest::FakeProgress;

// The event key and index 3 must match the key the tests save progress under, or the entry would
// find no saved play.
ConnectionRewardDataset PlayTimeSteps(std::vector<float> minutes) {
  ConnectionRewardDataset entry;
  entry.EventKey = base::Text("Reward_Base_Connection_Reward_01");
  entry.EventPeriodIndex = 3;
  entry.ConnectionTime = std::move(minutes);
  return entry;
}

// Play time is saved in seconds while the steps are in minutes. The two flag lists mark the
// rewards taken on the free row and on the pass row.
ConnectionRewardData Played(int64_t seconds, std::vector<bool> free, std::vector<bool> pass) {
  ConnectionRewardData saved;
  saved.connectionTime = seconds;
  saved.receivedReward = std::move(free);
  saved.receivedReward_BattlePass = std::move(pass);
  return saved;
}

// Saved seconds are cut to whole minutes before the comparison: 1799 s is 29 minutes and misses
// the 30-minute step, 1800 s reaches it. No saved play counts as 0 minutes, which still reaches a
// step at 0.
TEST(ConnectionReward, StepsAreReachedByWholeMinutesOfSavedPlay) {
  const ConnectionRewardDataset entry = PlayTimeSteps({0, 30, 60});
  const std::string key = RewardProgress::ConnectionRewardKey("Reward_Base_Connection_Reward_01", 3);
  const struct {
    const char* name;
    std::optional<int64_t> seconds;
    int32_t step;
    bool reached;
  } cases[] = {
      {"one second short of 30 minutes", 1799, 1, false},
      {"30 minutes", 1800, 1, true},
      {"an hour reaches the last step", 3600, 2, true},
      {"no saved play is 0 minutes", std::nullopt, 0, true},
      {"no saved play reaches nothing more", std::nullopt, 1, false},
      {"a step the schedule lacks", 99999, 3, false},
      {"a negative step", 99999, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProgress progress;
    // Cases without seconds leave the map empty, so the entry meets a missing record and not one
    // with zero time.
    if (c.seconds) progress.connection[key] = Played(*c.seconds, {}, {});
    EXPECT_EQ(c.reached, entry.CheckCanGet(progress, c.step));
  }
}

// A step counts when it is reached and its flag is false on at least one row. With 1800 s just the
// 30-minute step is reached, so an untaken reward at 60 minutes does not count. A step beyond the
// end of a flag list offers nothing.
TEST(ConnectionReward, ClaimableWhileAReachedStepHasARewardLeftOnEitherRow) {
  const ConnectionRewardDataset entry = PlayTimeSteps({30, 60});
  const std::string key = RewardProgress::ConnectionRewardKey("Reward_Base_Connection_Reward_01", 3);
  const struct {
    const char* name;
    std::optional<ConnectionRewardData> saved;
    bool claimable;
  } cases[] = {
      {"nothing saved", std::nullopt, false},
      {"everything taken", Played(3600, {true, true}, {true, true}), false},
      {"free taken, pass left", Played(3600, {true, true}, {true, false}), true},
      {"free left", Played(1800, {false, true}, {true, true}), true},
      {"the untaken step is not reached", Played(1800, {true, false}, {true, false}), false},
      {"flag lists shorter than the steps", Played(3600, {true}, {true}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProgress progress;
    if (c.saved) progress.connection[key] = *c.saved;
    EXPECT_EQ(c.claimable, entry.CheckCanGet(progress));
  }
}

// The type and the value at the same position form one mission; for a stage clear the value is the
// chapter and the stage as text.
EventRewardDataset StageMissions(std::vector<int32_t> types, std::vector<std::vector<std::string>> stages) {
  EventRewardDataset entry;
  entry.EventKey = base::Text("Reward_Base_Chapter01_Event_01");
  entry.EventPeriodIndex = 0;
  entry.ClearType = std::move(types);
  std::vector<base::List<base::Text>> values;
  for (const auto& pair : stages) {
    std::vector<base::Text> texts;
    for (const auto& t : pair) texts.push_back(base::Text(t));
    values.emplace_back(std::move(texts));
  }
  entry.ClearValue = std::move(values);
  return entry;
}

TEST(EventReward, MissionsAreStageClearsAndClaimableUntilTaken) {
  // Mission 0 stands for Chapter1_Stage5. Mission 2 names a stage that is cleared too, so its type
  // 0 alone makes it fail.
  const EventRewardDataset entry =
      StageMissions({1, 1, 0, 1}, {{"1", "5"}, {"1", "10"}, {"1", "1"}, {"x", "2"}});
  FakeProgress progress;
  progress.cleared = {"Chapter1_Stage5", "Chapter1_Stage1"};
  EXPECT_TRUE(entry.CheckClear(progress, 0));
  EXPECT_FALSE(entry.CheckClear(progress, 1));  // not cleared
  EXPECT_FALSE(entry.CheckClear(progress, 2));  // not a stage-clear mission
  EXPECT_FALSE(entry.CheckClear(progress, 3));  // parameters are not numbers
  EXPECT_FALSE(entry.CheckClear(progress, 4));  // no such mission
  EXPECT_EQ(1, entry.GetMainClearType());

  const std::string key = RewardProgress::EventRewardKey("Reward_Base_Chapter01_Event_01", 0);
  EXPECT_FALSE(entry.CheckCanGet(progress));  // nothing saved
  // Mission 0 is the one cleared mission at this point, so its flag decides the result; the other
  // untaken ones do not matter.
  const struct {
    std::vector<bool> received;
    bool claimable;
  } cases[] = {
      {{false, false, false, false}, true},
      {{true, false, false, false}, false},
      {{}, false},  // a shorter flag list: nothing to take beyond it
  };
  for (const auto& c : cases) {
    progress.events[key].receivedReward = c.received;
    EXPECT_EQ(c.claimable, entry.CheckCanGet(progress));
  }
  // Mission 1 is now cleared as well, but the saved flags end after mission 0, so there is still
  // nothing to claim.
  progress.cleared.insert("Chapter1_Stage10");
  progress.events[key].receivedReward = {true};
  EXPECT_FALSE(entry.CheckCanGet(progress));
}

// The rate is a pair, stages cleared and stages in total. From chapter 1 to chapter 2 stage 3 it
// spans all 10 stages of chapter 1 plus 3, so 13, of which stages 1 and 10 and chapter 2's stage 3
// are cleared. The first mission's stage 5 does not move the start. If a mission is of another
// kind, missions are counted instead: 0 of 2.
TEST(EventReward, ClearRateSpansTheMissionsStages) {
  FakeProgress progress;
  progress.chapterStages = {{1, 10}, {2, 8}};
  progress.cleared = {"Chapter1_Stage1", "Chapter1_Stage10", "Chapter2_Stage3", "Chapter2_Stage4"};
  const struct {
    const char* name;
    EventRewardDataset entry;
    std::pair<float, float> rate;
  } cases[] = {
      {"chapter 1 stage 5 to chapter 2 stage 3", StageMissions({1, 1}, {{"1", "5"}, {"2", "3"}}), {3, 13}},
      {"within one chapter", StageMissions({1, 1}, {{"2", "1"}, {"2", "4"}}), {2, 4}},
      {"a mission of another kind", StageMissions({1, 0}, {{"1", "5"}, {"2", "3"}}), {0, 2}},
      {"last chapter below the first", StageMissions({1, 1}, {{"2", "5"}, {"1", "3"}}), {0, 0}},
      {"no missions", StageMissions({}, {}), {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rate, c.entry.GetClearRate(progress));
  }
}

TEST(EventReward, SampleScheduleIsOneCompleteEntry) {
  // The sample is a single JSON object, so it is read with ParseEntry and not as a list.
  const auto sample = RewardSchedule::ParseEntry<EventRewardDataset>(EventRewardDataset::DummyStr);
  EXPECT_EQ("Base", sample.EventPeriodType);
  EXPECT_EQ((std::vector<int32_t>{1, 1}), *sample.ClearType);
  EXPECT_EQ("Costume_4_1070", (*sample.ItemIds)[0]);
  EXPECT_EQ("Item_ETC_Diamond", (*sample.ItemIds)[1]);
  EXPECT_EQ(3000.0f, (*sample.ItemCounts)[1]);
  FakeProgress progress;
  progress.cleared = {"Chapter1_Stage10"};
  EXPECT_FALSE(sample.CheckClear(progress, 0));
  EXPECT_TRUE(sample.CheckClear(progress, 1));
}

struct NoAssets final : TextAssetLoader {
  std::optional<std::vector<uint8_t>> Load(std::string_view) override { return std::nullopt; }
};

TEST(StoredRewardProgress, ReadsTheStoreAndTheChapterRows) {
  engine::ManualClock clock;
  // Puts the manual clock in place for this scope before the store is created and started.
  engine::ScopedClock scoped(clock);
  savetest::MemoryStorage storage;
  UserSecureDataManager store(storage);
  store.Awake();
  store.Init();
  MSPManager balance(std::make_shared<NoAssets>(), LocalCopyCipher("", {}, {}));
  auto chapter = std::make_shared<MSP_MainChapter>();
  chapter->StageCnt = std::vector<base::Text>{base::Text("Chapter1_Stage1"), base::Text("Chapter1_Stage2")};
  balance.SetRow<MSP_MainChapter>("MainChapter_1", chapter);
  StoredRewardProgress progress(store, &balance);

  store.SetJson("ConnectionRewardData_Reward_Base_Connection_Reward_01_3", Played(120, {true}, {false}));
  // Text that cannot be parsed must read as no record instead of throwing.
  store.SetData("EventRewardData_Reward_Base_Chapter01_Event_01_0", "{not json");
  EXPECT_EQ(120, progress.GetConnectionRewardData("Reward_Base_Connection_Reward_01", 3)->connectionTime);
  // The period index is part of the key, so progress saved under 3 is not seen under 2.
  EXPECT_FALSE(progress.GetConnectionRewardData("Reward_Base_Connection_Reward_01", 2));
  EXPECT_FALSE(progress.GetEventRewardData("Reward_Base_Chapter01_Event_01", 0));  // unreadable

  store.SetData("StageStarClearData_Chapter1_Stage2", "[1,2]");
  store.SetData("StageStarClearData_Chapter1_Stage3", "[2,0]");
  // Stage 0 counts as cleared with nothing saved, while stage 1 without a record does not.
  EXPECT_TRUE(progress.CheckStageClear("Chapter1_Stage0"));
  EXPECT_FALSE(progress.CheckStageClear("Chapter1_Stage1"));
  EXPECT_FALSE(progress.CheckStageClear("Chapter1_Stage2"));  // stars without the clear's own
  // Star 0 is the one that marks the clear, and its place in the list does not matter.
  EXPECT_TRUE(progress.CheckStageClear("Chapter1_Stage3"));
  EXPECT_EQ(2, progress.GetNormalChapterLastStage(1));
  // A chapter without a balance row has 0 as its last stage.
  EXPECT_EQ(0, progress.GetNormalChapterLastStage(2));
}

}  // namespace
}  // namespace halvane
