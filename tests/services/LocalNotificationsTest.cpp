// The reminders: the night rule, the hot-time windows, the clean-up and the scheduler's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "core/GameUtilsText.h"
#include "core/StaticSet.h"
#include "data/balance/MSPManager.h"
#include "platform/AtomicFile.h"
#include "save/UserSecureDataManager.h"
#include "services/LocalNotificationManager.h"

namespace halvane::servicestest {
namespace {

using base::DateTime;
using ReminderRecord = UserSecureData_LocalNotification;

constexpr int64_t OneSecondTicks = base::TimeSpan::TicksPerSecond;

// Tests here set the clock with At, fill the stored list, then drive the manager through OnPause,
// OnFocus or CheckPush. The outcome is read in three places: the stored list in the save data, the
// scheduler's own list and the scheduler's file. They can differ on purpose, as after a focus,
// when the scheduler is emptied and the stored list is kept.
class LocalNotificationsTest : public ServicesTest {
 protected:
  LocalNotificationsTest() {
    // The server-corrected local clock is the device's: no offset, no zone.
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime(2026, 1, 1);
    host.clock().SetOffset({});
    manager = LocalNotificationManager::FromCore();
    scheduler = manager ? dynamic_cast<FileLocalNotificationScheduler*>(&manager->scheduler()) : nullptr;
    // Starts from an empty reward table, so a pause plans no hot-time reminders unless the test
    // supplies opening hours itself.
    HotTimeHours({});
  }
  // The null checks sit here because ASSERT macros return from a void function and can't be used
  // in a constructor. A fatal failure in SetUp also keeps the test body from running on null
  // pointers.
  void SetUp() override {
    ASSERT_NE(nullptr, manager);
    ASSERT_NE(nullptr, scheduler);
    ASSERT_TRUE(manager->initialized());
  }
  // The local time now.
  void At(DateTime local) { host.clock().SetUtc(local); }
  // The hot-time rows with these opening hours; none: no rows at all.
  void HotTimeHours(std::vector<int32_t> hours) {
    SchemaDictionary<MSP_Reward_Base> rows;
    for (size_t n = 0; n < hours.size(); ++n) {
      auto row = std::make_shared<MSP_Reward_Base>();
      // Each window closes two hours after it opens: 12 gives {12, 14}. The index picks the row's
      // name, so {12, 18} fills the first two names and leaves the third row out.
      row->Var_list_int = std::vector<int32_t>{hours[n], hours[n] + 2};
      rows.insert_or_assign(std::string(LocalNotificationManager::HotTimeRows[n]), row);
    }
    core->mspManager->Set_Reward_Base(std::move(rows));
  }
  // Unlike the one-argument At, which moves the clock, this overload builds a stored reminder. The
  // time is kept as ticks, and Stored turns it back into a DateTime for comparison.
  static ReminderRecord At(int32_t id, DateTime show) {
    ReminderRecord record;
    record.notiID = id;
    record.titleText = base::Text("title " + std::to_string(id));
    record.viewText = base::Text("text");
    record.showTime = show.Ticks();
    return record;
  }
  UserSecureDataManager& store() { return *core->userSecureDataManager; }
  // Keeps the list's own order, which the expectations compare as well as the contents.
  std::vector<std::pair<int32_t, DateTime>> Stored() {
    std::vector<std::pair<int32_t, DateTime>> list;
    for (const ReminderRecord& r : store().GetLocalNotificationList())
      list.emplace_back(r.notiID, DateTime(r.showTime));
    return list;
  }
  // Reads the disk on each call, so a result taken before a pause or focus has to be fetched again
  // afterwards. A missing or empty file makes parse throw, which fails the test.
  nlohmann::json File() const {
    std::ifstream in(FileLocalNotificationScheduler::File());
    return nlohmann::json::parse(in);
  }
  // What the scheduler holds, as (id, seconds from now).
  std::vector<std::pair<int32_t, int64_t>> Scheduled() const {
    std::vector<std::pair<int32_t, int64_t>> list;
    const int64_t now = engine::Clock().LocalNow().Ticks();
    for (const ScheduledNotification& n : scheduler->scheduled())
      list.emplace_back(n.id, (n.due.Ticks() - now) / OneSecondTicks);
    return list;
  }

