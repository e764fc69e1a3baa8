// The boot's UI as the program builds it: the stepped bar from its template, the event system
// with its drag threshold, and the hub's data reset run in a data folder the player also uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "app/Program.h"
#include "common/AppSwitch.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/GameDataManager.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/UIEffectManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/RelicScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "ui/ingame/UI_PopUp_HelpInform_DetailDifficulty.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

class ProgramUi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // Each run reads its own data folder's preferences, not those an earlier run left in memory.
  ProgramUi() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramUi() override {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  int Run(const app::ProgramHooks& hooks) {
    std::string dataDir = data.string();
    std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

TEST_F(ProgramUi, ALogBuildBootsThroughTheBarAndTheEventSystemCarriesTheThreshold) {
  AppSwitch::Scoped log(true);
  int32_t threshold = -1;
  bool controller = false;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    engine::GameObject* events = engine::GameObject::Find(DragThresholdController::ObjectName);
    ASSERT_TRUE(events);
    controller = events->GetComponent<DragThresholdController>() == DragThresholdController::Instance() &&
                 DragThresholdController::Instance();
    threshold = events->GetComponent<engine::EventSystem>()->pixelDragThreshold;
  };
  ::testing::internal::CaptureStdout();
  const int code = Run(hooks);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, code) << out;
  EXPECT_TRUE(controller);
  EXPECT_EQ(62, threshold);  // 0.5 cm at the default 320 dots per inch
  EXPECT_NE(std::string::npos, out.find("Step 1: StartLoader / Wait one frame [1/22 (4.55%)]")) << out;
  EXPECT_NE(std::string::npos, out.find("Step 11: AppEventManager / Analytics.Init [11/22 (50.00%)]")) << out;
  EXPECT_NE(std::string::npos, out.find("[22/22 (100.00%)]")) << out;
}

// The node's path of names from its scene root, as the UI driver finds it.
std::string PathOf(const engine::GameObject* node) {
  std::string path = node->name();
  for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  return path;
}

TEST_F(ProgramUi, APopupOpenedByNameAfterTheLobbyStopsTheTimeUntilItsButtonClosesIt) {
  float openScale = -1, closedScale = -1, escapeScale = -1;
  int actions = 0;
  bool realManagers = false, tapped = false, closedByTap = false, closedByEscape = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    realManagers = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get()) && core->uiEffectManager &&
                   core->backKeyManager && dynamic_cast<OutGameScreens*>(core->outGameScreens.Get());
    auto* popup = core->uiPopUpManager->ShowAndGet<UI_PopUp_Simple_Close>("UI_PopUp_Simple_Close", true);
    ASSERT_TRUE(popup);
    openScale = engine::Time::timeScale();
    popup->SetView("UI_Popup_Mode_Temple_Information_Title", "UI_Popup_Mode_Temple_Information_Description");
    popup->SetCloseAction([&actions] { ++actions; });
    engine.Tick();
    engine::UiDriver finger;
    tapped = finger.Tap(PathOf(popup->gameObject()) + "/Panel/Button_Close");
    engine.Tick();
    closedByTap = !core->uiPopUpManager->CheckIsView("UI_PopUp_Simple_Close");
    closedScale = engine::Time::timeScale();

    // The lobby's opening refresh (the idle-hunting lookup) may still hold the network overlay,
    // under which the back key waits: let it end first.
    if (const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get()))
      for (int i = 0; i < 5000 && overlay->NowLoading(); ++i) {
        engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
        engine.Tick();
      }
    // The back key (Escape) answers in the lobby's screens: it closes the popup, and the time
    // goes on again. (The key waits while the network overlay shows: the lobby's refreshes end
    // first.)
    if (auto* overlay = dynamic_cast<SignalRLoadingUI*>(core->signalRLoadingUI.Get()))
      for (int i = 0; i < 5000 && overlay->NowLoading(); ++i) {
        engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
        engine.Tick();
      }
    core->uiPopUpManager->ShowObject("UI_PopUp_Simple_Close", true);
    auto keys = std::make_shared<engine::ScriptedInputSource>();
    engine::InputActions::Current().SetSource(keys);
    keys->Hold(engine::Key::Escape);
    engine.Tick();
    keys->Release(engine::Key::Escape);
    engine.Tick();
    engine::InputActions::Current().SetSource(nullptr);
    closedByEscape = !core->uiPopUpManager->CheckIsView("UI_PopUp_Simple_Close");
    escapeScale = engine::Time::timeScale();
    core->uiPopUpManager->Hide("UI_PopUp_Simple_Close");
  };
  const int code = Run(hooks);
  ASSERT_EQ(0, code);
  EXPECT_TRUE(realManagers);
  EXPECT_EQ(0.0f, openScale);
  EXPECT_TRUE(tapped);
  EXPECT_TRUE(closedByTap);
  EXPECT_EQ(1, actions);
  EXPECT_EQ(1.0f, closedScale);
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(1.0f, escapeScale);
}

