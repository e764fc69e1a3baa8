// The lobby's top bar (energy regeneration on a stepped clock, the currency texts, the hub's
// refresh) and its chapter carousel (pages, nodes, locks, the next-stage marker, the quick start,
// the fog, the star flight and the star chests), on chapters kept in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SnapCarousel.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/OutGameScreensLink.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using testing::Row;

// The yes/no dialog as the chest fills it.
class ViewsYesNo final : public CommonYesNoDialogLink {
 public:
  // Keeps the mode so a test can tell which buttons were asked for. The initial -1 is overwritten
  // by the first call, so a leftover -1 shows that no mode was set.
  CommonYesNoDialogLink& SetButtonMode(int32_t m) override {
    mode = m;
    return *this;
  }
  // The text-only form keeps the title and leaves the shown count alone, so shown counts calls of
  // the item form below.
  CommonYesNoDialogLink& SetData(const std::string& t, const std::string&, bool) override {
    title = t;
    return *this;
  }
  // The form a chest uses to list its contents. It copies the items and the no-button flag and
  // raises shown, which tells "opened once" apart from "never opened".
  CommonYesNoDialogLink& SetData(const std::vector<std::shared_ptr<MSP_ItemData>>& itemData,
                                 const std::string& t, bool noButton) override {
    items = itemData;
    title = t;
    withNo = noButton;
    ++shown;
    return *this;
  }
  // The callbacks are dropped, so nothing runs on yes or no; the tests look at what the dialog was
  // given, not at what follows an answer.
  CommonYesNoDialogLink& SetYesCallBack(std::function<void()>) override { return *this; }
  CommonYesNoDialogLink& SetNoCallBack(std::function<void()>) override { return *this; }
  CommonYesNoDialogLink& SetItem(const std::string&, const std::string&) override { return *this; }
  int32_t mode = -1;
  std::string title;
  bool withNo = true;
  int shown = 0;
  std::vector<std::shared_ptr<MSP_ItemData>> items;
};

// A popup manager that opens nothing. The name goes into shownNames and the caller gets false or
// null, as if the popup could not be shown, so code under test has to cope with having no popup
// object.
class ViewsPopups final : public UIPopUpManagerLink {
 public:
  bool Show(std::string_view name) override {
    shownNames.emplace_back(name);
    return false;
  }
  engine::GameObject* ShowObject(std::string_view name, bool) override {
    shownNames.emplace_back(name);
    return nullptr;
  }
  // Hands out the same member on every call. A test that opens the dialog several times has to
  // reset yesNo between the calls, or the shown count adds up.
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override { return &yesNo; }
  std::vector<std::string> shownNames;
  ViewsYesNo yesNo;
};

// Common ground for both suites: a hub object with a Core on test data, the installed lobby, and
// helpers that write the stored progress and balance rows. Tests write their data first and then
// build the lobby, unless they check a later refresh. The store, balance and log used here come
// from the base fixture.
class LobbyViewsTest : public stagedata::StageDataTest {
 protected:
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    // Templates are held in static state shared by the whole process, so whatever another suite
    // loaded is dropped before the UI folder is read.
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  // Core gets its store, balance table and popup manager before InstallLobby runs, so the lobby
  // code finds them in place. No lobby is created here; that waits for MakeLobby, after the test
  // has written its data.
  LobbyViewsTest() {
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->userSecureDataManager = &store;
    core->mspManager = &balance;
    // One component reached two ways: core sees it through the link interface, while popups keeps
    // the concrete type so tests can read the recorded names and dialog.
    core->uiPopUpManager = popups = hub->AddComponent<ViewsPopups>();
    // A maximum of 60 points and one point per 300 seconds. The countdown texts and charge times
    // expected in the top bar tests are worked out from these two rows.
    GameBase("Game_Base_Energy_ChargeMaxCount", 60);
    GameBase("Game_Base_Energy_ChargeDelayTime", 300);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    InstallLobby();
  }
  ~LobbyViewsTest() override {
    UninstallLobby();
    StageStartCardStandIn::Instance().ClearCalls();
    StageStartCardStandIn::Instance().completion = nullptr;
    ChapterStarRewardPopupStandIn::Instance().ClearCalls();
  }

