/*
 * Builds stages from the sample balance sheet in the content folder, so a sheet the game cannot
 * use fails here. Setup takes the path the data takes in the game code: read the file, parse the
 * sheet, convert it and hand the payload to the balance store. The tests then load stages from
 * that store and draw a floor from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data/balance/MSPDictionarySet.h"
#include "halvane-sheets/SheetJson.h"
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"
#include "world/stage/data/StageDataFixture.h"

using halvane::StageDataSet;
using halvane::GameDefine::StageClearCondition;

namespace {

class SampleStagesTest : public stagedata::StageDataTest {
 protected:
  // The ASSERT checks stop setup at the first step that fails, and GoogleTest then skips the test
  // body, so no test runs on an empty store.
  void SetUp() override {
    const auto path = testsupport::SourceDir() / "content" / "balance" / "NormalStage.json";
    auto text = platform::AtomicFile::Read(path);
    ASSERT_TRUE(text) << path;
    std::string error;
    std::optional<halvane::Sheet> sheet = halvane::sheets::ReadSheetJson(text.value(), &error);
    ASSERT_TRUE(sheet) << error;
    const halvane::SheetConversion conversion = halvane::MSPDictionarySet::ConvertData(*sheet, "NormalStage");
    ASSERT_TRUE(conversion.HasPayload());
    ASSERT_TRUE(balance.SetData("NormalStage", conversion.Payload()));
  }
};

TEST_F(SampleStagesTest, EverySampleStageBuildsWithItsFloorsAndDrops) {
  // Chapter 1's five stages, the temple and the plaza's floor row.
  ASSERT_EQ(7u, balance.NormalStage().size());
  for (const auto& [key, row] : balance.NormalStage()) {
    SCOPED_TRACE(key);
    // This key has no "_Stage" in it, so the number parsing below would fail on it.
    if (key == "NormalStage_1") continue;  // no chapter stage: the plaza's below
    // The stage number is what follows "_Stage": "Chapter1_Stage3" gives 3. The key check further
    // down proves that chapter and number lead back to the same row.
    const int32_t stageNumber = std::stoi(key.substr(key.find("_Stage") + 6));
    std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(row->ChapterID, stageNumber);
    ASSERT_TRUE(stage);
    EXPECT_EQ(key, stage->stageLevel.str());
    ASSERT_TRUE(stage->floorMapDatas);
    EXPECT_FALSE(stage->floorMapDatas->empty());
    ASSERT_TRUE(stage->dropData);
    EXPECT_EQ(stage->gdeNormalStageData->DropID_List->size(), stage->dropData->DropID_List->size());
    EXPECT_EQ(StageClearCondition::Normal, stage->stageClearType);
    EXPECT_NE(StageClearCondition::None, stage->GetFinalClearType());

    // A new stage stands on floor 1, so drawing 0 must give the first key of the first floor.
    random.ints = {0};
    EXPECT_EQ(stage->floorMapDatas->front().front(), stage->GetRandomMapFloorData().str());
  }
}

// The plaza takes its floors while it loads. The battle royal starts without any, and gets them
// only when TakeFloorRow is called with a row's key; an unknown key is answered with false.
TEST_F(SampleStagesTest, ThePlazaAndTheBattleRoyalBuildOnThePlazasFloorRow) {
  std::shared_ptr<StageDataSet> plaza =
      StageDataSet::LoadSquareStage(halvane::GameDefine::SquareType::ServerSquare, 1);
  ASSERT_TRUE(plaza);
  EXPECT_EQ(halvane::GameDefine::StageType::Square, plaza->stageType);
  random.ints = {0};
  EXPECT_EQ("MapData_Chapter0_Stage1_Floor_1", plaza->GetRandomMapFloorData().str());
  std::shared_ptr<StageDataSet> royal = StageDataSet::LoadBattleRoyalStage(
      halvane::GameDefine::BattleType::WaitForFull, halvane::GameDefine::BattleRoyalType::Custom, 1);
  ASSERT_TRUE(royal);
  EXPECT_FALSE(royal->floorMapDatas && !royal->floorMapDatas->empty()) << "the record names no floor";
  ASSERT_TRUE(royal->TakeFloorRow("NormalStage_1"));
  EXPECT_EQ(halvane::GameDefine::StageType::BattleRoyal, royal->stageType)
      << "the row's floors, not its type";
  random.ints = {0};
  EXPECT_EQ("MapData_Chapter0_Stage1_Floor_1", royal->GetRandomMapFloorData().str());
  EXPECT_FALSE(royal->TakeFloorRow("NoSuchRow"));
}

}  // namespace