TEST_F(ProgramUi, TheRewardListShowsItsItemsInOneRowAndItsCloseRunsTheActionOnce) {
  std::vector<std::string> shown;
  int actions = 0;
  bool tapped = false, closed = false, spawnedFromPool = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    auto* list = core->uiPopUpManager->ShowAndGet<UI_PopUp_Common_GetItems>("UI_PopUp_Common_GetItems", true);
    ASSERT_TRUE(list);
    auto item = [](const char* key, const char* schema, double count, int32_t grade) {
      MSP_ItemData data;
      data.Key = key;
      data.Schema = schema;
      data.Count = count;
      data.Grade = grade;
      return data;
    };
    list->SetData({item("Item_Weapon_Pistol_Flint_0", "Item_Weapon_Pistol", 1, 3),
                   item("Item_ETC_Diamond", "Item_ETC", 30, 1), item("Costume_2_1002", "Costume", 1, 0),
                   item("Item_ETC_Gold", "Item_ETC", 1500, 1),
                   item("Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 1, 3)},
                  [&actions] { ++actions; });
    engine.Tick();
    auto* row = dynamic_cast<UI_Item_ItemRow_5*>(list->scroller->GetCellViewAtDataIndex(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(nullptr, list->scroller->GetCellViewAtDataIndex(1));
    for (const auto& parent : row->ItemParents) {
      auto* cell = parent->GetComponentInChildren<Item_Item>();
      shown.push_back(cell && cell->data() ? cell->data()->Key.str() : std::string("-"));
      spawnedFromPool = cell && OutGamePools::Find() && OutGamePools::Find()->IsSpawned(cell->transform());
    }
    engine::UiDriver finger;
    tapped = finger.Tap(PathOf(list->gameObject()) + "/Panel/Button_Close");
    engine.Tick();
    closed = !core->uiPopUpManager->CheckIsView("UI_PopUp_Common_GetItems");
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Diamond", "Item_ETC_Gold", "Item_Armor_Helmet_Leather_0",
                                      "Item_Weapon_Pistol_Flint_0", "Costume_2_1002"}),
            shown);
  EXPECT_TRUE(spawnedFromPool);
  EXPECT_TRUE(tapped);
  EXPECT_TRUE(closed);
  EXPECT_EQ(1, actions);
}

TEST_F(ProgramUi, ResetAllAfterABootLeavesOnlyThePlayersFileAndTheServersFolder) {
  std::set<std::string> before, after;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    // A file of the player's beside the game's (a start refuses a folder holding only others').
    std::ofstream(data / "notes.txt") << "mine";
    // What a pause of the app would write by now.
    Core* core = Core::Instance();
    ASSERT_TRUE(core->userSecureDataManager->Commit());
    ASSERT_TRUE(platform::Preferences::Instance().Save().ok());
    for (const auto& entry : fs::directory_iterator(data)) before.insert(entry.path().filename().string());
    ASSERT_TRUE(core->gameDataManager);
    Core::Instance()->gameDataManager->ResetAll();
    for (const auto& entry : fs::directory_iterator(data)) after.insert(entry.path().filename().string());
  };
  ASSERT_EQ(0, Run(hooks));
  // The boot wrote the game's files beside the player's...
  EXPECT_TRUE(before.contains("preferences.json"));
  EXPECT_TRUE(before.contains("arbszPsOCg.es"));
  EXPECT_TRUE(before.contains("wviWxztIio.es"));
  // ... and the reset took them all, and nothing else.
  EXPECT_EQ((std::set<std::string>{"notes.txt", "server"}), after);
  EXPECT_TRUE(fs::exists(data / "server" / "halvane-server.sqlite3"));
}

