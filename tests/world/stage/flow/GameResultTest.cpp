// The star missions of a result, the running result's bookkeeping and the lose road.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/balance/StatusCatalogue.h"
#include "hub/HubStandIns.h"
#include "platform/Localization.h"
#include "support/TestSupport.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGameMissionData.h"
#include "world/stage/flow/StageFixture.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {
namespace {

using GameDefine::ElementalType;
using GameDefine::MissionType;
using GameDefine::StageType;

// Played times are kept in ticks, so the tests write seconds as multiples of this.
constexpr int64_t kSecond = base::TimeSpan::TicksPerSecond;

// Takes the place of the app's event link for as long as it lives: the constructor installs it and
// the destructor clears the instance, so no later test reports into a destroyed object.
struct RecordingEvents final : AppEventLink {
  RecordingEvents() { SetInstance(this); }
  ~RecordingEvents() override { SetInstance(nullptr); }
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType) override {}
  void LogEvent_HeroLevel() override {}
  // Keeps each try as one line of text, for example "1 1-1 floor 1 try 5" for stage type 1,
  // chapter 1, stage 1. The difficulty is not recorded.
  void LogEvent_StageTryInfo(GameDefine::StageType stageType, GameDefine::DifficultyType, int32_t chapter,
                             int32_t stage, int32_t floor, int32_t tryType) override {
    tries.push_back(std::to_string(static_cast<int32_t>(stageType)) + " " + std::to_string(chapter) + "-" +
                    std::to_string(stage) + " floor " + std::to_string(floor) + " try " +
                    std::to_string(tryType));
  }
  std::vector<std::string> tries;
};

class GameResultTest : public stageflow::StageFixture {
 protected:
  // The popup is registered under the name the result flow asks for, so a view request reaches
  // `screen`. The stage key set here is the same one `StageMissions` writes its row under, which
  // is how the running stage finds its missions.
  GameResultTest() {
    core->mspManager = &balance;
    popups = core->gameObject()->AddComponent<UIPopUpManagerStandIn>();
    core->uiPopUpManager = popups;
    manager = GameResultManager::AttachTo(*root);
    engine::GameObject* popup = engine::GameObject::Create(UI_PopUp_GameResult::PopUpName);
    screen = popup->AddComponent<UI_PopUp_GameResult>();
    popups->popups[UI_PopUp_GameResult::PopUpName] = popup;
    running->stageLevel = StageDataSet::StageKey(1, 1);
    running->difficultyType = GameDefine::DifficultyType::Normal;
    SetType(StageType::Normal);
  }

  // Writes one mission row. What the three values mean depends on the type: a time attack has its
  // seconds in `var2`, an item mission has names in `var0` and amounts in `var1`, and a kill
  // mission has the element in `var1` and the number in `var2`.
  void Mission(const std::string& key, MissionType type, std::vector<std::string> var0,
               std::vector<int32_t> var1, int32_t var2) {
    auto row = testing::Row<MSP_StarGet>(key);
    row->Type = static_cast<int32_t>(type);
    std::vector<base::Text> texts(var0.begin(), var0.end());
    row->Var_0 = texts;
    row->Var_1 = var1;
    row->Var_2 = var2;
    // The text key is derived from the row key, so a test that checks real wording must use a row
    // key whose description exists in the localization.
    row->DescriptionText_Key = "Description_" + key;
    balance.SetRow(key, row);
  }
  // Chapter 1, stage 1 with these missions.
  void StageMissions(std::vector<std::string> keys) {
    auto row = testing::Row<MSP_NormalStage>(StageDataSet::StageKey(1, 1));
    // The order of the keys is the order of the missions in the result, and so also the order of
    // the three stars.
    row->MissionType = std::vector<base::Text>(keys.begin(), keys.end());
    row->ClearReward_UserExp = 50;
    balance.SetRow(row->Key.str(), row);
  }
  void Hero(int32_t index, ElementalType element) {
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Key = "Costume_1_" + std::to_string(index);
    hero->Index = index;
    hero->Status = std::make_shared<MSP_Status>();
    hero->Status->statusElemetalType = element;
    core->HeroesDataSet()[index] = hero;
  }
  // The mission is built from its row at the time of the call, so `Mission` must have run first. A
  // mistyped key would not fail loudly: it gives a `None` mission, which clears whenever the run
  // did not fail.
  bool Clears(const std::string& key, const Data_InGameResult& result, bool failed) {
    return InGameMissionData::IsClearMission(InGameMissionData(key), result, failed);
  }

