#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "save/IUserDataServer.h"
#include "save/StageDataUtils.h"
#include "world/stage/data/StageDataFixture.h"

using halvane::RunningStageData;
using halvane::StageDataSet;
using halvane::StageDataUtils;
using halvane::GameDefine::DifficultyType;
using halvane::GameDefine::MonsterGrade;
using halvane::GameDefine::StageClearCondition;
using halvane::GameDefine::StageType;

namespace {

// The game server's copy of the user data keys, answering at once.
class ServerCopy : public halvane::IUserDataServer {
 public:
  // Keyed by the full user data key. A key that is not in the map is still answered, with a
  // default `base::Text`.
  std::map<std::string, base::Text> values;
  engine::Task<std::optional<std::vector<halvane::UserDataEntry>>> GetData(
      std::vector<std::string> keys) override {
    // The reply holds one entry for each requested key, in the order asked, so a caller can tell
    // that a missing key was looked up and had no value.
    std::vector<halvane::UserDataEntry> entries;
    for (const auto& key : keys) {
      const auto it = values.find(key);
      entries.push_back({key, it == values.end() ? base::Text() : it->second});
    }
    // The result is set before the task is handed out, so the task is already complete when the
    // caller gets it. The purchase test depends on this, as it reads `Result()` without running
    // any scheduler.
    engine::TaskCompletionSource<std::optional<std::vector<halvane::UserDataEntry>>> source;
    source.TrySetResult(std::move(entries));
    return source.GetTask();
  }
};

// Adds the two set-up steps these tests repeat: the stages-per-chapter list and a running stage.
class StageDataUtilsTest : public stagedata::StageDataTest {
 protected:
  // Entry n of the list is the number of stages in chapter n + 1, so {10, 15} makes chapter 1
  // levels 1 to 10 and chapter 2 levels 11 to 25.
  void SetCounts(std::vector<int32_t> counts) {
    auto row = halvane::testing::Row<halvane::MSP_Game_Base>("Game_Base_StagePerChapter");
    row->Var_2 = std::move(counts);
    balance.SetRow(row->Key.str(), row);
  }
  // Loads stage 1-1 of the given type and makes it the running one. A normal stage gets its row
  // first; the other type used here, a dungeon, is loaded without one. The assertion returns from
  // this helper only, so the calling test goes on after a failed load.
  void Run(StageType type) {
    if (type == StageType::Normal) AddStage(1, 1, "[]");
    running = StageDataSet::LoadStage(type, 1, 1);
    ASSERT_TRUE(running);
    RunningStageData::Set(running);
  }
  std::shared_ptr<StageDataSet> running;
};

// Level 12 lies in chapter 2, which starts at 10 + 1 = 11, ends at 10 + 15 = 25 and has 12 as its
// stage 2.
TEST_F(StageDataUtilsTest, ChapterArithmeticOverTheCountList) {
  SetCounts({10, 15});
  struct Case {
    const char* name;
    int32_t (*op)(int32_t);
    int32_t argument, expected;
  };
  // Arguments past the list have fixed answers. Level 40 is beyond 25, so its start falls back to
  // 1 and its last level to 50. Chapter 3 does not exist either: its start is 26, one past the
  // last level, while its last stage stays at 25.
  const Case cases[] = {
      {"GetStageStartLevel", StageDataUtils::GetStageStartLevel, 12, 11},
      {"GetStageStartLevel", StageDataUtils::GetStageStartLevel, 10, 1},
      {"GetStageStartLevel", StageDataUtils::GetStageStartLevel, 40, 1},
      {"GetStageLastLevel", StageDataUtils::GetStageLastLevel, 12, 25},
      {"GetStageLastLevel", StageDataUtils::GetStageLastLevel, 3, 10},
      {"GetStageLastLevel", StageDataUtils::GetStageLastLevel, 40, 50},
      {"GetChapterStage", StageDataUtils::GetChapterStage, 12, 2},
      {"GetChapterStage", StageDataUtils::GetChapterStage, 10, 10},
      {"GetChapterStartStage", StageDataUtils::GetChapterStartStage, 2, 11},
      {"GetChapterStartStage", StageDataUtils::GetChapterStartStage, 1, 1},
      {"GetChapterStartStage", StageDataUtils::GetChapterStartStage, 3, 26},
      {"GetChapterLastStage", StageDataUtils::GetChapterLastStage, 2, 25},
      {"GetChapterLastStage", StageDataUtils::GetChapterLastStage, 1, 10},
      {"GetChapterLastStage", StageDataUtils::GetChapterLastStage, 3, 25},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.op(c.argument)) << c.name << "(" << c.argument << ")";
  EXPECT_EQ(10, StageDataUtils::CurrentMaxStage());
  EXPECT_TRUE(StageDataUtils::CheckChapterFirstStage(11));
  EXPECT_FALSE(StageDataUtils::CheckChapterFirstStage(12));
  EXPECT_TRUE(StageDataUtils::CheckChapterLastStage(25));
  // The out-of-range arguments above must not be reported as missing rows, because the count row
  // itself is present.
  EXPECT_FALSE(log.Contains("Key Not Found"));

  // Never cleared: how far the level reaches into the chapter; once cleared, the whole chapter.
  const std::pair<std::pair<int32_t, int32_t>, int32_t> reached[] = {
      {{4, 1}, 4}, {{12, 1}, 10}, {{12, 2}, 2}, {{8, 2}, 0}};
  // The offset into the chapter is held between 0 and the chapter's size: level 12 in chapter 1
  // gives 10, level 12 in chapter 2 gives 12 - 10 = 2, and level 8 has not reached chapter 2, so
  // it gives 0.
  for (const auto& [asked, expected] : reached)
    EXPECT_EQ(expected, StageDataUtils::GetReachedStage(asked.first, asked.second))
        << asked.first << ", " << asked.second;
  // Has to come after the table, whose chapter 2 cases expect an uncleared chapter. Level 8 now
  // gives all 15 stages.
  store.AddChapterClearCount(DifficultyType::Normal, 2);
  EXPECT_EQ(15, StageDataUtils::GetReachedStage(8, 2));
}

TEST_F(StageDataUtilsTest, WithoutTheCountRowThereAreNoChapters) {
  EXPECT_EQ(1, StageDataUtils::GetStageStartLevel(5));
  EXPECT_EQ(1, StageDataUtils::GetChapterStartStage(1));
  EXPECT_EQ(5, StageDataUtils::GetChapterStage(5));
  // Checked between the two groups on purpose: the three calls above fall back silently, while the
  // calls below report the missing row.
  EXPECT_FALSE(log.Contains("Key Not Found"));
  EXPECT_EQ(50, StageDataUtils::GetStageLastLevel(5));
  EXPECT_EQ(0, StageDataUtils::GetChapterLastStage(1));
  EXPECT_TRUE(log.Contains("Key Not Found : Game_Base_StagePerChapter"));
}

TEST_F(StageDataUtilsTest, NextStagesAndBossStages) {
  // The count says five stages but only three are added, which tells the sources apart: the
  // chapter's last normal stage follows the added stages and is 3, while the boss search from
  // stage 4 finds no boss and ends at 5.
  SetCounts({5});
  for (int32_t s = 1; s <= 3; ++s) AddStage(1, s, "[]");
  EXPECT_EQ(std::make_pair(1, 2), StageDataUtils::GetNextStageOfNormal(1, 1));
  EXPECT_TRUE(StageDataUtils::CheckLastNormalOfChapter(1, 3));
  // One chapter: the last stage has no next one.
  EXPECT_EQ(std::make_pair(1, 3), StageDataUtils::GetNextStageOfNormal(1, 3));

  auto boss = halvane::testing::Row<halvane::MSP_NormalStage>("NormalStage_3");
  boss->StageType = static_cast<int32_t>(StageClearCondition::Boss);
  balance.SetRow("NormalStage_3", boss);
  EXPECT_EQ(3, StageDataUtils::GetNextBossNormalStage(1));
  EXPECT_EQ(5, StageDataUtils::GetNextBossNormalStage(4));

  auto chapter = halvane::testing::Row<halvane::MSP_MainChapter>("MainChapter_1");
  // This list has two names, so the last stage read from it is 2, different from both the three
  // added stages and the count of five.
  chapter->StageCnt = std::vector<base::Text>{"Chapter1_Stage1", "Chapter1_Stage2"};
  balance.SetRow("MainChapter_1", chapter);
  EXPECT_FALSE(StageDataUtils::CheckNormalChapterLastStage(1, 1));
  EXPECT_TRUE(StageDataUtils::CheckNormalChapterLastStage(1, 2));
  EXPECT_EQ(2, StageDataUtils::GetNormalChapterLastStage(1));
  EXPECT_EQ(0, StageDataUtils::GetNormalChapterLastStage(2));
  EXPECT_TRUE(log.Contains("Key Not Found : MainChapter_2"));
}

TEST_F(StageDataUtilsTest, ClearChecksFromTheSavedProgress) {
  // Stage 0 counts as cleared with nothing saved, but never as perfectly cleared here.
  EXPECT_TRUE(StageDataUtils::CheckStageClear("Chapter1_Stage0"));
  EXPECT_FALSE(StageDataUtils::CheckStagePerfectClear("Chapter1_Stage0"));
  EXPECT_FALSE(StageDataUtils::CheckStageClear("Chapter1_Stage1"));
  // A saved star entry is enough for a clear, even when the value in it is 0.
  store.SetStageStarData("Chapter1_Stage1", {0});
  EXPECT_TRUE(StageDataUtils::CheckStageClear("Chapter1_Stage1"));

  // Cleared only at the highest difficulty: not a clear below it, but one over all of them.
  store.AddChapterClearCount(DifficultyType::Penance7, 1);
  EXPECT_FALSE(StageDataUtils::CheckChapterClear(1));
  EXPECT_TRUE(StageDataUtils::CheckChapterClear(DifficultyType::Penance7, 1));
  EXPECT_TRUE(StageDataUtils::CheckChapterClear_WithAllDifficulty(1));
  EXPECT_EQ(1, StageDataUtils::GetMaxClearChapter(DifficultyType::Penance7));
  EXPECT_EQ(0, StageDataUtils::GetMaxClearChapter(DifficultyType::Normal));
  store.AddChapterClearCount(DifficultyType::Hard, 1);
  EXPECT_TRUE(StageDataUtils::CheckChapterClear(1));

  // Asked before the open-difficulty row and the chapter clear exist; both are in place for the
  // second call.
  EXPECT_FALSE(StageDataUtils::CheckChapterClear_StageReward(DifficultyType::Normal, 1));
  auto open =
      halvane::testing::Row<halvane::MSP_Game_Base>("Game_Base_NormalStage_ClearRewardOpenDifficultyType");
  open->Var_2 = std::vector<int32_t>{1};
  balance.SetRow(open->Key.str(), open);
  store.SetNormalChapterClear(DifficultyType::Normal, 1);
  EXPECT_TRUE(StageDataUtils::CheckChapterClear_StageReward(DifficultyType::Normal, 1));

  SetCounts({10, 15});
  // Reaching level 11 means chapter 1 is finished, so its stages 5 and 10 read as cleared. Level
  // 11 itself belongs to chapter 2, which is still open. Hard has no reached level of its own and
  // does not borrow the one from Normal.
  store.SetStageMaxReachedLevel(DifficultyType::Normal, 11);
  EXPECT_TRUE(StageDataUtils::CheckChapterClear_Stage(DifficultyType::Normal, 5));
  EXPECT_TRUE(StageDataUtils::CheckChapterClear_Stage(DifficultyType::Normal, 10));
  EXPECT_FALSE(StageDataUtils::CheckChapterClear_Stage(DifficultyType::Normal, 11));
  EXPECT_FALSE(StageDataUtils::CheckChapterClear_Stage(DifficultyType::Hard, 5));
}

TEST_F(StageDataUtilsTest, TheResumeTestAndItsReasons) {
  struct Case {
    const char* name;
    void (*save)(halvane::UserSecureDataManager&);
    const char* line;  // none: not resumable
  };
  // Each case changes one thing from a fresh first room, so the logged line names the reason that
  // was hit. The last case saves 0.05 HP, which is not exactly zero but must still read as a hero
  // who is down.
  const Case cases[] = {
      {"nothing saved", [](halvane::UserSecureDataManager&) {}, nullptr},
      {"floor 3", [](halvane::UserSecureDataManager& s) { s.SetStageLevelFloor(DifficultyType::Normal, 3); },
       "스테이지 진행중! 1층이 아님"},
      {"a saved room",
       [](halvane::UserSecureDataManager& s) { s.SetStageLevelRoom(DifficultyType::Normal, "Room_2"); },
       "스테이지 진행중! 저장된 방이 있음"},
      {"an NPC met",
       [](halvane::UserSecureDataManager& s) {
         s.SetNPCEncounterData(halvane::ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true);
       },
       "스테이지 진행중! 첫스테이지인데 선불 능력 받았음"},
      {"the room cleared", [](halvane::UserSecureDataManager& s) { s.SetStageLoadDataCleared(true); },
       "스테이지 진행중! 첫스테이지인데 클리어했음"},
      {"the first hero down", [](halvane::UserSecureDataManager& s) { s.SetStageHeroCurrentHP(0.05f, 0); },
       "스테이지 진행중! 체력이 0임"},
  };
  // The first four store calls bring back the fresh state, otherwise floor 3 from one case would
  // decide the later ones. The log is cleared after the save, so a match can only come from the
  // check itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetStageLevelFloor(DifficultyType::Normal, 1);
    store.SetStageLevelRoom(DifficultyType::Normal, "");
    store.InitStageLoadData();
    store.SetStageHeroCurrentHP(500, 0);
    c.save(store);
    log.Clear();
    EXPECT_EQ(c.line != nullptr, StageDataUtils::CheckGameProgress());
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
  }
}

