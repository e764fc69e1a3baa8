// The purchase popups on the content's templates over the real popup manager: which buy button a
// product shows, what the buy procedure checks before it sends anything (room, videos, currency),
// and the package popups' items, ribbons, time-limited offers and once-a-day start-up offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameTimeDebugClock.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/UI_Popup_Shop_Description_Halvane.h"
#include "window/GameWindow.h"

namespace halvane {
// Named: the suite's unity batches hold other files' file-local helpers of the same names.
namespace purchase_popups_test {

using base::DateTime;

// Builds a complete product row but does not store it, so a test can change fields first; Show
// does the storing. `goods` is the currency kind that picks the buy button and `price` is the
// amount asked.
RecordPtr<MSP_Shop> Offer(const std::string& key, int32_t goods, float price,
                            std::string popup = "UI_Popup_Shop_Description_Halvane_Normal") {
  auto row = std::make_shared<MSP_Shop>();
  row->Key = base::Text(key);
  row->NameText_Key = base::Text("Name_Shop_HeroBox_100");
  row->DescriptionText_Key = base::Text("Description_Shop_HeroBox_100");
  row->ItemIcon = base::Text("0");
  row->AD_MovieID = base::Text("0");
  row->Specific_Popup = base::Text("0");
  row->Get_ETC_Item_Box_Key = base::Text("0");
  row->PopupPrefabName = base::Text(popup);
  row->PopupPrefabSetting = base::Text(R"({"IconName":"0","IconScale":1,"BG":"0","BG_Pattern":"0","Effect":"0","SubDescriptionKey":"0"})");
  // Holds a repeated item and a "0" entry on purpose, paired by position with the counts below.
  // Merged, it comes to 150 gold and 10 diamonds, the two items the package tests expect.
  row->Get_Item_List = std::vector<base::Text>{"Item_ETC_Gold", "0", "Item_ETC_Gold", "Item_ETC_Diamond"};
  row->Get_ItemCount_List = std::vector<float>{100, 5, 50, 10};
  row->CombineVisible = 1;
  row->UseGoodsType = goods;
  row->UseGoodsCount = price;
  return row;
}

TEST(PurchasePopupRules, PackageItemsMergeAndTheWorthRibbonReadsAsAMultiplier) {
  const auto merged =
      MergePackageItems(std::vector<base::Text>{"Item_ETC_Gold", "0", "Item_ETC_Gold", "Item_ETC_Diamond"},
                        std::vector<float>{100, 5, 50, 10});
  // The gold entries add up, 100 + 50 = 150, and stay at the place where gold first appeared. The
  // "0" entry is dropped together with its count of 5.
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"Item_ETC_Gold", 150}, {"Item_ETC_Diamond", 10}}), merged);
  EXPECT_TRUE(MergePackageItems(std::vector<base::Text>{"0"}, std::vector<float>{1}).empty());
  EXPECT_EQ("3x", WorthText(3.0f));
  EXPECT_EQ("2.5x", WorthText(2.5f));
}

TEST(PurchasePopupRules, SettingsThatAreNoJsonObjectGiveTheDefaults) {
  // The cases fail in different ways: "0", the list and the quoted text are valid JSON but not
  // objects, while the empty and the broken text do not parse at all. All of them must end in the
  // same defaults.
  for (const char* text : {"", "0", "[1,2]", "{broken", "\"text\""}) {
    const UI_Shop_ItemPopup_SettingData data = UI_Shop_ItemPopup_SettingData::Parse(text, "Shop_X");
    EXPECT_EQ("0", data.IconName) << text;
    EXPECT_EQ(1.0f, data.IconScale) << text;
    EXPECT_EQ("0", data.SubDescriptionKey) << text;
  }
  // Fields are judged one by one: the number given for BG falls back to its default while the name
  // and scale beside it are kept.
  const auto read = UI_Shop_ItemPopup_SettingData::Parse(R"({"IconName":"Shop/Big","IconScale":1.5,"BG":7})", "Shop_X");
  EXPECT_EQ("Shop/Big", read.IconName);
  EXPECT_EQ(1.5f, read.IconScale);
  EXPECT_EQ("0", read.BG);  // not a text: the default
}

class PurchasePopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    RegisterShopComponentTypes();
    InstallShopScreens();
    Core::Shop_serverData.clear();
    // Both times are static, so they are made equal before the test clock takes over and no
    // difference left by another test remains.
    StaticSet::ClientDateTime = StaticSet::ServerDateTime;
    clock.test_dateTime_enabled = true;
    clock.test_dateTime = DateTime(2026, 3, 10, 12, 0, 0);
    // The source returns this fixture's own clock, so it must be removed in TearDown before the
    // fixture goes. Tests move time by assigning test_dateTime.
    GameUtils::SetDebugClockSource([this] { return &clock; });
  }
  void TearDown() override {
    GameUtils::SetDebugClockSource({});
    ShopScreensLink::SetInstance(nullptr);
    Core::Shop_serverData.clear();
    PopUpHubTest::TearDown();
  }
  // Opens a product the way the shop does: the row goes into the store, the popup named by the row
  // opens, SetView fills it and one step lets the result settle. A test of the start-up path must
  // use SetViewAsync instead.
  template <class T>
  T* Show(const RecordPtr<MSP_Shop>& row) {
    core->mspManager->SetRow(row->Key.str(), row);
    auto* popup = popUps->ShowAndGet<T>(row->PopupPrefabName.str(), true);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
    // failed open therefore returns null, and the caller has to check it.
    EXPECT_NE(nullptr, popup);
    if (popup) popup->SetView(row, nullptr, {});
    host.Step();
    return popup;
  }
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // Tells whether a button takes taps, not whether it is visible. An unassigned reference gives
  // false, but an assigned object must carry a Button component.
  static bool Taps(const engine::Ref<engine::GameObject>& object) {
    return object && object->GetComponent<engine::Button>()->interactable;
  }
  // Links an item to a random box: the item's RandomBox_ID is "Box_" plus its key, and the box row
  // under that name says what kind of thing comes out. `count` is the number of results, and so
  // the room that a purchase needs.
  void Box(const char* key, const char* type, int32_t count, int32_t etcType = 8) {
    auto item = std::make_shared<MSP_Item_ETC>();
    item->Key = base::Text(key);
    item->ETCType = etcType;
    item->RandomBox_ID = base::Text(std::string("Box_") + key);
    item->RandomBox_Count = count;
    core->mspManager->SetRow(key, item);
    auto box = std::make_shared<MSP_RandomBox>();
    box->Key = base::Text(std::string("Box_") + key);
    box->Mixed_ChangeRandom_ID_Type = std::vector<base::Text>{type};
    core->mspManager->SetRow(box->Key.str(), box);
  }
  // Sets how many places an inventory tab has to start with, in the row "Inventory_" plus the tab
  // number. The heroes' tab is 3; 0 and 1 are weapons and armour.
  void Room(int32_t tab, int32_t base) {
    auto row = std::make_shared<MSP_Inventory>();
    row->Key = base::Text("Inventory_" + std::to_string(tab));
    row->BaseInventoryCount = base;
    row->BuyInventoryCount = 5;
    core->mspManager->SetRow(row->Key.str(), row);
  }
  // Gives the term of the question in the open yes/no dialog. It is "" when no dialog is open,
  // which tests use to show that nothing was asked, so an earlier dialog must be hidden first.
  std::string Prompt() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Common_YesNo::Name);
    auto* dialog = open ? open->GetComponent<UI_PopUp_Common_YesNo>() : nullptr;
    platform::Localize* bound =
        dialog && dialog->Description ? UITextLocalize::Of(dialog->Description.Get())->textObject.GetLocalize() : nullptr;
    return bound ? bound->Term() : std::string();
  }
  // Lists the calls recorded by the hub's ads manager. If the manager is not the recording kind
  // the list is empty, which looks the same as no calls.
  std::vector<std::string> AdCalls() {
    auto* ads = dynamic_cast<RecordingStandIn*>(core->appLovinMaxManager.Get());
    return ads ? ads->Calls() : std::vector<std::string>{};
  }

  GameTimeDebugClock clock;
};

