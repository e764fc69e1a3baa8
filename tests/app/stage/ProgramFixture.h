#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Transform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"

namespace halvane::programtest {

// The halvane program run inside the test process on a data folder of its own, with the source
// tree's content and settings. The lobby's tutorials are off: these suites walk a new account's
// lobby by hand. The device and the preferences start and end as a fresh install's.
class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramTest() { ResetDevice(); }
  ~ProgramTest() override { ResetDevice(); }

  int Run(const app::ProgramHooks& hooks) { return Run({}, hooks); }
  // The same with more arguments after the data folder and the seed (a test stage, say).
  int Run(std::vector<std::string> extra, const app::ProgramHooks& hooks) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  // Frames of the running program until `done`, at most `limit`.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }
  // No request of the hub's client is out, nor holds the network overlay up. A request whose
  // overlay waits a moment before it shows is out all the same: a tap on a button that ignores
  // taps while its request is out (the hero's level-up) would be lost.
  static bool Idle() {
    const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(Core::Instance()->signalRLoadingUI.Get());
    const auto* client = dynamic_cast<const SignalRManager*>(Core::Instance()->signalRManager.Get());
    return (!overlay || !overlay->NowLoading()) && !(client && client->CallsInFlight());
  }
  static std::string PathOf(const engine::Transform* node) {
    std::string path;
    for (const engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // The lobby once its opening is over, with what the boot opened over it hidden. Call under
  // ASSERT_NO_FATAL_FAILURE.
  static void WaitForLobby(engine::Engine& engine, MainMenu*& lobby) {
    lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && core && core->uiPopUpManager);
    ASSERT_TRUE(Frames(engine, [&] { return lobby->IsOpeningDone(); }));
    core->uiPopUpManager->HideAll();
  }
  // Taps the lobby's side-menu entry `name`, unfolding the side menu first where it hides the
  // entry. Call under ASSERT_NO_FATAL_FAILURE.
  static void TapSideMenuEntry(engine::Engine& engine, MainMenu& lobby, const std::string& name) {
    ASSERT_NE(nullptr, lobby.ui_Right);
    engine::Transform* entry = lobby.ui_Right->transform()->Find(name);
    ASSERT_NE(nullptr, entry) << name;
    if (!entry->gameObject()->activeInHierarchy()) lobby.ui_Right->Click_ExpandButton();
    ASSERT_TRUE(Frames(engine, [&] { return entry->gameObject()->activeInHierarchy(); })) << name;
    engine::UiDriver finger;
    ASSERT_TRUE(finger.Tap(PathOf(entry))) << name;
  }

  testsupport::TempDir temp;
  const std::filesystem::path data = temp.path() / "data";

 private:
  static void ResetDevice() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
};

}  // namespace halvane::programtest