  // Stores a one-value balance row under the key; the energy limits go in through Var_0.
  void GameBase(const std::string& key, int32_t value) {
    auto row = Row<MSP_Game_Base>(key);
    row->Var_0 = value;
    balance.SetRow(key, row);
  }
  // Chapter c with its stage numbers and kinds (0 normal, 1 middle boss, 2 boss), on a diagonal.
  void Chapter(int32_t c, std::vector<int32_t> kinds, std::vector<int32_t> thresholds = {5, 10, 15}) {
    // Builds the chapter row and its star reward row together, since the first names the second
    // through StartRewardKey. Chapter(3, {0, 2}) gives the stages Chapter3_Stage1 and
    // Chapter3_Stage2 at "[[0,0],[100,50]]". A second call for the same chapter writes under the
    // same keys, which is how a test swaps the thresholds set up by its fixture.
    auto row = Row<MSP_MainChapter>("MainChapter_" + std::to_string(c));
    std::vector<base::Text> stages;
    std::string locations = "[";
    for (size_t i = 0; i < kinds.size(); ++i) {
      stages.emplace_back("Chapter" + std::to_string(c) + "_Stage" + std::to_string(i + 1));
      locations +=
          (i ? "," : "") + std::string("[") + std::to_string(100 * i) + "," + std::to_string(50 * i) + "]";
    }
    row->StageCnt = std::move(stages);
    // kinds is moved from here, so the loop above, which needs its size, has to come first.
    row->IconLevel = std::move(kinds);
    row->StageLocation = base::Text(locations + "]");
    // The "0" is fixed text in front of the number, so the name has two digits for chapters 1 to 9
    // only.
    row->IconBg = base::Text("Chapter/BG_Chapter_0" + std::to_string(c));
    row->NameText_Key = base::Text("Name_MainChapter_" + std::to_string(c));
    row->StartRewardKey = base::Text("StarReward_Chapter_" + std::to_string(c));
    balance.SetRow(row->Key.str(), row);
    auto reward = Row<MSP_StarReward>(row->StartRewardKey.str());
    reward->Var_0 = std::move(thresholds);
    // Var_1, Var_2 and Var_3 run in parallel: the outer index is the chest, the inner one the
    // item. The first chest holds 2000 Item_ETC_Gold and 50 Item_ETC_Diamond, the second 30
    // Item_ETC_Energy and the third 9000 Item_ETC_Gold.
    reward->Var_1 =
        base::Text(R"([["Item_ETC_Gold","Item_ETC_Diamond"],["Item_ETC_Energy"],["Item_ETC_Gold"]])");
    reward->Var_2 = base::Text(R"([["Item_ETC","Item_ETC"],["Item_ETC"],["Item_ETC"]])");
    reward->Var_3 = base::Text(R"([[2000,50],[30],[9000]])");
    balance.SetRow(reward->Key.str(), reward);
  }
  // Stars are zero-based: {0, 1} reads back as star_A and star_B set and star_C not set.
  void Stars(const std::string& stage, OrderedSet<int32_t> stars) { store.SetStageStarData(stage, stars); }
  // Progress is a pair: the stage number counts within the chapter, so both values are written
  // together. Cleared does not give stars; tests add those with Stars or StarAll.
  void Cleared(int32_t chapter, int32_t stage) {
    store.SetData("MaxClearedChapter", chapter);
    store.SetData("MaxClearedStage", stage);
  }

