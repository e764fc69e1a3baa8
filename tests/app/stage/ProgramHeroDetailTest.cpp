// The hero detail as the program shows it over the local server: the lobby's growth button opens
// the hero list, a cell opens the starting hero with its skills read from the server, the stat
// list opens from its button, the close button and the back key each hide the detail, and the list's own
// close button takes the lobby back to its world tab.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UIEffectManager.h"
#include "ui/heroes/HeroDetailCells.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Advance.h"
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_ETC.h"
#include "ui/stage_start/UI_StatusImproved.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Detail = UI_PopUp_Heroes_HeroDescription;

// Each test here runs the whole program in the test process. Its work sits in the afterLobby hook,
// which taps buttons by node path, pumps frames until a result shows and copies what it finds into
// the test's locals, and those are checked once Run has returned. The hook gets the running engine
// and drives its frames itself, so nothing moves on between two steps unless Frames is called.
class ProgramHeroDetail : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object is built, so the paths are in the environment by
  // the time a program starts. The last argument 1 overwrites values already set in the shell,
  // which keeps a developer's own settings out of the run.
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // The device and the preferences are process-wide singletons, so what an earlier test left in
  // them would reach this run. They are put back before the program starts.
  ProgramHeroDetail() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  // The body runs before the members are destroyed, so the temporary folder still exists while the
  // singletons are put back for the next test.
  ~ProgramHeroDetail() override {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  // Builds a C-style argument list from five strings: argc is 5, and argv has a sixth, null entry
  // that ends it as main's does. The fixed seed gives the runs the same starting point, and the
  // hooks are wrapped so that no lobby tutorial covers the buttons the tests tap.
  int Run(const app::ProgramHooks& hooks) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    std::vector<char*> argv;
    // The pointers lead into the strings' own buffers, so args must not grow or change after this
    // loop and has to outlive the RunProgram call.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  // Asks done before each frame and once more at the end, so a condition that already holds costs
  // no frame, and one met by the last frame still counts. The condition is called many times and
  // must stand being repeated. A condition that is always false turns this into a plain pump of
  // limit frames, whose false result the callers ignore.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }

  // Climbs from the node to the root and puts each parent's name in front. A Button_Close under
  // Panel under Root grows from "Button_Close" to "Panel/Button_Close" to
  // "Root/Panel/Button_Close"; the test for an empty path keeps a slash off the end. A null node
  // gives an empty string.
  static std::string PathOf(engine::Transform* node) {
    std::string path;
    for (engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }

  // Looks the manager up anew on each call and gives null while the hub or the manager is absent,
  // so conditions polled every frame must test it before use.
  static UIPopUpManagerLink* PopUps() {
    Core* core = Core::Instance();
    return core ? core->uiPopUpManager.Get() : nullptr;
  }
  // Without a manager this is false, so a wait for !Open(name) also ends when there is no manager
  // at all.
  static bool Open(std::string_view name) { return PopUps() && PopUps()->CheckIsView(name); }

  testsupport::TempDir temp;
  // Must stay declared after temp: members are initialised in the order of their declaration, and
  // this one calls temp.path().
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramHeroDetail, TheListsCellOpensTheStartingHeroAndTheCloseAndBackKeyHideIt) {
  std::string name, expectedName, level, power, firstSkill, figure, expectedFigure;
  bool statsShown = false, closed = false, closedByBackKey = false, reopened = false, listKept = false;
  bool listClosed = false, worldTab = false;
  size_t statLines = 0;
  app::ProgramHooks hooks;
  // A failed ASSERT in this lambda leaves the lambda alone, and the test body still goes on to its
  // checks after Run. The locals therefore start at values that fail those checks, so a hook that
  // stopped early cannot pass for a good run.
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Footer);
    engine::UiDriver driver;
    engine::Transform* growth = lobby->ui_Footer->transform()->Find("Button_Growth");
    ASSERT_NE(nullptr, growth);
    ASSERT_TRUE(driver.Tap(PathOf(growth)));
    UI_PopUp_Heroes* window = nullptr;
    // The window may be found before its heroes are there, so the wait asks for a filled list as
    // well as for the window.
    ASSERT_TRUE(Frames(engine, [&] {
      window = PopUps() ? PopUps()->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
      return window && window->heroDataList && !window->heroDataList->empty();
    }));
    // The data being in does not mean that the cells are on screen yet; thirty plain frames let
    // the list show them before the search below.
    Frames(engine, [] { return false; }, 30);
    Item_Hero* cell = nullptr;
    // The loop has no break; the !cell test keeps the first match. Cells without data or under an
    // inactive parent are passed over, since a tap needs a cell that is showing a hero.
    for (Item_Hero* shown : window->gameObject()->GetComponentsInChildren<Item_Hero>())
      if (!cell && shown->data() && shown->gameObject()->activeInHierarchy()) cell = shown;
    ASSERT_NE(nullptr, cell);
    // Kept as text because the same cell is tapped again after the detail has closed, and the path
    // is looked up by name at each tap.
    const std::string cellPath = PathOf(cell->transform());
    ASSERT_TRUE(driver.Tap(cellPath));
    Detail* detail = nullptr;
    // Waits for the first skill's data and not just for the popup: the skills come with a server
    // answer, and the texts below are read only after it.
    ASSERT_TRUE(Frames(engine, [&] {
      detail = PopUps() ? PopUps()->Get<Detail>(Detail::Name) : nullptr;
      Item_Skill* skill = detail ? detail->list_SkillItem[0].Get() : nullptr;
      return skill && skill->data();
    }));
    name = detail->text_HeroName->text();
    // The expected name goes through the text lookup with the costume's own key, so the test does
    // not depend on the wording of the content's text.
    if (detail->_costume) expectedName = GameUtils::I2Format(detail->_costume->NameText_Key.str());
    level = detail->text_LevelTop->text();
    power = detail->text_Status->text();
    firstSkill = detail->list_SkillItem[0]->data()->Key.str();
    // The hero's figure in the model area: its illustration, loaded through the asset queue.
    Frames(
        engine, [] { return false; }, 60);
    if (detail->_costume) expectedFigure = detail->_costume->Illust_Icon.str();
    figure = detail->image_Hero ? detail->image_Hero->sprite() : "";

    ASSERT_TRUE(driver.Tap(PathOf(detail->transform()->Find("Panel/Button_Information"))));
    // The result is not asserted: after at most 200 frames the next line records whether the stat
    // list is open, and the rest of the walk still runs.
    Frames(engine, [] { return Open(UI_Popup_CharacterStatus::Name); }, 200);
    statsShown = Open(UI_Popup_CharacterStatus::Name);
    if (auto* stats = PopUps()->Get<UI_Popup_CharacterStatus>(UI_Popup_CharacterStatus::Name)) {
      statLines = stats->_statusText.size();
      driver.Tap(PathOf(stats->transform()->Find("Panel/Button_Close")));
    }
    // The stat list has to be gone before the detail's own close button is tapped, as it was
    // opened over the detail.
    Frames(engine, [] { return !Open(UI_Popup_CharacterStatus::Name); }, 200);
    ASSERT_TRUE(driver.Tap(PathOf(detail->transform()->Find("Panel/Button_Close"))));
    closed = Frames(engine, [] { return !Open(Detail::Name); }, 200);

    ASSERT_TRUE(driver.Tap(cellPath));
    reopened = Frames(engine, [] { return Open(Detail::Name); }, 200);
    // The back key waits while a request is out (the list re-reads its room after the close).
    Frames(engine, [] {
      // A missing effect manager or overlay counts as quiet. Where they exist, the network flag,
      // the popup flag and the loading overlay must all be down before the key is sent.
      const UIEffectManager* effects = Core::Instance()->uiEffectManager.Get();
      const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(Core::Instance()->signalRLoadingUI.Get());
      return (!effects || (!effects->IsNetworkRun && !effects->IsViewPopUps)) && (!overlay || !overlay->NowLoading());
    });
    // The back key's handler is called directly, with no key event. It should take away just the
    // detail, which is why the list is looked at right after.
    Core::Instance()->backKeyManager->BackKeyProcess();
    closedByBackKey = Frames(engine, [] { return !Open(Detail::Name); }, 200);
    listKept = Open(UI_PopUp_Heroes::Name);
    // The list's own close button is the growth tab's way back: the lobby returns to its world tab.
    ASSERT_TRUE(driver.Tap(PathOf(window->transform()->Find("Panel/Button_Close"))));
    listClosed = Frames(engine, [] { return !Open(UI_PopUp_Heroes::Name); }, 200);
    worldTab = lobby->ui_Footer->IsEnableMainTab();
  };
  ASSERT_EQ(0, Run(hooks));
  // Two empty strings would compare equal, so the expected name, and further down the expected
  // figure, must first be shown to hold something.
  EXPECT_FALSE(expectedName.empty());
  EXPECT_EQ(expectedName, name);
  EXPECT_EQ("Lv : 1", level);
  // The power is checked for its form, not its value. The whole text must match: "950" and "1,250"
  // pass, "1250" does not.
  EXPECT_TRUE(std::regex_match(power, std::regex("[0-9]{1,3}(,[0-9]{3})*"))) << power;
  EXPECT_FALSE(firstSkill.empty());
  EXPECT_FALSE(expectedFigure.empty());
  EXPECT_EQ(expectedFigure, figure);
  EXPECT_TRUE(statsShown);
  EXPECT_GT(statLines, 0u);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(closedByBackKey);
  EXPECT_TRUE(listKept);
  EXPECT_TRUE(listClosed);
  EXPECT_TRUE(worldTab);
}


