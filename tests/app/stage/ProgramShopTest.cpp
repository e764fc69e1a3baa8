// The shop as the program runs it over the local server: the footer's shop button opens the shop
// window on the content's tabs, a tab tap is remembered, and a product whose daily count the
// server's books show used up names its cool-down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "base/DateTime.h"
#include "common/AppSwitch.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/rewards/mail/UI_PopUp_MailBox.h"
#include "ui/shop/UI_Button_Package.h"
#include "ui/shop/UI_PopUp_GachaPercent.h"
#include "ui/shop/UI_Popup_Shop_Description_Halvane.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane {
namespace {

// The text key a UI text is bound to; empty when none.
std::string TermOf(engine::TextMeshText* text) {
  platform::Localize* bound = text ? UITextLocalize::Of(text)->textObject.GetLocalize() : nullptr;
  return bound ? bound->Term() : std::string();
}

namespace fs = std::filesystem;

class ProgramShop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramShop() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramShop() override {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  int Run(const app::ProgramHooks& hooks) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }
  static std::string PathOf(engine::Transform* node) {
    std::string path;
    for (engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }

  // The requests of that protocol the client sent while the log was captured.
  static int Requests(const engine::LogCapture& log, std::string_view protocol) {
    const std::string line = "#SignalRManager# [Request] " + std::string(protocol) + "\n";
    int count = 0;
    for (const engine::LogCapture::Line& l : log.Lines()) count += l.text.starts_with(line) ? 1 : 0;
    return count;
  }

  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramShop, TheFooterOpensTheShopATabIsRememberedAndAUsedUpDailyCountWaits) {
  bool opened = false, packagesShown = false;
  int recordReads = 0, adReads = 0;
  std::string storedTab, reason;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && core);
    // The daily gift was bought today, on the server's own books; the shop opens after 1-2.
    {
      server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch());
      const int64_t now = base::DateTime::FromUnixTimeMilliseconds(since.count()).Ticks();
      accounts.SetPlayerData(1, "ShopItemBuyInfo_Shop_Package_Free_Daily",
                             nlohmann::json{{"buyCount", 1},
                                            {"latestResetDateTicks", now},
                                            {"latestBuyDateTicks", now},
                                            {"expireTimeTicks", 0}}
                                 .dump());
    }
    core->userSecureDataManager->SetData("MaxClearedStage", 2);
    // The sample content's only server region holds the servers 0 to 3, and a player's default
    // server (10000 outside Korea) lies in none: the shop's tab and group lists are per region.
    core->userSecureDataManager->SetGameServer(1);

    engine::UiDriver finger;
    engine::Transform* button =
        lobby->ui_Footer ? lobby->ui_Footer->gameObject()->transform()->Find("Button_Shop") : nullptr;
    ASSERT_NE(nullptr, button);
    {
      // The client writes each request it sends to the log of a log build.
      AppSwitch::Scoped logBuild(true);
      engine::LogCapture log;
      EXPECT_TRUE(finger.Tap(PathOf(button)));
      UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
      Frames(engine, [&] {
        engine::GameObject* open = popUps->GetOpen(UI_Shop_Halvane::Name);
        auto* shop = open ? open->GetComponent<UI_Shop_Halvane>() : nullptr;
        return shop && shop->GetPrevTabIndex() >= 0;
      });
      Frames(
          engine, [] { return false; }, 5);
      recordReads = Requests(log, "OutGame_Shop_GetItemBuyInfo");
      adReads = Requests(log, "General_Ads_CheckAvailable");
    }
    UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
    engine::GameObject* open = popUps->GetOpen(UI_Shop_Halvane::Name);
    auto* shop = open ? open->GetComponent<UI_Shop_Halvane>() : nullptr;
    opened = shop != nullptr;
    if (!shop) return;
    engine::Transform* tab = open->transform()->Find("Panel/Tabs/Btn_ShopType_10");
    ASSERT_NE(nullptr, tab);
    EXPECT_TRUE(finger.Tap(PathOf(tab)));
    Frames(
        engine, [] { return false; }, 5);
    storedTab = core->userSecureDataManager->GetData(UI_Shop_Halvane::LastTabKey).str();
    packagesShown = shop->GetPrevTabIndex() == 10;
    if (UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey("Shop_Package_Free_Daily")) {
      if (cell->panel_canNotBuy && cell->panel_canNotBuy->activeSelf())
        reason = TermOf(cell->text_canNotBuy_0.Get());
    }
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(opened);
  // The shop's opening asks for the buy records and the ad views once each.
  EXPECT_EQ(1, recordReads);
  EXPECT_EQ(1, adReads);
  EXPECT_TRUE(packagesShown);
  EXPECT_EQ("10", storedTab);
  EXPECT_EQ("UI_Shop_Item_CanNotBuy_Cooldown", reason);
}

