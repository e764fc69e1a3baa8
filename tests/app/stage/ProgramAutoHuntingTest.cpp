// Idle hunting's claim and quick loot as the program runs them over the in-process local server:
// thirty minutes into the hunt (moved back on the server's own books) the lobby's hunting area
// opens the claim popup, whose claim gives chapter 1's 450 gold to the account and the store
// alike, and a free quick loot then gives two hours' 1,800 more.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/AutoRewardRequests.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/rewards/hunting/UI_PopUp_Hunting_Autometic_Skip.h"
#include "ui/rewards/hunting/UI_Popup_Hunting_Autometic_Reward.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Plays one hunt through the lobby's own buttons and follows the gold on two sides, the server's
// database file and the client's data. The hook first moves the stored hunt start back, then
// claims, waits for the client to catch up with the server, and takes the quick loot. Each step
// waits for its popup before tapping, and popups are hidden between steps. The amounts are
// compared after the program has ended.
class ProgramAutoHunting : public programtest::ProgramTest {};

TEST_F(ProgramAutoHunting, ThirtyMinutesOfHuntingClaimTheirGoldAndAFreeQuickLootTwoHoursMore) {
  // The -1 marks a step not reached: if the hook stops before the claim, 449 is compared with -1
  // and the test fails.
  double before = -1, afterClaim = -1, afterQuickLoot = -1, clientAfterClaim = -1;
  bool claimOpened = false, quickLootOpened = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && core && core->uiPopUpManager && lobby->ui_AutoPlay);
    MainMenu_UI_AutoPlay* panel = lobby->ui_AutoPlay.Get();
    ASSERT_TRUE(Frames(engine, [&] { return lobby->IsOpeningDone() && panel->_startTicks != 0; }));
    core->uiPopUpManager->HideAll();
    const fs::path db = data / "server" / server::GameServer::DatabaseFileName;
    // Opens the database file on every call, so it reads what is stored at that moment. A missing
    // gold entry counts as 0.
    const auto serverGold = [&] {
      return std::stod(server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Gold").value_or("0"));
    };
    {
      // The inner block closes this second store before the program goes on.
      server::AccountStore accounts(db.string());
      const std::string start = accounts.PlayerData(1, server::AutoRewardHunt::StartKey).value_or("");
      // An empty start would make stoll throw below. The shift is 30 times 600,000,000 ticks, one
      // minute each, so 18,000,000,000 in all.
      ASSERT_FALSE(start.empty());
      accounts.SetPlayerData(1, server::AutoRewardHunt::StartKey,
                             std::to_string(std::stoll(start) - 30 * 600'000'000LL));
    }
    before = serverGold();

    engine::UiDriver finger;
    ASSERT_TRUE(finger.Tap(PathOf(panel->transform()) + "/Button_Area"));
    UI_Popup_Hunting_Autometic_Reward* claim = nullptr;
    claimOpened = Frames(engine, [&] {
      claim = core->uiPopUpManager->Get<UI_Popup_Hunting_Autometic_Reward>(
          UI_Popup_Hunting_Autometic_Reward::Name);
      return claim && claim->gameObject()->activeInHierarchy() && Idle();
    });
    ASSERT_TRUE(claimOpened);
    ASSERT_TRUE(finger.Tap(PathOf(claim->transform()) + "/Panel/Btn_Receive"));
    ASSERT_TRUE(Frames(
        engine, [&] { return core->uiPopUpManager->CheckIsView(UI_PopUp_Common_YesNo::Name) && Idle(); }));
    afterClaim = serverGold();
    // The client may learn of the grant later than the store, so frames run until both agree.
    // Whole amounts of this size are exact in a double, so == is enough.
    ASSERT_TRUE(Frames(engine, [&] {
      return core->userSecureDataManager->GetData_Double("Item_ETC_Gold", 0) == afterClaim && Idle();
    }));
    clientAfterClaim = core->userSecureDataManager->GetData_Double("Item_ETC_Gold", 0);
    // The quick loot ends with the same YesNo popup. Left open, it would satisfy that later wait
    // at once, before the loot was granted.
    core->uiPopUpManager->HideAll();

    ASSERT_TRUE(finger.Tap(PathOf(panel->transform()) + "/Button_Skip"));
    UI_PopUp_Hunting_Autometic_Skip* skip = nullptr;
    quickLootOpened = Frames(engine, [&] {
      skip =
          core->uiPopUpManager->Get<UI_PopUp_Hunting_Autometic_Skip>(UI_PopUp_Hunting_Autometic_Skip::Name);
      return skip && skip->gameObject()->activeInHierarchy() && Idle();
    });
    ASSERT_TRUE(quickLootOpened);
    // Makes sure that the free kind is on offer before the button is pressed.
    ASSERT_EQ(QuickLootType::AutoReward_Quick_Loot_Free, skip->_curReqType);
    ASSERT_TRUE(finger.Tap(PathOf(skip->transform()) + "/Panel/CanBuy/Btn_Receive"));
    ASSERT_TRUE(Frames(
        engine, [&] { return core->uiPopUpManager->CheckIsView(UI_PopUp_Common_YesNo::Name) && Idle(); }));
    afterQuickLoot = serverGold();
    core->uiPopUpManager->HideAll();
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(claimOpened);
  EXPECT_TRUE(quickLootOpened);
  EXPECT_EQ(before + 450, afterClaim);
  EXPECT_EQ(afterClaim, clientAfterClaim);
  // Both amounts follow one rate: 450 for 30 minutes is 15 a minute, and 120 minutes at 15 give
  // 1,800.
  EXPECT_EQ(afterClaim + 1800, afterQuickLoot);
}

}  // namespace
}  // namespace halvane