  // Keeps the new lobby in the fixture for the other helpers. It stays null when the template
  // gives no object, which is why callers test it before use.
  MainMenu* MakeLobby() {
    engine::GameObject* object = engine::Instantiate(MainMenu::TemplatePath);
    lobby = object ? object->GetComponent<MainMenu>() : nullptr;
    return lobby;
  }
  // Steps the host until the task is done, up to the limit of 100. Running out is a non-fatal
  // failure, so the test goes on and its later checks still report.
  void Await(engine::Task<void> task) {
    EXPECT_TRUE(host.RunUntil([&] { return task.IsCompleted(); }, 100));
  }
  // The lobby's carousel built and drawn as the boot does it.
  MainMenu_UI_Chapter* DrawnCarousel() {
    // An existing lobby is reused, so a second call in the same test redraws the same carousel
    // from the changed store. The background step is awaited before the full update, and two
    // frames pass before the caller looks at the result.
    if (!lobby) MakeLobby();
    if (!lobby || !lobby->ui_Chapter) return nullptr;
    MainMenu_UI_Chapter* carousel = lobby->ui_Chapter.Get();
    Await(carousel->InitializeViewBGOnlyAsync());
    Await(carousel->UpdateViewAsync(true));
    host.StepFrames(2);
    return carousel;
  }
  // Pages are keyed by chapter number, counted from 1, while the scroll view counts from 0:
  // chapter 3 is Page(carousel, 3) but scroll index 2.
  MainMenu_UI_ChapterItem* Page(MainMenu_UI_Chapter* carousel, int32_t chapter) {
    auto found = carousel->chapterItems.find(chapter);
    return found == carousel->chapterItems.end() ? nullptr : found->second.Get();
  }
  // A node's object carries its stage key as its name, so it is looked up under the page's
  // Content. A missing page, Content or node gives null.
  MainMenu_UI_Chapter_StageButton* Node(MainMenu_UI_ChapterItem* page, const std::string& key) {
    engine::Transform* found = page && page->Content ? page->Content->Find(key) : nullptr;
    return found ? found->gameObject()->GetComponent<MainMenu_UI_Chapter_StageButton>() : nullptr;
  }
  // The driver's path of a node under the lobby (the canvas's safe area and below).
  std::string LobbyPath(std::string_view under) {
    // Climbs from the found node to the root and puts each name in front, giving a full
    // "root/.../Button_Start" path. The path is empty when there is no lobby or no such node.
    engine::Transform* node = lobby ? lobby->safeArea->Find(under) : nullptr;
    std::string path;
    for (engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // A null node or one without an Effect counts as not marked.
  static bool Marked(MainMenu_UI_Chapter_StageButton* node) {
    return node && node->Effect && node->Effect->activeSelf();
  }

  // Members are built before the constructor body runs, so the host already exists when that body
  // creates its first game objects.
  engine::TestHost host;
  Core* core = nullptr;
  ViewsPopups* popups = nullptr;
  MainMenu* lobby = nullptr;
};

// ---- the top bar ----

class LobbyTopBarTest : public LobbyViewsTest {
 protected:
  // Builds the lobby on first use. Energy values written before the first call are therefore
  // already in the store when the bar comes to life.
  MainMenu_UI_Top* Bar() {
    if (!lobby) MakeLobby();
    return lobby ? lobby->ui_Top.Get() : nullptr;
  }
  // Ticks of the game clock that many seconds back. A negative argument gives a time ahead:
  // SecondsAgo(-120) lies two minutes in the future.
  int64_t SecondsAgo(int64_t seconds) {
    return GameUtils::GetGameTime().Ticks() - seconds * base::TimeSpan::TicksPerSecond;
  }
  // Writes the points together with the time they are counted from. The test about a missing
  // charge time sets the energy key directly instead, leaving the other one empty.
  void Energy(int32_t energy, int64_t chargeTicks) {
    store.SetData(MainMenu_UI_Top::EnergyKey, energy);
    store.SetData(MainMenu_UI_Top::ChargeTicksKey, chargeTicks);
  }
  // Takes n steps of one second rather than one step of n, because the bar grants at most one
  // point per tick and the tests count those ticks.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) host.Step(1.0);
  }
  bool TimerShown(MainMenu_UI_Top* bar) { return bar->Obj_EnergyTimer && bar->Obj_EnergyTimer->activeSelf(); }
};

TEST_F(LobbyTopBarTest, TheTemplateWiresTheBarAndRegistersItAsTheLobbysTopBar) {
  MainMenu_UI_Top* bar = Bar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar, MainMenuUITopLink::Instance());
  EXPECT_TRUE(bar->Text_Energy && bar->Obj_EnergyTimer && bar->Text_EnergyTimer && bar->Text_Diamond &&
              bar->Text_Gold && bar->Obj_Gold_Pos() && bar->ui_top_profile && bar->GetCharacterPosRect());
  // The option button opens the options.
  engine::UiDriver driver;
  ASSERT_TRUE(driver.Tap(LobbyPath("ui_Top/Button_Setting")));
  // The name is recorded even though Show answers false, so this proves the button's request and
  // not an opened popup.
  EXPECT_EQ((std::vector<std::string>{"UI_GameOption"}), popups->shownNames);
}

TEST_F(LobbyTopBarTest, EnergyAtTheMaximumShowsNoCountdownAndNeverChanges) {
  // A base 10000 s old would be worth 33 points at 300 s each, so a bar that ignored the maximum
  // would show it at once.
  Energy(60, SecondsAgo(10000));
  MainMenu_UI_Top* bar = Bar();
  ASSERT_TRUE(bar);
  bar->UpdateEnergyView();
  EXPECT_EQ("60", bar->Text_Energy->text());
  EXPECT_FALSE(TimerShown(bar));
  EXPECT_TRUE(bar->energyTimer.IsDisposed());
  Seconds(5);
  EXPECT_EQ(60, MainMenu_UI_Top::StoredEnergy());
}

TEST_F(LobbyTopBarTest, OneBelowTheMaximumWithAnOldBaseReachesItOnTheFirstTickAndStops) {
  // 400 s covers one interval of 300 s with 100 s left over, so exactly the one missing point is
  // due.
  const int64_t base = SecondsAgo(400);
  Energy(59, base);
  MainMenu_UI_Top* bar = Bar();
  bar->UpdateEnergyView();
  // The refresh itself grants nothing, even with a point already due; it starts the countdown and
  // the first tick adds the point.
  EXPECT_TRUE(TimerShown(bar));
  Seconds(1);
  EXPECT_EQ("60", bar->Text_Energy->text());
  EXPECT_EQ(60, MainMenu_UI_Top::StoredEnergy());
  // The base moves one interval on from where it was, not to now.
  EXPECT_EQ(base + 300 * base::TimeSpan::TicksPerSecond, MainMenu_UI_Top::StoredChargeTicks());
  EXPECT_FALSE(TimerShown(bar));
  EXPECT_TRUE(bar->energyTimer.IsDisposed());
}