TEST_F(PurchasePopupsTest, EachCurrencyShowsItsOneButtonAndANeverSoldKindShowsNone) {
  struct Case {
    int32_t goods;
    // The name of the one button expected, or "" when the kind must show none. Kinds 1 and 7 share
    // the video button.
    const char* shown;
  } cases[] = {{0, "Btn_Buy_WithFree"}, {1, "Btn_Buy_WithAd"},      {7, "Btn_Buy_WithAd"},
               {3, "Btn_Buy_WithDiamond"}, {4, "Btn_Buy_WithGold"}, {6, "Btn_Buy_WithMileagePoint"},
               {5, ""},                    {2, ""}};
  for (const Case& c : cases) {
    auto* popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(Offer("Shop_Kind", c.goods, 1200));
    ASSERT_NE(nullptr, popup);
    std::vector<std::string> active;
    // Gathers the names of all the active buttons and compares the whole list, so a second button
    // left on fails just as a missing one does. The popup is refilled from case to case, which
    // makes leftovers possible.
    for (const auto* button : {&popup->btn_buy_withGold, &popup->btn_buy_withDiamond, &popup->btn_buy_withAd,
                               &popup->btn_buy_withFree, &popup->btn_buy_withMileagePoint})
      if (Active(*button)) active.push_back((*button)->name());
    EXPECT_EQ(c.shown[0] ? std::vector<std::string>{c.shown} : std::vector<std::string>{}, active) << c.goods;
  }
  auto* popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(Offer("Shop_Kind", 3, 1200));
  // The price is shown with a thousands separator, so 1200 reads "1,200".
  EXPECT_EQ("1,200", popup->text_buy_withDiamond_cost->text());
}

TEST_F(PurchasePopupsTest, AFreeBuyTakesNoSecondTapUntilTheNextSetUp) {
  auto* popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(Offer("Shop_Free", 0, 0));
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ("Btn_Buy_WithFree", popup->btn_buy_withFree->name());
  EXPECT_TRUE(Taps(popup->btn_buy_withFree));
  popup->btn_buy_withFree->GetComponent<engine::Button>()->Press();
  host.Step();
  // The press itself must switch the button off, so that a quick second tap can't ask for the free
  // product again.
  EXPECT_FALSE(Taps(popup->btn_buy_withFree));
  // Another product is set up without closing the popup first, and this set-up has to make the
  // button tappable again.
  popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(Offer("Shop_Free_2", 0, 0));
  EXPECT_TRUE(Taps(popup->btn_buy_withFree));
}

TEST_F(PurchasePopupsTest, ABoxWithoutRoomForAllItsResultsShowsTheToastAndSendsNothing) {
  // With one hero held out of five places, four are free. The box of 4 just fits and the box of 11
  // does not, so the room has to cover all the results and not merely one.
  Room(3, 5);  // one hero held, room for five
  Room(0, 10);
  Room(1, 1);
  Box("Item_ETC_HeroBox_11", "Costume", 11);
  Box("Item_ETC_HeroBox_4", "Costume", 4);
  // Two pistols would fit the weapons tab with its ten places, yet the toast is expected because
  // armour has room for one. The room of both equipment tabs counts, not just that of the tab the
  // result belongs to.
  Box("Item_ETC_Chest_2", "Item_Weapon_Pistol", 2);
  core->HeroesDataSet()[0] = std::make_shared<MSP_HeroData>();
  core->EquipmentDataSet()[0];  // the weapons tab is there and empty; armour has room for one
  core->EquipmentDataSet()[1];
  struct Case {
    const char* box;
    bool toast;
  } cases[] = {{"Item_ETC_HeroBox_11", true}, {"Item_ETC_HeroBox_4", false}, {"Item_ETC_Chest_2", true}};
  for (const Case& c : cases) {
    // Hides the toast of the case before, or the check below would find it still open.
    popUps->Hide(UI_Information::Name);
    auto product = Offer(std::string("Shop_") + c.box, 7, 0);
    product->Get_ETC_Item_Box_Key = base::Text(c.box);
    auto* popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(product);
    // Cleared after the popup is shown and before the buy, so that the calls compared below come
    // from the buy alone.
    dynamic_cast<RecordingStandIn*>(core->appLovinMaxManager.Get())->ClearCalls();
    popup->Click_BuyButton();
    host.Step();
    EXPECT_EQ(c.toast, Open(UI_Information::Name)) << c.box;
    // Past the room test a video product plays its video (kind 7: without asking first).
    EXPECT_EQ(c.toast ? std::vector<std::string>{} : std::vector<std::string>{"appLovinMaxManager.ShowRewardedAd()"},
              AdCalls())
        << c.box;
    // Neither outcome closes the popup: not the refusal for lack of room, and not the start of the
    // video.
    EXPECT_TRUE(Open("UI_Popup_Shop_Description_Halvane_Normal")) << c.box;
  }
}

