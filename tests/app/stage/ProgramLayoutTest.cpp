// Every screen the lobby opens, as the program lays it out at 540x960 with the content's fonts:
// no two controls a person reads or taps lie over each other, and no text runs out of its box.
// The lobby and each popup are reached as a player reaches them (taps through the event system
// on a new account over the local server) and drawn in the window under SDL's offscreen driver;
// HALVANE_KEEP_LAYOUT=DIR keeps each screen's picture there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LobbyByHand.h"
#include "ProgramFixture.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "data/balance/MSP_Status.h"
#include "data/serialization/Serializer.h"
#include "debug/LayoutCheck.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/HubContent.h"
#include "hub/ShopLinks.h"
#include "platform/DeviceInfo.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/RelicScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/ingame/UI_Top.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "window/GameWindow.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

class ProgramLayout : public programtest::ProgramTest {
 protected:
  // The program on a new account with the lobby's tutorials off, the lobby's start-up offer left
  // open for the check; `walk` runs once the lobby is up.
  int RunLobby(const std::function<void(engine::Engine&)>& walk) {
    platform::DeviceInfo::Instance().SetScreenSize(540, 960);
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    app::ProgramHooks hooks;
    hooks.lobbyTutorials = false;
    hooks.afterLobby = walk;
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  }

  static UIPopUpManagerLink* PopUps() {
    return Core::Instance() ? Core::Instance()->uiPopUpManager.Get() : nullptr;
  }

  // Lets the screen settle (its requests answered, its tweens run out), draws it, keeps its
  // picture when asked, and records its faults under its name.
  void Check(engine::Engine& engine, const std::string& name, const engine::Transform* root) {
    ASSERT_NE(nullptr, root) << name;
    Frames(
        engine, [] { return false; }, 90);
    Frames(engine, [] { return Idle(); });
    if (window) {
      for (int i = 0; i < 3; ++i) {
        window->PumpEvents(engine);
        engine.Tick();
        window->DrawFrame();
      }
      if (const char* keep = std::getenv("HALVANE_KEEP_LAYOUT")) {
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(fs::path(keep) / (name + ".png"), &error)) << error;
      }
    }
    ++checked;
    for (const std::string& fault : layoutcheck::LayoutFaults(root)) faults.push_back(name + ": " + fault);
  }

  // Taps the node and checks the popup it opens, then hides every popup again.
  void TapAndCheck(engine::Engine& engine, const std::string& name, const engine::Transform* node,
                   const std::string& popup) {
    ASSERT_NE(nullptr, node) << name;
    engine::UiDriver finger;
    ASSERT_TRUE(finger.Tap(PathOf(node))) << name << ": " << PathOf(node);
    ASSERT_TRUE(Frames(
        engine, [&] { return PopUps()->GetOpen(popup) != nullptr; }, 3000))
        << name;
    ASSERT_NO_FATAL_FAILURE(Check(engine, name, PopUps()->GetOpen(popup)->transform()));
  }
  void HideAll(engine::Engine& engine) {
    PopUps()->HideAll();
    Frames(
        engine, [] { return false; }, 10);
  }

  void OpenWindow() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // The content build's pictures, as the program's window draws them, so a kept picture shows
    // the screen a player sees.
    platform::WindowOptions options;
    options.imagesDir = HubContent::ResourcesDir() / "images";
    window = platform::GameWindow::Open(options, &error);
    ASSERT_TRUE(window) << error;
  }

  std::unique_ptr<platform::GameWindow> window;
  std::vector<std::string> faults;
  int checked = 0;
};

