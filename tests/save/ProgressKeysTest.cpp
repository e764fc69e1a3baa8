/*
 * Checks the stored hero and city progress: levels, experience, limit breaks, rebirths and
 * costumes. Several results depend on balance rows as well as on the save, so the tests fill or
 * withhold those rows and compare what the store answers in both states. Time comes from the
 * fixture's clock, which is moved by hand to cross a game day or to put a known gap between two
 * levels. Many checks look at the stored text too, because some reads write and others must not.
 */
#include <gtest/gtest.h>

#include "data/balance/HeroSchemas.h"
#include "save/KeyFamilyStore.h"

using halvane::HeroLimitBreakLog;
using halvane::MSP_Hero_Base;
using halvane::RecordingAnalyticsEvents;
using halvane::GameDefine::LimitBreakCostType;
using halvane::GameDefine::LimitBreakType;

namespace {

class ProgressKeysTest : public savetest::KeyFamilyStore {
 public:
  void PutHeroBase(const char* key, std::vector<base::Text> var0, std::vector<int32_t> var1 = {}) {
    auto row = std::make_shared<MSP_Hero_Base>();
    row->Var_0 = std::move(var0);
    row->Var_1 = std::move(var1);
    PutRow(key, row);
  }
  // The cap is the first number in Var_1 of this row. Calling it again replaces the row, so a test
  // can change the cap midway.
  void SetLevelCap(int32_t cap) { PutHeroBase("Hero_Base_UserLevel", {}, {cap}); }
};

}  // namespace

TEST_F(ProgressKeysTest, FreshSaveDefaults) {
  SetLevelCap(100);
  EXPECT_EQ(1, store.GetStatusLevel(0));
  EXPECT_EQ(3, store.GetStatus012Level());
  EXPECT_EQ(std::vector<std::string>{"character0"}, store.GetPurchasedCharacterList());
  EXPECT_EQ("character0", store.GetSelectedCharacter());
  EXPECT_EQ("photon_kr", store.GetSelectedCountry());
  EXPECT_EQ(-1, store.GetCityLevel(0));
  EXPECT_EQ(1, store.GetHeroLevel());
  EXPECT_EQ(1, store.GetHeroStatusLevel(halvane::GameDefine::HeroStatus::Agility));
  EXPECT_EQ(0, store.GetHeroDailyLimitBreakCount(LimitBreakType::Skill));
  EXPECT_FALSE(store.IsBuyCharacter(0));
  EXPECT_EQ(base::Vector2(), store.GetPlayMapSpawnPosition());
  // All reads so far only answered with defaults; this has to be checked before the group below,
  // whose reads do write.
  EXPECT_TRUE(storage.lastOpened->image().empty());

  // These reads store what they hand out.
  EXPECT_TRUE(store.GetHeroRebirthLevelList().empty());
  EXPECT_EQ(base::Text("[]"), Stored("HeroRebirthLevelList"));
  EXPECT_EQ("Hero_Job_0", store.GetHeroJob());
  EXPECT_EQ((std::vector<int32_t>{0, 1}), store.GetBuyCharacterList());
  EXPECT_FALSE(store.GetIsOldUserReceivedRuinsCoin());
  // The first read answers false and sets the marker, so the same call now answers true.
  EXPECT_TRUE(store.GetIsOldUserReceivedRuinsCoin());

  store.AddCityLevel(0, 1);
  // An unset city level counts as -1, so adding 1 gives 0 and not 1.
  EXPECT_EQ(0, store.GetCityLevel(0));
  store.SetCityProgressTime(0, 2.9f);
  // The fraction is cut off, not rounded: 2.9 comes back as 2.
  EXPECT_EQ(2.0f, store.GetCityProgressTime(0));
}

