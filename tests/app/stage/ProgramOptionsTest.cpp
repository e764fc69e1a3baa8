// The options, server selection and profile popups as the running program shows them after its
// boot, against a game server of its own in this process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "boot/StartLoader.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "presentation/GameEffectManager.h"
#include "save/UserSecureDataManager.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/GameOptionPopups.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/framework/SelectServer.h"

namespace halvane {
namespace {

// Boots the whole program against an in-process game server and checks what the options, server
// selection and nickname popups leave behind on the client and on the server. The test starts the
// server, then calls Run, which blocks until the program exits; the afterLobby hook drives the
// popups by ticking the engine itself and copies what it sees into locals of the test. Those
// locals are checked once Run has returned, next to the server's own account store. One server
// serves both runs, so the second account meets the name the first one took.
class ProgramOptions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // Both singletons live as long as the process, so they are reset before and after each test to
  // keep one test's state out of the next.
  ProgramOptions() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramOptions() override {
    // The server goes first, while the platform state and its data folder still exist.
    server.reset();
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  // A failed start is recorded but does not stop the test here; the URL is returned either way.
  std::string StartServer() {
    server::GameServerOptions options;
    options.dataDir = temp.path() / "server";
    options.contentDir = HALVANE_BUILD_DIR "/content";
    server = std::make_unique<server::GameServer>(options);
    EXPECT_TRUE(server->Start()) << server->Error();
    return server->HubUrl();
  }
  // The install name picks the data folder: a new name is a fresh install, a repeated one would
  // start on the earlier run's data.
  int Run(const std::string& install, const app::ProgramHooks& hooks, const std::string& url) {
    std::vector<std::string> args = {"halvane", "--data-dir", (temp.path() / install).string(), "--server",
                                     url};
    std::vector<char*> argv;
    // The pointers refer into the strings of args, so args must be complete before this loop and
    // stay unchanged until RunProgram returns. The closing nullptr is not counted in argc.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    platform::DeviceInfo::Instance().Reset();
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }
  // Needs a running server. Empty when the store holds no NickName record for the account.
  std::optional<std::string> ServerNickName(int32_t account) {
    return server->Requests().WithStore(
        [account](server::AccountStore& s) { return s.PlayerData(account, "NickName"); });
  }

  // Declared before server, so it is destroyed after it; the server's data lies inside this
  // folder.
  testsupport::TempDir temp;
  std::unique_ptr<server::GameServer> server;
};

// Tests done before each frame and once more after the last, so a result the final tick brings
// still counts. The limit is in frames, not time.
bool OptionFramesUntil(engine::Engine& engine, const std::function<bool()>& done, int frames = 20000) {
  const auto queue = engine.Dispatcher();
  for (int frame = 0; frame < frames; ++frame) {
    if (done()) return true;
    engine.Tick();
    // Sleeps for at most 1 ms when no work is queued; otherwise the frames could run out before
    // the server's answer arrives. With 2000 frames that is about two seconds of waiting.
    if (queue->Pending() == 0) queue->WaitForWork(std::chrono::milliseconds(1));
  }
  return done();
}

UIPopUpManagerLink* OptionPopUps() { return Core::Instance()->uiPopUpManager.Get(); }
// The -1 without an identity can never match a real account, which the reboot wait below relies
// on.
int32_t OptionAccount() {
  return InstantDeviceID::FromCore() ? InstantDeviceID::FromCore()->GetUniqueID() : -1;
}
std::string OptionNickName() {
  return InstantDeviceID::FromCore() ? InstantDeviceID::FromCore()->GetNickName() : "";
}

// Opens the profile and sends the name from the nickname popup; true once both have closed.
bool OptionChangeNickName(engine::Engine& engine, const std::string& name, bool& offered) {
  UserSecureDataManager* store = Core::Instance()->userSecureDataManager.Get();
  store->SetData("MaxClearedChapter", 1);
  store->SetData("MaxClearedStage", 1);
  auto* profile = OptionPopUps()->ShowAndGet<UI_GameProfile>(UI_GameProfile::Name, true);
  if (!profile) return false;
  // Waits for the default name, such as User_7 for account 7, so this works only on an account
  // that has not been renamed.
  if (!OptionFramesUntil(
          engine, [&] { return profile->NickName == "User_" + std::to_string(OptionAccount()); }, 2000))
    return false;
  offered = profile->btnChangeNickname && profile->btnChangeNickname->activeSelf();
  // Opened directly rather than through the button, so offered stays a separate check.
  auto* popup = OptionPopUps()->ShowAndGet<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name, true);
  if (!popup || !popup->nickNameText) return false;
  popup->nickNameText->SetText(name);
  popup->Click_OK();
  // Closing says nothing about acceptance: a refused name closes both popups too.
  return OptionFramesUntil(engine, [] {
    return !OptionPopUps()->CheckIsView(UI_PopUp_SetNickName::Name) &&
           !OptionPopUps()->CheckIsView(UI_GameProfile::Name);
  });
}

TEST_F(ProgramOptions, GraphicsServerMoveAndNickNameOnTheLocalServer) {
  const std::string url = StartServer();
  int32_t a = 0, serverBefore = -1, serverAfter = -1;
  std::vector<std::string> stored;
  std::vector<int32_t> cached;
  bool infoAnswered = false, offered = false, closed = false, rebooted = false;
  std::string nickName;
  app::ProgramHooks hooks;
  // A failed ASSERT in here leaves only the hook; the starting values of the locals then make the
  // checks after Run fail.
  hooks.afterLobby = [&](engine::Engine& engine) {
    a = OptionAccount();
    UserSecureDataManager* store = Core::Instance()->userSecureDataManager.Get();
    serverBefore = store->GetGameServer();
    auto* options = OptionPopUps()->ShowAndGet<UI_GameOption>(UI_GameOption::Name, true);
    ASSERT_NE(nullptr, options);
    // A value between steps: 1.2 is expected to end up as level 1 in all six stored settings and
    // all six cached ones.
    options->slider_GraphicOption->SetValue(1.2f);
    for (const char* key :
         {"GraphicOption_HitEffect_Level", "GraphicOption_HitText_Level", "GraphicOption_ItemEffect_Level",
          "GraphicOption_SkillEffect_Level", "GraphicOption_Shadow_Level", "GraphicOption_ETCEffect_Level"})
      stored.push_back(store->GetData(key).str());
    cached = {GameEffectManager::_caching_HitTextEffect, GameEffectManager::_caching_HitText,
              GameEffectManager::_caching_ItemEffect,    GameEffectManager::_caching_skillEffect,
              GameEffectManager::_caching_shadow,        GameEffectManager::_caching_etcEffect};

    // The nickname, before the server move restarts the app.
    closed = OptionChangeNickName(engine, "Hero_01", offered);
    nickName = OptionNickName();

    options->SelectServerButtonClicked();
    UI_PopUp_SelectServer* select = nullptr;
    ASSERT_TRUE(OptionFramesUntil(engine, [&] {
      select = OptionPopUps()->Get<UI_PopUp_SelectServer>(UI_PopUp_SelectServer::Name);
      return select && OptionPopUps()->CheckIsView(UI_PopUp_SelectServer::Name);
    }));
    infoAnswered = select->Dic_ServerInfo.contains(serverBefore);
    select->Clicked_All_Server();
    Item_SelectServerGroup group;
    group.SetData(0);
    select->Panel_All_Server_->ClickServerGroupButton(group.Range);
    engine.Tick();
    Item_SelectServer* two = nullptr;
    // Cells that are not server entries fail the cast and are skipped.
    for (int32_t i = 0; i < select->Panel_All_Server_->scroller->NumberOfCells(); ++i)
      if (auto* cell = dynamic_cast<Item_SelectServer*>(
              select->Panel_All_Server_->scroller->GetCellViewAtDataIndex(i));
          cell && cell->Server_Index == 2)
        two = cell;
    ASSERT_NE(nullptr, two);
    two->ClickedSelf();
    auto* dialog = OptionPopUps()->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
    ASSERT_NE(nullptr, dialog);
    dialog->Click_Yes();
    // The restart can replace the loader and the core, so both are looked up anew each frame and
    // may be null in between.
    rebooted = OptionFramesUntil(engine, [&] {
      StartLoader* loader = StartLoader::Instance();
      Core* core = Core::Instance();
      return loader && loader->runState() == StartLoader::RunState::Completed && core &&
             core->userSecureDataManager && core->userSecureDataManager->GetGameServer() == 2 &&
             OptionAccount() == a;
    });
    // Read through the current core, since store was fetched before the restart.
    serverAfter = Core::Instance()->userSecureDataManager->GetGameServer();
  };
  ASSERT_EQ(0, Run("install-a", hooks, url));
  ASSERT_GT(a, 0);
  EXPECT_EQ(std::vector<std::string>(6, "1"), stored);
  EXPECT_EQ(std::vector<int32_t>(6, 1), cached);
  EXPECT_TRUE(infoAnswered);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(closed);
  EXPECT_EQ("Hero_01", nickName);
  EXPECT_EQ("Hero_01", ServerNickName(a));
  // Starting on server 2 would make the move prove nothing.
  EXPECT_NE(2, serverBefore);
  EXPECT_TRUE(rebooted);
  EXPECT_EQ(2, serverAfter);
  EXPECT_EQ(
      2, server->Requests().WithStore([a](server::AccountStore& s) { return s.FindAccount(a)->serverId; }));

  // A second account asks for the same name: refused, both popups close, its name stays.
  int32_t b = 0;
  std::string nickNameB;
  // Still true from the first run, so it is cleared before the second.
  closed = false;
  hooks.afterLobby = [&](engine::Engine& engine) {
    b = OptionAccount();
    closed = OptionChangeNickName(engine, "Hero_01", offered);
    nickNameB = OptionNickName();
  };
  ASSERT_EQ(0, Run("install-b", hooks, url));
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(closed);
  EXPECT_EQ("User_" + std::to_string(b), nickNameB);
  // The default name is not a stored record, so a refused change leaves the server with none.
  EXPECT_EQ(std::nullopt, ServerNickName(b));
}

}  // namespace
}  // namespace halvane
