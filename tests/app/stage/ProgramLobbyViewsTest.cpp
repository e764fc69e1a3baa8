// The lobby's top bar and chapter carousel as the program boots them over the local server: the
// energy of the server's answer, the quick start and a locked node on a new account, and after a
// won Chapter1_Stage1 (played by `--test-stage`, whose result report stores the stars) the next
// boot's star flight from node 1, the marker on node 2 and the quick start into stage 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LobbyByHand.h"
#include "ProgramFixture.h"
#include "StageCardDriver.h"
#include "app/Program.h"
#include "core/GameUtilsTime.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/input/Input.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/ItemCells.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "ui/shop/UI_Button_Package.h"
#include "ui/shop/UI_DayOfWeek_PlayedDays.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

class ProgramLobbyViews : public programtest::ProgramTest {
 protected:
  ~ProgramLobbyViews() override {
    StageStartCardStandIn::Instance().ClearCalls();
    StageStartCardStandIn::Instance().completion = nullptr;
    stagecard::Reset();
  }

  static UserSecureDataManager* Store() {
    Core* core = Core::Instance();
    return core ? core->userSecureDataManager.Get() : nullptr;
  }

  static MainMenu_UI_Chapter_StageButton* Node(MainMenu_UI_ChapterItem* page, const std::string& key) {
    engine::Transform* found = page && page->Content ? page->Content->Find(key) : nullptr;
    return found ? found->gameObject()->GetComponent<MainMenu_UI_Chapter_StageButton>() : nullptr;
  }
  static bool Marked(MainMenu_UI_Chapter_StageButton* node) {
    return node && node->Effect && node->Effect->activeSelf();
  }
};

TEST_F(ProgramLobbyViews, ANewAccountShowsTheServersEnergyStartsOneOneAndItsLockedNodeOpensNothing) {
  std::string energyText, storedEnergy;
  bool chargeStored = false, drawn = false, lockShown = false, markerOnFirst = false;
  std::vector<std::string> startCalls, lockedCalls;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Top && lobby->ui_Chapter);
    MainMenu_UI_Top* top = lobby->ui_Top.Get();
    // The bar's energy request is answered and stored, then shown.
    Frames(engine, [&] { return Store() && Store()->GetData_Long(MainMenu_UI_Top::ChargeTicksKey, 0) > 0; });
    Frames(
        engine, [] { return false; }, 50);
    energyText = top->Text_Energy->text();
    storedEnergy = std::to_string(MainMenu_UI_Top::StoredEnergy());
    chargeStored = MainMenu_UI_Top::StoredChargeTicks() > 0;

    MainMenu_UI_Chapter* carousel = lobby->ui_Chapter.Get();
    auto page = carousel->chapterItems.find(1);
    drawn = page != carousel->chapterItems.end() && page->second && !page->second->StageList.empty();
    if (!drawn) return;
    // Stage 2 shows the lock; stage 3, a middle boss, shows its icon, yet the road keeps it closed.
    MainMenu_UI_Chapter_StageButton* second = Node(page->second.Get(), "Chapter1_Stage2");
    MainMenu_UI_Chapter_StageButton* locked = Node(page->second.Get(), "Chapter1_Stage3");
    lockShown = second && second->ShownState() == MainMenu_UI_Chapter_StageButton::LockState && locked &&
                locked->ShownState() == 1;
    markerOnFirst = Marked(Node(page->second.Get(), "Chapter1_Stage1"));

    StageLineUpStandIn& card = stagecard::LineUp();
    engine::UiDriver driver;
    EXPECT_TRUE(driver.Tap(PathOf(lobby->safeArea->Find("Button_Start"))));
    Frames(
        engine, [] { return stagecard::StartedFromCard(); }, 2000);
    startCalls = card.Calls();
    card.ClearCalls();
    card.completion = nullptr;
    // The locked node's tap reaches the road, whose unlock check refuses it.
    if (locked) locked->ClickSelf().Forget();
    Frames(
        engine, [] { return false; }, 200);
    lockedCalls = card.Calls();
  };
  ASSERT_EQ(0, Run({}, hooks));
  EXPECT_TRUE(chargeStored);
  EXPECT_EQ(storedEnergy, energyText);
  EXPECT_NE("0", energyText);
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(lockShown);
  EXPECT_TRUE(markerOnFirst);
  EXPECT_EQ((std::vector<std::string>{"stageLineUp.SetViewAsync(1, 1)"}), startCalls);
  EXPECT_TRUE(lockedCalls.empty());
}

