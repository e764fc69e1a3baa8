#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "data/balance/ProgressSchemas.h"
#include "hub/BattlePassDataSet.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/DailyBonusDataset.h"
#include "hub/EventRewardDataset.h"
#include "save/SaveJson.h"

namespace halvane {

class MSPManager;

// A schedule row that is missing or does not hold what its readers expect. The balance data is
// at fault; the caller reports it and keeps what it held.
class RewardScheduleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reward schedules of the lobby, each a JSON list of entries in a text column of a
// "Reward_Base" row. An entry is either the default ("Base") or meant for one period; the entry
// of the current period replaces the default while that period lasts.
namespace RewardSchedule {

inline constexpr std::string_view BaseEntry = "Base";
inline constexpr std::string_view WeekRow = "Reward_Base_7Day";
inline constexpr std::string_view MonthRow = "Reward_Base_28Day";
inline constexpr std::string_view ConnectionRow = "Reward_Base_Connection_Reward_01";
inline constexpr std::string_view EventRow1 = "Reward_Base_Chapter01_Event_01";
inline constexpr std::string_view EventRow2 = "Reward_Base_Chapter02_Event_01";
inline constexpr std::string_view BattlePassRow = "Reward_Base_BattlePass_1";
inline constexpr std::string_view BattlePassStartRow = "Reward_Base_BattlePass_1_StartDate";

// The label of a period that begins at `start`: "yyMMdd".
std::string PeriodKey(base::DateTime start);
// The labels of the week (its Sunday) and of the month (its first day) that hold `now`.
std::string WeekPeriodKey(base::DateTime now);
std::string MonthPeriodKey(base::DateTime now);

// The entry a schedule list gives for a period, and its position in the list.
template <class Entry>
struct Pick {
  std::shared_ptr<Entry> entry;
  int32_t index = 0;
};

// The last entry labelled with `periodKey` when there is one, else the last "Base" entry, else
// none. Labels compare exactly; other labels are ignored.
template <class Entry>
std::optional<Pick<Entry>> PickEntry(const std::vector<Entry>& list, std::string_view periodKey) {
  std::optional<size_t> base;
  std::optional<size_t> match;
  for (size_t i = 0; i < list.size(); ++i) {
    const base::Text& label = list[i].EventPeriodType;
    if (label.IsNull()) continue;
    if (label.str() == BaseEntry) base = i;
    if (label.str() == periodKey) match = i;
  }
  const std::optional<size_t> chosen = match ? match : base;
  if (!chosen) return std::nullopt;
  return Pick<Entry>{std::make_shared<Entry>(list[*chosen]), static_cast<int32_t>(*chosen)};
}

// The entries of a schedule text; raises RewardScheduleError when the text is not a JSON list of
// entries of that shape. `rowKey` names the row in the error.
template <class Entry>
std::vector<Entry> ParseList(std::string_view rowKey, const base::Text& text) {
  if (text.IsNull()) throw RewardScheduleError("reward schedule " + std::string(rowKey) + " has no list");
  try {
    const SaveJson::Json json = SaveJson::ParseText(text.str());
    if (!json.is_array()) throw SaveJson::JsonError("not a list");
    std::vector<Entry> entries;
    SaveJson::Read(json, entries);
    return entries;
  } catch (const SaveJson::JsonError& e) {
    throw RewardScheduleError("reward schedule " + std::string(rowKey) +
                              " is not a list of entries: " + e.what());
  }
}

// One entry object on its own (the debug hooks' sample schedules).
template <class Entry>
Entry ParseEntry(std::string_view text) {
  try {
    Entry entry;
    SaveJson::Read(SaveJson::ParseText(text), entry);
    return entry;
  } catch (const SaveJson::JsonError& e) {
    throw RewardScheduleError(std::string("reward schedule entry is not readable: ") + e.what());
  }
}

// The row of that key; raises RewardScheduleError when the schema lacks it.
const MSP_Reward_Base& Row(MSPManager& balance, std::string_view rowKey);

// The check-in entry of a row for a period label; none when the list has no entry for it.
std::shared_ptr<DailyBonusDataset> PickDailyBonus(MSPManager& balance, std::string_view rowKey,
                                                  std::string_view periodKey);
// The play-time entry of the week, marked with its row key and position.
std::shared_ptr<ConnectionRewardDataset> PickConnectionReward(MSPManager& balance,
                                                              std::string_view periodKey);
// An event row's entry of the week, marked with its row key, position and the row's ad key.
std::shared_ptr<EventRewardDataset> PickEventReward(MSPManager& balance, std::string_view rowKey,
                                                    std::string_view periodKey);

// The first season's start as the balance data writes it: a year-month-day date ("2024-03-01"
// or "2024/03/01"), optionally followed by a time of day ("10:30", "10:30:15", after a space or
// "T") and an ISO zone; none for other text.
std::optional<base::DateTime> ParseSeasonStartDate(std::string_view text);

// The season of `today` (a game date at 00:00) from the start date and the season list: the
// entry picked for the season number, with the season fields filled. Before the first season's
// start day the pass waits in season "1": nothing is open. Raises RewardScheduleError for an
// unreadable start date, an empty list or a list without an entry for the season.
std::shared_ptr<BattlePassDataSet> BuildBattlePass(base::DateTime startDate,
                                                   const std::vector<BattlePassDataSet>& list,
                                                   base::DateTime today);
std::shared_ptr<BattlePassDataSet> BuildBattlePass(MSPManager& balance, base::DateTime today);

}  // namespace RewardSchedule
}  // namespace halvane