TEST_F(ProgramLayout, TheLobbyAndEveryScreenItOpensLayOutWithoutOverlapsOrOverflowingTexts) {
  // Every picture the screens name is one the content build drew.
  engine::LogCapture log;
  const int code = RunLobby([&](engine::Engine& engine) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && PopUps());
    // The start-up package a new account is offered over the lobby.
    engine::GameObject* offer = nullptr;
    ASSERT_TRUE(Frames(
        engine,
        [&] {
          for (const char* name :
               {"UI_Popup_Shop_Description_Halvane_Normal", "UI_Popup_Shop_Description_Halvane_Detail",
                "UI_Popup_Shop_Description_Halvane_Limited_1", "UI_Popup_Shop_Description_Halvane_Detail_2",
                "UI_Popup_Shop_Description_Halvane_FlatRate"})
            if (!offer) offer = PopUps()->GetOpen(name);
          return offer != nullptr;
        },
        2000));
    ASSERT_NO_FATAL_FAILURE(Check(engine, "StarterPackage", offer->transform()));
    app::CloseStartUpOffer(engine);
    ASSERT_TRUE(Frames(engine, [&] { return lobby->IsOpeningDone(); }));
    HideAll(engine);
    ASSERT_NO_FATAL_FAILURE(Check(engine, "Lobby", lobby->transform()));
    // A nickname as long as the name prompt takes (15 letters) stays on one line in the top bar.
    UI_Top_Profile* profile = nullptr;
    for (UI_Top_Profile* shown : lobby->gameObject()->GetComponentsInChildren<UI_Top_Profile>())
      if (!profile && shown->gameObject()->activeInHierarchy()) profile = shown;
    ASSERT_NE(nullptr, profile);
    profile->SetView_NickName("Commander_Rowan");
    ASSERT_NO_FATAL_FAILURE(Check(engine, "LobbyWithALongNickname", lobby->transform()));
    // The chapter map once every stage has its three stars: each node's stars hang under it.
    for (int stage = 1; stage <= 5; ++stage)
      Core::Instance()->userSecureDataManager->SetStageStarData("Chapter1_Stage" + std::to_string(stage),
                                                                OrderedSet<int32_t>{0, 1, 2});
    ASSERT_TRUE(lobby->ui_Chapter);
    lobby->ui_Chapter->UpdateViewAsync(true).Forget();
    ASSERT_NO_FATAL_FAILURE(Check(engine, "LobbyWithStars", lobby->transform()));

    engine::Transform* safe = lobby->safeArea.Get();
    ASSERT_NE(nullptr, safe);
    struct Entry {
      const char* name;
      std::function<engine::Transform*()> node;
      const char* popup;
    };
    const auto under = [&](const char* path) { return [safe, path] { return safe->Find(path); }; };
    const Entry entries[] = {
        {"Heroes", under("ui_Footer/Button_Growth"), "UI_PopUp_Heroes"},
        {"Inventory", under("ui_Inventory"), "UI_PopUp_Inventory"},
        {"Profile", under("ui_Top/UI_Top_Profile/Button_Profile"), "UI_GameProfile"},
        {"Options", under("ui_Top/Button_Setting"), "UI_GameOption"},
        {"StageCard", under("Button_Start"), "UI_PopUp_StageStart"},
        {"QuickLoot", under("AutoPlay/Button_Skip"), "UI_Popup_Hunting_Autometic_Skip"},
    };
    for (const Entry& entry : entries) {
      SCOPED_TRACE(entry.name);
      ASSERT_NO_FATAL_FAILURE(TapAndCheck(engine, entry.name, entry.node(), entry.popup));
      HideAll(engine);
    }
    // The hero list is a page of the footer: its growth tab, tapped again over it, goes back.
    {
      engine::UiDriver finger;
      ASSERT_TRUE(finger.Tap(PathOf(safe->Find("ui_Footer/Button_Growth"))));
      ASSERT_TRUE(Frames(
          engine, [&] { return PopUps()->GetOpen("UI_PopUp_Heroes") != nullptr; }, 3000));
      Frames(
          engine, [] { return false; }, 10);
      EXPECT_TRUE(finger.Tap(PathOf(safe->Find("ui_Footer/Button_Growth"))));
      EXPECT_TRUE(Frames(
          engine, [&] { return PopUps()->GetOpen("UI_PopUp_Heroes") == nullptr; }, 60));
      HideAll(engine);
    }
    // The toast of a footer tab still to come stands clear of the lobby's start button.
    {
      engine::UiDriver finger;
      ASSERT_TRUE(finger.Tap(PathOf(safe->Find("ui_Footer/Button_Estate"))));
      ASSERT_TRUE(Frames(
          engine, [&] { return PopUps()->GetOpen("UI_Information") != nullptr; }, 300));
      const engine::Transform* toast = PopUps()->GetOpen("UI_Information")->transform();
      const auto text = engine::UiDriver::ScreenRect(PathOf(toast->Find("Panel/Text")));
      const auto start = engine::UiDriver::ScreenRect(PathOf(safe->Find("Button_Start")));
      ASSERT_TRUE(text && start);
      EXPECT_LE(text->Intersect(*start).height, layoutcheck::Sliver)
          << "the toast at y " << text->y << ", the start button at y " << start->y;
      HideAll(engine);
    }
    // The shop, as the hero box's tutorial opens it before its footer button unlocks.
    {
      ASSERT_TRUE(lobby->ui_Footer);
      lobby->ui_Footer->SetShopTab();
      auto opening = Core::Instance()->ShowShop_Halvane();
      ASSERT_TRUE(Frames(
          engine, [&] { return PopUps()->GetOpen("UI_Shop_Halvane") != nullptr; }, 3000));
      ASSERT_NO_FATAL_FAILURE(Check(engine, "Shop", PopUps()->GetOpen("UI_Shop_Halvane")->transform()));
      // The shop is a page of the footer: the footer stays at hand under it, and its world tab
      // goes back to the map.
      engine::UiDriver finger;
      EXPECT_TRUE(finger.Tap(PathOf(safe->Find("ui_Footer/Button_World"))));
      EXPECT_TRUE(Frames(
          engine, [&] { return PopUps()->GetOpen("UI_Shop_Halvane") == nullptr; }, 60));
      HideAll(engine);
    }
    // The side menu's entries, unfolded where they hide.
    const struct {
      const char* name;
      const char* entry;
      const char* popup;
    } side[] = {{"MailBox", "Mail", "UI_PopUp_MailBox"},
                {"DailyBonus", "DailyBonus", "UI_PopUp_DailyBonus"},
                {"ConnectionReward", "ConnectionReward", "UI_PopUp_ConnectionReward"},
                {"EventReward", "EventReward", "UI_PopUp_EventReward"}};
    for (const auto& s : side) {
      SCOPED_TRACE(s.name);
      ASSERT_NO_FATAL_FAILURE(TapSideMenuEntry(engine, *lobby, s.entry));
      ASSERT_TRUE(Frames(
          engine, [&] { return PopUps()->GetOpen(s.popup) != nullptr; }, 3000))
          << s.name;
      ASSERT_NO_FATAL_FAILURE(Check(engine, s.name, PopUps()->GetOpen(s.popup)->transform()));
      HideAll(engine);
    }

    // A few weapons and helmets in the bag, the equipment tab open, for the tab's list of items.
    Core::Instance()->userSecureDataManager->SetData("MaxClearedStage", 2);
    {
      server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
      for (int32_t slot = 0; slot < 7; ++slot) {
        const bool weapon = slot % 2 == 0;
        MSP_ItemData item;
        item.Key = base::Text(weapon ? "Item_Weapon_Pistol_Flint_0" : "Item_Armor_Helmet_Leather_0");
        item.Schema = base::Text(weapon ? "Item_Weapon_Pistol" : "Item_Armor_Helmet");
        item.UniqueID = base::Text("seeded-" + std::to_string(slot));
        item.Count = 1;
        item.Grade = 1;
        item.Status = std::make_shared<MSP_Status>();
        item.BaseStatus = item.Status;
        accounts.SetPlayerRecord(1, server::ItemRecord,
                                 {weapon ? 0 : 1, slot, base::Base64Encode(serialization::Encode(item))});
      }
    }
    ASSERT_NE(nullptr, ShopProtocolLink::Instance());
    auto items = ShopProtocolLink::Instance()->Protocol_OutGame_InitItemDataSet();
    ASSERT_TRUE(Frames(engine, [&] { return items.IsCompleted(); }));
    // The hero list's first hero, and the stage card's line-up.
    ASSERT_NO_FATAL_FAILURE(
        TapAndCheck(engine, "Heroes", safe->Find("ui_Footer/Button_Growth"), "UI_PopUp_Heroes"));
    engine::Transform* cell = nullptr;
    for (engine::Transform* t :
         PopUps()->GetOpen("UI_PopUp_Heroes")->GetComponentsInChildren<engine::Transform>())
      if (!cell && t->gameObject()->name() == "Item_Hero" && t->gameObject()->activeInHierarchy()) cell = t;
    ASSERT_NO_FATAL_FAILURE(TapAndCheck(engine, "HeroDetail", cell, "UI_PopUp_Heroes_HeroDescription"));
    {
      engine::Transform* detail = PopUps()->GetOpen("UI_PopUp_Heroes_HeroDescription")->transform();
      engine::Transform* tab = detail->Find("Panel/Tabs/Btn_Tab_Equipment");
      ASSERT_NE(nullptr, tab);
      engine::UiDriver finger;
      ASSERT_TRUE(finger.Tap(PathOf(tab))) << PathOf(tab);
      ASSERT_NO_FATAL_FAILURE(Check(engine, "HeroEquipment", detail));
      // The list's rows stand apart: each row's cells end before the next row's begin, so the
      // empty cells read as a grid and not as columns running down the list.
      engine::Transform* content = detail->Find("Panel/Panel_Equipment/Panel_Scroll/Scroller/Content");
      ASSERT_NE(nullptr, content);
      std::vector<engine::Rect> cells;
      for (int32_t i = 0; i < content->childCount(); ++i)
        if (engine::Transform* row = content->GetChild(i); row->gameObject()->activeInHierarchy())
          if (const auto cell = engine::UiDriver::ScreenRect(PathOf(row) + "/Slot_0")) cells.push_back(*cell);
      ASSERT_GE(cells.size(), 3u);
      std::sort(cells.begin(), cells.end(),
                [](const engine::Rect& a, const engine::Rect& b) { return a.y < b.y; });
      for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_GE(cells[i].y - (cells[i - 1].y + cells[i - 1].height), layoutcheck::Sliver)
            << "row cells at y " << cells[i - 1].y << " and " << cells[i].y;
    }
    HideAll(engine);
    PopUps()->ShowObject("UI_PopUp_BattlePass", true);
    ASSERT_NE(nullptr, PopUps()->GetOpen("UI_PopUp_BattlePass"));
    ASSERT_NO_FATAL_FAILURE(
        Check(engine, "BattlePass", PopUps()->GetOpen("UI_PopUp_BattlePass")->transform()));
    HideAll(engine);
    // The temple board over the lobby, its fight card from a monster tile of the first row, and
    // its party view.
    {
      Core::Instance()->userSecureDataManager->InitTempData();
      auto* board = PopUps()->ShowAndGet<UI_PopUp_Mode_Temple>(UI_PopUp_Mode_Temple::Name, true);
      ASSERT_NE(nullptr, board);
      auto opening = board->SetView({0});
      ASSERT_NO_FATAL_FAILURE(Check(engine, "TempleBoard", board->transform()));
      engine::Transform* monster = nullptr;
      for (int x = 0; x < 2 && !monster; ++x)
        if (board->GetPlayerTileData({x, 7})->tileType == Temple_TileType::NormalMonster)
          monster = board->transform()->Find("Panel/ScrollView/Content/Row_7/Tile_" + std::to_string(x));
      ASSERT_NO_FATAL_FAILURE(TapAndCheck(engine, "TempleFightCard", monster,
                                          std::string(UI_PopUp_Mode_Temple_StageStart::Name)));
      PopUps()->Hide(UI_PopUp_Mode_Temple_StageStart::Name);
      ASSERT_NO_FATAL_FAILURE(TapAndCheck(engine, "TempleParty",
                                          board->transform()->Find("Panel/Button_Heroes"),
                                          std::string(UI_PopUp_HeroesInfoViewer::Name)));
    }
    HideAll(engine);
    ASSERT_NO_FATAL_FAILURE(
        TapAndCheck(engine, "StageCard", safe->Find("Button_Start"), "UI_PopUp_StageStart"));
    engine::GameObject* card = PopUps()->GetOpen("UI_PopUp_StageStart");
    engine::Transform* start = nullptr;
    for (engine::Transform* t : card->GetComponentsInChildren<engine::Transform>())
      if (!start && t->gameObject()->name() == "Button_Start" && t->gameObject()->activeInHierarchy())
        start = t;
    ASSERT_NO_FATAL_FAILURE(TapAndCheck(engine, "LineUp", start, "UI_PopUp_StageStartPrepare"));
    HideAll(engine);
  });
  ASSERT_EQ(0, code);
  EXPECT_GE(checked, 15);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
  for (const engine::LogCapture::Line& line : log.Lines())
    EXPECT_EQ(std::string::npos, line.text.find("window: no image")) << line.text;
}

