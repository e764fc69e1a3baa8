// The check-in and the play-time rewards against the local server on loopback: taps through the
// event system, the server's grant applied to the hub and the store, the room checks that send
// nothing, the new-hero showcase after the reward list, the play-time button's minutes and timer,
// the step cells' states and marker, and a frame of each popup drawn under SDL's offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/NumberFormat.h"
#include "core/GameUtilsTime.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "engine/DeviceClock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "net/NetManagers.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/rewards/RewardsPopupPicture.h"
#include "ui/rewards/daily/UI_PopUp_ConnectionReward.h"
#include "ui/rewards/daily/UI_PopUp_DailyBonus.h"
#include "ui/rewards/grant/RewardGrant.h"
#include "window/GameWindow.h"

namespace halvane {
namespace dailyrewardsloopback {

using Json = nlohmann::ordered_json;
using base::DateTime;
using base::TimeSpan;
using popuptest::Row;
using popuptest::WriteSchema;

// One key serves three places: the schedule row in the balance data, the device's saved record,
// and the server's "#playtime_" entry that the claim test reads.
constexpr std::string_view PlayTimeKey = "Reward_Base_Connection_Reward_01";

// Wednesday 2026-01-07 12:00 UTC: its week began on Sunday the 4th, its month on the 1st.
const DateTime Noon(2026, 1, 7, 12, 0, 0, 0, base::DateTimeKind::Utc);

// Builds the Var_string of a check-in track: an array with a single entry whose lists run in
// parallel, so index i is day i + 1. For the week, index 2 is Item_ETC_Gold with a count of 300.
// counts is read without a length check and must be at least as long as rewards.
Json Track(const std::vector<std::pair<std::string, std::string>>& rewards, const std::vector<int>& counts) {
  Json entry{{"EventPeriodType", "Base"},
             {"ItemIds", Json::array()},
             {"ItemSchema", Json::array()},
             {"ItemCounts", Json::array()}};
  for (size_t i = 0; i < rewards.size(); ++i) {
    entry["ItemIds"].push_back(rewards[i].first);
    entry["ItemSchema"].push_back(rewards[i].second);
    entry["ItemCounts"].push_back(counts[i]);
  }
  return Json::array({entry});
}

// SetUp puts the same balance rows in two places, on disk for the server and in the hub's manager,
// and the two must agree or a claim would be judged by different tables. Tests then act through
// Tap or the popup, wait with Settle, and compare three views of the result: the popup's cells,
// the device's save and the server's store.
class DailyRewardsLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    std::vector<std::pair<std::string, std::string>> week, month;
    std::vector<int> weekCounts, monthCounts;
    for (int day = 1; day <= 7; ++day) {
      // Odd days pay gold and even days diamonds, so day 1 is 100 gold and day 2 is 200 diamonds.
      // The claim tests rely on day 1 being a consumable, which needs no inventory room.
      week.emplace_back(day % 2 ? "Item_ETC_Gold" : "Item_ETC_Diamond", "Item_ETC");
      weekCounts.push_back(day * 100);
    }
    for (int day = 1; day <= 28; ++day) {
      // The month opens with a hero, which lets the first claim on the second tab exercise the
      // showcase. The other 27 days pay as many diamonds as the day's number.
      month.emplace_back(day == 1 ? "Costume_Plain" : "Item_ETC_Diamond", day == 1 ? "Costume" : "Item_ETC");
      monthCounts.push_back(day == 1 ? 1 : day);
    }
    schedules["Reward_Base_7Day"] = Row<MSP_Reward_Base>("Reward_Base_7Day");
    schedules["Reward_Base_7Day"]->Var_string = Track(week, weekCounts).dump();
    schedules["Reward_Base_28Day"] = Row<MSP_Reward_Base>("Reward_Base_28Day");
    schedules["Reward_Base_28Day"]->Var_string = Track(month, monthCounts).dump();
    // Five steps, with index i of each list describing the same step. ConnectionTime is in minutes
    // while the saved record counts seconds, so the first step is reached at 600.
    const Json playTime = Json::array({Json{
        {"EventPeriodType", "Base"},
        {"ConnectionTime", {10, 30, 60, 90, 120}},
        {"ItemIds", {"Item_ETC_Gold", "Item_ETC_Gold", "Item_ETC_Gold", "Item_ETC_Gold", "Item_ETC_Gold"}},
        {"ItemSchema", {"Item_ETC", "Item_ETC", "Item_ETC", "Item_ETC", "Item_ETC"}},
        {"ItemCounts", {500, 600, 700, 800, 900}},
        {"ItemIds_BattlePass",
         {"Item_ETC_Diamond", "Item_ETC_Diamond", "Item_ETC_Diamond", "Item_ETC_Diamond",
          "Item_ETC_Diamond"}},
        {"ItemSchema_BattlePass", {"Item_ETC", "Item_ETC", "Item_ETC", "Item_ETC", "Item_ETC"}},
        {"ItemCounts_BattlePass", {20, 40, 60, 80, 100}}}});
    schedules[std::string(PlayTimeKey)] = Row<MSP_Reward_Base>(std::string(PlayTimeKey));
    schedules[std::string(PlayTimeKey)]->Var_string = playTime.dump();
    // No room for weapons at all; the hero list holds the starting hero and one more.
    for (const auto& [tab, count] : {std::pair{0, 0}, std::pair{1, 5}, std::pair{3, 2}}) {
      // The hero limit of two matters to two tests: one hero owned leaves room for the showcase
      // claim, and a second one fills the list for the warning.
      const std::string key = "Inventory_" + std::to_string(tab);
      inventory[key] = Row<MSP_Inventory>(key);
      inventory[key]->BaseInventoryCount = count;
    }
    for (const char* key : {"Costume_1", "Costume_Plain"}) {
      auto costume = Row<MSP_Costume>(key);
      // Costume_1 alone is a default, so the account starts with it and Costume_Plain counts as a
      // hero never owned.
      costume->IsDefault = std::string(key) == "Costume_1" ? 1 : 0;
      costume->Grade = 1;
      costume->Class = 1;
      costume->NameText_Key = base::Text(std::string("Name_") + key);
      testsupport::FlatStats(*costume, 1, {100});
      costumes[key] = costume;
    }
    auto hp = Row<MSP_Status_Type>("Status_Type_HP");
    hp->UseVar = std::vector<int32_t>{0};
    types["Status_Type_HP"] = hp;
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond"}) {
      etc[key] = Row<MSP_Item_ETC>(key);
      etc[key]->ETCType = 1;
      etc[key]->NameText_Key = std::string("Name_") + key;
    }
    auto weapon = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_1");
    weapon->WeaponType = 1;
    weapons["Item_Weapon_1"] = weapon;
    content = temp.path() / "content";
    // The files have to be in place before StartServerAndHub, because the server takes its balance
    // data from this directory and not from the hub's manager.
    WriteSchema(content, schedules);
    WriteSchema(content, inventory);
    WriteSchema(content, costumes);
    WriteSchema(content, types);
    WriteSchema(content, etc);
    WriteSchema(content, weapons);
    // Client and server read one clock that the suite moves.
    serverClock = [this] { return clock.UtcNow().Ticks(); };
    // A fatal assertion inside a helper returns from that helper alone. The wrapper stops SetUp
    // here too, so nothing below runs without a server and a hub.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // The hub gets the dictionaries straight from memory. SetCurrentBalanceRows follows once they
    // are all set, and the login comes after that, so the account is loaded with the rows already
    // in place.
    core->mspManager->Set_Reward_Base(schedules);
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Status_Type(types);
    core->mspManager->Set_Item_ETC(etc);
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The answer arrives while the host loop is stepped, so the call has to be pumped; simply
    // waiting for it would never finish.
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    // The baseline for later counts: a hero claim must bring this to two.
    ASSERT_EQ(1u, core->HeroesDataSet().size());
    // These counters are static and outlive a test. Resetting them to the suite's clock keeps an
    // earlier test's focused time out of this one.
    ApplicationLifecycleClock::onFocusTime = GameUtils::GetGameTime();
    ApplicationLifecycleClock::totalFocusSec = 0;
    RewardShowcaseStandIn::Instance().ClearCalls();
  }

  static std::string PathOf(const engine::Transform* node) { return rewardstest::PathOf(node); }
  // Turns the node into its path and lets a UiDriver press there, so a hidden or unreachable
  // button gives false instead of being clicked. A null node also gives false. One frame is
  // stepped either way, letting the click's handlers run.
  bool Tap(const engine::Transform* node) {
    engine::UiDriver finger;
    const bool reached = node && finger.Tap(PathOf(node));
    host.Step();
    return reached;
  }
  // Looks the node up below an open popup. A popup that is not open, or a path that does not
  // exist, ends as a null node and so as false.
  bool Tap(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    return Tap(root ? root->transform()->Find(path) : nullptr);
  }
  // Steps the loop until the server's answer shows; without a condition, a few frames for a
  // tap that sends nothing.
  void Settle(const std::function<bool()>& until = nullptr) {
    // A missed condition is a non-fatal failure: the test goes on, and the checks after it show
    // how far the claim got.
    if (until) {
      EXPECT_TRUE(::nettest::PumpUntil(host, until));
      return;
    }
    // That nothing was sent cannot be waited for, so a fixed five frames give a wrongly sent
    // request some chance to show. The zero step keeps engine time still meanwhile.
    for (int i = 0; i < 5; ++i) host.Step(0);
  }
  // The reward list is the last visible sign of a grant, which makes it the condition to wait on.
  // It does not tell one grant from another, so it suits the first claim of a test.
  bool Listed() { return !Rewarded().empty(); }
  UI_PopUp_DailyBonus* OpenCheckIn() {
    popUps->Show(UI_PopUp_DailyBonus::Name);
    host.Step();
    return popUps->Get<UI_PopUp_DailyBonus>(UI_PopUp_DailyBonus::Name);
  }
  // Unlike the check-in, this popup fills itself asynchronously, so the helper pumps SetViewAsync
  // to its end and steps once more before handing it out. Null means the popup did not open or the
  // loading did not finish. Callers save a record and run LookUpPlayTime first.
  UI_PopUp_ConnectionReward* OpenPlayTime() {
    auto* popup = popUps->ShowAndGet<UI_PopUp_ConnectionReward>(UI_PopUp_ConnectionReward::Name, false);
    if (!popup) return nullptr;
    auto loading = popup->SetViewAsync();
    if (!::nettest::PumpUntil(host, [&] { return loading.IsCompleted(); })) return nullptr;
    host.Step();
    return popup;
  }
  // Reads the object's own active flag, not its parents', and treats an unset reference as not
  // shown.
  static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // A key the store does not hold reads as an empty string. That differs from "0", which is a
  // stored value, and the tests use the empty string to show that no claim was recorded.
  std::string ServerValue(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or(""); });
  }
  // Gives the list popup's items as text, in their order: "Item_ETC_Gold x100" for an item, the
  // bare key for a hero. The result is empty while there is no list popup.
  std::vector<std::string> Rewarded() {
    std::vector<std::string> shown;
    if (auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name))
      for (const auto& item : list->itemData())
        shown.push_back(item->Schema == "Costume" ? item->Key.str()
                                                  : item->Key.str() + " x" + base::ToString(item->Count));
    return shown;
  }
  // Writes the device's record directly and leaves the server's own play time and flags alone.
  // Empty flag lists stand for five unclaimed steps; a list that is passed needs one flag for each
  // of the five.
  void SaveRecord(int64_t seconds, std::vector<bool> free = {}, std::vector<bool> pass = {}) {
    ConnectionRewardData record;
    record.eventKey = base::Text(std::string(PlayTimeKey));
    // Stamped with the current game time so that the record belongs to today. A test that moves
    // the clock must do so before saving.
    record.lastReceivedDate = GameUtils::GetGameTime();
    record.connectionTime = seconds;
    record.receivedReward = free.empty() ? std::vector<bool>(5, false) : free;
    record.receivedReward_BattlePass = pass.empty() ? std::vector<bool>(5, false) : pass;
    core->userSecureDataManager->SetConnectionRewardData(PlayTimeKey, 0, record);
  }
  // The play-time table built and its look-up of today done.
  void LookUpPlayTime() {
    // Three schedule rows are loaded, but the two check-in tracks must not turn up among the
    // play-time tables.
    ASSERT_EQ(1u, core->GetConnectionRewardDataset().size());
    auto lookup = core->UpdateConnectionRewardDataAsync(std::string(PlayTimeKey), 0);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return lookup.IsCompleted(); }));
  }
  // Reads the save afresh on each call, so a test sees what the button or popup has written since.
  // Empty until a record exists.
  std::optional<ConnectionRewardData> Saved() {
    return core->userSecureDataManager->GetConnectionRewardData(PlayTimeKey, 0);
  }

  // Declared before scopedClock, which refers to it: members are built in this order and destroyed
  // in reverse, so the clock outlives its use.
  engine::ManualClock clock{Noon};
  engine::ScopedClock scopedClock{clock};
  testsupport::TempDir temp;
  SchemaDictionary<MSP_Reward_Base> schedules;
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Status_Type> types;
  SchemaDictionary<MSP_Item_ETC> etc;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
};

