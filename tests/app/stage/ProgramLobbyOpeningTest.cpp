// The lobby's greeting and inventory marks as the program boots them over the local server: a
// package popup that shows itself greets the player once and no tutorial is played; the inventory
// button's marks follow the item counts of the server's inventory answer as the account fills.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "data/balance/MSP_ItemData.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "tutorial/TutorialManager.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/shop/UI_Popup_Shop_Description_Halvane.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPackagePopup = "UI_Popup_Shop_Description_Halvane_Detail";

// Each test boots the whole program through Run on a data directory of its own, acts inside the
// afterLobby hook, where it drives time with Frames, and changes the account behind the client's
// back with WeaponsOnServer.
class ProgramLobbyOpening : public ::testing::Test {
 protected:
  // Set once, before the suite's first fixture is built; the final 1 replaces a value already in
  // the environment.
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // Both objects are shared by the whole process, so they are renewed before and after each test
  // and one run's state does not reach the next.
  ProgramLobbyOpening() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramLobbyOpening() override {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  // argv points into the strings of args, so args must stay alive and unchanged until RunProgram
  // returns. The closing null is not counted: argc is 5 here.
  int Run(const app::ProgramHooks& hooks) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }
  // The condition is tested before each frame, so one that already holds runs no frame. After
  // limit frames it is tested once more, and false means it never came true.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }
  // Fills the account's weapon tab up to count records on the server's own books.
  void WeaponsOnServer(int32_t count) {
    // This path must lie under the directory Run passes as --data-dir, or the records land in a
    // database the server does not read.
    server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
    // One past the highest used slot of tab 0, so a later call only adds: after 90, a call with
    // 100 writes slots 90 to 99. A count at or below held writes nothing.
    int32_t held = 0;
    for (const auto& record : accounts.PlayerRecords(user, server::ItemRecord))
      if (record.tab == 0) held = std::max(held, record.slot + 1);
    for (int32_t slot = held; slot < count; ++slot) {
      MSP_ItemData item;
      item.Key = base::Text("Item_Weapon_Pistol_Flint_0");
      item.Schema = base::Text("Item_Weapon_Pistol");
      item.UniqueID = base::Text("Item_Test_" + std::to_string(slot));
      item.Count = 1;
      accounts.SetPlayerRecord(user, server::ItemRecord,
                               {0, slot, base::Base64Encode(serialization::Encode(item))});
    }
  }

  testsupport::TempDir temp;
  // Built from temp, so temp must stay declared first.
  const fs::path data = temp.path() / "data";
  int32_t user = 1;
};

TEST_F(ProgramLobbyOpening,
       APackageThatShowsItselfGreetsOnceWithoutATutorialAndTheMarksFollowTheServersItems) {
  // The starting values are the opposite of what is expected: an ASSERT in the hook leaves only
  // the hook, and the checks after Run then fail instead of passing unseen.
  bool tutorialPlaying = true, marksHiddenAtFirst = false, warned = false, full = false, fromStartUp = false;
  std::string offered;
  size_t weaponsAtWarning = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Inventory);
    TutorialManager* director = TutorialManager::Instance();
    tutorialPlaying = director && director->IsShowTutorial();
    // The offer was made (and closed by the walk's start): the package popup keeps what it showed.
    if (Core* hub = Core::Instance()) {
      auto* popup =
          hub->uiPopUpManager->gameObject()->GetComponentInChildren<UI_Popup_Shop_Description_Halvane_Detail>(true);
      if (popup && popup->_data) offered = popup->_data->Key.str();
      fromStartUp = popup && popup->fromMain;
    }
    MainMenu_UI_InventoryButton* button = lobby->ui_Inventory.Get();
    // The condition never holds, so exactly 50 frames pass before the marks are read.
    Frames(
        engine, [] { return false; }, 50);
    marksHiddenAtFirst = !button->obj_warning->activeSelf() && !button->obj_full->activeSelf();

    // The content's weapon tab holds 100 and warns at 90 %.
    WeaponsOnServer(90);
    // The new records reach the client only through a fresh request, and the task is kept here
    // while Frames ticks the engine to its end.
    auto reload = std::make_shared<engine::Task<void>>(button->SetWarningObjAsync());
    Frames(engine, [&] { return reload->IsCompleted(); });
    warned = button->obj_warning->activeSelf() && !button->obj_full->activeSelf();
    Core* core = Core::Instance();
    // Index 0 is the tab WeaponsOnServer fills, so this shows that the client's own copy grew to
    // 90, not just that a mark changed.
    weaponsAtWarning = core ? core->EquipmentDataSet()[0].size() : 0;

    WeaponsOnServer(100);
    reload = std::make_shared<engine::Task<void>>(button->SetWarningObjAsync());
    Frames(engine, [&] { return reload->IsCompleted(); });
    // At 100 of 100 the full mark replaces the warning; the two are not shown together.
    full = button->obj_full->activeSelf() && !button->obj_warning->activeSelf();
  };
  ASSERT_EQ(0, Run(hooks));
  // The starter package (the content's highest start-up priority) shows itself, once.
  EXPECT_EQ("Shop_Starter_Package", offered);
  EXPECT_TRUE(fromStartUp);
  EXPECT_FALSE(tutorialPlaying);
  EXPECT_TRUE(marksHiddenAtFirst);
  EXPECT_EQ(90u, weaponsAtWarning);
  EXPECT_TRUE(warned);
  EXPECT_TRUE(full);
}

}  // namespace
}  // namespace halvane
