// The event missions and the battle pass against the local server on loopback: which tab the
// lobby's chain and button open, the claim look of each reward (plain, through a video, not yet),
// the rows and stage marks, the room check that sends nothing, the claims the server grants; the
// battle pass's levels by kills and by day, its cells and claims, the button's lock and the
// once-a-day look-up; and a frame of each popup drawn under SDL's offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameUtilsTime.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "engine/DeviceClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDriver.h"
#include "hub/BattlePassDataSet.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/BattlePassRequests.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/rewards/RewardsPopupPicture.h"
#include "ui/rewards/event/UI_PopUp_BattlePass.h"
#include "ui/rewards/event/UI_PopUp_EventReward.h"
#include "window/GameWindow.h"

namespace halvane {
namespace eventrewardsloopback {

using Json = nlohmann::ordered_json;
using base::DateTime;
using popuptest::Row;
using popuptest::WriteSchema;

constexpr const char* FirstEvent = "Reward_Base_Chapter01_Event_01";
constexpr const char* SecondEvent = "Reward_Base_Chapter02_Event_01";
constexpr const char* AdKey = "Game_Base_AD_Movie_EventReward";
// Wednesday 2026-01-07 12:00 UTC; the pass's seasons of ten days began on 2025-12-26, so today is
// day 2 of season "2".
const DateTime Noon(2026, 1, 7, 12, 0, 0, 0, base::DateTimeKind::Utc);

struct ReadyVideo final : RewardedVideoLink {
  bool IsAvailable_Video() const override { return true; }
};

Json Event(const std::string& name, std::vector<std::string> ids, std::vector<std::string> schemas,
           std::vector<int> counts, std::vector<std::pair<int, int>> stages, std::vector<int> getTypes) {
  Json values = Json::array();
  for (const auto& [chapter, stage] : stages)
    values.push_back(Json::array({std::to_string(chapter), std::to_string(stage)}));
  return Json::array({Json{{"EventPeriodType", "Base"},
                           {"NameKey", name},
                           {"BG", "Event/BG_" + name},
                           {"ItemIds", ids},
                           {"ItemSchema", schemas},
                           {"ItemCounts", counts},
                           {"ClearType", std::vector<int>(ids.size(), 1)},
                           {"ClearValue", values},
                           {"RewardGetType", getTypes}}});
}

class EventRewardsLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    const auto put = [&](const std::string& key, const std::string& text, std::vector<base::Text> list = {}) {
      rewards[key] = Row<MSP_Reward_Base>(key);
      rewards[key]->Var_string = text;
      rewards[key]->Var_list_string = std::move(list);
    };
    // The first event: stage 0 (always cleared), stage 2, and stage 3 through a video. The second
    // spans two chapters and begins with a weapon.
    put(FirstEvent,
        Event("Name_Event_Chapter01_Event_01", {"Item_ETC_Gold", "Item_ETC_Diamond", "Item_ETC_Gold"},
              {"Item_ETC", "Item_ETC", "Item_ETC"}, {100, 20, 300}, {{1, 0}, {1, 2}, {1, 3}}, {0, 0, 1})
            .dump(),
        {AdKey});
    put(SecondEvent,
        Event("Name_Event_Chapter02_Event_01", {"Item_Weapon_1", "Item_ETC_Gold"},
              {"Item_Weapon_Pistol", "Item_ETC"}, {1, 60}, {{1, 2}, {2, 1}}, {0, 0})
            .dump(),
        {AdKey});
    Json season{{"EventPeriodType", "Base"},
                {"SeasonDay", 10},
                {"Level", 6},
                {"LevelOpen", {2, 3, 3, 4}},
                {"LevelExp", 100}};
    for (const char* track : {"", "_BattlePass", "_RoyalPass"}) {
      // Five cells for six levels: the list, not the level count, makes the cells.
      season[std::string("ItemIds") + track] = std::vector<std::string>(5, "Item_ETC_Gold");
      season[std::string("ItemCounts") + track] = std::vector<int>{1, 10, 20, 30, 40};
    }
    put("Reward_Base_BattlePass_1", Json::array({season}).dump());
    put("Reward_Base_BattlePass_1_StartDate", "2025-12-26");
    ads[AdKey] = Row<MSP_Game_Base>(AdKey);
    ads[AdKey]->Var_2 = std::vector<int32_t>{3, 2, 60};
    inventory["Inventory_0"] = Row<MSP_Inventory>("Inventory_0");  // no room for weapons
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond"}) {
      etc[key] = Row<MSP_Item_ETC>(key);
      etc[key]->ETCType = 1;
      etc[key]->ItemIcon = std::string("Items/Icon_") + key;
      etc[key]->NameText_Key = std::string("Name_") + key;
    }
    content = temp.path() / "content";
    WriteSchema(content, rewards);
    WriteSchema(content, ads);
    WriteSchema(content, inventory);
    serverClock = [this] { return clock.UtcNow().Ticks(); };
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    core->mspManager->Set_Reward_Base(rewards);
    // The ad row joins the rows the hub already holds (the screen's scaler reads some of them).
    SchemaDictionary<MSP_Game_Base> gameBase = core->mspManager->Game_Base();
    gameBase[AdKey] = ads[AdKey];
    core->mspManager->Set_Game_Base(gameBase);
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Item_ETC(etc);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    LobbyTutorialStandIn::Instance().ClearCalls();
  }
  void TearDown() override {
    RewardedVideoLink::SetInstance(nullptr);
    LoopbackPopUpTest::TearDown();
  }

  // The stage cleared as both sides keep it: the server's first clear, the device's stars.
  void Clear(int chapter, int stage) {
    const std::string key = "Chapter" + std::to_string(chapter) + "_Stage" + std::to_string(stage);
    HoldOnServer("#FirstClear_" + key, "1");
    core->userSecureDataManager->SetData("StageStarClearData_" + key, std::string("[0]"));
  }
  void HoldOnServer(const std::string& key, const std::string& value) {
    server->Requests().WithStore([&](server::AccountStore& s) {
      s.SetPlayerData(account, key, value);
      return 0;
    });
  }
  // Kills the server counts for the account's season, as a stage report would.
  void Kills(int64_t kills) {
    server->Requests().WithStore([&](server::AccountStore& s) {
      return server::AddBattlePassKills(s, account, content, clock.UtcNow().Ticks(), kills);
    });
  }
  double Gold() {
    const std::string held = ServerValue("Item_ETC_Gold");
    return held.empty() ? 0 : std::stod(held);
  }
  std::string Flags(const char* event) { return ServerValue(std::string("#event_") + event + "_0"); }

  UI_PopUp_EventReward* Popup() { return popUps->Get<UI_PopUp_EventReward>(UI_PopUp_EventReward::Name); }
  // The chain opens it inactive; the button opens it shown. The awaited answer of SetView.
  bool OpenEvents(bool fromMain) {
    engine::GameObject* object = popUps->ShowObject(UI_PopUp_EventReward::Name, !fromMain);
    auto* popup = object ? object->GetComponent<UI_PopUp_EventReward>() : nullptr;
    if (!popup) return false;
    auto opening = popup->SetView(fromMain);
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return opening.IsCompleted(); }));
    host.Step();
    return opening.IsCompleted() && opening.Result();
  }
  UI_PopUp_BattlePass* OpenPass() {
    auto* popup = popUps->ShowAndGet<UI_PopUp_BattlePass>(UI_PopUp_BattlePass::Name, true);
    if (!popup) return nullptr;
    popup->SetView();
    EXPECT_TRUE(
        ::nettest::PumpUntil(host, [&] { return popup->Text_Title && !popup->Text_Title->text().empty(); }));
    for (int i = 0; i < 3; ++i) host.Step();
    return popup;
  }

  static std::string PathOf(const engine::Transform* node) { return rewardstest::PathOf(node); }
  bool Tap(engine::Component* at, const std::string& path) {
    engine::Transform* node = path.empty() ? at->transform() : at->transform()->Find(path);
    engine::UiDriver finger;
    const bool reached = node && finger.Tap(PathOf(node));
    host.Step();
    return reached;
  }
  static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // The three claim looks: plain, video, not yet.
  static std::string Looks(UI_PopUp_EventReward* p) {
    return std::string(Shown(p->btn_canReceive) ? "plain " : "") +
           (Shown(p->btn_canReceive_Ads) ? "video " : "") + (Shown(p->btn_cannotReceive) ? "notyet" : "");
  }
  static std::vector<Item_DailyBonus::ViewType> Rows(UI_PopUp_EventReward* p, size_t count) {
    std::vector<Item_DailyBonus::ViewType> looks;
    for (size_t i = 0; i < count && i < p->item_EventRewardList.size(); ++i)
      looks.push_back(p->item_EventRewardList[i]->viewType());
    return looks;
  }

  engine::ManualClock clock{Noon};
  engine::ScopedClock scopedClock{clock};
  testsupport::TempDir temp;
  SchemaDictionary<MSP_Reward_Base> rewards;
  SchemaDictionary<MSP_Game_Base> ads;
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Item_ETC> etc;
};