// ---- the track rules ----

TEST(DailyBonusRules, ClaimsWaitADayFromTheLastClaimAndTheDayCapHoldsOnlyThePopup) {
  // The start of the period in these cases. The claims are judged by two separate rules: more than
  // 24 hours since the last one, and no more claims than days begun in the period.
  const DateTime sunday(2026, 1, 4, 0, 0, 0, 0, base::DateTimeKind::Utc);
  struct Case {
    const char* what;
    int32_t count;
    DateTime last;
    DateTime now;
    bool claimable, highlighted;
  };
  // A claim on Monday at 10:00. Midnight is 14 hours later and still too early; 24 hours exactly
  // is refused as well, and one second more is enough.
  const DateTime tenMonday = sunday.AddDays(1).AddHours(10);
  for (const Case& c : {
           Case{"a new period", 0, DateTime::MinValue(), sunday.AddHours(9), true, true},
           Case{"at midnight after a claim at 10:00", 2, tenMonday, sunday.AddDays(2), false, false},
           Case{"at 10:00 exactly the next day", 2, tenMonday, tenMonday.AddDays(1), false, false},
           Case{"just after 10:00 the next day", 2, tenMonday, tenMonday.AddDays(1).AddSeconds(1), true,
                true},
           Case{"the week's seven taken", 7, sunday.AddDays(6), sunday.AddDays(7).AddHours(-1), false, false},
           // Two days into the period, two taken, a day passed: the popup waits, the lobby glows.
           Case{"held by the day cap", 2, sunday.AddHours(-30), sunday.AddDays(1).AddHours(1), false, true},
       }) {
    // Period start, last claim and number taken; the 7 passed below is the track's length. In the
    // day cap case the last claim is 55 hours old, yet it is the period's second day with two
    // taken, so IsClaimable refuses while IsHighlighted ignores the cap.
    DailyRewardData progress{sunday, c.last, c.count};
    EXPECT_EQ(c.claimable, UI_PopUp_DailyBonus::IsClaimable(progress, 7, c.now)) << c.what;
    EXPECT_EQ(c.highlighted, UI_PopUp_DailyBonus::IsHighlighted(progress, 7, c.now)) << c.what;
  }
}

