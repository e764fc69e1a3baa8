// The lobby controller on a hand-moved engine: its look-up, the return from a stage with and
// without a level-up, the unlock test, the stage package it downloads for, and the first road's
// guard and recovery.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/OutGameScreensLink.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenuReturn.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using testing::Row;

// What happened, in order, across the fakes.
std::vector<std::string>& Journal() {
  // The list lives for the whole test program, so the fixture's constructor clears it; without
  // that, comparing the whole journal would also see entries of earlier tests.
  static std::vector<std::string> journal;
  return journal;
}

class FakeTutorial final : public LobbyTutorialLink {
 public:
  // Has no suspension point of its own, so the flag is in the journal as soon as the body runs.
  // The tests rely on this: they read the journal right after a return, without stepping the
  // engine.
  engine::Task<void> CheckAndPlayTutorialAsync(bool isLevelUp) override {
    Journal().push_back(std::string("tutorial(") + (isLevelUp ? "True" : "False") + ")");
    co_return;
  }
};

// The level-up list as the common reward dialog will carry it.
class FakeLevelUpList final : public engine::Component, public LevelUpRewardPopupLink {
 public:
  // Keeps copies, so a test can still look at the levels and items after the caller's own list is
  // gone.
  void SetData(int32_t before, int32_t after, const std::vector<MSP_ItemData>& list) override {
    levels = {before, after};
    items = list;
  }
  void SetHideAction(std::function<void()> onHide) override { hide = std::move(onHide); }
  // Runs the stored action and then drops it, so hiding a second time completes nothing twice.
  void Hide() {
    if (hide) hide();
    hide = nullptr;
  }
  std::pair<int32_t, int32_t> levels;
  std::vector<MSP_ItemData> items;
  std::function<void()> hide;
};

// Stands for three outcomes of opening the level-up popup: the recording list (the default), the
// real dialog built from its template (realDialog), or no dialog at all (withList off). Each
// request is journalled before the outcome is chosen, so a refused one leaves a trace too.
class FakePopups final : public UIPopUpManagerLink {
 public:
  // Goes through ShowObject, so both ways of opening a popup write the same journal entry and
  // succeed or fail alike.
  bool Show(std::string_view name) override { return ShowObject(name, true) != nullptr; }
  engine::GameObject* ShowObject(std::string_view name, bool) override {
    Journal().push_back("show(" + std::string(name) + ")");
    // Any name other than the level-up popup's gives null, and so does the level-up name while
    // withList is off, whatever realDialog says.
    if (name != LevelUpRewardPopupLink::PopupName || !withList) return nullptr;
    if (realDialog) {
      // Built at the first request and handed out again later, as the recording list below is.
      if (!dialog) dialog = engine::Instantiate("PopUpPools/" + std::string(name));
      return dialog;
    }
    if (!list) list = engine::GameObject::Create(std::string(name))->AddComponent<FakeLevelUpList>();
    return list->gameObject();
  }
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override { return nullptr; }
  bool withList = true;
  bool realDialog = false;
  FakeLevelUpList* list = nullptr;
  engine::GameObject* dialog = nullptr;
};

// Journals the two calls whose order or content the tests check; the rest satisfy the interface
// and do nothing.
class FakeScreens final : public OutGameScreensLink {
 public:
  bool IsPopupOpen(std::string_view) override { return false; }
  void BringPopupToFront(std::string_view name) override {
    Journal().push_back("front(" + std::string(name) + ")");
  }
  void ShowGMMessage(const RES_OutGame_MainMenu_Notice&) override {}
  void ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>&) override {}
  void ShowGetItems(const std::vector<MSP_ItemData>& items) override {
    Journal().push_back("getItems(" + std::to_string(items.size()) + ")");
  }
  void RefreshLobbyCurrencyAndEnergy() override {}
  std::string GetSessionType() override { return "Guest"; }
  void LogEvent_Survey_Result(std::string_view, bool) override {}
  void OpenURL(std::string_view) override {}
};

