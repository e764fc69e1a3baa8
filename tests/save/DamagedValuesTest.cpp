// Stored texts that do not read (a damaged save, an older build's form) are never replaced by a
// read, nor by a change of the value that would have to start from nothing.
#include <gtest/gtest.h>

#include <functional>

#include "common/AppSwitch.h"
#include "platform/LogSink.h"
#include "save/KeyFamilyStore.h"
#include "save/StageKeysStore.h"

using halvane::UserSecureDataManager;
namespace GameDefine = halvane::GameDefine;

namespace {

class DamagedValuesTest : public savetest::KeyFamilyStore {};

// A small item type for the `SetTempData` row. `Members` hands each field and its name to the
// visitor, so a field added here must be listed there to be seen.
struct DropItem {
  base::Text Key;
  double Count = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("Key", s.Key);
    v("Count", s.Count);
  }
};

}  // namespace

// Each change here has to read the old value before it can write a new one. If unreadable text
// counted as 0, adding 5 gold to "12abc" would store "5" and wipe out what could still be
// repaired.
TEST_F(DamagedValuesTest, ChangesOfAnUnreadableValueLeaveItAsItIs) {
  struct Case {
    const char* key;
    const char* damaged;
    std::function<void(UserSecureDataManager&)> change;
  };
  const Case cases[] = {
      {"Item_ETC_Gold", "12abc", [](auto& s) { s.AddGold(5); }},
      {"Item_ETC_Gold", "12abc", [](auto& s) { s.AddCurrency("Item_ETC_Gold", -5); }},
      {"Item_ETC_Diamond", "7 gems", [](auto& s) { s.AddDiamond(3); }},
      {"Item_ETC_MileagePoint", "1.2.3", [](auto& s) { s.AddMileagePoint(1); }},
      {"Item_ETC_RuinsCoin", "lots", [](auto& s) { s.AddRuinsCoin(2); }},
      {"Item_ETC_Energy", "9x", [](auto& s) { s.AddCurrency("Item_ETC_Energy", 1); }},
      {"CostumeData_Costume_1", "{\"Key\":", [](auto& s) { s.AddCostumeCount("Costume_1", 1); }},
      {"HeroLimitBreak_Skill__UseSoulGear", "3..5",
       [](auto& s) {
         // Only the third argument is non-zero here, and the row watches the `__UseSoulGear`
         // counter; the next row sets only the last argument and watches `__UseDiamond`.
         s.AddHeroLimitBreakLog(GameDefine::LimitBreakType::Skill, GameDefine::LimitBreakCostType::Diamond, 1,
                                0, 0);
       }},
      {"HeroLimitBreak_Skill__UseDiamond", "n/a",
       [](auto& s) {
         s.AddHeroLimitBreakLog(GameDefine::LimitBreakType::Skill, GameDefine::LimitBreakCostType::Diamond, 0,
                                0, 30);
       }},
      {"DailyRuinsInitTimes", "{\"date\":", [](auto& s) { s.AddDailyRuinsInitTimes(); }},
      {"HeroDailyLimitBreakCount_Skill", "[1,",
       [](auto& s) { s.AddHeroDailyLimitBreakCount(GameDefine::LimitBreakType::Skill); }},
      {"DailyAccompanyMemberTimes", "{", [](auto& s) { s.AddDailyAccompanyMemberTimes(); }},
      {"DailyAccompanyMemberChargeTimes", "{", [](auto& s) { s.AddDailyAccompanyMemberChargeTimes(); }},
      {"DailyAccompanyMemberLists", "{\"member\":[1,", [](auto& s) { s.AddDailyAccompanyMemberLists(4); }},
      {"DailySkinChangeCount", "{{", [](auto& s) { s.PlusDailySkinChangeCount(); }},
      {"DailyRouletteTurnCount", "{\"A\":", [](auto& s) { s.AddDailyRouletteTurnCount("Roulette_1"); }},
      {"InGameTempDropData", "{\"datas\":{",
       [](auto& s) {
         // Storing one item for a stage must not turn the cut-off record into a fresh one that
         // holds just that item.
         s.SetTempData("Stage_1", DropItem{"Item_ETC_Gold", 10});
       }},
  };
  // The object needs its name: an unnamed temporary would be destroyed at the end of this line,
  // before the first row runs.
  halvane::AppSwitch::Scoped logs(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new capture for each row keeps an earlier message from satisfying the check below, which
    // matters because the gold key appears twice.
    platform::LogCapture log;
    store.SetData(c.key, c.damaged);
    analytics.events.clear();
    c.change(store);
    EXPECT_EQ(base::Text(c.damaged), Stored(c.key));
    EXPECT_TRUE(log.Contains(c.key));  // the player's data is not changed without a word
    // A refused change must not be reported either; a diamond gain that goes through does send an
    // event.
    EXPECT_TRUE(analytics.events.empty());
  }
}

using DamagedRecordsTest = stagekeys::StageKeysTest;

TEST_F(DamagedRecordsTest, ReadsNeverOverwriteADamagedRecord) {
  // A damaged best result is read as the given one and stays.
  halvane::Data_InGameResult result;
  // These arguments select the record whose key ends in `_1_1_3_1`, so a change here needs the
  // same change in the planted key.
  result.Init_StageData(GameDefine::StageType::Normal, 1, 3, GameDefine::DifficultyType::Hard);
  Put("InGameBestResultData_1_1_3_1", "{\"killCount\":");
  EXPECT_EQ(result, store.GetGameBestResultData(result));
  EXPECT_EQ("{\"killCount\":", Stored("InGameBestResultData_1_1_3_1"));

  // A damaged current card set does not bring the older record's cards back.
  halvane::CurrentShotData_Old old;
  // Card 5 exists only in the older record, so it would show up in the result if damaged were
  // treated as missing.
  old.currentShotType = 5;
  store.SetJson("CurrentShotData", old);
  Put("CurrentShotData_v2", "{\"currentShotType\":[7,");
  // The result is a default card set, so the 7 that stands before the cut is not picked up either.
  EXPECT_EQ(halvane::CurrentShotData{}, store.GetCurrentShotData());
  EXPECT_EQ("{\"currentShotType\":[7,", Stored("CurrentShotData_v2"));
  // Without a current record at all the older one is still migrated.
  Put("CurrentShotData_v2", "");
  EXPECT_EQ(std::vector<int32_t>{5}, store.GetCurrentShotData().currentShotType);
}

// A check that adds a day to the stored date, or subtracts the date from today, would overflow at
// the ends of the range and could give the opposite answer.
TEST_F(DamagedValuesTest, DayCountersDatedAnywhereReadWithoutOverflow) {
  const int64_t today = halvane::CurrentGameDayTicks();
  const int64_t day = base::TimeSpan::TicksPerDay;
  // A date in the future counts as not over, which is why both rows near INT64_MAX expect false.
  const struct {
    const char* name;
    int64_t date;
    bool over;
  } cases[] = {
      {"today", today, false},
      {"yesterday", today - day, true},
      {"the last moment of the tick range", INT64_MAX, false},
      {"a day before it", INT64_MAX - day, false},
      {"the first moment of the tick range", INT64_MIN, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.over, halvane::IsDayOver(c.date));
    store.SetJson("DailyRuinsInitTimes", halvane::DailyRuinsInitData(c.date, 4));
    // The stored count of 4 is returned while its day lasts and reads as 0 once it is over, so the
    // counter has to agree with `IsDayOver` on each date.
    EXPECT_EQ(c.over ? 0 : 4, store.GetDailyRuinsInitTimes());
  }
}