TEST_F(LobbyTopBarTest, FarBelowTheMaximumAPointASecondUntilTheBaseCatchesUp) {
  // 3100 s back: ten whole intervals and 100 s. Ten points are due, and each tick hands out one
  // and moves the base on by 300 s, so it takes ten ticks to reach 20.
  const int64_t base = SecondsAgo(10 * 300 + 100);
  Energy(10, base);
  MainMenu_UI_Top* bar = Bar();
  bar->UpdateEnergyView();
  Seconds(1);
  EXPECT_EQ(11, MainMenu_UI_Top::StoredEnergy());
  EXPECT_EQ(base + 300 * base::TimeSpan::TicksPerSecond, MainMenu_UI_Top::StoredChargeTicks());
  Seconds(9);
  EXPECT_EQ(20, MainMenu_UI_Top::StoredEnergy());
  Seconds(2);
  // Caught up: the base is 100 s behind the start, so the next point is 200 s after it.
  EXPECT_EQ(20, MainMenu_UI_Top::StoredEnergy());
  EXPECT_EQ("20", bar->Text_Energy->text());
  EXPECT_EQ(base + 10 * 300 * base::TimeSpan::TicksPerSecond, MainMenu_UI_Top::StoredChargeTicks());
  // Twelve seconds have passed since the start and the base now lies 100 s before it, so 112 s of
  // the interval are used up and 188 s remain.
  EXPECT_EQ("03:08", bar->Text_EnergyTimer->text());
  EXPECT_TRUE(TimerShown(bar));
}

TEST_F(LobbyTopBarTest, ABaseAheadOfTheClockGrantsNothingUntilBasePlusAnInterval) {
  Energy(10, SecondsAgo(-120));
  MainMenu_UI_Top* bar = Bar();
  bar->UpdateEnergyView();
  // The base is 120 s ahead and a full interval follows it: 120 + 300 = 420 s.
  EXPECT_EQ("07:00", bar->Text_EnergyTimer->text());  // 420 s: more than one interval
  Seconds(419);
  EXPECT_EQ(10, MainMenu_UI_Top::StoredEnergy());
  EXPECT_EQ("00:01", bar->Text_EnergyTimer->text());
  Seconds(1);
  EXPECT_EQ(11, MainMenu_UI_Top::StoredEnergy());
  // The point came exactly at base + 300 s, so the moved base equals the present time and a whole
  // interval is left.
  EXPECT_EQ("05:00", bar->Text_EnergyTimer->text());
}

TEST_F(LobbyTopBarTest, WithoutAStoredChargeTimeNothingRegeneratesUntilTheServersTimeIsStored) {
  store.SetData(MainMenu_UI_Top::EnergyKey, 10);
  MainMenu_UI_Top* bar = Bar();
  bar->UpdateEnergyView();
  EXPECT_TRUE(bar->energyTimer.IsDisposed());
  EXPECT_FALSE(TimerShown(bar));
  Seconds(30);
  EXPECT_EQ(10, MainMenu_UI_Top::StoredEnergy());
  // The bar must not fill in a charge time of its own; the value stays null however long it waits.
  EXPECT_TRUE(store.GetData(MainMenu_UI_Top::ChargeTicksKey).IsNull());
  EXPECT_TRUE(log.Contains("no charge time"));
  // Once the server's time is stored, the next refresh counts from it.
  store.SetData(MainMenu_UI_Top::ChargeTicksKey, SecondsAgo(301));
  bar->UpdateEnergyView();
  Seconds(1);
  EXPECT_EQ(11, MainMenu_UI_Top::StoredEnergy());
}

TEST_F(LobbyTopBarTest, TheBarsTimerEndsWhenTheLobbyIsSwitchedOff) {
  // A base 1000 s old has three points waiting. If the timer outlived the lobby, the first step
  // would already raise the energy, so an unchanged 10 shows that it stopped.
  Energy(10, SecondsAgo(1000));
  MainMenu_UI_Top* bar = Bar();
  bar->UpdateEnergyView();
  lobby->gameObject()->SetActive(false);
  Seconds(5);
  EXPECT_TRUE(bar->energyTimer.IsDisposed());
  EXPECT_EQ(10, MainMenu_UI_Top::StoredEnergy());
}

TEST_F(LobbyTopBarTest, TheCountdownShowsMinutesAndSecondsWithoutSignOrHours) {
  const struct {
    int64_t seconds;
    // A negative span is shown by its size, so -90 s reads like 90 s. Whole hours drop out: 3725 s
    // is 1 h 2 min 5 s and shows as 02:05.
    const char* text;
  } cases[] = {{0, "00:00"}, {90, "01:30"}, {-90, "01:30"}, {3599, "59:59"}, {3725, "02:05"}};
  for (const auto& c : cases)
    EXPECT_EQ(c.text,
              MainMenu_UI_Top::CountdownText(base::TimeSpan::FromSeconds(static_cast<double>(c.seconds))))
        << c.seconds;
}

