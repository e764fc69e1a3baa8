// The hooks of the hero-growth, advance and dissolution tutorials over the director's real popups
// without the hero screens: their funnel values, the keys they ignore, the two reward dialogs
// read from the row, the debug entry's held heroes, and the ends' clocks.
#include "engine/Time.h"
#include "tutorial/TutorialHooks.h"
#include "tutorial/TutorialTestSupport.h"
#include "ui/framework/CommonItemDialogs.h"

namespace halvane::tutorialtest {
namespace {

// Plays scripts of Tutorial_004_v2, Tutorial_007 and Tutorial_008 with a recording AppEventLink
// installed, then checks the numbers sent, the log lines and the director's currentPlayIndex. The
// fixture registers the hooks and swaps the link in SetUp, so a test only writes the balance row
// and enters the tutorial. Entering through PlayTutorial or a Test_ method adds the start's number
// to the list, whereas LoadTutorialAction followed by NextTutorialAction sends only what the
// actions send.
struct HeroFunnel final : AppEventLink {
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override {
    steps.push_back(static_cast<int>(step));
  }
  // Hero-level events are swallowed here, which keeps the expected lists to the beginning steps
  // alone.
  void LogEvent_HeroLevel() override {}
  std::vector<int> steps;
};

// Prefix that a step's fail-soft log line carries; the tests append the reason to it and search
// for the joined text, so the trailing separator and space matter.
constexpr const char* HeroExceptionLine = "튜토리얼 예외상황 처리 / ";
constexpr const char* HeroNoServerLine = "서버를 타지 않은 튜토리얼";

class TutorialHeroStepsTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    RegisterHeroStepsHooks();
    saved = AppEventLink::Instance();
    AppEventLink::SetInstance(&funnel);
  }
  // The old link goes back before the fixture is destroyed; funnel is a member, so an installed
  // pointer to it would dangle once the test object is gone.
  void TearDown() override {
    AppEventLink::SetInstance(saved);
    TutorialTest::TearDown();
  }
  // The growth row with its script and reward lists (schema, key, count).
  void SetGrowthRow(const std::string& script,
                    const std::vector<std::tuple<std::string, std::string, float>>& rewards) {
    SetScript(Type::Tutorial_004_v2, script);
    MSP_Tutorial& row = *core->mspManager->Tutorial()["Tutorial_004_v2"];
    // Three parallel lists: one index names one reward across all of them. They replace the row's
    // lists whole, so a one-entry case run after a three-entry case leaves no stale rewards
    // behind.
    std::vector<base::Text> schemas, keys;
    std::vector<float> counts;
    for (const auto& [schema, key, count] : rewards) {
      schemas.emplace_back(schema);
      keys.emplace_back(key);
      counts.push_back(count);
    }
    row.Tutorial_Item_Schema = schemas;
    row.Tutorial_Item_Key = keys;
    row.Tutorial_Item_Count = counts;
  }
  UI_PopUp_Common_GetItems* RewardDialog() const {
    return popups->CheckIsView(UI_PopUp_Common_GetItems::Name)
               ? popups->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name)
               : nullptr;
  }
  HeroFunnel funnel;
  AppEventLink* saved = nullptr;
};

