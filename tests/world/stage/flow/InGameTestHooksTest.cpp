// The in-stage test hooks over the real stage owner and monster manager: the stand-alone test
// scene's start and its loads, the kill hooks and the speed-up.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Base64.h"
#include "battle/actors/AIAgent.h"
#include "battle/actors/ActorLinks.h"
#include "battle/heroes/PlayerController.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/StatusCatalogue.h"
#include "data/serialization/Serializer.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/pool/ObjectPool.h"
#include "hub/MemoryPool.h"
#include "support/ActorStandIns.h"
#include "support/HeroStandIns.h"
#include "world/stage/flow/StageClearLinks.h"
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
  // The test start begins from empty value registers and draw orders.
  MemoryPool::SetInt("left over", 4);
  int drawOrdersCleared = 0;
  InGame::clearDrawOrders = [&drawOrdersCleared] { ++drawOrdersCleared; };
  StartScene();
  InGame::clearDrawOrders = nullptr;
  EXPECT_FALSE(MemoryPool::ContainsKeyInt("left over"));
  EXPECT_EQ(1, drawOrdersCleared);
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

// The monster panel of the test scene as the root's complete test drives it.
struct RecordingMonsterPanel final : MonsterTestPanelLink {
  std::vector<std::string> calls;
  void KillAll() override { calls.push_back("KillAll"); }
  void SpawnBossMonster() override { calls.push_back("SpawnBossMonster"); }
  void AIOff() override { calls.push_back("AIOff"); }
};

// The run's card manager as the card hooks reach it.
struct RecordingCards final : ShotSelectManagerLink {
  std::vector<std::string> calls;
  void ResetAll() override { calls.push_back("ResetAll"); }
  std::vector<std::pair<int32_t, int32_t>> GetRandomCards_OverlappedReach(
      const std::vector<std::pair<int32_t, int32_t>>&, int32_t) override {
    return {};
  }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    calls.push_back(std::to_string(kind) + " " + std::to_string(index));
    return true;
  }
};

TEST_F(InGameTestHooksTest, TheTestScenesStartFindsItsMonsterPanel) {
  auto* panel =
      engine::GameObject::Create(MonsterTestPanelLink::ObjectName)->AddComponent<RecordingMonsterPanel>();
  StartScene();
  EXPECT_EQ(panel, root->InGameTestButton_Monster.Get());
}

TEST_F(InGameTestHooksTest, TheCardHooksChooseTheTestCardsInOrderAndResetTheRun) {
  auto* cards = core->gameObject()->AddComponent<RecordingCards>();
  core->shotSelectManager = cards;
  root->TestShotTypeIndex = 11, root->TestShotFlightIndex = 12, root->TestShotBulletIndex = 13;
  root->TestBuffIndex = 14;
  root->Test_UpdatePlayerShot();
  root->Test_ResetAbilities();
  EXPECT_EQ((std::vector<std::string>{"0 11", "1 12", "2 13", "3 14", "ResetAll"}), cards->calls);
}

TEST_F(InGameTestHooksTest, TheScreenHooksGoThroughTheClearScreensAndTheHub) {
  struct Screens final : StageClearScreensLink {
    std::vector<std::string> calls;
    void ShowSelectWay(const StageDataSet& stage, bool immediate) override {
      calls.push_back("show " + std::to_string(stage.level) + (immediate ? " immediate" : " choose"));
    }
    void HideSelectWay() override { calls.push_back("hide"); }
    void ShowGameResult(const StageResultRecord&, std::function<void()>) override {}
    void ShowTempleGameResult(const StageResultRecord&) override {}
  } clearScreens;
  StageClearScreensLink* before = StageClearScreensLink::registered;
  StageClearScreensLink::registered = &clearScreens;
  running->level = 4;
  root->Test_ShowSelectWay();
  root->Test_HideSelectWay();
  StageClearScreensLink::registered = before;
  EXPECT_EQ((std::vector<std::string>{"show 4 choose", "hide"}), clearScreens.calls);

  const bool notices = store.GetNetworkOption_WorldMessage();
  root->Test_OnOffTopArea_WorldNotice();
  EXPECT_NE(notices, store.GetNetworkOption_WorldMessage());
}

TEST_F(InGameTestHooksTest, TheSpeedUpHookTogglesTheStagesTimeScale) {
  root->Test_ApplyTimeFaster();
  EXPECT_EQ(GameDefine::TimeFasterType::TimeFaster, root->TimeFasterType);
  EXPECT_FLOAT_EQ(2, InGameLink::TimeScale);
  root->Test_ApplyTimeFaster();
  EXPECT_EQ(GameDefine::TimeFasterType::Normal, root->TimeFasterType);
  EXPECT_FLOAT_EQ(1, InGameLink::TimeScale);
}