// The lobby's package button reads the package tab's name and opens the shop on that tab.
TEST_F(ProgramShop, TheLobbysPackageButtonOpensTheShopOnThePackageTab) {
  std::string label;
  bool shown = false;
  int tab = -1;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && core);
    core->userSecureDataManager->SetData("MaxClearedStage", 2);
    core->userSecureDataManager->SetGameServer(1);
    engine::Transform* node = lobby->safeArea ? lobby->safeArea->Find("ui_Button_Package") : nullptr;
    ASSERT_NE(nullptr, node);
    auto* button = node->gameObject()->GetComponent<UI_Button_Package>();
    ASSERT_NE(nullptr, button);
    shown = node->gameObject()->activeInHierarchy();
    label = TermOf(button->Text_Button.Get());
    engine::UiDriver finger;
    EXPECT_TRUE(finger.Tap(PathOf(node)));
    UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
    const auto shop = [&]() -> UI_Shop_Halvane* {
      engine::GameObject* open = popUps->GetOpen(UI_Shop_Halvane::Name);
      return open ? open->GetComponent<UI_Shop_Halvane>() : nullptr;
    };
    Frames(engine, [&] { return shop() && shop()->GetPrevTabIndex() == UI_Button_Package::PackageShopType; });
    if (shop()) tab = shop()->GetPrevTabIndex();
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(shown);
  EXPECT_EQ("UI_Shop_Tab_10", label);
  EXPECT_EQ(UI_Button_Package::PackageShopType, tab);
}

TEST_F(ProgramShop, TheInfoButtonFetchesAMissingDrawRateRowOnceAndAPurchasesEndRechecksTheLobbysOffer) {
  constexpr const char* Box = "RandomBox_HeroBox_100";
  // What the draw-rate popup listed after each tap: its number of results.
  std::vector<size_t> listed;
  bool cellFound = false, keptRow = false;
  int firstFetches = -1, secondFetches = -1;
  std::vector<std::string> lobbyCalls;
  std::string recheckedOffer;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    ASSERT_TRUE(MainMenu::Instance() && core);
    core->userSecureDataManager->SetGameServer(1);
    // The store lacks the hero box's draw rates: the server has them.
    SchemaDictionary<MSP_RandomBox> boxes = core->mspManager->RandomBox();
    boxes.erase(Box);
    core->mspManager->Set_RandomBox(std::move(boxes));
    core->userSecureDataManager->SetData(UI_Shop_Halvane::LastTabKey, base::Text("0"));
    engine::Task<ShopPageLink*> opening = core->ShowShop_Halvane();
    Frames(engine, [&] { return opening.IsCompleted(); });
    auto* shop = dynamic_cast<UI_Shop_Halvane*>(opening.Result());
    ASSERT_NE(nullptr, shop);
    UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey("Shop_HeroBox_100");
    cellFound = cell && cell->icon_info && cell->icon_info->activeSelf();
    if (!cellFound) return;
    engine::UiDriver finger;
    const std::string info = PathOf(cell->icon_info->transform());
    const auto results = [&]() -> size_t {
      engine::GameObject* open = core->uiPopUpManager->GetOpen(GachaPercentPopupLink::Name);
      auto* rates = open ? open->GetComponent<UI_PopUp_GachaPercent>() : nullptr;
      size_t count = 0;
      if (rates)
        for (const auto& [grade, group] : rates->Datas) count += group.size();
      return count;
    };
    for (int* fetches : {&firstFetches, &secondFetches}) {
      AppSwitch::Scoped logBuild(true);
      engine::LogCapture log;
      EXPECT_TRUE(finger.Tap(info));
      Frames(engine, [&] { return results() > 0; });
      listed.push_back(results());
      *fetches = Requests(log, "General_GetData");
      core->uiPopUpManager->Hide(GachaPercentPopupLink::Name);
      Frames(
          engine, [] { return false; }, 3);
    }
    keptRow = core->mspManager->CheckExistKey("RandomBox", Box);

    // Every purchase attempt ends by hiding its popup and re-checking the lobby's package offer:
    // the lobby's own button picks its offer again (no stand-in is asked).
    LobbyButtonsStandIn::Instance().ClearCalls();
    MainMenu* lobby = MainMenu::Instance();
    auto* offer = lobby ? dynamic_cast<UI_Button_RecommendedPackage*>(lobby->ui_Button_RecommendedPackage.Get())
                        : nullptr;
    if (offer) offer->ShopKey = "stale";
    core->HideShopItemPrefab("Shop_HeroBox_100");
    lobbyCalls = LobbyButtonsStandIn::Instance().Calls();
    recheckedOffer = offer ? offer->ShopKey : "no button";
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(cellFound);
  EXPECT_EQ(1, firstFetches);
  EXPECT_EQ(0, secondFetches);
  EXPECT_TRUE(keptRow);
  // Both taps filled the popup with the box's four heroes.
  EXPECT_EQ((std::vector<size_t>{4, 4}), listed);
  EXPECT_TRUE(lobbyCalls.empty());
  EXPECT_EQ("Shop_Starter_Package", recheckedOffer);
}

