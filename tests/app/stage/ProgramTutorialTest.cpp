// The tutorial director as the program builds it: a script played over the lobby's popups, its
// talk box tapped by node name and its forced touch taken through the overlay's hole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"
#include "ui/framework/UIPopUpManager.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Joins the names from the scene root down with slashes: a Button_Close under Panel under Root
// gives "Root/Panel/Button_Close", the form UiDriver's Tap is given below. The node must not be
// null, since its name is read first.
std::string TutorialNodePath(const engine::GameObject* node) {
  std::string path = node->name();
  for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  return path;
}

class ProgramTutorial : public ::testing::Test {
 protected:
  // The last argument of 1 overwrites values inherited from the shell, so the suite runs on the
  // source tree's content and config whatever the environment held.
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramTutorial() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramTutorial() override {
    // The step handler captures the test's locals by reference, while the hooks are reached
    // through a static accessor and outlast the test body. Clearing them here keeps a later test
    // from calling into dead locals.
    TutorialManager::Hooks().Clear();
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  int Run(const app::ProgramHooks& hooks) {
    std::string dataDir = data.string();
    std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
    // argv holds pointers into the strings of args, so it is filled only once args is complete.
    // The closing null mirrors main's argv and is not counted: argc is 3.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  // Must stay declared before data, whose initialiser reads temp.path(); members are initialised
  // in declaration order.
  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramTutorial, AScriptTalksWaitsForTheTouchAndForcesTheTapOfAPopupsButtonThroughTheHole) {
  constexpr const char* StepKey = "Tutorial_007_Fixture";
  constexpr const char* PopUp = "UI_PopUp_Simple_Close";
  // The results start at values the checks after the run reject, outsideReached at true for that
  // reason. A failed ASSERT inside the hook leaves only the lambda, so the checks still run and
  // must not pass on untouched values.
  bool realDirector = false, talkTapped = false, overlayUp = false, outsideReached = true;
  int32_t indexAtTalk = -1, indexAtStep = -1, indexAfterOutside = -1, indexAfterHole = -1;
  int addOnTaps = 0, closeActions = 0;
  bool overlayDown = false, popupStays = false, talkerShown = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    TutorialManager* director = core->tutorialManager.Get();
    realDirector = director != nullptr;
    ASSERT_TRUE(director);
    UIPopUpManagerLink* popups = core->uiPopUpManager.Get();
    // The fixture's step: the notice's close button gets the step key and a touch add-on, and the
    // overlay points at it.
    TutorialManager::Hooks().SetStepHandler(
        TutorialManager::TutorialType::Tutorial_007,
        [&, popups](TutorialManager&, const TutorialActionData& action) {
          if (*action.Arg(0) != StepKey) return;
          auto* notice = popups->ShowAndGet<UI_PopUp_Simple_Close>(PopUp, true);
          ASSERT_TRUE(notice);
          notice->SetCloseAction([&] { ++closeActions; });
          engine::GameObject* button = notice->gameObject()->FindChild("Button_Close");
          // The tag has to be on the button before the overlay's lookup below, which searches by
          // this same key.
          button->SetTag(StepKey);
          auto* addOn = button->GetOrAddComponent<ClickTutorialTouchAddOn>();
          // GetOrAddComponent may return an add-on that is already there, so its listeners are
          // dropped first; one tap then adds exactly one to addOnTaps.
          addOn->onClick.Clear();
          addOn->onClick.Subscribe([&] { ++addOnTaps; });
          popups->Show(TutorialManager::ForceTouchPopUp);
          auto* overlay = popups->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp);
          ASSERT_TRUE(overlay);
          if (!overlay->FindTutorialObj_Tag(StepKey, false)) overlay->ClickTutorialTouch();
        });
    auto row = std::make_shared<MSP_Tutorial>();
    // The adjacent literals join into one JSON array of six actions. By index: 0 is the talk, 1
    // shows the touch popup, 2 waits, 3 is the fixture's step, 4 shows the touch popup again and 5
    // waits. The indexes checked at the end, 2, 3 and 5, are positions in this list.
    row->TutorialScript = base::Text(
        R"([{"ActionType":0,"ActionData":["0","Tutorial/Img_Tutorial_Robot_1","1"]},)"
        R"({"ActionType":3,"ActionData":["UI_Tutorial_Touch"]},{"ActionType":4,"ActionData":["0"]},)"
        R"({"ActionType":10,"ActionData":["Tutorial_007_Fixture"]},)"
        R"({"ActionType":3,"ActionData":["UI_Tutorial_Touch"]},{"ActionType":4,"ActionData":["0"]}])");
    // The row goes in before LoadTutorialAction, which is asked for the tutorial of the same name.
    core->mspManager->Tutorial()["Tutorial_007"] = row;
    ASSERT_TRUE(director->LoadTutorialAction(TutorialManager::TutorialType::Tutorial_007));
    director->NextTutorialAction();
    engine.Tick();
    indexAtTalk = director->currentPlayIndex;
    auto* talk = popups->Get<UI_Tutorial_Talk>(TutorialManager::TalkPopUp);
    ASSERT_TRUE(talk);
    talkerShown = talk->leftTalker->gameObject()->activeInHierarchy();

    engine::UiDriver finger;
    talkTapped = finger.Tap(TutorialNodePath(talk->touchArea.Get()));
    engine.Tick();
    indexAtStep = director->currentPlayIndex;
    overlayUp = popups->CheckIsView(TutorialManager::ForceTouchPopUp);
    engine::GameObject* notice = popups->GetOpen(PopUp);
    ASSERT_TRUE(notice);
    // The title lies in the same notice but away from the button the overlay points at, so this
    // tap tests the block and the next one the hole.
    outsideReached = finger.Tap(TutorialNodePath(notice) + "/Panel/Text_Title");
    indexAfterOutside = director->currentPlayIndex;
    finger.Tap(TutorialNodePath(notice) + "/Panel/Button_Close");
    engine.Tick();
    indexAfterHole = director->currentPlayIndex;
    overlayDown = !popups->CheckIsView(TutorialManager::ForceTouchPopUp);
    popupStays = popups->CheckIsView(PopUp);
    // The notice is still open here, because the add-on took the tap in place of its close action.
    popups->HideAll();
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(realDirector);
  EXPECT_EQ(2, indexAtTalk);  // the picture and the line at once, then the wait
  EXPECT_TRUE(talkerShown);
  EXPECT_TRUE(talkTapped);
  EXPECT_EQ(3, indexAtStep);
  EXPECT_TRUE(overlayUp);
  // Outside the hole the block takes the tap: neither the step nor the notice moves.
  EXPECT_FALSE(outsideReached);
  EXPECT_EQ(3, indexAfterOutside);
  // On the hole the add-on takes it (not the notice's own close), the overlay goes and the
  // next line plays up to its wait.
  EXPECT_EQ(1, addOnTaps);
  EXPECT_EQ(0, closeActions);
  EXPECT_TRUE(popupStays);
  EXPECT_TRUE(overlayDown);
  // From the step at 3, action 4 runs straight through and action 5 holds, so the index rests on
  // the script's last entry.
  EXPECT_EQ(5, indexAfterHole);
}

}  // namespace
}  // namespace halvane
