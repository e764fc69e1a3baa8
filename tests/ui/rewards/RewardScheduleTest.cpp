/*
 * Checks how reward schedules are read from balance rows and matched to a date. Row text is parsed
 * into entries, one entry is picked by its period label with "Base" as the fallback, and the pick
 * is marked with its row and position. For the battle pass, a start date and a list of entries are
 * turned into the current season, the day within it and the levels open that day. Most tests run a
 * table of cases, and dates are passed in, so no clock is involved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/MSPManager.h"
#include "hub/RewardSchedule.h"

namespace halvane {
namespace {

using base::DateTime;
namespace RS = RewardSchedule;

// Loads nothing, so the balance holds just the rows that a test puts in.
struct NoAssets final : TextAssetLoader {
  std::optional<std::vector<uint8_t>> Load(std::string_view) override { return std::nullopt; }
};

// Builds a balance whose reward rows carry the given text. The ad keys, if any, go to every row
// alike; without them the list member is left as the row type creates it.
std::unique_ptr<MSPManager> BalanceWith(const std::vector<std::pair<std::string, std::string>>& rows,
                                        std::vector<base::Text> adKeys = {}) {
  auto balance = std::make_unique<MSPManager>(std::make_shared<NoAssets>(), LocalCopyCipher("", {}, {}));
  SchemaDictionary<MSP_Reward_Base> schema;
  for (const auto& [key, text] : rows) {
    auto row = std::make_shared<MSP_Reward_Base>();
    row->Key = key;
    row->Var_string = base::Text(text);
    if (!adKeys.empty()) row->Var_list_string = adKeys;
    schema.emplace(key, row);
  }
  balance->Set_Reward_Base(std::move(schema));
  return balance;
}

// Period keys are written as year, month and day with two digits each. Saturday 9 March 2024 goes
// back six days to Sunday the 3rd, giving 240303; Wednesday 1 January 2025 goes back three days
// into the old year, giving 241229. The time of day plays no part.
TEST(PeriodKeys, WeeksStartOnSundayAndMonthsOnTheFirst) {
  const struct {
    DateTime now;
    const char* week;
    const char* month;
  } cases[] = {
      {DateTime(2024, 3, 3), "240303", "240301"},              // a Sunday is its own week start
      {DateTime(2024, 3, 9, 23, 59, 59), "240303", "240301"},  // the following Saturday
      {DateTime(2024, 3, 10), "240310", "240301"},             // the next Sunday
      {DateTime(2024, 3, 1), "240225", "240301"},              // a month start mid-week
      {DateTime(2024, 2, 29, 12), "240225", "240201"},         // leap day
      {DateTime(2025, 1, 1, 8), "241229", "250101"},           // a week across the new year
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.ToString("o"));
    EXPECT_EQ(c.week, RS::WeekPeriodKey(c.now));
    EXPECT_EQ(c.month, RS::MonthPeriodKey(c.now));
  }
}

// All cases look for the period 240303. The last entry with that label wins wherever it stands;
// failing that, the last "Base" entry; failing that, nothing. So with "Base", "240303", "240303"
// the pick is position 2.
TEST(PickEntry, PeriodMatchBeatsTheLastBaseEntry) {
  const struct {
    const char* name;
    std::vector<std::optional<std::string>> labels;
    std::optional<int32_t> picked;
  } cases[] = {
      {"base and this week", {"Base", "240303"}, 1},
      {"this week listed first", {"240303", "Base"}, 0},
      {"two entries for this week", {"Base", "240303", "240303"}, 2},
      {"two base entries", {"Base", "Base"}, 1},
      {"last week only", {"240225"}, std::nullopt},
      {"empty list", {}, std::nullopt},
      {"labels compare exactly", {"base", "BASE", "240303 "}, std::nullopt},
      {"unlabelled entries are skipped", {"Base", std::nullopt, "240225"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DailyBonusDataset> list;
    for (size_t i = 0; i < c.labels.size(); ++i) {
      DailyBonusDataset entry;
      // A missing label stays absent instead of becoming an empty text, so the case with an
      // unlabelled entry tests a real gap.
      if (c.labels[i]) entry.EventPeriodType = base::Text(*c.labels[i]);
      // Each entry carries its own position in its item id, so the check below can tell that the
      // returned entry and the returned index belong together.
      entry.ItemIds = std::vector<base::Text>{base::Text("day1_of_" + std::to_string(i))};
      list.push_back(entry);
    }
    const auto pick = RS::PickEntry(list, "240303");
    ASSERT_EQ(c.picked.has_value(), pick.has_value());
    // Both sides agree that nothing was picked, so there is no entry to look at.
    if (!pick) continue;
    EXPECT_EQ(*c.picked, pick->index);
    EXPECT_EQ("day1_of_" + std::to_string(*c.picked), pick->entry->ItemIds->front().str());
  }
}

// Whatever is not a JSON list of well-typed objects is reported by an exception, so a broken row
// cannot pass for an empty schedule.
TEST(ParseList, OnlyAJsonListOfEntriesIsASchedule) {
  const struct {
    const char* name;
    std::optional<std::string> text;
  } bad[] = {
      {"no text", std::nullopt},
      {"empty text", ""},
      {"an object", R"({"EventPeriodType":"Base"})"},
      {"a list of numbers", "[1]"},
      {"a wrong member type", R"([{"ItemCounts":"ten"}])"},
      {"not JSON", "Base;240303"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    // Keeps "no text" and "empty text" apart: the first is a default-built Text, the second one
    // made from an empty string.
    const base::Text text = c.text ? base::Text(*c.text) : base::Text();
    EXPECT_THROW(RS::ParseList<DailyBonusDataset>("Reward_Base_7Day", text), RewardScheduleError);
  }
  // An empty list is valid and does not throw; it simply has no entry to pick.
  EXPECT_TRUE(RS::ParseList<DailyBonusDataset>("Reward_Base_7Day", base::Text("[]")).empty());
  // The unknown member "Extra" is ignored, and the whole number 1 is accepted where a float is
  // expected.
  const auto entries = RS::ParseList<DailyBonusDataset>(
      "Reward_Base_7Day", base::Text(R"([{"EventPeriodType":"Base","ItemCounts":[1,2.5],"Extra":true}])"));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("Base", entries[0].EventPeriodType);
  EXPECT_EQ((std::vector<float>{1.0f, 2.5f}), *entries[0].ItemCounts);
  EXPECT_FALSE(entries[0].ItemIds.has_value());  // a missing member stays absent
}

TEST(ScheduleRows, PickedEntriesAreMarkedWithTheirRowAndPosition) {
  // The last entry brings its own EventKey and the index 9, to show that the marks set after
  // picking replace whatever the row's text claims.
  const std::string list =
      R"([{"EventPeriodType":"Base"},{"EventPeriodType":"240225"},{"EventPeriodType":"Base"},)"
      R"({"EventPeriodType":"240303","EventKey":"forged","EventPeriodIndex":9}])";
  auto balance =
      BalanceWith({{"Reward_Base_Connection_Reward_01", list}, {"Reward_Base_Chapter01_Event_01", list}},
                  {base::Text("Game_Base_AD_Movie_Event01"), base::Text("unused")});
  const auto connection = RS::PickConnectionReward(*balance, "240303");
  ASSERT_TRUE(connection);
  EXPECT_EQ("Reward_Base_Connection_Reward_01", connection->EventKey);
  // The entry's position in the list, counted from 0, and not the 9 written in its text.
  EXPECT_EQ(3, connection->EventPeriodIndex);
  const auto event = RS::PickEventReward(*balance, "Reward_Base_Chapter01_Event_01", "240310");
  ASSERT_TRUE(event);
  EXPECT_EQ(2, event->EventPeriodIndex);  // no entry for that week: the last base entry
  // The ad key is the first element of the row's text list; the second one is not looked at.
  EXPECT_EQ("Game_Base_AD_Movie_Event01", event->ADKey);
  // A row that does not exist throws, unlike a list that merely has no matching entry.
  EXPECT_THROW(RS::PickEventReward(*balance, "Reward_Base_Chapter02_Event_01", "240303"),
               RewardScheduleError);
}

// The year comes first, with dashes or slashes, and the time of day may be left out. A trailing Z
// is accepted without shifting the time: 10:30:15Z stays 10:30:15. Day-first dates, month 13 and
// words give no date instead of an error.
TEST(SeasonStartDate, DateWithOptionalTimeOfDay) {
  const struct {
    const char* text;
    std::optional<DateTime> date;
  } cases[] = {
      {"2024-03-01", DateTime(2024, 3, 1)},
      {"2024-03-01 10:30", DateTime(2024, 3, 1, 10, 30)},
      {"2024-03-01T10:30:15", DateTime(2024, 3, 1, 10, 30, 15)},
      {"2024-03-01T10:30:15Z", DateTime(2024, 3, 1, 10, 30, 15)},
      {"2024/03/01", DateTime(2024, 3, 1)},
      {"2024/03/01 10:30:15", DateTime(2024, 3, 1, 10, 30, 15)},
      {"  2024-03-01 ", DateTime(2024, 3, 1)},
      {"2024-3-1", DateTime(2024, 3, 1)},
      {"01/03/2024", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"", std::nullopt},
      {"next monday", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = RS::ParseSeasonStartDate(c.text);
    ASSERT_EQ(c.date.has_value(), parsed.has_value());
    if (parsed) {
      // Ticks cover the time of day as well, so a dropped hour or second would show.
      EXPECT_EQ(c.date->Ticks(), parsed->Ticks());
    }
  }
}

// The label is "Base" or a season number as text. The open table gives the highest open level for
// each day of the season, starting with day 0.
BattlePassDataSet SeasonEntry(const char* label, int32_t seasonDay, int32_t level,
                              std::vector<int32_t> open) {
  BattlePassDataSet entry;
  entry.EventPeriodType = base::Text(label);
  entry.SeasonDay = seasonDay;
  entry.Level = level;
  entry.LevelOpen = std::move(open);
  entry.LevelExp = 10;
  return entry;
}

// Whole days since the start, divided by the season length, give the season, and the remainder
// gives the day in it. For 31 March that is 30 days: 30 / 28 = 1, so season "2", day 2. Its open
// table has a single day, so all 40 levels are open. Season 3 has no entry of its own and falls
// back to "Base". Dates before the start stay in season 1 instead of getting a negative index.
TEST(BattlePassSeason, SeasonAndOpenLevelsByDay) {
  const DateTime start(2024, 3, 1);
  // Seasons of 28 days; season 2 has its own entry with 40 levels and a one-day open table.
  const std::vector<BattlePassDataSet> list = {SeasonEntry("Base", 28, 30, {3, 6, 9, 12, 15, 18, 21}),
                                               SeasonEntry("2", 28, 40, {4})};
  const struct {
    DateTime today;
    int32_t days, index;
    const char* key;
    int32_t day, open, level;
    DateTime seasonStart, seasonEnd;
    bool waiting;
  } cases[] = {
      {DateTime(2024, 3, 1), 0, 0, "1", 0, 3, 30, start, DateTime(2024, 3, 29), false},
      {DateTime(2024, 3, 7), 6, 0, "1", 6, 21, 30, start, DateTime(2024, 3, 29), false},
      {DateTime(2024, 3, 8), 7, 0, "1", 7, 30, 30, start, DateTime(2024, 3, 29), false},  // past the table
      {DateTime(2024, 3, 28), 27, 0, "1", 27, 30, 30, start, DateTime(2024, 3, 29), false},
      {DateTime(2024, 3, 29), 28, 1, "2", 0, 4, 40, DateTime(2024, 3, 29), DateTime(2024, 4, 26), false},
      {DateTime(2024, 3, 31), 30, 1, "2", 2, 40, 40, DateTime(2024, 3, 29), DateTime(2024, 4, 26), false},
      {DateTime(2024, 4, 26), 56, 2, "3", 0, 3, 30, DateTime(2024, 4, 26), DateTime(2024, 5, 24), false},
      // Before the first season: waiting in season 1 with nothing open.
      {DateTime(2024, 2, 29), -1, 0, "1", 0, 0, 30, start, DateTime(2024, 3, 29), true},
      {DateTime(2024, 1, 1), -60, 0, "1", 0, 0, 30, start, DateTime(2024, 3, 29), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.ToString("yyyy-MM-dd"));
    const auto season = RS::BuildBattlePass(start, list, c.today);
    ASSERT_TRUE(season);
    EXPECT_EQ(start, season->startDate);
    EXPECT_EQ(c.days, season->daysAfterStartDate);
    EXPECT_EQ(c.index, season->currentSeasonIndex);
    EXPECT_EQ(c.key, season->currentSeasonKey);
    EXPECT_EQ(c.day, season->dayInSeason);
    EXPECT_EQ(c.open, season->currentOpenLevel);
    EXPECT_EQ(c.level, season->Level);
    EXPECT_EQ(c.seasonStart, season->seasonStartDate);
    EXPECT_EQ(c.seasonEnd, season->seasonEndDate);
    // Waiting is true just for the dates before the start, where the day in the season is held at
    // 0 and no level is open.
    EXPECT_EQ(c.waiting, season->IsWaiting());
  }
}

TEST(BattlePassSeason, SeasonsOfTheirOwnLengthKeepTheCalendarsDays) {
  // The first entry lays seasons out every 10 days; season 2 lasts 30 and season 3 only 5.
  const DateTime start(2024, 3, 1);
  const std::vector<BattlePassDataSet> list = {SeasonEntry("Base", 10, 30, {3}),
                                               SeasonEntry("2", 30, 40, {4}), SeasonEntry("3", 5, 20, {1})};
  // 13 March is 12 days after the start: 12 / 10 = 1 leaves day 2 of season 2, which began on 11
  // March. Its own 30 days set the end date, 10 April, and do not delay season 3.
  const auto second = RS::BuildBattlePass(start, list, DateTime(2024, 3, 13));
  EXPECT_EQ("2", second->currentSeasonKey);
  EXPECT_EQ(2, second->dayInSeason);
  EXPECT_EQ(DateTime(2024, 3, 11), second->seasonStartDate);
  EXPECT_EQ(DateTime(2024, 4, 10), second->seasonEndDate);
  const auto third = RS::BuildBattlePass(start, list, DateTime(2024, 3, 26));
  EXPECT_EQ("3", third->currentSeasonKey);
  // Season 3 lasts 5 days by its own entry, but the calendar keeps it current on day 5, until the
  // next ten-day step.
  EXPECT_EQ(5, third->dayInSeason);
  EXPECT_EQ(DateTime(2024, 3, 21), third->seasonStartDate);
  for (int32_t day = 0; day < 60; ++day) {
    const auto season = RS::BuildBattlePass(start, list, start.AddDays(day));
    EXPECT_EQ(day % 10, season->dayInSeason) << "day " << day;
  }
}

TEST(BattlePassSeason, StartTimeOfDayAndSeasonlessCalendar) {
  // A start later on its day: the whole start day already belongs to season 1.
  const DateTime start(2024, 3, 1, 10, 0, 0);
  // Today is midnight, ten hours before the start, yet the difference is taken between calendar
  // dates and is 0, so the season is not waiting.
  const auto firstDay = RS::BuildBattlePass(start, {SeasonEntry("Base", 28, 30, {3})}, DateTime(2024, 3, 1));
  EXPECT_EQ(0, firstDay->daysAfterStartDate);
  EXPECT_FALSE(firstDay->IsWaiting());
  EXPECT_EQ(3, firstDay->currentOpenLevel);
  EXPECT_EQ(start, firstDay->seasonStartDate);

  // Without a season length the whole calendar is season 1.
  const auto endless =
      RS::BuildBattlePass(DateTime(2024, 3, 1), {SeasonEntry("Base", 0, 30, {3})}, DateTime(2024, 6, 9));
  EXPECT_EQ("1", endless->currentSeasonKey);
  // From 1 March to 9 June is 100 days. A season length of 0 must not be divided by; the days just
  // keep counting.
  EXPECT_EQ(100, endless->dayInSeason);
  EXPECT_EQ(30, endless->currentOpenLevel);
}

// Covers the ways a season cannot be built: an empty list, season 1 with neither its own entry nor
// a "Base" one, a start date that does not parse, and a missing list row.
TEST(BattlePassSeason, UnusableDataIsReported) {
  const DateTime start(2024, 3, 1);
  EXPECT_THROW(RS::BuildBattlePass(start, {}, start), RewardScheduleError);
  EXPECT_THROW(RS::BuildBattlePass(start, {SeasonEntry("2", 28, 30, {})}, start), RewardScheduleError);

  const std::string list = R"([{"EventPeriodType":"Base","SeasonDay":28,"Level":30,"LevelOpen":[3]}])";
  auto noDate =
      BalanceWith({{"Reward_Base_BattlePass_1_StartDate", "soon"}, {"Reward_Base_BattlePass_1", list}});
  EXPECT_THROW(RS::BuildBattlePass(*noDate, start), RewardScheduleError);
  auto noList = BalanceWith({{"Reward_Base_BattlePass_1_StartDate", "2024-03-01"}});
  EXPECT_THROW(RS::BuildBattlePass(*noList, start), RewardScheduleError);
  auto good =
      BalanceWith({{"Reward_Base_BattlePass_1_StartDate", "2024-03-01"}, {"Reward_Base_BattlePass_1", list}});
  // The same list with a readable date works, so the exceptions above come from the one thing each
  // balance has wrong.
  EXPECT_EQ(3, RS::BuildBattlePass(*good, start)->currentOpenLevel);
}

}  // namespace
}  // namespace halvane