// ---- the check-in popup ----

TEST_F(DailyRewardsLoopbackTest, ANewInstallClaimsDayOneOnEachTrackApart) {
  UI_PopUp_DailyBonus* popup = OpenCheckIn();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(0, popup->currentTabIndex);
  // Both tracks have a first day to claim, and the highlights are kept per track. The claim below
  // must clear the first and leave the second.
  EXPECT_TRUE(Shown(popup->obj_highlight[0]));
  EXPECT_TRUE(Shown(popup->obj_highlight[1]));
  ASSERT_EQ(7u, popup->items_tab_week.size());
  ASSERT_EQ(28u, popup->items_tab_month.size());
  EXPECT_EQ(Item_DailyBonus::ViewType::CanReceive, popup->items_tab_week[0]->viewType());
  EXPECT_EQ(Item_DailyBonus::ViewType::CannotReceive, popup->items_tab_week[1]->viewType());
  EXPECT_TRUE(Shown(popup->btn_checkin));

  // No room for weapons changes nothing for a consumable.
  ASSERT_TRUE(Tap(UI_PopUp_DailyBonus::Name, "Panel/btn_checkin"));
  Settle([&] { return Listed(); });
  // The grant is checked on both sides: the server's store holds it, and its answer has been
  // applied to the device's save.
  EXPECT_EQ("100", ServerValue("Item_ETC_Gold"));
  EXPECT_EQ(100, core->userSecureDataManager->GetData_Int("Item_ETC_Gold", 0));
  EXPECT_EQ(Item_DailyBonus::ViewType::Received, popup->items_tab_week[0]->viewType());
  // Day 2 is next in line but stays closed, because the claim just made starts a new wait of a
  // day.
  EXPECT_EQ(Item_DailyBonus::ViewType::CannotReceive, popup->items_tab_week[1]->viewType());
  EXPECT_EQ(std::vector<std::string>{"Item_ETC_Gold x100"}, Rewarded());
  EXPECT_FALSE(Shown(popup->btn_checkin));
  EXPECT_TRUE(Shown(popup->btn_cannotCheckin));
  EXPECT_FALSE(Shown(popup->obj_highlight[0]));
  // The 28-day track is still open.
  EXPECT_TRUE(Shown(popup->obj_highlight[1]));
  const DailyRewardData week = core->userSecureDataManager->GetDailyReward_Week();
  EXPECT_EQ(1, week.receivedCount);
  // The stored start is the Sunday that began the week, not the day of the claim. Ticks are
  // compared because the expected value is built without a UTC kind.
  EXPECT_EQ(DateTime(2026, 1, 4, 0, 0, 0, 0).Ticks(), week.startDate.Ticks());

  // A second claim within the day is not sent.
  popup->Click_Btn_Checkin();
  // The handler was called directly since the button is hidden now and a finger could not reach
  // it. This shows the handler checks for itself.
  Settle();
  EXPECT_EQ("100", ServerValue("Item_ETC_Gold"));

  // The next claim opens after the same time the next day, not at midnight.
  popUps->Hide(UI_PopUp_DailyBonus::Name);
  // Midnight on the 8th: the date has changed, but only 12 hours have passed since the claim.
  clock.SetUtc(Noon.AddHours(12));
  OpenCheckIn();
  EXPECT_FALSE(Shown(popup->btn_checkin));
  popUps->Hide(UI_PopUp_DailyBonus::Name);
  // One second past 24 hours, since the wait must be exceeded and not just met.
  clock.SetUtc(Noon.AddDays(1).AddSeconds(1));
  OpenCheckIn();
  EXPECT_TRUE(Shown(popup->btn_checkin));
  EXPECT_EQ(Item_DailyBonus::ViewType::CanReceive, popup->items_tab_week[1]->viewType());
}