  UIPopUpManagerStandIn* popups = nullptr;
  GameResultManager* manager = nullptr;
  UI_PopUp_GameResult* screen = nullptr;
  RecordingEvents events;
};

TEST_F(GameResultTest, MissionsAreTestedByTheirKindAgainstTheRunningResult) {
  Mission("Clear", MissionType::StageClear, {}, {}, 0);
  Mission("NoDeath", MissionType::Hero_DeadCnt, {}, {}, 0);
  Mission("Fast", MissionType::TimeAttack, {}, {}, 90);
  Mission("Skills", MissionType::Hero_UseSkill, {"0", "Skill_A"}, {}, 3);
  Mission("Items", MissionType::Hero_GetItem, {"Item_ETC_Gold"}, {100}, 0);
  Mission("Fire", MissionType::Monster_Kill, {}, {static_cast<int32_t>(ElementalType::Fire)}, 2);

  Data_InGameResult plain;
  Data_InGameResult oneDeath;
  oneDeath.AddHeroDeadCount(0);
  Data_InGameResult quick, slow;
  // One tick count on each side of the limit: 89 seconds clears a 90 second mission, while exactly
  // 90 does not.
  quick.playedTimeTicks["1_1"] = 89 * kSecond;
  slow.playedTimeTicks["1_1"] = 90 * kSecond;
  Data_InGameResult fewOfTheSkill, tooManyOfTheSkill;
  // Only the named skill is held against the limit of 3. Skill_A was used 2 times, which is within
  // it, and the 3 uses of Skill_B are not added; otherwise the total of 5 would miss.
  fewOfTheSkill.useHeroSkill["Skill_A"] = 2;
  fewOfTheSkill.useHeroSkill["Skill_B"] = 3;
  tooManyOfTheSkill.useHeroSkill["Skill_A"] = 4;
  Data_InGameResult gold;
  gold.totalItemTemp["Item_ETC_Gold"] = 100;
  Data_InGameResult fireKills;
  fireKills.elementalKillCnt[ElementalType::Fire] = 2;

  struct Case {
    const char* mission;
    const Data_InGameResult& result;
    bool failed;
    bool clear;
  };
  // The failed flag matters only for some kinds. Skill and item missions can be cleared in a lost
  // run, while the stage clear and kill missions cannot, even with enough kills. Gold of exactly
  // 100 and exactly 2 fire kills already meet their goals.
  const Case cases[] = {
      {"Clear", plain, false, true},
      {"Clear", plain, true, false},
      {"NoDeath", plain, false, true},
      {"NoDeath", oneDeath, false, false},
      {"Fast", quick, false, true},
      {"Fast", slow, false, false},
      {"Skills", fewOfTheSkill, false, true},
      {"Skills", fewOfTheSkill, true, true},  // a failed run can clear it
      {"Skills", tooManyOfTheSkill, false, false},
      {"Items", gold, true, true},
      {"Items", plain, false, false},
      {"Fire", fireKills, false, true},
      {"Fire", fireKills, true, false},
      {"Fire", plain, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.clear, Clears(c.mission, c.result, c.failed)) << c.mission << " failed " << c.failed;
}

TEST_F(GameResultTest, AnElementMissionCountsTheCurrentTeamsHeroesOfTheElement) {
  Mission("Water", MissionType::Hero_Elemental, {}, {static_cast<int32_t>(ElementalType::Water)}, 2);
  Hero(1, ElementalType::Water);
  Hero(2, ElementalType::Water);
  Hero(3, ElementalType::Fire);
  Hero(4, ElementalType::Water);
  // Heroes 1 and 2 are water and 3 is fire. The -1 is a slot with no hero behind it and must
  // neither count nor disturb the lookup.
  store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {1, 2, -1, 3});
  EXPECT_FALSE(Clears("Water", {}, false));  // two of the element are not more than two
  // Heroes 1, 2 and 4 make three of the element, which is more than the required 2.
  store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {1, 2, 4});
  EXPECT_TRUE(Clears("Water", {}, false));
  EXPECT_FALSE(Clears("Water", {}, true));
}