// Each test gets its own engine, hub object and fakes, while the UI templates are loaded once for
// the suite. The constructor publishes the fakes through the hub and the static links, and the
// destructor takes the static ones back.
class MainMenuTest : public stagedata::StageDataTest {
 protected:
  // The lobby's view and its loading bar come from the content's UI templates.
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    // The template store is static and shared with other suites, so it is emptied before loading
    // and again in the teardown.
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }
  MainMenuTest() {
    Journal().clear();
    // The hub object carries the name that Core defines for it, and its pointers are filled before
    // the lobby is installed or any menu is built.
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->userSecureDataManager = &store;
    core->mspManager = &balance;
    core->uiPopUpManager = popups = hub->AddComponent<FakePopups>();
    core->outGameScreens = hub->AddComponent<FakeScreens>();
    // A static pointer to a member of this fixture. The destructor must reset it, or it would
    // dangle once the test's fixture is gone.
    LobbyTutorialLink::registered = &tutorial;
    InstallLobby();
    LobbyReturnScreens::Install();
  }
  ~MainMenuTest() override {
    // Undoes the constructor's steps in reverse order: return screens, lobby, then the tutorial
    // link.
    LobbyReturnScreens::Uninstall();
    UninstallLobby();
    LobbyTutorialLink::registered = nullptr;
    StageStartCardStandIn::Instance().ClearCalls();
    StageStartCardStandIn::Instance().completion = nullptr;
  }

  // Builds a new lobby from the template, or gives null when the template cannot be instantiated,
  // which is why the tests assert the result before using it.
  MainMenu* MakeLobby() {
    engine::GameObject* object = engine::Instantiate(MainMenu::TemplatePath);
    return object ? object->GetComponent<MainMenu>() : nullptr;
  }
  // Adds a balance row under the key "MainChapter_<number>". The order of the stages matters: the
  // unlock test looks at the entry before a stage, and at the last entry of the previous chapter.
  void Chapter(int32_t chapter, std::vector<base::Text> stages) {
    auto row = Row<MSP_MainChapter>("MainChapter_" + std::to_string(chapter));
    row->StageCnt = std::move(stages);
    balance.SetRow(row->Key.str(), row);
  }
  // The unlock test is asynchronous, so the host is stepped until the task completes, and the
  // result is read after that.
  bool Open(MainMenu& lobby, int32_t chapter, int32_t stage) {
    engine::Task<bool> testing = lobby.IsStageOpenAsync(chapter, stage);
    EXPECT_TRUE(host.RunUntil([&] { return testing.IsCompleted(); }, 10));
    return testing.Result();
  }

  // Declared before the other members and built before the constructor's body, so an engine exists
  // when the hub object is created, and it still exists while the destructor's body uninstalls the
  // lobby.
  engine::TestHost host;
  Core* core = nullptr;
  FakePopups* popups = nullptr;
  FakeTutorial tutorial;
};

TEST_F(MainMenuTest, InstanceIsNoneWithoutTheObjectLogsWithoutItsControllerAndIsKeptOnceFound) {
  EXPECT_EQ(nullptr, MainMenu::Instance());
  // A missing object is an ordinary state and stays silent; an object of that name without the
  // controller is what gets logged.
  EXPECT_FALSE(log.Contains("MainMenu Instance Null"));

  engine::GameObject* bare = engine::GameObject::Create(MainMenu::ObjectName);
  EXPECT_EQ(nullptr, MainMenu::Instance());
  EXPECT_TRUE(log.Contains("MainMenu Instance Null"));
  // The bare object bears the name the look-up searches for, so it has to be gone at once, before
  // the real lobby is made.
  host.engine().DestroyImmediate(bare);

  MainMenu* lobby = MakeLobby();
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby, MainMenu::Instance());
  EXPECT_EQ(lobby, MainMenuLink::Instance());
  // Found once, it is kept while the lobby is hidden.
  lobby->gameObject()->SetActive(false);
  EXPECT_EQ(lobby, MainMenu::Instance());
  // The template wires the safe area's start button and the loading canvas with its bar, off.
  ASSERT_TRUE(lobby->safeArea);
  EXPECT_TRUE(lobby->safeArea->Find("Button_Start"));
  ASSERT_TRUE(lobby->canvasTr);
  EXPECT_FALSE(lobby->canvasTr->gameObject()->activeSelf());
  EXPECT_TRUE(lobby->sequentialProgressBar);
  EXPECT_TRUE(lobby->mainMenuCanvasScaler);
  EXPECT_TRUE(lobby->gameObject()->GetComponent<MainMenuBootLink>());
}

