/*
 * Provides the game's clock and the date arithmetic built on it. A device reading, or a test time
 * from the debug clock, is shifted by the difference between the stored server and client times,
 * and that sum is the game time. Flooring, countdowns, period checks and the daily per-server
 * number start from it, so a change in GetGameTime reaches them all. The debug clock and the
 * server number come from callbacks that are asked at each use and may be unset.
 */
#include "core/GameUtilsTime.h"

#include <string>

#include "common/GameUtilsLog.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"

namespace halvane::GameUtils {

namespace {
using base::DateTime;
using base::TimeSpan;

std::function<const GameTimeDebugClock*()>& DebugClockSource() {
  static std::function<const GameTimeDebugClock*()> source;
  return source;
}

std::function<int32_t()>& GameServerSource() {
  static std::function<int32_t()> source;
  return source;
}

int64_t ClampTicks(int64_t ticks) {
  return ticks < DateTime::MinTicks   ? DateTime::MinTicks
         : ticks > DateTime::MaxTicks ? DateTime::MaxTicks
                                      : ticks;
}

// The server-minus-client offset applied to a device reading. A server time so far off that the
// sum leaves the calendar stops at its ends instead of failing every later read.
DateTime WithServerOffset(DateTime base) {
  const int64_t offset = StaticSet::ServerDateTime.Ticks() - StaticSet::ClientDateTime.Ticks();
  return DateTime(ClampTicks(base.Ticks() + offset));
}

// The hour, minute or second of a difference read as a time of day; negative counts as zero.
TimeSpan ClampedSpan(TimeSpan d) { return TimeSpan(ClampTicks(d.Ticks())); }
int32_t HourPart(TimeSpan d) { return ClampedSpan(d).Hours(); }
int32_t MinutePart(TimeSpan d) { return ClampedSpan(d).Minutes(); }
int32_t SecondPart(TimeSpan d) { return ClampedSpan(d).Seconds(); }
int32_t WholeHours(TimeSpan d) { return static_cast<int32_t>(d.TotalHours()); }
}  // namespace

void SetDebugClockSource(std::function<const GameTimeDebugClock*()> source) {
  DebugClockSource() = std::move(source);
}

void SetGameServerSource(std::function<int32_t()> source) { GameServerSource() = std::move(source); }

DateTime GetGameTime() {
  const auto& source = DebugClockSource();
  const GameTimeDebugClock* debugClock = source ? source() : nullptr;
  DateTime base;
  // The fixed test time takes precedence over the shifted one when both are enabled. Either way
  // the server offset is still added at the end.
  if (debugClock && debugClock->test_dateTime_enabled) {
    base = debugClock->test_dateTime;
  } else if (debugClock && debugClock->test_dateTimeUpdate_enabled) {
    base = engine::Clock()
               .UtcNow()
               .AddSeconds(debugClock->test_deltaTimeUpdateSec)
               .AddHours(debugClock->test_deltaTimeUpdateHour)
               .AddDays(debugClock->test_deltaTimeUpdateDay);
  } else {
    base = engine::Clock().UtcNow();
  }
  return WithServerOffset(base);
}

DateTime GetLocalTime() { return WithServerOffset(engine::Clock().LocalNow()); }

DateTime GetFlooredTime_Day(DateTime time) { return time - time.TimeOfDay(); }

// Steps back as many days as DayOfWeek() gives, landing on the day numbered 0; a day numbered 3
// goes back three days.
DateTime GetFlooredTime_Week(DateTime time) {
  const DateTime date = time.Date().WithKind(base::DateTimeKind::Unspecified);
  return date.AddTicks(-static_cast<int64_t>(date.DayOfWeek()) * TimeSpan::TicksPerDay);
}

// Day 17 goes back 16 days to the 1st, and removing the time of day then leaves midnight.
DateTime GetFlooredTime_Month(DateTime time) {
  return time.AddTicks(-static_cast<int64_t>(time.Day() - 1) * TimeSpan::TicksPerDay) - time.TimeOfDay();
}

DateTime GetFlooredGameTime_Day() { return GetFlooredTime_Day(GetGameTime()); }
DateTime GetFlooredGameTime_Week() { return GetFlooredTime_Week(GetGameTime()); }
DateTime GetFlooredGameTime_Month() { return GetFlooredTime_Month(GetGameTime()); }

// Floors in game time first and shifts afterwards, so on a device nine hours ahead of UTC the
// result is about 09:00, not local midnight.
DateTime GetFlooredGameTime_Day_LocalTime() {
  const auto& clock = engine::Clock();
  return GetFlooredGameTime_Day() + (clock.LocalNow() - clock.UtcNow());
}

int32_t GetGameTimeOfWeek() {
  const DateTime now = GetGameTime();
  const DateTime newYear(now.Year(), 1, 1);
  // Adding the weekday of 1 January counts the days its week had before the year began. If that
  // weekday is 3, days 1 to 4 fall in week 1 and day 5 gives (4 + 3) / 7 + 1 = 2.
  return (now.DayOfYear() - 1 + newYear.DayOfWeek()) / 7 + 1;
}

// These three count from tick zero, so they are running totals and not the minute, second or
// millisecond within the current hour.
int32_t GetServerTimeMin() { return static_cast<int32_t>(GetGameTime().Ticks() / TimeSpan::TicksPerMinute); }
int64_t GetServerTimeSec() { return GetGameTime().Ticks() / TimeSpan::TicksPerSecond; }
int64_t GetServerTimeMs() { return GetGameTime().Ticks() / TimeSpan::TicksPerMillisecond; }
int32_t SecToMin(int32_t sec) { return sec / 60; }

bool IsBiggerThanGameTime(DateTime timeValue) { return timeValue > GetGameTime(); }

// Each difference is taken from one reading of the game time, so its parts agree with each other.
std::pair<int32_t, int32_t> GetCompareTime(DateTime timeValue) {
  const TimeSpan d = timeValue - GetGameTime();
  // A time 29 hours ahead gives {1, 5}. Once the time has passed the hour part is 0, while the day
  // count is taken from the unclamped difference.
  return {d.Days(), HourPart(d)};
}

std::pair<int32_t, int32_t> GetCompareTimeMinutes(DateTime timeValue) {
  const TimeSpan d = timeValue - GetGameTime();
  // Here the hours include full days: 1 day, 5 hours and 20 minutes give {29, 20}.
  return {WholeHours(d), MinutePart(d)};
}

// Returns only the seconds part, 0 to 59: 125 seconds ahead give 5. GetCompareTimeTotalSeconds
// returns the full 125 and 0 for a past time.
int64_t GetCompareTimeSeconds(DateTime timeValue) { return SecondPart(timeValue - GetGameTime()); }

double GetCompareTimeTotalSeconds(DateTime timeValue) {
  return ClampedSpan(timeValue - GetGameTime()).TotalSeconds();
}

std::pair<int32_t, int32_t> GetCompareBeforeTime(DateTime timeValue) {
  const TimeSpan d = GetGameTime() - timeValue;
  return {d.Days(), HourPart(d)};
}

std::pair<int32_t, int32_t> GetCompareBeforeTimeMinutes(DateTime timeValue) {
  const TimeSpan d = GetGameTime() - timeValue;
  return {WholeHours(d), MinutePart(d)};
}

int64_t GetCompareBeforeTimeSeconds(DateTime timeValue) { return SecondPart(GetGameTime() - timeValue); }

// Not clamped, unlike GetCompareTimeTotalSeconds: a time still ahead gives a negative count.
// Fractions are cut off.
int64_t GetCompareBeforeTimeTotalSeconds(DateTime timeValue) {
  return static_cast<int64_t>((GetGameTime() - timeValue).TotalSeconds());
}

DateTime GetGameTimeAddedSecond(float secValue) { return GetGameTime().AddSeconds(secValue); }

DateTime GetGameTimeAddedHourMinute(std::pair<int32_t, int32_t> timeValue) {
  return GetGameTime().AddHours(timeValue.first).AddMinutes(timeValue.second);
}

DateTime GetGameTimeAddedDayHour(std::pair<int32_t, int32_t> timeValue) {
  return GetGameTime().AddDays(timeValue.first).AddHours(timeValue.second);
}

// An int keeps no leading zero, so a date whose year part is below 10 has fewer than six digits
// and is refused.
std::optional<DateTime> ParsePeriodDate(int32_t yyMMdd) {
  const std::string text = std::to_string(yyMMdd);
  if (text.size() != 6) return std::nullopt;  // also rules out a sign
  return DateTime::ParseExact(text, "yyMMdd");
}

bool CheckIsOnPeriod(DateTime date, int32_t date0, int32_t date1) {
  const auto start = ParsePeriodDate(date0);
  const auto end = ParsePeriodDate(date1);
  if (!start || !end) {
    Error("GameUtils / CheckIsOnPeriod() / not a yyMMdd date: " + std::to_string(start ? date1 : date0));
    return false;
  }
  // Both bounds are inclusive, but they carry no time of day: the period ends at the midnight that
  // begins date1.
  return *start <= date && date <= *end;
}

bool CheckIsOnPeriod(int32_t date0, int32_t date1) { return CheckIsOnPeriod(GetGameTime(), date0, date1); }

bool CheckIsOnPeriod(std::span<const int32_t> dates) {
  // Fewer than two entries mean no period and give false without an error line; entries after the
  // second are ignored.
  if (dates.size() < 2) return false;
  return CheckIsOnPeriod(dates[0], dates[1]);
}

// Draws nothing from a generator: the same arguments give the same number all day on one server.
// With offset 0, server 3, weekday 2, day 16 and a year quotient of 10 the sum is 31, so a range
// from 0 to 10 gives 31 % 10 = 1.
int32_t RandomRange_PerServer(int32_t min, int32_t max, int32_t offset) {
  const DateTime t = GetFlooredTime_Day(GetGameTime());
  const auto& source = GameServerSource();
  const int32_t server = source ? source() : 0;
  // The sum wraps as 32-bit arithmetic does; the remainder takes the sign of the sum.
  const uint32_t wrapped = static_cast<uint32_t>(offset) + static_cast<uint32_t>(server) +
                           static_cast<uint32_t>(t.DayOfWeek()) + static_cast<uint32_t>(t.Day()) +
                           static_cast<uint32_t>(t.Year() / t.DayOfYear());
  const int64_t s = static_cast<int32_t>(wrapped);
  // Computed in 64 bits because max - min can exceed an int32. A zero range must be caught before
  // the remainder, which would divide by zero.
  const int64_t range = static_cast<int64_t>(max) - min;
  if (range == 0) {
    Error("GameUtils / RandomRange_PerServer() / empty range");
    return min;
  }
  return static_cast<int32_t>(min + s % range);
}

}  // namespace halvane::GameUtils