// The lobby's frames on a hand-moved clock that goes on from where the device clock stands, so
// real-time timers run by whole frames however fast the frames are computed.
class LobbyFrames {
 public:
  explicit LobbyFrames(engine::Engine& engine)
      : engine_(engine), clock_(engine::Clock().UtcNow()), scoped_(clock_) {
    const base::TimeSpan start(static_cast<int64_t>(
        std::llround(std::ceil(engine::SystemClock().MonotonicSeconds()) * base::TimeSpan::TicksPerSecond)));
    clock_.SetUtc(clock_.UtcNow() - start);
    clock_.Advance(start);
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 64) {
      clock_.AdvanceSeconds(1.0 / 64);
      engine_.Tick();
    }
  }

 private:
  engine::Engine& engine_;
  engine::ManualClock clock_;
  engine::ScopedClock scoped_;
};

TEST_F(ProgramUi, AShopButtonLockedOnANewAccountShowsItsConditionUntilTheStageIsCleared) {
  std::string toastText, flashText;
  bool toastOpen = false, toastClosed = false, tapped = false;
  int opened = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    LobbyFrames frames(engine);
    // A screen's guarded button as the screens lay it out: the overlay over it holds the rule.
    engine::GameObject* screen = engine::GameObject::Create("LockScreen");
    screen->AddComponent<engine::RectTransform>();
    screen->AddComponent<engine::Canvas>()->sortingOrder = 5;
    engine::GameObject* button = engine::GameObject::Create("Button_Shop", screen);
    auto* rect = button->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta({200, 80});
    button->AddComponent<engine::Image>();
    engine::GameObject* overlay = engine::GameObject::Create("UI_Level_Lock", button);
    overlay->SetActive(false);
    auto* lock = overlay->AddComponent<UI_Level_Lock>();
    lock->_systemOpenKey = SystemOpenKey::SystemOpen_Shop;
    lock->levelText = engine::GameObject::Create("Text_Level", overlay)->AddComponent<engine::TextMeshText>();
    overlay->SetActive(true);
    button->AddComponent<engine::Button>()->onClick.Subscribe([&, lock] {
      SystemOpenInfo* rule = lock->TryGetSystemOpen();
      if (!rule || !rule->CheckToOpen()) {
        lock->TryCheckAndShowAction(true);
        return;
      }
      ++opened;
    });
    engine.Tick();

    engine::UiDriver finger;
    tapped = finger.Tap("LockScreen/Button_Shop");
    toastOpen = core->uiPopUpManager->CheckIsView(UI_Information::Name);
    if (auto* toast = core->uiPopUpManager->Get<UI_Information>(UI_Information::Name))
      toastText = toast->viewText->text();
    frames.Run(0.25);
    flashText = lock->levelText->text();
    frames.Run(3);
    toastClosed = !core->uiPopUpManager->CheckIsView(UI_Information::Name);

    core->userSecureDataManager->SetData("MaxClearedStage", 2);
    finger.Tap("LockScreen/Button_Shop");
  };
  const int code = Run(hooks);
  ASSERT_EQ(0, code);
  EXPECT_TRUE(tapped);
  EXPECT_TRUE(toastOpen);
  EXPECT_EQ("Clear stage 1-2 to unlock the shop.", toastText);
  EXPECT_EQ("Locked", flashText);
  EXPECT_TRUE(toastClosed);
  EXPECT_EQ(1, opened);
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// The running program's temple board: opened by name over the lobby, a choosable monster tile
// tapped opens the fight card, and its start records the try and closes both popups.
TEST_F(ProgramUi, TheTempleBoardOpensOverTheLobbyAndItsFightCardRecordsTheTry) {
  bool built = false, cardOpened = false, closed = false;
  std::optional<TempleTempData> record;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    core->userSecureDataManager->InitTempData();
    auto* board = core->uiPopUpManager->ShowAndGet<UI_PopUp_Mode_Temple>(UI_PopUp_Mode_Temple::Name, true);
    ASSERT_TRUE(board);
    engine::Task<void> opening = board->SetView({0});
    engine.Tick();
    engine.Tick();
    built = board->_tileGroups.size() == 9 && board->PlayerPos() == TemplePos{0, 8};
    int monster = -1;
    for (int x = 0; x < 2; ++x)
      if (board->GetPlayerTileData({x, 7})->tileType == Temple_TileType::NormalMonster) monster = x;
    ASSERT_GE(monster, 0);
    engine::UiDriver finger;
    ASSERT_TRUE(finger.Tap(PathOf(board->gameObject()) + "/Panel/ScrollView/Content/Row_7/Tile_" +
                           std::to_string(monster)));
    engine.Tick();
    cardOpened = core->uiPopUpManager->CheckIsView(UI_PopUp_Mode_Temple_StageStart::Name);
    engine::GameObject* open = core->uiPopUpManager->GetOpen(UI_PopUp_Mode_Temple_StageStart::Name);
    auto* card = open ? open->GetComponent<UI_PopUp_Mode_Temple_StageStart>() : nullptr;
    ASSERT_TRUE(card);
    card->OnClicked_StartStage();
    engine.Tick();
    record = core->userSecureDataManager->GetTempleTempData();
    closed = !core->uiPopUpManager->CheckIsView(UI_PopUp_Mode_Temple::Name) &&
             !core->uiPopUpManager->CheckIsView(UI_PopUp_Mode_Temple_StageStart::Name);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(built);
  EXPECT_TRUE(cardOpened);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->IsTry);
  EXPECT_FALSE(record->IsClear);
  EXPECT_EQ(7, record->TryPosY);
  EXPECT_TRUE(closed);
}

