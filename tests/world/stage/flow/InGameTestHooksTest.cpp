// The in-stage test hooks over the real stage owner and monster manager: the stand-alone test
// scene's start and its loads, the kill hooks and the speed-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Base64.h"
#include "battle/actors/ActorLinks.h"
#include "core/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/StatusCatalogue.h"
#include "data/serialization/Serializer.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "support/ActorStandIns.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;
using Transition = InGameTransitionType;
constexpr auto InProgress = GameDefine::StageProgressCondition::Progress;

class InGameTestHooksTest : public stageflow::StageFixture {
 protected:
  InGameTestHooksTest() {
    engine::NavigationWorld::Current().SetGrid(nullptr);
    // No hero pool: the party step is skipped, the chain goes on to the monsters.
    root->playerManager = nullptr;
    root->_IsTest = true;
    owner->StageProgressCondition = InProgress;
    // A Normal chapter of three stages built from the balance rows (its default room included).
    core->mspManager = &balance;
    AppSwitch::SetCurrentMapType(2);
    MSP_TileDataSet room;
    room.MinGridX = 0, room.MaxGridX = 9, room.MinGridY = 0, room.MaxGridY = 9;
    room.CellSizeX = room.CellSizeY = 1;
    auto base = testing::Row<MSP_Game_Base>(std::string(GameBaseKey::MapData_NormalStageDefault));
    base->Var_5 = base::Base64Encode(serialization::Encode(room));
    balance.SetRow(base->Key.str(), base);
    for (int32_t stage = 1; stage <= 3; ++stage) {
      AddStage(1, stage, R"([["F1"]])");
      auto tool = testing::Row<MSP_MapTool_Mob>(StageDataSet::StageKey(1, stage) + "_MapTool_Mob");
      tool->FloorTheme = "[0]";
      balance.SetRow(tool->Key.str(), tool);
    }
    random.ints = {0, 0, 0, 0, 0, 0};
    StageManager::set_normalChapterLevel(1);
    StageManager::set_normalStageLevel(1);
    SetType(StageType::Normal);
  }
  ~InGameTestHooksTest() override { engine::NavigationWorld::Current().SetGrid(nullptr); }

  // Steps frames until the test load has opened the screen again.
  void Settle() {
    for (int i = 0; i < 600 && (root->IsTransiting() || !root->LoadWaitingOn().empty()); ++i) Step(1.0 / 60);
  }
  // The scene's first frame: the root's start runs the test start; the chain then settles.
  void StartScene() {
    Step(1.0 / 60);
    Settle();
  }
  Monster* LiveMonster(GameDefine::MonsterGrade grade) {
    Monster* monster = AddMonster(grade);
    monster->IsInitialized = true;
    return monster;
  }
  AppSwitch::Scoped logBuild{true};
};

TEST_F(InGameTestHooksTest, TheTestSceneStartsItsStageButItsRoomNeverClears) {
  ASSERT_TRUE(InGame::IsTest());
  ASSERT_TRUE(InGame::IsTestScene());
  running->level = 3;
  StartScene();
  // The saved Normal stage was set up and its map loaded.
  EXPECT_EQ((std::vector<std::string>{"Init_Items"}), root->calls);
  ASSERT_NE(nullptr, owner->stageData());
  EXPECT_NE(running.get(), owner->stageData().get());
  EXPECT_EQ(1, owner->stageData()->level);
  EXPECT_EQ(Transition::None, root->TransitionType);
  EXPECT_TRUE(root->LoadWaitingOn().empty());
  EXPECT_TRUE(root->isInitialized);

  owner->StageProgressCondition = InProgress;
  Monster* boss = LiveMonster(GameDefine::MonsterGrade::Boss);
  Monster* normal = LiveMonster(GameDefine::MonsterGrade::Normal);
  root->TestAllDead();
  Step(0.1);
  EXPECT_FALSE(boss->isAlive);
  EXPECT_FALSE(normal->isAlive);
  // Every monster died, yet the test scene's room stays in play and gives no result.
  EXPECT_EQ(InProgress, owner->StageProgressCondition);
  EXPECT_TRUE(clearFlow.calls.empty());
  EXPECT_EQ(0, drops.collected);

  // Out of test mode the same clear ends the room.
  root->_IsTest = false;
  owner->TryClear_Monster(nullptr);
  Step(0.1);
  EXPECT_EQ(GameDefine::StageProgressCondition::Clear, owner->StageProgressCondition);
}