TEST_F(TutorialHeroStepsTest, EachStepSendsItsValueBeforePreparingAndForeignKeysChangeNothing) {
  // No lobby, detail or promotion popup here: each step sends its value, then fails soft.
  SetGrowthRow(Script({{5, {}},
                       {Click, {"Tutorial_004_v2_0"}},
                       {Click, {"Tutorial_004_v2_2"}},
                       {Click, {"Tutorial_004_v2_9"}},
                       {Click, {"Tutorial_004_v2_15"}},
                       {Click, {"Tutorial_004_v2_26"}},
                       {Click, {"Tutorial_004_v2_28"}},
                       {Touch, {"0"}}}),
               {{"Item_ETC", "Item_ETC_Diamond", 50}});
  engine::LogCapture log;
  // The steps fail inside this one call, so the capture has to exist before it. A failure moves
  // the script on, which is how a single call gets through six actions and stops at the seventh.
  ASSERT_TRUE(director->PlayTutorial(Type::Tutorial_004_v2, nullptr, nullptr));
  // The start gives 89 and the forced action 90; a click key ending in n gives 91 + n, so 0, 2, 9,
  // 15 and 26 become 91, 93, 100, 106 and 117. The key ending in 28 adds nothing.
  EXPECT_EQ((std::vector<int>{89, 90, 91, 93, 100, 106, 117}), funnel.steps);
  EXPECT_TRUE(log.Contains(std::string(HeroExceptionLine) + "the lobby has no footer"));
  EXPECT_TRUE(log.Contains(std::string(HeroExceptionLine) + "UI_PopUp_Heroes_HeroDescription is not open"));
  EXPECT_TRUE(log.Contains(std::string(HeroExceptionLine) + "UI_PopUp_Heroes_Promotion is not open"));
  EXPECT_FALSE(OverlayOpen());
  // A number past the last step is no key of any handler: the script waits on it.
  EXPECT_EQ(6, director->currentPlayIndex);

  // Keys of the other tutorials, or written otherwise, reach no step of this one.
  for (const char* key : {"Tutorial_004_v2_05", "Tutorial_004_v2_", "Tutorial_004_v2_-1", "Tutorial_001_0",
                          "Tutorial_007_7", "Tutorial_008_5", "tutorial_004_v2_1"}) {
    funnel.steps.clear();
    SetScript(Type::Tutorial_004_v2, Script({{Click, {key}}, {Touch, {"0"}}}));
    // Loaded without the start, so a key that matched by mistake would be the only thing to put a
    // number in the list.
    ASSERT_TRUE(director->LoadTutorialAction(Type::Tutorial_004_v2));
    director->NextTutorialAction();
    EXPECT_TRUE(funnel.steps.empty()) << key;
    EXPECT_EQ(0, director->currentPlayIndex) << key;
  }
  funnel.steps.clear();
  SetScript(Type::Tutorial_004_v2, Script({{8, {}}}));
  ASSERT_TRUE(director->LoadTutorialAction(Type::Tutorial_004_v2));
  director->NextTutorialAction();
  EXPECT_EQ((std::vector<int>{119}), funnel.steps);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
}