// The running program's difficulty guide over the lobby: a tap on chapter 1 lists that chapter's
// ability cards from the content and its monster rates; and its relic choice draws cards from the
// run's card manager and ends on a tap.
TEST_F(ProgramUi, TheDifficultyGuideListsTheChaptersCardsAndTheRelicChoiceEndsOnATap) {
  size_t cells = 0;
  std::string attack;
  bool relicOpen = false, relicClosed = false;
  int relicDone = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    auto* guide = core->uiPopUpManager->ShowAndGet<UI_PopUp_HelpInform_DetailDifficulty>(
        UI_PopUp_HelpInform_DetailDifficulty::Name, true);
    ASSERT_TRUE(guide);
    engine.Tick();
    engine::UiDriver finger;
    ASSERT_TRUE(
        finger.Tap(PathOf(guide->gameObject()) + "/Panel/ScrollRect_Chapter/ChapterList/ChapterIcon_1"));
    engine.Tick();
    cells = guide->ui_AbilityDataList ? guide->ui_AbilityDataList->_abilityDatas.size() : 0;
    attack = guide->ui_AutoBalanceDescription ? guide->ui_AutoBalanceDescription->Text_ATK->text() : "";
    guide->Hide();
    auto* relic = core->uiPopUpManager->ShowAndGet<UI_PopUp_SelectRelic>(UI_PopUp_SelectRelic::Name, true);
    ASSERT_TRUE(relic);
    relic->InitAbility(3, 1, UI_AbilityPopup::DefaultAbilityList, false, [&] { ++relicDone; });
    relicOpen = core->uiPopUpManager->CheckIsView(UI_PopUp_SelectRelic::Name);
    for (int i = 0; i < 60; ++i) engine.Tick();
    UI_AbilityPopup_Card* card = relic->_cardList.empty() ? nullptr : relic->_cardList[0]->Item(0);
    ASSERT_TRUE(card);
    ASSERT_TRUE(finger.Tap(PathOf(card->gameObject())));
    engine.Tick();
    relicClosed = !core->uiPopUpManager->CheckIsView(UI_PopUp_SelectRelic::Name);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_GT(cells, 0u);
  EXPECT_EQ("100%", attack);
  EXPECT_TRUE(relicOpen);
  EXPECT_EQ(1, relicDone);
  EXPECT_TRUE(relicClosed);
}

