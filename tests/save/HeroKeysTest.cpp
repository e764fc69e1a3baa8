/*
 * Covers what the store keeps about costumes and skills: the leader's costume, the skin trial, the
 * daily skin counters, skill levels, skill-set slots and skill animations. The fixture's `links`
 * supplies the hero records and balance rows that the store looks up, while the line-up, levels
 * and slots come from the store's own keys. `clock` moves the daily counters from one game day to
 * the next. `Put` and `Stored` work on the text beneath the getters and setters, so a test can
 * plant a bad value or see exactly what a call wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameUtilsTime.h"
#include "platform/LogSink.h"
#include "save/StageKeysStore.h"

using namespace halvane;
using base::TimeSpan;
using stagekeys::StageKeysTest;

TEST_F(StageKeysTest, TheLeadersCostumeFallsBackToTheBaseCostume) {
  links.AddHero(21, "Costume_2_3000");
  links.AddHero(22, "");
  // Hero 99 is never added to `links`, so slot 2 names a hero that cannot be found. With five
  // slots, index 5 is the first one past the end.
  store.SetCurrentHeroTeam(0, {21, -1, 99, 22, 21});
  struct Case {
    int32_t leader;
    const char* costume;
  };
  const Case cases[] = {
      {0, "Costume_2_3000"},   // the hero's own costume
      {5, "Costume_2_1000"},   // past the line-up
      {-1, "Costume_2_1000"},  // no leader slot
      {1, "Costume_2_1000"},   // an empty slot
      {2, "Costume_2_1000"},   // a hero the player does not have
      {3, "Costume_2_1000"},   // a hero record without a costume
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leader);
    store.SetCurrentTeamLeader(c.leader);
    EXPECT_EQ(c.costume, store.GetCurrentCostumeData());
  }
}

TEST_F(StageKeysTest, TheSkinTrialCostumeAndTheSortOrder) {
  EXPECT_EQ("", store.GetCurrentSelectedCostumeData());
  store.SetCurrentSelectedCostumeData("Costume_2_4000");
  EXPECT_EQ("Costume_2_4000", store.GetCurrentSelectedCostumeData());
  store.SetCurrentSelectedCostumeData("");
  EXPECT_EQ("", store.GetCurrentSelectedCostumeData());
  store.SetCurrentCostumeData("Costume_2_5000");
  EXPECT_EQ("Costume_2_5000", Stored("CurrentCostumeData"));

  EXPECT_EQ(GameDefine::SkinDataSortType::Owned, store.GetLatestSkinSortType());
  store.SetLatestSkinSortType(GameDefine::SkinDataSortType::GradeDescending);
  EXPECT_EQ(GameDefine::SkinDataSortType::GradeDescending, store.GetLatestSkinSortType());
  Put("LatestSkinSortType", "x");
  // Text that is not a number gives the same default as a key that was never stored.
  EXPECT_EQ(GameDefine::SkinDataSortType::Owned, store.GetLatestSkinSortType());
}

TEST_F(StageKeysTest, DailySkinCountersRestartAtTheNextGameDayExactly) {
  EXPECT_EQ(0, store.GetDailySkinChangeCount());
  // Reading a counter must not create its record; the first increment does.
  EXPECT_TRUE(ImageEmpty());
  store.PlusDailySkinChangeCount();
  const DailyInitData today = store.GetDailySkinChangeCountData();
  EXPECT_EQ(1, today[0]);
  EXPECT_EQ(CurrentGameDayTicks(), today.date);
  store.PlusDailySkinChangeInitCount();
  store.PlusDailySkinChangeInitCount();
  // The two counters are independent: one change and two resets are counted as 1 and 2.
  EXPECT_EQ(2, store.GetDailySkinChangeInitCount());

  // This depends on the fixture's clock starting twelve hours before the game day changes. One
  // tick short of that the count is still 1, and the next tick brings it to 0.
  clock.Advance(TimeSpan::FromHours(12) - TimeSpan(1));  // one tick before the next day
  EXPECT_EQ(1, store.GetDailySkinChangeCount());
  clock.Advance(TimeSpan(1));
  EXPECT_EQ(0, store.GetDailySkinChangeCount());
  EXPECT_EQ(CurrentGameDayTicks(), store.GetDailySkinChangeCountData().date);
  EXPECT_EQ(0, store.GetDailySkinChangeInitCount());

  store.PlusDailySkinChangeCount();
  store.InitDailySkinChangeCount();
  // The reset empties the list of counts instead of setting its entries to 0.
  EXPECT_TRUE(store.GetDailySkinChangeCountData().count.empty());
}

TEST_F(StageKeysTest, SkillLevels) {
  // A skill never stored has level 1, not 0, which is why adding 2 stores "3".
  EXPECT_EQ(1, store.GetHeroSkillLevel(12));
  store.AddHeroSkillLevel(12, 2);
  EXPECT_EQ("3", Stored("HeroSkillLevel_12"));

  auto row = [](int32_t index, GameDefine::SkillProperty property) {
    auto skill = std::make_shared<MSP_Hero_Skill>();
    skill->Index = index;
    skill->SkillProperty = ToInt(property);
    return skill;
  };
  // The reset depends on each skill's balance row: attack and support skills return to 1, while
  // the skill buff keeps its 5.
  links.balance.SetRow("Skill_12", row(12, GameDefine::SkillProperty::Attack));
  links.balance.SetRow("Skill_13", row(13, GameDefine::SkillProperty::Support));
  links.balance.SetRow("Skill_14", row(14, GameDefine::SkillProperty::SkillBuff));
  store.SetHeroSkillLevel(13, 5);
  store.SetHeroSkillLevel(14, 5);
  store.ResetAllHeroSkillLevel();
  EXPECT_EQ(1, store.GetHeroSkillLevel(12));
  EXPECT_EQ(1, store.GetHeroSkillLevel(13));
  EXPECT_EQ(5, store.GetHeroSkillLevel(14));
}

TEST_F(StageKeysTest, SkillSetSlots) {
  struct Case {
    const char* name;
    std::function<void(UserSecureDataManager&)> change;
    const char* stored;
  };
  // The starting list holds 4 twice on purpose. Removing 4 puts -1 in the first matching slot
  // only, so the other slots keep their positions. A swap changes all matches in both directions,
  // turning [4,9,4] into [9,4,9], and a skill not in the list, such as 12, simply takes the old
  // one's place.
  const Case cases[] = {
      {"remove the first of two", [](auto& s) { s.RemoveSkillSetSkillList(1, 4); }, "[-1,9,4]"},
      {"remove one not there", [](auto& s) { s.RemoveSkillSetSkillList(1, 7); }, "[4,9,4]"},
      {"change swaps both ways", [](auto& s) { s.ChangeSkillSetSkillList(1, 4, 9); }, "[9,4,9]"},
      {"replace is the same swap", [](auto& s) { s.ReplaceSkillSetSkillList(1, 9, 4); }, "[9,4,9]"},
      {"change to a new skill", [](auto& s) { s.ChangeSkillSetSkillList(1, 9, 12); }, "[4,12,4]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("SkillSetSkillList_1", "[4,9,4]");
    c.change(store);
    EXPECT_EQ(c.stored, Stored("SkillSetSkillList_1"));
  }
  // A swap of values the list does not hold still writes it back.
  Put("SkillSetSkillList_1", "[4, 9, 4]");
  // The planted text has spaces, so the compact form afterwards proves that the list was written
  // again.
  store.ChangeSkillSetSkillList(1, 1, 2);
  EXPECT_EQ("[4,9,4]", Stored("SkillSetSkillList_1"));

  // The forms without a set index use the selected set; a set never stored takes no change.
  store.SetSelectedSkillSetIndex(1);
  EXPECT_TRUE(store.CheckSkillSetSkillList(9));
  EXPECT_FALSE(store.CheckSkillSetSkillList(5));
  store.SetSelectedSkillSetIndex(2);
  EXPECT_FALSE(store.CheckSkillSetSkillList(9));
  store.RemoveSkillSetSkillList(9);
  store.ChangeSkillSetSkillList(9, 4);
  // The key is still absent, so neither call has stored even an empty list.
  EXPECT_EQ(std::nullopt, Stored("SkillSetSkillList_2"));
}

TEST_F(StageKeysTest, ASkillAnimationIsWrittenOnItsFirstRead) {
  EXPECT_EQ("Skill_3", store.GetHeroSkillAnimation(3));
  // The default name is made from the skill's number and saved by the read itself, so asking for
  // an animation can change the save.
  EXPECT_EQ("Skill_3", Stored("HeroSkillAnimation_3"));
  store.SetHeroSkillAnimation(3, "Skill_3_Alt");
  EXPECT_EQ("Skill_3_Alt", store.GetHeroSkillAnimation(3));
}
