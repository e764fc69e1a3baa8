// The event missions and the battle pass as the program runs them over the in-process local
// server: after Chapter1_Stage1 is won (the stage entry and its result report), the side menu's
// event entry opens the event popup with the first mission claimable and its claim puts the gold on
// the account and in the store alike; the lobby's battle-pass button opens the season of the
// server's date, whose first free reward is claimed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "hub/BattlePassDataSet.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/ingame/UI_Top.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "ui/rewards/event/UI_PopUp_BattlePass.h"
#include "ui/rewards/event/UI_PopUp_EventReward.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Plays each test as two program runs over the same data directory: the first wins a stage, the
// second starts in the lobby and collects what the win earned. Between them the process-wide
// device and preference objects are reset, since they outlive a run. In the second run the hook
// finds controls by their path, taps them and waits until the screen shows the effect before
// reading on. One test follows the gold and the season record into the database; the other watches
// a single picture through a claim and two closes.
class ProgramEventRewards : public programtest::ProgramTest {};

TEST_F(ProgramEventRewards, AWonFirstStageClaimsTheFirstMissionAndTheSeasonsFirstFreeReward) {
  {
    app::ProgramHooks played;
    // No hook is set for this run, as only its stored result is wanted. A non-zero exit code ends
    // the test here, because without the win there would be no mission to claim.
    ASSERT_EQ(0, Run({"--test-stage", "Chapter1_Stage1"}, played));
  }
  // Both objects are singletons that keep their state after Run returns, so without these two
  // calls the second run would begin with what the first left in memory and not as a fresh start.
  platform::DeviceInfo::Instance().Reset();
  platform::Preferences::Instance().Reload();
  const fs::path db = data / "server" / server::GameServer::DatabaseFileName;
  bool missionClaimable = false, freeClaimed = false;
  double goldBefore = 0, goldAfter = 0;
  std::string clientGold, title, expectedSeason;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForLobby(engine, lobby));
    Core* core = Core::Instance();
    // Read after the stage was won and before the claim, so gold earned by the win itself is not
    // counted in the difference of 2000 expected later.
    goldBefore = std::stod(server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Gold").value_or("0"));

    engine::UiDriver finger;
    ASSERT_NO_FATAL_FAILURE(TapSideMenuEntry(engine, *lobby, "EventReward"));
    UI_PopUp_EventReward* popup = nullptr;
    // Waits for the claim button to be active as well as the popup to be open, since the tap below
    // needs the button on screen.
    ASSERT_TRUE(Frames(engine, [&] {
      popup = core->uiPopUpManager->Get<UI_PopUp_EventReward>(UI_PopUp_EventReward::Name);
      return popup && popup->gameObject()->activeInHierarchy() && popup->btn_canReceive &&
             popup->btn_canReceive->activeSelf();
    }));
    // Noted before the tap, because the claim changes the state of the entry. The emptiness test
    // protects the access to element 0.
    missionClaimable = popup->currentTabIndex == 0 && !popup->item_EventRewardList.empty() &&
                       popup->item_EventRewardList[0]->viewType() == Item_DailyBonus::ViewType::CanReceive;
    ASSERT_TRUE(finger.Tap(PathOf(popup->transform()) + "/Panel/btn_canReceive"));
    ASSERT_TRUE(
        Frames(engine, [&] { return core->uiPopUpManager->CheckIsView(UI_PopUp_Common_GetItems::Name); }));
    // Read once the reward list is showing, which is this test's sign that the claim has been
    // answered.
    goldAfter = std::stod(server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Gold").value_or("0"));
    clientGold = core->userSecureDataManager->GetData("Item_ETC_Gold").str();
    core->uiPopUpManager->HideAll();

    engine::Transform* pass = lobby->safeArea->Find("ui_Button_BattlePass");
    ASSERT_NE(nullptr, pass);
    // The button can exist in the lobby while still inactive, so finding it is not enough; it must
    // be shown before it is tapped.
    ASSERT_TRUE(Frames(engine, [&] { return pass->gameObject()->activeInHierarchy(); }));
    ASSERT_TRUE(finger.Tap(PathOf(pass)));
    UI_PopUp_BattlePass* passPopup = nullptr;
    Item_BattlePass* first = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      passPopup = core->uiPopUpManager->Get<UI_PopUp_BattlePass>(UI_PopUp_BattlePass::Name);
      // The cell is looked up again on each check, because the scroller may not have built it yet.
      // The cast gives null for a missing cell or one of another type, and the condition then
      // simply stays false.
      first = passPopup && passPopup->scroller
                  ? dynamic_cast<Item_BattlePass*>(passPopup->scroller->GetCellViewAtDataIndex(0))
                  : nullptr;
      return first && first->tracks[0].button && first->tracks[0].button->activeSelf();
    }));
    title = passPopup->Text_Title->text();
    // The season the server answered for its date (its look-up's season key).
    if (const auto record = core->GetBattlePassUserData()) expectedSeason = record->currentSeason.str();
    // The Free branch of the cell is the one tracked as tracks[0], whose button was awaited above
    // and whose claimed mark is awaited below.
    ASSERT_TRUE(finger.Tap(PathOf(first->transform()) + "/Free/Btn_Get"));
    ASSERT_TRUE(
        Frames(engine, [&] { return first->tracks[0].claimed && first->tracks[0].claimed->activeSelf(); }));
    // The last argument turns parse exceptions off: malformed text yields a discarded value, for
    // which is_object() is false. A missing record becomes an empty object without "normal".
    // Either way freeClaimed stays false and the expectation after the run fails without an
    // exception.
    const nlohmann::json record = nlohmann::json::parse(
        server::AccountStore(db.string()).PlayerData(1, "#battlepass_" + expectedSeason).value_or("{}"),
        nullptr, false);
    freeClaimed = record.is_object() && record.contains("normal") && record["normal"][0].get<bool>();
  };
  ASSERT_EQ(0, Run({}, hooks));
  EXPECT_TRUE(missionClaimable);
  EXPECT_EQ(goldBefore + 2000, goldAfter);
  EXPECT_EQ(goldAfter, std::stod(clientGold));
  // Must precede the title check, since searching for an empty string succeeds at position 0 in
  // any title.
  ASSERT_FALSE(expectedSeason.empty());
  EXPECT_NE(std::string::npos, title.find(expectedSeason)) << title;
  EXPECT_TRUE(freeClaimed);
}