TEST_F(DailyRewardsLoopbackTest, AHeroNeverOwnedOpensTheShowcaseAfterTheRewardList) {
  UI_PopUp_DailyBonus* popup = OpenCheckIn();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(Tap(UI_PopUp_DailyBonus::Name, "Panel/Tabs/Tab_1"));
  EXPECT_EQ(1, popup->currentTabIndex);
  EXPECT_TRUE(Shown(popup->obj_tab[1]));
  EXPECT_FALSE(Shown(popup->obj_tab[0]));
  ASSERT_TRUE(Tap(UI_PopUp_DailyBonus::Name, "Panel/btn_checkin"));
  Settle([&] { return Listed(); });
  // One hero before and two after, which just fits the limit set up for the hero list.
  EXPECT_EQ(2u, core->HeroesDataSet().size());
  EXPECT_EQ(std::vector<std::string>{"Costume_Plain"}, Rewarded());
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int("HeroAcquisitionCount_Costume_Plain", 0));
  // The whole list of calls is compared, so a second showcase for the same hero would fail here
  // too.
  EXPECT_EQ(std::vector<std::string>{"newCostumeShowcase.SetViewAsync(Costume_Plain)"},
            RewardShowcaseStandIn::Instance().Calls());
  // The weekly track was not touched.
  EXPECT_EQ(0, core->userSecureDataManager->GetDailyReward_Week().receivedCount);
}

