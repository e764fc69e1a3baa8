// The prompt that leaves a running stage: a confirmed quit ends a stage as a loss, a demo quit
// kills the room and goes on, and closing it only hides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/heroes/InGameOwners.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/UI_Popup_ContinuePlaying.h"
#include "ui/ingame/UI_Popup_ReturnToMainMenu.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {
namespace {

class QuitStageManager final : public StageManagerLink {
 public:
  std::shared_ptr<StageDataSet> stageData() const override { return data; }
  void SetStageData(std::shared_ptr<StageDataSet> stage) override { data = std::move(stage); }
  std::shared_ptr<StageDataSet> data;
};

class QuitResults final : public GameResultManagerLink {
 public:
  void SetViewLosePopUp(int32_t resultType, bool) override { losses.push_back(resultType); }
  std::vector<int32_t> losses;
};

class QuitPromptTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    engine::GameObject* object = engine::GameObject::Create("Stage");
    object->SetActive(false);
    auto* stage = object->AddComponent<InGame>();
    InGameLink::SetInstance(stage);
    stage->stageManager = object->AddComponent<QuitStageManager>();
    results = object->AddComponent<QuitResults>();
    InGame::SetGameResultManager(results);
  }
  void TearDown() override {
    InGameLink::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  void Stage(GameDefine::StageType type, GameDefine::DemoType demo = GameDefine::DemoType::None) {
    auto stage = std::make_shared<StageDataSet>();
    stage->stageType = type;
    stage->DemoType = demo;
    InGame::SetStageData(stage);
  }
  UI_Popup_ReturnToMainMenu* Prompt() {
    EXPECT_TRUE(popUps->Show(UI_Popup_ReturnToMainMenu::Name));
    engine::GameObject* open = popUps->GetOpen(UI_Popup_ReturnToMainMenu::Name);
    return open ? open->GetComponent<UI_Popup_ReturnToMainMenu>() : nullptr;
  }

  QuitResults* results = nullptr;
};

TEST_F(QuitPromptTest, AConfirmedQuitOfANormalStageIsALoss) {
  Stage(GameDefine::StageType::Normal);
  UI_Popup_ReturnToMainMenu* prompt = Prompt();
  ASSERT_NE(nullptr, prompt);
  prompt->ClickButton_Ok();
  EXPECT_EQ(std::vector<int32_t>{5}, results->losses);
  EXPECT_FALSE(Open(UI_Popup_ReturnToMainMenu::Name));
}

TEST_F(QuitPromptTest, ADemoQuitGoesOnWithoutALossAndForgetsTheShownCostume) {
  Stage(GameDefine::StageType::DemoPlay, GameDefine::DemoType::TutorialPlay);
  core->userSecureDataManager->SetCurrentSelectedCostumeData("Costume_1_1001");
  UI_Popup_ReturnToMainMenu* prompt = Prompt();
  ASSERT_NE(nullptr, prompt);
  prompt->ClickButton_Ok();
  EXPECT_TRUE(results->losses.empty());
  EXPECT_EQ("", core->userSecureDataManager->GetCurrentSelectedCostumeData());
  EXPECT_FALSE(Open(UI_Popup_ReturnToMainMenu::Name));
}

TEST_F(QuitPromptTest, ClosingOnlyHidesThePrompt) {
  Stage(GameDefine::StageType::Normal);
  UI_Popup_ReturnToMainMenu* prompt = Prompt();
  ASSERT_NE(nullptr, prompt);
  prompt->ClickButton_Close();
  EXPECT_FALSE(Open(UI_Popup_ReturnToMainMenu::Name));
  EXPECT_TRUE(results->losses.empty());
}

// The continue prompt at app start, on the running hub.
TEST_F(QuitPromptTest, TheContinuePromptWaitsForTheBootThenGivesTheRunUp) {
  struct Booting final : StartLoaderLink {
    bool loadCompleted() const override { return done; }
    void RunFirstSequence() override {}
    bool done = false;
  } booting;
  StartLoaderLink::SetInstance(&booting);
  ASSERT_TRUE(popUps->Show(UI_Popup_ContinuePlaying::Name));
  auto* prompt = popUps->GetOpen(UI_Popup_ContinuePlaying::Name)->GetComponent<UI_Popup_ContinuePlaying>();
  ASSERT_NE(nullptr, prompt);
  EXPECT_FALSE(prompt->ClickButton_Close());
  EXPECT_TRUE(Open(UI_Popup_ContinuePlaying::Name));
  EXPECT_TRUE(Open("UI_Information"));
  booting.done = true;
  EXPECT_TRUE(prompt->ClickButton_Close());
  EXPECT_FALSE(Open(UI_Popup_ContinuePlaying::Name));
  StartLoaderLink::SetInstance(&boot);
}

}  // namespace
}  // namespace halvane
