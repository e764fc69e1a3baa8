#include <gtest/gtest.h>

#include <memory>

#include "battle/shots/ShotSelectManager.h"
#include "hub/HubLinks.h"
#include "world/stage/data/StageDataFixture.h"
#include "world/stage/flow/StageFlow.h"

using halvane::StageFlow;
using halvane::StageFlowLink;

namespace {

class StageFlowTest : public stagedata::StageDataTest {
 protected:
  ~StageFlowTest() override {
    StageFlowLink::SetInstance(nullptr);
    halvane::BootProgressLink::SetInstance(nullptr);
    halvane::NetworkErrorStageLink::SetInstance(nullptr);
    halvane::ShotCardStage::currentStageStartLevel = nullptr;
  }
};

TEST_F(StageFlowTest, InstallMakesItTheHubsStageFlow) {
  EXPECT_EQ(nullptr, StageFlowLink::Instance());
  StageFlow::Install();
  EXPECT_EQ(&StageFlow::Shared(), StageFlowLink::Instance());
  EXPECT_EQ(&halvane::StageNetworkErrorPause::Shared(), halvane::NetworkErrorStageLink::Instance());
  EXPECT_FALSE(halvane::NetworkErrorStageLink::Instance()->IsStageRunning());  // no in-game root
}

// The card manager, below the stage data, asks the chapter start of the saved Normal stage
// through its slot: the stage data's rules answer it from the saved progress.
TEST_F(StageFlowTest, InstallGivesTheCardManagerTheSavedStagesChapterStart) {
  auto row = halvane::testing::Row<halvane::MSP_Game_Base>("Game_Base_StagePerChapter");
  row->Var_2 = std::vector<int32_t>{10, 15};
  balance.SetRow(row->Key.str(), row);
  store.SetStageLevel(store.GetStageDifficulty(halvane::GameDefine::StageType::Normal), 12);
  ASSERT_EQ(nullptr, halvane::ShotCardStage::currentStageStartLevel);
  StageFlow::Install();
  ASSERT_NE(nullptr, halvane::ShotCardStage::currentStageStartLevel);
  EXPECT_EQ(11, halvane::ShotCardStage::currentStageStartLevel());
}

// The boot's continue-playing question is answered from the saved run, no longer by the
// stand-in that always said no.
TEST_F(StageFlowTest, TheBootsResumeCheckReadsTheSavedRun) {
  StageFlow::Install();
  halvane::BootProgressLink* check = halvane::BootProgressLink::Instance();
  store.SetStageLevelFloor(halvane::GameDefine::DifficultyType::Normal, 1);
  store.SetStageLevelRoom(halvane::GameDefine::DifficultyType::Normal, "");
  store.InitStageLoadData();
  store.SetStageHeroCurrentHP(500, 0);
  EXPECT_FALSE(check->CheckGameProgress());
  store.SetStageLevelFloor(halvane::GameDefine::DifficultyType::Normal, 3);
  EXPECT_TRUE(check->CheckGameProgress());
}

TEST_F(StageFlowTest, MopupExperienceIsTheBuiltStagesMonsterExperience) {
  AddStage(1, 2, "[]", {3.0f});
  auto row = halvane::testing::Row<halvane::MSP_Monster>("Mon_A");
  row->GetEXP_Base = 10;
  row->GetEXP_LVUp = 3;
  balance.SetRow("Mon_A", row);
  auto list = std::make_shared<halvane::MSP_TileMonsterDataSet>();
  auto entry = std::make_shared<halvane::MSP_TileMonster>();
  entry->ID = "Mon_A";
  entry->Level = 5;
  list->Add(entry);
  // A stage just built stands in no room yet, so its current room's list is the one of "".
  links.monsterLists[""] = list;

  random.ints = {0};
  EXPECT_EQ(75, StageFlow::Shared().TotalMonsterExpForMopup(1, 2));
  EXPECT_TRUE(log.Contains("InGame StageDataSet LoadZF_NormalStage 1-2"));
  // A stage the content lacks gives nothing.
  EXPECT_EQ(0, StageFlow::Shared().TotalMonsterExpForMopup(9, 9));
}

TEST_F(StageFlowTest, TheRunningResultsGainsComeFromTheStoredResult) {
  EXPECT_EQ(0.0, StageFlow::Shared().UpdateRunningResult().obtainedExp);
  halvane::Data_InGameResult result;
  result.obtainedExp = 120;
  result.obtainedGold = 3000;
  result.obtainedEtc = 4;
  store.SetGameResultData(result);
  const halvane::MopupResult gains = StageFlow::Shared().UpdateRunningResult();
  EXPECT_EQ(120.0, gains.obtainedExp);
  EXPECT_EQ(3000.0, gains.obtainedGold);
  EXPECT_EQ(4.0, gains.obtainedEtc);
}

}  // namespace
