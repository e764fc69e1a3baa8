// The idle-hunting claim, the quick loot and the chapter star chests against the local server on
// loopback: taps through the event system, the server's grants in its store and the client's,
// the checks that send nothing, and the popups drawn under SDL's offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "engine/DeviceClock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "hub/ShopLinks.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/AutoRewardClaimRequests.h"
#include "server/AutoRewardRequests.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "support/AutoRewardRows.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/rewards/RewardsPopupPicture.h"
#include "ui/rewards/hunting/HuntingRewards.h"
#include "ui/rewards/hunting/UI_PopUp_Chapter_StarReward.h"
#include "ui/rewards/hunting/UI_PopUp_Hunting_Autometic_Skip.h"
#include "ui/rewards/hunting/UI_Popup_Hunting_Autometic_Reward.h"
#include "window/GameWindow.h"

namespace halvane {
namespace huntingrewardsloopback {

using Json = nlohmann::ordered_json;
using base::DateTime;
using popuptest::Row;
using popuptest::WriteSchema;

// The AutoReward_Quick_Loot_AD row names this key in its last column, and SetUp adds a Game_Base
// row under the same key, so the two must stay spelled alike.
constexpr const char* AdKey = "Game_Base_AD_Movie_QuickLoot";
constexpr const char* ChestAdKey = "Game_Base_AD_Movie_2xChapterStarReward";
// The suite's clock starts here and moves only when Second() is called, so a hunt of 30 minutes
// stays exactly 30 minutes long however many frames a test pumps. Noon also keeps a few seconds of
// play far from the change of the UTC day.
const DateTime Noon(2026, 1, 7, 12, 0, 0, 0, base::DateTimeKind::Utc);
// A tick is 100 ns: 60 seconds of 10,000,000 ticks each.
constexpr int64_t TicksPerMinute = 600'000'000;

// One pistol, counted as a weapon because of its Schema and not its key; the room checks of the
// claim and the chest depend on that.
MSP_ItemData Weapon(const std::string& key) {
  MSP_ItemData item;
  item.Key = key;
  item.Schema = std::string("Item_Weapon_Pistol");
  item.Count = 1;
  item.Grade = 1;
  return item;
}

// Runs client and server in one process against one hand-moved clock. The same rows reach both
// sides: written as content files for the server and set directly on the client's manager. Tests
// then prepare the server's store through the Server* helpers, open a popup, tap it by path and
// compare the server's values with the client's.
class HuntingRewardsLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  // Order matters: the rows are built, written to the content folder and the server's clock is
  // chosen before the server starts; the client's tables are filled before the login, so the first
  // request already finds them.
  void SetUp() override {
    auto add = [this](const char* key, int32_t var0, std::vector<float> var1, std::vector<float> var2,
                      const char* var5 = "") {
      autoRows[key] = testsupport::AutoRewardRow(key, var0, std::move(var1), std::move(var2), var5);
    };
    // A rate is the midpoint of the first two numbers times the third: (10 + 20) / 2 x 1 = 15
    // gold. Chapter 2 has a factor of 2 and so gives 30, which lets a test tell which chapter's
    // row was read.
    add("AutoReward_Chapter_1", 0, {10, 20, 1}, {4, 8, 1});  // 15 gold and 6 experience a minute
    add("AutoReward_Chapter_2", 0, {10, 20, 2}, {4, 8, 1});
    // Minutes: the claim's clock stops at 720 x 60 = 43,200 seconds, shown as 12:00:00.
    add("AutoReward_Time_Limit", 720, {}, {});
    // Ten uses a day in total, each worth 120 minutes, and the order in which the kinds are
    // offered. The limits of the kinds add up to 2 + 2 + 3 = 7, below the total, so a day can have
    // uses left while every kind is spent.
    add("AutoReward_Quick_Loot_Cnt", 10, {120}, {},
        R"(["AutoReward_Quick_Loot_Free", "AutoReward_Quick_Loot_AD", "AutoReward_Quick_Loot_Dia"])");
    add("AutoReward_Quick_Loot_Free", 2, {}, {});
    add("AutoReward_Quick_Loot_AD", 2, {}, {}, AdKey);
    // Three uses, priced from a base of 100 and a step of 50: 150, 200 and 250.
    add("AutoReward_Quick_Loot_Dia", 3, {100, 50}, {});
    ads[AdKey] = Row<MSP_Game_Base>(AdKey);
    ads[AdKey]->Var_2 = std::vector<int32_t>{3, 2, 60};
    ads[ChestAdKey] = Row<MSP_Game_Base>(ChestAdKey);
    ads[ChestAdKey]->Var_2 = std::vector<int32_t>{3, 2, 60};
    // Tab 0 holds the weapons and has only three places, so a test can fill it or overfill it with
    // a few records.
    for (const auto& [tab, count] : {std::pair{0, 3}, std::pair{1, 10}, std::pair{3, 10}}) {
      const std::string key = "Inventory_" + std::to_string(tab);
      inventory[key] = Row<MSP_Inventory>(key);
      inventory[key]->BaseInventoryCount = count;
    }
    for (const char* key :
         {"Item_ETC_Gold", "Item_ETC_Hero_Exp_0", "Item_ETC_Hero_Exp_1", "Item_ETC_Diamond"}) {
      etc[key] = Row<MSP_Item_ETC>(key);
      etc[key]->ETCType = 1;
      etc[key]->ItemIcon = std::string("Items/Icon_") + key;
      etc[key]->NameText_Key = std::string("Name_") + key;
    }
    auto weapon = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_1");
    weapon->WeaponType = 1;
    weapons["Item_Weapon_1"] = weapon;
    chapters["MainChapter_1"] = Row<MSP_MainChapter>("MainChapter_1");
    chapters["MainChapter_1"]->StageCnt = std::vector<base::Text>{base::Text("Chapter1_Stage1")};
    chapters["MainChapter_1"]->StartRewardKey = std::string("StarReward_Chapter_1");
    // Var_0 gives the stars each chest needs. Var_1, Var_2 and Var_3 run in parallel, one inner
    // list per chest: keys, schemas and counts. Chest 0 is 500 gold and 20 diamonds, chest 1 three
    // single pistols, chest 2 one hero. A change to one list needs the same change in the other
    // two.
    chests["StarReward_Chapter_1"] = Row<MSP_StarReward>("StarReward_Chapter_1");
    chests["StarReward_Chapter_1"]->Var_0 = std::vector<int32_t>{1, 2, 3};
    chests["StarReward_Chapter_1"]->Var_1 = std::string(
        R"([["Item_ETC_Gold","Item_ETC_Diamond"],["Item_Weapon_1","Item_Weapon_1","Item_Weapon_1"],["Costume_Plain"]])");
    chests["StarReward_Chapter_1"]->Var_2 = std::string(
        R"([["Item_ETC","Item_ETC"],["Item_Weapon_Pistol","Item_Weapon_Pistol","Item_Weapon_Pistol"],["Costume"]])");
    chests["StarReward_Chapter_1"]->Var_3 = std::string(R"([[500,20],[1,1,1],[1]])");
    for (const char* key : {"Costume_1", "Costume_Plain"}) {
      auto costume = Row<MSP_Costume>(key);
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
    content = temp.path() / "content";
    WriteSchema(content, chapters);
    WriteSchema(content, chests);
    WriteSchema(content, costumes);
    WriteSchema(content, types);
    WriteSchema(content, autoRows);
    WriteSchema(content, inventory);
    WriteSchema(content, etc);
    WriteSchema(content, weapons);
    WriteSchema(content, ads);
    // Must be set before StartServerAndHub. With it the server measures hunts and days by the
    // clock the tests move, not by the machine's.
    serverClock = [this] { return clock.UtcNow().Ticks(); };
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    core->mspManager->Set_AutoReward(autoRows);
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Item_ETC(etc);
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    core->mspManager->Set_Game_Base(ads);
    core->mspManager->Set_MainChapter(chapters);
    core->mspManager->Set_StarReward(chests);
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Status_Type(types);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }

  void TearDown() override {
    // Tests install a ReadyVideo that lives in the test body and is gone by now; the link is
    // cleared so that no later test starts with a pointer to it.
    RewardedVideoLink::SetInstance(nullptr);
    LoopbackPopUpTest::TearDown();
    // The server reads this suite's clock: it stops before the clock goes.
    server.reset();
  }
  // Today's quick-loot uses as the server keeps them.
  void ServerUses(int32_t free, int32_t ad, int32_t diamond) {
    // The counts are stored with the day they belong to, as whole days of 864,000,000,000 ticks.
    // The integer division drops the hour, so noon and midnight of one day give the same number.
    SetServerValue(server::QuickLootKeys::Day,
                   std::to_string(clock.UtcNow().Ticks() / (24 * 60 * TicksPerMinute)));
    SetServerValue(server::QuickLootKeys::Free, std::to_string(free));
    SetServerValue(server::QuickLootKeys::Ad, std::to_string(ad));
    SetServerValue(server::QuickLootKeys::Diamond, std::to_string(diamond));
  }
  // The quick loot as the lobby's button opens it: shown inactive, visible once the counts came.
  UI_PopUp_Hunting_Autometic_Skip* OpenQuickLoot() {
    // Returns null when the popup, its link or the answer with the counts does not come, so
    // callers assert on the result before using it. Opening it again while it is open gives the
    // same instance and draws it anew.
    engine::GameObject* object = popUps->ShowObject(UI_PopUp_Hunting_Autometic_Skip::Name, false);
    auto* link = object ? object->GetComponent<AutoHuntingSkipPopupLink>() : nullptr;
    if (!link) return nullptr;
    bool done = false;
    link->SetView([&done] { done = true; });
    if (!::nettest::PumpUntil(host, [&] { return done; })) return nullptr;
    // A frame of zero seconds: the layout catches up while the countdowns stand still.
    host.Step(0);
    return object->GetComponent<UI_PopUp_Hunting_Autometic_Skip>();
  }
  // A lobby chest of chapter 1 with the stars held, and the claim popup it opens.
  MainMenu_UI_Chapter_StarReward* LobbyChest(int32_t index, int32_t stars) {
    // The image and both sprite names are filled in before SetView, because the chest's picture is
    // expected to be right as soon as this returns. The stars passed here are the client's view
    // only; a claim on the server needs ServerStars as well.
    engine::GameObject* object = engine::GameObject::Create("StarReward_" + std::to_string(index));
    auto* chest = object->AddComponent<MainMenu_UI_Chapter_StarReward>();
    chest->Btn_Img = object->AddComponent<engine::Image>();
    chest->StarClear_Sprite = "Icon_StarChest";
    chest->StarClear_Sprite_Disable = "Icon_StarChest_Open";
    chest->SetView("MainChapter_1", index, stars);
    return chest;
  }
  UI_PopUp_Chapter_StarReward* OpenChest(MainMenu_UI_Chapter_StarReward* chest) {
    chest->ClickSelf();
    host.Step(0);
    return popUps->Get<UI_PopUp_Chapter_StarReward>(UI_PopUp_Chapter_StarReward::Name);
  }
  // Counts the room requests; the answer holds one weapon in a tab of three.
  int roomAsks = 0;
  void CountRoomAsks() {
    // Takes the place of the server's own answer to protocol 2001 for the rest of the test. The
    // handler writes to this fixture, which holds because TearDown stops the server before the
    // fixture's members go.
    server->Requests().SetProtocolHandler(2001, [this](server::RequestContext&) {
      ++roomAsks;
      // Only weapons can fail here. One is held of three, so two more fit and three do not; a
      // maximum of 0 for armour and heroes means no limit.
      Json answer{{"CurrentCount_Inventory_WeaponTab", 1},
                  {"CurrentCount_Inventory_ArmorTab", 0},
                  {"CurrentCount_Hero", 0},
                  {"MaxSlotCount_Inventory_WeaponTab", 3},
                  {"MaxSlotCount_Inventory_ArmorTab", 0},
                  {"MaxSlotCount_Hero", 0}};
      return server::ProtocolAnswer::Ok(answer);
    });
  }
  // A JSON list with one entry for each star won on the chapter's single stage: "[0]" is one star,
  // "[0,1,2]" all three.
  void ServerStars(const std::string& stars) { SetServerValue("StageStarClearData_Chapter1_Stage1", stars); }

  static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  UI_Popup_Hunting_Autometic_Skip_Warning* Warning() {
    // Null until the warning has been opened, so the waits test the pointer before they look at
    // its panels.
    return popUps->Get<UI_Popup_Hunting_Autometic_Skip_Warning>(
        UI_Popup_Hunting_Autometic_Skip_Warning::Name);
  }

  static std::string PathOf(const engine::Transform* node) { return rewardstest::PathOf(node); }
  // The path is relative to the popup, but the driver wants it from the scene's root, hence
  // PathOf. False when the popup is closed, the node is missing or the tap does not reach it. The
  // frame runs in any case, so what the tap set off has begun on return.
  bool Tap(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    engine::Transform* node = root ? root->transform()->Find(path) : nullptr;
    engine::UiDriver finger;
    const bool reached = node && finger.Tap(PathOf(node));
    host.Step();
    return reached;
  }
  // A timeout is recorded as a failure but does not end the test; pointers that depend on the wait
  // still need their own ASSERT afterwards.
  void Settle(const std::function<bool()>& until) { EXPECT_TRUE(::nettest::PumpUntil(host, until)); }
  // Frames without any time passing. Before a check that something did not happen, they give a
  // stray request or popup the chance to show itself.
  void Frames(int n = 5) {
    for (int i = 0; i < n; ++i) host.Step(0);
  }
  std::string TextOf(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    engine::Transform* node = root ? root->transform()->Find(path) : nullptr;
    auto* text = node ? node->GetComponent<engine::TextMeshText>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // One second of real time for the popups' clocks.
  void Second() {
    // The clock and the frame time move by the same second. The server reads this clock too, so
    // its time goes along with the popups'.
    clock.AdvanceSeconds(1);
    host.Step(1.0);
  }
  bool Open(std::string_view popup) { return popUps->CheckIsView(popup); }
  void SetServerValue(const std::string& key, const std::string& value) {
    server->Requests().WithStore([&](server::AccountStore& s) {
      s.SetPlayerData(account, key, value);
      return 0;
    });
  }
  // A key the server has never written counts as 0, so an amount can be compared before the first
  // grant.
  double ServerAmount(const std::string& key) {
    const std::string value = ServerValue(key);
    return value.empty() ? 0 : std::stod(value);
  }
  // The hunt began `minutes` ago on the server's clock.
  void HuntFor(int64_t minutes) {
    // The server works out a claim from this start time, not from the amounts handed to the popup.
    // With chapter 1's rates, 30 minutes give 450 gold and 180 experience.
    SetServerValue(server::AutoRewardHunt::StartKey,
                   std::to_string(clock.UtcNow().Ticks() - minutes * TicksPerMinute));
  }

  // The time and amounts are for display only; what is granted depends on HuntFor. `done` runs
  // after a claim the server accepted and not after a refused one.
  UI_Popup_Hunting_Autometic_Reward* OpenClaim(int64_t overSecond, double gold, double exp0, double exp1,
                                               const std::vector<MSP_ItemData>& items,
                                               std::function<void()> done = nullptr) {
    auto* popup =
        popUps->ShowAndGet<UI_Popup_Hunting_Autometic_Reward>(UI_Popup_Hunting_Autometic_Reward::Name, true);
    if (popup) popup->SetView(overSecond, gold, exp0, exp1, items, std::move(done));
    host.Step(0);
    return popup;
  }
  std::vector<std::string> DialogItems() {
    std::vector<std::string> shown;
    // The dialog's item form only: its description form keeps the rows of an earlier list.
    auto* dialog = popUps->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
    // An empty list therefore also means that the dialog is closed or shows a plain question. The
    // quick-loot test uses this to tell the full-tab warning from the loot, as both use the same
    // dialog.
    if (dialog && dialog->ItemViewPanel && dialog->ItemViewPanel->activeSelf())
      for (int32_t row = 0; row < dialog->CellDataSet.Count(); ++row)
        for (const auto& item : dialog->CellDataSet.Item(row)._data)
          if (item) shown.push_back(item->Key.str() + " x" + base::ToString(item->Count));
    return shown;
  }

  // Declared before scopedClock, which is built from it and so has to go first at destruction. The
  // server belongs to the base class and would outlive this member, which is why TearDown stops it
  // by hand.
  engine::ManualClock clock{Noon};
  engine::ScopedClock scopedClock{clock};
  testsupport::TempDir temp;
  SchemaDictionary<MSP_AutoReward> autoRows;
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Item_ETC> etc;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  SchemaDictionary<MSP_Game_Base> ads;
  SchemaDictionary<MSP_MainChapter> chapters;
  SchemaDictionary<MSP_StarReward> chests;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Status_Type> types;
};

// ---- the claim ----

TEST_F(HuntingRewardsLoopbackTest, ClaimTimeCountsOnToTheCapAndStaysThere) {
  struct Case {
    int64_t overSecond;
    std::string firstTick, threeLater;
  };
  // The cases lie at zero, one second below the cap, on it and above it. 43,199 seconds become
  // 43,200 with the first tick and stay there; 54,000 are cut to 43,200 at once.
  const std::vector<Case> cases{{0, "00:00:01", "00:00:04"},
                                {720 * 60 - 1, "12:00:00", "12:00:00"},
                                {720 * 60, "12:00:00", "12:00:00"},
                                {900 * 60, "12:00:00", "12:00:00"}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, OpenClaim(c.overSecond, 15, 0, 0, {}));
    // No time has passed yet, but the popup counts its first second on opening: from 0 the label
    // already reads 00:00:01, and three real seconds later 00:00:04.
    Frames(1);
    EXPECT_EQ(c.firstTick, TextOf(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Time/Text_Time"))
        << c.overSecond;
    for (int i = 0; i < 3; ++i) Second();
    EXPECT_EQ(c.threeLater, TextOf(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Time/Text_Time"))
        << c.overSecond;
    popUps->Hide(UI_Popup_Hunting_Autometic_Reward::Name);
  }
  // Elapsed time is in seconds, the limit in minutes.
  EXPECT_EQ(1, UI_Popup_Hunting_Autometic_Reward::NextElapsed(0, 720));
  EXPECT_EQ(720 * 60, UI_Popup_Hunting_Autometic_Reward::NextElapsed(720 * 60, 720));
}

TEST_F(HuntingRewardsLoopbackTest, ClaimGridListsTheGatheredAmountsThenTheItemsWithTheChaptersRates) {
  // The rates below come from the row of this chapter: 30 gold a minute, where chapter 1 would
  // show 15.
  core->userSecureDataManager->SetData("MaxClearedChapter", 2);
  auto* popup =
      OpenClaim(600, 0, 0, 50, {Weapon("Item_Weapon_1"), Weapon("Item_Weapon_1"), Weapon("Item_Weapon_1")});
  ASSERT_NE(nullptr, popup);
  // Amounts of zero get no cell. Gold and the first experience are left out, so the 50 of the
  // second experience comes first and the three weapons follow, four cells in one row.
  ASSERT_EQ(1, popup->CellDataSet.Count());
  const auto& row = popup->CellDataSet.Item(0)._data;
  ASSERT_EQ(4u, row.size());
  EXPECT_EQ("Item_ETC_Hero_Exp_1", row[0]->Key.str());
  EXPECT_DOUBLE_EQ(50, row[0]->Count);
  EXPECT_EQ("Item_Weapon_1", row[3]->Key.str());
  EXPECT_EQ(3u, popup->_itemList_Weapon.size());
  EXPECT_FALSE(popup->obj_emptyPanel->activeSelf());
  EXPECT_EQ("30/m", TextOf(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Rates/Text_Gold"));
  EXPECT_EQ("6/m", TextOf(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Rates/Text_Exp0"));
  EXPECT_EQ("Icons/Items/Icon_Item_ETC_Gold", popup->image_costGold->sprite());
  // Nothing gathered: the empty panel.
  OpenClaim(0, 0, 0, 0, {});
  // The popup was still open, so the second OpenClaim filled the same instance again and the old
  // pointer shows the new, empty state.
  EXPECT_TRUE(popup->obj_emptyPanel->activeSelf());
  EXPECT_EQ(0, popup->CellDataSet.Count());
}

TEST_F(HuntingRewardsLoopbackTest, ReceiveGrantsTheServersHuntAndShowsWhatItAnswered) {
  // The popup is opened below with the same 450 and 180 that the server reaches by itself: 30 x 15
  // and 30 x 6.
  HuntFor(30);
  int completed = 0;
  ASSERT_NE(nullptr, OpenClaim(30 * 60, 450, 180, 0, {}, [&] { ++completed; }));
  ASSERT_TRUE(Tap(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Btn_Receive"));
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x450", "Item_ETC_Hero_Exp_0 x180"}), DialogItems());
  // Its one button reads as a confirmation, on the dialog's first use too.
  auto* dialog = popUps->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_TRUE(dialog && dialog->YesBtn_text);
  // The button's caption is read only after another frame, once the dialog has settled its texts.
  host.Step();
  EXPECT_EQ(GameUtils::I2Format("UI_Common_Button_Confirm"), dialog->YesBtn_text->text());
  EXPECT_EQ(1, completed);
  EXPECT_FALSE(Open(UI_Popup_Hunting_Autometic_Reward::Name));
  EXPECT_EQ("450", ServerValue("Item_ETC_Gold"));
  // The item data set reloaded: the client's wallet holds the server's amount.
  Settle([&] { return core->userSecureDataManager->GetData_Double("Item_ETC_Gold", 0) == 450; });
}

TEST_F(HuntingRewardsLoopbackTest, ReceiveWithoutRoomForTheWeaponsSendsNothing) {
  // Capacity 3: two held and one gathered fit exactly, two gathered do not.
  for (int slot = 0; slot < 2; ++slot)
    core->EquipmentDataSet()[0][slot] = std::make_shared<MSP_ItemData>(Weapon("Item_Weapon_1"));
  // The arguments are capacity, held and gathered: 2 + 1 fills the three places exactly, 2 + 2
  // needs a fourth.
  EXPECT_TRUE(UI_Popup_Hunting_Autometic_Reward::HasRoom(3, 2, 1));
  EXPECT_FALSE(UI_Popup_Hunting_Autometic_Reward::HasRoom(3, 2, 2));
  // The server has 450 gold ready to give, so the zero at the end shows that no claim was sent,
  // not that there was nothing to claim.
  HuntFor(30);
  ASSERT_NE(nullptr, OpenClaim(30 * 60, 450, 0, 0, {Weapon("Item_Weapon_1"), Weapon("Item_Weapon_1")}));
  ASSERT_TRUE(Tap(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Btn_Receive"));
  Frames();
  EXPECT_TRUE(Open(UI_Information::Name));
  EXPECT_TRUE(Open(UI_Popup_Hunting_Autometic_Reward::Name));
  EXPECT_EQ(0, ServerAmount("Item_ETC_Gold"));
}

TEST_F(HuntingRewardsLoopbackTest, ARefusedClaimClosesWithoutAWord) {
  // The request itself succeeds and the refusal stands in the body, so this is the path of an
  // answered claim, not of a network error.
  server->Requests().SetProtocolHandler(3401, [](server::RequestContext&) {
    return server::ProtocolAnswer::Ok(Json{{"resultType", 2}});
  });
  int completed = 0;
  ASSERT_NE(nullptr, OpenClaim(60, 15, 0, 0, {}, [&] { ++completed; }));
  ASSERT_TRUE(Tap(UI_Popup_Hunting_Autometic_Reward::Name, "Panel/Btn_Receive"));
  Settle([&] { return !Open(UI_Popup_Hunting_Autometic_Reward::Name); });
  Frames();
  EXPECT_FALSE(Open(UI_PopUp_Common_YesNo::Name));
  EXPECT_EQ(0, completed);
}

// ---- quick loot ----

// A video that is always ready, so the client's own ad check offers the video.
struct ReadyVideo final : RewardedVideoLink {
  // Only availability is answered. No video ever plays; the tests call AfterAdsAction themselves
  // in place of its reward.
  bool IsAvailable_Video() const override { return true; }
};

TEST_F(HuntingRewardsLoopbackTest, QuickLootOffersTheFirstKindOfTheOrderWithAUseOfItsOwn) {
  auto* popup = OpenQuickLoot();
  ASSERT_NE(nullptr, popup);
  // In order: 5 uses in all, 1 free, 2 by video, 3 by diamonds, 120 minutes each, then the video's
  // row and the prices. The free limit differs from the content's 2, so the cases follow these
  // numbers and not the loaded rows.
  popup->_huntinAutometicSkipData =
      UI_PopUp_Hunting_Autometic_Skip::Huntin_Autometic_Skip_Data(5, 1, 2, 3, 120, AdKey, {100, 50});
  using K = QuickLootType;
  struct Case {
    int32_t free, ad, diamond;
    std::optional<K> offered;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0, K::AutoReward_Quick_Loot_Free},
                                         {1, 0, 0, K::AutoReward_Quick_Loot_AD},
                                         {1, 2, 0, K::AutoReward_Quick_Loot_Dia},
                                         {1, 2, 3, std::nullopt}})
    EXPECT_EQ(c.offered, popup->OfferedKind(c.free, c.ad, c.diamond)) << c.free << c.ad << c.diamond;
  // A name that is no kind is never offered.
  EXPECT_EQ(K::CheckUserData, UI_PopUp_Hunting_Autometic_Skip::ParseKind("AutoReward_Quick_Loot_Gem"));
  popup->_prioritySkipTypes = {K::CheckUserData, K::AutoReward_Quick_Loot_Dia};
  EXPECT_EQ(K::AutoReward_Quick_Loot_Dia, popup->OfferedKind(0, 0, 0));
  // The n-th diamond use of the day costs base + step x n: with two made, the third is 250.
  EXPECT_EQ(250.0f, popup->DiamondPrice(2));
  // Three uses made is the limit, so there is no fourth price.
  EXPECT_EQ(std::nullopt, popup->DiamondPrice(3));
}

TEST_F(HuntingRewardsLoopbackTest, AFreeQuickLootGrantsTheMinutesYieldOnTheServer) {
  auto* popup = OpenQuickLoot();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(QuickLootType::AutoReward_Quick_Loot_Free, popup->_curReqType);
  EXPECT_EQ("Uses left today: 10",
            TextOf(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/RemainCount/Text_RemainCount"));
  EXPECT_EQ("Receive 120 minutes of hunting rewards at once.",
            TextOf(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/Text_Description"));
  ASSERT_TRUE(Tap(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/CanBuy/Btn_Receive"));
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  // 120 minutes at 15 gold and 6 experience: 1,800 and 720.
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x1800", "Item_ETC_Hero_Exp_0 x720"}), DialogItems());
  EXPECT_EQ(1800, ServerAmount("Item_ETC_Gold"));
  // The client's own count follows the server's answer; the next offer is chosen from it.
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int(UI_PopUp_Hunting_Autometic_Skip::CountFreeKey, 0));
  ASSERT_TRUE(Tap(UI_PopUp_Common_YesNo::Name, "Panel/Buttons/ButtonRow/Button_Yes"));
  EXPECT_FALSE(Open(UI_PopUp_Hunting_Autometic_Skip::Name));
}

TEST_F(HuntingRewardsLoopbackTest, QuickLootPanelsFollowTheDaysTotalNotTheKindsLimits) {
  struct Case {
    int32_t totalLimit;
    bool claimPanel;
    std::string remain;
  };
  // Every kind is at its own limit, 2 + 2 + 3 = 7 uses. Under a total of 7 nothing is left and the
  // closed panel shows; under 10 three uses remain and the claim panel stays, although no kind can
  // serve them.
  ServerUses(2, 2, 3);
  for (const Case& c :
       std::vector<Case>{{7, false, "Uses left today: 0"}, {10, true, "Uses left today: 3"}}) {
    auto* popup = OpenQuickLoot();
    ASSERT_NE(nullptr, popup);
    // The limit is written into the live popup and the second opening draws with it. That works
    // only on the same instance, which the next line asserts.
    popup->_huntinAutometicSkipData.limitCount = c.totalLimit;
    ASSERT_EQ(popup, OpenQuickLoot());
    EXPECT_EQ(c.claimPanel, Shown(popup->_canBuy)) << c.totalLimit;
    EXPECT_EQ(!c.claimPanel, Shown(popup->_cantBuy)) << c.totalLimit;
    EXPECT_EQ(!c.claimPanel, Shown(popup->_panel_Guard)) << c.totalLimit;
    EXPECT_EQ(c.claimPanel, Shown(popup->_panel_RemainCount)) << c.totalLimit;
    EXPECT_EQ(c.remain, TextOf(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/RemainCount/Text_RemainCount"));
    // Every kind at its own limit: the offered kind stays as made, diamonds.
    EXPECT_EQ(QuickLootType::AutoReward_Quick_Loot_Dia, popup->_curReqType);
    popUps->Hide(UI_PopUp_Hunting_Autometic_Skip::Name);
  }
}

TEST_F(HuntingRewardsLoopbackTest, ADiamondQuickLootShowsItsPriceAndLeavesTheClosedPopupClosed) {
  // Free and video uses are spent and two diamond uses made, so the third one is offered at 100 +
  // 50 x 3 = 250.
  ServerUses(2, 2, 2);
  auto* popup = OpenQuickLoot();
  ASSERT_NE(nullptr, popup);
  // After the account's first request, which gives a new account its starting amounts.
  SetServerValue("Item_ETC_Diamond", "1000");
  // The client's wallet is set as well, because the warning shows the amount held on the device
  // beside the price.
  core->userSecureDataManager->SetDiamond(1000);
  ASSERT_TRUE(Tap(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/CanBuy/Btn_Receive"));
  Settle([&] { return Open(UI_Popup_Hunting_Autometic_Skip_Warning::Name); });
  auto* warning = Warning();
  ASSERT_NE(nullptr, warning);
  EXPECT_TRUE(Shown(warning->_diamondInfo));
  EXPECT_EQ("1,000/250",
            TextOf(UI_Popup_Hunting_Autometic_Skip_Warning::Name, "Panel/DiamondInfo/Text_RemainDiamond"));
  ASSERT_TRUE(Tap(UI_Popup_Hunting_Autometic_Skip_Warning::Name, "Panel/DiamondInfo/Btn_Confirm"));
  // The quick loot closes at the confirmation; the use's answer leaves it closed.
  EXPECT_FALSE(Open(UI_PopUp_Hunting_Autometic_Skip::Name));
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  Frames();
  // OpenQuickLoot makes this popup visible once its counts arrive. The answer to a use brings
  // counts too, and they must not bring the closed popup back.
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(750, ServerAmount("Item_ETC_Diamond"));
  EXPECT_EQ("3", ServerValue(server::QuickLootKeys::Diamond));
}

TEST_F(HuntingRewardsLoopbackTest, AnAdQuickLootWithoutAVideoIsOfferedAndSentAsADiamondUse) {
  // The free uses are spent, so video is next in the order, but no video link is installed in this
  // test.
  ServerUses(2, 0, 0);
  auto* popup = OpenQuickLoot();
  ASSERT_NE(nullptr, popup);
  // After the account's first request, which gives a new account its starting amounts.
  SetServerValue("Item_ETC_Diamond", "1000");
  core->userSecureDataManager->SetDiamond(1000);
  ASSERT_EQ(QuickLootType::AutoReward_Quick_Loot_AD, popup->_curReqType);
  ASSERT_TRUE(Tap(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/CanBuy/Btn_Receive"));
  // The missing video turns the offer into the day's first diamond use, 100 + 50 x 1 = 150. The
  // server must book it under diamonds and leave the video count at 0.
  Settle([&] { return Warning() && Shown(Warning()->_diamondInfo); });
  ASSERT_NE(nullptr, Warning());
  EXPECT_FALSE(Shown(Warning()->_button_AD));
  EXPECT_EQ("1,000/150",
            TextOf(UI_Popup_Hunting_Autometic_Skip_Warning::Name, "Panel/DiamondInfo/Text_RemainDiamond"));
  ASSERT_TRUE(Tap(UI_Popup_Hunting_Autometic_Skip_Warning::Name, "Panel/DiamondInfo/Btn_Confirm"));
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  EXPECT_EQ("1", ServerValue(server::QuickLootKeys::Diamond));
  EXPECT_EQ("0", ServerValue(server::QuickLootKeys::Ad));
  EXPECT_EQ(850, ServerAmount("Item_ETC_Diamond"));
}

TEST_F(HuntingRewardsLoopbackTest, AnAdQuickLootIsSentWhenTheVideosRewardArrives) {
  ReadyVideo video;
  RewardedVideoLink::SetInstance(&video);
  ServerUses(2, 0, 0);
  ASSERT_NE(nullptr, OpenQuickLoot());
  ASSERT_TRUE(Tap(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/CanBuy/Btn_Receive"));
  Settle([&] { return Warning() && Shown(Warning()->_button_AD); });
  ASSERT_TRUE(Tap(UI_Popup_Hunting_Autometic_Skip_Warning::Name, "Panel/Btn_AD"));
  Frames();
  EXPECT_EQ("0", ServerValue(server::QuickLootKeys::Ad));  // nothing before the reward
  // The tap only stores what is to happen after the video. Calling it plays the part of the
  // finished video, and only then does the request go out.
  ASSERT_TRUE(core->appLovinMaxManager->AfterAdsAction);
  core->appLovinMaxManager->AfterAdsAction();
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  EXPECT_EQ("1", ServerValue(server::QuickLootKeys::Ad));
  EXPECT_EQ(1800, ServerAmount("Item_ETC_Gold"));
}

TEST_F(HuntingRewardsLoopbackTest, AQuickLootOverAFullTabWarnsAndGoesOnWhenConfirmed) {
  // Weapon tab of 3: three held is full, not over; four is over.
  for (const int held : {3, 4}) {
    // The second pass writes slots 0 to 2 again and adds slot 3, one more than the tab holds. The
    // two passes also use up exactly the two free uses of the day.
    server->Requests().WithStore([&](server::AccountStore& s) {
      for (int slot = 0; slot < held; ++slot) s.SetPlayerRecord(account, server::ItemRecord, {0, slot, "x"});
      return 0;
    });
    // Read anew in each pass, since the first one has already granted 1,800.
    const double before = ServerAmount("Item_ETC_Gold");
    auto* popup = OpenQuickLoot();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(Tap(UI_PopUp_Hunting_Autometic_Skip::Name, "Panel/CanBuy/Btn_Receive"));
    Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
    if (held == 4) {
      EXPECT_TRUE(DialogItems().empty()) << "the warning, not the loot";
      EXPECT_EQ(before, ServerAmount("Item_ETC_Gold"));
      ASSERT_TRUE(Tap(UI_PopUp_Common_YesNo::Name, "Panel/Buttons/ButtonRow/Button_Yes"));
      // The warning and the loot share one dialog, so being open is not enough; the wait ends when
      // items are listed.
      Settle([&] { return Open(UI_PopUp_Common_YesNo::Name) && !DialogItems().empty(); });
    }
    EXPECT_EQ(before + 1800, ServerAmount("Item_ETC_Gold")) << held;
    ASSERT_TRUE(Tap(UI_PopUp_Common_YesNo::Name, "Panel/Buttons/ButtonRow/Button_Yes"));
  }
}

TEST_F(HuntingRewardsLoopbackTest, TheDaysEndFetchesTheCountsAnew) {
  ServerUses(2, 1, 0);
  auto* popup = OpenQuickLoot();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int(UI_PopUp_Hunting_Autometic_Skip::CountAdKey, 0));
  EXPECT_GT(popup->_secondsToReset, 0);
  EXPECT_LE(popup->_secondsToReset, 24 * 3600);
  // Two seconds before the reset; the server's day has turned by then.
  popup->_secondsToReset = 2;
  ServerUses(0, 0, 0);
  for (int i = 0; i < 3; ++i) Second();
  Settle([&] {
    return core->userSecureDataManager->GetData_Int(UI_PopUp_Hunting_Autometic_Skip::CountAdKey, 0) == 0;
  });
  // More than an hour left shows that a new countdown came with the counts; the old one would
  // stand at zero.
  EXPECT_GT(popup->_secondsToReset, 3600);
  EXPECT_EQ(QuickLootType::AutoReward_Quick_Loot_Free, popup->_curReqType);
}

// ---- star chests ----

TEST_F(HuntingRewardsLoopbackTest, AChestOfConsumablesIsClaimedAtOnceAndTheChestShowsItOpened) {
  CountRoomAsks();
  ServerStars("[0]");
  MainMenu_UI_Chapter_StarReward* chest = LobbyChest(0, 1);
  EXPECT_EQ("Icon_StarChest", chest->Btn_Img->sprite());
  auto* popup = OpenChest(chest);
  ASSERT_NE(nullptr, popup);
  ASSERT_EQ(2u, popup->itemDataList.size());
  ASSERT_TRUE(Tap(UI_PopUp_Chapter_StarReward::Name, "Panel/Btn_GetReward"));
  Settle([&] { return Open(UI_PopUp_Common_GetItems::Name); });
  // Gold and diamonds take no place in a tab, so the claim goes out without asking for room first.
  EXPECT_EQ(0, roomAsks);
  EXPECT_FALSE(Open(UI_PopUp_Chapter_StarReward::Name));
  EXPECT_EQ(500, ServerAmount("Item_ETC_Gold"));
  // The key is built from the chapter's number and the chest's index, here chapter 1 and chest 0.
  EXPECT_EQ("TRUE", core->userSecureDataManager->GetData("IsStarRewardAcquired_1_0").str());
  EXPECT_TRUE(chest->AlreadyGet());
  EXPECT_EQ("Icon_StarChest_Open", chest->Btn_Img->sprite());
}

TEST_F(HuntingRewardsLoopbackTest, AChestMustFitTheRoomTheServerReports) {
  using R = UI_PopUp_Chapter_StarReward::Room;
  struct Case {
    int32_t wanted;
    R room;
    bool fits;
  };
  // A room is held and maximum: 98 + 3 passes 100, 98 + 2 meets it exactly, and a maximum of 0
  // accepts any number.
  for (const Case& c : std::vector<Case>{{3, {98, 100}, false}, {2, {98, 100}, true}, {50, {10, 0}, true}})
    EXPECT_EQ(c.fits, UI_PopUp_Chapter_StarReward::Fits(c.wanted, c.room)) << c.wanted;
  // Weapons, armour and heroes are told by their schema; a weapon of five counts once.
  CountRoomAsks();
  auto* popup = OpenChest(LobbyChest(0, 1));
  ASSERT_NE(nullptr, popup);
  // The room check reads this list at the tap, so it can be replaced after opening; the chest's
  // own gold and diamonds would not have asked for room at all.
  popup->itemDataList = {Weapon("Item_Weapon_1"), Weapon("Item_Weapon_1"), Weapon("Item_Weapon_1")};
  popup->itemDataList[0].Count = 5;
  MSP_ItemData helmet, hero;
  helmet.Schema = std::string("Item_Armor_Helmet");
  hero.Schema = std::string("Costume");
  popup->itemDataList.push_back(helmet);
  popup->itemDataList.push_back(hero);
  ASSERT_TRUE(Tap(UI_PopUp_Chapter_StarReward::Name, "Panel/Btn_GetReward"));
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  EXPECT_EQ(3, popup->WeaponCount);
  EXPECT_EQ(1, popup->ArmorCount);
  EXPECT_EQ(1, popup->HeroCount);
  // One request covers all three kinds. The answer has one of three weapon places taken, so 1 + 3
  // does not fit, while armour and heroes have no limit.
  EXPECT_EQ(1, roomAsks);
  EXPECT_EQ("Inventory full", TextOf(UI_PopUp_Common_YesNo::Name, "Panel/TitleGroup/Text_Title"));
}

TEST_F(HuntingRewardsLoopbackTest, AChestThatDoesNotFitShowsNoVideo) {
  ReadyVideo video;
  RewardedVideoLink::SetInstance(&video);
  ServerStars("[0,1]");
  // The server's weapon tab (3) holds one: three more do not fit.
  server->Requests().WithStore([&](server::AccountStore& s) {
    s.SetPlayerRecord(account, server::ItemRecord, {0, 0, "x"});
    return 0;
  });
  // Emptied first, so that a stored action after the tap could only come from this tap.
  core->appLovinMaxManager->AfterAdsAction = nullptr;
  auto* popup = OpenChest(LobbyChest(1, 2));
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(Tap(UI_PopUp_Chapter_StarReward::Name, "Panel/Btn_GetReward_AD"));
  Settle([&] { return Open(UI_PopUp_Common_YesNo::Name); });
  EXPECT_FALSE(core->appLovinMaxManager->AfterAdsAction);
  EXPECT_TRUE(Open(UI_PopUp_Chapter_StarReward::Name));
  // No record on the server means that the chest can still be claimed once there is room.
  EXPECT_EQ("", ServerValue("IsStarRewardAcquired_1_1"));
}

TEST_F(HuntingRewardsLoopbackTest, AChestAfterAVideoIsDoubledAndWithoutOneNothingIsSent) {
  ServerStars("[0]");
  auto* popup = OpenChest(LobbyChest(0, 1));
  ASSERT_NE(nullptr, popup);
  // No video: the toast, nothing sent.
  ASSERT_TRUE(Tap(UI_PopUp_Chapter_StarReward::Name, "Panel/Btn_GetReward_AD"));
  // The popup stays open after the toast, so the same button can be tapped again once a video is
  // there.
  Frames();
  EXPECT_TRUE(Open(UI_Information::Name));
  EXPECT_EQ("", ServerValue("IsStarRewardAcquired_1_0"));
  ReadyVideo video;
  RewardedVideoLink::SetInstance(&video);
  ASSERT_TRUE(Tap(UI_PopUp_Chapter_StarReward::Name, "Panel/Btn_GetReward_AD"));
  Frames();
  ASSERT_TRUE(core->appLovinMaxManager->AfterAdsAction);
  core->appLovinMaxManager->AfterAdsAction();
  Settle([&] { return Open(UI_PopUp_Common_GetItems::Name); });
  // The chest's 500 gold, doubled by the video.
  EXPECT_EQ(1000, ServerAmount("Item_ETC_Gold"));
  EXPECT_EQ("TRUE", ServerValue("IsStarRewardAcquired_1_0"));
}

TEST_F(HuntingRewardsLoopbackTest, AChestsHeroOpensTheHerosDescription) {
  ServerStars("[0,1,2]");
  auto* popup = OpenChest(LobbyChest(2, 3));
  ASSERT_NE(nullptr, popup);
  Frames();
  auto* cell = popup->gameObject()->GetComponentInChildren<Item_Item>(false);
  ASSERT_NE(nullptr, cell);
  ASSERT_EQ("Costume_Plain", cell->data()->Key.str());
  // The cell's handler is called directly. The reward's schema is Costume, so the hero's
  // description must open and not the one for equipment.
  cell->OnButtonClicked();
  Frames();
  EXPECT_TRUE(Open(HeroDescriptionLink::PopUpName));
  EXPECT_FALSE(Open(EquipmentDescriptionLink::PopUpName));
}

// ---- drawn ----

TEST_F(HuntingRewardsLoopbackTest, ThePopupsAreDrawnInsideTheWindow) {
  // The last argument 0 keeps a driver already set in the environment. It has to be set before the
  // window opens, since SDL picks its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  // Functions and not ready popups: each one is opened only on its turn and hidden after its
  // picture, so none covers another.
  const std::vector<std::pair<std::string_view, std::function<engine::Component*()>>> shown{
      {UI_Popup_Hunting_Autometic_Reward::Name,
       [&]() -> engine::Component* { return OpenClaim(1234, 450, 180, 20, {Weapon("Item_Weapon_1")}); }},
      {UI_PopUp_Hunting_Autometic_Skip::Name, [&]() -> engine::Component* { return OpenQuickLoot(); }},
      {UI_PopUp_Chapter_StarReward::Name,
       [&]() -> engine::Component* { return OpenChest(LobbyChest(1, 2)); }},
      {UI_Popup_Hunting_Autometic_Skip_Warning::Name,
       [&]() -> engine::Component* {
         auto* warning = popUps->ShowAndGet<UI_Popup_Hunting_Autometic_Skip_Warning>(
             UI_Popup_Hunting_Autometic_Skip_Warning::Name, true);
         // The buttons are never tapped here, so the warning gets no actions.
         if (warning) warning->SetView_Diamond(250, nullptr, nullptr);
         return warning;
       }},
  };
  for (const auto& [name, open] : shown) {
    engine::Component* popup = open();
    ASSERT_NE(nullptr, popup) << name;
    rewardstest::PictureSize picture;
    // SavePicture fills in `picture`, which the panel check then measures against. The macro ends
    // the test if the helper fails, so the check never runs on an empty size.
    ASSERT_NO_FATAL_FAILURE(
        rewardstest::SavePicture(*window, host, temp.path() / (std::string(name) + ".png"), picture));
    ASSERT_NO_FATAL_FAILURE(rewardstest::ExpectPanelInside(popup->transform(), picture, true));
    popUps->Hide(name);
  }
}

}  // namespace huntingrewardsloopback
}  // namespace halvane