// The fight's HUD a few seconds into the first stage, the party's skill cards and the hero bar
// up: the top bar's counters, the boss gauge, the skill cards and the buttons around them.
TEST_F(ProgramLayout, TheFightHudLaysOutWithoutOverlapsOrOverflowingTexts) {
  platform::DeviceInfo::Instance().SetScreenSize(540, 960);
  app::ProgramHooks hooks;
  hooks.stageOut = std::tmpfile();
  hooks.onStageFrame = [&](double seconds) {
    if (checked > 0 || seconds < 3) return;
    OutGame* hud = OutGame::Instance();
    ASSERT_NE(nullptr, hud);
    ++checked;
    for (const std::string& fault : layoutcheck::LayoutFaults(hud->transform()))
      faults.push_back("Fight: " + fault);
  };
  EXPECT_EQ(0, Run({"--test-stage", "Chapter1_Stage1"}, hooks));
  std::fclose(hooks.stageOut);
  EXPECT_EQ(1, checked);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

// Every popup of the lobby's folders, opened by name over the lobby as the popup manager opens
// it, before any screen code fills it: the parts its template places.
TEST_F(ProgramLayout, EveryLobbyPopupOpenedByNameLaysOutItsOwnParts) {
  std::vector<std::string> names;
  for (const char* folder : {"common", "heroes", "popups", "rewards", "shop", "stage_start"})
    for (const auto& entry :
         fs::directory_iterator(testsupport::SourceDir() / "content" / "templates" / "ui" / folder)) {
      std::ifstream in(entry.path());
      const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
      if (!file.is_object() || !file.contains("templates")) continue;
      for (const auto& [path, body] : file["templates"].items()) {
        if (path.rfind("PopUpPools/", 0) != 0) continue;
        bool popup = false;
        for (const nlohmann::json& c : body.value("components", nlohmann::json::array()))
          popup = popup || c.value("type", "") == "UIPopUpVisible";
        if (popup) names.push_back(path.substr(std::string("PopUpPools/").size()));
      }
    }
  ASSERT_GT(names.size(), 60u);
  const int code = RunLobby([&](engine::Engine& engine) {
    app::CloseStartUpOffer(engine);
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && PopUps());
    ASSERT_TRUE(Frames(engine, [&] { return lobby->IsOpeningDone(); }));
    HideAll(engine);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      engine::GameObject* popup = PopUps()->ShowObject(name, true);
      ASSERT_NE(nullptr, popup) << name;
      Frames(
          engine, [] { return false; }, 10);
      ++checked;
      for (const std::string& fault : layoutcheck::LayoutFaults(popup->transform()))
        faults.push_back(name + ": " + fault);
      HideAll(engine);
    }
  });
  ASSERT_EQ(0, code);
  EXPECT_EQ(static_cast<int>(names.size()), checked);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

}  // namespace
}  // namespace halvane
