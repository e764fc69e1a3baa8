/*
 * Tests the game clock and what is computed from it: day, week and month starts, comparisons with
 * other times, date periods and a number that changes with the game day. Time starts from a manual
 * UTC clock or, when enabled, from a debug clock, and is then shifted by ServerDateTime minus
 * ClientDateTime. Those two dates and the debug and server sources are static state, so the
 * fixture sets the dates equal before a test and clears everything afterwards. Tests move time by
 * calling Now.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "platform/LogSink.h"

namespace halvane {
namespace {

using base::DateTime;
using base::TimeSpan;
namespace GU = GameUtils;

// The smallest step of DateTime, 100 ns. Adding -kTick to a midnight gives the very last moment of
// the day before.
constexpr int64_t kTick = 1;

class GameTimeTest : public ::testing::Test {
 protected:
  GameTimeTest() : scoped(clock) {}
  void SetUp() override {
    Now(DateTime(2024, 3, 15, 12, 0, 0));
    // Equal values make the server offset zero, so game time is the plain clock until a test
    // changes one of them.
    StaticSet::ClientDateTime = StaticSet::ServerDateTime =
        DateTime(2024, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc);
  }
  void TearDown() override {
    // The sources may hold references to a test's local variables, so they are dropped before the
    // next test can ask for the time.
    GU::SetDebugClockSource({});
    GU::SetGameServerSource({});
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime();
  }
  void Now(DateTime utc) { clock.SetUtc(utc); }

  // Must come before scoped, which is constructed from it and so needs it alive for its own whole
  // lifetime.
  engine::ManualClock clock;
  engine::ScopedClock scoped;
};

TEST_F(GameTimeTest, GameTimeIsUtcNowPlusTheServerOffset) {
  EXPECT_EQ(clock.UtcNow(), GU::GetGameTime());
  EXPECT_EQ(base::DateTimeKind::Unspecified, GU::GetGameTime().Kind());

  // At the last response the server was 90 s ahead of the device.
  StaticSet::ClientDateTime = DateTime(2024, 3, 15, 11, 0, 0);
  // The offset is 11:01:30 - 11:00:00 = 90 s, which turns the 12:00:00 of the clock into 12:01:30.
  StaticSet::ServerDateTime = DateTime(2024, 3, 15, 11, 1, 30);
  EXPECT_EQ(DateTime(2024, 3, 15, 12, 1, 30), GU::GetGameTime());

  // The device zone affects just the local variants: 12:01:30 plus nine hours is 21:01:30, and the
  // start of the game day, midnight UTC, reads as 09:00 local time.
  clock.SetOffset(TimeSpan::FromHours(9));
  EXPECT_EQ(DateTime(2024, 3, 15, 21, 1, 30), GU::GetLocalTime());
  EXPECT_EQ(DateTime(2024, 3, 15, 9, 0, 0), GU::GetFlooredGameTime_Day_LocalTime());
}

TEST_F(GameTimeTest, DebugClockTakesPrecedence) {
  GameTimeDebugClock debug;
  debug.test_dateTime = DateTime(2030, 6, 1, 8, 0, 0);
  debug.test_deltaTimeUpdateSec = 30;
  debug.test_deltaTimeUpdateHour = 2;
  debug.test_deltaTimeUpdateDay = 1;
  // Registering the source isn't enough to change the time; the two flags in the struct decide
  // which debug mode applies.
  GU::SetDebugClockSource([&debug] { return &debug; });
  EXPECT_EQ(DateTime(2024, 3, 15, 12, 0, 0), GU::GetGameTime());  // both flags off

  debug.test_dateTimeUpdate_enabled = true;
  // The moving mode adds its parts to the real clock: 15 March 12:00:00 plus 1 day, 2 hours and 30
  // seconds.
  EXPECT_EQ(DateTime(2024, 3, 16, 14, 0, 30), GU::GetGameTime());

  debug.test_dateTime_enabled = true;  // the fixed date wins over the moving one
  EXPECT_EQ(DateTime(2030, 6, 1, 8, 0, 0), GU::GetGameTime());

  StaticSet::ServerDateTime = StaticSet::ClientDateTime + TimeSpan::FromMinutes(5);  // offset still applies
  EXPECT_EQ(DateTime(2030, 6, 1, 8, 5, 0), GU::GetGameTime());
}

TEST_F(GameTimeTest, FloorsAtTheirEdges) {
  // 17 March 2024 is a Sunday, so this tick ends a day and a week at once.
  const DateTime lastTickOfMar16 = DateTime(2024, 3, 17).AddTicks(-kTick);
  struct Case {
    const char* what;
    // A plain function pointer, so that one loop can run the day, week and month floors from the
    // same table.
    DateTime (*floor)(DateTime);
    DateTime in, out;
  };
  // Weeks start on Sunday at 00:00, and a floor returns its own starting moment unchanged. 1
  // January 2025 is a Wednesday, so its week goes back into the old year, to 29 December 2024.
  const Case cases[] = {
      {"day of 00:00", GU::GetFlooredTime_Day, DateTime(2024, 3, 15), DateTime(2024, 3, 15)},
      {"day of the last tick", GU::GetFlooredTime_Day, DateTime(2024, 3, 16).AddTicks(-kTick),
       DateTime(2024, 3, 15)},
      {"week of Sunday 00:00", GU::GetFlooredTime_Week, DateTime(2024, 3, 10), DateTime(2024, 3, 10)},
      {"week of Sunday evening", GU::GetFlooredTime_Week, DateTime(2024, 3, 10, 23, 0, 0),
       DateTime(2024, 3, 10)},
      {"week of Saturday 23:59", GU::GetFlooredTime_Week, DateTime(2024, 3, 16, 23, 59, 0),
       DateTime(2024, 3, 10)},
      {"week of the Saturday's last tick", GU::GetFlooredTime_Week, lastTickOfMar16, DateTime(2024, 3, 10)},
      {"week of the next Sunday", GU::GetFlooredTime_Week, DateTime(2024, 3, 17), DateTime(2024, 3, 17)},
      {"week across a year", GU::GetFlooredTime_Week, DateTime(2025, 1, 1, 5, 0, 0), DateTime(2024, 12, 29)},
      {"month of its first 00:00", GU::GetFlooredTime_Month, DateTime(2024, 3, 1), DateTime(2024, 3, 1)},
      {"month of its last evening", GU::GetFlooredTime_Month, DateTime(2024, 3, 31, 18, 0, 0),
       DateTime(2024, 3, 1)},
      {"month of a leap day", GU::GetFlooredTime_Month, DateTime(2024, 2, 29, 23, 59, 59),
       DateTime(2024, 2, 1)},
      {"month of the tick before", GU::GetFlooredTime_Month, DateTime(2024, 3, 1).AddTicks(-kTick),
       DateTime(2024, 2, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.floor(c.in)) << c.what;

  // The variants without an argument must apply the same floors to the current game time.
  Now(lastTickOfMar16);
  EXPECT_EQ(DateTime(2024, 3, 16), GU::GetFlooredGameTime_Day());
  EXPECT_EQ(DateTime(2024, 3, 10), GU::GetFlooredGameTime_Week());
  EXPECT_EQ(DateTime(2024, 3, 1), GU::GetFlooredGameTime_Month());
}

TEST_F(GameTimeTest, WeekOfYearAndClockCounts) {
  struct Case {
    DateTime now;
    int32_t week;
  };
  // Week 1 starts on 1 January whatever the weekday, and the number goes up on each Sunday. 2024
  // opens on a Monday, so week 2 starts on 7 January and 29 December opens week 53. 2023 opens on
  // a Sunday, which doesn't count up by itself.
  const Case cases[] = {{DateTime(2024, 1, 1), 1}, {DateTime(2024, 1, 6, 23, 59, 59), 1},
                        {DateTime(2024, 1, 7), 2}, {DateTime(2023, 1, 1), 1},  // a Sunday
                        {DateTime(2023, 1, 8), 2}, {DateTime(2024, 12, 31), 53}};
  for (const auto& c : cases) {
    Now(c.now);
    EXPECT_EQ(c.week, GU::GetGameTimeOfWeek()) << c.now.Ticks();
  }

  // The 750 ms must vanish from the minute and second counts but stay in the millisecond count.
  Now(DateTime(2024, 3, 15, 12, 0, 0, 750));
  const int64_t ticks = DateTime(2024, 3, 15, 12, 0, 0, 750).Ticks();
  EXPECT_EQ(ticks / 600'000'000, GU::GetServerTimeMin());
  EXPECT_NEAR(1.064e9, GU::GetServerTimeMin(), 0.01e9);
  EXPECT_EQ(ticks / 10'000'000, GU::GetServerTimeSec());
  // About 63.8 billion seconds means that the count runs from year 1 and not from 1970.
  EXPECT_NEAR(63.8e9, static_cast<double>(GU::GetServerTimeSec()), 0.1e9);
  EXPECT_EQ(ticks / 10'000, GU::GetServerTimeMs());
  EXPECT_EQ(2, GU::SecToMin(179));
  // Division truncates toward zero, so -179 s is -2 minutes and not -3.
  EXPECT_EQ(-2, GU::SecToMin(-179));
}

TEST_F(GameTimeTest, CompareOperations) {
  const DateTime now = clock.UtcNow();
  const DateTime ahead90_5s = now + TimeSpan::FromMilliseconds(90'500);
  const DateTime ahead2h30 = now + TimeSpan::FromMinutes(150);
  const DateTime past2h30 = now - TimeSpan::FromMinutes(150);
  const DateTime ahead3d5h = now + TimeSpan::FromHours(3 * 24 + 5);
  const DateTime ahead10_9s = now + TimeSpan::FromMilliseconds(10'900);
  using P = std::pair<int32_t, int32_t>;

  // The pair holds whole days and the remaining hours until the given time, or hours and minutes
  // in the Minutes variant. For a time in the past the first part turns negative and the second is
  // held at 0.
  EXPECT_EQ(P(3, 5), GU::GetCompareTime(ahead3d5h));
  EXPECT_EQ(P(-3, 0), GU::GetCompareTime(now - TimeSpan::FromHours(3 * 24 + 5)));
  EXPECT_EQ(P(2, 30), GU::GetCompareTimeMinutes(ahead2h30));
  EXPECT_EQ(P(-2, 0), GU::GetCompareTimeMinutes(past2h30));
  // This is the seconds part alone: 90.5 s is 1 min 30.5 s, hence 30. The total variant below
  // keeps the full 90.5, and both give 0 for a past time.
  EXPECT_EQ(30, GU::GetCompareTimeSeconds(ahead90_5s));
  EXPECT_EQ(0, GU::GetCompareTimeSeconds(now - TimeSpan::FromSeconds(95)));
  EXPECT_DOUBLE_EQ(90.5, GU::GetCompareTimeTotalSeconds(ahead90_5s));
  EXPECT_DOUBLE_EQ(0.0, GU::GetCompareTimeTotalSeconds(past2h30));

  // The Before variants measure the other way round, from the given time up to now, so past times
  // give the positive results.
  EXPECT_EQ(P(3, 5), GU::GetCompareBeforeTime(now - TimeSpan::FromHours(3 * 24 + 5)));
  EXPECT_EQ(P(-3, 0), GU::GetCompareBeforeTime(ahead3d5h));
  EXPECT_EQ(P(2, 30), GU::GetCompareBeforeTimeMinutes(past2h30));
  EXPECT_EQ(P(-2, 0), GU::GetCompareBeforeTimeMinutes(ahead2h30));
  EXPECT_EQ(30, GU::GetCompareBeforeTimeSeconds(now - TimeSpan::FromMilliseconds(90'500)));
  EXPECT_EQ(0, GU::GetCompareBeforeTimeSeconds(ahead90_5s));
  // This total is not held at 0 for a future time: -10.9 s is cut toward zero to -10.
  EXPECT_EQ(-10, GU::GetCompareBeforeTimeTotalSeconds(ahead10_9s));
  EXPECT_EQ(9000, GU::GetCompareBeforeTimeTotalSeconds(past2h30));

  // The comparison is strict: a single tick ahead counts, the same moment doesn't.
  EXPECT_TRUE(GU::IsBiggerThanGameTime(now.AddTicks(kTick)));
  EXPECT_FALSE(GU::IsBiggerThanGameTime(now));
}

TEST_F(GameTimeTest, AddedTimes) {
  const DateTime now = clock.UtcNow();
  EXPECT_EQ(now + TimeSpan::FromSeconds(1),
            GU::GetGameTimeAddedSecond(1.0004f));  // rounded to the millisecond
  EXPECT_EQ(now + TimeSpan::FromMilliseconds(-2500), GU::GetGameTimeAddedSecond(-2.5f));
  EXPECT_EQ(DateTime(2024, 3, 15, 14, 45, 0), GU::GetGameTimeAddedHourMinute({2, 45}));
  // The parts are signed and simply added: 15 March 12:00 plus 3 days minus 3 hours is 18 March
  // 09:00.
  EXPECT_EQ(DateTime(2024, 3, 18, 9, 0, 0), GU::GetGameTimeAddedDayHour({3, -3}));
}

TEST_F(GameTimeTest, PeriodIncludesItsEndDayOnlyAtMidnight) {
  struct Case {
    DateTime at;
    bool on;
  };
  // Both dates stand for 00:00 of their day and both bounds are inclusive. Midnight on 31 January
  // is therefore still inside, and one tick later is outside.
  const Case cases[] = {
      {DateTime(2024, 1, 1).AddTicks(-kTick), false}, {DateTime(2024, 1, 1), true},
      {DateTime(2024, 1, 15, 12, 0, 0), true},        {DateTime(2024, 1, 31), true},
      {DateTime(2024, 1, 31).AddTicks(kTick), false}, {DateTime(2024, 2, 1), false},
  };
  // The first two entries are the period. The third isn't a valid date, yet the answers must match
  // the other overloads, so it is not looked at.
  const std::vector<int32_t> january = {240101, 240131, 999999};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.Ticks());
    EXPECT_EQ(c.on, GU::CheckIsOnPeriod(c.at, 240101, 240131));
    Now(c.at);
    EXPECT_EQ(c.on, GU::CheckIsOnPeriod(240101, 240131));
    EXPECT_EQ(c.on, GU::CheckIsOnPeriod(january));
  }
  // The clock is put inside January so that the false answers below come from the missing entries
  // and not from the date.
  Now(DateTime(2024, 1, 15));
  EXPECT_FALSE(GU::CheckIsOnPeriod(std::vector<int32_t>{240101}));
  EXPECT_FALSE(GU::CheckIsOnPeriod(std::vector<int32_t>{}));
}

TEST_F(GameTimeTest, PeriodDatesParseAsYyMmDd) {
  struct Case {
    int32_t text;
    std::optional<DateTime> date;
  };
  // Two-digit years up to 29 belong to the 2000s and those from 30 on to the 1900s. Days that
  // don't exist are refused, such as 29 February 2023 or month 13, and so are negative numbers and
  // numbers without exactly six digits; 10131 has only five.
  const Case cases[] = {
      {240131, DateTime(2024, 1, 31)},  {240229, DateTime(2024, 2, 29)},  {291231, DateTime(2029, 12, 31)},
      {300101, DateTime(1930, 1, 1)},   {991231, DateTime(1999, 12, 31)}, {230229, std::nullopt},
      {491231, DateTime(1949, 12, 31)}, {100101, DateTime(2010, 1, 1)},   {241301, std::nullopt},
      {240132, std::nullopt},           {240100, std::nullopt},           {10131, std::nullopt},
      {2401311, std::nullopt},          {-240131, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.date, GU::ParsePeriodDate(c.text)) << c.text;
  // The text parser of the base layer reads the same digits as the same day.
  for (const char* text : {"100101", "291231", "300101", "491231", "500101", "991231"})
    EXPECT_EQ(DateTime::ParseExact(text, "yyMMdd"), GU::ParsePeriodDate(std::stoi(text))) << text;

  AppSwitch::Scoped logOn(true);
  // Started after the parsing checks above, so the one line expected below comes from the period
  // call.
  platform::LogCapture capture;
  // An unreadable bound makes the period count as off and logs a single error.
  EXPECT_FALSE(GU::CheckIsOnPeriod(DateTime(2024, 1, 15), 240101, 241301));
  ASSERT_EQ(1u, capture.Lines().size());
  EXPECT_EQ(platform::LogLevel::Error, capture.Lines()[0].level);
}

TEST_F(GameTimeTest, PerServerNumberOfTheGameDay) {
  GU::SetGameServerSource([] { return 10000; });
  struct Case {
    DateTime now;
    // The result is min plus the remainder of a sum by max - min, where offset is one of the terms
    // added up.
    int32_t min, max, offset, expected;
  };
  // The sum is server number + weekday (Sunday 0) + day of month + year / day of year in whole
  // numbers + offset. In the third row that is 10046 + 3 = 10049, whose remainder by 100 is 49,
  // plus the min of 5. The time of day plays no part.
  const Case cases[] = {
      // Friday 15 March 2024, day of year 75: 10000 + 5 + 15 + 2024 / 75 = 10046.
      {DateTime(2024, 3, 15), 0, 10, 0, 6},
      {DateTime(2024, 3, 16).AddTicks(-kTick), 0, 10, 0, 6},  // same game day
      {DateTime(2024, 3, 15, 7, 0, 0), 5, 105, 3, 5 + 49},
      {DateTime(2024, 3, 16), 0, 10, 0, (10000 + 6 + 16 + 2024 / 76) % 10},
      // Monday 1 January 2024: the year term is 2024 / 1.
      {DateTime(2024, 1, 1), 0, 10, 0, (10000 + 1 + 1 + 2024) % 10},
      {DateTime(2024, 1, 1), 0, 7, 0, (10000 + 1 + 1 + 2024) % 7},
      // A negative sum keeps its sign through the remainder.
      {DateTime(2024, 3, 15), 0, 10, -20000, -4},
  };
  for (const auto& c : cases) {
    Now(c.now);
    EXPECT_EQ(c.expected, GU::RandomRange_PerServer(c.min, c.max, c.offset)) << c.now.Ticks();
  }
  GU::SetGameServerSource({});
  Now(DateTime(2024, 3, 15));
  // Without a server source the expected sum has no server term: 5 + 15 + 26 = 46, so the
  // remainder is 6.
  EXPECT_EQ((5 + 15 + 26) % 10, GU::RandomRange_PerServer(0, 10, 0));
  EXPECT_EQ(4, GU::RandomRange_PerServer(4, 4, 0));  // an empty range answers min instead of failing
}

}  // namespace
}  // namespace halvane
