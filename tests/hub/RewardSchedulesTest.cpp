/*
 * Checks how the core picks reward entries by game date, when it reports a claim as due, and how
 * it saves progress answered by the server. The tests write balance rows as JSON text, move the
 * clock with SetNow and put progress into the store, then compare the core's answers with the
 * stored values, the requests recorded by the fake server and the core's own check dates. Picked
 * entries are held by the core, so the order of row changes, clock changes and requests decides
 * what a test sees. Dated labels have the form yyMMdd and name the first day of a period, as
 * 240303 does for the week of Sunday 3 March 2024.
 */
#include "hub/OutGameFixture.h"
#include "hub/RewardProgress.h"
#include "platform/LogSink.h"

namespace outgametest {
namespace {

using base::TimeSpan;

// Builds one JSON entry whose single item id is the marker, so that Marker can later tell which
// entry was picked. Both texts are spliced in without escaping and so must hold no quotes or
// backslashes.
std::string Entry(const std::string& label, const std::string& marker) {
  return R"({"EventPeriodType":")" + label + R"(","ItemIds":[")" + marker + R"("]})";
}
// Joins the entries with commas and puts brackets around them; no entries give "[]", which is
// still a valid JSON list.
std::string List(const std::vector<std::string>& entries) {
  std::string text = "[";
  for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
  return text + "]";
}
// A null entry reads as "none", which lets a missing pick be compared like any other. An entry
// that is present must have at least one item id, because front() needs a non-empty list.
std::string Marker(const std::shared_ptr<DailyBonusDataset>& entry) {
  return entry ? entry->ItemIds->front().str() : "none";
}

using RewardSchedules = OutGameTest;

// A dated entry wins over "Base" while its period runs, and "Base" fills the gaps. The week is
// matched by its Sunday and the month by its first day: 2 March finds no entry 240225 and takes
// the base week, but finds 240301 for the month.
TEST_F(RewardSchedules, CheckInPicksFollowWeeksAndMonthsFromTheFirstRequestOfADate) {
  RewardRow("Reward_Base_7Day", List({Entry("Base", "week"), Entry("240303", "sunday 3 march")}));
  RewardRow("Reward_Base_28Day",
            List({Entry("Base", "month"), Entry("240301", "march"), Entry("240401", "april")}));
  // The steps run in order on one core. Their dates all differ, so no step is answered with the
  // entries held from the step before it.
  const struct {
    DateTime now;
    const char* week;
    const char* month;
  } steps[] = {
      {DateTime(2024, 3, 2, 12), "week", "march"},        // Saturday of the week of 25 February
      {DateTime(2024, 3, 3), "sunday 3 march", "march"},  // the Sunday starts its own week
      {DateTime(2024, 3, 9, 23, 59), "sunday 3 march", "march"},
      {DateTime(2024, 3, 10), "week", "march"},  // the next Sunday: base again
      {DateTime(2024, 4, 1), "week", "april"},   // a month start
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.now.ToString("yyyy-MM-dd HH:mm"));
    SetNow(step.now);
    const auto picked = core->GetDailyBonusDataset();
    EXPECT_EQ(step.week, Marker(picked[0]));
    EXPECT_EQ(step.month, Marker(picked[1]));
    // The check date is kept without its time of day, which is why 23:59 on 9 March is compared as
    // 9 March.
    EXPECT_EQ(step.now.Date(), core->latestDailyBonusDatasetCheckDate);
  }
  // Within one game date the held entries are handed out again, whatever the data says now.
  const auto held = core->GetDailyBonusDataset();
  RewardRow("Reward_Base_7Day", List({Entry("Base", "changed")}));
  EXPECT_EQ(held[0], core->GetDailyBonusDataset()[0]);
  // The last step left the clock on 1 April; moving on one date is what lets the changed row
  // through.
  SetNow(DateTime(2024, 4, 2));
  EXPECT_EQ("changed", Marker(core->GetDailyBonusDataset()[0]));
}

// With neither a dated entry for the current week nor a "Base" entry, the pick is null. Text that
// is no list also gives null for its own track rather than failing the request.
TEST_F(RewardSchedules, AMissingOrFailingEntryIsPickedAgainOnTheNextRequest) {
  platform::LogCapture capture;
  RewardRow("Reward_Base_7Day", List({Entry("240225", "last week")}));  // no entry for this week
  RewardRow("Reward_Base_28Day", "not a list");
  auto picked = core->GetDailyBonusDataset();
  EXPECT_EQ("none", Marker(picked[0]));
  EXPECT_EQ("none", Marker(picked[1]));
  EXPECT_EQ(DateTime(), core->latestDailyBonusDatasetCheckDate);  // the failed request set no date

  // The clock is not moved here. The new rows are seen on the same date because the request before
  // them left the check date unset.
  RewardRow("Reward_Base_7Day", List({Entry("Base", "week")}));
  RewardRow("Reward_Base_28Day", List({Entry("Base", "month")}));
  picked = core->GetDailyBonusDataset();
  EXPECT_EQ("week", Marker(picked[0]));
  EXPECT_EQ("month", Marker(picked[1]));

  balance->Set_Reward_Base(SchemaDictionary<MSP_Reward_Base>());  // rows gone: the held entries stay
  EXPECT_EQ("week", Marker(core->GetDailyBonusDataset()[0]));
}

// A track is due when its last claim is more than a day old and its count is below its length, 7
// for the week and 28 for the month. One due track is enough: a week at 7 of 7 with a month at 3
// of 28, both claimed two days ago, still gives true.
TEST_F(RewardSchedules, CheckInIsDueADayAfterTheLastClaimWhileEitherTrackHasDaysLeft) {
  RewardRow("Reward_Base_7Day", List({Entry("Base", "week")}));
  RewardRow("Reward_Base_28Day", List({Entry("Base", "month")}));
  const DateTime now(2024, 3, 6, 12);  // Wednesday
  SetNow(now);
  const struct {
    const char* name;
    // An empty value is written to the store as 0 ticks, the form in which a track without a claim
    // is kept.
    std::optional<TimeSpan> weekAgo;  // none: never stored
    int32_t weekCount;
    TimeSpan monthAgo;
    int32_t monthCount;
    bool due;
  } cases[] = {
      {"never claimed", std::nullopt, 0, TimeSpan::FromDays(40), 0, true},
      {"both claimed two hours ago", TimeSpan::FromHours(2), 1, TimeSpan::FromHours(2), 1, false},
      {"weekly claim 25 hours ago", TimeSpan::FromHours(25), 1, TimeSpan::FromHours(2), 1, true},
      {"weekly claim 23 hours ago", TimeSpan::FromHours(23), 1, TimeSpan::FromHours(2), 1, false},
      {"week complete, month claim two days ago", TimeSpan::FromDays(2), 7, TimeSpan::FromDays(2), 3, true},
      {"both tracks complete", TimeSpan::FromDays(2), 7, TimeSpan::FromDays(2), 28, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start dates lie in the current week and month, so the check does not restart the
    // windows and the counts under test stay as written. All six keys are rewritten for each case,
    // so nothing carries over from the case before.
    store->SetData("DailyReward_Week_startDate", DateTime(2024, 3, 3).Ticks());
    store->SetData("DailyReward_Week_lastReceivedDate", c.weekAgo ? (now - *c.weekAgo).Ticks() : int64_t{0});
    store->SetData("DailyReward_Week_receivedCount", c.weekCount);
    store->SetData("DailyReward_Month_startDate", DateTime(2024, 3, 1).Ticks());
    store->SetData("DailyReward_Month_lastReceivedDate", (now - c.monthAgo).Ticks());
    store->SetData("DailyReward_Month_receivedCount", c.monthCount);
    EXPECT_EQ(c.due, core->CheckCanGetDailyBonus());
  }
}

// The check also writes. When a stored start belongs to a period that has ended, it moves the
// start to the current period and sets the last claim and the count to 0, after which the track is
// due again.
TEST_F(RewardSchedules, AnEndedCheckInWindowStartsAgainAtTheCurrentPeriod) {
  RewardRow("Reward_Base_7Day", List({Entry("Base", "week")}));
  RewardRow("Reward_Base_28Day", List({Entry("Base", "month")}));
  // A week begun ten days ago with all seven claimed, a month begun in February fully claimed.
  store->SetData("DailyReward_Week_startDate", DateTime(2024, 2, 25).Ticks());
  store->SetData("DailyReward_Week_lastReceivedDate", DateTime(2024, 3, 2).Ticks());
  store->SetData("DailyReward_Week_receivedCount", 7);
  store->SetData("DailyReward_Month_startDate", DateTime(2024, 2, 1).Ticks());
  store->SetData("DailyReward_Month_lastReceivedDate", DateTime(2024, 2, 29).Ticks());
  store->SetData("DailyReward_Month_receivedCount", 28);
  EXPECT_TRUE(core->CheckCanGetDailyBonus());
  // Dates are stored as ticks in decimal text, so the expected start of the week, Sunday 3 March,
  // is turned into the same form.
  EXPECT_EQ(std::to_string(DateTime(2024, 3, 3).Ticks()), store->GetData("DailyReward_Week_startDate").str());
  EXPECT_EQ("0", store->GetData("DailyReward_Week_lastReceivedDate").str());
  EXPECT_EQ("0", store->GetData("DailyReward_Week_receivedCount").str());
  // A due week answers at once: the month is read only when the week has nothing due.
  EXPECT_EQ(std::to_string(DateTime(2024, 2, 1).Ticks()),
            store->GetData("DailyReward_Month_startDate").str());
  // A claim made on the current day leaves the week with nothing due, so this time the check goes
  // on to the month and moves its start from 1 February to 1 March.
  store->SetData("DailyReward_Week_lastReceivedDate", DateTime(2024, 3, 6, 11).Ticks());
  store->SetData("DailyReward_Week_receivedCount", 1);
  EXPECT_TRUE(core->CheckCanGetDailyBonus());
  EXPECT_EQ(std::to_string(DateTime(2024, 3, 1).Ticks()),
            store->GetData("DailyReward_Month_startDate").str());
  EXPECT_EQ("0", store->GetData("DailyReward_Month_receivedCount").str());
}

// A week ends on its Saturday and a month on its last day, both at 23:59. Wednesday 31 January
// gives 3 February for the week but the same day for the month; 30 December gives a week end in
// the next year, and February 2024 ends on the 29th.
TEST_F(RewardSchedules, CheckInPeriodsEndAMinuteBeforeTheNextBegins) {
  const struct {
    DateTime now;
    DateTime weekEnd;
    DateTime monthEnd;
  } cases[] = {
      {DateTime(2024, 1, 31, 10), DateTime(2024, 2, 3, 23, 59), DateTime(2024, 1, 31, 23, 59)},
      {DateTime(2024, 3, 3), DateTime(2024, 3, 9, 23, 59), DateTime(2024, 3, 31, 23, 59)},
      {DateTime(2024, 2, 10, 5), DateTime(2024, 2, 10, 23, 59), DateTime(2024, 2, 29, 23, 59)},
      {DateTime(2024, 12, 30), DateTime(2025, 1, 4, 23, 59), DateTime(2024, 12, 31, 23, 59)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.ToString("yyyy-MM-dd HH:mm"));
    SetNow(c.now);
    EXPECT_EQ(c.weekEnd, core->GetDailyBonusEndTime_Week());
    EXPECT_EQ(c.monthEnd, core->GetDailyBonusEndTime_Month());
  }
}

const char* kPlayTime = "Reward_Base_Connection_Reward_01";

// The position counts from 0 over the whole list, base entries included: the entry labelled 240303
// is fourth and gets index 3. That index is part of the progress key, so a wrong one would read
// another record.
TEST_F(RewardSchedules, PlayTimeEntryIsPickedOncePerRunWithItsPosition) {
  RewardRow(kPlayTime,
            R"([{"EventPeriodType":"Base"},{"EventPeriodType":"240225"},{"EventPeriodType":"Base"},)"
            R"({"EventPeriodType":"240303","ConnectionTime":[30]}])");
  EXPECT_TRUE(core->GetConnectionRewardDatasetList().empty());  // the list form never builds
  EXPECT_FALSE(core->CheckCanGetConnectionReward());
  // This call builds the table. The two checks above must come before it, since they show what is
  // answered while nothing is built.
  const auto& table = core->GetConnectionRewardDataset();
  ASSERT_EQ(1u, table.size());
  // Copies the pointer instead of referring into the table, so that the comparison below would
  // notice a replaced entry.
  const auto entry = table.at(kPlayTime);
  EXPECT_EQ(kPlayTime, entry->EventKey);
  EXPECT_EQ(3, entry->EventPeriodIndex);

  // A week that begins during the run keeps the entry picked before.
  SetNow(DateTime(2024, 3, 11));
  RewardRow(kPlayTime, R"([{"EventPeriodType":"240310"}])");
  EXPECT_EQ(entry, core->GetConnectionRewardDataset().at(kPlayTime));

  // The key uses index 3 to match the picked entry. A play time of 1800 meets the entry's target
  // of 30, and the one reward flag is still false, so a claim is possible.
  store->SetJson(RewardProgress::ConnectionRewardKey(kPlayTime, 3),
                 ConnectionRewardData{{}, {}, 1800, {false}, {}});
  EXPECT_TRUE(core->CheckCanGetConnectionReward());
}

TEST_F(RewardSchedules, PlayTimeLookUpIsRememberedOnlyAfterASuccessfulAnswer) {
  const DateTime wednesday(2024, 3, 6, 12);
  store->SetJson(RewardProgress::ConnectionRewardKey(kPlayTime, 3),
                 ConnectionRewardData{{}, DateTime(2024, 3, 5), 900, {}, {}});
  // Answers are used in the order they are set up, so this failure meets the first request.
  RecordingOutGameServer::Fail(server->connectionRewardAnswers);
  Finish(core->UpdateConnectionRewardDataAsync(kPlayTime, 3));
  ASSERT_EQ(1u, server->connectionRewardRequests.size());
  // Refers into the recorded requests, so it is read before the next call adds to them.
  const auto& sent = server->connectionRewardRequests[0];
  EXPECT_EQ(REQ_OutGame_MainMenu_GetConnectionReward::RequestType::LookUp, sent.requestType);
  EXPECT_EQ(kPlayTime, sent.eventKey);
  EXPECT_EQ(3, sent.eventPeriodIndex);
  EXPECT_EQ(0, sent.rewardTargetIndex);
  // The play time and the last date sent to the server come from the record saved under period 3.
  EXPECT_EQ(900, sent.ConnectionTime);
  EXPECT_EQ(DateTime(2024, 3, 5), sent.LastReceivedDate);
  EXPECT_TRUE(core->latestConnectionRewardDatasetCheckDate.empty());

  // Asked again the same day; the answer names another period, whose record it replaces whole.
  RES_OutGame_MainMenu_GetConnectionReward answer;
  answer.eventPeriodIndex = 5;
  answer.ConnectionTime = 4000;
  answer.ReceivedRewardList = {true, false};
  answer.ReceivedRewardList_BattlePass = {false, false};
  RecordingOutGameServer::Succeed(server->connectionRewardAnswers, answer);
  // Three hours later on the same date, so the saved time can be told apart from both the old
  // record's date and the first attempt.
  SetNow(wednesday + TimeSpan::FromHours(3));
  Finish(core->UpdateConnectionRewardDataAsync(kPlayTime, 3));
  EXPECT_EQ(2u, server->connectionRewardRequests.size());
  const auto saved =
      store->GetJson<std::optional<ConnectionRewardData>>(RewardProgress::ConnectionRewardKey(kPlayTime, 5));
  ASSERT_TRUE(saved);
  EXPECT_EQ(kPlayTime, saved->eventKey);
  EXPECT_EQ(4000, saved->connectionTime);
  EXPECT_EQ(wednesday + TimeSpan::FromHours(3), saved->lastReceivedDate);  // the time it was asked
  EXPECT_EQ((std::vector<bool>{true, false}), saved->receivedReward);
  // The date is remembered per event key and without its time, which is what makes the next call
  // on 6 March skip the server.
  EXPECT_EQ(DateTime(2024, 3, 6), core->latestConnectionRewardDatasetCheckDate.at(kPlayTime));

  Finish(core->UpdateConnectionRewardDataAsync(kPlayTime, 3));  // same date: not asked
  EXPECT_EQ(2u, server->connectionRewardRequests.size());
  SetNow(DateTime(2024, 3, 7));
  Finish(core->UpdateConnectionRewardDataAsync(kPlayTime, 3));  // the next date asks again
  EXPECT_EQ(3u, server->connectionRewardRequests.size());
  // Without a saved record the look-up carries no play and the time it is sent.
  Finish(core->UpdateConnectionRewardDataAsync("Reward_Base_Other", 0));
  EXPECT_EQ(0, server->connectionRewardRequests.back().ConnectionTime);
  EXPECT_EQ(DateTime(2024, 3, 7), server->connectionRewardRequests.back().LastReceivedDate);
}

const char* kEvent1 = "Reward_Base_Chapter01_Event_01";
const char* kEvent2 = "Reward_Base_Chapter02_Event_01";

// The third argument of RewardRow carries the ad key, which the built entry takes from its own
// row. The second event has no base entry, and its entry for the current week is at index 1.
TEST_F(RewardSchedules, EventEntriesInRowOrderWithTheirAdKeys) {
  RewardRow(kEvent1, R"([{"EventPeriodType":"Base","ClearType":[1],"ClearValue":[["1","2"]]}])",
            {base::Text("Game_Base_AD_Movie_Event01")});
  RewardRow(kEvent2, R"([{"EventPeriodType":"240225"},{"EventPeriodType":"240303"}])",
            {base::Text("Game_Base_AD_Movie_Event02")});
  EXPECT_FALSE(core->CheckCanGetEventReward());  // never builds
  const auto& table = core->GetEventRewardDataset();
  ASSERT_EQ(2u, table.size());
  EXPECT_EQ(kEvent1, table.begin()->first);
  EXPECT_EQ("Game_Base_AD_Movie_Event02", table.at(kEvent2)->ADKey);
  EXPECT_EQ(1, table.at(kEvent2)->EventPeriodIndex);

  store->SetJson(RewardProgress::EventRewardKey(kEvent1, 0), EventRewardData{{}, {false}});
  EXPECT_FALSE(core->CheckCanGetEventReward());
  // The first event asks for clear type 1 with the values "1" and "2", matched by the record of
  // chapter 1, stage 2. An unclaimed reward alone was not enough in the check above.
  store->SetData("StageStarClearData_Chapter1_Stage2", "[0]");
  EXPECT_TRUE(core->CheckCanGetEventReward());

  EXPECT_FALSE(core->Test_AddEventRewardData(std::make_shared<EventRewardDataset>()));  // row taken
  // Emptying the held list frees the rows, so the same call that was refused now succeeds.
  core->eventRewardDatasetList.clear();
  EXPECT_TRUE(core->Test_AddEventRewardData(std::make_shared<EventRewardDataset>()));
}

TEST_F(RewardSchedules, EventLookUpSavesUnderTheAnswersPeriodOnlyOnSuccess) {
  RecordingOutGameServer::Fail(server->eventRewardAnswers);
  RES_OutGame_MainMenu_GetEventReward answer;
  answer.eventPeriodIndex = 2;
  answer.ReceivedRewardList = {true};
  RecordingOutGameServer::Succeed(server->eventRewardAnswers, answer);
  // Period 1 is asked for three times: the first call fails, the second gets an answer for period
  // 2, and the third is not sent because that success is remembered.
  for (int call = 0; call < 3; ++call) Finish(core->UpdateEventRewardDataAsync(kEvent1, 1));
  ASSERT_EQ(2u, server->eventRewardRequests.size());  // the failure was asked again, the success not
  EXPECT_EQ(1, server->eventRewardRequests[0].eventPeriodIndex);
  EXPECT_FALSE(store->GetJson<std::optional<EventRewardData>>(RewardProgress::EventRewardKey(kEvent1, 1)));
  const auto saved =
      store->GetJson<std::optional<EventRewardData>>(RewardProgress::EventRewardKey(kEvent1, 2));
  ASSERT_TRUE(saved);
  EXPECT_EQ(kEvent1, saved->eventKey);
  EXPECT_EQ(std::vector<bool>{true}, saved->receivedReward);
}

}  // namespace
}  // namespace outgametest