TEST_F(GameResultTest, AMissingStarGetRowLeavesANoneMissionThatClearsWhenNotFailed) {
  const InGameMissionData mission(base::Text("StarGet_Missing"));
  EXPECT_EQ(MissionType::None, mission.missionType);
  // The key stays null, not merely empty.
  EXPECT_TRUE(mission.description_Key.IsNull());
  EXPECT_TRUE(InGameMissionData::IsClearMission(mission, {}, false));
  EXPECT_FALSE(InGameMissionData::IsClearMission(mission, {}, true));
  // A missing stage row differs from a missing mission row: it gives no missions at all, not a
  // list of `None` missions that would clear.
  running->stageLevel = "Chapter9_Stage9";  // no NormalStage row
  const StageResultData data(StageResultType::Win, running, std::make_shared<Data_InGameResult>(),
                             std::nullopt);
  EXPECT_TRUE(data.inGameStageMission.empty());
}

TEST_F(GameResultTest, MissionLinesCarryTheirArgumentsAndClearedOnesAreYellow) {
  platform::Localization& texts = platform::Localization::Instance();
  // The localization instance is shared by the whole program, so the test resets it here and again
  // at its end to keep its language and terms away from other tests.
  texts.Reset();
  ASSERT_TRUE(texts.LoadDirectory(testsupport::SourceDir() / "content/localization"));
  ASSERT_TRUE(texts.SetCurrentLanguage("English"));
  Mission("StarGet_3_100", MissionType::TimeAttack, {}, {}, 90);
  // The two arguments of this line come from different fields: the 30 is `var2`, and the element
  // value 1 in `var1` is turned into the word "fire".
  Mission("StarGet_6_100", MissionType::Monster_Kill, {}, {1}, 30);
  platform::TextObject text;
  InGameMissionData fast(base::Text("StarGet_3_100"));
  InGameMissionData::SetMissionI2String(&text, fast);
  EXPECT_EQ("Clear within 1 minutes", text.text);  // whole minutes of 90 seconds
  fast.isClear = true;
  InGameMissionData::SetMissionI2String(&text, fast);
  EXPECT_EQ("<color=yellow>Clear within 1 minutes</color>", text.text);
  // A change of language renders the line again in the new language, still yellow.
  ASSERT_TRUE(texts.LoadText(R"({"languages": ["English", "Korean"], "terms": {"Description_StarGet_3_100":
      {"English": "Clear within {[0]} minutes", "Korean": "{[0]}분 안에 클리어"}}})"));
  // `SetMissionI2String` is not called again here. The text object stays bound to its term, so the
  // language change alone must redraw it with both the argument and the colour.
  ASSERT_TRUE(texts.SetCurrentLanguage("Korean"));
  EXPECT_EQ("<color=yellow>1분 안에 클리어</color>", text.text);
  ASSERT_TRUE(texts.SetCurrentLanguage("English"));
  EXPECT_EQ("<color=yellow>Clear within 1 minutes</color>", text.text);
  InGameMissionData::SetMissionI2String(&text, InGameMissionData(base::Text("StarGet_6_100")));
  EXPECT_EQ("Defeat 30 fire monsters", text.text);  // the same text bound again loses the colour
  // Switching away and back forces a redraw. If the earlier binding were still attached, the old
  // time line or its yellow tag would come back.
  ASSERT_TRUE(texts.SetCurrentLanguage("Korean"));
  ASSERT_TRUE(texts.SetCurrentLanguage("English"));
  EXPECT_EQ("Defeat 30 fire monsters", text.text);

  // A mission without a description key leaves the text object as it was, so old content is kept
  // and not blanked.
  InGameMissionData none;
  text.text = "kept";
  InGameMissionData::SetMissionI2String(&text, none);
  EXPECT_EQ("kept", text.text);
  texts.Reset();
}