TEST_F(LobbyTopBarTest, CurrenciesShowGroupedDiamondsAndTheHubsRefreshReachesTheBar) {
  MainMenu_UI_Top* bar = Bar();
  ASSERT_TRUE(bar);
  // Written after the bar was built, so the texts checked below can only come from the refresh.
  store.SetData("Item_ETC_Diamond", 1234);
  store.SetData("Item_ETC_Gold", 999.0);
  // Far above the maximum of 60: the stored amount is shown as it is, grouped like the diamonds
  // and not cut down to the maximum.
  Energy(1234, SecondsAgo(10));
  // The hub's refresh after a reward changed the stored values.
  OutGameScreens screens;
  screens.RefreshLobbyCurrencyAndEnergy();
  EXPECT_EQ("1,234", bar->Text_Diamond->text());
  EXPECT_EQ("999", bar->Text_Gold->text());
  EXPECT_EQ("1,234", bar->Text_Energy->text());
  store.SetData("Item_ETC_Gold", 1500.0);
  screens.RefreshLobbyCurrencyAndEnergy();
  // Rules out the plain digits only; the exact short form is left open here.
  EXPECT_NE("1500", bar->Text_Gold->text());  // the short cost form from 1000 on
}

// ---- the chapter carousel ----

class ChapterCarouselTest : public LobbyViewsTest {
 protected:
  // Two chapters of five and three stages, each ending in a boss. At three stars a stage they are
  // worth 15 and 9 stars. The balance rows and the opened list change together: a test that adds
  // chapter 3 extends both before drawing.
  ChapterCarouselTest() {
    Chapter(1, {0, 0, 1, 0, 2});
    Chapter(2, {0, 0, 2});
    core->openedChapterList = {1, 1};
  }
  // Gives all three stars to stages 1 to stages of the chapter. Progress is separate and needs
  // Cleared.
  void StarAll(int32_t chapter, int32_t stages) {
    for (int32_t s = 1; s <= stages; ++s)
      Stars("Chapter" + std::to_string(chapter) + "_Stage" + std::to_string(s), {0, 1, 2});
  }
};

TEST_F(ChapterCarouselTest, NothingClearedMarksStageOneLocksTheNormalNodesAfterItAndStartsOneOne) {
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  MainMenu_UI_ChapterItem* page = Page(carousel, 1);
  ASSERT_TRUE(page);
  // The default of 0 is no chapter number, so a 1 here means the draw stored the view itself.
  EXPECT_EQ(1, store.GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 0));
  // An open node shows its stage kind and a locked one -1. Stage 3, a middle boss, keeps its 1
  // although stage 2 has no stars; only the normal nodes 2 and 4 show the lock.
  const struct {
    const char* key;
    int32_t state;
  } nodes[] = {{"Chapter1_Stage1", 0},
               {"Chapter1_Stage2", -1},
               {"Chapter1_Stage3", 1},
               {"Chapter1_Stage4", -1},
               {"Chapter1_Stage5", 2}};  // a boss after an unstarred stage: no lock
  for (const auto& n : nodes) {
    MainMenu_UI_Chapter_StageButton* node = Node(page, n.key);
    ASSERT_TRUE(node) << n.key;
    // -99 stands for a node that shows no state at all, which keeps it apart from the locked -1.
    EXPECT_EQ(n.state, node->ShownState().value_or(-99)) << n.key;
    EXPECT_EQ(std::string(n.key) == "Chapter1_Stage1", Marked(node)) << n.key;
    for (const auto& star : node->Stars) EXPECT_FALSE(star->activeSelf()) << n.key;
  }
  EXPECT_EQ(5u, page->StageList.size());
  EXPECT_EQ("0 / 15", page->ChapterProcess_text->text());
  EXPECT_EQ("Chapter/BG_Chapter_01", page->Img_ChapterBG->sprite());
  EXPECT_EQ(0, page->FogAlpha());
  // One dot between each pair of nodes, at their midpoint.
  int dots = 0;
  // Children of Line that are switched off are not counted. Five nodes leave four gaps.
  for (int32_t i = 0; i < page->Line->childCount(); ++i)
    dots += page->Line->GetChild(i)->gameObject()->activeSelf();
  EXPECT_EQ(4, dots);
  // {0, 0} names no chapter or stage, so a missing choice cannot pass for a real one.
  EXPECT_EQ((std::pair<int32_t, int32_t>{1, 1}), carousel->QuickStartChoice().value_or(std::pair{0, 0}));
}