TEST_F(MainMenuTest, AReturnWithoutALevelUpShowsTheLobbyWithoutTheListAndTellsTheTutorialFalse) {
  MainMenu* lobby = MakeLobby();
  ASSERT_TRUE(lobby);
  lobby->gameObject()->SetActive(false);
  int done = 0;
  // No in-game root and no HUD (a return from the debug panel): the lobby still shows.
  InGameLoadScreens::Current().ShowMainMenu(false, [&] { ++done; });
  EXPECT_TRUE(lobby->gameObject()->activeSelf());
  // The callback has run exactly once by the time the call returns, with no engine step in
  // between.
  EXPECT_EQ(1, done);
  // Comparing the whole journal also proves that no popup was requested or brought to the front.
  EXPECT_EQ((std::vector<std::string>{"tutorial(False)"}), Journal());
}

TEST_F(MainMenuTest, ALevelUpOpensTheListAfterTheRefreshAboveAllAndCompletesOnlyWhenItCloses) {
  MainMenu* lobby = MakeLobby();
  ASSERT_TRUE(lobby);
  int completed = 0;
  InGameLoadScreens::Current().ShowMainMenu_And_ShowLevelUpPopup(
      3, 4, {{"Item_ETC_Gold", 500}, {"Item_ETC_Diamond", 20}}, [&] { ++completed; });
  // The order is the point: the tutorial is told of the level-up first, then the list opens, and
  // it is raised last so that it ends up above what came before.
  EXPECT_EQ((std::vector<std::string>{"tutorial(True)", "show(UI_PopUp_Levelup_Reward)",
                                      "front(UI_PopUp_Levelup_Reward)"}),
            Journal());
  ASSERT_TRUE(popups->list);
  EXPECT_EQ(std::make_pair(3, 4), popups->list->levels);
  ASSERT_EQ(2u, popups->list->items.size());
  EXPECT_EQ("Item_ETC_Gold", popups->list->items[0].Key.str());
  EXPECT_EQ(500, popups->list->items[0].Count);
  // The schema is the item key without its last part: Item_ETC_Diamond gives Item_ETC.
  EXPECT_EQ("Item_ETC", popups->list->items[1].Schema.str());
  // The list is still open, so completion is held back; hiding it below moves the count from 0 to
  // 1.
  EXPECT_EQ(0, completed);
  popups->list->Hide();
  EXPECT_EQ(1, completed);

  // No reward map: the list opens empty.
  lobby->ShowMainMenu_And_ShowLevelUpPopup(4, 5, {}, nullptr).Forget();
  // The fake list object is reused, so an empty list here means the two items of the first
  // level-up were overwritten.
  EXPECT_TRUE(popups->list->items.empty());
}