// A room loaded on a test server keeps the tester's speed-up; elsewhere the switch does nothing.
TEST_F(InGameTestHooksTest, ALoadedRoomKeepsTheTestersSpeedUpOnTheTestServersOnly) {
  AppSwitch::Scoped saved;
  root->Test_CheckTimeFaster = true;
  root->Test_TimeFasterValue = 3;
  for (const auto& [server, applied] :
       {std::pair{AppSwitch::UseServerType::Real, false}, std::pair{AppSwitch::UseServerType::Alpha, true},
        std::pair{AppSwitch::UseServerType::Test, true}}) {
    SCOPED_TRACE(static_cast<int>(server));
    AppSwitch::SetUseServer(server);
    InGameLink::TimeScale = 1;
    root->TimeFasterType = GameDefine::TimeFasterType::Normal;
    root->AllLoadComplete();
    EXPECT_FLOAT_EQ(applied ? 3.0f : 1.0f, InGameLink::TimeScale);
    EXPECT_EQ(applied ? GameDefine::TimeFasterType::TimeFaster : GameDefine::TimeFasterType::Normal,
              root->TimeFasterType);
  }
  InGameLink::TimeScale = 1;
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

TEST_F(InGameHeroHooksTest, TheFireAndAISwitchesAndTheCompleteTestDriveTheHerosKit) {
  auto* shots = hero->gameObject()->AddComponent<testing::RecordingShotManager>();
  hero->playerShotManager = shots;
  root->Test_AutoFireOnOff();
  EXPECT_FALSE(shots->autoFireOn);
  root->Test_AutoFireOnOff();
  EXPECT_TRUE(shots->autoFireOn);

  // The AI switch: off (its timers reset), then on again with auto-move and the combat type.
  auto* controller = hero->gameObject()->AddComponent<PlayerController>();
  hero->playerController = controller;
  auto* agent = engine::GameObject::Create("AIAgent", hero->gameObject())->AddComponent<AIAgent>();
  ASSERT_EQ(agent, hero->aiAgent.Get());
  agent->SetEnabled(true);
  root->Test_AutoMoveOnOff_AI();
  EXPECT_FALSE(agent->enabled());
  EXPECT_FALSE(controller->autoMove);
  EXPECT_TRUE(hero->CheckObstaclesToFire);
  EXPECT_EQ(GameDefine::AutomaticCombatType::Combat, root->AutoType);
  root->Test_AutoMoveOnOff_AI();
  EXPECT_TRUE(agent->enabled());
  EXPECT_TRUE(controller->autoMove);
  EXPECT_FALSE(hero->CheckObstaclesToFire);
  EXPECT_EQ(GameDefine::AutomaticCombatType::CombatAndSelect, root->AutoType);
  // The plain auto-move switch keeps the old auto-move as the obstacle check.
  root->Test_AutoMoveOnOff();
  EXPECT_FALSE(controller->autoMove);
  EXPECT_TRUE(hero->CheckObstaclesToFire);

  // Without a panel the complete test still stops the hero's fire; with one it drives the panel.
  root->SetCompletelyTest();
  EXPECT_FALSE(shots->autoFireOn);
  shots->autoFireOn = true;
  auto* panel = engine::GameObject::Create("Panels")->AddComponent<RecordingMonsterPanel>();
  root->InGameTestButton_Monster = panel;
  root->SetCompletelyTest();
  EXPECT_EQ((std::vector<std::string>{"KillAll", "SpawnBossMonster", "AIOff"}), panel->calls);
  EXPECT_FALSE(shots->autoFireOn);

  // The close-up of the hero goes through the stage's effect manager.
  root->gameEffectManager = hero->gameObject()->AddComponent<testing::RecordingEffects>();
  root->Test_PlaySkillDirecting();
  EXPECT_EQ((std::vector<AIActor*>{hero}),
            dynamic_cast<testing::RecordingEffects*>(root->gameEffectManager.Get())->closeUps);
}

TEST_F(InGameHeroHooksTest, TheInvincibilityHookTwiceLeavesTheHeroVulnerableWithItsTestBuffExpired) {
  ASSERT_TRUE(stats);
  auto card = testing::Row<MSP_Buff_Choice>(InGame::TestInvincibleBuffKey);
  card->Index = 20003;
  card->Buff_Type = 1;
  card->StatusControl0_Status = std::vector<base::Text>{base::Text("Status_Type_AttackSpeed_Rate")};
  card->StatusControl0_TargetType = std::vector<int32_t>{5};
  card->StatusControl0_Var0 = std::vector<float>{0.1f};
  balance.SetRow(card->Key.str(), card);
  engine::TemplateRegistry::Global().Register("InGamePools/FX_Shield_01", [](engine::GameObject&) {});
  const size_t buffsBefore = hero->buffDictionary.size();

  root->TestOnInvincibleHero();
  EXPECT_TRUE(root->TestInvincible);
  EXPECT_TRUE(hero->isInvincible);
  ASSERT_NE(nullptr, root->TestInvincibleStat);
  EXPECT_EQ(buffsBefore + 1, hero->buffDictionary.size());
  // Hits do not end it: the test switch holds the hero invincible.
  hero->TryInvincibleQuit();
  EXPECT_TRUE(hero->isInvincible);

  engine::Transform* shield = core->inGamePools->Spawn("FX_Shield_01");
  ASSERT_NE(nullptr, shield);
  root->TestOnInvincibleHero();
  EXPECT_FALSE(root->TestInvincible);
  EXPECT_FALSE(hero->isInvincible);
  EXPECT_EQ(nullptr, root->TestInvincibleStat);
  EXPECT_EQ(buffsBefore, hero->buffDictionary.size());
  EXPECT_FALSE(core->inGamePools->IsSpawned(shield));
  // The 10000 s timer is gone: nothing switches the hero back on later.
  Step(1);
  EXPECT_FALSE(hero->isInvincible);
  hero->TryInvincibleQuit();
  EXPECT_FALSE(hero->isInvincible);
  engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Shield_01");
}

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