TEST_F(ChapterCarouselTest, ChapterTwosLastStageClearedWithChapterThreeListedLeadsIntoChapterThree) {
  Chapter(3, {0, 2});
  core->openedChapterList = {1, 1, 1};
  StarAll(1, 5);
  StarAll(2, 3);
  Cleared(2, 3);
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  // The view stays on chapter 2, where progress stands, while the quick start already points at
  // 3-1; the two are decided separately.
  EXPECT_EQ(2, store.GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 0));
  EXPECT_EQ((std::pair<int32_t, int32_t>{3, 1}), carousel->QuickStartChoice().value_or(std::pair{0, 0}));
  // Chapter 3 is drawn as the neighbour: no fog, the marker on its first stage.
  MainMenu_UI_ChapterItem* third = Page(carousel, 3);
  ASSERT_TRUE(third);
  EXPECT_EQ(0, third->FogAlpha());
  EXPECT_TRUE(Marked(Node(third, "Chapter3_Stage1")));
  EXPECT_FALSE(Marked(Node(Page(carousel, 2), "Chapter2_Stage3")));
  // Chapter 3's first stage follows chapter 2's starred last stage: no lock.
  EXPECT_EQ(0, Node(third, "Chapter3_Stage1")->ShownState().value_or(-99));
  // Three stages at three stars make 9, although this chapter's last chest threshold is 15: the
  // total in the text follows the stages, not the chests.
  EXPECT_EQ("9 / 9", Page(carousel, 2)->ChapterProcess_text->text());
}

TEST_F(ChapterCarouselTest, AChapterNotYetReachedIsUnderTheFog) {
  StarAll(1, 2);
  // Next is 1-3, still inside chapter 1, so chapter 2 has not been reached and its fog is fully
  // opaque.
  Cleared(1, 2);
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  EXPECT_EQ(0, Page(carousel, 1)->FogAlpha());
  EXPECT_EQ(1, Page(carousel, 2)->FogAlpha());
  EXPECT_TRUE(Marked(Node(Page(carousel, 1), "Chapter1_Stage3")));
}

TEST_F(ChapterCarouselTest, TheLastListedStageClearedReplaysAndKeepsTheMarker) {
  StarAll(1, 5);
  StarAll(2, 3);
  Cleared(2, 3);
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  // No chapter 3 is listed, so there is no next stage and the choice falls back to the one just
  // cleared.
  EXPECT_EQ((std::pair<int32_t, int32_t>{2, 3}), carousel->QuickStartChoice().value_or(std::pair{0, 0}));
  EXPECT_TRUE(Marked(Node(Page(carousel, 2), "Chapter2_Stage3")));
}

TEST_F(ChapterCarouselTest, LChaptersGiveLPagesAndAComingSoonPageThatChangesNothing) {
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  // Two chapters and the coming-soon page, which takes the next number, 3, as its key but does not
  // appear in availableChapters.
  ASSERT_EQ(3u, carousel->chapterItems.size());
  EXPECT_EQ(3, carousel->ScrollRect->ElementCount());
  EXPECT_EQ((std::vector<int32_t>{1, 2}), carousel->availableChapters);
  MainMenu_UI_ChapterItem* soon = Page(carousel, 3);
  ASSERT_TRUE(soon);
  EXPECT_EQ(MainMenu_UI_ChapterItem::ComingSoonBackground, soon->Img_ChapterBG->sprite());
  // The user settles on the coming-soon page: nothing is stored and the start button does nothing.
  carousel->OnScrolling();
  carousel->ScrollRect->ScrollToIndex(2, false);
  host.StepFrames(3);
  EXPECT_EQ(1, store.GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 0));
  EXPECT_FALSE(carousel->QuickStartChoice());
  // With no choice to start from, the click still has to complete; Await would fail on a task left
  // hanging.
  Await(carousel->OnStartButtonClicked());
  EXPECT_TRUE(StageStartCardStandIn::Instance().Calls().empty());
  // Back on chapter 2, which is stored and drawn.
  carousel->OnScrolling();
  carousel->ScrollRect->ScrollToIndex(1, false);
  host.StepFrames(3);
  EXPECT_EQ(2, store.GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 0));
  EXPECT_EQ(2, carousel->selectedChapter);
}

TEST_F(ChapterCarouselTest, NewStarsFlyOnceFromTheirNodeAndASecondDrawFliesNone) {
  Stars("Chapter1_Stage1", {0, 1});
  // The new-star marker is separate from the stored stars and is used up by the draw, so it has to
  // be set before DrawnCarousel. Two of its three flags are set, so two stars fly.
  store.SetNewStageStarClearData("Chapter1_Stage1", Data_StageStar(true, true, false));
  Cleared(1, 1);
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  MainMenu_UI_ChapterItem* page = Page(carousel, 1);
  ASSERT_TRUE(page->ClearAniStar->activeSelf());
  ASSERT_EQ(3u, page->Rewardstarts.size());
  EXPECT_TRUE(page->Rewardstarts[0]->gameObject()->activeSelf());
  EXPECT_TRUE(page->Rewardstarts[1]->gameObject()->activeSelf());
  EXPECT_FALSE(page->Rewardstarts[2]->gameObject()->activeSelf());
  EXPECT_FALSE(store.GetNewStageStarClearData("Chapter1_Stage1"));  // the marker was read once
  EXPECT_TRUE(Marked(Node(page, "Chapter1_Stage2")));
  // Taken in small steps so the flight plays through. By 1.2 s it is over: the flying stars are
  // hidden and the ending object is on.
  host.RunFor(1.2, 0.05);
  EXPECT_FALSE(page->ClearAniStar->activeSelf());
  EXPECT_TRUE(page->EndingPos->activeSelf());
  // The marker is gone by now, so the same stored stars are drawn without a flight.
  Await(carousel->UpdateViewAsync(true));
  host.RunFor(1.2, 0.05);
  EXPECT_FALSE(page->ClearAniStar->activeSelf());
}