TEST_F(InGameTestHooksTest, ATestLoadDuringATransitionDoesNothingAndOtherwiseLoadsTheStage) {
  StartScene();
  root->calls.clear();
  const StageDataSet* started = owner->stageData().get();
  root->TransitionType = Transition::Fade;
  root->LoadStage_Test(StageType::Normal, 1, 2);
  Step(1);
  EXPECT_TRUE(root->calls.empty());
  EXPECT_EQ(Transition::Fade, root->TransitionType);
  EXPECT_EQ(started, owner->stageData().get());

  root->TransitionType = Transition::None;
  root->LoadStage_Test(StageType::Normal, 1, 2);
  Settle();
  ASSERT_NE(nullptr, owner->stageData());
  EXPECT_EQ(2, owner->stageData()->level);
  EXPECT_EQ((std::vector<std::string>{"Init_Stage(true)", "Init_Items"}), root->calls);
  EXPECT_EQ(Transition::None, root->TransitionType);
  EXPECT_TRUE(root->LoadWaitingOn().empty());
}

TEST_F(InGameTestHooksTest, TheBossHooksPickTheirMonsters) {
  StartScene();
  Monster* boss = LiveMonster(GameDefine::MonsterGrade::MiddleBoss);
  Monster* champion = LiveMonster(GameDefine::MonsterGrade::Champion);
  root->TestBossDead();
  EXPECT_FALSE(boss->isAlive);
  EXPECT_TRUE(champion->isAlive);
  Monster* raidBoss = LiveMonster(GameDefine::MonsterGrade::RaidBoss);
  root->TestAllDeadExceptBoss();
  EXPECT_FALSE(champion->isAlive);
  EXPECT_TRUE(raidBoss->isAlive);
}

TEST_F(InGameTestHooksTest, TheSpeedUpHookTogglesTheStagesTimeScale) {
  root->Test_ApplyTimeFaster();
  EXPECT_EQ(GameDefine::TimeFasterType::TimeFaster, root->TimeFasterType);
  EXPECT_FLOAT_EQ(2, InGameLink::TimeScale);
  root->Test_ApplyTimeFaster();
  EXPECT_EQ(GameDefine::TimeFasterType::Normal, root->TimeFasterType);
  EXPECT_FLOAT_EQ(1, InGameLink::TimeScale);
}

// The hero hooks hit a real hero: its HP reads the stat tables every status reads, and its hit
// texts show on a recording presentation.
class InGameHeroHooksTest : public InGameTestHooksTest {
 protected:
  InGameHeroHooksTest() : stats(BuiltStatTables(catalogue)), scopedRows(balance) {
    previous = ActorLinks::presentation;
    ActorLinks::presentation = &texts;
    root->playerManager = party;
    hero = AddHero();
    hero->actorType = GameDefine::AiActorType::Hero;
    hero->isAlive = true;
    hero->maxHp = 900;
    hero->hp = 900;
  }
  ~InGameHeroHooksTest() override { ActorLinks::presentation = previous; }
  static bool BuiltStatTables(testing::StatusCatalogue& rows) {
    rows.AddGameStats();
    return MSP_Status::InitStringKeyList();
  }

  testing::StatusCatalogue catalogue;
  bool stats = false;
  ScopedBalanceRows scopedRows;
  testing::RecordingPresentation texts;
  ActorPresentationLink* previous = nullptr;
  Player* hero = nullptr;
};

TEST_F(InGameHeroHooksTest, TheHitHookTakesAThirdOfTheHerosMaximumAsACritical) {
  ASSERT_TRUE(stats);
  root->Test_OnHit();
  EXPECT_FLOAT_EQ(600, hero->hp);
  ASSERT_EQ(1u, texts.hitTexts.size());
  EXPECT_EQ(GameDefine::HitType::Critical, texts.hitTexts[0].first);
  EXPECT_EQ("300", texts.hitTexts[0].second->text);
  // Test mode keeps the hero standing: the hit that would kill heals it to full instead.
  root->Test_OnHit();
  root->Test_OnHit();
  EXPECT_TRUE(hero->isAlive);
  EXPECT_FLOAT_EQ(900, hero->hp);
}

}  // namespace
}  // namespace halvane