  LocalNotificationManager* manager = nullptr;
  FileLocalNotificationScheduler* scheduler = nullptr;
};

using StoredList = std::vector<std::pair<int32_t, DateTime>>;
using ScheduledList = std::vector<std::pair<int32_t, int64_t>>;

TEST_F(LocalNotificationsTest, TheNightRuleMovesReminderBetween22And8ToEightOClock) {
  // Six in the morning lies before all the cases, the 07:59 one included, so none is removed as
  // past and only the night rule is at work.
  At(DateTime(2026, 3, 10, 6, 0, 0));
  const struct {
    DateTime show, expected;
  } cases[] = {
      {DateTime(2026, 3, 10, 21, 59, 59), DateTime(2026, 3, 10, 21, 59, 59)},
      {DateTime(2026, 3, 10, 22, 0, 0), DateTime(2026, 3, 11, 8, 0, 0)},
      {DateTime(2026, 3, 10, 23, 59, 59), DateTime(2026, 3, 11, 8, 0, 0)},
      {DateTime(2026, 3, 10, 7, 59, 0), DateTime(2026, 3, 10, 8, 0, 0)},
      {DateTime(2026, 3, 11, 0, 0, 0), DateTime(2026, 3, 11, 8, 0, 0)},
      {DateTime(2026, 3, 10, 8, 0, 0), DateTime(2026, 3, 10, 8, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.show.ToString("yyyy-MM-dd HH:mm:ss"));
    // Replaces the whole list, so each case is judged with a single reminder and can't collide
    // with the previous one.
    store().SetLocalNotificationList({At(3001, c.show)});
    manager->CheckPush();
    EXPECT_EQ((StoredList{{3001, c.expected}}), this->Stored());
  }
}

// The last opening hour decides the day. At 19:00 the 21:00 window is still ahead, so today is
// planned and only 21:00 is left after the clean-up, 2 * 3600 seconds away. At 21:30 it has
// passed, so all three are planned for the next day, and the 21:00 reminder left from the first
// pause is not kept beside them.
TEST_F(LocalNotificationsTest, HotTimeRemindersPlanTodayUntilTheLastWindowOpensThenTomorrow) {
  HotTimeHours({12, 18, 21});
  // At 19:00 today's three are planned; 12:00 and 18:00 have passed. The list comes back
  // reversed from the clean-up.
  At(DateTime(2026, 3, 10, 19, 0, 0));
  store().SetLocalNotificationList({At(2002, DateTime(2026, 3, 9, 12, 0, 0))});  // yesterday's goes
  manager->OnPause();
  EXPECT_EQ((StoredList{{2003, DateTime(2026, 3, 10, 21, 0, 0)}}), this->Stored());
  EXPECT_EQ((ScheduledList{{2003, 2 * 3600}}), Scheduled());

  manager->OnFocus();
  At(DateTime(2026, 3, 10, 21, 30, 0));
  manager->OnPause();
  EXPECT_EQ((StoredList{{2003, DateTime(2026, 3, 11, 21, 0, 0)},
                        {2002, DateTime(2026, 3, 11, 18, 0, 0)},
                        {2001, DateTime(2026, 3, 11, 12, 0, 0)}}),
            this->Stored());
  EXPECT_EQ(3u, Scheduled().size());
}

// The night rule applies to hot-time reminders too: 22:00 on the 10th becomes 08:00 on the 11th.
// The stored order is the planned order reversed and not a sort by time, so 2003 comes first
// although it is due last.
TEST_F(LocalNotificationsTest, AHotTimeWindowAt22IsRemindedAtEightTheNextMorning) {
  HotTimeHours({12, 18, 22});
  At(DateTime(2026, 3, 10, 10, 0, 0));
  manager->OnPause();
  EXPECT_EQ((StoredList{{2003, DateTime(2026, 3, 11, 8, 0, 0)},
                        {2002, DateTime(2026, 3, 10, 18, 0, 0)},
                        {2001, DateTime(2026, 3, 10, 12, 0, 0)}}),
            this->Stored());
}

TEST_F(LocalNotificationsTest, WithoutAllThreeHotTimeRowsTheStoredRemindersStay) {
  HotTimeHours({12, 18});
  At(DateTime(2026, 3, 10, 10, 0, 0));
  // 11:00 is deliberately not the row's 12:00: had the two rows been planned, 2001 would show
  // 12:00 and 2002 would appear at 18:00.
  store().SetLocalNotificationList({At(2001, DateTime(2026, 3, 10, 11, 0, 0))});
  manager->OnPause();
  EXPECT_EQ((StoredList{{2001, DateTime(2026, 3, 10, 11, 0, 0)}}), this->Stored());
}

TEST_F(LocalNotificationsTest, OfRemindersAtOneTimeTheLaterInTheListSurvivesAndTheListIsReversed) {
  At(DateTime(2026, 3, 10, 9, 0, 0));
  const DateTime noon(2026, 3, 10, 12, 0, 0);
  // Read from the back, 2002, 4001 and 3001 each claim a free time, while 1001 finds noon already
  // taken by 4001 and is dropped. That reading order also explains the reversed result.
  store().SetLocalNotificationList({At(1001, noon), At(3001, DateTime(2026, 3, 10, 15, 0, 0)), At(4001, noon),
                                    At(2002, noon.AddHours(1))});
  manager->CheckPush();
  EXPECT_EQ((StoredList{{2002, noon.AddHours(1)}, {4001, noon}, {3001, DateTime(2026, 3, 10, 15, 0, 0)}}),
            this->Stored());
}

TEST_F(LocalNotificationsTest, AReminderJustPastSurvivesUnscheduledOneTwoSecondsPastIsRemoved) {
  const DateTime now(2026, 3, 10, 9, 0, 0);
  At(now);
  const DateTime halfPast = now.AddTicks(-OneSecondTicks / 2);
  // Four distances from now: -2 s is removed, -0.5 s and +0.5 s stay stored but unscheduled, and
  // +1 s is both stored and scheduled. The exact limit between -0.5 s and -2 s is not pinned here.
  store().SetLocalNotificationList({At(1001, now.AddTicks(-2 * OneSecondTicks)), At(3001, halfPast),
                                    At(4001, now.AddTicks(OneSecondTicks / 2)),
                                    At(2001, now.AddTicks(OneSecondTicks))});
  manager->OnPause();
  EXPECT_EQ(
      (StoredList{
          {2001, now.AddTicks(OneSecondTicks)}, {4001, now.AddTicks(OneSecondTicks / 2)}, {3001, halfPast}}),
      this->Stored());
  // Only what lies a whole second ahead reaches the scheduler.
  EXPECT_EQ((ScheduledList{{2001, 1}}), Scheduled());
}

TEST_F(LocalNotificationsTest, FocusCancelsEverythingAndTheNextPauseSchedulesAfresh) {
  // The reminder is due twelve hours ahead, at 21:00, just clear of the night rule. A start at
  // 10:00 would put it at 22:00 and the pause would move it to the next morning.
  At(DateTime(2026, 3, 10, 9, 0, 0));
  manager->SetLocalPush_AutoHunting();
  manager->SetLocalPush_AutoHunting();  // replaces its own reminder
  manager->OnPause();
  EXPECT_EQ((ScheduledList{{3001, 12 * 3600}}), Scheduled());
  nlohmann::json file = File();
  ASSERT_EQ(1u, file["notifications"].size());
  EXPECT_EQ(3001, file["notifications"][0]["id"]);
  EXPECT_EQ("2026-03-10T21:00:00", file["notifications"][0]["due"]);
  EXPECT_EQ(GameUtils::I2Format("LocalPushTitle_2"), file["notifications"][0]["title"]);

  manager->OnFocus();
  file = File();
  EXPECT_TRUE(file["notifications"].empty());
  EXPECT_EQ(0, file["badge"]);
  // The stored list is kept for the next pause, which schedules it once.
  EXPECT_EQ(1u, this->Stored().size());
  // The due time stays at 21:00 while the clock moves on, so the rescheduled reminder is 43200 -
  // 60 seconds away and not a fresh twelve hours.
  host.clock().AdvanceSeconds(60);
  manager->OnPause();
  EXPECT_EQ((ScheduledList{{3001, 12 * 3600 - 60}}), Scheduled());
}

// Each write of the file is a synced one: a pause that schedules several reminders, and a focus
// that cancels them and clears the badge, write it once, holding everything they changed.
TEST_F(LocalNotificationsTest, APauseAndAFocusWriteTheFileOnceForAllTheirChanges) {
  At(DateTime(2026, 3, 10, 9, 0, 0));
  store().SetLocalNotificationList({At(2001, DateTime(2026, 3, 10, 11, 0, 0)),
                                    At(3001, DateTime(2026, 3, 10, 15, 0, 0)),
                                    At(4001, DateTime(2026, 3, 10, 17, 0, 0))});
  int writes = 0;
  platform::AtomicFile::SetInterruptionHook([&](platform::AtomicFile::Stage stage, const std::filesystem::path& path) {
    // Counting at a single stage gives one count per write, and the name check leaves out other
    // files saved the same way.
    if (stage == platform::AtomicFile::Stage::TemporaryWritten &&
        path.filename() == FileLocalNotificationScheduler::FileName)
      ++writes;
    // With true the write goes on to the end, which the reads of the file below rely on.
    return true;
  });
  manager->OnPause();
  EXPECT_EQ(1, writes);
  nlohmann::json file = File();
  EXPECT_EQ(3u, file["notifications"].size());

  // Starts the count again so that the focus is measured apart from the pause.
  writes = 0;
  manager->OnFocus();
  // The hook holds a reference to the local counter, so it must be gone before the test returns
  // and the fixture is torn down.
  platform::AtomicFile::SetInterruptionHook({});
  EXPECT_EQ(1, writes);
  file = File();
  EXPECT_TRUE(file["notifications"].empty());
  EXPECT_EQ(0, file["badge"]);
}

TEST_F(LocalNotificationsTest, AReminderFallingDueWhileTheAppRunsIsReceivedAndLeavesTheFile) {
  At(DateTime(2026, 3, 10, 9, 0, 0));
  std::vector<int32_t> received;
  // The handler already in place is kept and called from the wrapper, so the test listens in
  // without cutting off the normal handling.
  auto forward = scheduler->onReceived;
  scheduler->onReceived = [&](const ScheduledNotification& n) {
    received.push_back(n.id);
    forward(n);
  };
  // Goes to the scheduler and its file at once, with no pause needed. Due in 5 seconds, it is
  // still silent after 4.9 and arrives with the last 0.1.
  manager->Set_LocalNotification(2011, 5, "t", "x", {{"key", base::Text("value")}});
  EXPECT_EQ("value", File()["notifications"][0]["userData"]["key"]);
  host.Step(4.9);
  EXPECT_TRUE(received.empty());
  host.Step(0.1);
  EXPECT_EQ(std::vector<int32_t>{2011}, received);
  EXPECT_TRUE(File()["notifications"].empty());
}

// This reminder has its own night check when it is set: 20:00 + 3 h = 23:00 moves to 08:00 the
// next day, and 02:00 + 3 h = 05:00 to 08:00 the same day, but 22:30 is stored as it is.
TEST_F(LocalNotificationsTest, TheOfflineRewardReminderIsThreeHoursAheadWithItsOwnLaterNight) {
  const struct {
    DateTime now, expected;
  } cases[] = {
      {DateTime(2026, 3, 10, 10, 0, 0), DateTime(2026, 3, 10, 13, 0, 0)},
      {DateTime(2026, 3, 10, 19, 30, 0), DateTime(2026, 3, 10, 22, 30, 0)},  // left for the pause
      {DateTime(2026, 3, 10, 20, 0, 0), DateTime(2026, 3, 11, 8, 0, 0)},
      {DateTime(2026, 3, 10, 2, 0, 0), DateTime(2026, 3, 10, 8, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.ToString("HH:mm"));
    At(c.now);
    // The list is not cleared between cases, yet one entry is expected each time: setting the
    // reminder again replaces the earlier 1001.
    manager->SetLocalPush_OfflineReward();
    EXPECT_EQ((StoredList{{1001, c.expected}}), this->Stored());
  }
}

}  // namespace
}  // namespace halvane::servicestest