TEST_F(PurchasePopupsTest, ShortGoldOrDiamondsClosesThePopupAndOffersTheMiniShop) {
  // The player holds 100 gold and 5 diamonds while both products cost 500, so each case falls
  // short in its own currency and must name that one in its question.
  core->userSecureDataManager->SetData("Item_ETC_Gold", 100.0);
  core->userSecureDataManager->SetData("Item_ETC_Diamond", 5.0);
  struct Case {
    int32_t goods;
    float price;
    const char* prompt;
  } cases[] = {{4, 500, "UI_PopUp_CurrencyRequest_NeedGold"}, {3, 500, "UI_PopUp_CurrencyRequest_NeedDiamond"}};
  for (const Case& c : cases) {
    // Without this the second case could read the question that the first one left open.
    popUps->Hide(UI_PopUp_Common_YesNo::Name);
    auto* popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(Offer("Shop_Priced", c.goods, c.price));
    popup->Click_BuyButton();
    host.Step();
    EXPECT_FALSE(Open("UI_Popup_Shop_Description_Halvane_Normal")) << c.goods;
    EXPECT_EQ(c.prompt, Prompt()) << c.goods;
  }
  // A kind-1 video product whose video cannot show now stays open and asks nothing.
  popUps->Hide(UI_PopUp_Common_YesNo::Name);
  auto ad = Offer("Shop_Ad", 1, 0);
  ad->AD_MovieID = base::Text("Game_Base_AD_None");
  auto* popup = Show<UI_Popup_Shop_Description_Halvane_Normal>(ad);
  dynamic_cast<RecordingStandIn*>(core->appLovinMaxManager.Get())->ClearCalls();
  popup->Click_BuyButton();
  host.Step();
  EXPECT_TRUE(Open("UI_Popup_Shop_Description_Halvane_Normal"));
  EXPECT_TRUE(AdCalls().empty());
  // An empty prompt means no dialog is open, which holds as proof because the last case's dialog
  // was hidden above.
  EXPECT_EQ("", Prompt());
}

