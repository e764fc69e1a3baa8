// The director's script: loading (the "0" script, malformed ones), advancing, the actions that
// stop it, the hooks it reaches by the current tutorial, and step handlers that fail.
#include <stdexcept>

#include "tutorial/TutorialTestSupport.h"

namespace halvane::tutorialtest {
namespace {

// Covers the director's script from text to last action. ParseTutorialScript turns the text into a
// list of entries, LoadTutorialAction installs a row's list under a type, and NextTutorialAction
// plays entries until one waits or the list runs out. Forced-action and end hooks are picked by
// the type current at that moment, so a switch of tutorial in mid-script changes which ones are
// called. Where a hook throws or an argument is absent, the tests expect a log line and a script
// that goes on.
TEST(TutorialScriptText, ReadsActionsInOrderAndRefusesWhatIsNotAScript) {
  std::string error;
  const auto script = ParseTutorialScript(
      R"([{"ActionType":3,"ActionData":["UI_Line"]},null,{"ActionType":8},{"ActionData":["a","b"]}])",
      &error);
  ASSERT_TRUE(script) << error;
  // The null entry keeps its place in the list, so the indices of the later entries match their
  // positions in the text.
  ASSERT_EQ(4u, script->size());
  EXPECT_EQ(3, (*script)[0]->ActionType);
  EXPECT_EQ("UI_Line", *(*script)[0]->Arg(0));
  EXPECT_FALSE((*script)[1]);
  EXPECT_FALSE((*script)[2]->ActionData);  // absent, not empty
  EXPECT_EQ(0, (*script)[3]->ActionType);  // a missing member keeps its default
  // In order: empty text, an unclosed list, an object, a number, an entry that is no object, then
  // wrong types for ActionType and ActionData, and last a number too large for 32 bits.
  for (const char* bad : {"", "[", "{}", "0.5", R"([1])", R"([{"ActionType":"3"}])",
                          R"([{"ActionType":1.5}])", R"([{"ActionType":3,"ActionData":"UI_Line"}])",
                          R"([{"ActionType":3,"ActionData":[3]}])", R"([{"ActionType":99999999999}])"}) {
    SCOPED_TRACE(bad);
    // Emptied for each text, or a message left by the one before would satisfy the last check.
    error.clear();
    EXPECT_FALSE(ParseTutorialScript(bad, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(TutorialTest, AZeroScriptEnteredThroughNextTutorialGoesOnWithTheListUnderTheNewType) {
  std::vector<std::string> ends;
  // The hook records the type it sees, which shows that the type is still set while the end hook
  // runs and is cleared only afterwards.
  TutorialManager::Hooks().SetEnd(Type::Tutorial_008, [&](TutorialManager& m) {
    ends.push_back(EnumToString(m.currentPlayTutorialType));
  });
  // The text 0 brings no list of its own: the four entries of Tutorial_007 stay, the type becomes
  // Tutorial_008, and play goes on from index 1 to the wait at 2.
  SetScript(Type::Tutorial_008, "0");
  Start(Type::Tutorial_007, Script({{Say, {"UI_A"}}, {7, {"Tutorial_008"}}, {Touch, {"0"}}, {8, {}}}));
  EXPECT_EQ(Type::Tutorial_008, director->currentPlayTutorialType);
  EXPECT_EQ(2, director->currentPlayIndex);  // the touch wait after the switch plays
  ASSERT_TRUE(director->actionItems);
  EXPECT_EQ(4u, director->actionItems->size());
  Talk()->OnTouch();
  // The End reached the new type's hook, then no tutorial is current; the list stays.
  EXPECT_EQ((std::vector<std::string>{"Tutorial_008"}), ends);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
  EXPECT_TRUE(director->actionItems);
  EXPECT_EQ(3, director->currentPlayIndex);
}

TEST_F(TutorialTest, AScriptThatCannotPlayLeavesTheDirectorIdleWithTheOverlayDown) {
  struct Case {
    const char* name;
    std::optional<std::string> script;  // none: no balance row
  };
  for (const Case& c : {Case{"not JSON", "[{\"ActionType\":3,"}, Case{"not a list", "{\"ActionType\":3}"},
                        Case{"no row", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    // Each case begins with a tutorial under way and the overlay up, so there is something for the
    // failed load to clear.
    Start(Type::Tutorial_007, Script({{Touch, {"0"}}}));
    popups->Show(TutorialManager::ForceTouchPopUp);
    core->mspManager->Tutorial().erase("Tutorial_008");
    if (c.script) SetScript(Type::Tutorial_008, *c.script);
    engine::LogCapture log;
    EXPECT_FALSE(director->LoadTutorialAction(Type::Tutorial_008));
    EXPECT_TRUE(log.Contains("LoadTutorialAction Tutorial_008"));
    EXPECT_EQ(Type::None, director->currentPlayTutorialType);
    EXPECT_FALSE(director->IsShowTutorial());
    EXPECT_FALSE(director->actionItems);
    EXPECT_FALSE(OverlayOpen());
    EXPECT_FALSE(popups->CheckIsView(TutorialManager::TalkPopUp));
    EXPECT_FALSE(director->NextTutorialAction());
  }
}

TEST_F(TutorialTest, StoppingActionsHoldTheScriptAndPastTheEndOnlyTheIndexCounts) {
  for (const Action stop : {Action::ProvideItem, Action::ProvideSupporter, Action::CheckRate, Action::None}) {
    SCOPED_TRACE(EnumToString(stop));
    // The line at index 0 plays and the stop at 1 holds, so the talk text still shows UI_A. The
    // keys used here have no translation, and the text shown in its place names the key.
    Start(Type::Tutorial_007, Script({{Say, {"UI_A"}}, {static_cast<int>(stop), {}}, {Say, {"UI_B"}}}));
    EXPECT_EQ(1, director->currentPlayIndex);
    EXPECT_EQ("I2 key: \"UI_A\" is null", Talk()->talkText->text());
  }
  // Something else moves it on: the line after the stop, then nothing more.
  EXPECT_TRUE(director->NextTutorialAction());
  EXPECT_EQ("I2 key: \"UI_B\" is null", Talk()->talkText->text());
  EXPECT_EQ(3, director->currentPlayIndex);
  for (int32_t index : {4, 5, 6}) {
    EXPECT_FALSE(director->NextTutorialAction());
    EXPECT_EQ(index, director->currentPlayIndex);
  }
}

TEST_F(TutorialTest, ForcedActionAndEndReachOnlyTheHooksOfTheCurrentHookedType) {
  std::vector<std::string> calls;
  for (const Type type : TutorialManager::HookedTypes) {
    TutorialManager::Hooks().SetForceAction(
        type, [&calls, type](TutorialManager&) { calls.push_back("force " + EnumToString(type)); });
    TutorialManager::Hooks().SetEnd(
        type, [&calls, type](TutorialManager&) { calls.push_back("end " + EnumToString(type)); });
  }
  // Hooks for types the script never reaches are refused.
  EXPECT_FALSE(TutorialManager::Hooks().SetForceAction(Type::Tutorial_005_v2, [](TutorialManager&) {}));
  EXPECT_FALSE(TutorialManager::Hooks().SetStepHandler(Type::Tutorial_006, {}));
  const std::string script = Script({{5, {}}, {8, {}}});
  // Only Tutorial_004_v2 of these three is a hooked type, so it alone appears in calls; the end
  // action still leaves no tutorial current for the other two.
  for (const Type type : {Type::Tutorial_004_v2, Type::Tutorial_005_v2, Type::Tutorial_009}) {
    Start(type, script);
    director->NextTutorialAction();
    EXPECT_EQ(Type::None, director->currentPlayTutorialType);
  }
  EXPECT_EQ((std::vector<std::string>{"force Tutorial_004_v2", "end Tutorial_004_v2"}), calls);
}

TEST_F(TutorialTest, EveryStepHandlerIsOfferedTheStepInTheFixedOrder) {
  std::vector<std::string> offered;
  // Handlers are registered from last to first, so an order that merely followed registration
  // would come out reversed.
  for (auto it = TutorialManager::StepHandlerOrder.rbegin(); it != TutorialManager::StepHandlerOrder.rend();
       ++it) {
    const Type type = *it;
    TutorialManager::Hooks().SetStepHandler(type,
                                            [&offered, type](TutorialManager&, const TutorialActionData& a) {
                                              offered.push_back(EnumToString(type) + " " + *a.Arg(0));
                                            });
  }
  Start(Type::Tutorial_001_v2, Script({{Click, {"Tutorial_001_0"}}}));
  // All seven handlers get the same key, including those of other tutorials, so a handler has to
  // check the key itself and ignore foreign ones.
  EXPECT_EQ((std::vector<std::string>{"Tutorial_007 Tutorial_001_0", "Tutorial_008 Tutorial_001_0",
                                      "Tutorial_004_v2 Tutorial_001_0", "Tutorial_001_v2 Tutorial_001_0",
                                      "Tutorial_002_v2 Tutorial_001_0", "Tutorial_003_v2 Tutorial_001_0",
                                      "Tutorial_005_v3 Tutorial_001_0"}),
            offered);
  // The step waits for its tap.
  EXPECT_EQ(0, director->currentPlayIndex);
}

TEST_F(TutorialTest, AFailingStepOrAStepWithoutItsKeyIsLoggedAndTheScriptMovesOn) {
  AppSwitch::Scoped logs(true);
  TutorialManager::Hooks().SetStepHandler(Type::Tutorial_008,
                                          [this](TutorialManager&, const TutorialActionData&) {
                                            // The overlay goes up before the throw, so the test
                                            // can tell that a failing step also takes it down.
                                            popups->Show(TutorialManager::ForceTouchPopUp);
                                            throw std::runtime_error("no such button");
                                          });
  struct Case {
    const char* name;
    std::string script;
    const char* logged;
  };
  for (const Case& c :
       {Case{"throws", Script({{Click, {"Tutorial_008_0"}}, {Touch, {"0"}}}),
             "예외처리 : 튜토리얼 액션중 오류 -> 그냥 다음으로 넘김"},
        Case{"no key", Script({{Click, {}}, {Touch, {"0"}}}), "Action data is Null."},
        Case{"absent", "[null,{\"ActionType\":4,\"ActionData\":[\"0\"]}]", "Action data is Null."}}) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    Start(Type::Tutorial_008, c.script);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_FALSE(OverlayOpen());
    EXPECT_EQ(1, director->currentPlayIndex);
    EXPECT_TRUE(Talk()->touchArea->activeSelf());
  }
}

TEST_F(TutorialTest, ActionsLackingTheirArgumentsAreLoggedAndSkipped) {
  engine::LogCapture log;
  Start(
      Type::Tutorial_007,
      Script({{0, {"1"}}, {1, {}}, {Say, {}}, {7, {}}, {Touch, {}}, {Say, {"UI_After"}}, {Touch, {"soon"}}}));
  // Every short action passed over; the last wait, whose seconds do not read, waits for a touch.
  EXPECT_EQ(6, director->currentPlayIndex);
  EXPECT_EQ("I2 key: \"UI_After\" is null", Talk()->talkText->text());
  EXPECT_TRUE(log.Contains("lacks an argument"));
  EXPECT_TRUE(Talk()->touchArea->activeSelf());
  host.RunFor(10);
  EXPECT_EQ(6, director->currentPlayIndex);
  // A NextTutorial naming no tutorial stops the script there.
  Start(Type::Tutorial_007, Script({{7, {"Tutorial_999"}}, {Say, {"UI_B"}}}));
  // An unknown name is treated differently from an absent one: the script holds at index 0 and
  // keeps its type, where the empty entry above was passed over.
  EXPECT_EQ(0, director->currentPlayIndex);
  EXPECT_EQ(Type::Tutorial_007, director->currentPlayTutorialType);
}

TEST_F(TutorialTest, AStartHookKeepsTheHeroesGivenAndPlaysTheFirstActionOnlyTypesWithOneStart) {
  TutorialManager::Hooks().start[Type::Tutorial_006] = [](TutorialManager& m,
                                                          const TutorialManager::HeroDatas* heroes,
                                                          const TutorialManager::EquipmentDatas* equipment) {
    m.PlainEntry(Type::Tutorial_006, heroes, equipment);
  };
  SetScript(Type::Tutorial_006, Script({{Say, {"UI_A"}}, {Touch, {"0"}}}));
  TutorialManager::HeroDatas heroes;
  heroes[7] = std::make_shared<MSP_HeroData>();
  const TutorialManager::EquipmentDatas equipment = {{1, 2}};
  // Set beforehand, because a null list must leave the held one alone; the heroes, which are
  // given, are taken over.
  director->_equipmentDatas = equipment;
  EXPECT_TRUE(director->PlayTutorial(Type::Tutorial_006, &heroes, nullptr));
  EXPECT_EQ(Type::Tutorial_006, director->currentPlayTutorialType);
  EXPECT_EQ(1, director->currentPlayIndex);
  EXPECT_EQ(1u, director->_heroDatas.size());
  EXPECT_EQ(equipment, director->_equipmentDatas);  // none given: the list held stays
  EXPECT_FALSE(director->PlayTutorial(Type::Tutorial_009, nullptr, nullptr));
  EXPECT_EQ(Type::Tutorial_006, director->currentPlayTutorialType);
}

TEST_F(TutorialTest, AFailingForcedActionMovesTheScriptOnAndAFailingEndStillEndsIt) {
  TutorialManager::Hooks().SetForceAction(Type::Tutorial_008,
                                          [](TutorialManager&) { throw std::runtime_error("x"); });
  TutorialManager::Hooks().SetEnd(Type::Tutorial_008,
                                  [](TutorialManager&) { throw std::runtime_error("y"); });
  engine::LogCapture log;
  Start(Type::Tutorial_008, Script({{5, {}}, {Touch, {"0"}}, {8, {}}}));
  EXPECT_TRUE(log.Contains("ForceAction_Tutorial_008 failed"));
  // The failed forced action is passed over like a failed step, so the script reaches the touch
  // wait at 1.
  EXPECT_EQ(1, director->currentPlayIndex);
  // The touch moves on to the end at index 2, whose hook throws; the type is cleared all the same,
  // or the player would stay inside a finished tutorial.
  Talk()->OnTouch();
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);
  EXPECT_TRUE(log.Contains("OnComplte_Tutorial_008 failed"));
}

TEST_F(TutorialTest, TheInStageGuideFlagsLiveInTheUserDataAndResetTogether) {
  using Guide = TutorialManager::InGameTutorialType;
  director->SetInGameTutorialProgress(Guide::MoveGuide, 1);
  director->SetInGameTutorialProgress(Guide::AutoSkillButton, 1);
  // The flag is stored under the text MoveGuide, so that spelling is part of the user data.
  EXPECT_EQ(1, core->userSecureDataManager->GetInGameTutorial("MoveGuide"));
  EXPECT_EQ(1, director->GetInGameTutorialProgress(Guide::AutoSkillButton));
  EXPECT_EQ(0, director->GetInGameTutorialProgress(Guide::AssembleButton));
  director->ResetInGameTutorialProgress();
  EXPECT_EQ(0, director->GetInGameTutorialProgress(Guide::MoveGuide));
  EXPECT_EQ(0, director->GetInGameTutorialProgress(Guide::AutoSkillButton));
}

// The opening that ends the wait clears it: a later opening of the shop, under this tutorial
// or another, moves nothing.
TEST_F(TutorialTest, TheShopWindowMovesAWaitingScriptOnTheNextFrameOnceAndEndsTheWait) {
  Start(Type::Tutorial_005_v3,
        Script({{Touch, {"0"}}, {Say, {"UI_A"}}, {Touch, {"0"}}, {Say, {"UI_B"}}, {Touch, {"0"}}}));
  director->Check_Tutorial005_AfterGatcha();
  host.StepFrames(3);
  EXPECT_EQ(0, director->currentPlayIndex);
  director->IsTrigger_Check_Tutorial005_AfterGatcha = true;
  director->Check_Tutorial005_AfterGatcha();
  // The flag only schedules the move: the index is still 0 when the call returns and changes in a
  // later frame.
  EXPECT_EQ(0, director->currentPlayIndex);
  host.StepFrames(3);
  // One move ends the wait at 0, plays the line at 1 and rests at 2. A second move would have gone
  // on to 4, which the last check rules out.
  EXPECT_EQ(2, director->currentPlayIndex);
  EXPECT_FALSE(director->IsTrigger_Check_Tutorial005_AfterGatcha);
  director->Check_Tutorial005_AfterGatcha();
  host.StepFrames(3);
  EXPECT_EQ(2, director->currentPlayIndex);
}

}  // namespace
}  // namespace halvane::tutorialtest