TEST_F(StageDataUtilsTest, StartAbilityNeedsTheStarterPackageOnARunningNormalStage) {
  ServerCopy server;
  store.SetServer(&server);
  auto asked = [] {
    engine::Task<bool> task = StageDataUtils::CheckNormalStageAbilityAsync();
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  };
  EXPECT_FALSE(StageDataUtils::CheckNormalStageAbility());
  EXPECT_FALSE(asked());
  Run(StageType::Normal);
  EXPECT_FALSE(StageDataUtils::CheckNormalStageAbility());
  EXPECT_FALSE(asked());

  // The awaitable form asks the server first and keeps its answer.
  server.values["ShopItemBuyInfo_Shop_Starter_Package"] = R"({"buyCount":1})";
  // The purchase exists only on the server so far, and this form looks only at local data. It
  // turns true after the awaited call below has brought the entry over.
  EXPECT_FALSE(StageDataUtils::CheckNormalStageAbility());
  EXPECT_TRUE(asked());
  EXPECT_TRUE(StageDataUtils::CheckNormalStageAbility());

  // The package is still owned at this point, so the false answers come from the stage type alone.
  Run(StageType::Dungeon);
  EXPECT_FALSE(StageDataUtils::CheckNormalStageAbility());
  EXPECT_FALSE(asked());
  EXPECT_FALSE(StageDataUtils::CheckNormalStageSkip());
}

