// The operators' notices as the program runs them over the local server, with one rewarded
// notice switched on in the server's content: the lobby's notice button opens the list, a row its
// detail, the claim is granted on the server's books, and closing the list with the toggle on
// keeps it shut for the rest of the day.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/rewards/notice/UI_PopUp_GMMessage.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Runs the program on a private data folder and a private view of the content. The constructor
// must finish before Run, since the program finds its folders through the environment set there.
// The static helpers then serve the hook while the program is up: Frames advances it, PathOf turns
// a node into the path a tap needs, and Open and Active look at popups.
class ProgramNotice : public ::testing::Test {
 protected:
  // The server reads its content beside the resources: a copy of the build's content folder made
  // of links, with the notice file replaced by one whose notice is on.
  ProgramNotice() {
    const fs::path built = fs::path(HALVANE_BUILD_DIR) / "content";
    const fs::path content = temp.path() / "content";
    // The notices folder is a real directory, and the loop below leaves it out. Linking it too
    // would fail on the existing name, and writing through such a link would change the build's
    // own notice file.
    fs::create_directories(content / "notices");
    for (const auto& entry : fs::directory_iterator(built))
      if (entry.path().filename() != "notices")
        fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    std::ifstream in(built / "notices" / "Admin_Notice.json");
    nlohmann::json notices = nlohmann::json::parse(in);
    // Switches on each entry of the file, whatever its state was, so the test does not depend on
    // which notice the build ships enabled.
    for (auto& notice : notices) notice["OnOff"] = true;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program can read it.
    std::ofstream(content / "notices" / "Admin_Notice.json") << notices.dump();
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", (content / "resources").c_str(), 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
    // Comes after the variables are set, because both are process-wide instances that outlive a
    // single test.
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramNotice() override {
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    // Runs once the resources variable points back at the build's folder; the temporary one is
    // removed with the temp member after this body.
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  // argv points into the strings of args, so args must not change once the pointers are taken. The
  // closing null is left out of the count: five arguments, six pointers. The fixed seed keeps runs
  // alike.
  int Run(const app::ProgramHooks& hooks) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }
  // Tests done before each frame, so a condition that already holds costs no frame, and once more
  // at the end, so one met by the last frame still counts. done must therefore bear repeated
  // calls. With a condition that stays false it simply runs limit frames, as the short pauses
  // below do.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }
  // Climbs to the root and puts each parent's name in front, so a node C under B under A gives
  // "A/B/C". A null node gives an empty path.
  static std::string PathOf(const engine::Transform* node) {
    std::string path;
    for (const engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // Gives null when the core or its popup manager is not there, when the popup is not open, or
  // when it lacks the component, so it can be polled while a popup is still loading.
  template <class T>
  static T* Open(std::string_view name) {
    Core* core = Core::Instance();
    engine::GameObject* popup = core && core->uiPopUpManager ? core->uiPopUpManager->GetOpen(name) : nullptr;
    return popup ? popup->GetComponent<T>() : nullptr;
  }
  static bool Active(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
  }

  // Must stay declared before data, whose initializer uses its path; members are initialized in
  // order of declaration.
  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramNotice, TheNoticeButtonOpensTheListARowItsDetailAndTheClaimIsGrantedOnTheServer) {
  std::string diamondsBefore, diamondsAfter, shownToday;
  bool listed = false, detailed = false, claimed = false, closed = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && core && core->uiPopUpManager);
    // Taps wait until the lobby's opening is over, as it may bring up the notice list by itself.
    ASSERT_TRUE(Frames(engine, [&] { return lobby->IsOpeningDone(); }));
    // The greeting may have opened the list already: it is closed, and the button opens it.
    core->uiPopUpManager->Hide(UI_PopUp_GMMessage::Name);
    Frames(
        engine, [] { return false; }, 5);
    ASSERT_TRUE(lobby->ui_Right);
    engine::Transform* button = lobby->ui_Right->transform()->Find("Notice");
    ASSERT_NE(nullptr, button);
    engine::UiDriver finger;
    // The side menu opens folded, showing the mail alone; its expand button unfolds it.
    engine::Transform* expand = lobby->ui_Right->transform()->Find("ExpandButton");
    ASSERT_NE(nullptr, expand);
    ASSERT_TRUE(finger.Tap(PathOf(expand)));
    Frames(
        engine, [] { return false; }, 3);
    ASSERT_TRUE(engine::UiDriver::IsShown(PathOf(button))) << PathOf(button);
    ASSERT_TRUE(finger.Tap(PathOf(button))) << PathOf(button);
    UI_PopUp_GMMessage* list = nullptr;
    // Waits for a row and not just for the popup, since the first row is tapped next. The
    // predicate also leaves the found popup in list for the later steps.
    listed = Frames(engine, [&] {
      list = Open<UI_PopUp_GMMessage>(UI_PopUp_GMMessage::Name);
      return list && list->scrollViewContent && list->scrollViewContent->childCount() > 0;
    });
    ASSERT_TRUE(listed);
    ASSERT_TRUE(finger.Tap(PathOf(list->scrollViewContent->GetChild(0))));
    UI_PopUp_GMMessage_Detail* detail = nullptr;
    detailed = Frames(engine, [&] {
      detail = Open<UI_PopUp_GMMessage_Detail>(UI_PopUp_GMMessage_Detail::Name);
      return detail && Active(detail->Btn_GetReward);
    });
    ASSERT_TRUE(detailed);
    const fs::path db = data / "server" / server::GameServer::DatabaseFileName;
    // The store lives for this one statement, so no handle stays open while the server books the
    // claim. Reading after the tap could already include the reward.
    diamondsBefore = server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Diamond").value_or("0");
    ASSERT_TRUE(finger.Tap(PathOf(detail->Btn_GetReward->transform())));
    // Both buttons are checked, so a moment with neither or both of them showing does not pass as
    // claimed.
    claimed = Frames(engine,
                     [&] { return Active(detail->Btn_AlreadyGetReward) && !Active(detail->Btn_GetReward); });
    diamondsAfter = server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Diamond").value_or("0");
    detail->Hide();
    ASSERT_TRUE(list->toggle);
    // The toggle has to be on before Hide, because the dismissal is kept on closing.
    list->toggle->SetIsOn(true);
    list->Hide();
    closed = Frames(engine, [&] { return !core->uiPopUpManager->CheckIsView(UI_PopUp_GMMessage::Name); });
    shownToday = core->userSecureDataManager->GetData(UI_PopUp_GMMessage::ShowTodayKey).str();
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(listed);
  EXPECT_TRUE(detailed);
  EXPECT_TRUE(claimed) << "the receive button turns into the received one";
  // Compared as numbers because the store keeps text: 20 before must be 120 after.
  EXPECT_EQ(std::stod(diamondsBefore) + 100, std::stod(diamondsAfter)) << "granted on the server's books";
  EXPECT_TRUE(closed);
  EXPECT_FALSE(shownToday.empty()) << "closing with the toggle on keeps today's dismissal";
}

}  // namespace
}  // namespace halvane
