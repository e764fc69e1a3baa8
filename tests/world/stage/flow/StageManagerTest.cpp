// The stage owner: the progress guard, the clear tests of deaths and waves, the fail path and the
// resurrection offer, the card offer, the way on to the next room and stage, the cached stage
// numbers and random positions in the current room.
#include "world/stage/flow/StageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnginePhysicsQueries.h"
#include "core/PhysicsQueries.h"
#include "platform/CrashReporter.h"
#include "support/HeroStandIns.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::MonsterGrade;
using GameDefine::StageClearCondition;
using GameDefine::StageType;
using Condition = GameDefine::StageProgressCondition;
using LoadType = GameDefine::StageLoadType;
using stageflow::Key;
using stageflow::Kind;
using stageflow::Params;

class StageManagerTest : public stageflow::StageFixture {};

TEST_F(StageManagerTest, TheGuardLetsClearOnlyFromProgressAndFailAfterClearExceptInBattleRoyal) {
  struct Case {
    Condition state;
    StageType type;
    bool clear, fail;
  } cases[] = {
      {Condition::Progress, StageType::Normal, true, true},
      {Condition::Clear, StageType::Normal, false, true},
      {Condition::Clear, StageType::BattleRoyal, false, false},
      {Condition::Fail, StageType::Normal, false, false},
      {Condition::Load, StageType::Dungeon, false, false},
      {Condition::MainMenu, StageType::Normal, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    SetType(c.type);
    owner->StageProgressCondition = c.state;
    EXPECT_EQ(c.clear, owner->CheckStageProgressCondition(Condition::Clear));
    EXPECT_EQ(c.fail, owner->CheckStageProgressCondition(Condition::Fail));
  }
}

TEST_F(StageManagerTest, ADeathAfterAFailDoesNothingAndBattleRoyalRefusesFailAfterClear) {
  SetType(StageType::Pub);
  owner->FailStage();
  EXPECT_EQ(Condition::Fail, owner->StageProgressCondition);
  EXPECT_EQ(1, drops.collected);
  owner->FailStage();  // the second death
  EXPECT_EQ(1, drops.collected);

  SetType(StageType::BattleRoyal);
  owner->StageProgressCondition = Condition::Clear;
  owner->FailStage();
  EXPECT_EQ(Condition::Clear, owner->StageProgressCondition);
  SetType(StageType::Dungeon);
  owner->FailStage();
  EXPECT_EQ(Condition::Fail, owner->StageProgressCondition);

  // Nothing fails during a screen transition.
  owner->StageProgressCondition = Condition::Progress;
  root->TransitionType = InGameTransitionType::Fade;
  owner->FailStage();
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
}

TEST_F(StageManagerTest, ABossRoomClearsOnItsLastBossGradeDeathNeverOnALesserOne) {
  running->stageClearType = StageClearCondition::Boss;
  Room("BossRoom", {});
  Monster* lesser = AddMonster(MonsterGrade::Normal);
  Monster* champion = AddMonster(MonsterGrade::Champion);
  Monster* boss = AddMonster(MonsterGrade::Boss);
  Kill(lesser);
  Kill(champion);
  owner->TryClear_Monster(champion);  // lesser grade, though the boss is the only one left alive
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
  // A lesser death never clears, even as the room's last monster.
  Monster* other = AddMonster(MonsterGrade::Rare);
  Kill(boss);
  Kill(other);
  owner->TryClear_Monster(other);
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
  owner->TryClear_Monster(boss);
  EXPECT_EQ(Condition::Clear, owner->StageProgressCondition);
  EXPECT_EQ(std::vector<std::string>{"CheckLoadNextStageMap 1 1"}, clearFlow.calls);
}

TEST_F(StageManagerTest, ABossDeathClearsWhileLesserMonstersLive) {
  running->stageClearType = StageClearCondition::MiddleBoss;
  Room("BossRoom", {});
  AddMonster(MonsterGrade::Normal);
  Monster* boss = AddMonster(MonsterGrade::MiddleBoss);
  Kill(boss);
  // The monster's death reaches the owner through the monsters' stage link of the root.
  root->MonsterDied(*boss);
  EXPECT_EQ(Condition::Clear, owner->StageProgressCondition);
}

TEST_F(StageManagerTest, ANormalRoomWaitsForItsEnemyHeroes) {
  Room("Normal", {});
  AddHero();
  Monster* last = AddMonster(MonsterGrade::Normal);
  party->AllEnemyAmount = 1;
  Kill(last);
  owner->TryClear_Monster(last);
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
  // The last enemy hero leaves while a monster still lives: no clear.
  Monster* late = AddMonster(MonsterGrade::Normal);
  party->AllEnemyAmount = 0;
  owner->TryClear_Player(nullptr);
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
  Kill(late);
  owner->TryClear_Player(nullptr);
  EXPECT_EQ(Condition::Clear, owner->StageProgressCondition);
  EXPECT_EQ(1, drops.collected);
  EXPECT_EQ(std::vector<std::string>{"PauseStageTimer(true)"}, screens.calls);
}

TEST_F(StageManagerTest, AWaveRoomStartsTheNextWaveAndTheLastWaveClears) {
  StageMap* room = Room("Waves", {{4, 4, stageflow::kWaveTile, Kind::Map_Object_MobSpawnWaveManager, {}}});
  ASSERT_TRUE(owner->CheckHasWave());
  auto* manager = dynamic_cast<testing::FixedWaveManager*>(owner->CurrentWaveManager());
  ASSERT_NE(nullptr, manager);
  manager->waves = 3;
  EXPECT_EQ(2, owner->MaxWave());
  waves.onStart = [this] { ++owner->CurrentWave; };
  for (int wave = 0; wave < 3; ++wave) {
    SCOPED_TRACE(wave);
    Monster* monster = AddMonster(MonsterGrade::Normal);
    Kill(monster);
    owner->TryClear_Monster(monster);
    EXPECT_EQ(wave < 2 ? 1 + wave : 2, waves.started);
    EXPECT_EQ(wave < 2 ? Condition::Progress : Condition::Clear, owner->StageProgressCondition);
  }
  // A room without a wave manager answers the neutral values.
  (void)room;
  Room("NoWaves", {});
  EXPECT_FALSE(owner->CheckHasWave());
  EXPECT_FALSE(owner->CheckLastWave());
  EXPECT_EQ(-1, owner->MaxWave());
}

TEST_F(StageManagerTest, PubAndDemoPlayFailWithNothingShown) {
  for (StageType type : {StageType::Pub, StageType::DemoPlay}) {
    SCOPED_TRACE(static_cast<int>(type));
    SetType(type);
    AddHero();
    owner->StageProgressCondition = Condition::Progress;
    screens.calls.clear();
    owner->FailStage();
    Step(3);
    EXPECT_EQ(Condition::Fail, owner->StageProgressCondition);
    EXPECT_EQ(std::vector<std::string>{"PauseStageTimer(true)"}, screens.calls);
    EXPECT_TRUE(animation->die.empty());
  }
  EXPECT_EQ(2, drops.collected);
}

TEST_F(StageManagerTest, ANormalFailStoresTheFailAndOpensTheOfferTwoSecondsAfterTheDeath) {
  Player* hero = AddHero();
  store.SetStageHeroCurrentHP(55.0f, 0);
  StageManager::set_normalStageLevel(0);
  owner->FailStage();
  EXPECT_TRUE(store.GetStageFailCheck());
  EXPECT_EQ(0.0f, store.GetStageHeroCurrentHP(0));
  EXPECT_EQ(std::vector<bool>{true}, animation->die);
  Step(1.9);
  EXPECT_EQ(nullptr, screens.giveUp);
  Step(0.2);
  ASSERT_NE(nullptr, screens.giveUp);
  EXPECT_EQ("ShowResurrectionRequest(true)", screens.calls.back());
  // Declined: the Retreat bubble, then the fail action (die off, the stage number at least 1).
  screens.giveUp();
  EXPECT_EQ("Retreat 1.2", screens.calls.back());
  ASSERT_NE(nullptr, screens.bubbleEnd);
  screens.bubbleEnd();
  EXPECT_EQ((std::vector<bool>{true, false}), animation->die);
  EXPECT_EQ(1, StageManager::normalStageLevel());
  (void)hero;

  // The return to the lobby before the death animation ends skips the offer.
  owner->StageProgressCondition = Condition::Progress;
  screens.giveUp = nullptr;
  owner->FailStage();
  owner->StageProgressCondition = Condition::MainMenu;
  Step(2.5);
  EXPECT_EQ(nullptr, screens.giveUp);
}

TEST_F(StageManagerTest, TheCardOfferFollowsTheStageNumber) {
  struct Case {
    int32_t stage;
    std::string popup;
  } cases[] = {
      {3, "UI_Popup_SelectShot"},
      {16, "UI_Popup_SelectShot"},
      {29, "UI_Popup_SelectShot"},
      {30, "UI_Popup_SelectShot_ClearFinalBoss"},
      {60, "UI_Popup_SelectShot_ClearFinalBoss"},
      {10, "UI_AbilityPopup 2 true 16 false"},
      {20, "UI_AbilityPopup 2 true 16 false"},
      {40, "UI_AbilityPopup 2 true 16 false"},
      {50, "UI_AbilityPopup 2 true 16 false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    screens.calls.clear();
    int ran = 0;
    owner->StartSelectLevelSkill(c.stage, [&ran] { ++ran; });
    EXPECT_EQ(std::vector<std::string>{c.popup}, screens.calls);
    EXPECT_EQ(0, ran);
    screens.action();
    EXPECT_EQ(1, ran);
  }
  for (int32_t stage : {1, 2, 4, 5, 7, 8, 11}) {
    SCOPED_TRACE(stage);
    screens.calls.clear();
    int ran = 0;
    owner->StartSelectLevelSkill(stage, [&ran] { ++ran; });
    EXPECT_TRUE(screens.calls.empty());
    EXPECT_EQ(1, ran);
  }
}

TEST_F(StageManagerTest, TheWayOnIsHandedOnceAndOnlyWhenAnExitIsReady) {
  StageMap* room = Room("Exit", {{15, 35, stageflow::kPlainTile, Kind::Map_Object_Hero_Out, {}}});
  // NextStage and PubStage only set the next room's index.
  EXPECT_FALSE(owner->TryPassNext(LoadType::NextStage, "", 2));
  EXPECT_EQ(2, room->NextMapIndex);
  EXPECT_FALSE(owner->TryPassNext(LoadType::PubStage, "", 1));
  EXPECT_EQ(1, room->NextMapIndex);
  // Before the clear no exit leads anywhere.
  EXPECT_FALSE(owner->TryNextStep());
  std::vector<std::string> taken;
  owner->PassNextStepAction = [&taken](LoadType type, const std::string& id) {
    taken.push_back(std::to_string(static_cast<int>(type)) + " " + id);
  };
  // A shown NPC (a card choice) holds the heroes, except in the pub.
  npcs.shown = true;
  EXPECT_FALSE(owner->TryPassNext(LoadType::StageID, "7", 0));
  EXPECT_EQ(LoadType::StageID, room->RecentNextLoadType);
  EXPECT_EQ("7", room->RecentNextID);
  store.SetETCStageLoadData(true, StageType::Normal, 1);
  ASSERT_TRUE(store.GetStageLoadData().IsPub);
  EXPECT_TRUE(owner->TryPassNext(LoadType::StageID, "7", 0));
  EXPECT_EQ(std::vector<std::string>{"3 7"}, taken);
  // A second exit touched after the way on was taken does nothing.
  EXPECT_FALSE(owner->TryNextStep());
  EXPECT_EQ(1u, taken.size());
  // The monsters start when the coming transition completes.
  EXPECT_EQ(1u, root->TransitionCompleteActions.size());
}

TEST_F(StageManagerTest, TheNextStageNumberComesFromTheRoomsOnePortal) {
  const auto portal = [](Params p, int32_t x = 10) {
    return stageflow::StageFixture::TileSpec{x, 20, stageflow::kPlainTile, Kind::Map_Object_Stage_Load,
                                             std::move(p)};
  };
  struct Case {
    std::vector<TileSpec> tiles;
    int32_t expected;
  } cases[] = {
      {{}, 4},
      {{portal({{Key::Stage_Load_ID, "12"}})}, 12},
      {{portal({{Key::Stage_Load_ID, "12"}}), portal({{Key::Stage_Load_ID, "13"}}, 12)}, 4},
      {{portal({{Key::Stage_Load_Next, ""}, {Key::Stage_Load_ID, "12"}})}, 4},
      // A stage id that is not a number gives the default, logged, so the hero can leave.
      {{portal({{Key::Stage_Load_ID, "x1"}})}, 4},
      {{{10, 20, stageflow::kPlainTile, Kind::Map_Object_Stage_Load_Pub, {{Key::Stage_Load_ID, "9"}}}}, 9},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    Room("Portals" + std::to_string(i++), c.tiles);
    EXPECT_EQ(c.expected, owner->GetNextStageLevel(4));
  }
}

TEST_F(StageManagerTest, TheLastStageTileLoadsTheStoredStageAndIgnoresTheSavedPub) {
  AddStage(1, 2, R"([["MapData_Chapter1_Stage2_Floor_1"]])");
  AddStage(1, 5, R"([["MapData_Chapter1_Stage5_Floor_1"]])");
  store.SetStageLevel(store.GetStageDifficulty(StageType::Normal), 2);
  Room("Last", {{10, 20, stageflow::kPlainTile, Kind::Map_Object_LastStage, {}}});
  StageLoadData saved;
  saved.IsStageCleared = true;
  saved.IsPub = true;
  const auto next = owner->SetNextStageData(StageType::Normal, 5, saved);
  ASSERT_NE(nullptr, next);
  EXPECT_EQ(2, next->level);  // the stored stage, not 5 and not the pub's next stage
}

TEST_F(StageManagerTest, TheNormalStageNumberIsCachedAndStoredOnce) {
  const auto difficulty = store.GetStageDifficulty(StageType::Normal);
  store.SetStageLevel(difficulty, 6);
  EXPECT_EQ(6, StageManager::normalStageLevel());
  store.SetStageLevel(difficulty, 7);
  EXPECT_EQ(7, StageManager::normalStageLevel());  // the store flagged the cache
  StageManager::set_normalStageLevel(9);
  EXPECT_EQ(9, store.GetStageLevel(difficulty));
  store.SetStageLevel(difficulty, 3);  // behind the cache's back
  StageManagerFlags::NeedUpdateStage = false;
  StageManager::set_normalStageLevel(9);  // the same number: nothing is stored
  EXPECT_EQ(3, store.GetStageLevel(difficulty));
}

TEST_F(StageManagerTest, TheLastLineNeedsTheLastFloorAndLineOfANormalStage) {
  // Without a floor record (a Normal floor, the one default room) only the stage's last floor is.
  running->floorMapDatas = StageDataSet::FloorLayout{{"a"}, {"b"}};
  running->floorLevel = 1;
  EXPECT_FALSE(owner->CheckLastLine());
  running->floorLevel = 2;
  EXPECT_TRUE(owner->CheckLastLine());
  auto floor = std::make_shared<MSP_PackageData_FloorMapData>();
  floor->minimapRoom.emplace(3, 4);
  owner->CurrentFloorData = floor;
  running->floorMapDatas = StageDataSet::FloorLayout{{"a"}, {"b"}};
  running->floorLevel = 2;
  running->lineLevel = 4;
  EXPECT_TRUE(owner->CheckLastLine());
  running->lineLevel = 3;
  EXPECT_FALSE(owner->CheckLastLine());
  running->lineLevel = 4;
  running->stageType = StageType::Dungeon;
  EXPECT_FALSE(owner->CheckLastLine());
}

TEST_F(StageManagerTest, RandomRoomPointsLieInTheRoomAtGroundHeight) {
  StageMap* room = Room("Wide", {}, 20, 26);
  room->FinalOffset = {3, 0, 6};
  ASSERT_FLOAT_EQ(21, room->Width());
  ASSERT_FLOAT_EQ(27, room->Height());
  struct Capture final : EngineRandomSource {
    std::vector<std::pair<float, float>> asked;
    Capture() : EngineRandomSource(1) {}
    float Range(float min, float max) override {
      asked.emplace_back(min, max);
      return min;
    }
  } capture;
  GameUtils::ScopedRandom scoped(nullptr, &capture);
  const base::Vector3 p = StageManager::GetCurrentMapRandomPosition();
  ASSERT_EQ(2u, capture.asked.size());
  EXPECT_FLOAT_EQ(-7, capture.asked[0].first);
  EXPECT_FLOAT_EQ(13, capture.asked[0].second);
  EXPECT_FLOAT_EQ(-7, capture.asked[1].first);
  EXPECT_FLOAT_EQ(19, capture.asked[1].second);
  EXPECT_FLOAT_EQ(0.01f, p.y);
}

TEST_F(StageManagerTest, AFreeCellIsAPlacementNodeAndNoneGivesTheOrigin) {
  // A 5 x 5 room at step 2 has one node, its centre cell.
  StageMap* room = Room("Small", {}, 4, 4);
  const std::vector<base::Vector3> nodes =
      TileRecords::GetPlaceableNodes(*room->mspTileDataSet, room->MapStartPos(), 2);
  ASSERT_EQ(1u, nodes.size());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(nodes[0], StageManager::GetCurrentMapRandomPosition_ExceptObstacles(2));
  // Through the room maps' link too.
  EXPECT_EQ(nodes[0], MapLinks::stage->GetCurrentMapRandomPosition_ExceptObstacles(2));
  // A step that lands on no free cell: the origin with the error line.
  EXPECT_EQ(base::Vector3{}, StageManager::GetCurrentMapRandomPosition_ExceptObstacles(4));
  // Without a current room: the origin, logged, never a crash.
  owner->currentMap.Reset();
  EXPECT_EQ(base::Vector3{}, StageManager::GetCurrentMapRandomPosition_ExceptObstacles(2));
  EXPECT_EQ(base::Vector3{}, StageManager::GetCurrentMapRandomPosition());
  EXPECT_EQ(base::Vector3{}, StageManager::GetRandomPosition_ExceptAIActor());
}

// Every point is covered: the box answers the 32nd point drawn.
struct CoveredPhysics final : IPhysicsQueries {
  mutable int queries = 0;
  struct Other final : PhysicsCollider {
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    Bounds GetBounds() const override { return {}; }
    base::Vector3 ClosestPoint(const base::Vector3& p) const override { return p; }
  } other;
  std::vector<const PhysicsCollider*> OverlapCircleAll(base::Vector2, float) const override {
    return {&other};
  }
  std::vector<const PhysicsCollider*> OverlapSphere(const base::Vector3&, float) const override {
    ++queries;
    return {&other};
  }
  std::vector<PhysicsHit> RaycastAll2D(base::Vector2, base::Vector2, float) const override { return {}; }
  std::vector<PhysicsHit> RaycastAll(const base::Vector3&, const base::Vector3&, float) const override {
    return {};
  }
};

TEST_F(StageManagerTest, ACoveredBoxGivesTheThirtySecondDraw) {
  Room("Covered", {}, 20, 26);
  struct Counting final : EngineRandomSource {
    int draws = 0;
    Counting() : EngineRandomSource(1) {}
    float Range(float min, float) override { return min + static_cast<float>(++draws) * 0.001f; }
  } counting;
  GameUtils::ScopedRandom scoped(nullptr, &counting);
  CoveredPhysics physics;
  IPhysicsQueries::SetInstance(&physics);
  const base::Vector3 p = StageManager::GetRandomPosition_ExceptStageObstacle();
  IPhysicsQueries::SetInstance(nullptr);
  EXPECT_EQ(31, physics.queries);
  EXPECT_EQ(64, counting.draws);  // 32 points of two draws
  const Bounds box = EnginePhysicsQueries::Shared().View(StageManager::boxCollider())->GetBounds();
  EXPECT_FLOAT_EQ(box.min().x + 63 * 0.001f, p.x);
  EXPECT_FLOAT_EQ(box.min().z + 64 * 0.001f, p.z);
  EXPECT_EQ(0, p.y);
}

TEST_F(StageManagerTest, TheRunningRecordIsTheRunningStageSlotAndTheRoomMapsAskTheOwner) {
  EXPECT_EQ(running, RunningStageData::Get());
  EXPECT_EQ(&owner->mapStage, MapLinks::stage);
  StageMap* room = Room("Linked", {});
  EXPECT_EQ(room->gameObject(), MapLinks::stage->CurrentMap());
  EXPECT_EQ(room, StageMap::CurrentMap());
  EXPECT_EQ(serializer, MapLinks::stage->GetTileMapSerializer());
  const auto fresh = std::make_shared<StageDataSet>();
  InGame::SetStageData(fresh);
  EXPECT_EQ(fresh, RunningStageData::Get());
  EXPECT_EQ(fresh, InGame::stageData());
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

class StageStepCompleteTest : public stageflow::StageFixture {};

// A loaded step, room or floor: the hero fights on its own from the first frame, and the party's
// HP is saved for a restart.
TEST_F(StageStepCompleteTest, AStepCompleteSwitchesTheHerosAutoFireOnAndSavesItsHP) {
  Player* hero = AddHero();
  auto* shots = hero->gameObject()->AddComponent<testing::RecordingShotManager>();
  hero->playerShotManager = shots;
  shots->autoFireOn = false;
  hero->actorIndex = 0;
  hero->hp = 321;
  EXPECT_TRUE(owner->PassNextStepComplete());
  EXPECT_TRUE(shots->autoFireOn);
  EXPECT_EQ(321.0f, store.GetStageHeroCurrentHP(0));
}

}  // namespace
}  // namespace halvane