TEST_F(ChapterCarouselTest, TheLastStagesFlightLeadsOnToTheNextOpenedChaptersPage) {
  StarAll(1, 5);
  store.SetNewStageStarClearData("Chapter1_Stage5", Data_StageStar(true, true, true));
  Cleared(1, 5);
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  // Just after the draw the carousel is still on chapter 1; the move to chapter 2 comes during the
  // run below, not with the draw.
  EXPECT_EQ(0, carousel->ScrollRect->SelectedIndex());
  host.RunFor(3, 0.05);
  // The carousel settled on chapter 2's page, which is stored and drawn.
  EXPECT_EQ(1, carousel->ScrollRect->SelectedIndex());
  EXPECT_EQ(2, store.GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 0));
  EXPECT_TRUE(Marked(Node(Page(carousel, 2), "Chapter2_Stage1")));
}

TEST_F(ChapterCarouselTest, AChestGlowsExactlyAtItsStarsWhileUnclaimedElseShowsItsContents) {
  // Ten stars in chapter 1: chests at 5, 10 and 15.
  StarAll(1, 3);
  // Three stages of three stars and one more make 10, exactly the second threshold: a chest can be
  // claimed at its threshold and not only above it.
  Stars("Chapter1_Stage4", {0});
  struct Case {
    bool claimedSecond;
    std::vector<bool> glow;
  };
  const Case cases[] = {{false, {true, true, false}}, {true, {true, false, false}}};
  for (const Case& c : cases) {
    // The key ends in the chapter and the chest's zero-based index, so 1_1 is chapter 1's second
    // chest.
    store.SetData("IsStarRewardAcquired_1_1", c.claimedSecond ? "TRUE" : "FALSE");
    // The second round redraws the same lobby, so the second chest also has to change from glowing
    // to open.
    MainMenu_UI_Chapter* carousel = DrawnCarousel();
    ASSERT_TRUE(carousel);
    MainMenu_UI_ChapterItem* page = Page(carousel, 1);
    ASSERT_EQ(3u, page->StarReward.size());
    EXPECT_EQ("10 / 15", page->ChapterProcess_text->text());
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(c.glow[i], page->StarReward[i]->Effect->activeSelf()) << i << " claimed " << c.claimedSecond;
      EXPECT_EQ(c.glow[i], page->StarReward[i]->_CanGet);
    }
    EXPECT_EQ(c.claimedSecond ? "Icon_StarChest_Open" : "Icon_StarChest",
              page->StarReward[1]->Btn_Img->sprite());
  }
  // The checks from here on use the state of the last round: chest 0 can be claimed, chest 1 is
  // claimed and chest 2 is out of reach.
  MainMenu_UI_ChapterItem* page = Page(lobby->ui_Chapter.Get(), 1);
  // The chests stand along the bar by their thresholds.
  const float width = page->StarReward[0]
                          ->gameObject()
                          ->GetComponent<engine::RectTransform>()
                          ->parentRectTransform()
                          ->rect()
                          .width;
  EXPECT_FLOAT_EQ(
      width * 10 / 15,
      page->StarReward[1]->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition().x);
  // A claimable chest opens the claim popup with its chapter, reward row and index.
  page->StarReward[0]->ClickSelf();
  EXPECT_EQ((std::vector<std::string>{"chapterStarRewardPopup.SetData(1, \"StarReward_Chapter_1\", 0)"}),
            ChapterStarRewardPopupStandIn::Instance().Calls());
  // A claimed one and one out of reach show their contents, confirm-and-close, titled "GetItem".
  for (size_t chest : {1u, 2u}) {
    // Clears the record in place. The popup manager keeps handing out this same object, so shown
    // starts at 0 for each chest.
    popups->yesNo = ViewsYesNo();
    page->StarReward[chest]->ClickSelf();
    EXPECT_EQ(1, popups->yesNo.shown) << chest;
    EXPECT_EQ(1, popups->yesNo.mode);
    EXPECT_EQ("GetItem", popups->yesNo.title);
    EXPECT_FALSE(popups->yesNo.withNo);
    ASSERT_EQ(1u, popups->yesNo.items.size());
  }
  // What remains in the dialog is from the last pass, the third chest with its single entry of
  // 9000.
  EXPECT_EQ("Item_ETC_Gold", popups->yesNo.items[0]->Key.str());
  EXPECT_EQ("Item_ETC", popups->yesNo.items[0]->Schema.str());
  EXPECT_EQ(9000, popups->yesNo.items[0]->Count);
  // Still the single call made by chest 0; the other two chests did not ask for the claim popup.
  EXPECT_EQ(1u, ChapterStarRewardPopupStandIn::Instance().Calls().size());
}