// The world page's day strip marks the days of this week the player came: today in white as the
// lobby shows, a day of an earlier visit this week in blue at the next start, the rest grey.
TEST_F(ProgramLobbyViews, TheDayStripMarksTodayAndTheWeeksEarlierVisits) {
  struct Seen {
    bool shown = false;
    std::vector<std::string> texts;
    std::vector<bool> marked;
  };
  const auto look = [](Seen& seen) {
    MainMenu* lobby = MainMenu::Instance();
    engine::Transform* node = lobby && lobby->safeArea ? lobby->safeArea->Find("ui_DayOfWeek") : nullptr;
    ASSERT_NE(nullptr, node);
    seen.shown = node->gameObject()->activeInHierarchy();
    auto* strip = node->gameObject()->GetComponent<UI_DayOfWeek>();
    ASSERT_TRUE(strip);
    ASSERT_EQ(7u, strip->UiDayOfWeekItems.size());
    for (const auto& item : strip->UiDayOfWeekItems) {
      ASSERT_TRUE(item && item->Text_Day && item->Obj_Selected);
      seen.texts.push_back(item->Text_Day->text());
      seen.marked.push_back(item->Obj_Selected->activeSelf());
    }
  };
  const int32_t today = GameUtils::GetGameTime().DayOfWeek();
  const int32_t earlier = today == 0 ? 1 : 0;  // another day of this game week
  Seen first, second;
  app::ProgramHooks firstRun;
  firstRun.afterLobby = [&](engine::Engine&) {
    look(first);
    // A visit on another day of the week, as that day's start would have kept it.
    Store()->SetData(UI_DayOfWeek_PlayedDays::StoreKey,
                     base::Text(std::to_string(GameUtils::GetFlooredGameTime_Week().Ticks()) + "|" +
                                std::to_string(std::min(today, earlier)) + "," +
                                std::to_string(std::max(today, earlier))));
  };
  ASSERT_EQ(0, Run(firstRun));
  app::ProgramHooks secondRun;
  secondRun.afterLobby = [&](engine::Engine&) { look(second); };
  ASSERT_EQ(0, Run(secondRun));
  EXPECT_TRUE(first.shown);
  ASSERT_EQ(7u, first.texts.size());
  ASSERT_EQ(7u, second.texts.size());
  for (int32_t day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    const size_t at = static_cast<size_t>(day);
    EXPECT_EQ(day == today, first.marked[at]);
    EXPECT_EQ(day == today || day == earlier, second.marked[at]);
    const std::string colour = day == today     ? "<color=#FFFFFF>"
                               : day == earlier ? "<color=#004A80>"
                                                : "<color=#6D7680>";
    EXPECT_EQ(0u, second.texts[at].rfind(colour, 0)) << second.texts[at];
  }
  EXPECT_EQ(0u, first.texts[static_cast<size_t>(today)].rfind("<color=#FFFFFF>", 0));
  EXPECT_EQ(0u, first.texts[static_cast<size_t>(earlier)].rfind("<color=#6D7680>", 0));
}

