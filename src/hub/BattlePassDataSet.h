#pragma once

#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "base/Nullable.h"

namespace halvane {

// One battle-pass season: `Level` levels, each reached by `LevelExp` monster kills and opened
// day by day by `LevelOpen`, with a reward on each of three tracks (free, pass, royal pass;
// index = level - 1).
class BattlePassDataSet {
 public:
  int32_t Index = 0;
  // "Base" for the default entry, else the season number ("1", "2" ...) it is meant for.
  base::Text EventPeriodType;
  // Days per season; the first entry of the list sets the season calendar.
  int32_t SeasonDay = 0;
  int32_t Level = 0;
  // Entry d: the number of levels open on day d of the season (day 0 the first).
  base::List<int32_t> LevelOpen;
  int32_t LevelType = 0;
  int32_t LevelExp = 0;
  base::List<base::Text> ItemIds;
  base::List<float> ItemCounts;
  base::List<base::Text> ItemIds_BattlePass;
  base::List<float> ItemCounts_BattlePass;
  base::List<base::Text> ItemIds_RoyalPass;
  base::List<float> ItemCounts_RoyalPass;

  // ---- set by the hub for the season of today ----
  // The first season's start, from the balance data.
  base::DateTime startDate;
  // Whole days from startDate to today's game date; negative before the first season.
  int32_t daysAfterStartDate = 0;
  int32_t currentSeasonIndex = 0;
  std::string currentSeasonKey;
  // Day within the season, from 0; 0 while the first season has not begun.
  int32_t dayInSeason = 0;
  base::DateTime seasonStartDate;
  // The start of the next season.
  base::DateTime seasonEndDate;
  // Levels open today; none while the first season has not begun.
  int32_t currentOpenLevel = 0;

  // Before the first season's start day: the pass is waiting, nothing is open or claimable.
  bool IsWaiting() const { return daysAfterStartDate < 0; }
  // The number of levels open on day `day` of the season: its `LevelOpen` entry, `Level` past
  // the end of the table, none on a day before the season.
  int32_t OpenLevelOn(int32_t day) const;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("Index", s.Index);
    v("EventPeriodType", s.EventPeriodType);
    v("SeasonDay", s.SeasonDay);
    v("Level", s.Level);
    v("LevelOpen", s.LevelOpen);
    v("LevelType", s.LevelType);
    v("LevelExp", s.LevelExp);
    v("ItemIds", s.ItemIds);
    v("ItemCounts", s.ItemCounts);
    v("ItemIds_BattlePass", s.ItemIds_BattlePass);
    v("ItemCounts_BattlePass", s.ItemCounts_BattlePass);
    v("ItemIds_RoyalPass", s.ItemIds_RoyalPass);
    v("ItemCounts_RoyalPass", s.ItemCounts_RoyalPass);
  }
};

}  // namespace halvane