TEST_F(DailyRewardsLoopbackTest, NoRoomWarnsAndSendsNothing) {
  // A reward that needs room, and the popup expected to warn about it. Heroes and weapons have
  // separate limits and separate warnings.
  struct Case {
    const char* key;
    const char* schema;
    const char* warning;
  };
  UI_PopUp_DailyBonus* popup = OpenCheckIn();
  ASSERT_NE(nullptr, popup);
  // The hero list at its capacity of two.
  core->SetHeroData(5, std::make_shared<MSP_HeroData>(*core->HeroesDataSet().begin()->second));
  // The second hero is a copy of the first, added to the hub's list alone. That is enough because
  // the room check has to stop the claim before the server is asked.
  ASSERT_EQ(2u, core->HeroesDataSet().size());
  for (const Case& c :
       {Case{"Costume_Plain", "Costume", UI_Information::Name.data()},
        Case{"Item_Weapon_1", "Item_Weapon_Pistol", "UI_PopUp_StageStart_InventoryWarning"}}) {
    // The week's own first reward is gold and would pass the room check, so it is swapped for the
    // case's hero or weapon before the tap.
    popup->Test_SetData(0, 0, c.key, c.schema, 1);
    ASSERT_TRUE(Tap(UI_PopUp_DailyBonus::Name, "Panel/btn_checkin"));
    Settle();
    EXPECT_NE(nullptr, popUps->GetOpen(c.warning)) << c.schema;
    // An empty value shows that the server never recorded a check-in, and the device's count below
    // stays at zero. The second case therefore starts from the same state as the first.
    EXPECT_EQ("", ServerValue("#checkin_Reward_Base_7Day")) << c.schema;
    EXPECT_EQ(0, core->userSecureDataManager->GetDailyReward_Week().receivedCount) << c.schema;
  }
}