// The draw-rate popup as the program runs it: the hero box's info button while the store lacks
// the box and its heroes brings them from the local server, one request each, and lists the
// grades highest first with the content's chances; a second tap finds everything kept.
TEST_F(ProgramShop, TheHeroBoxsDrawRatesFetchTheMissingRowsOnceAndListTheGradesFromTheHighest) {
  constexpr const char* Box = "RandomBox_HeroBox_100";
  const std::vector<std::string> heroes = {"Costume_2_1002", "Costume_2_1003", "Costume_3_1004"};
  bool cellFound = false, keptRows = false, reopened = false;
  std::vector<int> fetches;
  std::vector<std::pair<int32_t, std::string>> groups;
  std::vector<std::string> rows;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    ASSERT_TRUE(MainMenu::Instance() && core);
    core->userSecureDataManager->SetGameServer(1);
    // The box and the heroes only it gives are the server's until asked for.
    SchemaDictionary<MSP_RandomBox> boxes = core->mspManager->RandomBox();
    boxes.erase(Box);
    core->mspManager->Set_RandomBox(std::move(boxes));
    SchemaDictionary<MSP_Costume> costumes = core->mspManager->Costume();
    for (const std::string& hero : heroes) costumes.erase(hero);
    core->mspManager->Set_Costume(std::move(costumes));
    core->userSecureDataManager->SetData(UI_Shop_Halvane::LastTabKey, base::Text("0"));
    engine::Task<ShopPageLink*> opening = core->ShowShop_Halvane();
    Frames(engine, [&] { return opening.IsCompleted(); });
    auto* shop = dynamic_cast<UI_Shop_Halvane*>(opening.Result());
    ASSERT_NE(nullptr, shop);
    UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey("Shop_HeroBox_100");
    cellFound = cell && cell->icon_info && cell->icon_info->activeSelf();
    if (!cellFound) return;
    engine::UiDriver finger;
    const std::string info = PathOf(cell->icon_info->transform());
    UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
    const auto rates = [&]() -> UI_PopUp_GachaPercent* {
      engine::GameObject* open = popUps->GetOpen(GachaPercentPopupLink::Name);
      return open ? open->GetComponent<UI_PopUp_GachaPercent>() : nullptr;
    };
    for (int tap = 0; tap < 2; ++tap) {
      AppSwitch::Scoped logBuild(true);
      engine::LogCapture log;
      EXPECT_TRUE(finger.Tap(info));
      Frames(engine, [&] { return rates() && rates()->_scroller->NumberOfCells() == 3; });
      Frames(
          engine, [] { return false; }, 3);
      fetches.push_back(Requests(log, "General_GetData"));
      UI_PopUp_GachaPercent* popup = rates();
      if (!popup) return;
      if (tap == 1) {
        reopened = popup->Datas.size() == 3;
        break;
      }
      for (int32_t i = 0; i < popup->_scroller->NumberOfCells(); ++i)
        if (auto* group = dynamic_cast<UI_GachaPercent_ItemGroup*>(popup->_scroller->GetCellViewAtDataIndex(i))) {
          groups.emplace_back(std::next(popup->Datas.begin(), i)->first, group->text_probability->text());
          for (const auto& row : group->scrollItemList) rows.push_back(row->Item_Probability->text());
        }
      // Tapped by a person: the popup's close button.
      EXPECT_TRUE(finger.Tap(PathOf(popup->transform()->Find("Panel/Button_Close"))));
      Frames(
          engine, [] { return false; }, 3);
      EXPECT_EQ(nullptr, rates());
    }
    keptRows = core->mspManager->CheckExistKey("RandomBox", Box);
    for (const std::string& hero : heroes) keptRows = keptRows && core->mspManager->CheckExistKey("Costume", hero);
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(cellFound);
  // The box, then each missing hero, one after the other; nothing the second time.
  EXPECT_EQ((std::vector<int>{4, 0}), fetches);
  EXPECT_TRUE(keptRows);
  EXPECT_TRUE(reopened);
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{3, "5.00%"}, {2, "45.00%"}, {1, "50.00%"}}), groups);
  EXPECT_EQ((std::vector<std::string>{"5.00%", "30.00%", "15.00%", "50.00%"}), rows);
}

