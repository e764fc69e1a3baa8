// The boot's UI as the program builds it: the stepped bar from its template, the event system
// with its drag threshold, and the hub's data reset run in a data folder the player also uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "core/AppSwitch.h"
#include "core/hub/Core.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/GameDataManager.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/UIEffectManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

class ProgramUi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // Each run reads its own data folder's preferences, not those an earlier run left in memory.
  ProgramUi() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramUi() override {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  int Run(const app::ProgramHooks& hooks) {
    std::string dataDir = data.string();
    std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  }

  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramUi, ALogBuildBootsThroughTheBarAndTheEventSystemCarriesTheThreshold) {
  AppSwitch::Scoped log(true);
  int32_t threshold = -1;
  bool controller = false;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    engine::GameObject* events = engine::GameObject::Find(DragThresholdController::ObjectName);
    ASSERT_TRUE(events);
    controller = events->GetComponent<DragThresholdController>() == DragThresholdController::Instance() &&
                 DragThresholdController::Instance();
    threshold = events->GetComponent<engine::EventSystem>()->pixelDragThreshold;
  };
  ::testing::internal::CaptureStdout();
  const int code = Run(hooks);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, code) << out;
  EXPECT_TRUE(controller);
  EXPECT_EQ(62, threshold);  // 0.5 cm at the default 320 dots per inch
  EXPECT_NE(std::string::npos, out.find("Step 1: StartLoader / Wait one frame [1/22 (4.55%)]")) << out;
  EXPECT_NE(std::string::npos, out.find("Step 11: AppEventManager / Analytics.Init [11/22 (50.00%)]")) << out;
  EXPECT_NE(std::string::npos, out.find("[22/22 (100.00%)]")) << out;
}

// The node's path of names from its scene root, as the UI driver finds it.
std::string PathOf(const engine::GameObject* node) {
  std::string path = node->name();
  for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  return path;
}

TEST_F(ProgramUi, APopupOpenedByNameAfterTheLobbyStopsTheTimeUntilItsButtonClosesIt) {
  float openScale = -1, closedScale = -1, escapeScale = -1;
  int actions = 0;
  bool realManagers = false, tapped = false, closedByTap = false, closedByEscape = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    realManagers = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get()) && core->uiEffectManager &&
                   core->backKeyManager && dynamic_cast<OutGameScreens*>(core->outGameScreens.Get());
    auto* popup = core->uiPopUpManager->ShowAndGet<UI_PopUp_Simple_Close>("UI_PopUp_Simple_Close", true);
    ASSERT_TRUE(popup);
    openScale = engine::Time::timeScale();
    popup->SetView("UI_Popup_Mode_Temple_Information_Title", "UI_Popup_Mode_Temple_Information_Description");
    popup->SetCloseAction([&actions] { ++actions; });
    engine.Tick();
    engine::UiDriver finger;
    tapped = finger.Tap(PathOf(popup->gameObject()) + "/Panel/Button_Close");
    engine.Tick();
    closedByTap = !core->uiPopUpManager->CheckIsView("UI_PopUp_Simple_Close");
    closedScale = engine::Time::timeScale();

    // The back key (Escape) answers in the lobby's screens: it closes the popup, and the time
    // goes on again.
    core->uiPopUpManager->ShowObject("UI_PopUp_Simple_Close", true);
    auto keys = std::make_shared<engine::ScriptedInputSource>();
    engine::InputActions::Current().SetSource(keys);
    keys->Hold(engine::Key::Escape);
    engine.Tick();
    keys->Release(engine::Key::Escape);
    engine.Tick();
    engine::InputActions::Current().SetSource(nullptr);
    closedByEscape = !core->uiPopUpManager->CheckIsView("UI_PopUp_Simple_Close");
    escapeScale = engine::Time::timeScale();
    core->uiPopUpManager->Hide("UI_PopUp_Simple_Close");
  };
  const int code = Run(hooks);
  ASSERT_EQ(0, code);
  EXPECT_TRUE(realManagers);
  EXPECT_EQ(0.0f, openScale);
  EXPECT_TRUE(tapped);
  EXPECT_TRUE(closedByTap);
  EXPECT_EQ(1, actions);
  EXPECT_EQ(1.0f, closedScale);
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(1.0f, escapeScale);
}

TEST_F(ProgramUi, ResetAllAfterABootLeavesOnlyThePlayersFileAndTheServersFolder) {
  fs::create_directories(data);
  std::ofstream(data / "notes.txt") << "mine";
  std::set<std::string> before, after;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    // What a pause of the app would write by now.
    Core* core = Core::Instance();
    ASSERT_TRUE(core->userSecureDataManager->Commit());
    ASSERT_TRUE(platform::Preferences::Instance().Save().ok());
    for (const auto& entry : fs::directory_iterator(data)) before.insert(entry.path().filename().string());
    ASSERT_TRUE(core->gameDataManager);
    Core::Instance()->gameDataManager->ResetAll();
    for (const auto& entry : fs::directory_iterator(data)) after.insert(entry.path().filename().string());
  };
  ASSERT_EQ(0, Run(hooks));
  // The boot wrote the game's files beside the player's...
  EXPECT_TRUE(before.contains("preferences.json"));
  EXPECT_TRUE(before.contains("arbszPsOCg.es"));
  EXPECT_TRUE(before.contains("wviWxztIio.es"));
  // ... and the reset took them all, and nothing else.
  EXPECT_EQ((std::set<std::string>{"notes.txt", "server"}), after);
  EXPECT_TRUE(fs::exists(data / "server" / "halvane-server.sqlite3"));
}

}  // namespace
}  // namespace halvane