// A claim in the event popup, its reward list and the popup closed by their buttons, as a player
// does: the top bar keeps its portrait.
TEST_F(ProgramEventRewards, AClaimAndTheClosesLeaveTheTopBarsPortraitDrawn) {
  {
    app::ProgramHooks played;
    ASSERT_EQ(0, Run({"--test-stage", "Chapter1_Stage1"}, played));
  }
  platform::DeviceInfo::Instance().Reset();
  platform::Preferences::Instance().Reload();
  bool drawnBefore = false, drawnAfter = false;
  std::string spriteBefore, spriteAfter;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForLobby(engine, lobby));
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby->ui_Top && lobby->ui_Top->ui_top_profile);
    auto* profile = dynamic_cast<UI_Top_Profile*>(lobby->ui_Top->ui_top_profile.Get());
    ASSERT_TRUE(profile && profile->Img_Profile);
    // The path is kept as text, so the same picture can be asked for again after the popups have
    // come and gone.
    const std::string portrait = PathOf(profile->Img_Profile->transform());
    // The result is dropped on purpose: a wait that runs out does not stop the hook, and the
    // IsShown call below decides what is recorded.
    Frames(
        engine, [&] { return Idle() && engine::UiDriver::IsShown(portrait); }, 2000);
    drawnBefore = engine::UiDriver::IsShown(portrait);
    spriteBefore = profile->Img_Profile->sprite();

    engine::UiDriver finger;
    ASSERT_NO_FATAL_FAILURE(TapSideMenuEntry(engine, *lobby, "EventReward"));
    UI_PopUp_EventReward* popup = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      popup = core->uiPopUpManager->Get<UI_PopUp_EventReward>(UI_PopUp_EventReward::Name);
      // Idle() is awaited here along with the button, so the tap is not made while the program is
      // still busy.
      return popup && popup->gameObject()->activeInHierarchy() && popup->btn_canReceive &&
             popup->btn_canReceive->activeSelf() && Idle();
    }));
    ASSERT_TRUE(finger.Tap(PathOf(popup->transform()) + "/Panel/btn_canReceive"));
    ASSERT_TRUE(Frames(
        engine, [&] { return core->uiPopUpManager->CheckIsView(UI_PopUp_Common_GetItems::Name) && Idle(); }));
    engine::GameObject* list = core->uiPopUpManager->GetOpen(UI_PopUp_Common_GetItems::Name);
    ASSERT_TRUE(finger.Tap(PathOf(list->transform()) + "/Panel/Button_Close"));
    // The condition never holds, so this wait always runs to its limit of 30, giving the program
    // frames to react to the first close before the second button is tapped.
    Frames(
        engine, [] { return false; }, 30);
    ASSERT_TRUE(finger.Tap(PathOf(popup->transform()) + "/Panel/btn_close"));
    Frames(
        engine, [&] { return Idle() && engine::UiDriver::IsShown(portrait); }, 2000);
    // Asked again after the wait, so a portrait that never came back is recorded as false and
    // reported by the expectation after the run.
    drawnAfter = engine::UiDriver::IsShown(portrait);
    spriteAfter = profile->Img_Profile->sprite();
  };
  ASSERT_EQ(0, Run({}, hooks));
  EXPECT_TRUE(drawnBefore);
  // Without this, two empty sprite names would satisfy the equality below although no picture was
  // ever set.
  EXPECT_FALSE(spriteBefore.empty());
  EXPECT_TRUE(drawnAfter);
  EXPECT_EQ(spriteBefore, spriteAfter);
}

}  // namespace
}  // namespace halvane
