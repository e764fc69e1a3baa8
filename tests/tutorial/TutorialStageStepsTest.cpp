// The hooks of the hero box, line-up and idle-reward tutorials over the director's real popups
// without the lobby's screens: the funnel value of each step before it prepares anything, the keys
// they ignore, the box wait the shop ends once, the older box tutorial's bare start and end, and
// the steps that fail soft with the network block lifted.
#include "tutorial/TutorialHooks.h"
#include "ui/shop/TutorialShopLink.h"
#include "tutorial/TutorialTestSupport.h"

namespace halvane::tutorialtest {
namespace {

struct StageFunnel final : AppEventLink {
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override {
    steps.push_back(static_cast<int>(step));
  }
  void LogEvent_HeroLevel() override {}
  std::vector<int> steps;
};

// The game-server client as the steps use it: the forced network block, last state kept.
struct BlockRecorder final : ShopProtocolLink {
  void SetForceSemiTouchBlockedLoading(bool onOff) override {
    blocked = onOff;
    ++calls;
  }
  engine::Task<void> Protocol_OutGame_InitHeroDataset() override { co_return; }
  engine::Task<void> Protocol_OutGame_InitItemDataSet() override { co_return; }
  bool blocked = false;
  int calls = 0;
};

constexpr const char* FailLine = "튜토리얼 예외상황 처리 / ";
constexpr const char* NoPurchasePopupLine = "상품 없음 ! 상품 구매 이후 튜토리얼 실행 시 이 메시지가 뜹니다.";

class TutorialStageStepsTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    RegisterStageStepsHooks();
    saved = AppEventLink::Instance();
    AppEventLink::SetInstance(&funnel);
    savedClient = ShopProtocolLink::Instance();
    ShopProtocolLink::SetInstance(&client);
    savedShop = TutorialShopLink::Instance();
    TutorialShopLink::SetInstance(nullptr);
  }
  void TearDown() override {
    TutorialShopLink::SetInstance(savedShop);
    ShopProtocolLink::SetInstance(savedClient);
    AppEventLink::SetInstance(saved);
    TutorialTest::TearDown();
  }
  // Plays the script from its first action under the type's start hook.
  void Play(Type type, const std::string& script) {
    SetScript(type, script);
    ASSERT_TRUE(director->PlayTutorial(type, nullptr, nullptr));
  }
  StageFunnel funnel;
  BlockRecorder client;
  AppEventLink* saved = nullptr;
  ShopProtocolLink* savedClient = nullptr;
  TutorialShopLink* savedShop = nullptr;
};

TEST_F(TutorialStageStepsTest, TheBoxStepsSendTheirValuesFirstAndFailSoftWithoutTheirScreens) {
  engine::LogCapture log;
  Play(Type::Tutorial_005_v3, Script({{Click, {"Tutorial_005_0"}},
                                      {Click, {"Tutorial_005_1"}},
                                      {Click, {"Tutorial_005_2"}},
                                      {Click, {"Tutorial_005_3"}},
                                      {Touch, {"0"}}}));
  host.StepFrames(3);
  // No lobby: the shop button and the box fail soft; no purchase popup: its own line and a skip;
  // the wait's key sends nothing and holds the script.
  EXPECT_EQ((std::vector<int>{78, 80, 81, 82}), funnel.steps);
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "no lobby"));
  EXPECT_TRUE(log.Contains(NoPurchasePopupLine));
  EXPECT_TRUE(log.Contains("TutorialManager_Tutorial_005_v2 / Tutorial_005_2"));
  EXPECT_EQ(3, director->currentPlayIndex);
  EXPECT_FALSE(OverlayOpen());
  EXPECT_FALSE(client.blocked);

  funnel.steps.clear();
  // The lobby shows chapter 2: the stage node passes without a touch. No stage card is open to
  // open the line-up from: the line-up start takes the common recovery with the block lifted.
  core->userSecureDataManager->SetData("Current_View_Chapter", 2);
  Play(Type::Tutorial_005_v3, Script({{Click, {"Tutorial_005_4"}},
                                      {Click, {"Tutorial_005_5"}},
                                      {Click, {"Tutorial_005_7"}},
                                      {Touch, {"0"}}}));
  host.StepFrames(3);
  EXPECT_EQ((std::vector<int>{78, 84, 85, 87}), funnel.steps);
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "no stage card is open to open the line-up from"));
  EXPECT_EQ(3, director->currentPlayIndex);
  EXPECT_FALSE(client.blocked);
  EXPECT_FALSE(OverlayOpen());

  // Keys out of range or written otherwise reach no step.
  for (const char* key :
       {"Tutorial_005_8", "Tutorial_005_01", "Tutorial_005_", "Tutorial_002_5", "Tutorial_003_6"}) {
    funnel.steps.clear();
    Play(Type::Tutorial_005_v3, Script({{Click, {key}}, {Touch, {"0"}}}));
    EXPECT_EQ((std::vector<int>{78}), funnel.steps) << key;
    EXPECT_EQ(0, director->currentPlayIndex) << key;
  }
}