TEST_F(PurchasePopupsTest, APackageShowsItsMergedItemsItsRibbonAndItsTimeLeft) {
  struct Case {
    float sale;
    const char* ribbon;
  } cases[] = {{0, nullptr}, {3, "3x"}, {2.5f, "2.5x"}};
  for (const Case& c : cases) {
    auto row = Offer("Shop_Pack", 3, 100, "UI_Popup_Shop_Description_Halvane_Detail");
    row->InApp_Sale = c.sale;
    auto* popup = Show<UI_Popup_Shop_Description_Halvane_Detail>(row);
    ASSERT_NE(nullptr, popup);
    // A factor of 0 hides the ribbon. Here 2.5 and 3 both read as multipliers, without a needless
    // decimal on the whole number.
    EXPECT_EQ(c.ribbon != nullptr, Active(popup->obj_Sale)) << c.sale;
    if (c.ribbon) {
      EXPECT_EQ(c.ribbon, popup->text_SaleDescription->text());
    }
    // The template has four item cells and the merged list fills two. The spare cells must be
    // switched off, or they would show as empty items.
    ASSERT_EQ(4u, popup->itemList.size());
    EXPECT_TRUE(popup->itemList[0]->gameObject()->activeSelf());
    EXPECT_TRUE(popup->itemList[1]->gameObject()->activeSelf());
    EXPECT_FALSE(popup->itemList[2]->gameObject()->activeSelf());
    EXPECT_FALSE(popup->itemList[3]->gameObject()->activeSelf());
    EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"Item_ETC_Gold", 150}, {"Item_ETC_Diamond", 10}}),
              popup->dataSet);
    // No buy record exists under this product's key, so there is no end time to show.
    EXPECT_FALSE(Active(popup->obj_PackageEndTime));  // no end time
  }
  // An offer ending in two hours names its time left; one that ended hides the popup.
  RES_OutGame_Shop_GetItemBuyInfoData record;
  // The end is an absolute moment: the clock stands at 12:00, so this offer runs until 14:00. The
  // record is stored under the product's key before the popup opens, because the popup looks for
  // it while it is being filled.
  record.expireTimeTicks = clock.test_dateTime.AddHours(2).Ticks();
  Core::Shop_serverData["Shop_Timed"] = record;
  auto* popup =
      Show<UI_Popup_Shop_Description_Halvane_Detail>(Offer("Shop_Timed", 3, 100, "UI_Popup_Shop_Description_Halvane_Limited_1"));
  EXPECT_TRUE(Active(popup->obj_PackageEndTime));
  EXPECT_TRUE(Open("UI_Popup_Shop_Description_Halvane_Limited_1"));
  // Now 15:00, an hour past the end. Filling the popup again with the same row must make it hide
  // itself.
  clock.test_dateTime = clock.test_dateTime.AddHours(3);
  popup->SetView(core->mspManager->Shop().at("Shop_Timed"), nullptr, {});
  host.Step();
  EXPECT_FALSE(Open("UI_Popup_Shop_Description_Halvane_Limited_1"));
}

TEST_F(PurchasePopupsTest, TheStartUpOfferDismissedTodayStaysHiddenUntilTheNextGameDay) {
  auto row = Offer("Shop_Starter_Package", 3, 500, "UI_Popup_Shop_Description_Halvane_Detail");
  row->ShowWhenTurnOn = 1;
  core->mspManager->SetRow(row->Key.str(), row);
  // Makes one start-up offer and returns whether the popup chose to show. It goes through
  // SetViewAsync, the path that looks at the dismissal; SetView does not.
  const auto offer = [&]() -> bool {
    auto* popup = popUps->ShowAndGet<UI_Popup_Shop_Description_Halvane_Detail>(row->PopupPrefabName.str(), false);
    EXPECT_NE(nullptr, popup);
    if (!popup) return false;
    engine::Task<bool> shown = popup->SetViewAsync(row);
    // The result may be read only after the task has completed, so the host runs until then,
    // within a limit that keeps a stuck task from hanging the test.
    EXPECT_TRUE(host.RunUntil([&] { return shown.IsCompleted(); }, 2));
    host.Step();
    return shown.Result();
  };
  // This pointer is kept through the later closings and offers, which relies on the manager
  // reusing the popup and not building a new one.
  auto* popup = popUps->ShowAndGet<UI_Popup_Shop_Description_Halvane_Detail>(row->PopupPrefabName.str(), false);
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(offer());
  EXPECT_TRUE(Active(popup->obj_ShowTurnOn));
  EXPECT_FALSE(popup->toggle->isOn());
  // Closed with the toggle on: not again today.
  popup->toggle->SetIsOn(true);
  popup->Click_CloseButton();
  host.Step();
  // What is stored is the game time of the dismissal in ticks, under the product's key plus
  // "_ShowToday". Keeping the moment instead of a yes or no lets a later day be told from the same
  // one.
  EXPECT_EQ(clock.test_dateTime.Ticks(), core->userSecureDataManager->GetData_Long("Shop_Starter_Package_ShowToday", 0));
  // Eleven hours after noon is still the same game day, so the offer stays hidden. Two more hours
  // cross midnight, and far less than 24 hours after the dismissal it is offered again: the day
  // counts, not the time passed.
  clock.test_dateTime = clock.test_dateTime.AddHours(11);  // 23:00
  EXPECT_FALSE(offer());
  EXPECT_FALSE(Open("UI_Popup_Shop_Description_Halvane_Detail"));
  clock.test_dateTime = clock.test_dateTime.AddHours(2);  // 01:00 the next day
  EXPECT_TRUE(offer());

  // Dismissed on 31 December: offered again on 1 January.
  core->userSecureDataManager->SetData("Shop_Starter_Package_ShowToday", DateTime(2026, 12, 31, 22, 0, 0).Ticks());
  clock.test_dateTime = DateTime(2026, 12, 31, 23, 30, 0);
  EXPECT_FALSE(popup->CheckShow());
  clock.test_dateTime = DateTime(2027, 1, 1, 0, 10, 0);
  EXPECT_TRUE(popup->CheckShow());
}