TEST_F(GameResultTest, AHeldStarStaysAndItsMissionReadsClearButNotNew) {
  Mission("Clear", MissionType::StageClear, {}, {}, 0);
  Mission("NoDeath", MissionType::Hero_DeadCnt, {}, {}, 0);
  Mission("Fast", MissionType::TimeAttack, {}, {}, 180);
  StageMissions({"Clear", "NoDeath", "Fast"});
  auto result = std::make_shared<Data_InGameResult>();
  // One death misses the no-death mission, while 10 seconds is well inside the 180 second limit.
  // The results below differ only by result type and by the stars already held.
  result->AddHeroDeadCount(0);
  result->playedTimeTicks["1_1"] = 10 * kSecond;

  // The second star was held before this run, so its mission reads as clear despite the death, but
  // not as newly cleared. The time mission is missed although 10 seconds would do, because the run
  // was lost.
  const StageResultData lost(StageResultType::Fail, running, result, Data_StageStar(false, true, false));
  ASSERT_EQ(3u, lost.inGameStageMission.size());
  EXPECT_FALSE(lost.inGameStageMission[0].isClear);
  EXPECT_TRUE(lost.inGameStageMission[1].isClear);
  EXPECT_FALSE(lost.inGameStageMission[1].newClear);
  EXPECT_FALSE(lost.inGameStageMission[2].isClear);
  EXPECT_EQ(Data_StageStar(false, true, false), lost.starData);

  // A time-out counts as not lost; a quit is shown as a loss.
  const StageResultData timeOut(StageResultType::TimeOut, running, result, std::nullopt);
  EXPECT_TRUE(timeOut.inGameStageMission[0].isClear && timeOut.inGameStageMission[0].newClear);
  // Without held stars only this run counts: the stage clear and the time are met and the death
  // costs the middle star, giving true, false, true.
  EXPECT_EQ(Data_StageStar(true, false, true), timeOut.starData);
  const StageResultData quit(StageResultType::Quit, running, result, std::nullopt);
  EXPECT_EQ(StageResultType::Fail, quit.resultType);

  // With no stage there is nothing to judge, so the result type is replaced by `None` and the
  // passed record is dropped, even though the call said `Win`.
  const StageResultData empty(StageResultType::Win, nullptr, result, std::nullopt);
  EXPECT_EQ(StageResultType::None, empty.resultType);
  EXPECT_EQ(nullptr, empty.ingameResult);
}

TEST_F(GameResultTest, TheFirstRoomStartsANewRecordAndAResumedFloorKeepsIt) {
  // A saved record for normal stage 1-1, with values that a new record would not have. The floor
  // and the stage decide below whether it is taken over.
  Data_InGameResult stored;
  stored.Init_StageData(StageType::Normal, 1, 1, GameDefine::DifficultyType::Normal);
  stored.killCount = 7;
  stored.playedTimeTicks["1_1"] = 30 * kSecond;
  store.SetGameResultData(stored);

  // Floor 2 of the same stage is a resumed run, so the 7 kills and 30 seconds are carried into the
  // live record.
  running->floorLevel = 2;
  manager->GetUserData(*running);
  EXPECT_EQ(7, GameResultManager::DataInGameResult()->killCount);
  EXPECT_EQ(30 * kSecond, GameResultManager::DataInGameResult()->GetTotalPlayedTime());

  // Floor 1 always means a new run in this test's terms: stage and difficulty still match the
  // saved record, yet it is replaced.
  running->floorLevel = 1;
  manager->GetUserData(*running);
  EXPECT_EQ(0, GameResultManager::DataInGameResult()->killCount);
  EXPECT_EQ(0, store.GetGameResultData().killCount);  // saved at once

  // Another stage on a later floor starts anew too.
  store.SetGameResultData(stored);
  running->floorLevel = 2;
  // Floor 2 alone is not enough to resume. The saved record belongs to stage 1 and the running one
  // is now stage 2, so the kills start from 0 again.
  running->level = 2;
  manager->GetUserData(*running);
  EXPECT_EQ(2, store.GetGameResultData().stageLevel);
  EXPECT_EQ(0, GameResultManager::DataInGameResult()->killCount);
}