// The starting hero raised by one tap of the growth tab's start button: the server charges the
// level's row (120 gold and 8 material 0) and keeps the level; the detail and the stat-change
// popup show the new level.
TEST_F(ProgramHeroDetail, ATapOnTheStartButtonRaisesTheStartingHeroOneLevelOnTheServer) {
  std::string level;
  float gold = 0, exp0 = 0;
  bool improvedShown = false;
  std::string storedGold, storedExp0;
  int32_t storedLevel = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Footer && core);
    const std::string db = (data / "server" / server::GameServer::DatabaseFileName).string();
    {
      // The inner scope ends this second handle on the server's database before the game goes on.
      // The rows are for account 1, the new account of a fresh data folder.
      server::AccountStore accounts(db);
      accounts.SetPlayerData(1, "Item_ETC_Gold", "1000");
      accounts.SetPlayerData(1, "Item_ETC_Hero_Exp_0", "100");
    }
    UserSecureDataManager* store = core->userSecureDataManager.Get();
    // The client's store gets the same amounts as the database, so both sides start level and the
    // charge can be checked on each of them.
    store->SetData("Item_ETC_Gold", 1000.0f);
    store->SetData("Item_ETC_Hero_Exp_0", 100.0f);
    store->SetData("MaxClearedStage", 1);  // stage 1-1 cleared: the level-up is open

    engine::UiDriver driver;
    ASSERT_TRUE(driver.Tap(PathOf(lobby->ui_Footer->transform()->Find("Button_Growth"))));
    UI_PopUp_Heroes* window = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      window = PopUps() ? PopUps()->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
      return window && window->heroDataList && !window->heroDataList->empty();
    }));
    Frames(engine, [] { return false; }, 30);
    Item_Hero* cell = nullptr;
    for (Item_Hero* shown : window->gameObject()->GetComponentsInChildren<Item_Hero>())
      if (!cell && shown->data() && shown->gameObject()->activeInHierarchy()) cell = shown;
    ASSERT_NE(nullptr, cell);
    ASSERT_TRUE(driver.Tap(PathOf(cell->transform())));
    Detail* detail = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      detail = PopUps() ? PopUps()->Get<Detail>(Detail::Name) : nullptr;
      Item_Skill* skill = detail ? detail->list_SkillItem[0].Get() : nullptr;
      return skill && skill->data();
    }));
    // The detail may still have a request out, and the level-up button drops taps while one is.
    // Waiting for the overlay to clear keeps the tap from being lost.
    Frames(engine, [] {
      const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(Core::Instance()->signalRLoadingUI.Get());
      return !overlay || !overlay->NowLoading();
    });
    ASSERT_TRUE(driver.Tap(PathOf(detail->transform()->Find("Panel/Panel_Growth/Panel_LevelUp/Button_Start"))));
    // The popup alone is not enough: the overlay must be down too, so that the level and the
    // amounts are read after the server's answer has been taken in.
    Frames(engine, [&] {
      const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(Core::Instance()->signalRLoadingUI.Get());
      return Open(UI_StatusImproved::Name) && (!overlay || !overlay->NowLoading());
    });
    improvedShown = Open(UI_StatusImproved::Name);
    level = detail->text_LevelTop->text();
    gold = store->GetData_Float("Item_ETC_Gold", 0);
    exp0 = store->GetData_Float("Item_ETC_Hero_Exp_0", 0);
    server::AccountStore accounts(db);
    storedGold = accounts.PlayerData(1, "Item_ETC_Gold").value_or("");
    storedExp0 = accounts.PlayerData(1, "Item_ETC_Hero_Exp_0").value_or("");
    // Slot 0 holds the starting hero. Its record is Base64 text around a serialized hero; if
    // either decoding step fails, storedLevel stays 0 and the check for 2 fails.
    for (const auto& record : accounts.PlayerRecords(1, server::HeroRecord))
      if (record.slot == 0)
        if (const auto bytes = base::Base64Decode(record.data))
          if (const auto hero = serialization::Decode<MSP_HeroData>(*bytes)) storedLevel = hero->Level;
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ("Lv : 2", level);
  // 1000 gold less 120 leaves 880, and 100 material less 8 leaves 92. The client's values are
  // floats; the server's are compared as text, so they must be stored without a decimal part.
  EXPECT_FLOAT_EQ(880, gold);
  EXPECT_FLOAT_EQ(92, exp0);
  EXPECT_EQ("880", storedGold);
  EXPECT_EQ("92", storedExp0);
  EXPECT_EQ(2, storedLevel);
  EXPECT_TRUE(improvedShown);
}


