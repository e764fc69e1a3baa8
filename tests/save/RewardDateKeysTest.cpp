/*
 * Checks rewards and records that are bound to dates: check-in windows, roulette counts,
 * first-play triggers, account prompts and play time, along with the chunked balance versions and
 * a few device values. The tests write a record, set the clock to just before, on or just after a
 * limit, and read again, since it is the read that renews an outdated record and stores the
 * result. Dates are stored as tick counts, so expected texts are built from the same date values.
 */
#include <gtest/gtest.h>

#include "core/StaticSet.h"
#include "save/KeyFamilyStore.h"

using halvane::DailyRewardData;
using halvane::UserSecureDataManager;
using Trigger = UserSecureDataManager::FirstPlayTriggerType;
using halvane::GameDefine::StageType;

namespace {

class RewardDateKeysTest : public savetest::KeyFamilyStore {
 public:
  std::string Ticks(base::DateTime t) { return std::to_string(t.Ticks()); }
};

// One tick past a limit is the closest a test can get to it, which shows on which side the limit
// itself falls.
constexpr int64_t kTick = 1;

}  // namespace

TEST_F(RewardDateKeysTest, CheckInWindowsRenewOnlyOnceTheyHaveRunOut) {
  struct Case {
    const char* name;
    bool monthly;
    base::DateTime start;
    base::DateTime now;
    base::DateTime expectedStart;  // the start read back; a renewed window also loses its count
  };
  // Weeks start on Sunday, and 29 March 2026 is the Sunday before the fixture's Wednesday.
  const base::DateTime sunday = At(2026, 3, 29);
  // The end of a window still belongs to it: a week from 29 March holds at 5 April 00:00 and
  // renews one tick later. After a long absence the new window starts from today and not from the
  // next one in line, so Wednesday 22 April leads to Sunday 19 April.
  const Case cases[] = {
      {"week at start + 7 days exactly", false, sunday, sunday.AddDays(7), sunday},
      {"week one tick later", false, sunday, sunday.AddDays(7).AddTicks(kTick), At(2026, 4, 5)},
      {"week long over starts the week of today", false, sunday, At(2026, 4, 22, 9), At(2026, 4, 19)},
      {"month at April 1 00:00", true, At(2026, 3, 1), At(2026, 4, 1), At(2026, 3, 1)},
      {"month one tick later", true, At(2026, 3, 1), At(2026, 4, 1).AddTicks(kTick), At(2026, 4, 1)},
      {"month long over starts the month of today", true, At(2026, 1, 1), At(2026, 4, 17, 3), At(2026, 4, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the window left by the previous case.
    store.ResetAllData();
    const base::DateTime lastReceived = c.start.AddDays(1);
    if (c.monthly) {
      store.SetDailyReward_Month(c.start, lastReceived, 3);
    } else {
      store.SetDailyReward_Week(c.start, lastReceived, 3);
    }
    clock.SetUtc(c.now);
    const DailyRewardData read = c.monthly ? store.GetDailyReward_Month() : store.GetDailyReward_Week();
    // Derived from the table: a case that should renew must list an expected start different from
    // its original one.
    const bool renewed = c.expectedStart != c.start;
    EXPECT_EQ(c.expectedStart, read.startDate);
    EXPECT_EQ(renewed ? base::DateTime::MinValue() : lastReceived, read.lastReceivedDate);
    EXPECT_EQ(renewed ? 0 : 3, read.receivedCount);
    const std::string prefix = c.monthly ? "DailyReward_Month" : "DailyReward_Week";
    // The stored keys have to match the answer, so a renewal is also saved by the read that finds
    // it.
    EXPECT_EQ(base::Text(Ticks(c.expectedStart)), Stored(prefix + "_startDate"));
    EXPECT_EQ(base::Text(renewed ? "0" : "3"), Stored(prefix + "_receivedCount"));
  }
}

TEST_F(RewardDateKeysTest, FreshCheckInWindowStartsThisWeek) {
  const DailyRewardData week = store.GetDailyReward_Week();
  EXPECT_EQ(At(2026, 3, 29), week.startDate);
  EXPECT_EQ(base::Text(Ticks(At(2026, 3, 29))), Stored("DailyReward_Week_startDate"));
  // The earliest date has a tick count of 0, which stands for never received.
  EXPECT_EQ(base::Text("0"), Stored("DailyReward_Week_lastReceivedDate"));
  EXPECT_EQ(base::Text("0"), Stored("DailyReward_Week_receivedCount"));
}

TEST_F(RewardDateKeysTest, BalanceVersionsGoInChunksOfFifty) {
  base::OrderedMap<std::string, int32_t> versions;
  // Each value equals its position, so the first value of a chunk tells where the split fell: 0,
  // 50 and 100.
  for (int i = 0; i < 120; ++i) versions.insert_or_assign("Schema" + std::to_string(i), i);
  store.SetServerBalanceDataVersions(versions);
  EXPECT_EQ(base::Text("120"), Stored("ServerBalanceDataVersions_Count"));
  const size_t sizes[] = {50, 50, 20};
  for (int chunk = 0; chunk < 3; ++chunk) {
    const auto stored = store.GetJson<base::OrderedMap<std::string, int32_t>>("ServerBalanceDataVersions_" +
                                                                              std::to_string(chunk));
    EXPECT_EQ(sizes[chunk], stored.size()) << chunk;
    EXPECT_EQ(chunk * 50, stored.begin()->second) << chunk;
  }
  EXPECT_FALSE(Written("ServerBalanceDataVersions_3"));
  EXPECT_EQ(versions, store.GetServerBalanceDataVersions());

  // A shorter write of 100 leaves chunk 2 behind; the read still tries it, but the versions of
  // the current write win over the ones left behind.
  base::OrderedMap<std::string, int32_t> newer;
  // Holds Schema20 to Schema119 in two full chunks. The old chunk 2 still has Schema100 to
  // Schema119 with values 100 to 119, and the new values 1100 to 1119 for the same names show
  // which write won.
  for (int i = 20; i < 120; ++i) newer.insert_or_assign("Schema" + std::to_string(i), 1000 + i);
  store.SetServerBalanceDataVersions(newer);
  EXPECT_EQ(newer, store.GetServerBalanceDataVersions());

  // A damaged count far past the chunks stored reads the chunks there are.
  store.SetData("ServerBalanceDataVersions_Count", "2147483647");
  EXPECT_EQ(newer, store.GetServerBalanceDataVersions());

  // The chunks are still stored, but a count of 0 means that none of them is read.
  store.SetData("ServerBalanceDataVersions_Count", "0");
  EXPECT_TRUE(store.GetServerBalanceDataVersions().empty());
}

TEST_F(RewardDateKeysTest, RouletteCountsRestartPerKeyOnANewDay) {
  EXPECT_EQ(0, store.GetDailyRouletteTurnCount("Roulette_A"));
  EXPECT_FALSE(Written("DailyRouletteTurnCount"));  // nothing stored, nothing written

  store.AddDailyRouletteTurnCount("Roulette_A");
  store.AddDailyRouletteTurnCount("Roulette_A");
  EXPECT_EQ(2, store.GetDailyRouletteTurnCount("Roulette_A"));

  // A key never spun gets its own entry once a record exists.
  EXPECT_EQ(0, store.GetDailyRouletteTurnCount("Roulette_B"));
  const auto record = store.GetDailyRouletteTurn();
  ASSERT_EQ(1u, record.DailyRouletteList.count("Roulette_B"));
  // Asking for a key is enough to add it with today's date, provided the record already exists.
  EXPECT_EQ(At(2026, 4, 1).Ticks(), record.DailyRouletteList.at("Roulette_B").date);

  clock.SetUtc(At(2026, 4, 1, 23, 59));
  EXPECT_EQ(2, store.GetDailyRouletteTurnCount("Roulette_A"));
  // Midnight itself already belongs to the new day.
  clock.SetUtc(At(2026, 4, 2));
  EXPECT_EQ(0, store.GetDailyRouletteTurnCount("Roulette_A"));
  // The read that found the old day also gave the entry its new date.
  EXPECT_EQ(At(2026, 4, 2).Ticks(), store.GetDailyRouletteTurn().DailyRouletteList.at("Roulette_A").date);
}

TEST_F(RewardDateKeysTest, FirstPlayTriggersFireOncePerStageAndType) {
  EXPECT_TRUE(store.GetFirstPlayTrigger(StageType::Normal, 0, 1, 5, Trigger::Result));
  store.SetFirstPlayTrigger(StageType::Normal, 0, 1, 5, Trigger::Result);
  store.SetFirstPlayTrigger(StageType::Normal, 0, 1, 5, Trigger::Result);
  EXPECT_FALSE(store.GetFirstPlayTrigger(StageType::Normal, 0, 1, 5, Trigger::Result));
  EXPECT_TRUE(store.GetFirstPlayTrigger(StageType::Normal, 0, 1, 5, Trigger::Try));
  EXPECT_TRUE(store.GetFirstPlayTrigger(StageType::Normal, 1, 1, 5, Trigger::Result));
  // Setting the same trigger twice leaves one code in the list. The key names the stage but not
  // the trigger type, so the code has to tell Result from Try.
  EXPECT_EQ(base::Text("[100051]"), Stored("FirstPlayTriggerData_1_0_1_5"));

  // A stage number the code cannot hold fires nothing and stores nothing.
  EXPECT_FALSE(store.GetFirstPlayTrigger(StageType::Normal, 0, 1, -5, Trigger::Try));
  store.SetFirstPlayTrigger(StageType::Normal, 0, 1, -5, Trigger::Try);
  EXPECT_FALSE(Written("FirstPlayTriggerData_1_0_1_-5"));
}

TEST_F(RewardDateKeysTest, MarkersDatesAndRecords) {
  EXPECT_EQ(halvane::StaticSet::AppVersionCode, store.GetUpdateVersionCode());
  // The first read stores the running version as well as returning it.
  EXPECT_EQ(base::Text(std::to_string(halvane::StaticSet::AppVersionCode)), Stored("UpdateVersionCode"));
  EXPECT_TRUE(store.GetIsFirstRun_0());
  EXPECT_EQ(1, store.GetInGameTimeFaster());
  EXPECT_EQ(0, store.GetAutoPlayRemainTime());
  EXPECT_FALSE(store.GetEventRewardData("Chapter01_Event_01", 0));
  EXPECT_FALSE(store.GetBattlePassData(halvane::GameDefine::BattlePassType::Normal));

  // The clock is set first because ending the first run also records the current time as the
  // moment level 1 was reached.
  clock.SetUtc(At(2026, 4, 1, 7));
  store.SetIsFirstRun_0();
  EXPECT_FALSE(store.GetIsFirstRun_0());
  EXPECT_EQ(At(2026, 4, 1, 7), store.GetLevelReachedTimes().at(1));

  // The account-link prompt: at most once a day.
  EXPECT_TRUE(store.CheckRequestConnectAccountDate(1));
  store.SetRequestConnectAccountDate(At(2026, 4, 1, 7));
  EXPECT_FALSE(store.CheckRequestConnectAccountDate(1));
  // Only 17 hours have passed, but the date has changed, and it is the date that counts.
  clock.SetUtc(At(2026, 4, 2));
  EXPECT_TRUE(store.CheckRequestConnectAccountDate(1));

  // Play time is added to a record that exists only.
  store.AddTimeConnectionRewardData("Connection_Reward_01", 0, 60);
  // Adding time must not create the record; once one with 100 exists, the same call brings it to
  // 160.
  EXPECT_FALSE(store.GetConnectionRewardData("Connection_Reward_01", 0));
  halvane::ConnectionRewardData progress;
  progress.connectionTime = 100;
  store.SetConnectionRewardData("Connection_Reward_01", 0, progress);
  store.AddTimeConnectionRewardData("Connection_Reward_01", 0, 60);
  EXPECT_EQ(160, store.GetConnectionRewardData("Connection_Reward_01", 0)->connectionTime);

  halvane::BattlePassData pass;
  pass.MonsterKillCount = 12;
  store.SetBattlePassData(halvane::GameDefine::BattlePassType::Normal, pass);
  EXPECT_TRUE(Written("BattlePass_Normal"));

  halvane::EventRewardData line;
  line.receivedReward = {true, false};
  store.SetEventRewardData("Chapter01_Event_01", 2, line);
  auto task = store.GetEventRewardDataAsync("Chapter01_Event_01", 2);
  // The task has to be finished already on return, since the test takes its result without
  // waiting.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(line, task.Result());
}

TEST_F(RewardDateKeysTest, DeviceKeys) {
  clock.SetOffset(base::TimeSpan::FromHours(9));
  store.SetTimeZoneOffsetSeconds();
  // Nine hours are 9 * 3600 = 32400 seconds.
  EXPECT_EQ(base::Text("32400"), Stored("TimeZoneOffsetSeconds"));
  clock.SetOffset(base::TimeSpan::FromMinutes(-210));
  store.SetTimeZoneOffsetSeconds();
  // Offsets west of UTC keep their sign, and half hours count: -210 minutes * 60 = -12600.
  EXPECT_EQ(base::Text("-12600"), Stored("TimeZoneOffsetSeconds"));
  store.SetFCMToken("token-1");
  EXPECT_EQ(base::Text("token-1"), Stored("FCMToken"));
}