TEST_F(ProgressKeysTest, LevelCapAndLevelUpTimeEvent) {
  // Before the balance data arrives there is no cap: the stored level stands and experience counts.
  store.SetData("HeroLevel", 30);
  EXPECT_EQ(30, store.GetHeroLevel());
  store.AddHeroCurrentEXP(5);
  EXPECT_EQ(5.0f, store.GetHeroCurrentEXP());

  SetLevelCap(20);
  // The stored 30 is above the new cap, so the read answers 20.
  EXPECT_EQ(20, store.GetHeroLevel());
  EXPECT_EQ(20, store.GetHeroMaxLevel());
  store.AddHeroCurrentEXP(5);  // at the cap experience no longer counts
  EXPECT_EQ(5.0f, store.GetHeroCurrentEXP());

  // Level 5 reached 90 s after level 4: one event, and none for the same level again.
  store.SetHeroMaxReachedLevel(4);
  base::OrderedMap<int32_t, base::DateTime> times;
  // The time is stored without its UTC kind, and the gap to level 5 must still come out as 90
  // seconds.
  times.insert_or_assign(4, clock.UtcNow().WithKind(base::DateTimeKind::Unspecified));
  store.SetLevelReachedTimes(times);
  clock.Advance(base::TimeSpan::FromSeconds(90));
  // Drops what was recorded so far, so that the comparison below sees only the events of the two
  // SetHeroLevel calls.
  analytics.events.clear();
  store.SetHeroLevel(5);
  store.SetHeroLevel(5);
  EXPECT_EQ((std::vector<RecordingAnalyticsEvents::Event>{
                {"HERO_LEVEL_UP_TIME", {{"TIMESPAN_SEC", "90"}, {"HERO_LEVEL", "5"}}}}),
            analytics.events);
  EXPECT_EQ(5, store.GetHeroMaxReachedLevel());
  EXPECT_EQ(5, store.GetHeroLevel());
  EXPECT_EQ(clock.UtcNow(), store.GetLevelReachedTimes().at(5));

  // A level whose predecessor has no time is recorded without an event.
  store.SetHeroLevel(7);
  EXPECT_EQ(1u, analytics.events.size());
  EXPECT_EQ(1u, store.GetLevelReachedTimes().count(7));
}

TEST_F(ProgressKeysTest, DailyLimitBreakCountLastsItsGameDay) {
  store.AddHeroDailyLimitBreakCount(LimitBreakType::Skill);
  store.AddHeroDailyLimitBreakCount(LimitBreakType::Skill);
  EXPECT_EQ(2, store.GetHeroDailyLimitBreakCount(LimitBreakType::Skill));
  EXPECT_EQ(0, store.GetHeroDailyLimitBreakCount(LimitBreakType::Status));
  // One minute before midnight is still the same game day; two minutes later the count is gone.
  clock.SetUtc(At(2026, 4, 1, 23, 59));
  EXPECT_EQ(2, store.GetHeroDailyLimitBreakCount(LimitBreakType::Skill));
  clock.SetUtc(At(2026, 4, 2, 0, 1));
  EXPECT_EQ(0, store.GetHeroDailyLimitBreakCount(LimitBreakType::Skill));
  // The read on the new day also rewrote the record, dated with that day's midnight and a count of
  // 0.
  EXPECT_EQ(base::Text(R"({"date":)" + std::to_string(At(2026, 4, 2).Ticks()) + R"(,"count":0})"),
            Stored("HeroDailyLimitBreakCount_Skill"));
}