TEST_F(GameResultTest, ARoomsPlayTimeIsRecordedOnceAndAPubRecordsNone) {
  // Starts the live record and the time that the updates below are measured from.
  manager->GetUserData(*running);
  host.clock().AdvanceSeconds(40);
  manager->UpdateUserData(*running);
  // The clock stands at 80 seconds for the second update, but the room already has its entry of
  // 40, which must not be overwritten or added to.
  host.clock().AdvanceSeconds(40);
  manager->UpdateUserData(*running);
  EXPECT_EQ(40 * kSecond, store.GetGameResultData().GetTotalPlayedTime());

  // After a revive removed the room's time, the next update records it again from the start.
  GameResultManager::DataInGameResult()->TryRemovePlayedTime(1, 1);
  manager->UpdateUserData(*running);
  EXPECT_EQ(80 * kSecond, store.GetGameResultData().GetTotalPlayedTime());

  // A pub is skipped for played time only. The difficulty changed here must still reach the store
  // with the same update.
  running->stageType = StageType::Pub;
  running->lineLevel = 2;
  running->difficultyType = GameDefine::DifficultyType::Hard;
  manager->UpdateUserData(*running);
  EXPECT_EQ(80 * kSecond, store.GetGameResultData().GetTotalPlayedTime());
  EXPECT_EQ(GameDefine::DifficultyType::Hard, store.GetGameResultData().difficultyType);
}

TEST_F(GameResultTest, HeroDeathsAndKillsGoIntoTheLiveRecord) {
  manager->GetUserData(*running);
  manager->AddHeroDeadCount(3);
  // Both calls report hero 3, once through the manager and once through the battle object, and
  // they must add up to 2 in one record instead of starting separate counts.
  InGameHeroBattle(*root).AddHeroDeadCount(3);  // a hero actor's death report
  EXPECT_EQ(2, store.GetGameResultData().heroDeadCount.at(3));
  InGameMonsterRoom(*root).AddKillMon(ElementalType::Wind);
  EXPECT_EQ(1, GameResultManager::DataInGameResult()->elementalKillCnt.at(ElementalType::Wind));
}

TEST_F(GameResultTest, HitsOnMonstersAndOnThePartyGoIntoTheLiveRecord) {
  testing::StatusCatalogue stats;  // the actors' stats, which a hit reads
  stats.AddGameStats();
  ASSERT_TRUE(MSP_Status::InitStringKeyList());
  manager->GetUserData(*running);
  Player* hero = AddHero();
  auto* stranger = engine::GameObject::Create("Stranger")->AddComponent<Player>();  // in no party
  Monster* monster = AddMonster(GameDefine::MonsterGrade::Normal);
  // Every actor starts with 1000 of 1000 HP, far enough from zero that none of the hits below
  // kills, and with a top that limits the healing.
  for (AIActor* actor : std::initializer_list<AIActor*>{hero, stranger, monster}) {
    actor->maxHp = 1000;
    actor->hp = 1000;
  }
  using Hit = GameDefine::HitType;
  // Only the controlled hero's hits count as damage dealt, the hit in full.
  monster->ReduceHP(Hit::Melee, hero, 30);
  monster->ReduceHP(Hit::Range, hero, 12.5f);
  monster->ReduceHP(Hit::Melee, stranger, 100);
  monster->ReduceHP(Hit::Melee, nullptr, 100);
  // The party's heroes count what they take and the healing they gain, not what they could gain.
  hero->ReduceHP(Hit::Melee, monster, 40);
  stranger->ReduceHP(Hit::Melee, monster, 70);
  // The hero stands at 960 after the hit of 40. This heal counts in full and brings him to 985, so
  // the next one can add only 15 of its 500, and the recorded healing is 25 + 15 = 40.
  hero->BeHealed(25, true);
  hero->BeHealed(500, true);  // 15 short of the top
  stranger->BeHealed(50, true);
  const Data_InGameResult& record = *GameResultManager::DataInGameResult();
  // 30 from the melee hit and 12.5 from the ranged one. The hits by the stranger and by no
  // attacker at all leave the sum alone, although they do reach the monster.
  EXPECT_DOUBLE_EQ(42.5, record.damage);
  EXPECT_DOUBLE_EQ(40, record.damageReceived);
  EXPECT_DOUBLE_EQ(40, record.heal);
  // They reach the store with the next write of the record.
  manager->AddHeroDeadCount(0);
  EXPECT_DOUBLE_EQ(42.5, store.GetGameResultData().damage);
  EXPECT_DOUBLE_EQ(40, store.GetGameResultData().heal);
}