TEST_F(TutorialStageStepsTest, TheBoxWaitHoldsTheScriptUntilTheShopOpensOnceAndTheEndSendsItsValue) {
  Play(Type::Tutorial_005_v3, Script({{5, {}}, {Touch, {"0"}}, {Touch, {"0"}}, {8, {}}}));
  EXPECT_EQ((std::vector<int>{78, 83}), funnel.steps);
  EXPECT_TRUE(director->IsTrigger_Check_Tutorial005_AfterGatcha);
  host.StepFrames(3);
  EXPECT_EQ(0, director->currentPlayIndex);
  // The shop window's opening moves the script one action on, on the next frame, and ends the wait.
  director->Check_Tutorial005_AfterGatcha();
  EXPECT_EQ(0, director->currentPlayIndex);
  host.StepFrames(2);
  EXPECT_EQ(1, director->currentPlayIndex);
  EXPECT_FALSE(director->IsTrigger_Check_Tutorial005_AfterGatcha);
  // Opened again, under this tutorial or any other, the shop moves nothing.
  director->Check_Tutorial005_AfterGatcha();
  host.StepFrames(3);
  EXPECT_EQ(1, director->currentPlayIndex);
  Play(Type::Tutorial_002_v2, Script({{Touch, {"0"}}, {Touch, {"0"}}}));
  director->Check_Tutorial005_AfterGatcha();
  host.StepFrames(3);
  EXPECT_EQ(0, director->currentPlayIndex);

  funnel.steps.clear();
  Play(Type::Tutorial_005_v3, Script({{8, {}}}));
  EXPECT_EQ((std::vector<int>{78, 88}), funnel.steps);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
  EXPECT_FALSE(popups->CheckIsView(TutorialManager::TalkPopUp));
}

TEST_F(TutorialStageStepsTest, TheOlderBoxTutorialStartsLikeTheNewOneButItsWaitAndEndAreBare) {
  // The older type's script shares the box steps.
  engine::LogCapture log;
  Play(Type::Tutorial_005_v2, Script({{Click, {"Tutorial_005_2"}}, {5, {}}, {Touch, {"0"}}}));
  EXPECT_EQ((std::vector<int>{78, 82}), funnel.steps);
  EXPECT_TRUE(log.Contains(NoPurchasePopupLine));
  EXPECT_EQ(Type::Tutorial_005_v2, director->currentPlayTutorialType);
  // Its wait raises nothing and sends nothing; nothing but the shop after an earlier box wait
  // would move it on.
  EXPECT_EQ(1, director->currentPlayIndex);
  EXPECT_FALSE(director->IsTrigger_Check_Tutorial005_AfterGatcha);
  director->Check_Tutorial005_AfterGatcha();
  host.StepFrames(3);
  EXPECT_EQ(1, director->currentPlayIndex);

  funnel.steps.clear();
  ASSERT_TRUE(director->ShowTalk());
  Play(Type::Tutorial_005_v2, Script({{8, {}}}));
  EXPECT_EQ((std::vector<int>{78}), funnel.steps);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
  // The talk box keeps its state.
  EXPECT_TRUE(popups->CheckIsView(TutorialManager::TalkPopUp));

  // The debug entry plays without the server start: the held heroes and equipment stay.
  director->_heroDatas[7] = std::make_shared<MSP_HeroData>();
  director->_equipmentDatas = {{1, 2}};
  SetScript(Type::Tutorial_005_v2, Script({{Touch, {"0"}}}));
  director->Test_Tutorial_005_v2();
  EXPECT_EQ(Type::Tutorial_005_v2, director->currentPlayTutorialType);
  EXPECT_EQ(1u, director->_heroDatas.count(7));
  EXPECT_EQ((TutorialManager::EquipmentDatas{{1, 2}}), director->_equipmentDatas);
}

