// The account popups and the boot's notices as the program runs them against a game server of
// its own in this process: two installs, one social id, and the server's maintenance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "boot/StartLoader.h"
#include "common/AppSwitch.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "net/SignalRManager.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/SessionManager.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Runs the whole program in this process through RunProgram, acts on it from hooks while it is up,
// and checks the results after it has returned. A case may first start a game server on a scratch
// folder and hand its address to Run, where the install name picks the data folder, so two names
// behave as two devices on one server. Hooks copy what they see into locals captured by reference,
// and the test body compares these with the server's store. Device info and preferences are
// process-wide, so the fixture resets them around each case.
class ProgramAccounts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // The singletons outlive a case, so each case starts by dropping what an earlier one left in
  // them.
  ProgramAccounts() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  // The region is cleared here rather than in the Korean case, so it goes away even when an
  // assertion ends that case early.
  ~ProgramAccounts() override {
    server.reset();
    ::unsetenv("HALVANE_REGION");
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  // A game server beside the program, whose sign-in issuer gives Google "1234".
  std::string StartServer() {
    server::GameServerOptions options;
    options.dataDir = temp.path() / "server";
    options.contentDir = HALVANE_BUILD_DIR "/content";
    // Both installs sign in through this one entry and so get the same id, which is what makes the
    // second link a conflict.
    options.signIn = server::SignInIssuerSettings{std::string("test-proof-secret"), {{"Google", "1234"}}};
    server = std::make_unique<server::GameServer>(options);
    // ASSERT_TRUE needs a function returning void, so a failed start is recorded here and the case
    // still goes on.
    EXPECT_TRUE(server->Start()) << server->Error();
    return server->HubUrl();
  }
  // Returns the program's exit code. An empty serverUrl leaves out --server, so argc is 3 without
  // a server and 5 with one.
  int Run(const std::string& install, const app::ProgramHooks& hooks, const std::string& serverUrl = {}) {
    std::vector<std::string> args = {"halvane", "--data-dir", (temp.path() / install).string()};
    if (!serverUrl.empty()) args.insert(args.end(), {"--server", serverUrl});
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // must outlive the run.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    platform::DeviceInfo::Instance().Reset();
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  // Declared before the server, so it is destroyed after it: the server's data folder lies inside.
  testsupport::TempDir temp;
  std::unique_ptr<server::GameServer> server;
};

// Frames until done() holds, each waiting a moment for the network when nothing is due.
bool FramesUntil(engine::Engine& engine, const std::function<bool()>& done, int frames = 20000) {
  const auto queue = engine.Dispatcher();
  for (int frame = 0; frame < frames; ++frame) {
    // Checked before the tick, so a condition that already holds costs no frame.
    if (done()) return true;
    engine.Tick();
    if (queue->Pending() == 0) queue->WaitForWork(std::chrono::milliseconds(1));
  }
  // The loop checks only before each tick, so this catches a condition that the last frame made
  // true.
  return done();
}

// Opens the link or switch form and taps its Google button, as a player does.
bool TapGoogle(engine::Engine& engine, std::string_view form) {
  Core* core = Core::Instance();
  auto* popup = core->uiPopUpManager->ShowAndGet<UI_PopUp_GameOption_Login>(form, true);
  if (!popup) return false;
  popup->SetView();
  engine.Tick();
  // Builds the tap path from the popup upwards by putting each parent's name in front: a popup P
  // under B under A gives "A/B/P".
  std::string path = popup->gameObject()->name();
  for (const engine::Transform* up = popup->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  engine::UiDriver finger;
  return finger.Tap(path + "/Panel/Google_Enabled");
}

// Gives -1 when there is no identity object, a value the checks for a positive account refuse.
int32_t Account() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  return identity ? identity->GetUniqueID() : -1;
}

TEST_F(ProgramAccounts, ALinkedIdIsItsOwnersAloneAndASwitchToItBootsIntoTheOwner) {
  AppSwitch::Scoped log(true);
  const std::string url = StartServer();
  platform::DeviceInfo::Instance().SetPlatform(platform::RuntimePlatform::Android);

  // Install A links Google "1234".
  int32_t a = 0;
  SessionManager::Session sessionA;
  SessionManager::SocialIDs linksA;
  app::ProgramHooks hooks;
  // A failed ASSERT in here leaves only the hook, not the test. The run goes on, and the checks
  // after it then meet the initial values, such as 0 for the account.
  hooks.afterLobby = [&](engine::Engine& engine) {
    a = Account();
    ASSERT_TRUE(TapGoogle(engine, UI_PopUp_GameOption_Login::ConnectName));
    SessionManager* session = SessionManager::FromCore();
    ASSERT_TRUE(FramesUntil(engine, [&] { return !session->GetConnectedSocialID().empty(); }));
    sessionA = session->GetSession();
    linksA = session->GetConnectedSocialID();
  };
  ASSERT_EQ(0, Run("install-a", hooks, url));
  ASSERT_GT(a, 0);
  EXPECT_EQ("Google", sessionA.type);
  EXPECT_EQ("1234", sessionA.id);
  EXPECT_FALSE(sessionA.token.empty());
  EXPECT_EQ((SessionManager::SocialIDs{{"Google", "1234"}}), linksA);
  // Asks the server's own store as well, since the client's list alone would not prove that the
  // link was kept.
  EXPECT_EQ((std::map<std::string, std::string>{{"Google", "1234"}}),
            server->Requests().WithStore([a](server::AccountStore& s) { return s.SocialLinks(a); }));

  // Install B: its link of the same id is refused (3) and it stays a guest; its switch (3)
  // restarts the app into A.
  int32_t b = 0, afterSwitch = 0;
  std::string typeAfterLink, typeAfterSwitch;
  bool sawGoogle = false, rebooted = false;
  hooks.afterLobby = [&](engine::Engine& engine) {
    b = Account();
    SessionManager* session = SessionManager::FromCore();
    ASSERT_TRUE(TapGoogle(engine, UI_PopUp_GameOption_Login::ConnectName));
    // The session starts as Guest, so waiting for Guest alone would succeed before the link was
    // even tried. The flag remembers that Google was seen: Guest at first gives false, Google sets
    // the flag but still gives false, and the Guest after it gives true.
    ASSERT_TRUE(FramesUntil(engine, [&] {
      sawGoogle = sawGoogle || session->GetSessionType() == "Google";
      return sawGoogle && session->GetSessionType() == "Guest";
    }));
    typeAfterLink = session->GetSessionType();
    ASSERT_TRUE(TapGoogle(engine, UI_PopUp_GameOption_Login::SwitchName));
    // Completed could still describe B's own first boot, so the account must have become A's too.
    // The loader is looked up afresh on each check because the app restarts meanwhile.
    rebooted = FramesUntil(engine, [&] {
      StartLoader* loader = StartLoader::Instance();
      return loader && loader->runState() == StartLoader::RunState::Completed && Account() == a;
    });
    afterSwitch = Account();
    // Fetched again instead of using the pointer taken before the restart.
    if (SessionManager* now = SessionManager::FromCore()) typeAfterSwitch = now->GetSessionType();
  };
  ASSERT_EQ(0, Run("install-b", hooks, url));
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(sawGoogle);
  EXPECT_EQ("Guest", typeAfterLink);
  EXPECT_TRUE(rebooted);
  EXPECT_EQ(a, afterSwitch);
  EXPECT_EQ("Google", typeAfterSwitch);
  // The refused link must leave nothing on B's account in the store either.
  EXPECT_TRUE(
      server->Requests().WithStore([b](server::AccountStore& s) { return s.SocialLinks(b); }).empty());
}

TEST_F(ProgramAccounts, AFreshBootInKoreaTapsTheTerms) {
  ::setenv("HALVANE_REGION", "KR", 1);
  // Stays -1 if the hook never runs, so a boot that stops early cannot pass for consent.
  int32_t consent = -1;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] { consent = platform::Preferences::Instance().GetInt("IsAgreement"); };
  ::testing::internal::CaptureStdout();
  const int code = Run("install-kr", hooks);
  // Taken before the assertion, so the capture is ended on failure too and its text can go into
  // the message.
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, code) << out;
  EXPECT_EQ(1, consent);
}

TEST_F(ProgramAccounts, AServerUnderMaintenanceShowsItsTextAndOkQuits) {
  const std::string url = StartServer();
  // Changes a copy of the current settings, so those not named here keep their values. It has to
  // happen before Run, as the boot is what meets the maintenance state.
  server::ServerSettings settings = server->Requests().Settings();
  settings.state = server::ServerSettings::Maintenance;
  settings.comments = "x";
  server->Requests().SetSettings(settings);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = Run("install-m", {}, url);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(1, code);
  // The newline in the pattern pins the end of the notice: "x" matches, a longer text such as "xy"
  // does not.
  EXPECT_NE(std::string::npos, out.find("Notice UI_PopUp_ServerState: x\n")) << out;
  EXPECT_NE(std::string::npos, out.find("Quit: UI_PopUp_ServerState")) << out;
  EXPECT_NE(std::string::npos, err.find("the server is under maintenance: x")) << err;
}

}  // namespace
}  // namespace halvane
