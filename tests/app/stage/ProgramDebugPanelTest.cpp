// The log build's debug panel in the running program: its options tab, started by the boot, asks
// the in-process server's item endpoint (given a pass phrase) and skips the tutorials.
#include <gtest/gtest.h>

#include <string>

#include "ProgramFixture.h"
#include "common/AppSwitch.h"
#include "data/balance/MSPManager.h"
#include "debug/DebugOptions.h"
#include "debug/panel/DebugPanel.h"
#include "engine/Log.h"
#include "net/InstantDeviceID.h"
#include "platform/Settings.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "world/stage/flow/InGame.h"

namespace halvane {
namespace {

// Runs the program with logging on and the local server selected, then presses buttons of the
// debug panel by tab and name. The fixture sets the switches and the pass phrase in its
// constructor, because the boot inside Run needs them already there. The tests learn from the
// captured log or the game's state when a command has finished, and then compare client values
// with expected ones or with the server's database. The panel and the setting are process-wide, so
// the destructor clears them for whichever test comes next.
class ProgramDebugPanel : public programtest::ProgramTest {
 protected:
  ProgramDebugPanel() {
    AppSwitch::SetIsLog(true);
    AppSwitch::SetUseServer(AppSwitch::UseServerType::Local);
    platform::Settings::Instance().Set(DebugOptions::PassPhraseSetting, "program-pass-91");
  }
  ~ProgramDebugPanel() override {
    platform::Settings::Instance().Clear(DebugOptions::PassPhraseSetting);
    DebugPanel::Instance().Clear();
  }
  std::string ServerData(int32_t user, const std::string& key) {
    server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
    return accounts.PlayerData(user, key).value_or("<none>");
  }
  // As a member it is constructed before the constructor's body changes the switches and destroyed
  // after the destructor's body, so its lifetime encloses every change the fixture makes.
  AppSwitch::Scoped switches;
};

TEST_F(ProgramDebugPanel, TheOptionsTabGrantsGoldOnTheServerAndSkipsEveryTutorial) {
  int32_t user = 0;
  double goldBefore = -1;
  bool granted = false, urlClean = true;
  std::string localTutorials, expectedTutorials;
  // Created before Run, so lines logged during the boot are covered by the later searches too.
  engine::LogCapture log;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    DebugPanelContainer* options = DebugPanel::Instance().Find(DebugOptions::TabName);
    ASSERT_NE(nullptr, options) << "the boot started no debug panel";
    ASSERT_NE(nullptr, DebugPanel::Instance().Find("Core"));
    user = InstantDeviceID::FromCore()->GetUniqueID();
    const std::string held = ServerData(user, "Item_ETC_Gold");
    // An account without a gold entry counts as 0, so the expected total after the grant is then
    // exactly 500.
    goldBefore = held == "<none>" ? 0 : std::stod(held);
    ASSERT_TRUE(options->SetFieldText("EtcItemKey", "Item_ETC_Gold"));
    ASSERT_TRUE(options->SetFieldText("EtcItemCount", "500"));
    DebugPanelDriver driver;
    ASSERT_TRUE(driver.Click(DebugOptions::TabName, "GetEtcItem"));
    // The answer arrives some frames after the click, and the logged line with status 200 is the
    // signal that the grant went through.
    granted = Frames(engine, [&] { return log.Contains("#치트사용# ETC 아이템 획득 / HTTP 200"); });
    // Scans after the answer has been logged, so the lines written for the request are among those
    // searched.
    for (const auto& line : log.Lines())
      if (line.text.find("program-pass-91") != std::string::npos) urlClean = false;
    EXPECT_TRUE(log.Contains("/Projects/Halvane/ItemTest?type=13&serverid="));

    ASSERT_TRUE(driver.Click(DebugOptions::TabName, "SkipAllTutorials"));
    EXPECT_TRUE(
        Frames(engine, [&] { return log.Contains("#치트사용# 모든 튜토리얼 스킵 (서버) / HTTP 200"); }));
    Core* core = Core::Instance();
    localTutorials = core->userSecureDataManager->GetData("TutorialProgress").str();
    std::vector<std::string> keys;
    // Rebuilds the stored list as text: rows a and b give ["a","b"], with no spaces and no leading
    // comma. The comparison is on exact text, so the order of the table's rows counts as well.
    for (const auto& [key, row] : core->mspManager->Tutorial()) keys.push_back("\"" + key + "\"");
    for (size_t i = 0; i < keys.size(); ++i) expectedTutorials += (i ? "," : "") + keys[i];
    expectedTutorials = "[" + expectedTutorials + "]";
  };
  EXPECT_EQ(0, Run(hooks));
  EXPECT_TRUE(granted);
  EXPECT_TRUE(urlClean) << "the pass phrase reached the log";
  EXPECT_EQ(goldBefore + 500, std::stod(ServerData(user, "Item_ETC_Gold")));
  // Rules out an empty tutorial table, with which the two comparisons below could agree without
  // any tutorial having been skipped.
  EXPECT_NE("[]", expectedTutorials);
  EXPECT_EQ(expectedTutorials, localTutorials);
  EXPECT_EQ(expectedTutorials, ServerData(user, "TutorialProgress"));
}

// The options tab's quick start enters chapter 1, stage 1 straight from the lobby, without the
// stage card or the line-up.
TEST_F(ProgramDebugPanel, TheQuickStartEntersTheFirstStageWithoutTheStageCard) {
  bool entered = false;
  int32_t chapter = 0, stage = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    UserSecureDataManager* store = core->userSecureDataManager.Get();
    const GameDefine::DifficultyType normal = store->GetStageDifficulty(GameDefine::StageType::Normal);
    // Chapter 2, stage 4 are set beforehand so that the 1 and 1 expected at the end must come from
    // the quick start and cannot be values that were there already.
    store->SetChapterLevel(normal, 2);
    store->SetStageLevel(normal, 4);
    DebugPanelDriver driver;
    ASSERT_TRUE(driver.Click(DebugOptions::TabName, "StartTestStage"));
    // Waits for isInitialized and not just for the instance, so chapter and stage are read after
    // the stage has been set up.
    entered = Frames(engine, [] {
      InGame* game = InGame::Instance();
      return game && game->isInitialized;
    });
    chapter = store->GetChapterLevel(normal);
    stage = store->GetStageLevel(normal);
    EXPECT_FALSE(core->uiPopUpManager->CheckIsView("UI_PopUp_StageStart"));
  };
  EXPECT_EQ(0, Run(hooks));
  EXPECT_TRUE(entered);
  EXPECT_EQ(1, chapter);
  EXPECT_EQ(1, stage);
}

}  // namespace
}  // namespace halvane
