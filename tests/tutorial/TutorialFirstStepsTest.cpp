// The hooks of the nickname prompt and of the first stage start over the director's real popups:
// their funnel values, the nickname prompt's two advances, the clock left stopped under a
// blocking popup, and the steps that fail soft or pass without their screen.
#include "core/StartLoaderLink.h"
#include "tutorial/TutorialHooks.h"
#include "tutorial/TutorialTestSupport.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/ProfilePopups.h"

namespace halvane::tutorialtest {
namespace {

using Flow = AppEventLink::UserFlowBeginningType;

struct FunnelRecorder final : AppEventLink {
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override { steps.push_back(static_cast<int>(step)); }
  void LogEvent_HeroLevel() override {}
  std::vector<int> steps;
};

struct BootDone final : StartLoaderLink {
  bool loadCompleted() const override { return true; }
  void RunFirstSequence() override {}
};

class TutorialFirstStepsTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    RegisterFirstStepsHooks();
    saved = AppEventLink::Instance();
    AppEventLink::SetInstance(&funnel);
  }
  void TearDown() override {
    AppEventLink::SetInstance(saved);
    TutorialTest::TearDown();
  }
  FunnelRecorder funnel;
  AppEventLink* saved = nullptr;
};

TEST_F(TutorialFirstStepsTest, TheLobbyStepOnAnotherChapterSendsItsValueAndPassesWithoutTheOverlay) {
  core->userSecureDataManager->SetData("Current_View_Chapter", 2);
  SetScript(Type::Tutorial_001_v2, Script({{Click, {"Tutorial_001_0"}}, {Say, {"UI_A"}}, {Touch, {"0"}}}));
  ASSERT_TRUE(director->PlayTutorial(Type::Tutorial_001_v2, nullptr, nullptr));
  EXPECT_EQ((std::vector<int>{17, 19}), funnel.steps);
  EXPECT_EQ(2, director->currentPlayIndex);
  EXPECT_FALSE(OverlayOpen());
}

TEST_F(TutorialFirstStepsTest, StepsWithoutTheirScreenFailSoftAndOtherTutorialsKeysAreIgnored) {
  // No lobby and no stage card here: each step logs why, takes the overlay down and moves on.
  SetScript(Type::Tutorial_001_v2, Script({{Click, {"Tutorial_001_0"}},
                                           {Click, {"Tutorial_001_2"}},
                                           {Click, {"Tutorial_002_0"}},
                                           {Touch, {"0"}}}));
  engine::LogCapture log;
  ASSERT_TRUE(director->PlayTutorial(Type::Tutorial_001_v2, nullptr, nullptr));
  host.Step();
  EXPECT_TRUE(log.Contains("튜토리얼 예외상황 처리 / the lobby has no Button_Start"));
  EXPECT_TRUE(log.Contains("튜토리얼 예외상황 처리 / the stage card is not open"));
  EXPECT_FALSE(OverlayOpen());
  // Another tutorial's key is none of this handler's: the script waits on it.
  EXPECT_EQ(2, director->currentPlayIndex);
  EXPECT_EQ((std::vector<int>{17, 19, 24}), funnel.steps);
  // The forced action only says it began; nothing moves the script past it.
  SetScript(Type::Tutorial_001_v2, Script({{5, {}}, {Say, {"UI_A"}}}));
  ASSERT_TRUE(director->LoadTutorialAction(Type::Tutorial_001_v2));
  director->NextTutorialAction();
  EXPECT_EQ(0, director->currentPlayIndex);
  EXPECT_EQ(18, funnel.steps.back());
}

TEST_F(TutorialFirstStepsTest, TheNicknamePromptAdvancesOnceOpenAndOnceMoreWhenTheNameIsStored) {
  SetScript(Type::Tutorial_006, Script({{5, {}}, {-1, {}}, {Say, {"UI_A"}}, {Touch, {"0"}}}));
  ASSERT_TRUE(director->PlayTutorial(Type::Tutorial_006, nullptr, nullptr));
  EXPECT_EQ((std::vector<int>{120, 121}), funnel.steps);
  // The prompt is open in its tutorial form and the script already stands on the next action.
  auto* prompt = popups->Get<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name);
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(popups->CheckIsView(UI_PopUp_SetNickName::Name));
  EXPECT_TRUE(prompt->isTutorial);
  EXPECT_EQ(1, director->currentPlayIndex);
  // What the prompt tells the director once the game server took the name.
  ASSERT_TRUE(TutorialCheckLink::Instance());
  TutorialCheckLink::Instance()->OnComplte_ForceAction_Tutorial_007();
  EXPECT_EQ(3, director->currentPlayIndex);
  EXPECT_EQ(Type::Tutorial_006, director->currentPlayTutorialType);
}

TEST_F(TutorialFirstStepsTest, TheNicknamePromptsEndKeepsTheClockStoppedUntilTheLastBlockingPopupCloses) {
  BootDone done;
  StartLoaderLink::SetInstance(&done);
  popups->Show(TargetPopUp);
  SetScript(Type::Tutorial_006, Script({{8, {}}}));
  ASSERT_TRUE(director->PlayTutorial(Type::Tutorial_006, nullptr, nullptr));
  EXPECT_EQ(122, funnel.steps.back());
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
  EXPECT_FALSE(popups->CheckIsView(TutorialManager::TalkPopUp));
  EXPECT_EQ(0.0f, engine::Time::timeScale());
  popups->Hide(TargetPopUp);
  EXPECT_EQ(1.0f, engine::Time::timeScale());
  StartLoaderLink::SetInstance(&boot);
}

}  // namespace
}  // namespace halvane::tutorialtest
