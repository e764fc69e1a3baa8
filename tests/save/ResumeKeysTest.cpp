/*
 * Checks the keys that let a stage be left and resumed: running buffs and potions, skill counters,
 * the start record, the accompanying member and the card choices. Entries with an end time are
 * compared against game time, so the tests advance the clock to let them run out. Other tests
 * alternate reads with looks at the stored text, which shows whether a read tidied the record,
 * converted it or left it untouched. The hero, team and balance data come through the fixture's
 * links object, which a test fills before asking the store.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameUtilsTime.h"
#include "platform/LogSink.h"
#include "save/StageKeysStore.h"

using namespace halvane;
using base::DateTime;
using base::TimeSpan;
using stagekeys::StageKeysTest;

namespace {

// Smallest record the store can serialise. Its JSON text, such as {"key":"Buff_1"}, is what
// identifies a buff or potion in the stored maps, so two values with equal fields count as the
// same one.
struct TestBuff {
  std::string key;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("key", s.key);
  }
};

// Counts from game time at the moment of the call. An expected end time therefore matches only
// while the clock has not moved since the entry was added.
DateTime GameNowPlus(int seconds) { return GameUtils::GetGameTime() + TimeSpan::FromSeconds(seconds); }

}  // namespace

TEST_F(StageKeysTest, SkillGimmickCounters) {
  EXPECT_EQ(0, store.GetExtraSkillGimmickValue(7));
  store.InitSkillGimmickTypeValue();
  EXPECT_TRUE(ImageEmpty());  // nothing to clear, nothing written
  store.SetExtraSkillGimmickValue(7, 1);
  EXPECT_EQ(1, store.GetExtraSkillGimmickValue(7));
  store.InitSkillGimmickTypeValue();
  // Clearing leaves an empty record under the key; it does not remove the key.
  EXPECT_EQ(R"({"count":{},"MaxLong":false})", Stored("ExtraSkillGimmickValueData"));
}

TEST_F(StageKeysTest, ARestartRunsTheHealthGimmickCountsDownOnTheHero) {
  store.SetContinueExtraSkillGimmickValue(3, 2);
  store.SetContinueExtraSkillGimmickValue(5, 4);
  links.hasPlayer = true;
  // Each remaining count becomes a timed effect on the hero that lasts as many seconds: 2 for type
  // 3 and 4 for type 5.
  store.InitContiuneExtraSkillGimmickTypeValue(true);
  ASSERT_EQ(2u, links.timeStats.size());
  EXPECT_EQ(2.0f, links.timeStats[0].seconds);
  EXPECT_EQ(4.0f, links.timeStats[1].seconds);
  // The stored counts are cleared at once, before any of the timers has finished.
  EXPECT_EQ(R"({"count":{},"MaxLong":false})", Stored("ContinueExtraSkillGimmickValueData"));
  // Plays the end of the first timer by hand. It sets type 3 to 0, which puts an entry back into
  // the cleared map.
  links.timeStats[0].onComplete();
  EXPECT_EQ(R"({"count":{"3":0},"MaxLong":false})", Stored("ContinueExtraSkillGimmickValueData"));

  // The teardown's form and a stage without a hero only clear.
  links.timeStats.clear();
  store.SetContinueExtraSkillGimmickValue(3, 2);
  // The hero is still present here, so it is the false argument alone that keeps timers from
  // starting.
  store.InitContiuneExtraSkillGimmickTypeValue(false);
  links.hasPlayer = false;
  store.SetContinueExtraSkillGimmickValue(3, 2);
  store.InitContiuneExtraSkillGimmickTypeValue(true);
  EXPECT_TRUE(links.timeStats.empty());
  EXPECT_EQ(0, store.GetContinueExtraSkillGimmickValue(3));
}

TEST_F(StageKeysTest, BuffsEndAndARecastBuffTakesTheNewEndTime) {
  EXPECT_TRUE(store.GetAppliedBuffData().appliedBuffDatas.empty());
  EXPECT_TRUE(ImageEmpty());
  store.AddAppliedBuffData(TestBuff{"Buff_1"}, GameNowPlus(10));
  store.AddAppliedBuffData(TestBuff{"Buff_2"}, GameNowPlus(60));
  // Cast again while it runs: no failure, the later end time holds.
  store.AddAppliedBuffData(TestBuff{"Buff_1"}, GameNowPlus(30));
  AppliedBuffData buffs = store.GetAppliedBuffData();
  ASSERT_EQ(2u, buffs.appliedBuffDatas.size());
  EXPECT_EQ(GameNowPlus(30), buffs.appliedBuffDatas.at(R"({"key":"Buff_1"})"));

  // After 31 seconds Buff_1, due at 30, is over while Buff_2 still has 29 to go.
  clock.Advance(TimeSpan::FromSeconds(31));
  buffs = store.GetAppliedBuffData();
  ASSERT_EQ(1u, buffs.appliedBuffDatas.size());
  EXPECT_TRUE(buffs.appliedBuffDatas.contains(R"({"key":"Buff_2"})"));
  // The read removed the finished buff from the save too, not just from its answer.
  EXPECT_EQ(SaveJson::Serialize(buffs), Stored("InGameAppliedBuffData"));
  store.ResetAppliedBuffData();
  EXPECT_EQ(R"({"appliedBuffDatas":{}})", Stored("InGameAppliedBuffData"));
}

TEST_F(StageKeysTest, PotionsRunOnTheirEndTimes) {
  const std::string a = R"({"key":"Potion_A"})", b = R"({"key":"Potion_B"})";
  store.AddAppliedPotionData(TestBuff{"Potion_A"}, GameNowPlus(10));
  store.AddAppliedPotionData(TestBuff{"Potion_B"}, GameNowPlus(20));
  // Still running: the end time is replaced in its place.
  store.AddAppliedPotionData(TestBuff{"Potion_A"}, GameNowPlus(40));
  AppliedPotionData potions = store.GetAppliedPotionData();
  EXPECT_EQ(GameNowPlus(40), potions.appliedPotionDatas.at(a));
  // The map keeps insertion order, so a potion renewed while running stays in front.
  EXPECT_EQ(a, potions.appliedPotionDatas.begin()->first);

  // Run out: dropped and added again, behind the others.
  clock.Advance(TimeSpan::FromSeconds(41));
  store.AddAppliedPotionData(TestBuff{"Potion_A"}, GameNowPlus(5));
  potions = store.GetAppliedPotionData();
  // B's 20 seconds are over as well, yet it is still listed: adding a potion drops only that
  // potion's own expired entry, and this read, unlike the one for buffs, removes nothing.
  EXPECT_EQ(b, potions.appliedPotionDatas.begin()->first);
  EXPECT_EQ(GameNowPlus(5), potions.appliedPotionDatas.at(a));

  // A removed potion does not come back with the seconds a pause recorded for it.
  store.ResetToSecAppliedPotionData();
  // The order matters here: the remaining seconds are recorded first, then the potion is removed,
  // then seconds become end times again. If the removal left the seconds behind, the last step
  // would bring the potion back.
  store.RemoveAppliedPotionData(TestBuff{"Potion_A"});
  store.ResetToDateTimeAppliedPotionData();
  potions = store.GetAppliedPotionData();
  EXPECT_FALSE(potions.appliedPotionDatas.contains(a));
  EXPECT_FALSE(potions.appliedPotionDatas_RemainSec.contains(a));
}

TEST_F(StageKeysTest, TheStartRecordAndItsSupporter) {
  struct Case {
    float ratio;
    float stored;
  };
  // The ratio is held to the range 0 to 1 when it is set.
  for (const Case& c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}}) {
    SCOPED_TRACE(c.ratio);
    store.SetCurrentNormalStageStartMemberHPRatio(c.ratio);
    EXPECT_EQ(c.stored, store.GetCurrentNormalStageStartMember().second);
  }
  NormalStageStartData start = store.GetCurrentNormalStageStartInfo();
  start.guildMemberUniqueID = 42;
  start.isBoosterOn = {false, true, false, false};
  store.SetCurrentNormalStageStartInfo(start);
  // With false the supporter's id 42 survives the reset and the two booster lists end up equal;
  // with true, below, the supporter goes back to -1.
  store.ResetCurrentNormalStageStartInfo(false);
  start = store.GetCurrentNormalStageStartInfo();
  EXPECT_EQ(42, start.guildMemberUniqueID);
  EXPECT_EQ(start.isBoosterOn, start.isBoosterOn_Game);
  store.ResetCurrentNormalStageStartInfo(true);
  EXPECT_EQ(-1, store.GetCurrentNormalStageStartMember().first);
  EXPECT_FALSE(store.CheckCurrentNormalStageStartSkip());
}

TEST_F(StageKeysTest, AnAccompanyingStatusNeverFailsToRead) {
  struct Case {
    const char* stored;
    double expected;
  };
  platform::LogCapture log;
  // The case without a stored value has to come first, because the save is not reset between
  // cases. Spaces inside or around a number are ignored, and text that is no number reads as 0.
  const Case cases[] = {{nullptr, 0}, {"12.5", 12.5}, {"1 234.5", 1234.5}, {" 7 ", 7}, {"abc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
    if (c.stored) store.SetAccompanyMemberStatus(3, c.stored);
    EXPECT_EQ(c.expected, store.GetAccompanyMemberStatus(3));
  }
  EXPECT_EQ("", store.GetAccompanyMemberName());
  store.SetAccompanyMemberName("하늘");
  EXPECT_EQ("하늘", store.GetAccompanyMemberName());
}

TEST_F(StageKeysTest, DailyAccompanyingCountersRestartWithTheGameDay) {
  EXPECT_EQ(0, store.GetDailyAccompanyMemberTimes());
  // Without a record there is nothing to restart, so this call must not create one.
  store.SetDailyAccompanyMemberTimes();
  EXPECT_TRUE(ImageEmpty());
  store.AddDailyAccompanyMemberTimes();
  store.AddDailyAccompanyMemberTimes();
  store.AddDailyAccompanyMemberLists(11);
  store.AddDailyAccompanyMemberLists(12);
  store.AddDailyAccompanyMemberChargeTimes();
  EXPECT_EQ(2, store.GetDailyAccompanyMemberTimes());
  EXPECT_EQ((std::vector<int32_t>{11, 12}), store.GetDailyAccompanyMemberLists());
  EXPECT_EQ(1, store.GetDailyAccompanyMemberChargeTimes());

  clock.Advance(TimeSpan::FromHours(12));  // 00:00 of the next game day
  EXPECT_EQ(0, store.GetDailyAccompanyMemberTimes());
  EXPECT_TRUE(store.GetDailyAccompanyMemberLists().empty());
  // The read after midnight replaced yesterday's record with one dated today and a count of 0.
  EXPECT_EQ(SaveJson::Serialize(DailyAccompanyMemberData(CurrentGameDayTicks(), 0)),
            Stored("DailyAccompanyMemberTimes"));
  store.AddDailyAccompanyMemberTimes();
  // With a record present the same call sets the count back, here from 1 to 0.
  store.SetDailyAccompanyMemberTimes();
  EXPECT_EQ(0, store.GetDailyAccompanyMemberTimes());
}

TEST_F(StageKeysTest, PendingCardChoices) {
  EXPECT_EQ(std::nullopt, store.GetShotTypeAppearRate());
  store.SetShotTypeAppearRate({5, 0, 2});
  EXPECT_EQ((std::vector<int32_t>{5, 0, 2}), store.GetShotTypeAppearRate());

  const auto none = UserSecureDataManager::ShotSelectableList{};
  EXPECT_EQ(none, store.GetShotSelectableList());
  store.SetShotSelectableList(std::vector<int32_t>{1, 2, 4}, std::vector<int32_t>{7, 3, 9});
  EXPECT_EQ(R"({"Item1":[1,2,4],"Item2":[7,3,9]})", Stored("ShotSelectableList"));
  EXPECT_EQ((std::vector<int32_t>{7, 3, 9}), store.GetShotSelectableList().second);
  // One missing list is enough to clear the choice: the key gets an empty text and the list {1} is
  // not kept.
  store.SetShotSelectableList(std::nullopt, std::vector<int32_t>{1});
  EXPECT_EQ("", Stored("ShotSelectableList"));
  EXPECT_EQ(none, store.GetShotSelectableList());

  EXPECT_EQ(std::pair(-1, -1), store.GetBuffChoiceBossList());
  store.SetBuffChoiceBossList(4, 8);
  EXPECT_EQ(std::pair(4, 8), store.GetBuffChoiceBossList());
  // An empty text counts as no choice, just like a key never written, so the pair 4 and 8 is gone.
  Put("BuffChoiceBossList", "");
  EXPECT_EQ(std::pair(-1, -1), store.GetBuffChoiceBossList());
  EXPECT_EQ(-1, store.GetBuffChoiceFinalBossList());
  store.SetBuffChoiceFinalBossList(6);
  EXPECT_EQ(6, store.GetBuffChoiceFinalBossList());
  EXPECT_TRUE(store.GetNormalStageStartPopUpUpdate());
}

TEST_F(StageKeysTest, TheFixedFirstCardChoiceComesOnceAndOnlyEarlyOn) {
  store.SetStageMaxReachedLevel(GameDefine::DifficultyType::Hard, 3);
  EXPECT_TRUE(store.GetIsFirstShotSelect());
  EXPECT_FALSE(store.GetIsFirstShotSelect());
  // The first read used up the choice by storing this value, which is why the second read answered
  // false.
  EXPECT_EQ("False", Stored("IsFirstShotSelect"));

  // Takes back the used marker, so the answer below can only come from the stage reached and not
  // from the earlier reads.
  store.SetData("IsFirstShotSelect", base::Text());
  store.SetStageMaxReachedLevel(GameDefine::DifficultyType::Normal, 4);
  EXPECT_FALSE(store.GetIsFirstShotSelect());
}

TEST_F(StageKeysTest, TheEarlierCardRecordIsConvertedWithoutBeingWrittenBack) {
  CurrentShotData_Old old;
  old.currentShotType = 5;
  old.currentShotFlight = 2;
  old.currentShotBullet = 8;
  old.shotTypeRemainTime = 12.5f;
  old.currentBuffChoice = {3, 4};
  old.buffChoiceRemainTime = {1.5f, 2.5f};
  old.isFirst = false;
  store.SetJson("CurrentShotData", old);

  // The old record held one card of each kind as a plain number; each becomes a list with one
  // element. The buff lists are taken over as they are.
  const CurrentShotData migrated = store.GetCurrentShotData();
  EXPECT_EQ(std::vector<int32_t>{5}, migrated.currentShotType);
  EXPECT_EQ(std::vector<int32_t>{2}, migrated.currentShotFlight);
  EXPECT_EQ(std::vector<int32_t>{8}, migrated.currentShotBullet);
  EXPECT_EQ(std::vector<float>{12.5f}, migrated.shotTypeRemainTime);
  // No remaining time was set for the flight card, so it gets the value for a card that does not
  // run out.
  EXPECT_EQ(std::vector<float>{kShotNeverExpires}, migrated.shotFlightRemainTime);
  EXPECT_EQ((std::vector<int32_t>{3, 4}), migrated.currentBuffChoice);
  EXPECT_EQ((std::vector<float>{1.5f, 2.5f}), migrated.buffChoiceRemainTime);
  EXPECT_TRUE(migrated.isFirst);  // not carried over
  EXPECT_EQ(std::nullopt, Stored("CurrentShotData_v2"));

  store.SetCurrentShotData(migrated);
  EXPECT_EQ(SaveJson::Serialize(migrated), Stored("CurrentShotData_v2"));
  EXPECT_EQ(migrated, store.GetCurrentShotData());
}

TEST_F(StageKeysTest, ANewRunStartsWithTheLeadersNormalAttackCards) {
  auto costume = std::make_shared<MSP_Costume>();
  costume->NormalAttack = "Hero_Skill_Attack";
  links.balance.SetRow("Costume_2_2000", costume);
  auto skill = std::make_shared<MSP_Hero_Skill>();
  skill->New_Bullet = std::vector<int32_t>{4, 5, 6};
  links.balance.SetRow("Hero_Skill_Attack", skill);
  links.AddHero(11, "Costume_2_2000");
  // The leader is looked up step by step: slot 1 of the team holds hero 11, whose costume names
  // the attack skill, whose New_Bullet list holds the cards. The first number becomes the shot
  // type and the third the bullet.
  store.SetCurrentHeroTeam(0, {-1, 11});
  store.SetCurrentTeamLeader(1);

  CurrentShotData cards = store.GetCurrentShotData();
  EXPECT_EQ(std::vector<int32_t>{4}, cards.currentShotType);
  EXPECT_EQ(std::vector<int32_t>{6}, cards.currentShotBullet);
  // The starting cards are worked out on each read and not stored, which is why the changed
  // costume below takes effect on the very next read.
  EXPECT_EQ(std::nullopt, Stored("CurrentShotData_v2"));

  // A leader whose costume is missing from the balance data starts without cards.
  platform::LogCapture log;
  links.AddHero(11, "Costume_Missing");
  EXPECT_EQ(CurrentShotData{}, store.GetCurrentShotData());
}