// Every own or conditional row of the back-key table whose popup the program can show has what
// its rule runs: an own row its registered operation, a conditional row the popup's state the rule
// reads. A missing one makes the key do nothing while that popup is on top.
TEST_F(ProgramUi, EveryBackKeyRowOfAShownPopupHasWhatItsRuleRuns) {
  std::vector<std::string> unregistered, missingState, checked;
  bool dailyOfferClosed = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    ASSERT_TRUE(core && core->backKeyManager);
    BackKeyManager& keys = *core->backKeyManager;
    // Templates are built under an inactive holder: their scripts stay asleep.
    engine::GameObject* holder = engine::GameObject::Create("BackKeyRowsHolder");
    holder->SetActive(false);
    using Kind = BackKeyManager::Kind;
    for (const auto& [name, row] : keys.popupFuncs) {
      if (row.kind != Kind::Own && row.kind != Kind::OwnClose && row.kind != Kind::Conditional) continue;
      const std::string path = "PopUpPools/" + name;
      if (!engine::TemplateRegistry::Global().Contains(path)) continue;
      checked.push_back(name);
      if (row.kind != Kind::Conditional) {
        if (!BackKeyManager::HasOperation(name, row.operation))
          unregistered.push_back(name + " " + row.operation);
        continue;
      }
      engine::GameObject* popup = engine::Instantiate(path, holder->transform());
      const bool hasState = popup && (row.operation == "StageStartSelectHero"
                                          ? popup->GetComponent<StageStartSelectHeroLink>() != nullptr
                                          : popup->GetComponent<RandomBoxRevealLink>() != nullptr);
      if (!hasState) missingState.push_back(name + " " + row.operation);
    }
    engine::Destroy(holder);
    engine.Tick();

    // The daily-allowance offer, one of the rows that had nothing registered, goes with one press.
    if (const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get()))
      for (int i = 0; i < 5000 && overlay->NowLoading(); ++i) {
        engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
        engine.Tick();
      }
    core->uiPopUpManager->ShowObject("UI_Popup_Generic_BuyDailyConut", true);
    engine.Tick();
    keys.BackKeyProcess();
    engine.Tick();
    dailyOfferClosed = !core->uiPopUpManager->CheckIsView("UI_Popup_Generic_BuyDailyConut");
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(unregistered.empty()) << ::testing::PrintToString(unregistered);
  EXPECT_TRUE(missingState.empty()) << ::testing::PrintToString(missingState);
  for (const char* name : {"UI_Popup_MiniMap", "UI_PopUp_HotTime_Reward", "UI_Popup_Generic_BuyDailyConut",
                           "UI_PopUp_GameResult", "UI_Popup_RandomBox_Costume"})
    EXPECT_NE(checked.end(), std::find(checked.begin(), checked.end(), name)) << name;
  EXPECT_TRUE(dailyOfferClosed);
}

}  // namespace
}  // namespace halvane