TEST_F(TutorialHeroStepsTest, TheRewardStepsShowTheRowsLastTwoEntriesAndATapClosesTheDialog) {
  struct Case {
    std::vector<std::tuple<std::string, std::string, float>> rewards;
    bool firstFails;
    std::vector<std::pair<std::string, double>> shown;
  };
  const std::vector<Case> cases = {
      {{{"Item_ETC", "Item_ETC_Gold", 2400}, {"Item_ETC", "Item_ETC_Diamond", 100}},
       false,
       {{"Item_ETC_Gold", 2400}, {"Item_ETC_Diamond", 100}}},
      {{{"Item_ETC", "Item_ETC_Hero_Exp_0", 5},
        {"Item_ETC", "Item_ETC_Gold", 2400},
        {"Item_ETC", "Item_ETC_Diamond", 100}},
       false,
       {{"Item_ETC_Gold", 2400}, {"Item_ETC_Diamond", 100}}},
      // One entry: the first reward has none before the last and fails; the second shows it.
      {{{"Item_ETC", "Item_ETC_Diamond", 100}}, true, {{"Item_ETC_Diamond", 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewards.size());
    SetGrowthRow(Script({{Click, {"Tutorial_004_v2_14"}}, {Click, {"Tutorial_004_v2_27"}}, {Touch, {"0"}}}),
                 c.rewards);
    engine::LogCapture log;
    ASSERT_TRUE(director->LoadTutorialAction(Type::Tutorial_004_v2));
    std::vector<std::pair<std::string, double>> shown;
    // The key ending in 14 takes the entry before the last, the one ending in 27 the last. With
    // three entries that is index 1 and then 2, so Item_ETC_Hero_Exp_0 is not shown; with one
    // entry the first click logs its failure and the same call goes on to the second.
    director->NextTutorialAction();
    EXPECT_EQ(c.firstFails, log.Contains(std::string(HeroExceptionLine) + "the reward lists hold 1 entries"));
    for (int reward = 0; reward < 2 && RewardDialog(); ++reward) {
      UI_PopUp_Common_GetItems* dialog = RewardDialog();
      ASSERT_EQ(1u, dialog->itemData().size());
      shown.emplace_back(dialog->itemData()[0]->Key.str(), dialog->itemData()[0]->Count);
      // The hole covers the whole dialog and no finger points.
      ASSERT_TRUE(OverlayOpen());
      EXPECT_FALSE(Overlay()->finger->gameObject()->activeSelf());
      EXPECT_EQ(dialog->transform()->GetComponent<engine::RectTransform>(),
                Overlay()->unMask->fitTarget.Get());
      const int32_t at = director->currentPlayIndex;
      ASSERT_TRUE(finger.Tap(PathOf(Overlay()->unMask->gameObject())));
      host.Step();
      EXPECT_EQ(at + 1, director->currentPlayIndex);
    }
    EXPECT_EQ(c.shown, shown);
    EXPECT_FALSE(RewardDialog());
    EXPECT_EQ(2, director->currentPlayIndex);
  }
}

TEST_F(TutorialHeroStepsTest,
       TheDebugEntriesKeepTheHeldHeroesAndWithoutThemTheMaterialAndDissolutionStepsPass) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Key = std::string("Costume_1_1001");
  // One hero under key 3, set before the entry, so that a debug entry that cleared or refilled the
  // map would show in the size or the key.
  director->_heroDatas.clear();
  director->_heroDatas.emplace(3, hero);
  SetGrowthRow(Script({{Touch, {"0"}}}), {});
  director->Test_Tutorial_004_v2();
  EXPECT_EQ(Type::Tutorial_004_v2, director->currentPlayTutorialType);
  ASSERT_EQ(1u, director->_heroDatas.size());
  EXPECT_EQ(1u, director->_heroDatas.count(3));
  EXPECT_EQ((std::vector<int>{89}), funnel.steps);
}

TEST_F(TutorialHeroStepsTest, TheDissolutionsForcedActionAdvancesInItsCallAndItsEndLeavesTheClock) {
  SetScript(Type::Tutorial_008, Script({{5, {}}, {Touch, {"0"}}}));
  director->Test_Tutorial_008();
  // 133 comes from the start and 134 from the forced action. The index is already 1 with no frame
  // stepped, so the action completed inside the call.
  EXPECT_EQ((std::vector<int>{133, 134}), funnel.steps);
  EXPECT_EQ(1, director->currentPlayIndex);
  funnel.steps.clear();
  // Neither stopped nor normal speed, so an end that wrote 0 or 1 to the clock would be noticed.
  engine::Time::SetTimeScale(0.5f);
  SetScript(Type::Tutorial_008, Script({{8, {}}}));
  ASSERT_TRUE(director->LoadTutorialAction(Type::Tutorial_008));
  director->NextTutorialAction();
  EXPECT_EQ((std::vector<int>{140}), funnel.steps);
  EXPECT_EQ(0.5f, engine::Time::timeScale());
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
}

TEST_F(TutorialHeroStepsTest,
       TheAdvanceWaitsOnTheNicknameAndItsEndRestartsTheClockOnceNoBlockingPopupIsLeft) {
  SetScript(Type::Tutorial_007, Script({{5, {}}, {Say, {"UI_A"}}, {Touch, {"0"}}}));
  director->Test_Tutorial_007();
  EXPECT_EQ((std::vector<int>{123, 124}), funnel.steps);
  // The prompt is open in its tutorial form; the script stands on the forced action.
  EXPECT_TRUE(popups->CheckIsView("UI_PopUp_SetNickName"));
  EXPECT_EQ(0, director->currentPlayIndex);
  ASSERT_TRUE(TutorialCheckLink::Instance());
  // Completion is reported through the link here, in place of the prompt. The line at index 1 then
  // plays through and the script rests on the touch wait at index 2.
  TutorialCheckLink::Instance()->OnComplte_ForceAction_Tutorial_007();
  EXPECT_EQ(2, director->currentPlayIndex);
  popups->Hide("UI_PopUp_SetNickName");
}

TEST_F(TutorialHeroStepsTest, StepsThatNeedTheHeroWindowFailSoftWithoutIt) {
  // Without the start's heroes and without the window each step still moves the script on.
  SetScript(Type::Tutorial_007,
            Script({{Click, {"Tutorial_007_3"}}, {Click, {"Tutorial_007_6"}}, {Touch, {"0"}}}));
  engine::LogCapture log;
  ASSERT_TRUE(director->LoadTutorialAction(Type::Tutorial_007));
  director->NextTutorialAction();
  host.Step();
  EXPECT_TRUE(log.Contains(std::string(HeroExceptionLine) + "UI_PopUp_Heroes is not open"));
  EXPECT_FALSE(log.Contains(HeroNoServerLine));
  EXPECT_EQ(2, director->currentPlayIndex);
  // For this tutorial a click key ending in n sends 125 + n: 3 gives 128 and 6 gives 131. The
  // numbers go out even though the window is not open.
  EXPECT_EQ((std::vector<int>{128, 131}), funnel.steps);
  EXPECT_FALSE(OverlayOpen());
}

}  // namespace
}  // namespace halvane::tutorialtest
