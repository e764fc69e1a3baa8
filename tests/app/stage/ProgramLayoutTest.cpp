// Every screen the lobby opens, as the program lays it out at 540x960 with the content's fonts:
// no two controls a person reads or taps lie over each other, and no text runs out of its box.
// The lobby and each popup are reached as a player reaches them (taps through the event system
// on a new account over the local server) and drawn in the window under SDL's offscreen driver;
// HALVANE_KEEP_LAYOUT=DIR keeps each screen's picture there.
#include <gtest/gtest.h>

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
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/ingame/OutGame.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "window/GameWindow.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// ---- the check ----
namespace layoutcheck {
//
// The controls that count are the ones a person taps (a selectable), the texts they read and
// the pictures a control carries outside its own rectangle (a stage node's stars), shown (active, with alpha)
// and with some of their rectangle on screen inside every mask above them. Two of them overlap when they
// share more than a sliver (Sliver pixels each way), unless one holds the other (a button's own label, a
// cell's count), both have the same rectangle (two states of one control, swapped in place), or one is a
// background: a control that fills its parent or the whole screen (a popup's dimmed backdrop that closes it).
// A text overflows when, at the size it is drawn at, its lines are wider than its box, taller than it by more
// than a quarter line, or a word had to be broken to fit.

constexpr float Sliver = 2;

struct Control {
  const engine::Transform* node = nullptr;
  engine::Rect rect;
  bool text = false;
  const engine::Transform* owner = nullptr;  // the control a hanging mark belongs to
};

std::string PathOf(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

std::string Describe(const engine::Rect& r) {
  return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

bool Near(const engine::Rect& a, const engine::Rect& b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.xMax() - b.xMax()) <= 1 &&
         std::abs(a.yMax() - b.yMax()) <= 1;
}

bool Shown(const engine::GameObject* object) {
  if (!object->activeInHierarchy() || engine::CanvasGroup::GroupAlpha(object) <= 0) return false;
  if (const auto* g = object->GetComponent<engine::Graphic>()) return g->enabled() && g->drawnAlpha() > 0;
  return true;
}

// The part of the node's rectangle drawn: inside every mask above it and the screen.
engine::Rect Visible(const engine::RectTransform& rt) {
  engine::Rect rect = rt.screenRect();
  for (const engine::GameObject* at = rt.gameObject()->parent(); at; at = at->parent()) {
    const auto* mask = at->GetComponent<engine::RectMask2D>();
    const auto* maskRect = at->GetComponent<engine::RectTransform>();
    if (mask && mask->enabled() && maskRect) rect = rect.Intersect(maskRect->screenRect());
  }
  return rect.Intersect(engine::Rect(0, 0, engine::Screen::width(), engine::Screen::height()));
}

bool Background(const engine::RectTransform& rt) {
  const engine::Rect own = rt.screenRect();
  if (Near(own, engine::Rect(0, 0, engine::Screen::width(), engine::Screen::height()))) return true;
  const engine::GameObject* parent = rt.gameObject()->parent();
  const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  return parentRect && Near(own, parentRect->screenRect());
}

bool Holds(const engine::Transform* outer, const engine::Transform* inner) {
  for (const engine::Transform* t = inner; t; t = t->parent())
    if (t == outer) return true;
  return false;
}

// A picture a control carries outside its own rectangle (a stage node's stars hanging under
// it): it is read as part of that control, so it must keep clear of the controls around.
// The control such a mark belongs to, none when the node is no such mark.
const engine::Transform* HangingMarkOwner(const engine::RectTransform& rt) {
  const auto* image = rt.gameObject()->GetComponent<engine::Image>();
  // A half-seen glow behind a control is light around it, not a mark to read.
  if (!image || image->sprite().empty() || image->drawnAlpha() < 0.9f) return nullptr;
  const engine::GameObject* owner = rt.gameObject()->parent();
  while (owner && !owner->GetComponent<engine::Selectable>()) owner = owner->parent();
  const auto* ownerRect = owner ? owner->GetComponent<engine::RectTransform>() : nullptr;
  if (!ownerRect) return nullptr;
  const engine::Rect own = rt.screenRect();
  const engine::Rect inside = own.Intersect(ownerRect->screenRect());
  const bool outside = inside.width < own.width - Sliver || inside.height < own.height - Sliver;
  return outside ? owner->transform() : nullptr;
}

std::string TextFault(const engine::TextMeshText& text, const engine::RectTransform& rt) {
  const engine::TextLayoutResult drawn = text.Layout();
  const engine::Rect box = rt.rect();
  const float size = drawn.fontSize;
  engine::TextSettings settings;
  settings.font = text.font();
  settings.fontSize = size;
  settings.wrap = text.enableWordWrapping();
  engine::TextMeasurer& measurer = engine::TextMeasurer::Current();
  const float slack = measurer.LineHeight(text.font(), size) / 4;
  const engine::RichText rich = engine::ParseRichText(text.text(), text.richText());
  if (drawn.truncated || drawn.width > box.width + 1 || drawn.height > box.height + slack ||
      !engine::TextFits(rich, settings, box.width + 1, box.height + slack, measurer))
    return "text \"" + drawn.text() + "\" at size " + std::to_string(static_cast<int>(size)) + " needs " +
           std::to_string(static_cast<int>(drawn.width)) + "x" +
           std::to_string(static_cast<int>(drawn.height)) + " in its box " +
           std::to_string(static_cast<int>(box.width)) + "x" + std::to_string(static_cast<int>(box.height));
  return {};
}

// Every fault of the screen under root, one line each.
std::vector<std::string> LayoutFaults(const engine::Transform* root) {
  engine::UiDriver::LayoutAll();
  std::vector<std::string> faults;
  std::vector<Control> controls;
  for (const engine::Transform* node : root->gameObject()->GetComponentsInChildren<engine::Transform>()) {
    const engine::GameObject* object = node->gameObject();
    const auto* rt = object->GetComponent<engine::RectTransform>();
    if (!rt || !object->activeInHierarchy() || !object->GetComponentInParent<engine::Canvas>()) continue;
    const auto* text = object->GetComponent<engine::TextMeshText>();
    const bool tapped = object->GetComponent<engine::Selectable>() != nullptr;
    const engine::Transform* markOwner = tapped ? nullptr : HangingMarkOwner(*rt);
    if (!tapped && !(text && !text->text().empty()) && !markOwner) continue;
    if (!Shown(object)) continue;
    const engine::Rect visible = Visible(*rt);
    if (visible.width <= Sliver || visible.height <= Sliver) continue;
    if (text && !text->text().empty())
      if (std::string fault = TextFault(*text, *rt); !fault.empty())
        faults.push_back(PathOf(node) + ": " + fault);
    if (Background(*rt)) continue;
    controls.push_back({node, visible, text != nullptr && !tapped, markOwner});
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (Holds(a.node, b.node) || Holds(b.node, a.node)) continue;
      // A mark and the rest of its own control (a node's glow behind its number).
      if ((a.owner && Holds(a.owner, b.node)) || (b.owner && Holds(b.owner, a.node))) continue;
      // Two states of one control standing in each other's place (a claim button and its
      // claimed twin, lock and unlock): the screen shows one at a time.
      if (Near(a.rect, b.rect)) continue;
      const engine::Rect common = a.rect.Intersect(b.rect);
      if (common.width <= Sliver || common.height <= Sliver) continue;
      faults.push_back(PathOf(a.node) + " " + Describe(a.rect) + " overlaps " + PathOf(b.node) + " " +
                       Describe(b.rect));
    }
  return faults;
}

}  // namespace layoutcheck

// ---- the walk ----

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
    window = platform::GameWindow::Open({}, &error);
    ASSERT_TRUE(window) << error;
  }

  std::unique_ptr<platform::GameWindow> window;
  std::vector<std::string> faults;
  int checked = 0;
};

TEST_F(ProgramLayout, TheLobbyAndEveryScreenItOpensLayOutWithoutOverlapsOrOverflowingTexts) {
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

    // The hero list's first hero, and the stage card's line-up.
    ASSERT_NO_FATAL_FAILURE(
        TapAndCheck(engine, "Heroes", safe->Find("ui_Footer/Button_Growth"), "UI_PopUp_Heroes"));
    engine::Transform* cell = nullptr;
    for (engine::Transform* t :
         PopUps()->GetOpen("UI_PopUp_Heroes")->GetComponentsInChildren<engine::Transform>())
      if (!cell && t->gameObject()->name() == "Item_Hero" && t->gameObject()->activeInHierarchy()) cell = t;
    ASSERT_NO_FATAL_FAILURE(TapAndCheck(engine, "HeroDetail", cell, "UI_PopUp_Heroes_HeroDescription"));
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