TEST_F(StageDataUtilsTest, RulesByTypeColoursAndRoomNames) {
  const std::pair<StageClearCondition, MonsterGrade> grades[] = {
      {StageClearCondition::MiddleBoss, MonsterGrade::MiddleBoss},
      {StageClearCondition::Boss, MonsterGrade::Boss},
      {StageClearCondition::RaidBoss, MonsterGrade::RaidBoss},
      {StageClearCondition::Normal, MonsterGrade::None},
      {StageClearCondition::EndlessTower, MonsterGrade::None}};
  for (const auto& [condition, grade] : grades)
    EXPECT_EQ(grade, StageDataUtils::GetMonsterGradeFromClearCondition(condition));
  for (StageType type : {StageType::Normal, StageType::EndlessTower, StageType::Dungeon, StageType::Pub})
    EXPECT_EQ(type == StageType::Normal || type == StageType::EndlessTower,
              StageDataUtils::CheckDropTenMinuteMaxCount(type));
  EXPECT_FALSE(StageDataUtils::CheckCameraControlStage(StageType::Normal));  // no in-game root

  const auto hard = StageDataUtils::GetDifficultyColor(DifficultyType::Hard);
  EXPECT_EQ(0.75f, hard.g);
  EXPECT_EQ(0.2f, StageDataUtils::GetDifficultyColor(DifficultyType::Master).b);
  EXPECT_EQ(0.0f, StageDataUtils::GetDifficultyColor(DifficultyType::Penance1).g);
  EXPECT_EQ(0.023f, StageDataUtils::GetDifficultyBGColor(DifficultyType::Normal).r);
  EXPECT_EQ(0.317f, StageDataUtils::GetDifficultyBGColor(DifficultyType::None).b);

  // The room name joins the stage type, the game server and the room number, so server 7 and room
  // 3 give "Square_7_3".
  store.SetGameServer(7);
  EXPECT_EQ("Square_7_3", StageDataUtils::GetRoomName(StageType::Square, 3));
}