TEST_F(ProgramLobbyViews, AfterAStageOneWinTheNextBootFliesItsStarsAndStartsStageTwo) {
  {
    app::ProgramHooks played;
    ASSERT_EQ(0, Run({"--test-stage", "Chapter1_Stage1"}, played));
  }
  platform::DeviceInfo::Instance().Reset();
  platform::Preferences::Instance().Reload();
  bool flew = false, markerLeft = true, markerOnSecond = false, consumed = false, landed = false;
  std::vector<std::string> startCalls;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Chapter);
    MainMenu_UI_Chapter* carousel = lobby->ui_Chapter.Get();
    auto found = carousel->chapterItems.find(1);
    ASSERT_TRUE(found != carousel->chapterItems.end() && found->second);
    MainMenu_UI_ChapterItem* page = found->second.Get();
    // The boot's redraw read the new stars: the flight runs from node 1 (or has already landed).
    flew = (page->ClearAniStar && page->ClearAniStar->activeSelf()) ||
           (page->EndingPos && page->EndingPos->activeSelf());
    consumed = Store() && !Store()->GetNewStageStarClearData("Chapter1_Stage1");
    markerLeft = Marked(Node(page, "Chapter1_Stage1"));
    markerOnSecond = Marked(Node(page, "Chapter1_Stage2"));
    landed = Frames(
        engine, [&] { return page->EndingPos && page->EndingPos->activeSelf(); }, 5000);

    StageLineUpStandIn& card = stagecard::LineUp();
    engine::UiDriver driver;
    EXPECT_TRUE(driver.Tap(PathOf(lobby->safeArea->Find("Button_Start"))));
    Frames(
        engine, [] { return stagecard::StartedFromCard(); }, 2000);
    startCalls = card.Calls();
  };
  ASSERT_EQ(0, Run({}, hooks));
  EXPECT_TRUE(flew);
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(landed);
  EXPECT_FALSE(markerLeft);
  EXPECT_TRUE(markerOnSecond);
  EXPECT_EQ((std::vector<std::string>{"stageLineUp.SetViewAsync(1, 2)"}), startCalls);
}

// The lobby's first node opens the real stage card: the stage's title, missions and rewards at
// once, its first floor's enemies when the server's stage package is in; holding the star-info
// button shows the mission panel, and the back key closes the card.
TEST_F(ProgramLobbyViews, TheFirstNodeOpensTheStageCardWithItsMissionsRewardsAndTheServersEnemies) {
  std::string title;
  std::vector<std::string> missions, rewards, enemies;
  bool opened = false, packaged = false, heldShows = false, releasedHides = true, closedByBack = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Chapter);
    auto page = lobby->ui_Chapter->chapterItems.find(1);
    ASSERT_TRUE(page != lobby->ui_Chapter->chapterItems.end() && page->second);
    MainMenu_UI_Chapter_StageButton* first = Node(page->second.Get(), "Chapter1_Stage1");
    ASSERT_TRUE(first);
    first->ClickSelf().Forget();
    opened = Frames(
        engine, [] { return stagecard::ShownCard() != nullptr; }, 5000);
    UI_PopUp_StageStart* card = stagecard::ShownCard();
    ASSERT_TRUE(card);
    packaged = Frames(
        engine,
        [&] { return card->GetBalanceData().has_value() && card->monsterPrefabParnet->childCount() > 0; },
        5000);
    engine.Tick();  // the texts follow their keys on the frame's late update
    title = card->text_Chapter->text();
    for (const auto& text : card->text_Star) missions.push_back(text ? text->text() : "<none>");
    for (int32_t i = 0; i < card->itemPrefabParnet->childCount(); ++i)
      if (auto* item = card->itemPrefabParnet->GetChild(i)->GetComponent<Item_Item>())
        rewards.push_back(item->data()->Key.str() + " " +
                          (item->countPanel->activeSelf() ? item->itemCount->text() : std::string("-")) +
                          (item->firstrewardObj->activeSelf() ? " *" : ""));
    for (int32_t i = 0; i < card->monsterPrefabParnet->childCount(); ++i)
      if (auto* monster = card->monsterPrefabParnet->GetChild(i)->GetComponent<Item_Monster>())
        enemies.push_back(monster->monsterLevel->text());
    auto* hold = card->button_StarInfo->GetComponent<Button_PressEventTrigger>();
    ASSERT_TRUE(hold);
    hold->buttonPressed = true;
    engine.Tick();
    heldShows = card->panel_StarInfo->activeSelf();
    hold->buttonPressed = false;
    engine.Tick();
    releasedHides = !card->panel_StarInfo->activeSelf();
    Core* core = Core::Instance();
    if (auto* overlay = dynamic_cast<SignalRLoadingUI*>(core->signalRLoadingUI.Get()))
      Frames(
          engine, [&] { return !overlay->NowLoading(); }, 5000);
    auto keys = std::make_shared<engine::ScriptedInputSource>();
    engine::InputActions::Current().SetSource(keys);
    keys->Hold(engine::Key::Escape);
    engine.Tick();
    keys->Release(engine::Key::Escape);
    engine.Tick();
    engine::InputActions::Current().SetSource(nullptr);
    closedByBack = !core->uiPopUpManager->CheckIsView(UI_PopUp_StageStart::Name);
  };
  ASSERT_EQ(0, Run({}, hooks));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(packaged);
  EXPECT_EQ("Chapter 1 - Stage 1", title);
  EXPECT_EQ(
      (std::vector<std::string>{"Clear the stage", "Clear without losing a hero", "Clear within 3 minutes"}),
      missions);
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold 300 *", "Item_ETC_Diamond 20 *", "Item_ETC_Gold 50~101",
                                      "Item_ETC_Hero_Exp_0 1~3"}),
            rewards);
  EXPECT_EQ((std::vector<std::string>{"Lv.2", "Lv.2"}), enemies);
  EXPECT_TRUE(heldShows);
  EXPECT_TRUE(releasedHides);
  EXPECT_TRUE(closedByBack);
}