TEST_F(ProgressKeysTest, LimitBreakSumsAndLogNewestFirstUpToItsLimit) {
  store.AddHeroLimitBreakLog(LimitBreakType::Skill, LimitBreakCostType::Diamond, 0, 7, 30);
  store.AddHeroLimitBreakLog(LimitBreakType::Skill, LimitBreakCostType::AnimaSoul, 2, 7, 30);
  // The cost type decides what is summed. The first call adds its 30 diamonds but not its 7, the
  // second adds its 2 and its 7 but not its 30, so no sum is doubled although both calls passed 7
  // and 30.
  EXPECT_EQ(base::Text("2"), Stored("HeroLimitBreak_Skill__UseSoulGear"));
  EXPECT_EQ(base::Text("30"), Stored("HeroLimitBreak_Skill__UseDiamond"));
  EXPECT_EQ(base::Text("7"), Stored("HeroLimitBreak_Skill__UseAnimaSoul"));
  const std::string ticks = std::to_string(clock.UtcNow().Ticks());
  // The log, unlike the sums, keeps every amount as passed. The second call stands first.
  EXPECT_EQ(base::Text(R"([{"dt":)" + ticks + R"(,"t":2,"c":0,"s":2,"a":7,"d":30},{"dt":)" + ticks +
                       R"(,"t":2,"c":1,"s":0,"a":7,"d":30}])"),
            Stored("HeroLimitBreakLog"));

  // A log already over its limit is brought back to it.
  store.SetJson("HeroLimitBreakLog", std::vector<HeroLimitBreakLog>(160));
  store.AddHeroLimitBreakLog(LimitBreakType::Ruins, LimitBreakCostType::Diamond, 1, 0, 5);
  const auto log = store.GetJson<std::vector<HeroLimitBreakLog>>("HeroLimitBreakLog");
  // One new entry on top of 160 would make 161; the list is cut to 150 from the old end, which
  // leaves the new entry in front.
  ASSERT_EQ(150u, log.size());
  EXPECT_EQ(LimitBreakType::Ruins, log.front().type);
}

TEST_F(ProgressKeysTest, RebirthBonusIsStoredOnlyOnceTheBalanceDataGivesIt) {
  store.SetHeroRebirthLevelList({100, 120});
  EXPECT_EQ(0.0f, store.GetHeroLimitBreakTotalStatus());
  // Had the 0 been stored, it could later pass for the real bonus once the rows arrive.
  EXPECT_FALSE(Written("HeroLimitBreakTotalStatus"));

  PutHeroBase("Hero_Base_Rebirth_BonusStatus_Base", {base::Text("10")});
  // One step per full 50 levels: 100 gives 2 steps and 120 gives 2 as well, with the remaining 20
  // levels not counted.
  PutHeroBase("Hero_Base_Rebirth_BonusStatus_AddLV", {base::Text("50")});
  PutHeroBase("Hero_Base_Rebirth_BonusStatus_AddPoint", {base::Text("2")});
  // (10 + 2 * 2) for each of the two rebirths.
  EXPECT_EQ(28.0f, store.GetHeroLimitBreakTotalStatus());
  EXPECT_EQ(base::Text("28"), Stored("HeroLimitBreakTotalStatus"));

  SetLevelCap(200);
  store.SetHeroLevel(40);
  // The two rebirth levels plus the current one: 100 + 120 + 40 = 260.
  EXPECT_EQ(260, store.GetHeroTotalRebirthLevel());
}

TEST_F(ProgressKeysTest, NewCostumesAndCostumeCounts) {
  struct Case {
    const char* stored;
    bool isNew;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"0", true}, Case{"abc", true}, Case{"3", false}}) {
    // Each case starts from an empty save, otherwise the count of the previous case would still be
    // there.
    store.ResetAllData();
    if (c.stored) store.SetData("HeroAcquisitionCount_Costume_7", c.stored);
    EXPECT_EQ(c.isNew, store.IsNewCostume("Costume_7")) << (c.stored ? c.stored : "absent");
  }

  EXPECT_EQ("Costume_7", store.GetCostumeData("Costume_7").Key);
  store.AddCostumeCount("Costume_7", 1);
  store.AddCostumeCount("Costume_7", -2);
  // 0 + 1 - 2 = -1: the count is not held at zero.
  EXPECT_EQ(base::Text(R"({"Key":"Costume_7","Level":0,"Count":-1,"Lock":false})"),
            Stored("CostumeData_Costume_7"));
}
