/*
 * Checks the record of a running stage from loading through its moves between floors, lines and
 * rooms. A normal stage is built from its balance row, with the difficulty taken from the user
 * data store; the other kinds take less or nothing from a row. Moving on changes the record, and
 * depending on the move also saves the new place and calls the top bar, so the tests compare all
 * three. Loads that fail give no stage and a log line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/GameDefine.h"
#include "world/stage/data/Data_FieldBossMonsterSpawn.h"
#include "world/stage/data/StageDataFixture.h"
#include "world/stage/data/StageDataSet.h"

using halvane::MSP_TileDataSet;
using halvane::RunningStageData;
using halvane::StageDataSet;
using halvane::GameDefine::DifficultyType;
using halvane::GameDefine::StageClearCondition;
using halvane::GameDefine::StageType;

namespace {

class StageDataSetTest : public stagedata::StageDataTest {};

// Floor 1 offers one map and floor 2 offers two, so a draw on floor 2 has a real choice.
constexpr const char* kTwoFloors = R"([["MapData_C1_S1_F1"],["MapData_C1_S1_F2a","MapData_C1_S1_F2b"]])";

// Difficulty is saved per stage type: only Raid was set to Hard, so the other three must still
// read Normal. Chapter, level and the starting floor and line are filled in, while everything that
// comes from a row stays empty.
TEST_F(StageDataSetTest, StagesWithoutALayoutKeepOnlyTheirPlaceAndDifficulty) {
  store.SetStageDifficulty(StageType::Raid, DifficultyType::Hard);
  for (StageType type : {StageType::Dungeon, StageType::Raid, StageType::Pub, StageType::EndlessTower}) {
    SCOPED_TRACE(halvane::EnumToString(type));
    std::shared_ptr<StageDataSet> stage = StageDataSet::LoadStage(type, 3, 7);
    ASSERT_TRUE(stage);
    EXPECT_EQ(type, stage->stageType);
    EXPECT_EQ(3, stage->chapterLevel);
    EXPECT_EQ(7, stage->level);
    EXPECT_EQ(1, stage->floorLevel);
    EXPECT_EQ(1, stage->lineLevel);
    EXPECT_EQ(type == StageType::Raid ? DifficultyType::Hard : DifficultyType::Normal, stage->difficultyType);
    EXPECT_TRUE(stage->stageLevel.IsNull());
    EXPECT_FALSE(stage->gdeNormalStageData);
    EXPECT_FALSE(stage->floorMapDatas);
    EXPECT_FALSE(stage->dropData);
    EXPECT_EQ("", stage->StageMap);
    EXPECT_EQ(StageClearCondition::None, stage->stageClearType);
  }
  EXPECT_TRUE(log.Contains("InGame StageDataSet LoadStage Raid 7"));
}

TEST_F(StageDataSetTest, ANormalStageTakesItsRow) {
  auto row = AddStage(2, 3, kTwoFloors, {1.0f, 1.5f});
  store.SetStageDifficulty(StageType::Normal, DifficultyType::Hard);
  std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(2, 3);
  ASSERT_TRUE(stage);
  EXPECT_TRUE(log.Contains("InGame StageDataSet LoadZF_NormalStage 2-3"));
  EXPECT_EQ("Chapter2_Stage3", stage->stageLevel);
  EXPECT_EQ(row, stage->gdeNormalStageData);
  EXPECT_EQ(kTwoFloors, stage->StageMap);
  ASSERT_TRUE(stage->floorMapDatas);
  EXPECT_EQ((StageDataSet::FloorLayout{{"MapData_C1_S1_F1"}, {"MapData_C1_S1_F2a", "MapData_C1_S1_F2b"}}),
            *stage->floorMapDatas);
  // The row's own condition is Boss, but the record starts at Normal; GetFinalClearType is what
  // gives the row's value.
  EXPECT_EQ(StageClearCondition::Normal, stage->stageClearType);
  EXPECT_EQ(DifficultyType::Hard, stage->difficultyType);
  ASSERT_TRUE(stage->dropData);
  // Equal addresses show that the drop record uses the row's list itself and not a copy.
  EXPECT_EQ(&*row->DropID_List, stage->dropData->DropID_List.get());
  // The rates are the stage's own copies; the time limits stay the row's list.
  EXPECT_EQ((std::vector<float>{1.0f, 1.5f}), stage->autoBalanceMobEXPRate);
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), stage->autoBalanceMobHPRate);
  // AddStage sets no attack rates, and an absent list in the row becomes an empty one here.
  EXPECT_TRUE(stage->autoBalanceMobATKRate.empty());
  EXPECT_EQ(&*row->PlayLimitTime, stage->playLimitTime.get());
  // The field-boss record comes with the row: this one names no boss.
  ASSERT_TRUE(stage->fieldBossMonsterSpawnTotalData);
  EXPECT_FALSE(stage->fieldBossMonsterSpawnTotalData->currentFieldBossMonsterSpawn.MonID);
  EXPECT_EQ(0, stage->stageCustomValue_Int);
  EXPECT_TRUE(stage->stageCustomValue_String.IsNull());
  EXPECT_EQ("", stage->CurrentMapData);
}

// The layout must be a list of floors, each a list of text keys. One bad floor refuses the whole
// stage: in [["a"],"b"] the first floor is fine, and still nothing is built. The log line tells a
// missing row from a bad layout.
TEST_F(StageDataSetTest, AStageThatCannotBeBuiltIsNoneWithAnErrorLine) {
  struct Case {
    const char* name;
    std::optional<std::string> mapData;  // none: no row at all
  };
  const Case cases[] = {
      {"no row", std::nullopt},
      {"not JSON", "[[\"a\"]"},
      {"an object", R"({"a":["b"]})"},
      {"a floor that is text", R"([["a"],"b"])"},
      {"a key that is a number", "[[1]]"},
      {"a null floor", "[null]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the table, so a row left by an earlier case cannot hide a missing one.
    balance.Set_NormalStage(std::nullopt);
    if (c.mapData) AddStage(4, 1, *c.mapData);
    log.Clear();
    EXPECT_FALSE(StageDataSet::LoadNormalStage(4, 1));
    EXPECT_TRUE(log.Contains(c.mapData ? "MapData is not a list of floor key lists"
                                       : "Key Not Found : Chapter4_Stage1"));
  }
}

// Unlike a broken layout, a blank one is valid: the stage is built, and only asking it for a floor
// gives nothing.
TEST_F(StageDataSetTest, EmptyOrNullLayoutTextMeansNoFloors) {
  for (const char* text : {"", "null"}) {
    SCOPED_TRACE(text);
    AddStage(1, 4, text);
    std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(1, 4);
    ASSERT_TRUE(stage);
    EXPECT_FALSE(stage->floorMapDatas);
    EXPECT_TRUE(stage->GetRandomMapFloorData().IsNull());
  }
}

TEST_F(StageDataSetTest, TheFloorKeyIsDrawnUniformlyAndItsIndexSaved) {
  AddStage(1, 1, kTwoFloors);
  std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(1, 1);
  ASSERT_TRUE(stage);

  // The drawn number is the index into the current floor's keys. Floor 1 has a single key, so 0 is
  // its only valid draw; on floor 2 a draw of 1 gives the second key.
  random.ints = {0};
  EXPECT_EQ("MapData_C1_S1_F1", stage->GetRandomMapFloorData());
  stage->SetFloor(2);
  random.ints = {1};
  EXPECT_EQ("MapData_C1_S1_F2b", stage->GetRandomMapFloorData());
  EXPECT_TRUE(random.ints.empty());

  // What is saved is the index, under the floor's number: floor 1 holds 0 and floor 2 holds 1.
  // GetCurrentFloorKeys turns these back into map keys through the layout, so a saved index means
  // something only together with the same layout.
  const auto saved = store.GetStageLoadData().floorDataIndex;
  EXPECT_EQ((base::OrderedMap<int32_t, int32_t>{{1, 0}, {2, 1}}), saved);
  ASSERT_TRUE(Stored("StageLoadCheck"));
  EXPECT_NE(std::string::npos, Stored("StageLoadCheck")->find(R"("floorDataIndex":{"1":0,"2":1})"));
  EXPECT_EQ((base::OrderedMap<int32_t, std::string>{{1, "MapData_C1_S1_F1"}, {2, "MapData_C1_S1_F2b"}}),
            stage->GetCurrentFloorKeys());
}

// Floors count from 1, so with two floors both 0 and 3 are outside. A floor whose list is empty is
// treated the same way, since there is nothing to draw from.
TEST_F(StageDataSetTest, AFloorOutsideTheLayoutGivesNoKeyAndSavesNothing) {
  AddStage(1, 1, R"([["MapData_A"],[]])");
  struct Case {
    const char* name;
    StageType type;
    int32_t floor;
  };
  const Case cases[] = {{"floor 0", StageType::Normal, 0},
                        {"past the last floor", StageType::Normal, 3},
                        {"a floor without keys", StageType::Normal, 2},
                        {"a stage without layout", StageType::Dungeon, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<StageDataSet> stage = StageDataSet::LoadStage(c.type, 1, 1);
    ASSERT_TRUE(stage);
    stage->SetFloor(c.floor);
    // Cleared after SetFloor, so the line checked below can only come from the draw.
    log.Clear();
    // The scripted random holds no draw: drawing would fail the test.
    EXPECT_TRUE(stage->GetRandomMapFloorData().IsNull());
    EXPECT_TRUE(log.Contains("GetRandomMapFloorData()"));
    EXPECT_TRUE(store.GetStageLoadData().floorDataIndex.empty());
  }
}

TEST_F(StageDataSetTest, TheRewardButtonShowsFromLineTwoExceptOnTheFirstStage) {
  struct Case {
    int32_t chapter, stage;
    bool byAddLine;
    int32_t line;  // the line set, or the lines added to line 1
    bool shown;
  };
  const Case cases[] = {
      {1, 1, false, 2, false}, {1, 2, false, 2, true}, {1, 2, false, 1, false}, {2, 1, false, 3, true},
      {1, 2, true, 1, true},   {1, 1, true, 1, false}, {1, 3, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chapter << "-" << c.stage << (c.byAddLine ? " add " : " set ")
                                    << c.line);
    std::shared_ptr<StageDataSet> stage = StageDataSet::LoadStage(StageType::Dungeon, c.chapter, c.stage);
    // Forgets the calls made before the line changes, so the list compared holds only what this
    // change caused.
    top.calls.clear();
    if (c.byAddLine)
      stage->AddLine(c.line);
    else
      stage->SetLineLevel(c.line);
    EXPECT_EQ(c.shown ? std::vector<std::string>{"AppearRewardButton()"} : std::vector<std::string>{},
              top.calls);
  }

  // The running stage's number decides for any record.
  std::shared_ptr<StageDataSet> running = StageDataSet::LoadStage(StageType::Dungeon, 1, 2);
  // In the cases above no stage was running and the record's own number counted. Here 1-2 is
  // running, so the button shows even though the line is set on the record of 1-1, which would
  // hide it by itself. The slot does not own the stage, so the local pointer has to keep it alive.
  RunningStageData::Set(running);
  std::shared_ptr<StageDataSet> first = StageDataSet::LoadStage(StageType::Dungeon, 1, 1);
  top.calls.clear();
  first->SetLineLevel(2);
  EXPECT_EQ(std::vector<std::string>{"AppearRewardButton()"}, top.calls);
}

TEST_F(StageDataSetTest, AddFloorPastTheLastFloorIsLoggedSavedAndShown) {
  AddStage(1, 1, R"([["MapData_A","MapData_B"]])");
  // The saved keys below end in 2 because of this difficulty. The room is saved while the floor is
  // still 1, so the ending is not the floor.
  store.SetStageDifficulty(StageType::Normal, DifficultyType::Expert);
  std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(1, 1);
  ASSERT_TRUE(stage);
  stage->SetCurrentMap("Room_3");
  EXPECT_EQ("Room_3", stage->CurrentMapData);
  EXPECT_EQ("Room_3", Stored("NormalStageLevelRoom_2"));

  // The layout has one floor, yet the step to floor 2 is not refused: the floor goes up, is saved,
  // and reaches the top bar in two calls. The log line is the only sign until a draw on that floor
  // gives no key.
  stage->AddFloor(1);
  EXPECT_EQ(2, stage->floorLevel);
  EXPECT_TRUE(log.Contains("1챕터 1스테이지 Room_3 맵에서 층 수가 1까지인데 그 이상 층2으로 접근 시도"));
  EXPECT_EQ("2", Stored("NormalStageLevelFloor_2"));
  EXPECT_EQ((std::vector<std::string>{"UpdateFloor(2)", "GameInfo_SetCurrentFloor(2)"}), top.calls);
  EXPECT_TRUE(stage->GetRandomMapFloorData().IsNull());
}

// A second room under the same key is refused and the first one stays. A missing key gives null
// and is logged together with the exception's name, but nothing is thrown to the caller.
TEST_F(StageDataSetTest, RoomsByKeyRefuseADuplicateAndReportAMissingKey) {
  StageDataSet stage;
  auto first = std::make_shared<MSP_TileDataSet>();
  auto second = std::make_shared<MSP_TileDataSet>();
  EXPECT_TRUE(stage.AddMapdatas("Room_A", first));
  EXPECT_FALSE(stage.AddMapdatas("Room_A", second));
  EXPECT_TRUE(log.Contains("AddMapdatas() / Room_A"));
  EXPECT_EQ(first, stage.GetMapData("Room_A"));

  log.Clear();
  EXPECT_FALSE(stage.GetMapData("Room_B"));
  EXPECT_TRUE(log.Contains("Room_B가 MapFloorDatas에 없음!!"));
  EXPECT_TRUE(log.Contains("KeyNotFoundException"));

  stage.ClearMapDatas();
  EXPECT_FALSE(stage.GetMapData("Room_A"));
}

TEST_F(StageDataSetTest, TheClearConditionAndTheFinalOneFromTheRow) {
  AddStage(1, 5, "[]");
  std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(1, 5);
  ASSERT_TRUE(stage);
  EXPECT_FALSE(stage->CheckBossStage());
  EXPECT_EQ(StageClearCondition::Boss, stage->GetFinalClearType());

  // All three boss conditions count as a boss stage, while Normal and EndlessTower do not. The
  // order matters for the log check after the loop: RaidBoss must directly follow Boss.
  const std::pair<StageClearCondition, bool> bosses[] = {{StageClearCondition::Normal, false},
                                                         {StageClearCondition::MiddleBoss, true},
                                                         {StageClearCondition::Boss, true},
                                                         {StageClearCondition::RaidBoss, true},
                                                         {StageClearCondition::EndlessTower, false}};
  for (const auto& [condition, boss] : bosses) {
    stage->UpdateStageClearType(condition);
    EXPECT_EQ(boss, stage->CheckBossStage()) << halvane::EnumToString(condition);
  }
  EXPECT_TRUE(log.Contains("스테이지 클리어조건 변경 Boss -> RaidBoss"));

  // Without the row (or without a stage key) the current condition stands.
  balance.Set_NormalStage(std::nullopt);
  log.Clear();
  EXPECT_EQ(StageClearCondition::EndlessTower, stage->GetFinalClearType());
  EXPECT_TRUE(log.Contains("NormalStage가 없음!"));
  EXPECT_EQ(StageClearCondition::None, StageDataSet::LoadStage(StageType::Pub, 1, 1)->GetFinalClearType());
}

// The total is the experience of the monsters placed in the current room, times the stage's rate
// for its difficulty. Mon_A gives 10 + 3 x 5 = 25 and Mon_B at level 0 its base of 4; Hard takes
// the second rate, 2.0, so the total is 58.
TEST_F(StageDataSetTest, TheRoomsMonsterExperienceAtTheStagesRate) {
  AddStage(1, 2, "[]", {1.0f, 2.0f});
  auto monster = [&](const char* key, int32_t base, int32_t perLevel) {
    auto row = halvane::testing::Row<halvane::MSP_Monster>(key);
    row->GetEXP_Base = base;
    row->GetEXP_LVUp = perLevel;
    balance.SetRow(key, row);
  };
  monster("Mon_A", 10, 3);
  monster("Mon_B", 4, 100);
  auto list = std::make_shared<halvane::MSP_TileMonsterDataSet>();
  auto place = [&](const char* key, int32_t level) {
    auto entry = std::make_shared<halvane::MSP_TileMonster>();
    entry->ID = key;
    entry->Level = level;
    list->Add(entry);
  };
  place("Mon_A", 5);
  // This monster has no row, so it is logged and adds nothing, and Mon_B after it still counts.
  place("Mon_Missing", 3);
  place("Mon_B", 0);
  links.monsterLists["Room_7"] = list;

  store.SetStageDifficulty(StageType::Normal, DifficultyType::Hard);
  std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(1, 2);
  ASSERT_TRUE(stage);
  EXPECT_EQ(0, stage->GetTotalMonsterEXP_ForDungeonMopup());  // no current room: no list
  stage->SetCurrentMap("Room_7");
  // Two numbers for three placed monsters: the one without a row draws none.
  random.ints = {0, 0};  // each monster's extra drops
  EXPECT_EQ((25 + 4) * 2, stage->GetTotalMonsterEXP_ForDungeonMopup());
  EXPECT_TRUE(log.Contains("Key Not Found : Mon_Missing"));
  // The first call, made before a room was set, already asked for a list, with an empty name.
  EXPECT_EQ((std::vector<std::string>{"", "Room_7"}), links.asked);
}

TEST_F(StageDataSetTest, TheStagesNoFlowStartsYet) {
  auto square = AddStage(1, 1, R"([["MapData_Square"]])");
  // The plaza reads its floors from the key "NormalStage_1" whatever its level is, so the same row
  // is stored under that key too. Level 4 below still finds it.
  balance.SetRow("NormalStage_1", square);
  std::shared_ptr<StageDataSet> plaza =
      StageDataSet::LoadSquareStage(halvane::GameDefine::SquareType::ServerSquare, 4);
  ASSERT_TRUE(plaza);
  EXPECT_EQ(StageType::Square, plaza->stageType);
  EXPECT_EQ(halvane::GameDefine::SquareType::ServerSquare, plaza->SquareType);
  EXPECT_EQ(4, plaza->level);
  EXPECT_EQ(square, plaza->gdeNormalStageData);
  EXPECT_EQ(StageClearCondition::Normal, plaza->stageClearType);
  EXPECT_EQ((StageDataSet::FloorLayout{{"MapData_Square"}}), plaza->floorMapDatas);

  auto royal = StageDataSet::LoadBattleRoyalStage(halvane::GameDefine::BattleType::CustomCreate,
                                                  halvane::GameDefine::BattleRoyalType::Water, 2);
  ASSERT_TRUE(royal);
  EXPECT_EQ(StageType::BattleRoyal, royal->stageType);
  EXPECT_EQ(halvane::GameDefine::BattleRoyalType::Water, royal->BattleRoyalType);
  EXPECT_EQ(2, royal->level);
  // The battle royal keeps its type and level but takes no row while loading.
  EXPECT_FALSE(royal->gdeNormalStageData);

  auto demo = StageDataSet::LoadDemoStage(halvane::GameDefine::DemoType::SkinCheck, "Costume_1", "Map_1");
  ASSERT_TRUE(demo);
  EXPECT_EQ(StageType::DemoPlay, demo->stageType);
  EXPECT_EQ(1, demo->floorLevel);
  // The skin rides on the record; the map is its one floor.
  EXPECT_EQ("Costume_1", demo->stageCustomValue_String.str());
  EXPECT_EQ(StageDataSet::FloorLayout{{"Map_1"}}, demo->floorMapDatas);
  random.ints = {0};
  EXPECT_EQ("Map_1", demo->GetRandomMapFloorData().str());

  // A forced stage has neither a type nor a floor: it stands on floor 0, where the other loaders
  // tested here start on floor 1.
  auto forced = StageDataSet::LoadStageForce(5);
  ASSERT_TRUE(forced);
  EXPECT_EQ(StageType::None, forced->stageType);
  EXPECT_EQ(0, forced->floorLevel);
  // This overload takes a difficulty in place of the stage number, and it builds nothing.
  EXPECT_FALSE(StageDataSet::LoadNormalStage(3, DifficultyType::Hard));

  // Experience is added up on the record: 2.5 + 1.0 = 3.5.
  forced->AddEXP(2.5f);
  forced->AddEXP(1.0f);
  EXPECT_FLOAT_EQ(3.5f, forced->GetEXP());
  EXPECT_TRUE(forced->GetFirstRewardList().empty());

  // The plaza cannot do without its row, so with the table gone it is not built at all.
  balance.Set_NormalStage(std::nullopt);
  EXPECT_FALSE(StageDataSet::LoadSquareStage(halvane::GameDefine::SquareType::ServerSquare, 1));
}

// The slot only watches the stage. Whoever runs the stage must hold it, and once the last owner
// lets go the slot reads none by itself, with no call to Clear.
TEST_F(StageDataSetTest, TheRunningSlotReadsNoneOnceTheOwnerLetsGo) {
  EXPECT_FALSE(RunningStageData::Get());
  auto owned = StageDataSet::LoadStage(StageType::Dungeon, 1, 1);
  RunningStageData::Set(owned);
  EXPECT_EQ(owned, RunningStageData::Get());
  owned.reset();
  EXPECT_FALSE(RunningStageData::Get());
}

}  // namespace