TEST_F(StageDataUtilsTest, DropCountersOfTheRunningStage) {
  // The counters are static and outlive a test, so the map is emptied before anything is counted.
  StageDataUtils::GetStageDropData().datas.clear();
  auto stage = StageDataSet::LoadStage(StageType::Dungeon, 1, 5);
  EXPECT_EQ(0, StageDataUtils::GetStageDropCount(*stage, halvane::ItemDropType::Supporter));
  StageDataUtils::AddStageDropCount(*stage, halvane::ItemDropType::Supporter);
  StageDataUtils::SetStageDropCount(*stage, halvane::ItemDropType::Gold, 4);
  EXPECT_EQ(1, StageDataUtils::GetStageDropCount(*stage, halvane::ItemDropType::Supporter));
  // The key is built from stage type, stage number and item type. Removing a counter erases its
  // entry instead of setting it to 0.
  EXPECT_EQ(4, StageDataUtils::StageCountData.datas.at("Dungeon_5_Gold"));
  StageDataUtils::RemoveStageDropCount(*stage, halvane::ItemDropType::Gold);
  EXPECT_FALSE(StageDataUtils::StageCountData.datas.contains("Dungeon_5_Gold"));
  StageDataUtils::RemoveAllStageDropCount(*stage);
  EXPECT_TRUE(StageDataUtils::GetStageDropData().datas.empty());
}

}  // namespace