TEST_F(PurchasePopupsTest, TheShopPathNeverStoresTheDismissalAndTheCountsPopupIgnoresTheBackKey) {
  AddRoot<hubtest::MainMenuFake>("MainMenu");  // the back key works over the lobby
  auto row = Offer("Shop_Starter_Package", 3, 500, "UI_Popup_Shop_Description_Halvane_Detail");
  // The product is marked for start-up, but it is opened here by SetView as from the shop, so the
  // toggle's object must stay hidden all the same.
  row->ShowWhenTurnOn = 1;
  auto* popup = Show<UI_Popup_Shop_Description_Halvane_Detail>(row);
  ASSERT_NE(nullptr, popup);
  EXPECT_FALSE(Active(popup->obj_ShowTurnOn));
  // Switched on though the player can't see it, to show that closing on this path does not write a
  // dismissal whatever the toggle says.
  popup->toggle->SetIsOn(true);
  popup->Click_CloseButton();
  host.Step();
  EXPECT_FALSE(Open("UI_Popup_Shop_Description_Halvane_Detail"));
  // Tests for no value at all, so a stored zero or empty text would fail too.
  EXPECT_TRUE(core->userSecureDataManager->GetData("Shop_Starter_Package_ShowToday").IsNull());

  auto counts = Offer("Shop_Counts", 4, 10, "UI_Popup_Shop_Description_Halvane_Detail_2");
  auto* two = Show<UI_Popup_Shop_Description_Halvane_Detail_2>(counts);
  ASSERT_NE(nullptr, two);
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_TRUE(Open("UI_Popup_Shop_Description_Halvane_Detail_2"));
  // The package popup closes on it.
  two->Click_CloseButton();
  Show<UI_Popup_Shop_Description_Halvane_Detail>(Offer("Shop_Pack", 3, 100, "UI_Popup_Shop_Description_Halvane_Detail"));
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(Open("UI_Popup_Shop_Description_Halvane_Detail"));
}

TEST_F(PurchasePopupsTest, AFlatRateFillsItsDailyItemsOnlyWhenItPaysDaily) {
  auto row = Offer("Shop_Flat", 3, 980, "UI_Popup_Shop_Description_Halvane_FlatRate");
  // The daily list below is filled even so. The day count alone must keep the daily cell from
  // being filled.
  row->FlatRate_DayCount = 0;
  row->FlatRate_Get_Item_List = std::vector<base::Text>{"Item_ETC_Diamond"};
  row->FlatRate_Get_ItemCount_List = std::vector<float>{100};
  auto* popup = Show<UI_Popup_Shop_Description_Halvane_FlatRate>(row);
  ASSERT_NE(nullptr, popup);
  ASSERT_EQ(1u, popup->item_ItemDetailList.size());
  Item_ItemDetail* daily = popup->item_ItemDetailList[0].Get();
  const std::string before = daily->Text_Description ? daily->Text_Description->text() : "";
  EXPECT_EQ("", before);
  // The popup was given this same row object, so the change needs no new SetRow, but the cell is
  // not refilled until SetView runs again.
  row->FlatRate_DayCount = 30;
  popup->SetView(row, nullptr, {});
  EXPECT_TRUE(daily->gameObject()->activeSelf());
  // The text was empty before, so any difference shows that the daily item was written.
  EXPECT_NE(before, daily->Text_Description->text());
}

