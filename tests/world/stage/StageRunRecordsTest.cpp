/*
 * Checks the records kept about a stage run: what stage is loaded and whom the player met there,
 * which rooms were passed, how often something dropped, and the totals of the run. The records are
 * plain data filled through their methods, so the tests call those in sequence and then read the
 * public maps and fields directly. Several of these maps use text keys built from the arguments,
 * and the tests pin down that format. Much of the rest concerns what a reset or a second write
 * keeps and what it replaces.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "save/Data_InGameResult.h"
#include "save/StageCountData.h"
#include "save/StageFloorPass.h"
#include "save/StageLoadData.h"

using namespace halvane;
using GameDefine::DungeonType;
using GameDefine::ElementalType;
using GameDefine::StageType;

namespace {

// Times differ only in their second, which must stay within 0 to 59. Played time is counted in
// ticks of 100 nanoseconds, so one second is 10,000,000.
base::DateTime At(int second) {
  return base::DateTime(2026, 4, 1, 12, 0, second, 0, base::DateTimeKind::Utc);
}

}  // namespace

TEST(StageLoadDataTest, MopupChecksAreKeyedByTheExactRange) {
  StageLoadData data;
  data.AddStageMopupCheck({3, 10}, true);
  EXPECT_EQ(std::vector<std::string>{"(3, 10)"}, [&] {
    std::vector<std::string> keys;
    for (const auto& [key, done] : data.mopupCheck) keys.push_back(key);
    return keys;
  }());
  EXPECT_TRUE(data.CheckStageMopup(3, 10));
  // The range is matched as a whole through its text key: a check for 3 to 10 says nothing about 3
  // to 11. An entry stored as false reads the same as one that was never stored.
  EXPECT_FALSE(data.CheckStageMopup(3, 11));
  data.AddStageMopupCheck({3, 11}, false);
  EXPECT_FALSE(data.CheckStageMopup(3, 11));
}

TEST(StageLoadDataTest, ANewRunForgetsTheRoomStateButKeepsTheRecordedStage) {
  StageLoadData data;
  // Every piece of state checked below is first given a value other than its cleared one, so that
  // the reset has something to undo. The stage type, dungeon kind and level come from this call
  // and must outlive it.
  data.InitStageDatas(StageType::Dungeon, DungeonType::Water, 4);
  data.SetCleared(true);
  data.SetPub(true);
  data.SetCurrentFloorIndex(2, 1);
  data.AddStageMopupCheck({1, 2}, true);
  data.AddNPCEncounter(ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true, nullptr);

  data.InitStageLoadData();
  EXPECT_FALSE(data.IsStageCleared);
  EXPECT_FALSE(data.IsPub);
  EXPECT_TRUE(data.npcEncounter.empty());
  EXPECT_TRUE(data.mopupCheck.empty());
  EXPECT_TRUE(data.floorDataIndex.empty());
  EXPECT_EQ(StageType::Dungeon, data.loadStageType);
  EXPECT_EQ(DungeonType::Water, data.loadDungeonType);
  EXPECT_EQ(4, data.loadStageLevel);
}

TEST(StageLoadDataTest, AnEncounterRecordsTheRunningStageItWasMetIn) {
  struct Case {
    const char* name;
    std::optional<StageLoadData::RunningStage> running;
    StageType type;
    int32_t level;
    DungeonType dungeon;
    base::Text boss;
  };
  // Each row carries a value the stage type should ignore, to show that it is not copied: the raid
  // passes Land but the dungeon stays Fire, the dungeon passes Boss_9 but the seeded Boss_1 stays.
  // The normal stage takes neither its dungeon kind nor its boss.
  const Case cases[] = {
      {"raid: its boss, the dungeon kept",
       StageLoadData::RunningStage{StageType::Raid, 3, DungeonType::Land, "Boss_7"}, StageType::Raid, 3,
       DungeonType::Fire, "Boss_7"},
      {"dungeon: its kind, the boss kept",
       StageLoadData::RunningStage{StageType::Dungeon, 6, DungeonType::Wind, "Boss_9"}, StageType::Dungeon, 6,
       DungeonType::Wind, "Boss_1"},
      {"endless tower: its kind",
       StageLoadData::RunningStage{StageType::EndlessTower, 9, DungeonType::Dark, {}},
       StageType::EndlessTower, 9, DungeonType::Dark, "Boss_1"},
      {"normal: type and level only",
       StageLoadData::RunningStage{StageType::Normal, 2, DungeonType::Gold, "X"}, StageType::Normal, 2,
       DungeonType::Fire, "Boss_1"},
      {"no running stage: the encounter only", std::nullopt, StageType::Normal, 1, DungeonType::Fire,
       "Boss_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageLoadData data;
    data.RaidBossKey = "Boss_1";
    // A null pointer stands for no running stage; the type, level and dungeon then keep their
    // initial values, while the encounter is recorded all the same.
    data.AddNPCEncounter(ZF_TileProperty_Type::Map_Object_NPC_ClearBoss, true,
                         c.running ? &*c.running : nullptr);
    EXPECT_EQ(c.type, data.loadStageType);
    EXPECT_EQ(c.level, data.loadStageLevel);
    EXPECT_EQ(c.dungeon, data.loadDungeonType);
    EXPECT_EQ(c.boss, data.RaidBossKey);
    ASSERT_EQ(1u, data.npcEncounter.size());
    EXPECT_TRUE(data.npcEncounter.at(ZF_TileProperty_Type::Map_Object_NPC_ClearBoss));
  }
}

TEST(StageLoadDataTest, EveryFormOfTheNextStageForgetsTheEncounters) {
  StageLoadData data;
  data.AddNPCEncounter(ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true, nullptr);
  data.InitStageDatas(StageType::Raid, base::Text("Boss_3"), 5);
  EXPECT_TRUE(data.npcEncounter.empty());
  EXPECT_EQ(base::Text("Boss_3"), data.RaidBossKey);

  // The encounter is added again because the call above already emptied the map; without it the
  // next check would hold whatever this form does.
  data.AddNPCEncounter(ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true, nullptr);
  data.InitStageDatas(StageType::Pub, 7);
  EXPECT_TRUE(data.npcEncounter.empty());
  EXPECT_EQ(StageType::Pub, data.loadStageType);
  EXPECT_EQ(7, data.loadStageLevel);
}

TEST(StageFloorPassTest, ALineHoldsOnlyItsLastPassedRoom) {
  StageFloorPass pass;
  pass.AddFloorPass(2, 3, 1);
  pass.AddFloorPass(2, 3, 0);
  pass.AddFloorPass(2, 4, 2);
  ASSERT_EQ(1u, pass.datas.size());
  ASSERT_EQ(2u, pass.datas.at(2).size());
  EXPECT_EQ(0, pass.datas.at(2).at(3).index);
  EXPECT_EQ(MinimapNodeState::PlayerOnStep, pass.datas.at(2).at(3).state);
  pass.Clear();
  EXPECT_TRUE(pass.datas.empty());
}

TEST(StageCountDataTest, CountersPerStageAndDropKind) {
  StageCountData counts;
  EXPECT_EQ("Normal_5_Supporter", StageCountData::Key(StageType::Normal, 5, ItemDropType::Supporter));
  // A read adds the counter it did not find.
  EXPECT_EQ(0, counts.GetCount(StageType::Normal, 5, ItemDropType::Gold));
  // Reading is therefore not free of side effects: asking for a counter leaves a zero entry in the
  // map, which RemoveAllCount has to clear as well.
  EXPECT_TRUE(counts.datas.contains("Normal_5_Gold"));
  counts.AddCount(StageType::Normal, 5, ItemDropType::Supporter);
  counts.AddCount(StageType::Normal, 5, ItemDropType::Supporter);
  counts.AddCount(StageType::Normal, 6, ItemDropType::Supporter);
  counts.SetCount(StageType::Dungeon, 5, ItemDropType::Item, 9);
  EXPECT_EQ(2, counts.GetCount(StageType::Normal, 5, ItemDropType::Supporter));
  EXPECT_EQ(9, counts.GetCount(StageType::Dungeon, 5, ItemDropType::Item));

  counts.RemoveCount(StageType::Normal, 6, ItemDropType::Supporter);
  EXPECT_FALSE(counts.datas.contains("Normal_6_Supporter"));
  // Normal_5_Gold and Normal_5_Supporter both go at once, whatever their drop kind. Dungeon_5_Item
  // has the same level but another stage type and stays.
  counts.RemoveAllCount(StageType::Normal, 5);
  EXPECT_EQ(std::vector<std::string>{"Dungeon_5_Item"}, [&] {
    std::vector<std::string> keys;
    for (const auto& [key, count] : counts.datas) keys.push_back(key);
    return keys;
  }());
}

TEST(InGameResultTest, ARoomKeepsItsFirstTimeScaledInWholeSteps) {
  struct Case {
    float timeScale;
    int64_t ticks;
  };
  // The scale is cut to a whole number before it multiplies the 30 seconds, or 300,000,000 ticks:
  // 1.5 counts as 1, and 0.5 counts as 0 and leaves no time at all.
  const Case cases[] = {{2.0f, 600'000'000}, {1.5f, 300'000'000}, {1.0f, 300'000'000}, {0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    Data_InGameResult result;
    result.AddPlayedTime(2, 3, At(0), At(30), c.timeScale);
    // The room already has its entry, so these 50 seconds are dropped. At scale 1.0 they would
    // otherwise have made it 500,000,000.
    result.AddPlayedTime(2, 3, At(0), At(50), c.timeScale);
    EXPECT_EQ(c.ticks, result.playedTimeTicks.at("2_3"));
    EXPECT_EQ(c.ticks, result.GetTotalPlayedTime());
  }
  // After a resurrection the room played again records its new time.
  Data_InGameResult result;
  result.AddPlayedTime(1, 1, At(0), At(10), 1.0f);
  // Without this removal the first time, 10 seconds, would stay and the replay would be ignored.
  result.TryRemovePlayedTime(1, 1);
  result.AddPlayedTime(1, 1, At(0), At(20), 1.0f);
  EXPECT_EQ(200'000'000, result.GetTotalPlayedTime());
}

TEST(InGameResultTest, KillsCountPerElementAndAMissingMonsterCountsNowhere) {
  Data_InGameResult result;
  result.AddKillMon(ElementalType::Fire);
  result.AddKillMon(ElementalType::Water);
  result.AddKillMon(ElementalType::Fire);
  // A kill without an element adds neither to the total nor to the map: four calls give a count of
  // 3 and two elements.
  result.AddKillMon(std::nullopt);
  EXPECT_EQ(3, result.killCount);
  EXPECT_EQ(2, result.elementalKillCnt.at(ElementalType::Fire));
  EXPECT_EQ(1, result.elementalKillCnt.at(ElementalType::Water));
  EXPECT_EQ(2u, result.elementalKillCnt.size());
}

TEST(InGameResultTest, ResetKeepsTheStageAndTheSupportersGained) {
  Data_InGameResult result;
  result.Init_StageData(StageType::Normal, 2, 7, GameDefine::DifficultyType::Hard);
  result.AddObtainedGold(10);
  result.AddObtainedSupporter(3);
  result.AddObtainedEquipments(4, 2);
  result.AddKillMon(ElementalType::Land);
  result.AddHeroDeadCount(1);
  result.AddPlayedTime(1, 1, At(0), At(1), 1.0f);
  result.useHeroSkill["Skill_1"] = 2;
  result.totalItemTemp["Item_ETC_1"] = 5;
  result.AddResurrectionCount(1);

  result.Init_Data();
  // The expected value starts from a fresh result and sets only what survives, so any other field
  // that Init_Data leaves behind and the comparison covers makes the test fail.
  Data_InGameResult expected;
  expected.stageType = StageType::Normal;
  expected.chapter = 2;
  expected.stageLevel = 7;
  expected.difficultyType = GameDefine::DifficultyType::Hard;
  expected.obtainedSupporter = 3;
  EXPECT_EQ(expected, result);
}

TEST(InGameResultTest, TheBestRecordKeepsTheBetterOfEachTotal) {
  Data_InGameResult best;
  best.killCount = 5;
  best.heal = 100;
  best.damageReceived = 50;
  best.obtainedEquipments[1] = 2;
  best.playedTimeTicks["1_1"] = 900;
  best.AddHeroDeadCount(0);

  Data_InGameResult other;
  other.killCount = 8;
  other.heal = 300;
  other.damageReceived = 20;
  other.obtainedEquipments[3] = 5;
  other.playedTimeTicks["1_1"] = 400;
  other.playedTimeTicks["1_2"] = 600;
  other.AddHeroDeadCount(2);

  // Better means higher for kills and equipment but lower for healing, damage received, time and
  // deaths. Equipment is compared by its total, 5 against 2, and the winning map replaces the old
  // one whole, so the entry under 1 does not survive.
  best.UpdateBestData(other);
  EXPECT_EQ(8, best.killCount);
  EXPECT_EQ(100, best.heal);
  EXPECT_EQ(20, best.damageReceived);
  EXPECT_EQ(other.obtainedEquipments, best.obtainedEquipments);
  EXPECT_EQ(900, best.GetTotalPlayedTime());  // 1000 is no better
  // Both sides have one death in total. A tie keeps the existing map, which shows in the entry for
  // hero 0 still being there instead of the one for hero 2.
  EXPECT_EQ(1, best.GetTotalDeadCount());
  EXPECT_TRUE(best.heroDeadCount.contains(0));
}