// A purchase as a person makes it: the gold sack's cell opens its purchase popup, the diamond
// button buys it from the local server, which charges the account and mails the gold; the
// prompt's confirm opens the mail box on the waiting mail.
TEST_F(ProgramShop, AGoldSackBoughtForDiamondsIsChargedCountedAndWaitsInTheMailBox) {
  bool cellFound = false, popupOpened = false, prompted = false, mailBoxShown = false;
  double clientDiamonds = -1;
  std::string serverDiamonds, buyInfo;
  size_t mails = 0, listed = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    ASSERT_TRUE(MainMenu::Instance() && core);
    core->userSecureDataManager->SetGameServer(1);
    const auto serverStore = [&] {
      return server::AccountStore((data / "server" / server::GameServer::DatabaseFileName).string());
    };
    serverStore().SetPlayerData(1, "Item_ETC_Diamond", "500");
    core->userSecureDataManager->SetData("Item_ETC_Diamond", 500.0);
    core->userSecureDataManager->SetData(UI_Shop_Halvane::LastTabKey, base::Text("42"));
    engine::Task<ShopPageLink*> opening = core->ShowShop_Halvane();
    Frames(engine, [&] { return opening.IsCompleted(); });
    auto* shop = dynamic_cast<UI_Shop_Halvane*>(opening.Result());
    ASSERT_NE(nullptr, shop);
    // The page draws its cells again once the buy records are in; the sack's cell is looked up
    // after that.
    Frames(
        engine, [] { return false; }, 10);
    UI_Shop_Item_Halvane* cell = nullptr;
    for (UI_Shop_Item_Halvane* drawn : shop->gameObject()->GetComponentsInChildren<UI_Shop_Item_Halvane>())
      if (drawn->_data && drawn->_data->Key.str() == "Shop_Gold_100") cell = drawn;
    engine::Transform* buy = cell ? cell->transform()->Find("Image_Btn_Buy_Left") : nullptr;
    cellFound = buy != nullptr;
    if (!cellFound) return;
    engine::UiDriver finger;
    UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
    // The cell's own buy button (a tap at its centre lands on the neighbouring video cell of the
    // same row in this layout, so the button is pressed directly).
    buy->gameObject()->GetComponent<engine::Button>()->Press();
    Frames(engine, [&] { return popUps->CheckIsView(UI_Popup_Shop_Description_Halvane_Normal::Name); }, 200);
    engine::GameObject* open = popUps->GetOpen(UI_Popup_Shop_Description_Halvane_Normal::Name);
    popupOpened = open != nullptr;
    if (!open) return;
    Frames(
        engine, [] { return false; }, 5);
    const std::string diamondButton = PathOf(open->transform()->Find("Panel/Btn_Buy_WithDiamond"));
    const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
    Frames(engine, [&] { return engine::UiDriver::Reaches(diamondButton) && !(overlay && overlay->NowLoading()); }, 3000);
    EXPECT_TRUE(finger.Tap(PathOf(open->transform()->Find("Panel/Btn_Buy_WithDiamond"))));
    Frames(engine, [&] { return popUps->CheckIsView("UI_PopUp_Common_YesNo"); });
    prompted = popUps->CheckIsView("UI_PopUp_Common_YesNo") &&
               !popUps->CheckIsView(UI_Popup_Shop_Description_Halvane_Normal::Name);
    clientDiamonds = core->userSecureDataManager->GetDiamond();
    {
      server::AccountStore accounts = serverStore();
      serverDiamonds = accounts.PlayerData(1, "Item_ETC_Diamond").value_or("");
      buyInfo = accounts.PlayerData(1, "ShopItemBuyInfo_Shop_Gold_100").value_or("");
      mails = accounts.Mails(1).size();
    }
    engine::GameObject* prompt = popUps->GetOpen("UI_PopUp_Common_YesNo");
    if (!prompt) return;
    EXPECT_TRUE(finger.Tap(PathOf(prompt->transform()->Find("Panel/Buttons/ButtonRow/Button_Yes"))));
    const auto box = [&]() -> UI_PopUp_MailBox* {
      engine::GameObject* o = popUps->GetOpen(UI_PopUp_MailBox::Name);
      return o ? o->GetComponent<UI_PopUp_MailBox>() : nullptr;
    };
    Frames(engine, [&] { return box() && !box()->Datas.empty(); });
    mailBoxShown = box() != nullptr;
    if (box()) listed = box()->Datas.size();
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(cellFound);
  ASSERT_TRUE(popupOpened);
  EXPECT_TRUE(prompted);
  EXPECT_EQ(400.0, clientDiamonds);
  EXPECT_EQ("400", serverDiamonds);
  ASSERT_FALSE(buyInfo.empty());
  EXPECT_EQ(1, nlohmann::json::parse(buyInfo)["buyCount"].get<int>());
  EXPECT_EQ(1u, mails);
  EXPECT_TRUE(mailBoxShown);
  EXPECT_EQ(1u, listed);
}

}  // namespace
}  // namespace halvane
