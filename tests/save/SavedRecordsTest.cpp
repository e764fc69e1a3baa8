/*
 * Pins the saved records of runs, daily counters, rewards, potions and boosters: first their exact
 * text, then the rules of their methods. Tests that depend on the time use a fixture whose clock
 * moves only when told to, so dates and remaining seconds come out exact. The golden test sends
 * each record to text and back, and the later tests call the methods directly, often carrying one
 * record through several steps whose order matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/AppSwitch.h"
#include "data/balance/MSPBase.h"
#include "engine/DeviceClock.h"
#include "platform/LogSink.h"
#include "save/AppliedEffectData.h"
#include "save/ChapterCountData.h"
#include "save/CharacterSkinData.h"
#include "save/CurrentShotData.h"
#include "save/DailyRecords.h"
#include "save/DataAdsView.h"
#include "save/HeroLimitBreakLog.h"
#include "save/NormalStageStartData.h"
#include "save/RewardRecords.h"
#include "save/StageRunRecords.h"
#include "save/UserSecureData_LocalNotification.h"

using namespace halvane;
using base::DateTime;
using base::TimeSpan;
using SaveJson::Json;

namespace {

// The game clock of these tests: 2026-04-01 12:00 UTC, no server offset.
class RecordTest : public ::testing::Test {
 public:
  RecordTest() : scoped_(clock) {}
  // The records hold game time without a kind, so their texts carry no Z. Leaving the kind as UTC
  // would change the expected texts.
  DateTime Now() const { return clock.UtcNow().WithKind(base::DateTimeKind::Unspecified); }
  // Must be declared before scoped_: members are built in this order and destroyed in reverse, so
  // the clock outlives the scope that refers to it.
  engine::ManualClock clock{DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};

 private:
  engine::ScopedClock scoped_;
};

// Checks both directions, since a member missing from the written text could otherwise go
// unnoticed. The ASSERT leaves the helper before an empty result is dereferenced.
template <class T>
void ExpectGolden(const T& value, const std::string& text) {
  EXPECT_EQ(text, SaveJson::Serialize(value));
  const std::optional<T> back = SaveJson::Deserialize<T>(text);
  ASSERT_TRUE(back) << text;
  EXPECT_EQ(value, *back) << text;
}

// A potion is identified by its own JSON text, so Members decides the map key as well as the saved
// form.
struct TestPotion {
  std::string key;
  float duration = 0;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("key", s.key);
    v("duration", s.duration);
  }
  bool operator==(const TestPotion&) const = default;
};

struct TestRow : MSPBase {};

}  // namespace

TEST_F(RecordTest, GoldenTextsOfTheSavedRecords) {
  // Midnight of the fixture's day. Records built below without a date must pick up this same value
  // from the game clock.
  const int64_t day = DateTime(2026, 4, 1).Ticks();
  ExpectGolden(
      CurrentShotData{},
      R"({"isFirst":true,"currentShotType":[],"currentShotFlight":[],"currentShotBullet":[],)"
      R"("currentBuffChoice":[],"shotTypeRemainTime":[],"shotFlightRemainTime":[],"shotBulletRemainTime":[],)"
      R"("buffChoiceRemainTime":[]})");
  CurrentShotData cards;
  // Slot 0 holds hero 7, whose three cards go in order to type, flight and bullet. Each gets the
  // largest float as its remaining time.
  cards.Init({7, -1}, 0, [](int32_t hero) {
    return hero == 7 ? std::optional(std::vector<int32_t>{11, 22, 33}) : std::nullopt;
  });
  cards.currentBuffChoice = {4};
  cards.buffChoiceRemainTime = {12.5f};
  ExpectGolden(cards,
               R"({"isFirst":true,"currentShotType":[11],"currentShotFlight":[22],"currentShotBullet":[33],)"
               R"("currentBuffChoice":[4],"shotTypeRemainTime":[3.40282347E+38],)"
               R"("shotFlightRemainTime":[3.40282347E+38],"shotBulletRemainTime":[3.40282347E+38],)"
               R"("buffChoiceRemainTime":[12.5]})");
  // This form has one value per kind of card, with -1 for none, where CurrentShotData has lists.
  ExpectGolden(
      CurrentShotData_Old{},
      R"({"isFirst":true,"currentShotType":-1,"currentShotFlight":-1,"currentShotBullet":-1,)"
      R"("currentBuffChoice":[],"shotTypeRemainTime":3.40282347E+38,"shotFlightRemainTime":3.40282347E+38,)"
      R"("shotBulletRemainTime":3.40282347E+38,"buffChoiceRemainTime":[]})");
  NormalStageStartData start;
  start.isBoosterOn = {false, true};
  // The elements may be of any JSON type, null and nested lists included, and are written as they
  // stand.
  start.BoosterEXPInfo = {Json("EXP"), Json(1.5), Json(nullptr), Json::array({2, 5})};
  ExpectGolden(start,
               R"({"guildMemberUniqueID":-1,"guildMemberHP":1.0,"isBoosterOn":[false,true],)"
               R"("isBoosterOn_Game":[],"BoosterEXPInfo":["EXP",1.5,null,[2,5]],"BoosterBuffInfo":[]})");
  StageInitData gimmicks;
  gimmicks.Set(3, 7);
  // Negative indexes and the smallest int64_t must survive, and the entries stay in the order they
  // were set, 3 before -1.
  gimmicks.Set(-1, std::numeric_limits<int64_t>::min());
  ExpectGolden(gimmicks, R"({"count":{"3":7,"-1":-9223372036854775808},"MaxLong":false})");
  ExpectGolden(TempleTempData(true, false, 2, -1),
               R"({"IsTry":true,"IsClear":false,"TryPosX":2,"TryPosY":-1})");
  AppliedPotionData potions;
  // The key is itself JSON, so its quotes appear escaped inside the record's text. The end time is
  // 12:00:00 plus 30 s.
  potions.AddPotionData(Now().AddSeconds(30), TestPotion{"Potion_HP", 30});
  potions.appliedPotionDatas_RemainSec.insert_or_assign("x", 0.1f);
  ExpectGolden(potions,
               R"({"appliedPotionDatas":{"{\"key\":\"Potion_HP\",\"duration\":30.0}":"2026-04-01T12:00:30"},)"
               R"("appliedPotionDatas_RemainSec":{"x":0.1}})");
  ExpectGolden(AppliedBuffData{}, R"({"appliedBuffDatas":{}})");

  ExpectGolden(BattlePassData{}, R"({"currentSeason":null,"MonsterKillCount":0,"receivedFreeReward":[],)"
                                 R"("receivedPassReward":[],"receivedRoyalPassReward":[]})");
  ConnectionRewardData connection;
  connection.eventKey = "Event_1";
  // 1,234,500 ticks of 100 ns are 0.12345 s, and the two trailing zeros of the seven digits are
  // not written.
  connection.lastReceivedDate = Now().AddTicks(1234500);
  connection.connectionTime = 3600;
  connection.receivedReward = {true, false};
  ExpectGolden(connection,
               R"({"eventKey":"Event_1","lastReceivedDate":"2026-04-01T12:00:00.12345",)"
               R"("connectionTime":3600,"receivedReward":[true,false],"receivedReward_BattlePass":[]})");
  ExpectGolden(ConnectionRewardData{},
               R"({"eventKey":null,"lastReceivedDate":"0001-01-01T00:00:00",)"
               R"("connectionTime":0,"receivedReward":[],"receivedReward_BattlePass":[]})");
  ExpectGolden(EventRewardData{}, R"({"eventKey":null,"receivedReward":[]})");
  ExpectGolden(DailyRewardData{},
               R"({"startDate":"0001-01-01T00:00:00","lastReceivedDate":"0001-01-01T00:00:00",)"
               R"("receivedCount":0})");
  // JsonUser is a text that happens to contain JSON, so it is written in quotes and not as a
  // nested object, and a null text stays null.
  ExpectGolden(std::vector<GMNoticeData>{{5, base::Text()}, {6, "{}"}},
               R"([{"noticeID":5,"JsonUser":null},{"noticeID":6,"JsonUser":"{}"}])");

  const std::string d = std::to_string(day);
  ExpectGolden(DailyRuinsInitData(day, 2), R"({"date":)" + d + R"(,"count":2})");
  ExpectGolden(DailyAccompanyMemberListsData(day, {1, 2}), R"({"date":)" + d + R"(,"member":[1,2]})");
  DailyHPRatioData hp;
  hp.Set(2, 0.5f);
  ExpectGolden(hp, R"({"date":)" + d + R"(,"count":{"2":0.5}})");
  DailyInitData skins;
  skins.Set(0, 3);
  ExpectGolden(skins, R"({"date":)" + d + R"(,"count":{"0":3},"MaxLong":false})");
  DailyRouletteListTurnCount roulettes;
  // The roulette's key appears twice in the text, as the map key and inside the entry.
  roulettes.AddDailyRoulette({"Roulette_1", day, 2});
  ExpectGolden(roulettes,
               R"({"DailyRouletteList":{"Roulette_1":{"key":"Roulette_1","date":)" + d + R"(,"count":2}}})");

  // The member names are shortened in the text and the enums are written as numbers, here 2 and 1,
  // so renumbering either enum would change the meaning of existing saves.
  HeroLimitBreakLog log;
  log.date = day;
  log.type = GameDefine::LimitBreakType::Skill;
  log.costType = GameDefine::LimitBreakCostType::Diamond;
  log.useDiamond = 30;
  ExpectGolden(std::vector<HeroLimitBreakLog>{log},
               R"([{"dt":)" + d + R"(,"t":2,"c":1,"s":0,"a":0,"d":30}])");
  ChapterCountData chapters;
  // The entry's key joins the difficulty's name and the chapter number, giving Normal_3.
  chapters.SetCount(GameDefine::DifficultyType::Normal, 3, 2);
  ExpectGolden(chapters, R"({"datas":{"Normal_3":2}})");
  ExpectGolden(CharacterSkinData{}, R"({"Key":"","Level":0,"Count":0,"Lock":false})");
  ExpectGolden(DataAdsView{}, R"({"showedTime":"0001-01-01T00:00:00","showedCount":0,"dailyUseTicks":0})");
  UserSecureData_LocalNotification note;
  note.notiID = 1;
  note.titleText = "제목";
  note.showTime = 5;
  note.userData.insert_or_assign("a", "b");
  ExpectGolden(std::vector{note}, R"([{"notiID":1,"titleText":"제목","viewText":null,"showTime":5,)"
                                  R"("effectTime_Start":0,"effectTime_End":0,"userData":{"a":"b"}}])");
}

TEST_F(RecordTest, ReadingStartsFromTheConstructorValues) {
  // Only one member is in the text. The others must keep what the constructor set, such as
  // isFirst, which would be false if members were merely zeroed.
  const auto cards = SaveJson::Deserialize<CurrentShotData>(R"({"currentShotType":[5]})");
  ASSERT_TRUE(cards);
  EXPECT_TRUE(cards->isFirst);
  EXPECT_EQ(std::vector<int32_t>{5}, cards->currentShotType);
  EXPECT_TRUE(cards->currentBuffChoice.empty());
  const auto old = SaveJson::Deserialize<CurrentShotData_Old>(R"({"isFirst":false})");
  EXPECT_EQ(-1, old->currentShotType);
  // The constant is the largest float, the same value the golden text shows as 3.40282347E+38.
  EXPECT_EQ(kShotNeverExpires, old->shotBulletRemainTime);
  // A record built from constructor arguments takes zero for the missing ones.
  EXPECT_EQ(TempleTempData(true, false, 0, 0), SaveJson::Deserialize<TempleTempData>(R"({"IsTry":true})"));
  // A map record made now belongs to the current game day.
  EXPECT_EQ(DateTime(2026, 4, 1).Ticks(), SaveJson::Deserialize<DailyDungeonClearData>("{}")->date);
  // datas has to be an object, and a list in its place is rejected and not read as empty.
  EXPECT_THROW(SaveJson::Deserialize<ChapterCountData>(R"({"datas":[1]})"), SaveJson::JsonError);
}

TEST_F(RecordTest, PotionsEndStrictlyAfterTheirEndTimeAndKeepTheirTimeWhilePaused) {
  // Their end times are 30 s ahead, 1 s past and exactly now, covering both sides of the limit and
  // the limit itself.
  const TestPotion running{"Potion_Run", 30}, ended{"Potion_Ended", 5}, atNow{"Potion_Now", 1};
  AppliedPotionData p;
  p.AddPotionData(Now().AddSeconds(30), running);
  p.AddPotionData(Now().AddSeconds(-1), ended);
  p.AddPotionData(Now(), atNow);
  // Adding a potion that is already listed throws, and the next check shows that its first end
  // time is kept.
  EXPECT_THROW(p.AddPotionData(Now(), running), std::invalid_argument);
  EXPECT_EQ(Now().AddSeconds(30), p.appliedPotionDatas.at(AppliedPotionData::IdentityOf(running)));

  EXPECT_FALSE(p.CheckAddData(atNow));  // ends at the game time: still running
  EXPECT_TRUE(p.CheckAddData(TestPotion{"Potion_New", 1}));
  // Reset works on a copy so that p still holds the ended potion, which the pause below has to
  // remove.
  AppliedPotionData copy = p;
  copy.Reset();
  EXPECT_EQ(2u, copy.appliedPotionDatas.size());

  // Pause: the ended potion leaves both maps, the running ones note their seconds.
  p.appliedPotionDatas_RemainSec.insert_or_assign(AppliedPotionData::IdentityOf(ended), 4.0f);
  // This potion has seconds left noted but no end time, so only the resume step could give it one.
  p.appliedPotionDatas_RemainSec.insert_or_assign("{\"key\":\"Potion_Zero\",\"duration\":0.0}", 0.0f);
  p.ResetToSec();
  EXPECT_EQ(2u, p.appliedPotionDatas.size());
  EXPECT_EQ(30.0f, p.appliedPotionDatas_RemainSec.at(AppliedPotionData::IdentityOf(running)));
  EXPECT_EQ(0.0f, p.appliedPotionDatas_RemainSec.at(AppliedPotionData::IdentityOf(atNow)));
  EXPECT_EQ(0u, p.appliedPotionDatas_RemainSec.count(AppliedPotionData::IdentityOf(ended)));
  // Pausing notes the 30 s but doesn't touch the end time, which stays at 12:00:30.
  EXPECT_EQ(Now().AddSeconds(30), p.appliedPotionDatas.at(AppliedPotionData::IdentityOf(running)));

  // Resume ten minutes later: the running potion has its 30 s again; 0 s entries stay undated.
  clock.Advance(TimeSpan::FromMinutes(10));
  p.ResetToDateTime();
  // It is now 12:10:00, so the new end is 12:10:30, built from the noted seconds and not from the
  // old end time.
  EXPECT_EQ(Now().AddSeconds(30), p.appliedPotionDatas.at(AppliedPotionData::IdentityOf(running)));
  EXPECT_EQ(0u, p.appliedPotionDatas.count("{\"key\":\"Potion_Zero\",\"duration\":0.0}"));
  // Resuming leaves the noted seconds in place: the running potion, the one that ended exactly at
  // the pause and the zero entry.
  EXPECT_EQ(3u, p.appliedPotionDatas_RemainSec.size());

  // Each potion is rebuilt from the JSON text of its key and listed in the order it was added. The
  // one with 0 s left is still listed.
  const auto listed = p.GetPotionDatas<TestPotion>();
  ASSERT_EQ(2u, listed.size());
  EXPECT_EQ(running, listed[0].first);
  EXPECT_EQ(atNow, listed[1].first);
}

TEST_F(RecordTest, BoosterDescriptionsGiveNeutralValuesWhenMalformed) {
  struct Case {
    const char* name;
    std::vector<bool> inGame;
    // The same description is given to the EXP and the buff booster, so each case exercises both
    // readers.
    std::vector<Json> info;
    int32_t exp;
    std::vector<std::string> buffs;
    bool logs;
  };
  const Json four = Json::array({"a", "b", "c"});
  // Appends the given value behind a, b and c, which makes it the fourth element, the one holding
  // the booster's effect.
  auto with = [&](Json third) {
    std::vector<Json> v(four.begin(), four.end());
    v.push_back(std::move(third));
    return v;
  };
  // The second flag switches the EXP booster and the third the buffs. For [2,5] the multiplier is
  // the first number, 2, and the text "4" counts as 4. A description with only three elements
  // quietly gives 1, while an empty or non-list fourth element gives 1 and logs.
  const Case cases[] = {
      {"exp booster on", {false, true}, with(Json::array({2, 5})), 2, {}, false},
      {"booster off", {false, false, false}, with(Json::array({2, 5})), 1, {}, false},
      {"three elements", {false, true, true}, {Json(1), Json(2), Json(3)}, 1, {}, false},
      {"empty multiplier", {false, true}, with(Json::array()), 1, {}, true},
      {"not a list", {false, true}, with(Json(3)), 1, {}, true},
      {"text and float", {false, true}, with(Json::array({"4", 2.5})), 4, {}, false},
      {"buff booster",
       {false, false, true},
       with(Json::array({"Skill_A", "Skill_B"})),
       1,
       {"Skill_A", "Skill_B"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NormalStageStartData s;
    s.isBoosterOn_Game = c.inGame;
    s.BoosterEXPInfo = c.info;
    s.BoosterBuffInfo = c.info;
    halvane::AppSwitch::Scoped logs(true);
    // Made anew for each case, so lines logged by an earlier case don't count in this one.
    platform::LogCapture log;
    EXPECT_EQ(c.exp, s.GetEXPAdditionalValue());
    // The buff flag is the third, so cases with only two flags don't ask for buffs.
    if (c.inGame.size() >= 3) {
      EXPECT_EQ(c.buffs, s.GetBuffSkills());
    }
    EXPECT_EQ(c.logs, !log.Lines().empty());
  }
  NormalStageStartData s;
  s.isBoosterOn = {true, false, false, true};
  EXPECT_TRUE(s.HasStageSkip());
  EXPECT_TRUE(s.HasAdditionalAbility());
  // Despite its name, the call switches the ability off, as if it were used up.
  s.SetAdditionalAbility();
  EXPECT_FALSE(s.HasAdditionalAbility());
  // Copies the flags as they are now, so the ability just switched off is off in the in-game list
  // too.
  s.CloneInGameData();
  EXPECT_EQ(s.isBoosterOn, s.isBoosterOn_Game);
  s.guildMemberHP = 0.25f;
  // An id of -1 leaves the HP at 0.25. A real id such as 12 sets it back to full, 1.0.
  s.SetGuildMemberUniqueId(-1);
  EXPECT_EQ(0.25f, s.guildMemberHP);
  s.SetGuildMemberUniqueId(12);
  EXPECT_EQ(1.0f, s.guildMemberHP);
}

TEST_F(RecordTest, CardStateOfANewRun) {
  // Builds a lookup that knows only hero 4 and returns the given cards for it. Other heroes have
  // none.
  auto bullets = [](std::vector<int32_t> cards) {
    return [cards](int32_t hero) {
      return hero == 4 ? std::optional(cards) : std::optional<std::vector<int32_t>>();
    };
  };
  CurrentShotData defaults;
  // An empty leader slot leaves the record at its defaults, and no exception is raised.
  defaults.Init({-1, -1, -1, -1, -1}, 0, bullets({1, 2, 3}));
  EXPECT_EQ(CurrentShotData{}, defaults);
  defaults.Init({4}, 1, bullets({1, 2, 3}));  // leader slot past the line-up
  EXPECT_EQ(CurrentShotData{}, defaults);

  CurrentShotData broken;
  // With two cards the third access throws after type and flight were already added. Nothing is
  // rolled back, and the remaining times are still empty because they are filled in after the
  // cards.
  EXPECT_THROW(broken.Init({4}, 0, bullets({1, 2})), std::out_of_range);
  EXPECT_EQ(std::vector<int32_t>{1}, broken.currentShotType);
  EXPECT_EQ(std::vector<int32_t>{2}, broken.currentShotFlight);
  EXPECT_TRUE(broken.currentShotBullet.empty());
  EXPECT_TRUE(broken.shotTypeRemainTime.empty());

  SchemaDictionary<TestRow> rows;
  rows["Buff_Choice_3"] = std::make_shared<TestRow>();
  // -1 is looked up like any other number, so the default card finds this row, while the flight
  // lookup finds none and returns nullptr.
  rows["Shot_Type_-1"] = std::make_shared<TestRow>();
  CurrentShotData_Old old;
  // There is no row for 999, so it is left out of the result and doesn't appear as a null entry.
  old.currentBuffChoice = {3, 999};
  EXPECT_EQ(1u, old.GetBuffChoice(rows).size());
  EXPECT_NE(nullptr, old.GetShotType(rows));
  EXPECT_EQ(nullptr, old.GetShotFlight(rows));
}

TEST_F(RecordTest, IndexedCountersAndChapterCounts) {
  StageInitData gimmicks;
  // With MaxLong set, an index without an entry reads as the largest int64_t and not as 0.
  gimmicks.MaxLong = true;
  EXPECT_EQ(std::numeric_limits<int64_t>::max(), gimmicks[4]);
  // Clearing an index that has no entry must not create one, or it would then read as 0 and not as
  // the maximum.
  gimmicks.Clear(4);
  EXPECT_TRUE(gimmicks.count.empty());
  gimmicks.Set(4, 9);
  gimmicks.Clear(4);
  // Here an entry existed, so clearing set it to 0 and kept it. Had it been erased, MaxLong would
  // make this read the maximum.
  EXPECT_EQ(0, gimmicks[4]);
  EXPECT_EQ(0, DailyInitData{}[1]);
  // A missing HP ratio means full health, so its default is 1.0 where the counters use 0.
  EXPECT_EQ(1.0f, DailyHPRatioData{}[3]);
  EXPECT_EQ(0, DailyDungeonClearData{}[3]);

  DailyRouletteListTurnCount roulettes;
  // An unknown key gives a fresh record with date and count 0, and the lookup adds nothing to the
  // list.
  EXPECT_EQ(DailyRouletteTurnCount("R", 0, 0), roulettes.GetDailyRoulette("R"));
  EXPECT_TRUE(roulettes.DailyRouletteList.empty());

  using GameDefine::DifficultyType;
  EXPECT_EQ("Hard_3", ChapterCountData::GetStringDataKey(DifficultyType::Hard, 3));
  EXPECT_EQ("Penance10_1", ChapterCountData::GetStringDataKey(DifficultyType::Penance10, 1));
  ChapterCountData chapters;
  EXPECT_TRUE(chapters.GetAllCount(DifficultyType::Normal, 1).empty());
  chapters.AddCount(DifficultyType::Normal, 1);
  chapters.AddCount(DifficultyType::Normal, 1);
  EXPECT_EQ(std::vector<int32_t>{2}, chapters.GetAllCount(DifficultyType::Normal, 1));
  EXPECT_EQ(0, chapters.GetCount(DifficultyType::Normal, 2));  // adds the entry
  chapters.AddCount(DifficultyType::Hard, 1);
  // Chapters 1 to 5 are asked for, but only those with an entry are returned: the 2, and the 0
  // that the read of chapter 2 left behind. Hard_1 is not mixed in.
  EXPECT_EQ(std::vector<int32_t>({2, 0}), chapters.GetAllCount(DifficultyType::Normal, 5));
  // Dungeon has no entries here, so all three remain: Normal_1, Normal_2 and Hard_1.
  chapters.InitStageDatas(GameDefine::StageType::Dungeon);
  EXPECT_EQ(3u, chapters.datas.size());
  // Only keys of the Normal difficulty go, so the Hard count survives a reset for the Normal stage
  // type.
  chapters.InitStageDatas(GameDefine::StageType::Normal);
  EXPECT_EQ(std::vector<std::string>{"Hard_1"}, [&] {
    std::vector<std::string> keys;
    for (const auto& [k, v] : chapters.datas) keys.push_back(k);
    return keys;
  }());

  CharacterSkinData skin;
  skin.Count = 1;
  // The count has no lower limit: 1 plus -2 is stored as -1.
  skin.AddCount(-2);
  EXPECT_EQ(-1, skin.Count);
}
