/*
 * Runs the store that keeps a run's records as text under named keys, using a fixture that
 * provides the store, its links and raw access to the keys. Put plants a text and Stored returns
 * what a setter or getter left behind, so the cases pin both the value read and the exact text on
 * the device. Steps inside one test build on the records of earlier steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/LogSink.h"
#include "save/StageKeysStore.h"

using namespace halvane;
using GameDefine::DifficultyType;
using GameDefine::DungeonType;
using GameDefine::StageType;
using stagekeys::StageKeysTest;

// The cut is made on the magnitude: 0.05 and -0.05 both read as 0, while 0.1 itself and -3 come
// back unchanged. With nothing stored the result is 500.
TEST_F(StageKeysTest, HeroHPNearZeroReadsAsFallen) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    float expected;
  };
  const Case cases[] = {{nullptr, 500.0f}, {"0.05", 0.0f},    {"-0.05", 0.0f}, {"0.1", 0.1f},
                        {"0", 0.0f},       {"250.5", 250.5f}, {"-3", -3.0f}};
  int32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
    // The index is the position in the table, so each case has its own key and the nullptr case
    // really finds none.
    if (c.stored) Put("StageHeroCurrentHP_" + std::to_string(index), c.stored);
    EXPECT_EQ(c.expected, store.GetStageHeroCurrentHP(index));
    ++index;
  }
  // Full HP is the largest float, stored with seven digits.
  store.SetStageHeroCurrentHP(std::numeric_limits<float>::max(), 4);
  EXPECT_EQ("3.402823E+38", Stored("StageHeroCurrentHP_4"));
  // Seven digits round the largest float down, so the value read back is a little smaller and must
  // not be compared with max().
  EXPECT_EQ(3.402823e38f, store.GetStageHeroCurrentHP(4));
}

// These getters also write: reading a missing record stores its default text, which later reads
// then find.
TEST_F(StageKeysTest, RunRecordsAreCreatedAndStoredOnTheirFirstRead) {
  const StageLoadData load = store.GetStageLoadData();
  EXPECT_EQ(StageType::Normal, load.loadStageType);
  EXPECT_EQ(DungeonType::Fire, load.loadDungeonType);
  EXPECT_EQ(1, load.loadStageLevel);
  EXPECT_EQ(SaveJson::Serialize(StageLoadData{}), Stored("StageLoadCheck"));
  store.GetStageFloorPass();
  EXPECT_EQ(R"({"datas":{}})", Stored("StageFloorPass"));
  store.GetStageRepeatData();
  EXPECT_EQ(R"({"datas":{}})", Stored("StageRepeatCount"));
  store.GetGameResultData();
  EXPECT_EQ(SaveJson::Serialize(Data_InGameResult{}), Stored("InGameResultData"));
}

TEST_F(StageKeysTest, ADamagedRunRecordIsLeftForTheNextChangeToReplace) {
  platform::LogCapture log;
  Put("StageLoadCheck", "{not json");
  EXPECT_EQ(StageLoadData{}, store.GetStageLoadData());
  EXPECT_EQ("{not json", Stored("StageLoadCheck"));
  // The setter starts from the default record because the stored text can't be read, then writes a
  // whole new text over it.
  store.SetStageLoadDataCleared(true);
  EXPECT_TRUE(store.GetStageLoadData().IsStageCleared);
}

TEST_F(StageKeysTest, TheResumeRecordIsChangedThroughTheStore) {
  struct Case {
    const char* name;
    // Holding the call as a function lets the three overloads share one set of checks.
    std::function<void(UserSecureDataManager&)> set;
    bool cleared;
    StageType type;
    DungeonType dungeon;
    base::Text boss;
  };
  // The dungeon overload is given true but is expected to store false, unlike the other two, which
  // store the flag they are given.
  const Case cases[] = {
      {"type and level",
       [](auto& s) { s.SetETCStageLoadData(true, StageType::Pub, 4); },
       true,
       StageType::Pub,
       DungeonType::Fire,
       {}},
      {"with dungeon",
       [](auto& s) { s.SetETCStageLoadData(true, StageType::Dungeon, DungeonType::Land, 4); },
       false,
       StageType::Dungeon,
       DungeonType::Land,
       {}},
      {"with raid boss",
       [](auto& s) { s.SetETCStageLoadData(false, StageType::Raid, base::Text("Boss_2"), 4); }, false,
       StageType::Raid, DungeonType::Fire, "Boss_2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetJson("StageLoadCheck", StageLoadData{});
    // The flag starts as the opposite of the expected one, so a setter that left it alone would
    // fail.
    store.SetStageLoadDataCleared(!c.cleared);
    c.set(store);
    const StageLoadData load = store.GetStageLoadData();
    EXPECT_EQ(c.cleared, load.IsStageCleared);
    EXPECT_EQ(c.type, load.loadStageType);
    EXPECT_EQ(c.dungeon, load.loadDungeonType);
    EXPECT_EQ(c.boss, load.RaidBossKey);
    EXPECT_EQ(4, load.loadStageLevel);
  }

  // The loop left level 4 and Boss_2 in the record. Reading 6 and Boss_5 below shows that these
  // changes also bring in the running stage.
  links.running = StageLoadData::RunningStage{StageType::Raid, 6, DungeonType::Water, "Boss_5"};
  store.SetNPCEncounterData(ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true);
  store.SetStageMopupCheckData({3, 10}, true);
  store.SetStageLoadDataFloorIndex(2, 1);
  // The second call replaces the 1 for the same key, and a 0 is kept as an entry, since at(2)
  // would throw without one.
  store.SetStageLoadDataFloorIndex(2, 0);
  StageLoadData load = store.GetStageLoadData();
  EXPECT_EQ(base::Text("Boss_5"), load.RaidBossKey);
  EXPECT_EQ(6, load.loadStageLevel);
  EXPECT_TRUE(load.CheckStageMopup(3, 10));
  EXPECT_EQ(0, store.GetStageLoadDataFloorIndex().at(2));
  store.InitNPCEncounterData();
  EXPECT_TRUE(store.GetStageLoadData().npcEncounter.empty());
  store.InitStageLoadData();
  load = store.GetStageLoadData();
  EXPECT_FALSE(load.CheckStageMopup(3, 10));
  EXPECT_TRUE(load.floorDataIndex.empty());

  store.AddStageFloorPass(1, 2, 3);
  EXPECT_EQ(R"({"datas":{"1":{"2":{"index":3,"state":2}}}})", Stored("StageFloorPass"));
  // Clearing leaves an empty record under the key, not a missing key.
  store.ClearStageFloorPass();
  EXPECT_EQ(R"({"datas":{}})", Stored("StageFloorPass"));
}

TEST_F(StageKeysTest, FailCheckResurrectionsAndRepeatCounters) {
  EXPECT_EQ(1, store.GetStageFailCheck_Stage());
  EXPECT_FALSE(store.GetStageFailCheck());
  store.SetStageFailCheck(true, 7);
  EXPECT_EQ(R"({"Item1":true,"Item2":7})", Stored("StageFailCheck"));
  EXPECT_EQ(7, store.GetStageFailCheck_Stage());
  EXPECT_TRUE(store.GetStageFailCheck());
  store.SetStageFailCheck(false, 7);
  // With the flag off the stage reads as 1, even though 7 was passed along with it.
  EXPECT_EQ(1, store.GetStageFailCheck_Stage());

  EXPECT_EQ(0, store.GetStageResurrectionCount("Chapter1_Stage3"));
  store.SetStageResurrectionCount("Chapter1_Stage3", 3);
  store.SetStageResurrectionCount_AD("Chapter1_Stage3", 1);
  // The AD count is kept apart: setting it to 1 leaves the 3 here untouched.
  EXPECT_EQ(R"({"Item1":"Chapter1_Stage3","Item2":3})", Stored("StageResurrectionCount"));
  EXPECT_EQ(3, store.GetStageResurrectionCount("Chapter1_Stage3"));
  // The record holds one stage name with its count. Any other name reads as 0, and the comparison
  // is case-sensitive.
  EXPECT_EQ(0, store.GetStageResurrectionCount("Chapter1_Stage4"));
  EXPECT_EQ(0, store.GetStageResurrectionCount("chapter1_stage3"));
  EXPECT_EQ(1, store.GetStageResurrectionCount_AD("Chapter1_Stage3"));

  store.AddStageRepeatCount(StageType::Normal, 5, ItemDropType::Supporter);
  store.AddStageRepeatCount(StageType::Normal, 5, ItemDropType::Supporter);
  EXPECT_EQ(2, store.GetStageRepeatCount(StageType::Normal, 5, ItemDropType::Supporter));
  EXPECT_EQ(0, store.GetStageRepeatCount(StageType::Normal, 5, ItemDropType::Gold));
  EXPECT_EQ(R"({"datas":{"Normal_5_Supporter":2}})", Stored("StageRepeatCount"));
  // Removing erases the entry, where a reset would have left a 0 in the text.
  store.RemoveStageRepeatCount(StageType::Normal, 5, ItemDropType::Supporter);
  EXPECT_EQ(R"({"datas":{}})", Stored("StageRepeatCount"));
}

TEST_F(StageKeysTest, RunningAndBestResults) {
  Data_InGameResult result = store.GetGameResultData();
  result.Init_StageData(StageType::Normal, 1, 3, DifficultyType::Hard);
  result.AddKillCount(4);
  result.AddObtainedSupporter(2);
  store.SetGameResultData(result);
  store.InitGameResultData();
  const Data_InGameResult reset = store.GetGameResultData();
  // The reset drops the kills but keeps the supporters and the stage the result belongs to.
  EXPECT_EQ(0, reset.killCount);
  EXPECT_EQ(2, reset.obtainedSupporter);
  EXPECT_EQ(3, reset.stageLevel);

  // With no best result stored yet, the getter stores the one it is given and returns it.
  EXPECT_EQ(result, store.GetGameBestResultData(result));
  EXPECT_EQ(SaveJson::Serialize(result), Stored("InGameBestResultData_1_1_3_1"));
  Data_InGameResult better = result;
  better.killCount = 99;
  // Once a best result exists the argument only selects the key: 99 kills don't replace the stored
  // 4.
  EXPECT_EQ(result, store.GetGameBestResultData(better));
}

TEST_F(StageKeysTest, SwitchesTutorialsAndTheTempleAttempt) {
  EXPECT_FALSE(store.GetInGameAutoPlay());
  store.SetInGameAutoPlay(true);
  EXPECT_EQ("True", Stored("InGameAutoPlay"));
  EXPECT_TRUE(store.GetInGameAutoPlay());
  EXPECT_EQ(0, store.GetInGameTutorial("Dash"));
  store.SetInGameTutorial("Dash", 2);
  EXPECT_EQ(2, store.GetInGameTutorial("Dash"));

  // An attempt never stored reads as nullopt, but InitTempData stores a zeroed record, so
  // afterwards a value comes back.
  EXPECT_EQ(std::nullopt, store.GetTempleTempData());
  store.SetTempleTempData(true, true, 3, -2);
  EXPECT_EQ(TempleTempData(true, true, 3, -2), store.GetTempleTempData());
  store.InitTempData();
  EXPECT_EQ(TempleTempData(false, false, 0, 0), store.GetTempleTempData());
}