// A hero box seeded on the account opens from the inventory's consumables tab: the server draws
// the box's grade-1 hero, which lands in the hub and in SQLite, and the reward list shows. The
// hero window's dissolution tab (its lock's hero level seeded) then turns that hero into coins
// and gold, and the store's gold is the server's.
TEST_F(ProgramHeroDetail, AHeroBoxFromTheEtcTabGivesAHeroThatTheDissolutionTabTurnsIntoGold) {
  constexpr const char* BoxKey = "Item_ETC_HeroBox_Militia";
  size_t heroesAfterBox = 0, storedAfterBox = 0, heroesAfterDissolution = 0, storedAfterDissolution = 0;
  std::string boxLeft, wonKey, serverGold;
  bool rewardsShown = false, warningShown = false, gainsShown = false;
  float storeGold = -1;
  std::vector<int32_t> candidates;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Footer && lobby->ui_Inventory && core);
    const std::string db = (data / "server" / server::GameServer::DatabaseFileName).string();
    // Opens the database anew on each call, so every count is what the file holds at that moment
    // and not an earlier reading.
    const auto storedHeroes = [&db] {
      server::AccountStore accounts(db);
      return accounts.PlayerRecords(1, server::HeroRecord);
    };
    {
      // The box goes into the database alone, while the hero level is set on both sides: here for
      // the server's copy and below for the client's.
      server::AccountStore accounts(db);
      accounts.SetPlayerData(1, BoxKey, "1");
      accounts.SetPlayerData(1, "HeroLevel", "16");
    }
    UserSecureDataManager* store = core->userSecureDataManager.Get();
    store->SetHeroLevel(16);  // past the dissolution tab's lock
    // True when no network overlay is loading, or when there is none. The waits below join it to a
    // visible result, so the next tap does not fall into a request still under way.
    const auto settled = [] {
      const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(Core::Instance()->signalRLoadingUI.Get());
      return !overlay || !overlay->NowLoading();
    };

    engine::UiDriver driver;
    ASSERT_TRUE(driver.Tap(PathOf(lobby->ui_Inventory->transform())));
    UI_PopUp_Inventory* inventory = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      inventory = PopUps() ? PopUps()->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name) : nullptr;
      // The box was never put into the client's data by hand, so finding its key in the hub's set
      // shows that the client has read it from the server.
      return inventory && Open(UI_PopUp_Inventory::Name) && core->ETCDataSet().count(BoxKey) && settled();
    }));
    ASSERT_TRUE(driver.Tap(PathOf(inventory->transform()->Find("Panel/Tabs/Tab_2"))));
    Item_Item* cell = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      // The cell is picked by its item key and not by its place in the grid, so other items in the
      // tab do not matter.
      for (Item_Item* each : inventory->ScrollView->gameObject()->GetComponentsInChildren<Item_Item>(false))
        if (each->data() && each->data()->Key.str() == BoxKey && each->gameObject()->activeInHierarchy()) cell = each;
      return cell != nullptr;
    }, 2000));
    ASSERT_TRUE(driver.Tap(PathOf(cell->transform())));
    using EtcDetail = UI_PopUp_Inventory_ItemDescription_ETC;
    ASSERT_TRUE(Frames(engine, [] { return Open(EtcDetail::Name); }, 200));
    auto* detail = PopUps()->Get<EtcDetail>(EtcDetail::Name);
    ASSERT_NE(nullptr, detail);
    ASSERT_TRUE(driver.Tap(PathOf(detail->transform()->Find("Panel/panel_itemUseable/Button_Use"))));
    rewardsShown = Frames(engine, [&] { return Open(UI_PopUp_Common_GetItems::Name) && settled(); });
    heroesAfterBox = core->HeroesDataSet().size();
    // The starting hero is Costume_1_1001, so the other key is the box's. Had the box given a
    // second copy of the starting hero, wonKey would stay empty and the check would fail.
    for (const auto& [index, hero] : core->HeroesDataSet())
      if (hero && hero->Key.str() != "Costume_1_1001") wonKey = hero->Key.str();
    storedAfterBox = storedHeroes().size();
    {
      server::AccountStore accounts(db);
      // An absent row reads as "" and a used-up box as "0", so the check tells a box that was
      // spent from one whose row is gone.
      boxLeft = accounts.PlayerData(1, BoxKey).value_or("");
    }
    // Clears the inventory and the reward list off the lobby so that the footer's button can be
    // tapped. It also matters later: the dissolution shows its gains in the same reward popup,
    // which must be closed by then for its opening to mean anything.
    PopUps()->HideAll();
    Frames(engine, [] { return false; }, 30);

    // The hero window's tab 2 lists the won hero (the starting hero is protected) and dissolves it.
    ASSERT_TRUE(driver.Tap(PathOf(lobby->ui_Footer->transform()->Find("Button_Growth"))));
    UI_PopUp_Heroes* window = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      window = PopUps() ? PopUps()->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
      return window && window->heroDataList && !window->heroDataList->empty() && settled();
    }));
    ASSERT_TRUE(driver.Tap(PathOf(window->transform()->Find("Panel/Tabs/Tab_2"))));
    auto* panel = window->GetComponentInChildren<UI_PopUp_Heroes_Dissolution>(true);
    ASSERT_NE(nullptr, panel);
    // The panel can be found before its tab is shown, so the wait asks that it is active and that
    // its list of heroes is filled.
    ASSERT_TRUE(Frames(engine, [&] { return panel->gameObject()->activeInHierarchy() && !panel->indexList.empty() && settled(); }));
    // Copied before the dissolution, which takes the hero away. Of the two heroes owned the
    // starting one is protected, so one index is expected.
    candidates = panel->indexList;
    ASSERT_TRUE(driver.Tap(PathOf(panel->transform()->Find("Btn_AllSelect"))));
    ASSERT_TRUE(driver.Tap(PathOf(panel->transform()->Find("Btn_Dissolution"))));
    using Warning = UI_PopUp_Heroes_Dissolution_Warning;
    warningShown = Frames(engine, [] { return Open(Warning::Name); }, 200);
    ASSERT_TRUE(warningShown);
    engine::GameObject* warning = PopUps()->GetOpen(Warning::Name);
    ASSERT_NE(nullptr, warning);
    ASSERT_TRUE(driver.Tap(PathOf(warning->transform()->Find("Panel/Button_Dissolution"))));
    // The warning must have closed as well as the gains opened, and the request must be over,
    // before the heroes and the gold are counted.
    gainsShown = Frames(engine, [&] {
      return !Open(Warning::Name) && Open(UI_PopUp_Common_GetItems::Name) && settled();
    });
    heroesAfterDissolution = core->HeroesDataSet().size();
    storedAfterDissolution = storedHeroes().size();
    storeGold = store->GetData_Float("Item_ETC_Gold", -1);
    server::AccountStore accounts(db);
    serverGold = accounts.PlayerData(1, "Item_ETC_Gold").value_or("");
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(rewardsShown);
  EXPECT_EQ(2u, heroesAfterBox);
  EXPECT_EQ(2u, storedAfterBox);
  EXPECT_EQ("Costume_1_1005", wonKey);
  EXPECT_EQ("0", boxLeft);
  EXPECT_EQ(1u, candidates.size());
  EXPECT_TRUE(warningShown);
  EXPECT_TRUE(gainsShown);
  EXPECT_EQ(1u, heroesAfterDissolution);
  EXPECT_EQ(1u, storedAfterDissolution);
  // std::stof throws on an empty string, so a missing gold row has to stop the test here. The
  // amount itself is left open: it must be above zero and the same on both sides.
  ASSERT_FALSE(serverGold.empty());
  EXPECT_FLOAT_EQ(std::stof(serverGold), storeGold);
  EXPECT_GT(storeGold, 0);
}