// After two won stages the star bar's first chest glows; a tap on it opens the claim popup, whose
// claim grants the chest on the server, lists what it granted and leaves the chest drawn claimed.
TEST_F(ProgramLobbyViews, AGlowingStarChestOpensOnItsTapAndItsClaimLeavesItClaimed) {
  for (const char* stage : {"Chapter1_Stage1", "Chapter1_Stage2"}) {
    app::ProgramHooks played;
    ASSERT_EQ(0, Run({"--test-stage", stage}, played)) << stage;
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  bool glowing = false, reached = false, opened = false, listed = false, claimed = false;
  std::string flag;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Chapter);
    Core* core = Core::Instance();
    auto found = lobby->ui_Chapter->chapterItems.find(1);
    ASSERT_TRUE(found != lobby->ui_Chapter->chapterItems.end() && found->second);
    MainMenu_UI_ChapterItem* page = found->second.Get();
    ASSERT_EQ(3u, page->StarReward.size());
    MainMenu_UI_Chapter_StarReward* chest = page->StarReward[0].Get();
    glowing = Frames(
        engine, [&] { return chest->_CanGet && Idle(); }, 5000);
    // The stars' flight over, as a player waits for it.
    Frames(
        engine, [] { return false; }, 200);
    const std::string chestPath = PathOf(chest->transform());
    reached = engine::UiDriver::Reaches(chestPath);
    engine::UiDriver finger;
    finger.Tap(chestPath);
    opened = Frames(
        engine, [&] { return core->uiPopUpManager->CheckIsView("UI_PopUp_Chapter_StarReward"); }, 500);
    if (!opened) return;
    engine::GameObject* popup = core->uiPopUpManager->GetOpen("UI_PopUp_Chapter_StarReward");
    EXPECT_TRUE(finger.Tap(PathOf(popup->transform()) + "/Panel/Btn_GetReward"));
    listed = Frames(
        engine, [&] { return core->uiPopUpManager->CheckIsView("UI_PopUp_Common_GetItems") && Idle(); },
        5000);
    flag = Store() ? Store()->GetData("IsStarRewardAcquired_1_0").str() : std::string();
    claimed = chest->AlreadyGet() && !chest->Effect->activeSelf();
  };
  ASSERT_EQ(0, Run({}, hooks));
  EXPECT_TRUE(glowing);
  EXPECT_TRUE(reached);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(listed);
  EXPECT_EQ("TRUE", flag);
  EXPECT_TRUE(claimed);
}

}  // namespace
}  // namespace halvane