// Runs the level-up return against the real dialog instead of the recording list, to check that it
// accepts the levels, items and hide action through the same link.
TEST_F(MainMenuTest, TheCommonGetItemsDialogUnderTheLevelUpNameShowsTheLevelsAndCompletesWhenHidden) {
  ASSERT_TRUE(MakeLobby());
  popups->realDialog = true;
  int completed = 0;
  LobbyReturn::ShowMainMenu_And_ShowLevelUpPopup(7, 8, {{"Item_ETC_Gold", 300}}, [&] { ++completed; });
  ASSERT_TRUE(popups->dialog);
  auto* dialog = popups->dialog->GetComponent<UI_PopUp_Common_GetItems>();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->LV_Before && dialog->LV_After);
  EXPECT_EQ("7", dialog->LV_Before->text());
  EXPECT_EQ("8", dialog->LV_After->text());
  EXPECT_EQ(1u, dialog->itemData().size());
  // The reward cells' list keeps below the "7 → 8" line instead of being drawn over it.
  engine::UiDriver::LayoutAll();
  // The level label sits two levels below the panel, and the panel also holds the "Level" line and
  // the "ScrollView" list compared here.
  const engine::Transform* panel = dialog->LV_Before->transform()->parent()->parent();
  const auto* line = panel->Find("Level")->gameObject()->GetComponent<engine::RectTransform>();
  const auto* list = panel->Find("ScrollView")->gameObject()->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(line && list);
  // Screen y grows upwards, so the list's upper edge may reach the line's lower edge but not pass
  // it: a list ending at 400 fits under a line starting at 400.
  EXPECT_LE(list->screenRect().yMax(), line->screenRect().y);
  EXPECT_EQ(0, completed);
  dialog->Hide();
  EXPECT_EQ(1, completed);
}

TEST_F(MainMenuTest, ALevelUpWithoutTheListsDialogShowsTheItemsAndCompletesAtOnce) {
  ASSERT_TRUE(MakeLobby());
  popups->withList = false;
  int completed = 0;
  LobbyReturn::ShowMainMenu_And_ShowLevelUpPopup(1, 2, {{"Item_ETC_Gold", 5}}, [&] { ++completed; });
  // With no dialog there is nothing whose closing could be awaited, so completion comes within the
  // call itself.
  EXPECT_EQ(1, completed);
  // The 1 is the number of items handed to the fallback screen. Just the last entry is compared,
  // as the tutorial's entry comes earlier.
  EXPECT_EQ("getItems(1)", Journal().back());
}

TEST_F(MainMenuTest, AStageOpensOnTheStarOfTheStageBeforeItOrOfThePreviousChaptersLastStage) {
  MainMenu* lobby = MakeLobby();
  ASSERT_TRUE(lobby);
  Chapter(1, {"Chapter1_Stage1", "Chapter1_Stage2", "Chapter1_Stage3"});
  Chapter(2, {"Chapter2_Stage1", "Chapter2_Stage2", "Chapter2_Stage7"});
  Chapter(3, {"Chapter3_Stage1", "Chapter3_Stage2"});
  struct Case {
    int32_t chapter, stage;
    // Stages that get a star before the check; the other keys used by the table are emptied.
    std::vector<std::string> starred;
    bool open;
  };
  const Case cases[] = {
      {1, 1, {}, true},
      {1, 2, {}, false},
      {1, 2, {"Chapter1_Stage1"}, true},
      // The first stage of chapter 3 follows the last one chapter 2 lists, whatever its number.
      {3, 1, {"Chapter2_Stage2"}, false},
      {3, 1, {"Chapter2_Stage7"}, true},
      // A later stage of chapter 2 follows the one before it in the chapter's list.
      {2, 2, {"Chapter2_Stage1"}, true},
  };
  for (const Case& c : cases) {
    // The store lives through all the cases, so a star left from one row would open a stage in a
    // later row.
    for (const char* key : {"Chapter1_Stage1", "Chapter2_Stage1", "Chapter2_Stage2", "Chapter2_Stage7"})
      store.SetStageStarData(key, {});
    // A list holding star 0 is enough to open the next stage, whereas the empty list set above is
    // not.
    for (const std::string& key : c.starred) store.SetStageStarData(key, {0});
    EXPECT_EQ(c.open, Open(*lobby, c.chapter, c.stage)) << c.chapter << "/" << c.stage;
  }
  // No unlock record at all: closed, and said so.
  log.Clear();
  // Chapter 4 has no row, and stages count from 1, so stage 0 of chapter 1 has no record either.
  EXPECT_FALSE(Open(*lobby, 4, 1));
  EXPECT_FALSE(Open(*lobby, 1, 0));
  EXPECT_TRUE(log.Contains("no unlock record, the stage stays closed"));
}

