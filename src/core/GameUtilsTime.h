#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "base/DateTime.h"
#include "core/GameTimeDebugClock.h"

// Game time: the device's UTC clock corrected by the server-minus-client offset measured at the
// last server response (StaticSet's clock pair). A game day begins at 00:00 UTC whatever the
// device's zone. Nothing here keeps state: every call reads the clock afresh.
namespace halvane::GameUtils {

// Where the hub's debug clock comes from (the hub installs its lookup); a source that answers
// none, or no source, means no debug clock.
void SetDebugClockSource(std::function<const GameTimeDebugClock*()> source);
// Where the player's game server id comes from (the user data store); 0 while none is set.
void SetGameServerSource(std::function<int32_t()> source);

base::DateTime GetGameTime();
// Device local now plus the server-minus-client offset.
base::DateTime GetLocalTime();

base::DateTime GetFlooredTime_Day(base::DateTime time);
// 00:00 of the Sunday on or before the time.
base::DateTime GetFlooredTime_Week(base::DateTime time);
base::DateTime GetFlooredTime_Month(base::DateTime time);
base::DateTime GetFlooredGameTime_Day();
base::DateTime GetFlooredGameTime_Week();
base::DateTime GetFlooredGameTime_Month();
// The start of the game day as the device's local clock shows it.
base::DateTime GetFlooredGameTime_Day_LocalTime();

// Week of the year of the game time; weeks begin on Sunday, week 1 holds 1 January.
int32_t GetGameTimeOfWeek();
int32_t GetServerTimeMin();
int64_t GetServerTimeSec();
int64_t GetServerTimeMs();
int32_t SecToMin(int32_t sec);

bool IsBiggerThanGameTime(base::DateTime timeValue);

// Differences with the game time. The "Before" forms take game time - timeValue, the others
// timeValue - game time. Where a part is read from the difference as a time of day, a negative
// difference counts as zero.
std::pair<int32_t, int32_t> GetCompareTime(base::DateTime timeValue);         // (days, hour part)
std::pair<int32_t, int32_t> GetCompareTimeMinutes(base::DateTime timeValue);  // (total hours, minute part)
int64_t GetCompareTimeSeconds(base::DateTime timeValue);                      // second part
double GetCompareTimeTotalSeconds(base::DateTime timeValue);                  // never negative
std::pair<int32_t, int32_t> GetCompareBeforeTime(base::DateTime timeValue);
std::pair<int32_t, int32_t> GetCompareBeforeTimeMinutes(base::DateTime timeValue);
int64_t GetCompareBeforeTimeSeconds(base::DateTime timeValue);
int64_t GetCompareBeforeTimeTotalSeconds(base::DateTime timeValue);  // truncated, may be negative

base::DateTime GetGameTimeAddedSecond(float secValue);
base::DateTime GetGameTimeAddedHourMinute(std::pair<int32_t, int32_t> timeValue);  // (hours, minutes)
base::DateTime GetGameTimeAddedDayHour(std::pair<int32_t, int32_t> timeValue);     // (days, hours)

// A period date yyMMdd (240131 is 31 January 2024; years 00-29 are 20xx, 30-99 19xx) as 00:00
// of that day; none when it is not a valid date.
std::optional<base::DateTime> ParsePeriodDate(int32_t yyMMdd);
// Whether the time lies in [00:00 of date0, 00:00 of date1]: the end day's first tick is the
// last one inside. An invalid period date logs an error and answers false.
bool CheckIsOnPeriod(base::DateTime date, int32_t date0, int32_t date1);
bool CheckIsOnPeriod(int32_t date0, int32_t date1);
// False for fewer than two dates; otherwise the first two are the period.
bool CheckIsOnPeriod(std::span<const int32_t> dates);

// An int in [min, max) that every player of one game server shares for one game day; it changes
// at 00:00 UTC. No random generator is involved.
int32_t RandomRange_PerServer(int32_t min, int32_t max, int32_t offset);

}  // namespace halvane::GameUtils
