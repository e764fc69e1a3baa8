// The lobby's greeting: the start-up package offers in their priority order, the event reward
// after them, the tutorial's decision, the operator message and the survey; the after-stage
// offer's throttle; and the instant-ad icon's cycle on a hand-moved clock with scripted rolls.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "hub/RecordingOutGameServer.h"
#include "hub/ShopLinks.h"
#include "support/ScriptedRandom.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenu.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using base::TimeSpan;
using testing::Row;

constexpr const char* kDetail = "UI_Popup_Shop_Description_Halvane_Detail";
constexpr const char* kDetail2 = "UI_Popup_Shop_Description_Halvane_Detail_2";
constexpr const char* kFlatRate = "UI_Popup_Shop_Description_Halvane_FlatRate";
// The odd one out: it is opened with SetView, not SetViewAsync, and opening it does not end the
// search for an offer.
constexpr const char* kNormal = "UI_Popup_Shop_Description_Halvane_Normal";
constexpr const char* kLimited = "UI_Popup_Shop_Description_Halvane_Limited_1";
constexpr const char* kAdKey = "Ads_Instant";
// The fixture's constructor registers this list and its destructor unregisters it, so a popup
// added here is covered at both ends.
constexpr const char* kBarePopups[] = {"UI_PopUp_Instance_Ads_Reward", "UI_PopUp_HotTime_Reward"};

class OpeningPopups final : public UIPopUpManagerLink {
 public:
  // Only records the request and leaves open alone, so CheckIsView answers no for every popup
  // unless a test fills the set itself.
  bool Show(std::string_view name) override {
    shown.emplace_back(name);
    return true;
  }
  engine::GameObject* ShowObject(std::string_view name, bool) override {
    shown.emplace_back(name);
    return nullptr;
  }
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override { return nullptr; }
  bool CheckIsView(std::string_view name) override { return open.count(std::string(name)) > 0; }
  std::vector<std::string> shown;
  std::set<std::string> open;
};

// Both protocol tasks complete at once without doing anything, so the overlay switches are all
// that a test can observe here.
class OverlayOnly final : public ShopProtocolLink {
 public:
  void SetForceSemiTouchBlockedLoading(bool onOff) override { overlay.push_back(onOff); }
  engine::Task<void> Protocol_OutGame_InitHeroDataset() override { co_return; }
  engine::Task<void> Protocol_OutGame_InitItemDataSet() override { co_return; }
  std::vector<bool> overlay;
};

class LobbyOpeningTest : public stagedata::StageDataTest {
 protected:
  LobbyOpeningTest() {
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->userSecureDataManager = &store;
    core->mspManager = &balance;
    core->uiPopUpManager = popups = hub->AddComponent<OpeningPopups>();
    core->outGameServer = server = hub->AddComponent<RecordingOutGameServer>();
    TutorialCheckLink::SetInstance(&tutorial);
    ShopProtocolLink::SetInstance(&client);
    // The screens the buttons open exist as bare popups, so their stand-ins answer.
    for (const char* name : kBarePopups)
      engine::TemplateRegistry::Global().Register(std::string("PopUpPools/") + name,
                                                  [](engine::GameObject&) {});
    lobby = engine::GameObject::Create(MainMenu::ObjectName)->AddComponent<MainMenu>();
    lobby->InstanceAdsIcon = engine::GameObject::Create("InstanceAdsIcon");
    lobby->InstanceAdsIcon->SetActive(false);
    Packages().Reset();
    EventRewardPopupStandIn::Instance().ClearCalls();
    EventRewardPopupStandIn::Instance().answer = false;
    GMMessageShowTodayStandIn::Instance().ClearCalls();
    GMMessageShowTodayStandIn::Instance().answer = false;
  }
  // tutorial and client are members, so the global links to them are cut before they die.
  // Shop_serverData is static and outlives the core, so its records would otherwise reach the next
  // test.
  ~LobbyOpeningTest() override {
    for (const char* name : kBarePopups)
      engine::TemplateRegistry::Global().Unregister(std::string("PopUpPools/") + name);
    TutorialCheckLink::SetInstance(nullptr);
    ShopProtocolLink::SetInstance(nullptr);
    Core::Shop_serverData.clear();
    Packages().Reset();
  }
  static PackagePopupStandIn& Packages() { return PackagePopupStandIn::Instance(); }