using View = Item_DailyBonus::ViewType;

TEST(EventRewardSlider, ASingleStageReadsFullOnceClearedAndNeverDividesByZero) {
  const struct {
    float cleared, total, value;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {0, 5, 0}, {1, 5, 0}, {3, 5, 0.5f}, {5, 5, 1}, {7, 5, 1}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(c.value, UI_PopUp_EventReward::SliderValue(c.cleared, c.total))
        << c.cleared << "/" << c.total;
}

TEST_F(EventRewardsLoopbackTest, WithoutEventsTheChainShowsNothingAndTheButtonHides) {
  SchemaDictionary<MSP_Reward_Base> none;
  core->mspManager->Set_Reward_Base(none);
  EXPECT_FALSE(OpenEvents(true));
  EXPECT_FALSE(Open(UI_PopUp_EventReward::Name));
  auto button = engine::GameObject::Create("EventReward");
  button->AddComponent<engine::Button>();
  button->AddComponent<UI_Button_EventReward>();
  host.Step();
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(EventRewardsLoopbackTest, TwoClaimableRowsLightTheLowerWhichTheClaimTakes) {
  Clear(1, 2);
  ASSERT_TRUE(OpenEvents(true));
  UI_PopUp_EventReward* popup = Popup();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(0, popup->currentTabIndex);
  EXPECT_EQ((std::vector<View>{View::CanReceive, View::CannotReceive, View::CannotReceive}), Rows(popup, 3));
  EXPECT_EQ("plain ", Looks(popup));
  // The stage-0 reward sits on the first mark, captioned stage 1; one chapter shows its label.
  Item_EventCheckStage* first = popup->item_EventCheckStageList[0].Get();
  EXPECT_TRUE(Shown(first->Obj_Text));
  EXPECT_EQ("Stage 1", first->Text_RewardStage->text());
  EXPECT_TRUE(Shown(first->Obj_RewardStageOff) || Shown(first->Obj_RewardStageOn));
  EXPECT_TRUE(Shown(popup->Obj_Chapter));
  EXPECT_EQ("Chapter 1", popup->Text_Chapter->text());
  // Marks up to the last reward's stage (3) only.
  EXPECT_TRUE(popup->item_EventCheckStageList[2]->gameObject()->activeSelf());
  EXPECT_FALSE(popup->item_EventCheckStageList[3]->gameObject()->activeSelf());
  // The chain stops at the first event with something left: the second is not looked up, so its
  // tab has no highlight yet; the shown tab never has one.
  EXPECT_FALSE(Shown(popup->obj_highlight[0]));
  EXPECT_FALSE(Shown(popup->obj_highlight[1]));

  const double before = Gold();
  ASSERT_TRUE(Tap(popup, "Panel/btn_canReceive"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_EQ(before + 100, Gold());
  EXPECT_EQ(ServerValue("Item_ETC_Gold"), core->userSecureDataManager->GetData("Item_ETC_Gold").str());
  EXPECT_EQ("[true,false,false]", Flags(FirstEvent));
  EXPECT_EQ((std::vector<View>{View::Received, View::CanReceive, View::CannotReceive}), Rows(popup, 3));

  // Rewards over two chapters hide the chapter label.
  popup->Click_Tab(1);
  EXPECT_EQ(1, popup->currentTabIndex);
  EXPECT_FALSE(Shown(popup->Obj_Chapter));
  // The first event still has a claimable mission (stage 2): its tab is highlighted now.
  EXPECT_TRUE(Shown(popup->obj_highlight[0]));
}

TEST_F(EventRewardsLoopbackTest, AWeaponWithoutRoomWarnsAndSendsNothing) {
  Clear(1, 2);
  HoldOnServer(std::string("#event_") + FirstEvent + "_0", "[true,true,true]");
  ASSERT_TRUE(OpenEvents(false));
  UI_PopUp_EventReward* popup = Popup();
  ASSERT_EQ(1, popup->currentTabIndex);
  ASSERT_EQ("plain ", Looks(popup));
  ASSERT_TRUE(Tap(popup, "Panel/btn_canReceive"));
  for (int i = 0; i < 10; ++i) host.Step(0.02);
  EXPECT_TRUE(Open("UI_PopUp_StageStart_InventoryWarning"));
  EXPECT_EQ("", Flags(SecondEvent));
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
}

TEST_F(EventRewardsLoopbackTest, EverythingTakenHidesFromTheChainAndTheButtonOpensTheLastTabGreyed) {
  HoldOnServer(std::string("#event_") + FirstEvent + "_0", "[true,true,true]");
  HoldOnServer(std::string("#event_") + SecondEvent + "_0", "[true,true]");
  EXPECT_FALSE(OpenEvents(true));
  EXPECT_FALSE(Open(UI_PopUp_EventReward::Name));
  ASSERT_TRUE(OpenEvents(false));
  UI_PopUp_EventReward* popup = Popup();
  EXPECT_EQ(1, popup->currentTabIndex);
  EXPECT_EQ("notyet", Looks(popup));
}

TEST_F(EventRewardsLoopbackTest, UnclearedRewardsLeftStillOpenFromTheChainAndClosingRunsTheTutorialCheck) {
  HoldOnServer(std::string("#event_") + FirstEvent + "_0", "[true,false,false]");
  ASSERT_TRUE(OpenEvents(true));
  UI_PopUp_EventReward* popup = Popup();
  EXPECT_EQ(0, popup->currentTabIndex);
  EXPECT_EQ("notyet", Looks(popup));
  // A tap on the greyed look sends nothing.
  popup->Click_Btn_Checkin();
  for (int i = 0; i < 5; ++i) host.Step(0.02);
  EXPECT_EQ("[true,false,false]", Flags(FirstEvent));

  popup->Click_Close();
  for (int i = 0; i < 5; ++i) host.Step(0.02);
  EXPECT_FALSE(Open(UI_PopUp_EventReward::Name));
  EXPECT_EQ(std::vector<std::string>{"lobbyTutorial.CheckAndPlayTutorialAsync(False)"},
            LobbyTutorialStandIn::Instance().Calls());
}

TEST_F(EventRewardsLoopbackTest, AVideoRewardTurnsClaimableWithinTheWaitAndPaysAfterTheVideo) {
  HoldOnServer(std::string("#event_") + FirstEvent + "_0", "[true,true,false]");
  Clear(1, 2);
  Clear(1, 3);
  ASSERT_TRUE(OpenEvents(false));
  UI_PopUp_EventReward* popup = Popup();
  EXPECT_EQ("notyet", Looks(popup));
  // No video to show: a tap does nothing.
  popup->Click_Btn_Checkin();
  EXPECT_FALSE(core->appLovinMaxManager->AfterAdsAction);

  ReadyVideo ready;
  RewardedVideoLink::SetInstance(&ready);
  ASSERT_TRUE(core->CheckShowAds_Video(AdKey));
  // Within one wait of 1.1 s the video's button replaces the greyed look.
  for (int i = 0; i < 23; ++i) {
    clock.AdvanceSeconds(0.05);
    host.Step(0.05);
  }
  EXPECT_TRUE(popup->_disposable.IsDisposed());
  EXPECT_EQ("video ", Looks(popup));
  ASSERT_TRUE(Tap(popup, "Panel/btn_canReceive_Ads"));
  ASSERT_TRUE(core->appLovinMaxManager->AfterAdsAction);
  EXPECT_EQ("[true,true,false]", Flags(FirstEvent));  // nothing claimed before the video's reward
  const double before = Gold();
  core->appLovinMaxManager->AfterAdsAction();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_EQ(before + 300, Gold());
  EXPECT_EQ("[true,true,true]", Flags(FirstEvent));
}

// ---- the battle pass ----

TEST(BattlePassRules, LevelsFollowKillsAndTheDaysOfTheSeason) {
  BattlePassDataSet season;
  season.Level = 6;
  season.LevelExp = 100;
  season.LevelOpen = std::vector<int32_t>{2, 3, 3, 4};
  season.currentOpenLevel = 3;
  const struct { int32_t kills, level; } kills[] = {{0, 1}, {99, 1}, {100, 2}, {250, 3}, {5000, 3}, {-5, 1}};
  for (const auto& c : kills) EXPECT_EQ(c.level, BattlePassRules::PlayerLevel(season, c.kills)) << c.kills;
  EXPECT_FALSE(BattlePassRules::IsOpenByDay(season, 1, -1));
  EXPECT_TRUE(BattlePassRules::IsOpenByDay(season, 3, 1));
  EXPECT_FALSE(BattlePassRules::IsOpenByDay(season, 4, 2));
  // Past the table every level is open.
  EXPECT_TRUE(BattlePassRules::IsOpenByDay(season, 6, 4));
  // Level 4 opens on day index 3: on day 2 one day is left, on day 0 three.
  EXPECT_EQ(4, BattlePassRules::OpeningDay(season, 4));
  EXPECT_EQ(1, BattlePassRules::OpeningDay(season, 1));
  // A level past the table opens on day index 4, the first day past it.
  EXPECT_EQ(5, BattlePassRules::OpeningDay(season, 6));
}

TEST_F(EventRewardsLoopbackTest, ThePassShowsItsSeasonAndLevelsAndClaimsAFreeReward) {
  Kills(1000);
  UI_PopUp_BattlePass* popup = OpenPass();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ("Battle pass season 2", popup->Text_Title->text());
  // 1000 kills reach level 11, but only three levels are open on day 2.
  EXPECT_EQ("3", popup->Text_CurrentLevel->text());
  EXPECT_EQ("Defeat 100 more monsters to reach the next level", popup->Text_Goal->text());
  EXPECT_EQ(5, popup->GetNumberOfCells(*popup->scroller));
  auto* one = dynamic_cast<Item_BattlePass*>(popup->scroller->GetCellViewAtDataIndex(0));
  auto* two = dynamic_cast<Item_BattlePass*>(popup->scroller->GetCellViewAtDataIndex(1));
  auto* four = dynamic_cast<Item_BattlePass*>(popup->scroller->GetCellViewAtDataIndex(3));
  ASSERT_TRUE(one && two && four);
  EXPECT_FALSE(Shown(one->tracks[0].countBox));
  EXPECT_TRUE(Shown(two->tracks[0].countBox));
  EXPECT_EQ("10", two->tracks[0].count->text());
  EXPECT_EQ("Icons/Items/Icon_Item_ETC_Gold", one->tracks[0].icon->sprite());
  EXPECT_TRUE(Shown(one->tracks[0].button));
  EXPECT_TRUE(Shown(four->Obj_DayLock));
  EXPECT_EQ("Opens in 1d", four->Text_DayLock->text());
  // Level 5 is past the table: it opens on day index 4, two days from now.
  auto* five = dynamic_cast<Item_BattlePass*>(popup->scroller->GetCellViewAtDataIndex(4));
  ASSERT_NE(nullptr, five);
  EXPECT_EQ("Opens in 2d", five->Text_DayLock->text());
  EXPECT_FALSE(Shown(four->tracks[0].button));

  // Another opening the same day asks the server nothing: its new kills are not seen yet.
  popup->Hide();
  Kills(50);
  popup = OpenPass();
  EXPECT_EQ("Defeat 100 more monsters to reach the next level", popup->Text_Goal->text());

  one = dynamic_cast<Item_BattlePass*>(popup->scroller->GetCellViewAtDataIndex(0));
  const double before = Gold();
  ASSERT_TRUE(Tap(one, "Free/Btn_Get"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_EQ(before + 1, Gold());
  const Json record = Json::parse(ServerValue("#battlepass_2"));
  EXPECT_EQ(true, record["normal"][0]);
  EXPECT_EQ(false, record["pass"][0]);
  EXPECT_TRUE(Shown(one->tracks[0].claimed));
  EXPECT_FALSE(Shown(one->tracks[0].button));
  EXPECT_TRUE(Shown(one->tracks[1].button));
  // The claim's answer carries the kills as the server keeps them.
  EXPECT_EQ(1050, core->GetBattlePassUserData()->MonsterKillCount);
}

TEST_F(EventRewardsLoopbackTest, TheButtonStaysHiddenWhileLockedOutOfSight) {
  SchemaDictionary<MSP_SystemOpen> rules;
  rules["SystemOpen_BattlePass"] = Row<MSP_SystemOpen>("SystemOpen_BattlePass");
  rules["SystemOpen_BattlePass"]->CheckType = 1;
  rules["SystemOpen_BattlePass"]->StageLV = std::vector<int32_t>{1, 5};
  for (const int32_t display : {2, 1}) {
    SCOPED_TRACE(display);
    rules["SystemOpen_BattlePass"]->DisplayType = display;
    core->mspManager->Set_SystemOpen(rules);
    auto object = engine::GameObject::Create("ui_Button_BattlePass");
    object->AddComponent<engine::Button>();
    auto lockObject = engine::GameObject::Create("Lock");
    lockObject->transform()->SetParent(object->transform(), false);
    auto* lock = lockObject->AddComponent<UI_Level_Lock>();
    lock->_systemOpenKey = SystemOpenKey::SystemOpen_BattlePass;
    auto* button = object->AddComponent<UI_Button_BattlePass>();
    host.Step();
    EXPECT_FALSE(object->activeSelf());
    auto refreshing = button->SetViewAsync();
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return refreshing.IsCompleted(); }));
    EXPECT_EQ(display != 2, object->activeSelf());
    host.engine().Destroy(object);
  }
}

TEST_F(EventRewardsLoopbackTest, BothPopupsAreDrawnInsideTheWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Clear(1, 2);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  for (const std::string_view name : {UI_PopUp_EventReward::Name, UI_PopUp_BattlePass::Name}) {
    engine::Component* popup = nullptr;
    if (name == UI_PopUp_EventReward::Name) {
      ASSERT_TRUE(OpenEvents(false));
      popup = Popup();
    } else {
      popup = OpenPass();
    }
    ASSERT_NE(nullptr, popup);
    rewardstest::PictureSize picture;
    ASSERT_NO_FATAL_FAILURE(
        rewardstest::SavePicture(*window, host, temp.path() / (std::string(name) + ".png"), picture));
    ASSERT_NO_FATAL_FAILURE(rewardstest::ExpectPanelInside(popup->transform(), picture));
    if (name == UI_PopUp_BattlePass::Name) {
      // Each reward icon is drawn in its picture's proportions (item icons are square),
      // whatever its track's box is and with or without a count under it.
      auto* pass = static_cast<UI_PopUp_BattlePass*>(popup);
      auto* cell = dynamic_cast<Item_BattlePass*>(pass->scroller->GetCellViewAtDataIndex(0));
      ASSERT_NE(nullptr, cell);
      int drawn = 0;
      for (const auto& track : cell->tracks) {
        const engine::Image* icon = track.icon.Get();
        if (!icon || icon->sprite().empty()) continue;
        const engine::Rect shape = icon->drawnRect();
        EXPECT_NEAR(1.0f, shape.width / shape.height, 0.02f) << icon->sprite();
        ++drawn;
      }
      EXPECT_GT(drawn, 0);
    }
    popUps->Hide(name);
  }
}

}  // namespace eventrewardsloopback
}  // namespace halvane