TEST_F(ChapterCarouselTest, AChestRowWithALastThresholdOfZeroPutsTheChestsAtZeroWithAnError) {
  // Replaces the chapter 1 rows of the fixture before anything is drawn. A chest's place is its
  // threshold divided by the last one, which here would be 0 / 0.
  Chapter(1, {0, 0, 1, 0, 2}, {0, 0, 0});
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  MainMenu_UI_ChapterItem* page = Page(carousel, 1);
  for (const auto& chest : page->StarReward) {
    const base::Vector2 at = chest->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_EQ(0, at.x);
    EXPECT_TRUE(std::isfinite(at.x));
    EXPECT_TRUE(chest->_CanGet);  // 0 stars reach a threshold of 0
  }
  EXPECT_TRUE(log.Contains("has a last threshold of 0"));
}

TEST_F(ChapterCarouselTest, ThePagesScaleWithTheCanvasMatch) {
  EXPECT_FLOAT_EQ(0.8f, MainMenu_UI_ChapterItem::ScaleForMatch(1));
  EXPECT_FLOAT_EQ(0.96f, MainMenu_UI_ChapterItem::ScaleForMatch(0.25f));
  MakeLobby();
  ASSERT_TRUE(lobby && lobby->mainMenuCanvasScaler);
  // Set between making the lobby and drawing it: DrawnCarousel reuses this lobby, so its pages are
  // built with the changed match.
  lobby->mainMenuCanvasScaler->matchWidthOrHeight = 0.25f;
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  EXPECT_FLOAT_EQ(0.96f, Page(carousel, 1)->Content->localScale().x);
}

TEST_F(ChapterCarouselTest, TheStartButtonAsksTheStageCardAndALockedNodesTapOpensNothing) {
  StarAll(1, 1);
  Cleared(1, 1);
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  engine::UiDriver driver;
  ASSERT_TRUE(driver.Tap(LobbyPath("Button_Start")));
  host.StepFrames(3);
  // Stage 1 is cleared, so the quick start asks for 1-2, the next one.
  EXPECT_EQ((std::vector<std::string>{"stageStartCard.SetViewAsync(1, 2)"}),
            StageStartCardStandIn::Instance().Calls());
  // Drops the start button's call; otherwise the check for no calls after the locked tap would
  // find it.
  StageStartCardStandIn::Instance().ClearCalls();
  // Chapter1_Stage3 follows the unstarred stage 2; its tap reaches the road, which refuses it.
  MainMenu_UI_Chapter_StageButton* locked = Node(Page(carousel, 1), "Chapter1_Stage3");
  ASSERT_TRUE(locked);
  Await(locked->ClickSelf());
  EXPECT_TRUE(StageStartCardStandIn::Instance().Calls().empty());
  // An open node starts its stage.
  Await(Node(Page(carousel, 1), "Chapter1_Stage2")->ClickSelf());
  EXPECT_EQ((std::vector<std::string>{"stageStartCard.SetViewAsync(1, 2)"}),
            StageStartCardStandIn::Instance().Calls());
}

// A tester's star count redraws the selected card's chests and bar; nothing is stored.
TEST_F(ChapterCarouselTest, TheStarCheatRedrawsTheSelectedCardOnly) {
  Stars("Chapter1_Stage1", {0, 1});
  MainMenu_UI_Chapter* carousel = DrawnCarousel();
  ASSERT_TRUE(carousel);
  // The cheat works on the selected card, so the page examined below has to be that one.
  ASSERT_EQ(1, carousel->selectedChapter);
  MainMenu_UI_ChapterItem* page = Page(carousel, 1);
  ASSERT_EQ("2 / 15", page->ChapterProcess_text->text());
  // 12 replaces the 2 stars in the view: it passes the thresholds 5 and 10 but not 15.
  lobby->Cheat_GetStar(12);
  EXPECT_EQ("12 / 15", page->ChapterProcess_text->text());
  EXPECT_FLOAT_EQ(15, page->ChapterProcess->maxValue);
  EXPECT_FLOAT_EQ(12, page->ChapterProcess->value());
  // The chests at 5 and 10 stars can be claimed in the view.
  EXPECT_TRUE(page->StarReward[0]->_CanGet);
  EXPECT_TRUE(page->StarReward[1]->_CanGet);
  EXPECT_FALSE(page->StarReward[2]->_CanGet);
  // The store still holds the two stars written at the start, so a later draw from it would show 2
  // again.
  const Data_StageStar kept = store.GetStageStarData("Chapter1_Stage1");
  EXPECT_TRUE(kept.star_A && kept.star_B && !kept.star_C);
}

}  // namespace
}  // namespace halvane