// Two grade-2 copies of one hero, gold and experience seeded on the account, the advance tab's
// lock passed: the detail's advance button opens the hero window's advance tab on that hero; the
// copy picked from its grid and the advance confirmed, the server raises the grade, the result
// shows grade 3, the copy is gone from the hub and from SQLite and the store's gold is the server's.
TEST_F(ProgramHeroDetail, TheDetailsAdvanceButtonLeadsToAnAdvanceThatTheServerKeeps) {
  int32_t tabTarget = -1, resultGrade = 0, storedGrade = 0;
  std::string countShown, countExpected;
  bool tabShown = false, warningShown = false, copyInHub = true, copyStored = true;
  std::string serverGold;
  float storeGold = -1;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Footer && core);
    const std::string db = (data / "server" / server::GameServer::DatabaseFileName).string();
    {
      server::AccountStore accounts(db);
      // Slots 1 and 2 get the same hero as the starting one in slot 0, at grade 2 and with ids of
      // their own. Level = 3 - slot makes slot 1 level 2 and slot 2 level 1. Slot 1 is the hero to
      // advance, slot 2 the copy to be spent.
      for (int32_t slot : {1, 2}) {
        MSP_HeroData hero;
        hero.Key = std::string("Costume_1_1001");
        hero.UniqueID = "Hero_Advance_" + std::to_string(slot);
        hero.Grade = 2;
        hero.Level = 3 - slot;
        accounts.SetPlayerRecord(1, server::HeroRecord, {0, slot, base::Base64Encode(serialization::Encode(hero))});
      }
      accounts.SetPlayerData(1, "Item_ETC_Gold", "25000");
      accounts.SetPlayerData(1, "Item_ETC_Hero_Exp_1", "40");
      accounts.SetPlayerData(1, "HeroLevel", "16");
      accounts.SetPlayerData(1, "MaxClearedStage", "3");
    }
    UserSecureDataManager* store = core->userSecureDataManager.Get();
    store->SetHeroLevel(16);
    store->SetData("MaxClearedStage", 3);  // past the advance tab's lock
    store->SetData("Item_ETC_Gold", 25000);
    store->SetData("Item_ETC_Hero_Exp_1", 40);
    const auto settled = [] {
      const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(Core::Instance()->signalRLoadingUI.Get());
      return !overlay || !overlay->NowLoading();
    };

    engine::UiDriver driver;
    ASSERT_TRUE(driver.Tap(PathOf(lobby->ui_Footer->transform()->Find("Button_Growth"))));
    UI_PopUp_Heroes* window = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      window = PopUps() ? PopUps()->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
      // The copies were written to the database only, so index 2 in the window's list shows that
      // the client has read the seeded heroes from the server.
      return window && window->heroDataList && window->heroDataList->contains(2) && settled();
    }));
    Frames(engine, [] { return false; }, 30);
    // All three heroes share one key, so a cell is told by its hero's index in the hub. The search
    // stays under the given node because the hero list and the advance tab each have a grid of
    // their own that can show the same hero. Null means that no active cell shows that hero now.
    const auto cellOf = [](engine::GameObject* under, int32_t index) -> Item_Hero* {
      Core* hub = Core::Instance();
      for (Item_Hero* shown : under->GetComponentsInChildren<Item_Hero>(false))
        if (shown->data() && shown->gameObject()->activeInHierarchy() && hub->GetHeroDataIndex(*shown->data()) == index)
          return shown;
      return nullptr;
    };
    Item_Hero* cell = cellOf(window->transform()->Find("Panel/Panel_List")->gameObject(), 1);
    ASSERT_NE(nullptr, cell);
    ASSERT_TRUE(driver.Tap(PathOf(cell->transform())));
    Detail* detail = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      detail = PopUps() ? PopUps()->Get<Detail>(Detail::Name) : nullptr;
      return detail && Open(Detail::Name) && settled();
    }));
    ASSERT_TRUE(driver.Tap(PathOf(detail->transform()->Find("Panel/Button_Advance"))));
    UI_PopUp_Heroes_Advance* tab = window->AdvancePanel();
    ASSERT_NE(nullptr, tab);
    // The detail must have closed, and the tab must be enabled and hold a hero, before its target
    // is read. The target must be index 1, the hero whose detail was open, which shows that the
    // choice was carried over.
    tabShown = Frames(engine, [&] {
      return !Open(Detail::Name) && tab->onEnabled && tab->AdvanceItem && settled();
    });
    ASSERT_TRUE(tabShown);
    tabTarget = core->GetHeroDataIndex(*tab->AdvanceItem);
    // No room bought: the advanceable heroes over the hero list's base room.
    const auto room = core->mspManager->Inventory().find("Inventory_3");
    ASSERT_TRUE(room != core->mspManager->Inventory().end() && room->second);
    countShown = tab->countText->text();
    // The expected text is built from the tab's own list and the content's table, so a change of
    // the base room does not break the test. Two heroes and a room of 100 would read "2/100".
    countExpected = std::to_string(tab->indexList.size()) + "/" + std::to_string(room->second->BaseInventoryCount);
    Item_Hero* copy = nullptr;
    // The condition assigns copy as it looks, so the wait ends with the pointer already set.
    ASSERT_TRUE(Frames(engine, [&] { return (copy = cellOf(tab->ScrollView->gameObject(), 2)) != nullptr; }, 200));
    ASSERT_TRUE(driver.Tap(PathOf(copy->transform())));
    // No frame is run between the tap and this check: picking a material takes effect within the
    // tap itself.
    ASSERT_EQ(1u, tab->MaterialList.size());
    ASSERT_TRUE(driver.Tap(PathOf(tab->transform()->Find("Btn_Advance"))));
    using Warning = UI_PopUp_Heroes_Advance_Warning;
    warningShown = Frames(engine, [] { return Open(Warning::Name); }, 200);
    ASSERT_TRUE(warningShown);
    ASSERT_TRUE(driver.Tap(PathOf(PopUps()->GetOpen(Warning::Name)->transform()->Find("Panel/Button_Advance"))));
    using Result = UI_PopUp_Heroes_Advance_Result;
    ASSERT_TRUE(Frames(engine, [&] { return Open(Result::Name) && settled(); }));
    auto* result = PopUps()->Get<Result>(Result::Name);
    ASSERT_TRUE(result && result->NowHero && result->NowHero->data());
    resultGrade = result->NowHero->data()->Grade;
    Frames(engine, [] { return false; }, 30);
    copyInHub = core->HeroesDataSet().contains(2);
    storeGold = store->GetData_Float("Item_ETC_Gold", -1);
    server::AccountStore accounts(db);
    serverGold = accounts.PlayerData(1, "Item_ETC_Gold").value_or("");
    // The flag starts as true so that a hook that stopped early fails the check. It is cleared
    // just before the scan, and a record in slot 2 sets it again.
    copyStored = false;
    for (const auto& record : accounts.PlayerRecords(1, server::HeroRecord)) {
      if (record.slot == 2) copyStored = true;
      if (record.slot == 1)
        if (const auto bytes = base::Base64Decode(record.data))
          if (const auto hero = serialization::Decode<MSP_HeroData>(*bytes)) storedGrade = hero->Grade;
    }
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(tabShown);
  EXPECT_EQ(1, tabTarget);
  EXPECT_EQ(countExpected, countShown);
  EXPECT_TRUE(warningShown);
  EXPECT_EQ(3, resultGrade);
  EXPECT_EQ(3, storedGrade);
  EXPECT_FALSE(copyInHub);
  EXPECT_FALSE(copyStored);
  // The advance costs 10000 of the 25000 gold seeded, and the database and the client's store must
  // both show the 15000 that are left.
  EXPECT_EQ("15000", serverGold);
  EXPECT_FLOAT_EQ(15000, storeGold);
}

}  // namespace
}  // namespace halvane