// ---- the play-time rewards ----

TEST_F(DailyRewardsLoopbackTest, TheButtonShowsWholeMinutesAndItsTimerMovesTheFocusedSeconds) {
  engine::GameObject* object = engine::GameObject::Create("PlayTimeButton");
  // Inactive while it is being put together, so that the button's enabling code does not run
  // before its text field is assigned.
  object->SetActive(false);
  auto* text = object->AddComponent<engine::TextMeshText>();
  auto* button = object->AddComponent<UI_Button_ConnectionReward>();
  button->Text_ConnectionTime = text;
  // Enabled: the day's look-up, then the minutes and the timer.
  object->SetActive(true);
  // Waits for the record as well as the text, since the minutes can be right only once the day's
  // look-up has saved something to count from.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Saved().has_value() && text->text() == "00"; }));
  // Two clocks have to move together: the device clock gives the time of day, and the step gives
  // the engine time that drives the timer. At 59 seconds the minutes are still rounded down to
  // "00".
  clock.AdvanceSeconds(59);
  host.Step(59);
  EXPECT_EQ("00", text->text());
  clock.AdvanceSeconds(1);
  // Slightly more than a second, so that the timer's sum of 59 + 1.01 clears the minute without
  // depending on exact floating point.
  host.Step(1.01);
  EXPECT_EQ("01", text->text());
  ASSERT_TRUE(Saved());
  EXPECT_EQ(60, Saved()->connectionTime);
}