  // showWhenTurnOn is the start-up priority, where 0 keeps the product out of the start-up offers.
  // An openDuration of 0 makes it untimed. Writing a key again replaces its row, which the
  // table-driven test relies on.
  RecordPtr<MSP_Shop> Shop(const std::string& key, int32_t showWhenTurnOn, const char* prefab,
                           int32_t openDuration = 0) {
    auto row = Row<MSP_Shop>(key);
    row->ShowWhenTurnOn = showWhenTurnOn;
    row->PopupPrefabName = base::Text(prefab);
    row->OpenDuration = openDuration;
    row->FlatRate = 1;
    balance.SetRow(key, row);
    return row;
  }
  // Overwrites an existing record, so a second call can move the end of a product's sales window.
  void BuyRecord(const std::string& key, int64_t expireTicks) {
    RES_OutGame_Shop_GetItemBuyInfoData record;
    record.expireTimeTicks = expireTicks;
    Core::Shop_serverData.insert_or_assign(key, record);
  }
  // Steps the host until the task is done, with a bound against hanging. The constexpr test drops
  // the Result call for Task<void>, which has no value to hand back.
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(host.RunUntil([&] { return task.IsCompleted(); }, 20));
    if constexpr (!std::is_void_v<T>) return task.Result();
  }
  int64_t Now() { return GameUtils::GetGameTime().Ticks(); }

  // The instant-ad tests count from this 10:00 start: a reward taken now, with a wait of 600
  // seconds, is due at 10:10.
  engine::TestHost host{base::DateTime(2026, 4, 1, 10, 0, 0, 0, base::DateTimeKind::Utc)};
  Core* core = nullptr;
  OpeningPopups* popups = nullptr;
  RecordingOutGameServer* server = nullptr;
  TutorialCheckStandIn tutorial;
  OverlayOnly client;
  MainMenu* lobby = nullptr;
};

TEST_F(LobbyOpeningTest, OffersAreTriedHighestPriorityFirstAndTheNextWhenAPopupDeclines) {
  // The rows are written out of priority order, 5, 9, 5 and 0, so the expected order 9, 5, 5 can
  // only come from sorting.
  Shop("Shop_Starter_Package", 5, kDetail);
  Shop("Shop_3xSpeed_Package", 9, kDetail2);
  Shop("Shop_Subscription_Dia_28", 5, kFlatRate);    // a tie keeps the list's order
  Shop("Shop_Month_Limited_Package_E", 0, kDetail);  // not offered at start-up

  // With no answers set every popup declines, so the search runs through the whole list, then asks
  // the event reward, and ends in false.
  EXPECT_FALSE(Await(lobby->CheckAvailableEvent_OnStartUp()));
  EXPECT_EQ((std::vector<std::string>{
                "packagePopup." + std::string(kDetail2) + ".SetViewAsync(Shop_3xSpeed_Package)",
                "packagePopup." + std::string(kDetail) + ".SetViewAsync(Shop_Starter_Package)",
                "packagePopup." + std::string(kFlatRate) + ".SetViewAsync(Shop_Subscription_Dia_28)"}),
            Packages().Calls());
  EXPECT_EQ((std::vector<std::string>{"eventRewardPopup.SetView(true)"}),
            EventRewardPopupStandIn::Instance().Calls());

  // The first that shows itself ends the search; the event reward is not asked.
  Packages().Reset();
  EventRewardPopupStandIn::Instance().ClearCalls();
  // The product with priority 9 is still tried first and declines. The next one accepts, so the
  // flat-rate product, which ties with it, is not reached.
  Packages().answers[kDetail] = true;
  EXPECT_TRUE(Await(lobby->CheckAvailableEvent_OnStartUp()));
  EXPECT_EQ((std::vector<std::string>{
                "packagePopup." + std::string(kDetail2) + ".SetViewAsync(Shop_3xSpeed_Package)",
                "packagePopup." + std::string(kDetail) + ".SetViewAsync(Shop_Starter_Package)"}),
            Packages().Calls());
  EXPECT_TRUE(EventRewardPopupStandIn::Instance().Calls().empty());
  EXPECT_TRUE(log.Contains("초반 광고 팝업 Shop_3xSpeed_Package 우선순위9"));
}