TEST_F(TutorialStageStepsTest, TheLineUpStepsSendTheirOwnValuesAndTheWaitAdvancesNothing) {
  engine::LogCapture log;
  Play(Type::Tutorial_002_v2, Script({{5, {}}, {Touch, {"0"}}}));
  EXPECT_EQ((std::vector<int>{29, 30}), funnel.steps);
  EXPECT_EQ(0, director->currentPlayIndex);

  funnel.steps.clear();
  // Nothing of the lobby, the stage card or the line-up is here: every step fails soft, each
  // after its value (34 belongs to another funnel step), and lifts the network block.
  Play(Type::Tutorial_002_v2, Script({{Click, {"Tutorial_002_0"}},
                                      {Click, {"Tutorial_002_2"}},
                                      {Click, {"Tutorial_002_3"}},
                                      {Click, {"Tutorial_002_4"}},
                                      {Click, {"Tutorial_002_5"}},
                                      {Touch, {"0"}}}));
  host.StepFrames(3);
  EXPECT_EQ((std::vector<int>{29, 31, 33, 35, 36}), funnel.steps);
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "no lobby"));
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "no stage card is open to open the line-up from"));
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "UI_PopUp_StageStartPrepare is not open"));
  EXPECT_EQ(4, director->currentPlayIndex);
  EXPECT_FALSE(client.blocked);
  EXPECT_FALSE(OverlayOpen());

  funnel.steps.clear();
  Play(Type::Tutorial_002_v2, Script({{8, {}}}));
  EXPECT_EQ((std::vector<int>{29, 42}), funnel.steps);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
}

}  // namespace
}  // namespace halvane::tutorialtest

namespace halvane::tutorialtest {
namespace {

TEST_F(TutorialStageStepsTest, TheIdleRewardStepsSendTheirValuesFirstAndTheWaitAdvancesAtOnce) {
  engine::LogCapture log;
  // Without the lobby, a game server or the stage card each step fails soft after its value; the
  // claim and the line-up start lift the network block.
  Play(Type::Tutorial_003_v2, Script({{5, {}},
                                      {Click, {"Tutorial_003_0"}},
                                      {Click, {"Tutorial_003_1"}},
                                      {Click, {"Tutorial_003_2"}},
                                      {Click, {"Tutorial_003_3"}},
                                      {Click, {"Tutorial_003_5"}},
                                      {Click, {"Tutorial_003_6"}},
                                      {Touch, {"0"}}}));
  host.StepFrames(3);
  EXPECT_EQ((std::vector<int>{69, 70, 71, 72, 73, 74, 76}), funnel.steps);
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "no lobby"));
  // Without the lobby's idle-hunting view the reward step leaves the hook to the action's own
  // recovery; the claim gets no answer and so no dialog, and takes the common recovery.
  EXPECT_TRUE(log.Contains("TutorialManager / ClickToInducement Tutorial_003_1 failed"));
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "UI_PopUp_Common_YesNo is not open"));
  EXPECT_TRUE(log.Contains(std::string(FailLine) + "no stage card is open to open the line-up from"));
  // The key past the last step is none of this tutorial's: the script waits on it.
  EXPECT_EQ(6, director->currentPlayIndex);
  EXPECT_FALSE(client.blocked);
  EXPECT_FALSE(OverlayOpen());

  funnel.steps.clear();
  Play(Type::Tutorial_003_v2, Script({{8, {}}}));
  EXPECT_EQ((std::vector<int>{69, 77}), funnel.steps);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
}

}  // namespace
}  // namespace halvane::tutorialtest
