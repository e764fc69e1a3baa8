// A new account's first lobby tutorial as the program plays it on the in-process server: the
// server starts it once and keeps it, the funnel reaches the log server, and the player's taps on
// the talk box and the overlay's hole, by node name, lead from the lobby's start through the
// stage card and the line-up into stage 1-1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "common/AppSwitch.h"
#include "data/balance/MSPManager.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "support/LoopbackHttpEndpoint.h"
#include "support/TestSupport.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "window/GameWindow.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Type = TutorialManager::TutorialType;

std::string NodePath(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

class ProgramFirstTutorial : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramFirstTutorial() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
    ::setenv("HALVANE_LOG_ENDPOINT_URL", endpoint.Url().c_str(), 1);
    ::unsetenv("HALVANE_IP_ECHO_URL");
  }
  ~ProgramFirstTutorial() override {
    ::unsetenv("HALVANE_LOG_ENDPOINT_URL");
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  int Run(const app::ProgramHooks& hooks) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  }
  // Frames until done holds, each after the server's answers that are in.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }
  // Frames on a hand-moved clock until every log record is posted and answered.
  static void SettleLogPosts(engine::Engine& engine) {
    AppEventManager* front = AppEventManager::Instance();
    auto* korva = front ? dynamic_cast<AppEventManager_Korva*>(front->appEventManager_Korva.Get()) : nullptr;
    if (!korva) return;
    engine::ManualClock clock(engine::Clock().UtcNow());
    engine::ScopedClock scoped(clock);
    engine.Tick();
    for (int frame = 0; frame < 2000 && (korva->PostsInFlight() > 0 || korva->ResendsWaiting() > 0); ++frame) {
      if (korva->PostsInFlight() > 0 && engine.Dispatcher()->Pending() == 0) {
        engine.Dispatcher()->WaitForWork(std::chrono::seconds(5));
      } else {
        clock.AdvanceSeconds(0.05);
      }
      engine.Tick();
    }
  }
  std::set<int> FunnelSent() const {
    std::set<int> steps;
    for (const auto& request : endpoint.Requests()) {
      const Json record = Json::parse(request.body);
      if (record["event_name"] == "user_flow_beginning")
        steps.insert(std::stoi(record["event_params"]["type_num"].get<std::string>()));
    }
    return steps;
  }

  testsupport::LoopbackHttpEndpoint endpoint;
  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramFirstTutorial, ANewAccountIsLedFromTheLobbysStartThroughTheCardAndLineUpIntoStageOne) {
  // A log build writes each request's line, by which the starts are counted.
  AppSwitch::Scoped logs{true};
  engine::LogCapture log;
  bool playing = false, storedLocally = false;
  int32_t account = 0;
  std::vector<int32_t> stepIndexes;
  bool cardAfterFirstHole = true, cardShownForStep = false, lineUpAfterSecondHole = true, lineUpShown = false;
  // Each line as it waits for its touch, with the stage card and the line-up open under it or not.
  struct Line {
    std::string text;
    bool card = false, lineUp = false;
  };
  std::vector<Line> lines;
  std::string enteredKey;
  int entryAnswers = 0, pictured = 0;
  bool entrySucceeded = false, ended = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    // The lobby greets a new account with the start-up package; the tutorial waits until it is
    // closed, and its close asks for the tutorial twice (the hide and the button).
    app::CloseStartUpOffer(engine);
    Core* core = Core::Instance();
    TutorialManager* director = core->tutorialManager.Get();
    ASSERT_TRUE(director);
    UIPopUpManagerLink* popups = core->uiPopUpManager.Get();
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    const auto talk = [&] { return popups->Get<UI_Tutorial_Talk>(TutorialManager::TalkPopUp); };
    const auto waitingOnTalk = [&] {
      UI_Tutorial_Talk* box = talk();
      return box && popups->CheckIsView(TutorialManager::TalkPopUp) && box->touchArea &&
             box->touchArea->activeInHierarchy();
    };
    const auto overlay = [&] { return popups->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp); };
    const auto pointing = [&] {
      Tutorial_ForceTouch* o = overlay();
      return popups->CheckIsView(TutorialManager::ForceTouchPopUp) && o && o->unMask &&
             o->unMask->gameObject()->activeInHierarchy() && o->finger && o->finger->gameObject()->activeSelf();
    };
    // Each step as the window draws it, pointing at its button (kept with HALVANE_KEEP_SCREENSHOT).
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string windowError;
    std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &windowError);
    ASSERT_TRUE(window) << windowError;
    const auto picture = [&](int step) {
      for (int i = 0; i < 3; ++i) {
        window->PumpEvents(engine);
        engine.Tick();
        window->DrawFrame();
      }
      const fs::path file = temp.path() / ("tutorial-step-" + std::to_string(step) + ".png");
      std::string error;
      pictured += window->SaveScreenshot(file, &error) ? 1 : 0;
      if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
        fs::copy_file(file, fs::path(keep).replace_filename(fs::path(keep).stem().string() + "-" + file.filename().string()),
                      fs::copy_options::overwrite_existing);
    };
    engine::UiDriver finger;
    const auto tapTalk = [&] {
      ASSERT_TRUE(Frames(engine, waitingOnTalk));
      lines.push_back({talk()->talkText ? talk()->talkText->text() : std::string(),
                       popups->CheckIsView(UI_PopUp_StageStart::Name),
                       popups->CheckIsView(UI_PopUp_StageStartPrepare::Name)});
      ASSERT_TRUE(finger.Tap(NodePath(talk()->touchArea->transform())));
    };
    const auto tapHole = [&] {
      ASSERT_TRUE(Frames(engine, pointing));
      engine.Tick();  // the late fit
      stepIndexes.push_back(director->currentPlayIndex);
      picture(static_cast<int>(stepIndexes.size()) - 1);
      ASSERT_TRUE(pointing());
      ASSERT_TRUE(finger.Tap(NodePath(overlay()->unMask->transform())));
    };

    ASSERT_TRUE(Frames(engine, [&] { return director->currentPlayTutorialType == Type::Tutorial_001_v2; }));
    playing = true;
    storedLocally = core->userSecureDataManager->GetTutorialProgress().contains("Tutorial_001_v2");
    // Two lines, then the lobby's start: its tap only moves the script on.
    tapTalk();
    tapTalk();
    tapHole();
    engine.Tick();
    cardAfterFirstHole = popups->CheckIsView(UI_PopUp_StageStart::Name);
    // The card of 1-1 that the step opens itself; its start's tap runs no button.
    tapHole();
    cardShownForStep = true;
    engine.Tick();
    lineUpAfterSecondHole = popups->CheckIsView(UI_PopUp_StageStartPrepare::Name);
    // Two lines over the card, then the line-up the step opens from the card; its start's tap
    // enters the stage.
    tapTalk();
    tapTalk();
    ASSERT_TRUE(Frames(engine, [&] {
      auto* lineUp = popups->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
      const InGamePrepare* preview = InGamePrepare::Instance();
      if (!lineUp || !preview || !preview->initialized || !pointing()) return false;
      for (bool loading : lineUp->heroLoading)
        if (loading) return false;
      return true;
    }));
    auto* lineUp = popups->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
    lineUpShown = popups->CheckIsView(UI_PopUp_StageStartPrepare::Name);
    lineUp->onEnterAnswered = [&](NetworkDefine::ResponseCode, const std::optional<RES_InGame_EnterStage_v2>& body) {
      ++entryAnswers;
      entrySucceeded = body && body->isSuccess;
    };
    enteredKey = lineUp->key();
    tapHole();
    ASSERT_TRUE(Frames(engine, [&] { return entryAnswers > 0; }));
    ended = director->currentPlayTutorialType == Type::None;
    SettleLogPosts(engine);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(playing);
  EXPECT_TRUE(storedLocally);
  // The steps' keys stand at 5, 6 and 11 of the script: the card's lines wait for the card.
  EXPECT_EQ((std::vector<int32_t>{5, 6, 11}), stepIndexes);
  // The lobby's two lines show over the lobby; the line that tells of the card shows over it.
  ASSERT_EQ(4u, lines.size());
  const std::vector<bool> overTheCard{false, false, true, true};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(overTheCard[i], lines[i].card) << i << ": " << lines[i].text;
    EXPECT_FALSE(lines[i].lineUp) << i << ": " << lines[i].text;
  }
  EXPECT_NE(std::string::npos, lines[2].text.find("This is stage 1-1")) << lines[2].text;
  // The card's step follows the lobby's start at once and opens the card itself.
  EXPECT_TRUE(cardAfterFirstHole);
  EXPECT_TRUE(cardShownForStep);
  EXPECT_FALSE(lineUpAfterSecondHole);
  EXPECT_TRUE(lineUpShown);
  EXPECT_EQ("Chapter1_Stage1", enteredKey);
  EXPECT_EQ(1, entryAnswers);
  EXPECT_TRUE(entrySucceeded);
  EXPECT_TRUE(ended);
  EXPECT_EQ(3, pictured);

  // The start went to the server once, which keeps it.
  size_t starts = 0;
  for (const auto& line : log.Lines())
    if (line.text.find("[Request] General_PlayTutorial") != std::string::npos) ++starts;
  EXPECT_EQ(1u, starts);
  ASSERT_NE(0, account);
  server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
  EXPECT_EQ(R"(["Tutorial_001_v2"])", accounts.PlayerData(account, "TutorialProgress").value_or(""));

  const std::set<int> funnel = FunnelSent();
  for (int step : {14, 15, 16, 17, 19, 23, 24, 26}) EXPECT_TRUE(funnel.contains(step)) << "step " << step;
  // The forced action is not in this script.
  EXPECT_FALSE(funnel.contains(18));
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// Rows without hooks are started like the others and then play nothing; a row past its app
// version leaves the check list for the run; the next check moves on to the rows left.
TEST_F(ProgramFirstTutorial, ARowWithoutHooksIsStartedAndKeptAndTheNextCheckMovesOn) {
  std::vector<std::string> afterFirst, afterSecond;
  bool nothingPlayed = false, overlayDown = false, versionDropped = false, firstPlaysNext = false;
  int32_t account = 0;
  app::ProgramHooks hooks;
  hooks.lobbyTutorials = false;
  hooks.afterLobby = [&](engine::Engine& engine) {
    // With no tutorial due the lobby offers the start-up package first; it is closed as a player would.
    app::CloseStartUpOffer(engine);
    Core* core = Core::Instance();
    TutorialManager* director = core->tutorialManager.Get();
    ASSERT_TRUE(director);
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    TutorialManager::offerLobbyTutorials = true;
    auto open = std::make_shared<MSP_SystemOpen>();
    open->CheckType = 1;
    open->StageLV = std::vector<int32_t>{1, 0};
    core->mspManager->SystemOpen()["SystemOpen_Now"] = open;
    const auto due = [&](const char* key, int32_t maxVersion) {
      auto row = std::make_shared<MSP_Tutorial>(*core->mspManager->Tutorial().at(key));
      row->SystemOpenKey = base::Text("SystemOpen_Now");
      row->IgnoreTutorial_Key = std::vector<base::Text>{};
      row->MaxPlayableAppVersion = maxVersion;
      core->mspManager->Tutorial()[key] = row;
    };
    due("Tutorial_008", 1);  // below the running version
    due("Tutorial_009", 0);  // no hooks; before the first stage start in the table
    const auto settled = [&] {
      return core->userSecureDataManager->GetTutorialProgress().size() >= afterFirst.size() + 1;
    };
    // No tutorial starts over another popup (the lobby's toasts go by themselves).
    ASSERT_TRUE(Frames(engine, [&] { return !core->uiPopUpManager->IsViewPopUps(); }));
    director->InitAsync(true).Forget();
    ASSERT_TRUE(Frames(engine, settled));
    Frames(engine, [] { return false; }, 30);
    for (const std::string& key : core->userSecureDataManager->GetTutorialProgress()) afterFirst.push_back(key);
    nothingPlayed = director->currentPlayTutorialType == Type::None;
    overlayDown = !core->uiPopUpManager->CheckIsView(TutorialManager::ForceTouchPopUp);
    versionDropped = true;
    for (const auto& [type, row] : *director->tutorialCheckList)
      if (type == Type::Tutorial_008) versionDropped = false;

    director->CheckAndPlayTutorialAsync(false).Forget();
    ASSERT_TRUE(Frames(engine, [&] { return director->currentPlayTutorialType == Type::Tutorial_001_v2; }));
    firstPlaysNext = true;
    for (const std::string& key : core->userSecureDataManager->GetTutorialProgress()) afterSecond.push_back(key);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ((std::vector<std::string>{"Tutorial_009"}), afterFirst);
  EXPECT_TRUE(nothingPlayed);
  EXPECT_TRUE(overlayDown);
  EXPECT_TRUE(versionDropped);
  EXPECT_TRUE(firstPlaysNext);
  EXPECT_EQ((std::vector<std::string>{"Tutorial_009", "Tutorial_001_v2"}), afterSecond);
  server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
  EXPECT_EQ(R"(["Tutorial_009","Tutorial_001_v2"])", accounts.PlayerData(account, "TutorialProgress").value_or(""));
}

}  // namespace
}  // namespace halvane
