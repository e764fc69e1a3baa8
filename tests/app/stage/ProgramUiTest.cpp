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
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/GameDataManager.h"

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