TEST_F(LobbyOpeningTest, ASalesWindowIsTestedOnlyForTimedProductsAndABoughtProductIsPassedOver) {
  struct Case {
    const char* name;
    int32_t openDuration;
    bool withRecord;
    // In ticks relative to now. At -1 the window has just closed; at 0 it ends this very moment
    // and still counts as open, so the end belongs to the window.
    int64_t expireFromNow;
    int32_t bought;
    bool offered;
  } cases[] = {
      {"untimed without a record", 0, false, 0, 0, true}, {"timed without a record", 1, false, 0, 0, false},
      {"timed, window closed", 1, true, -1, 0, false},    {"timed, window ends now", 1, true, 0, 0, true},
      {"untimed, bought before", 0, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Packages().Reset();
    // A record left over from an earlier case would give a timed product a window that its own
    // case does not have.
    Core::Shop_serverData.clear();
    Shop("Shop_Starter_Package", 5, kDetail, c.openDuration);
    if (c.withRecord) BuyRecord("Shop_Starter_Package", Now() + c.expireFromNow);
    // Written in every case, with a count of 0 or 1, so that a purchase cannot carry over. One
    // purchase is enough to pass over an untimed product.
    store.SetData("ShopItemBuyInfo_Shop_Starter_Package",
                  base::Text(c.bought ? R"({"buyCount":1})" : R"({"buyCount":0})"));
    Await(lobby->CheckAvailableEvent_OnStartUp());
    EXPECT_EQ(c.offered ? 1u : 0u, Packages().Calls().size());
  }
}

TEST_F(LobbyOpeningTest, ANormalOfferDoesNotEndTheSearchAndTheEventRewardIsStillAsked) {
  Shop("Shop_3xSpeed_Package", 9, kNormal);
  Shop("Shop_Starter_Package", 5, kDetail);
  Shop("Shop_Starter_Package_2", 7, "UI_Popup_Unknown");  // a popup nobody knows is passed over
  // The true result comes from here: the normal popup does not count as an answer and the detail
  // popup declines, so only the event reward can end the search with success.
  EventRewardPopupStandIn::Instance().answer = true;
  EXPECT_TRUE(Await(lobby->CheckAvailableEvent_OnStartUp()));
  EXPECT_EQ((std::vector<std::string>{
                "packagePopup." + std::string(kNormal) + ".SetView(Shop_3xSpeed_Package)",
                "packagePopup." + std::string(kDetail) + ".SetViewAsync(Shop_Starter_Package)"}),
            Packages().Calls());
  EXPECT_EQ((std::vector<std::string>{"eventRewardPopup.SetView(true)"}),
            EventRewardPopupStandIn::Instance().Calls());
  // A tutorial on screen offers nothing.
  Packages().Reset();
  EventRewardPopupStandIn::Instance().ClearCalls();
  // The event reward would still answer true, so the false result proves that the tutorial check
  // comes before both kinds of offer.
  tutorial.showing = true;
  EXPECT_FALSE(Await(lobby->CheckAvailableEvent_OnStartUp()));
  EXPECT_TRUE(Packages().Calls().empty());
  EXPECT_TRUE(EventRewardPopupStandIn::Instance().Calls().empty());
}

TEST_F(LobbyOpeningTest, AfterStageOffersAtZeroNotAtFourAndAgainAtSixMinutes) {
  // The start-up priority of 0 does not matter to this path. The product is timed, though, so it
  // needs the record below, whose window stays open for another day.
  Shop(MainMenu::AfterInGamePackage, 0, kLimited, 1);
  BuyRecord(MainMenu::AfterInGamePackage, Now() + TimeSpan::TicksPerDay);
  auto offers = [&] { return Packages().Calls().size(); };
  const int64_t first = Now();
  Await(lobby->CheckAvailableEvent_AfterInGame());
  EXPECT_EQ(1u, offers());
  EXPECT_EQ(std::string("packagePopup.") + kLimited + ".SetViewAsync(Shop_Time_Limited_Package_1)",
            Packages().Calls().front());
  // The stored time lies three minutes ahead, yet the call at four minutes offers nothing and the
  // one at six does, so the throttle outlasts the stored time.
  EXPECT_EQ(first + 3 * TimeSpan::TicksPerMinute, store.GetData_Long(MainMenu::AfterInGameThrottleKey, 0));
  host.Step(4 * 60);
  Await(lobby->CheckAvailableEvent_AfterInGame());
  EXPECT_EQ(1u, offers());
  host.Step(2 * 60);
  Await(lobby->CheckAvailableEvent_AfterInGame());
  EXPECT_EQ(2u, offers());
  // A closed sales window passes the throttle but offers nothing.
  BuyRecord(MainMenu::AfterInGamePackage, Now());
  // Seven minutes exceed the six that were enough before, so the throttle is not what stops this
  // offer. The window ended when the record was rewritten, before the step.
  host.Step(7 * 60);
  Await(lobby->CheckAvailableEvent_AfterInGame());
  EXPECT_EQ(2u, offers());
}

TEST_F(LobbyOpeningTest, WithAnOfferShownNeitherTutorialNorOperatorMessageRunsButTheSurveyCheckDoes) {
  Shop("Shop_Starter_Package", 5, kDetail);
  Packages().answers[kDetail] = true;
  // With the block set, the shown offer must also clear it, since no tutorial will start to do so.
  // The recorded calls show InitAsync(false) followed by the clearing.
  tutorial.touchBlock = true;
  Await(lobby->DelayedUpdateViewAsync_AutoPlayTutorial());
  EXPECT_EQ((std::vector<std::string>{"tutorialManager.InitAsync(false)",
                                      "tutorialManager.ClearTutorialStartLoaderTouchBlockFlag()"}),
            tutorial.Calls());
  EXPECT_EQ((std::vector<bool>{true, false}), client.overlay);
  // Asked once: by the survey check, not by the operator message.
  EXPECT_EQ(1u, GMMessageShowTodayStandIn::Instance().Calls().size());
  EXPECT_TRUE(server->noticeRequests.empty());
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Survey"}}), server->balanceRequests);
  // The key was unset, so the run stored a default of False. The next test stores True beforehand
  // and finds it unchanged: an existing choice is not overwritten.
  EXPECT_EQ("False", store.GetData(MainMenu::AutoDissolutionKey).str());
}

TEST_F(LobbyOpeningTest, WithoutAnOfferTheTutorialDecidesAndTheOperatorMessageIsAskedInsteadOfTheSurvey) {
  GMMessageShowTodayStandIn::Instance().answer = true;
  store.SetData(MainMenu::AutoDissolutionKey, "True");
  Await(lobby->DelayedUpdateViewAsync_AutoPlayTutorial());
  // Gives the notice request time to be refused, so that the toast is recorded before the list is
  // counted.
  host.StepFrames(2);
  EXPECT_EQ((std::vector<std::string>{"tutorialManager.InitAsync(true)"}), tutorial.Calls());
  EXPECT_TRUE(client.overlay.empty());
  EXPECT_EQ(1u, server->noticeRequests.size());
  EXPECT_TRUE(server->balanceRequests.empty());
  // The unreachable server's refusal shows the no-notice toast.
  EXPECT_EQ(1, std::count(popups->shown.begin(), popups->shown.end(), "UI_Information"));
  EXPECT_EQ("True", store.GetData(MainMenu::AutoDissolutionKey).str());
}

// ---- the instant-ad icon ----

class InstantAdsTest : public LobbyOpeningTest {
 protected:
  InstantAdsTest() {
    // The text names the row written at the end of this constructor, which holds the daily limits.
    // Both must use the same key, or the limits are not found.
    RewardRow("Reward_Base_Instant_AdsKey", 0, 0, kAdKey);
    // The waits are in seconds: 300 after a failed roll, 600 after a taken reward, and 30 for the
    // icon to stay up. Five rewards a day are allowed, and a roll succeeds half of the time.
    RewardRow("Reward_Base_Instant_CoolTime", 300);
    RewardRow("Reward_Base_Instant_GetCoolTime", 600);
    RewardRow("Reward_Base_Instant_MaxCount", 5);
    RewardRow("Reward_Base_Instant_Percent", 0, 0.5f);
    RewardRow("Reward_Base_Instant_HoldingTime", 30);
    // Ticks per day, views per tick, cool-down minutes.
    auto limits = Row<MSP_Game_Base>(kAdKey);
    limits->Var_2 = std::vector<int32_t>{3, 2, 10};
    balance.SetRow(kAdKey, limits);
  }
  // The pointer may refer to a ScriptedRandom that is local to a test and is already gone when
  // this runs. Resetting it keeps the next test from rolling with a dead object.
  ~InstantAdsTest() override { MainMenu::instantAdRolls = nullptr; }
  void RewardRow(const std::string& key, int32_t value, float ratio = 0, const char* text = "") {
    auto row = Row<MSP_Reward_Base>(key);
    row->Var_int = value;
    row->Var_float = ratio;
    row->Var_string = base::Text(text);
    balance.SetRow(key, row);
  }
  // The reward's stored time is set in local time, while Now() above gives game time for the sales
  // windows. The two must not be mixed.
  int64_t Local() { return GameUtils::GetLocalTime().Ticks(); }
  bool IconShown() { return lobby->InstanceAdsIcon->activeSelf(); }
  // True while the cycle waits on a timer, whether a cool-down or the icon's holding time.
  bool Pending() { return !lobby->_InstanceAds_disposable.IsDisposed(); }
  void Seconds(int n) { host.RunFor(n, 1.0); }
};

TEST_F(InstantAdsTest, ARewardTakenAt1000With600sRollsFirstAt1010AndAFailedRollWaitsThePassCoolDown) {
  // Two rolls against a chance of 0.5: 0.9 fails and 0.1 succeeds. No integer rolls are supplied.
  testsupport::ScriptedRandom rolls(std::vector<double>{0.9, 0.1}, std::vector<int32_t>{});
  MainMenu::instantAdRolls = &rolls;
  const int64_t taken = Local();
  store.SetData(MainMenu::InstantAdsGetTimeKey, taken);
  Await(lobby->InstanceAdsReward_Init());
  EXPECT_FALSE(IconShown());
  EXPECT_TRUE(Pending());
  // The waits stop just short of a deadline and then step past it: 598 and 3 around 600 seconds
  // here, 295 and 6 around 300 below.
  Seconds(598);
  EXPECT_EQ(0, store.GetData_Long(MainMenu::InstantAdsPassTimeKey, 0));  // not rolled yet
  Seconds(3);
  // 10:10: the roll fails (0.9 above one half), the pass is stored and the cool-down starts.
  const int64_t pass = store.GetData_Long(MainMenu::InstantAdsPassTimeKey, 0);
  EXPECT_NEAR(static_cast<double>(taken + 600 * TimeSpan::TicksPerSecond), static_cast<double>(pass),
              1.5 * TimeSpan::TicksPerSecond);
  EXPECT_FALSE(IconShown());
  EXPECT_TRUE(Pending());
  Seconds(295);
  EXPECT_FALSE(IconShown());
  Seconds(6);
  // Five minutes after the pass the second roll shows the icon for its holding time.
  EXPECT_TRUE(IconShown());
  Seconds(31);
  EXPECT_FALSE(IconShown());
  // An icon that runs out its time unused counts as a pass too: a later pass time is stored and
  // the next cool-down is pending.
  EXPECT_GT(store.GetData_Long(MainMenu::InstantAdsPassTimeKey, 0), pass);
  EXPECT_TRUE(Pending());
}

TEST_F(InstantAdsTest, ANewGameDayResetsTheDaysCountBeforeTheLimitTest) {
  // Five equals the daily maximum, so without the reset the cycle would end here. The reward time
  // of a day ago is what makes the count stale.
  store.SetData(MainMenu::InstantAdsCountKey, 5);
  store.SetData(MainMenu::InstantAdsGetTimeKey, Local() - TimeSpan::TicksPerDay);
  Await(lobby->InstanceAdsReward_Init());
  // The fallback of -1 tells a stored zero from a key that was never written.
  EXPECT_EQ(0, store.GetData_Int(MainMenu::InstantAdsCountKey, -1));
  // Holds whichever way the unscripted roll falls: a failure waits for the cool-down and a success
  // for the holding time. Only a reached limit would leave no timer.
  EXPECT_TRUE(Pending());
}

TEST_F(InstantAdsTest, EitherDailyLimitEndsTheCycleAtItsStep) {
  RewardRow("Reward_Base_Instant_Percent", 0, 1.0f);  // any roll would show the icon
  struct Case {
    const char* name;
    int32_t rewardsToday;
    // Measured against the limits 3 and 2 of the fixture: a third value of 3 uses up the day's
    // ticks, a second value of 2 uses up the views of the current tick.
    DataAdsView view;
    bool waits;  // a cool-down timer is pending (the tick's limit) or the day is over
  } cases[] = {
      {"the day's rewards taken", 5, {}, false},
      {"every tick of the day used", 0, DataAdsView(0, 0, 3), false},
      {"this tick's views used", 0, DataAdsView(0, 2, 0), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the timer of the case before, so that Pending() speaks for this case alone.
    lobby->EndAdsReward();
    store.SetData(MainMenu::InstantAdsPassTimeKey, static_cast<int64_t>(0));
    store.SetData(MainMenu::InstantAdsCountKey, c.rewardsToday);
    // Taken an hour ago, today: the cool-down is long over.
    store.SetData(MainMenu::InstantAdsGetTimeKey, Local() - TimeSpan::TicksPerHour);
    // Dates the view counts to the present, so that they apply to the current day and tick.
    c.view.showedTime = GameUtils::GetGameTime();
    store.SetDailyAdsInfo(c.view, kAdKey);
    Await(lobby->InstanceAdsReward_Init());
    EXPECT_FALSE(IconShown());
    EXPECT_EQ(c.waits, Pending());
    Seconds(2);
    EXPECT_FALSE(IconShown());
  }
}

TEST_F(InstantAdsTest, HidingTheLobbyEndsThePendingTimerAndATakenRewardWaitsTheGetCoolDown) {
  RewardRow("Reward_Base_Instant_Percent", 0, 1.0f);
  // No reward or pass time is stored, so nothing has to be waited for: the roll comes at once and,
  // with a chance of 1, shows the icon.
  Await(lobby->InstanceAdsReward_Init());
  EXPECT_TRUE(IconShown());
  // Hiding with false stores no pass time, but the cycle goes on with a timer pending.
  lobby->HideInstanceAdsReward(false);
  EXPECT_FALSE(IconShown());
  EXPECT_EQ(0, store.GetData_Long(MainMenu::InstantAdsPassTimeKey, 0));
  EXPECT_TRUE(Pending());
  lobby->gameObject()->SetActive(false);
  EXPECT_FALSE(Pending());
  lobby->gameObject()->SetActive(true);
  // Longer than both the 300 and the 600 second wait. With a chance of 1, a timer that had
  // survived the hiding would have brought the icon back, and neither does reactivating the object
  // restart the cycle.
  Seconds(700);
  EXPECT_FALSE(IconShown());
}

TEST_F(LobbyOpeningTest, TheRewardButtonsOpenTheirPopups) {
  InstantAdsPopupStandIn::Instance().ClearCalls();
  HotTimePopupStandIn::Instance().ClearCalls();
  lobby->Click_Instance_Ads_Reward();
  lobby->Click_HotTime_Reward();
  lobby->Click_DailyBonus_Reward();
  EXPECT_EQ((std::vector<std::string>{"UI_PopUp_Instance_Ads_Reward", "UI_PopUp_HotTime_Reward",
                                      "UI_PopUp_DailyBonus"}),
            popups->shown);
  EXPECT_EQ((std::vector<std::string>{"instantAdsPopup.SetView()"}),
            InstantAdsPopupStandIn::Instance().Calls());
  EXPECT_EQ((std::vector<std::string>{"hotTimePopup.SetViewAsync()"}),
            HotTimePopupStandIn::Instance().Calls());
}

}  // namespace
}  // namespace halvane