TEST_F(PurchasePopupsTest, BothPopupKindsAreDrawnInsideTheCanvas) {
  // Set before the window opens, so that the test can draw without a display. The last argument,
  // 0, leaves a driver already chosen in the environment as it is.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::Instantiate(UiFrameworkTemplates::EventSystem);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  struct Case {
    RecordPtr<MSP_Shop> row;
    const char* file;
  } cases[] = {{Offer("Shop_Gold_Sack", 3, 100), "normal.png"},
               {Offer("Shop_Flat_Drawn", 3, 980, "UI_Popup_Shop_Description_Halvane_FlatRate"), "flat-rate.png"}};
  // Completes the flat-rate case, which is the second: a day count and a daily list fill its daily
  // item and a factor of 2.5 gives it a ribbon, so the layout is measured with those parts in use.
  cases[1].row->FlatRate_DayCount = 30;
  cases[1].row->InApp_Sale = 2.5f;
  cases[1].row->FlatRate_Get_Item_List = std::vector<base::Text>{"Item_ETC_Diamond"};
  cases[1].row->FlatRate_Get_ItemCount_List = std::vector<float>{100};
  testsupport::TempDir temp;
  for (const Case& c : cases) {
    const std::string name = c.row->PopupPrefabName.str();
    // The popup is fetched by its component type. The flat-rate popup is asked for as the Detail
    // type, so this relies on it being a kind of Detail popup.
    if (name == "UI_Popup_Shop_Description_Halvane_Normal")
      Show<UI_Popup_Shop_Description_Halvane_Normal>(c.row);
    else
      Show<UI_Popup_Shop_Description_Halvane_Detail>(c.row);
    // Several short frames give the layout and the drawing time to settle before the picture is
    // taken and the rectangles are read.
    for (int i = 0; i < 5; ++i) {
      window->PumpEvents(host.engine());
      host.Step(0.01);
      window->DrawFrame();
    }
    const std::filesystem::path file = temp.path() / c.file;
    ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
    // The temporary folder does not keep the picture, so a copy can be asked for through the
    // environment. The value is used as a prefix: "shot" gives "shot.normal.png" and
    // "shot.flat-rate.png".
    if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(file, std::string(keep) + "." + c.file,
                                 std::filesystem::copy_options::overwrite_existing);
    const std::string panel = "Core/UIPopUpManager/SafeArea/" + name + "/Panel";
    const auto rect = engine::UiDriver::ScreenRect(panel);
    const auto canvas = engine::UiDriver::ScreenRect("Core/UIPopUpManager/SafeArea");
    // Both rectangles are optional and missing if the path does not lead to an object, so this has
    // to stop the test before they are dereferenced.
    ASSERT_TRUE(rect && canvas) << name;
    EXPECT_GE(rect->xMin(), canvas->xMin()) << name;
    EXPECT_LE(rect->xMax(), canvas->xMax()) << name;
    EXPECT_GE(rect->yMin(), canvas->yMin()) << name;
    EXPECT_LE(rect->yMax(), canvas->yMax()) << name;
    // The one buy button shows, inside the panel.
    const auto buy = engine::UiDriver::ScreenRect(panel + "/Btn_Buy_WithDiamond");
    ASSERT_TRUE(buy) << name;
    EXPECT_TRUE(engine::UiDriver::IsShown(panel + "/Btn_Buy_WithDiamond")) << name;
    // Only the yMin edge is compared, the side on which a button would slip out of the panel
    // towards lower y.
    EXPECT_GE(buy->yMin(), rect->yMin()) << name;
    // Hidden before the next case, so the second picture shows its own popup without the first one
    // behind it.
    popUps->Hide(name);
  }
}

}  // namespace purchase_popups_test
}  // namespace halvane
