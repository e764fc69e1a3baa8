/*
 * Turns the schedule texts of the balance data into the entry that applies to a period. A caller
 * makes a period label, and the Pick functions find the row, parse its list and choose an entry by
 * that label. The battle pass instead derives a season number from the start date and uses that as
 * the label. Missing rows and unreadable lists surface as RewardScheduleError, while a list with
 * no fitting entry gives null, except for the battle pass, which raises.
 */
#include "hub/RewardSchedule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"

namespace halvane::RewardSchedule {

using base::DateTime;
using base::TimeSpan;

std::string PeriodKey(DateTime start) { return start.ToString("yyMMdd"); }
// Wednesday 2024-03-06 floors to Sunday 2024-03-03 and gives "240303"; the month label of the same
// day is "240301".
std::string WeekPeriodKey(DateTime now) { return PeriodKey(GameUtils::GetFlooredTime_Week(now)); }
std::string MonthPeriodKey(DateTime now) { return PeriodKey(GameUtils::GetFlooredTime_Month(now)); }

// A null row counts as missing. The returned reference does not own the row, so use it only while
// the balance store keeps that row.
const MSP_Reward_Base& Row(MSPManager& balance, std::string_view rowKey) {
  const auto& rows = balance.Reward_Base();
  const auto it = rows.find(std::string(rowKey));
  if (it == rows.end() || !it->second)
    throw RewardScheduleError("no reward schedule row " + std::string(rowKey));
  return *it->second;
}

std::shared_ptr<DailyBonusDataset> PickDailyBonus(MSPManager& balance, std::string_view rowKey,
                                                  std::string_view periodKey) {
  const auto pick =
      PickEntry(ParseList<DailyBonusDataset>(rowKey, Row(balance, rowKey).Var_string), periodKey);
  return pick ? pick->entry : nullptr;
}

std::shared_ptr<ConnectionRewardDataset> PickConnectionReward(MSPManager& balance,
                                                              std::string_view periodKey) {
  const auto pick = PickEntry(
      ParseList<ConnectionRewardDataset>(ConnectionRow, Row(balance, ConnectionRow).Var_string), periodKey);
  if (!pick) return nullptr;
  // Whatever the list writes for these, the entry's place names its saved record.
  pick->entry->EventKey = base::Text(std::string(ConnectionRow));
  // The index is the position in the whole list, not among matching entries. Inserting or
  // reordering entries in the balance data therefore points a running period at another saved
  // record.
  pick->entry->EventPeriodIndex = pick->index;
  return pick->entry;
}

std::shared_ptr<EventRewardDataset> PickEventReward(MSPManager& balance, std::string_view rowKey,
                                                    std::string_view periodKey) {
  const MSP_Reward_Base& row = Row(balance, rowKey);
  const auto pick = PickEntry(ParseList<EventRewardDataset>(rowKey, row.Var_string), periodKey);
  if (!pick) return nullptr;
  pick->entry->EventKey = base::Text(std::string(rowKey));
  pick->entry->EventPeriodIndex = pick->index;
  // Only the first name in the list is used. Without one, ADKey stays as the parsed entry had it.
  if (row.Var_list_string && !row.Var_list_string->empty()) {
    pick->entry->ADKey = row.Var_list_string->front();
  } else {
    // The event still runs; only its ad-taken rewards have no ad to show.
    GameUtils::Error("reward schedule " + std::string(rowKey) + " names no rewarded ad");
  }
  return pick->entry;
}

std::optional<DateTime> ParseSeasonStartDate(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // The ISO reading goes first; the fixed forms below catch slashed dates, a space before the time
  // and unpadded months or days.
  if (const auto iso = DateTime::ParseIso8601(text)) return iso;
  static constexpr std::array<std::string_view, 8> kForms = {
      "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",    "yyyy/MM/dd", "yyyy/MM/dd HH:mm:ss",
      "yyyy/MM/dd HH:mm",    "yyyy/MM/ddTHH:mm:ss", "yyyy-M-d",   "yyyy/M/d"};
  for (const std::string_view form : kForms) {
    if (const auto parsed = DateTime::ParseExact(text, form)) return parsed;
  }
  return std::nullopt;
}

// With a start of 2024-03-01, a first entry of 28 days and today 2024-04-05, days is 35, index 1
// and key "2". That season starts on 2024-03-29, today is its day 7, and if the picked entry also
// lasts 28 days it ends on 2024-04-26.
std::shared_ptr<BattlePassDataSet> BuildBattlePass(DateTime startDate,
                                                   const std::vector<BattlePassDataSet>& list,
                                                   DateTime today) {
  if (list.empty()) throw RewardScheduleError("the battle-pass season list is empty");
  // Rounding toward zero matters when the start has a time of day: a 10:30 start against 00:00 of
  // the same day is -10.5 hours, which counts as day 0, not -1.
  const int64_t days64 = (today.Ticks() - startDate.Ticks()) / TimeSpan::TicksPerDay;  // toward zero
  const int32_t days = static_cast<int32_t>(
      std::clamp<int64_t>(days64, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  // The first entry's season length sets the calendar; without a length it is one season.
  const int32_t calendarDays = list.front().SeasonDay;
  // Dates before the start give a negative quotient or 0, and max holds them in the first season.
  // The length test also prevents a division by zero.
  const int32_t index = calendarDays > 0 ? std::max(0, days / calendarDays) : 0;
  const std::string key = std::to_string(index + 1);

  const auto pick = PickEntry(list, key);
  if (!pick) throw RewardScheduleError("the battle-pass season list has no entry for season " + key);
  // PickEntry made a copy, so filling these fields leaves the caller's list unchanged.
  BattlePassDataSet& season = *pick->entry;
  season.startDate = startDate;
  season.daysAfterStartDate = days;
  season.currentSeasonIndex = index;
  season.currentSeasonKey = key;
  // Seasons are laid out by the calendar's length, which chose the index: an entry of its own
  // length for one season changes how long that season lasts, not where it begins, so the day
  // in season stays within [0, calendar length) and is never negative.
  const int64_t seasonOffset = static_cast<int64_t>(index) * calendarDays;
  season.seasonStartDate = startDate.AddTicks(seasonOffset * TimeSpan::TicksPerDay);
  season.seasonEndDate =
      season.seasonStartDate.AddTicks(static_cast<int64_t>(season.SeasonDay) * TimeSpan::TicksPerDay);
  // IsWaiting takes no arguments, so the dates and day counts are filled in before it is asked.
  if (season.IsWaiting()) {
    // Before the first day there is no day of the season to look up.
    season.dayInSeason = 0;
    season.currentOpenLevel = 0;
  } else {
    // With no calendar length the offset is 0, and this is simply the days since the start.
    season.dayInSeason = static_cast<int32_t>(days - seasonOffset);
    season.currentOpenLevel = season.OpenLevelOn(season.dayInSeason);
  }
  return pick->entry;
}

std::shared_ptr<BattlePassDataSet> BuildBattlePass(MSPManager& balance, DateTime today) {
  const base::Text& startText = Row(balance, BattlePassStartRow).Var_string;
  // A null text and an unreadable one both end as no date and raise below, before the season list
  // is parsed.
  const std::optional<DateTime> start =
      startText.IsNull() ? std::nullopt : ParseSeasonStartDate(startText.str());
  if (!start) {
    throw RewardScheduleError("the battle-pass start date \"" +
                              (startText.IsNull() ? std::string() : startText.str()) + "\" is not a date");
  }
  return BuildBattlePass(
      *start, ParseList<BattlePassDataSet>(BattlePassRow, Row(balance, BattlePassRow).Var_string), today);
}

}  // namespace halvane::RewardSchedule