TEST_F(DailyRewardsLoopbackTest, AStepIsClaimedOnceReachedAndTheServersFlagsAgree) {
  // The server counts the play time it saw itself: the account has been logged in for 599 s, which
  // the focused seconds saved earlier do not pass.
  clock.SetUtc(clock.UtcNow().AddSeconds(599));
  // Focus starts again from the moved clock. Otherwise the 599 seconds would be counted a second
  // time on top of those in the saved record.
  ApplicationLifecycleClock::onFocusTime = GameUtils::GetGameTime();
  // One second short of the first step's 10 minutes, or 600 seconds.
  SaveRecord(599);
  LookUpPlayTime();
  UI_PopUp_ConnectionReward* popup = OpenPlayTime();
  ASSERT_NE(nullptr, popup);
  ASSERT_EQ(5u, popup->List_ConnectionReward.size());
  ASSERT_EQ(5u, popup->List_ConnectionRewardBattlePass.size());
  EXPECT_EQ(Item_ConnectionReward::ViewType::CannotReceive, popup->List_ConnectionReward[0]->viewType());
  // 599 s: a tap shows the reward, claims nothing.
  ASSERT_TRUE(Tap(popup->List_ConnectionReward[0]->transform()->Find("BG_CheckReward")));
  Settle();
  EXPECT_EQ("0", ServerValue("Item_ETC_Gold"));
  EXPECT_NE(nullptr, popUps->GetOpen("UI_PopUp_Inventory_ItemDescription_ETC"));
  // Closed before the next tap, which goes through the event system and needs the cell within
  // reach.
  popUps->Hide("UI_PopUp_Inventory_ItemDescription_ETC");
  host.Step();

  // One more focused second: reached.
  clock.AdvanceSeconds(1);
  // The order matters: the first call takes in the newly focused second, and the second carries it
  // to the saved record. That then reads 599 + 1 = 600, and the server, on the same clock, has
  // also seen 600.
  ApplicationLifecycleClock::UpdateFocusTime();
  ApplicationLifecycleClock::UpdateConnectionTime();
  popup->SetConnectionTime(Saved()->connectionTime);
  EXPECT_EQ(Item_ConnectionReward::ViewType::CanReceive, popup->List_ConnectionReward[0]->viewType());
  // Set up just before the claim, with a recording client on the same object, so the event sent
  // for the claim can be checked by its text.
  engine::GameObject* events = engine::GameObject::Create(std::string(AppEventManager::ObjectName));
  auto* korva = events->AddComponent<RecordingKorvaClient>();
  events->AddComponent<AppEventManager>();
  ASSERT_TRUE(Tap(popup->List_ConnectionReward[0]->transform()->Find("BG_CheckReward")));
  Settle([&] { return Listed(); });
  EXPECT_EQ("500", ServerValue("Item_ETC_Gold"));
  EXPECT_EQ(std::vector<std::string>{"Item_ETC_Gold x500"}, Rewarded());
  EXPECT_EQ(Item_ConnectionReward::ViewType::Received, popup->List_ConnectionReward[0]->viewType());
  // The server keeps its own flags for the day as JSON. They must match the device's flags checked
  // next, or the two sides would disagree about what is left to claim.
  const Json day = Json::parse(ServerValue("#playtime_Reward_Base_Connection_Reward_01_0"));
  EXPECT_EQ(Json::array({true, false, false, false, false}), day["free"]);
  EXPECT_EQ(std::vector<bool>({true, false, false, false, false}), Saved()->receivedReward);
  EXPECT_NE(korva->calls.end(), std::find(korva->calls.begin(), korva->calls.end(),
                                          "ConnectionRewardGet(Reward_Base_Connection_Reward_01/0)"));
  // Its pass reward is still waiting: the cell and the lobby's rule say so.
  EXPECT_EQ(Item_ConnectionReward::ViewType::CanReceive,
            popup->List_ConnectionRewardBattlePass[0]->viewType());
  EXPECT_TRUE(core->CheckCanGetConnectionReward());
}