TEST_F(GameResultTest, AQuitShowsTheResultScreenAsAFailAndLogsIt) {
  Mission("Clear", MissionType::StageClear, {}, {}, 0);
  StageMissions({"Clear"});
  manager->GetUserData(*running);
  // The quit is turned into a fail when the result data is built, so the screen and the stage's
  // condition both show a loss. The stage clear mission is therefore not met.
  manager->SetViewLosePopUp(StageResultType::Quit, true);
  EXPECT_EQ(GameDefine::StageProgressCondition::Fail, owner->StageProgressCondition);
  EXPECT_TRUE(popups->CheckIsView(UI_PopUp_GameResult::PopUpName));
  ASSERT_NE(nullptr, screen->_stageResultData);
  EXPECT_EQ(StageResultType::Fail, screen->_stageResultData->resultType);
  EXPECT_TRUE(screen->isFail);
  EXPECT_FALSE(screen->_stageResultData->inGameStageMission.at(0).isClear);
  // Comparing the whole list also checks that the quit is logged exactly once.
  EXPECT_EQ(std::vector<std::string>{"1 1-1 floor 1 try 5"}, events.tries);
}

TEST_F(GameResultTest, ADungeonLossSetsFailAndShowsNothing) {
  SetType(StageType::Dungeon);
  // The stage's progress condition is still set to fail. What a dungeon loss leaves out is the
  // rest of the normal road: the popup, the result data and the logged try.
  manager->SetViewLosePopUp(StageResultType::Fail, false);
  EXPECT_EQ(GameDefine::StageProgressCondition::Fail, owner->StageProgressCondition);
  EXPECT_TRUE(popups->Calls().empty());
  EXPECT_EQ(nullptr, screen->_stageResultData);
  EXPECT_TRUE(events.tries.empty());
}

// The temple mode's result popup is still to come: a temple floor's end keeps its record instead,
// a won floor's from the clear flow and a lost one's from the loss, so a run can tell them apart.
TEST_F(GameResultTest, ATempleFloorsEndKeepsItsOwnResultRecordWhileItsPopupIsMissing) {
  // The last temple result is static, so it is forgotten first; otherwise a record from an earlier
  // test could satisfy the checks below.
  GameResultScreens::ForgetTempleResult();
  SetType(StageType::Temple);
  manager->GetUserData(*running);
  // The type is passed as a number here, and a loss by time-out must be kept as the plain `Fail`
  // kind.
  manager->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail_TimeOut), false);
  EXPECT_EQ(GameDefine::StageProgressCondition::Fail, owner->StageProgressCondition);
  ASSERT_TRUE(GameResultScreens::LastTempleResult());
  EXPECT_EQ(StageResultRecord::Kind::Fail, GameResultScreens::LastTempleResult()->kind);
  EXPECT_EQ(running, GameResultScreens::LastTempleResult()->stage);
  EXPECT_EQ(nullptr, screen->_stageResultData);  // not the Normal road's result screen

  // The win is handed over directly, without the clear flow. It must replace the kept loss, since
  // only the last result is held.
  GameResultScreens screens;
  screens.ShowTempleGameResult({StageResultRecord::Kind::Win, running, {}, {}});
  EXPECT_EQ(StageResultRecord::Kind::Win, GameResultScreens::LastTempleResult()->kind);
  GameResultScreens::ForgetTempleResult();
  EXPECT_FALSE(GameResultScreens::LastTempleResult());
}

// The row of type `StageClear` is found under that star mission type and under no other one tried
// here. Its `Var_2` of 2 shows that the values come from the row and not from defaults.
TEST_F(GameResultTest, TheMissionManagerKeepsTheFirstStarGetRow) {
  Mission("StarGet_1_100", MissionType::StageClear, {"a"}, {1}, 2);
  auto* missions = engine::GameObject::Create("Missions")->AddComponent<GameMissionManager>();
  missions->UpdateMissions(nullptr);
  ASSERT_EQ(1u, missions->DataInGameMissions.size());
  EXPECT_EQ(2, missions->DataInGameMissions[0].Var_2);
  EXPECT_EQ(1u, missions->GetInGameMissions(GameDefine::StageStarMissionType::StageClear).size());
  EXPECT_TRUE(missions->GetInGameMissions(GameDefine::StageStarMissionType::TimeAttack).empty());
}

}  // namespace
}  // namespace halvane