// The level picks a stage by its place in the chapter's list and is held within that list: with
// five stages, 0 gives the first, 9 the last and 3 the third.
TEST_F(MainMenuTest, TheStagePackageIsTheListedStageAtOrBelowTheLevel) {
  Chapter(2, {"Chapter2_Stage1", "Chapter2_Stage2", "Chapter2_Stage3", "Chapter2_Stage4", "Chapter2_Stage5"});
  struct Case {
    int32_t chapter, level;
    const char* key;
  };
  const Case cases[] = {
      {2, 0, "Chapter2_Stage1"},
      {2, 9, "Chapter2_Stage5"},
      {2, 3, "Chapter2_Stage3"},
      {5, 4, "Chapter5_Stage4"},  // no chapter row: the key as asked
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, MainMenu::StageKeyToLoad(c.chapter, c.level)) << c.level;
}

TEST_F(MainMenuTest, AStartWhileARoadRunsIsIgnoredAndAFailedStepLeavesTheLobbyReadyToBuildAgain) {
  // The loading bar draws a tip per step.
  for (int32_t i = 0; i < 400; ++i) random.ints.push_back(i % SequentialProgressBar::TipCount);
  MainMenu* lobby = MakeLobby();
  ASSERT_TRUE(lobby);
  std::vector<std::string> labels;
  lobby->onStep = [&](int32_t, std::string_view label) { labels.emplace_back(label); };
  // The second argument asks for the run-state reset, which is why this road has one step more
  // than the later one.
  lobby->StartInGame_0(false, true);
  // The road counts as running and the loading canvas is visible as soon as the start returns,
  // before any engine step, so a second start can already be refused.
  EXPECT_TRUE(lobby->IsRoadRunning());
  EXPECT_TRUE(lobby->canvasTr->gameObject()->activeSelf());
  lobby->StartInGame_0(false, true);
  EXPECT_TRUE(log.Contains("a road into a stage is running, the start is ignored"));
  // No in-game template here: the common stage set-up (step 9) cannot run and the road stops.
  ASSERT_TRUE(host.RunUntil([&] { return !lobby->IsRoadRunning(); }, 100));
  ASSERT_FALSE(labels.empty());
  // A step is reported even when it then fails, so the last label names the step that stopped the
  // road.
  EXPECT_EQ("InGame ManagedStart / InitBase 호출", labels.back());
  // If the second start had not been refused, its steps would have been added to these nine.
  EXPECT_EQ(9u, labels.size());  // one set of steps, the run-state reset among them
  EXPECT_FALSE(lobby->isInitialized());
  // A failed road must hide the loading canvas again while the lobby stays active, or the player
  // would be left behind the loading screen.
  EXPECT_FALSE(lobby->canvasTr->gameObject()->activeSelf());
  EXPECT_TRUE(lobby->gameObject()->activeSelf());
  // The next start builds again from the first step.
  labels.clear();
  lobby->StartInGame_0(false, false);
  ASSERT_TRUE(host.RunUntil([&] { return !lobby->IsRoadRunning(); }, 100));
  ASSERT_FALSE(labels.empty());
  // The first label again: the new road starts over instead of resuming at the step that failed.
  EXPECT_EQ("인게임 통합 로딩 1", labels.front());
  EXPECT_EQ(8u, labels.size());  // without the run-state reset
}

}  // namespace
}  // namespace halvane
