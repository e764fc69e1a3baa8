// The check-in and the play-time rewards as the program runs them over the in-process local
// server: the side menu's check-in entry opens the popup, its claim on the 7-day tab gives day 1's
// gold to the account and the store alike, and ten minutes of focused play later the play-time
// popup claims its first step with the server's flags agreeing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "core/GameUtilsTime.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/rewards/daily/UI_PopUp_ConnectionReward.h"
#include "ui/rewards/daily/UI_PopUp_DailyBonus.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Drives two reward claims within one program run and judges them once it has ended. The
// afterLobby hook works the popups and copies what the screen, the client's store and the server's
// database say into locals, which the expectations after Run compare. The check-in goes first, and
// its popups are hidden before the play-time part begins. That second part needs the client's
// focus clock and the server's connected-time record prepared before its button is pressed, and it
// is left out when the game day is too young.
class ProgramDailyRewards : public programtest::ProgramTest {};

TEST_F(ProgramDailyRewards, TheCheckInEntryClaimsDayOneAndTenMinutesOfPlayClaimTheFirstStep) {
  std::string serverGoldBefore, serverGold, clientGold, dayOneState;
  std::vector<std::string> rewarded;
  nlohmann::json serverDay;
  std::vector<bool> clientFlags;
  // Starts true so that a hook that stops early on a failed assertion is not mistaken for the
  // too-early-in-the-day case and reported as skipped.
  bool lateInTheDay = true;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = nullptr;
    // A fatal assertion returns just from the function it stands in, so the wrapper is needed to
    // stop this hook as well when the helper fails; otherwise the null lobby would be dereferenced
    // below.
    ASSERT_NO_FATAL_FAILURE(WaitForLobby(engine, lobby));
    Core* core = Core::Instance();
    const fs::path db = data / "server" / server::GameServer::DatabaseFileName;
    serverGoldBefore = server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Gold").value_or("0");

    engine::UiDriver finger;
    ASSERT_NO_FATAL_FAILURE(TapSideMenuEntry(engine, *lobby, "DailyBonus"));
    UI_PopUp_DailyBonus* popup = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      popup = core->uiPopUpManager->Get<UI_PopUp_DailyBonus>(UI_PopUp_DailyBonus::Name);
      // The condition also demands a filled week list, because items_tab_week[0] is read later
      // without a further check.
      return popup && popup->gameObject()->activeInHierarchy() && !popup->items_tab_week.empty();
    }));
    ASSERT_EQ(0, popup->currentTabIndex);
    ASSERT_TRUE(finger.Tap(PathOf(popup->transform()) + "/Panel/btn_checkin"));
    ASSERT_TRUE(
        Frames(engine, [&] { return core->uiPopUpManager->CheckIsView(UI_PopUp_Common_GetItems::Name); }));
    if (auto* list = core->uiPopUpManager->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name))
      for (const auto& item : list->itemData()) rewarded.push_back(item->Key.str());
    // The enum is reduced to text while the popup still exists, so the result can be compared
    // after the run has ended.
    dayOneState =
        popup->items_tab_week[0]->viewType() == Item_DailyBonus::ViewType::Received ? "Received" : "other";
    // A store opened on the database file reads the server's side directly, so comparing it with
    // the client's value sets two separately held amounts against each other.
    serverGold = server::AccountStore(db.string()).PlayerData(1, "Item_ETC_Gold").value_or("");
    clientGold = core->userSecureDataManager->GetData("Item_ETC_Gold").str();
    core->uiPopUpManager->HideAll();

    // Ten minutes of focused play: the focus clock started ten minutes ago. The server takes them
    // only when its day is that old already.
    const base::DateTime now = GameUtils::GetGameTime();
    // The margin is 11 minutes for 601 seconds of simulated play. At 00:10:30 the day is 630
    // seconds old and the hook stops here; at 00:11:01 it is 661 and the play-time part runs. The
    // check-in results are already stored by then and are still judged.
    lateInTheDay = now.TimeOfDay().TotalSeconds() > 660;
    if (!lateInTheDay) return;
    // One second beyond ten minutes, so 601 seconds have passed and a ten-minute step does not
    // hang on an exact boundary.
    ApplicationLifecycleClock::onFocusTime = now.AddMinutes(-10).AddSeconds(-1);
    // The server counts the account's connected time itself: ten minutes of it already today.
    {
      constexpr int64_t TicksPerSecond = 10'000'000;
      const int64_t ticks = server::SystemUtcTicks();
      // Subtracting the remainder rounds down to the start of the UTC day: a day is 86,400 x
      // 10,000,000 = 864,000,000,000 ticks.
      const int64_t day = ticks - ticks % (86'400 * TicksPerSecond);
      // Replaces the account's stored connected time with 601 x 10,000,000 = 6,010,000,000 ticks
      // for today. It has to be in place before the popup opens, since the wait below expects the
      // first step to be claimable already.
      server::AccountStore(db.string())
          .SetPlayerData(1, server::ConnectedTimeKey,
                         nlohmann::json{{"day", day}, {"ticks", 601 * TicksPerSecond}}.dump());
    }
    engine::GameObject* button = lobby->ui_Right->UI_Button_ConnectionReward.Get();
    ASSERT_NE(nullptr, button);
    auto* playTime = button->GetComponent<UI_Button_ConnectionReward>();
    ASSERT_NE(nullptr, playTime);
    playTime->OnButtonClicked();
    UI_PopUp_ConnectionReward* rewards = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      rewards = core->uiPopUpManager->Get<UI_PopUp_ConnectionReward>(UI_PopUp_ConnectionReward::Name);
      // The order of the tests matters: the popup must exist and the list be filled before element
      // 0 may be looked at.
      return rewards && rewards->gameObject()->activeInHierarchy() &&
             !rewards->List_ConnectionReward.empty() &&
             rewards->List_ConnectionReward[0]->viewType() == Item_ConnectionReward::ViewType::CanReceive;
    }));
    ASSERT_TRUE(finger.Tap(PathOf(rewards->List_ConnectionReward[0]->transform()) + "/BG_CheckReward"));
    ASSERT_TRUE(Frames(engine, [&] {
      return rewards->List_ConnectionReward[0]->viewType() == Item_ConnectionReward::ViewType::Received;
    }));
    const auto& schedule = rewards->connectionRewardDataset;
    // The record's key joins the event key and the period index, so both must come from the
    // schedule the popup is showing. An absent record parses as an empty object, which the check
    // for "free" after the run reports as a plain failure.
    serverDay = nlohmann::json::parse(server::AccountStore(db.string())
                                          .PlayerData(1, "#playtime_" + schedule->EventKey.str() + "_" +
                                                             std::to_string(schedule->EventPeriodIndex))
                                          .value_or("{}"));
    // With no saved record clientFlags stays empty, and the emptiness check after the run fails
    // before element 0 is read.
    if (auto saved = core->userSecureDataManager->GetConnectionRewardData(schedule->EventKey.str(),
                                                                          schedule->EventPeriodIndex))
      clientFlags = saved->receivedReward;
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ(std::vector<std::string>{"Item_ETC_Gold"}, rewarded);
  EXPECT_EQ("Received", dayOneState);
  EXPECT_EQ(std::stod(serverGoldBefore) + 1000, std::stod(serverGold));
  EXPECT_EQ(serverGold, clientGold);
  // Skipping comes after the check-in expectations, so they count on every run; only the play-time
  // checks below are dropped.
  if (!lateInTheDay) GTEST_SKIP() << "the server's day began less than ten minutes ago";
  ASSERT_TRUE(serverDay.contains("free"));
  EXPECT_TRUE(serverDay["free"][0].get<bool>());
  ASSERT_FALSE(clientFlags.empty());
  EXPECT_TRUE(clientFlags[0]);
  // Compares the whole list, so a step marked as claimed on one side alone fails even when the
  // first flag agrees.
  EXPECT_EQ(serverDay["free"].get<std::vector<bool>>(), clientFlags);
}

}  // namespace
}  // namespace halvane