TEST_F(DailyRewardsLoopbackTest, TheMarkerSitsOnTheLastReachedStep) {
  // The steps lie at 10, 30, 60, 90 and 120 minutes. After 45 the second is the last one reached,
  // so index 1; 120 reaches the fifth, index 4. After 5 none is reached and the marker rests on
  // index 0.
  for (const auto& [minutes, marker] : {std::pair{45, 1}, std::pair{5, 0}, std::pair{120, 4}}) {
    SaveRecord(minutes * 60);
    UI_PopUp_ConnectionReward* popup =
        popUps->ShowAndGet<UI_PopUp_ConnectionReward>(UI_PopUp_ConnectionReward::Name, true);
    ASSERT_NE(nullptr, popup);
    // The data is put into the popup by hand and drawn with SetView, which leaves out the
    // asynchronous loading: this test is about the drawing rule alone.
    popup->connectionRewardDataset = core->GetConnectionRewardDataset().begin()->second;
    popup->currentConnectionData = Saved();
    popup->SetView();
    for (size_t j = 0; j < popup->Obj_SelectedList.size(); ++j)
      EXPECT_EQ(static_cast<int>(j) == marker, Shown(popup->Obj_SelectedList[j]))
          << minutes << " min, step " << j;
    EXPECT_EQ(minutes >= 10 ? Item_ConnectionReward::ViewType::CanReceive
                            : Item_ConnectionReward::ViewType::CannotReceive,
              popup->List_ConnectionReward[0]->viewType());
  }
}

TEST_F(DailyRewardsLoopbackTest, BothPopupsAreDrawnInsideTheWindow) {
  // Must come before the window opens, as SDL picks its driver then. The final 0 keeps a driver
  // already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // 35 minutes with the first free reward taken brings three looks into one picture: the 10-minute
  // step received, the 30-minute one ready, the later ones out of reach.
  SaveRecord(35 * 60, {true, false, false, false, false});
  LookUpPlayTime();
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  for (const std::string_view name : {UI_PopUp_DailyBonus::Name, UI_PopUp_ConnectionReward::Name}) {
    engine::Component* popup = nullptr;
    if (name == UI_PopUp_DailyBonus::Name)
      popup = OpenCheckIn();
    else
      popup = OpenPlayTime();
    ASSERT_NE(nullptr, popup);
    rewardstest::PictureSize picture;
    ASSERT_NO_FATAL_FAILURE(
        rewardstest::SavePicture(*window, host, temp.path() / (std::string(name) + ".png"), picture));
    ASSERT_NO_FATAL_FAILURE(rewardstest::ExpectPanelInside(popup->transform(), picture));
    // Hidden so that the next round's picture does not include this popup.
    popUps->Hide(name);
  }
}

}  // namespace dailyrewardsloopback
}  // namespace halvane

namespace halvane::dailyrewardsloopback {

TEST_F(DailyRewardsLoopbackTest, TheBackKeyClosesThePlayTimePopupThroughItsOwnClose) {
  SaveRecord(0);
  LookUpPlayTime();
  ASSERT_NE(nullptr, OpenPlayTime());
  // Confirms that the popup counts as in view beforehand; without this, the closing check at the
  // end could pass for a popup that never showed.
  ASSERT_TRUE(popUps->CheckIsView(UI_PopUp_ConnectionReward::Name));
  // The key is read over a lobby.
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  BackKeyManager* keys = core->backKeyManager.Get();
  ASSERT_NE(nullptr, keys);
  // Called directly in place of a key press; the frame after it lets the closing take effect
  // before the check.
  keys->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(popUps->CheckIsView(UI_PopUp_ConnectionReward::Name));
}

}  // namespace halvane::dailyrewardsloopback
