// The shop window, its product cells, the mini shop and the daily-count purchase, on the
// content's templates over the real popup manager; the products are small rows made here, the
// buy records are seeded in the hub, and the engine's clocks move only by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameUtilsTime.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/ShopTestRows.h"
#include "ui/shop/UI_Popup_MiniShop_Halvane.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane {
namespace {

// The text key a UI text is bound to; empty when none.
std::string TermOf(engine::TextMeshText* text) {
  platform::Localize* bound = text ? UITextLocalize::Of(text)->textObject.GetLocalize() : nullptr;
  return bound ? bound->Term() : std::string();
}

// A product a tab lists: offered everywhere, named with a text the content has.
RecordPtr<MSP_Shop> Product(const std::string& key, float size = 1, int32_t group = 10,
                            int32_t shopType = 0) {
  auto row = std::make_shared<MSP_Shop>();
  row->Key = base::Text(key);
  row->OS_ID = std::vector<int32_t>{0};
  row->Server_ID_List = std::vector<int32_t>{0, 1, 2, 3};
  row->NameText_Key = base::Text("Name_Shop_HeroBox_100");
  row->ItemIcon = base::Text("0");
  row->PrefabName = base::Text("UI_Shop_Item_Cell");
  row->PrefabBG = base::Text("0");
  row->PrefabBG_Pattern = base::Text("0");
  row->AD_MovieID = base::Text("0");
  row->Specific_Popup = base::Text("0");
  row->Get_ETC_Item_Box_Key = base::Text("0");
  row->PopupPrefabName = base::Text("UI_Popup_Shop_Description_Halvane_Normal");
  row->CombineVisible = 1;
  row->ShopType = shopType;
  row->GroupType = group;
  row->ShopItemSize = size;
  row->SoldOutViewType = 1;
  row->UseGoodsType = 3;
  row->UseGoodsCount = 300;
  return row;
}

// What each row of a group holds: product keys, "-" for an empty place.
std::vector<std::vector<std::string>> Keys(const ShopRows& rows) {
  std::vector<std::vector<std::string>> out;
  for (int32_t i = 0; i < rows.Count(); ++i) {
    std::vector<std::string> row;
    for (const ShopEntry& entry : rows.Item(i)._data) row.push_back(entry ? entry->Key.str() : "-");
    out.push_back(row);
  }
  return out;
}

using RowKeys = std::vector<std::vector<std::string>>;

TEST(ShopLayout, ProductsPackIntoRowsOfThreeUnitsAndHiddenOnesStillShapeTheRows) {
  const auto a = Product("A"), b = Product("B"), two = Product("Two", 2), three = Product("Three", 3),
             after = Product("After"), hidden = Product("Hidden"), hiddenTwo = Product("HiddenTwo", 2);
  const auto show = [](const MSP_Shop& p) { return p.Key.str().find("Hidden") == std::string::npos; };
  struct Case {
    const char* name;
    std::vector<ShopEntry> products;
    RowKeys rows;
  } cases[] = {
      {"1, 1, 2: the two-unit product does not fit", {a, b, two}, {{"A", "B", "-"}, {"Two", "-"}}},
      {"a three-unit product stands alone",
       {a, three, after},
       {{"A", "-", "-"}, {"Three", "-", "-"}, {"After"}}},
      {"all hidden: one row, three empty slots", {hidden}, {{}}},
      {"a hidden last product that does not fit closes the row", {a, b, hiddenTwo}, {{"A", "B", "-"}, {}}},
  };
  for (const Case& c : cases) {
    const auto groups = LayoutShopTab({10, 20}, c.products, show);
    ASSERT_EQ(1u, groups.size()) << c.name;
    EXPECT_EQ(10, groups[0].groupType) << c.name;
    EXPECT_EQ(c.rows, Keys(groups[0].rows)) << c.name;
  }
  // Groups keep the list's order; a product of an unlisted group and an empty group are left out.
  const auto other = Product("Other", 1, 30), second = Product("Second", 1, 20);
  const auto groups = LayoutShopTab({20, 10, 40}, {a, other, second}, show);
  ASSERT_EQ(2u, groups.size());
  EXPECT_EQ(20, groups[0].groupType);
  EXPECT_EQ(10, groups[1].groupType);
}

TEST(ShopLayout, GroupAndRowHeights) {
  auto big = Product("Big", 3);
  big->PrefabName = base::Text("UI_Shop_Item_Cell_Size_3");
  const auto groups = LayoutShopTab({10}, {big, Product("Small")}, nullptr);
  ASSERT_EQ(1u, groups.size());
  EXPECT_EQ(634.0f, ShopGroupHeight(groups[0].rows));  // 2 x 275 + 13 + 71
  EXPECT_EQ(283.0f, ShopRowHeight(groups[0].rows.Item(0)));
  EXPECT_EQ(270.0f, ShopRowHeight(groups[0].rows.Item(1)));
}

TEST(ShopCellLabels, SaleAndWorthLabels) {
  struct Case {
    float sale;
    std::optional<std::string> worth, saleLabel;
  } cases[] = {{1.5f, "1.5x", std::nullopt},
               {2.0f, "2x", std::nullopt},
               {0.3f, std::nullopt, "30%"},
               {1.0f, std::nullopt, "100%"},
               {0.0f, std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.worth, ShopWorthLabel(c.sale)) << c.sale;
    EXPECT_EQ(c.saleLabel, ShopSaleLabel(c.sale)) << c.sale;
  }
  EXPECT_EQ("Daily <color=red> 3/3 </color>", MarkLastWordRed("Daily 3/3"));
}

// A purchase popup that keeps the products it was set to.
class RecordingDescription final : public ShopDescriptionPopupLink {
 public:
  void SetView(const RecordPtr<MSP_Shop>& product, UI_Shop_Item_Halvane*, std::function<void()>) override {
    shown.push_back(product ? product->Key.str() : "<none>");
  }
  static inline std::vector<std::string> shown;
};

class ShopScreenTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallShopScreens();
    Core::Shop_serverData.clear();
    RecordingDescription::shown.clear();
    Register("PopUpPools/UI_Popup_Shop_Description_Halvane_Normal",
             [](engine::GameObject& root) { root.AddComponent<RecordingDescription>(); });
    // The player's server is in the first region, whose lists the tabs and groups read.
    Base("Game_Base_ServerChange", {}, {"[0,3]"});
    core->userSecureDataManager->SetGameServer(1);
    Tabs("[0,10,40,42]");
    Base("Game_Base_Shop_Group_Array", {},
         {"[10,20,30,40]", "[10,20,30,40]", "[10,20,30,40]", "[10,20,30,40]"});
    Base("Game_Base_Shop_Group_Localizing", {10}, {"UI_Shop_Group_10"});
  }
  void TearDown() override {
    ShopScreensLink::SetInstance(nullptr);
    Core::Shop_serverData.clear();
    PopUpHubTest::TearDown();
  }
  void Base(const std::string& key, std::vector<int32_t> var2, std::vector<base::Text> var3) {
    shoptest::SetBase(*core->mspManager, key, std::move(var2), std::move(var3));
  }
  void Tabs(const std::string& list) { Base("Game_Base_Shop_Tab_Array", {}, {list, list, list, list}); }
  RecordPtr<MSP_Shop> Add(RecordPtr<MSP_Shop> row) {
    core->mspManager->SetRow(row->Key.str(), row);
    return row;
  }
  void Record(const std::string& key, int32_t bought, base::DateTime last) {
    RES_OutGame_Shop_GetItemBuyInfoData record;
    record.buyCount = bought;
    record.latestBuyDateTicks = last.Ticks();
    Core::Shop_serverData.insert_or_assign(key, record);
  }
  UI_Shop_Halvane* OpenShop() {
    engine::Task<ShopPageLink*> opening = core->ShowShop_Halvane();
    EXPECT_TRUE(host.RunUntil([&] { return opening.IsCompleted(); }, 5));
    host.Step();
    return dynamic_cast<UI_Shop_Halvane*>(opening.Result());
  }
  std::string Stored(std::string_view key) { return core->userSecureDataManager->GetData(key).str(); }
  engine::GameObject* Node(engine::Component* root, std::string_view path) {
    engine::Transform* t = root->gameObject()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  void Tap(engine::GameObject* object) {
    ASSERT_NE(nullptr, object);
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(nullptr, button) << object->name();
    button->Press();
  }
  static std::string Reason(UI_Shop_Item_Halvane* cell) {
    if (!cell || !cell->panel_canNotBuy || !cell->panel_canNotBuy->activeSelf()) return "";
    return TermOf(cell->text_canNotBuy_0.Get());
  }
};

TEST_F(ShopScreenTest, TheWindowOpensOnTheStoredTabAndATabTapRemembersItsTab) {
  Add(Product("Hero_A"));
  auto package = Add(Product("Package_A", 1, 10, 10));
  auto noCell = Add(Product("Package_NoCell", 1, 10, 10));
  noCell->PrefabName = base::Text("0");
  core->userSecureDataManager->SetData(UI_Shop_Halvane::LastTabKey, base::Text("77"));  // no longer offered

  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  EXPECT_TRUE(Open(UI_Shop_Halvane::Name));
  EXPECT_EQ("0", Stored(UI_Shop_Halvane::LastTabKey));
  EXPECT_EQ(0, shop->GetPrevTabIndex());
  ASSERT_NE(nullptr, shop->GetInventoryItemUIByItemKey("Hero_A"));
  EXPECT_TRUE(Node(shop, "Panel/Tabs")->activeSelf());

  Tap(Node(shop, "Panel/Tabs/Btn_ShopType_10"));
  host.Step();
  EXPECT_EQ("10", Stored(UI_Shop_Halvane::LastTabKey));
  EXPECT_EQ(10, shop->GetPrevTabIndex());
  EXPECT_EQ(nullptr, shop->GetInventoryItemUIByItemKey("Hero_A"));
  EXPECT_NE(nullptr, shop->GetInventoryItemUIByItemKey("Package_A"));
  // The cell-less product still takes its place: the row is the product, a gap and an empty slot.
  ASSERT_EQ(1u, shop->dataSet.size());
  EXPECT_EQ((RowKeys{{"Package_A", "Package_NoCell"}}), Keys(shop->dataSet[0].rows));
  EXPECT_EQ(nullptr, shop->GetInventoryItemUIByItemKey("Package_NoCell"));
  EXPECT_TRUE(
      Node(Node(shop, "Panel/Tabs/Btn_ShopType_10")->GetComponent<UI_Shop_TabButton_Halvane>(), "Selected")
          ->activeSelf());
}

TEST_F(ShopScreenTest, RowsComeFromTheSharedPoolAndGoBackWhenTheTabChanges) {
  for (const char* key : {"Hero_A", "Hero_B", "Hero_C", "Hero_D"}) Add(Product(key));
  Add(Product("Package_A", 1, 10, 10));
  auto* pools = dynamic_cast<InGamePools*>(core->inGamePools.Get());
  ASSERT_NE(nullptr, pools);
  const auto counts = [pools] {
    return std::pair{pools->pool()->SpawnedCount(UI_Shop_ItemRow_Halvane::TemplateName),
                     pools->pool()->DespawnedCount(UI_Shop_ItemRow_Halvane::TemplateName)};
  };
  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  EXPECT_EQ((std::pair<size_t, size_t>{2, 0}), counts());  // four products: two rows
  UI_Shop_Item_Halvane* first = shop->GetInventoryItemUIByItemKey("Hero_A");
  ASSERT_NE(nullptr, first);
  engine::Transform* firstRow = first->gameObject()->transform()->parent();
  EXPECT_TRUE(pools->IsSpawned(firstRow));

  Tap(Node(shop, "Panel/Tabs/Btn_ShopType_10"));
  host.Step();
  EXPECT_EQ((std::pair<size_t, size_t>{1, 1}), counts());
  EXPECT_EQ(nullptr, shop->GetInventoryItemUIByItemKey("Hero_A"));
  // Back on the first tab the two rows are the pool's again, and a reused row holds only its
  // new cells.
  Tap(Node(shop, "Panel/Tabs/Btn_ShopType_0"));
  host.Step();
  EXPECT_EQ((std::pair<size_t, size_t>{2, 0}), counts());
  EXPECT_EQ(nullptr, shop->GetInventoryItemUIByItemKey("Package_A"));
  for (const char* key : {"Hero_A", "Hero_D"})
    EXPECT_NE(nullptr, shop->GetInventoryItemUIByItemKey(key)) << key;
  int32_t cells = 0;
  for (engine::Transform* row : pools->GetSpawnedItems(UI_Shop_ItemRow_Halvane::TemplateName))
    cells +=
        static_cast<int32_t>(row->gameObject()->GetComponentsInChildren<UI_Shop_Item_Halvane>(true).size());
  EXPECT_EQ(4, cells);

  // Rows the pool took back and handed to someone else are no longer the group's to return.
  pools->DespawnAll(UI_Shop_ItemRow_Halvane::TemplateName);
  engine::Transform* elsewhere[] = {pools->OutGameSpawn(UI_Shop_ItemRow_Halvane::TemplateName),
                                    pools->OutGameSpawn(UI_Shop_ItemRow_Halvane::TemplateName)};
  Tap(Node(shop, "Panel/Tabs/Btn_ShopType_10"));
  host.Step();
  for (engine::Transform* row : elsewhere) {
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(pools->IsSpawned(row));
  }
  EXPECT_EQ((std::pair<size_t, size_t>{3, 0}), counts());

  popUps->Hide(UI_Shop_Halvane::Name);
}

TEST_F(ShopScreenTest, TheWindowTakesTheLobbysProfilePictureWhenShown) {
  Add(Product("Hero_A"));
  MainMenuUITopStandIn top;
  engine::GameObject* picture = engine::GameObject::Create("Img_Profile");
  auto* lobbyImage = picture->AddComponent<engine::Image>();
  lobbyImage->SetSprite("Icons/Profile_Hero_7");
  top.profile = picture->transform();
  MainMenuUITopLink::SetInstance(&top);
  UI_Shop_Halvane* shop = OpenShop();
  MainMenuUITopLink::SetInstance(nullptr);
  ASSERT_NE(nullptr, shop);
  ASSERT_NE(nullptr, shop->profileImage.Get());
  EXPECT_EQ("Icons/Profile_Hero_7", shop->profileImage->sprite());
  engine::Destroy(picture);
}

TEST_F(ShopScreenTest, OneTabHidesTheBar) {
  Tabs("[0]");
  Add(Product("Hero_A"));
  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  EXPECT_FALSE(Node(shop, "Panel/Tabs")->activeSelf());
  EXPECT_EQ(1u, shop->tabButtons.size());
}

TEST_F(ShopScreenTest, SoldOutProductsHideOrStayByTheirViewType) {
  const base::DateTime now = GameUtils::GetGameTime();
  auto unlimited = Add(Product("Unlimited"));
  unlimited->SoldOutViewType = 0;
  unlimited->BuyCount = 1;
  auto once = Add(Product("Once"));
  once->SoldOutViewType = 0;
  once->BuyType = 1;
  once->BuyCount = 1;
  auto neverAsked = Add(Product("NeverAsked"));
  neverAsked->SoldOutViewType = 0;
  neverAsked->BuyType = 1;
  neverAsked->BuyCount = 1;
  Record("Unlimited", 5, now);
  Record("Once", 1, now);
  // No record of NeverAsked: it reads as never bought, so it is listed.
  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  ASSERT_EQ(1u, shop->dataSet.size());
  EXPECT_EQ((RowKeys{{"Unlimited", "NeverAsked"}}), Keys(shop->dataSet[0].rows));
}

TEST_F(ShopScreenTest, CellsNameWhyTheyCannotBeBoughtNow) {
  const base::DateTime now = GameUtils::GetGameTime();
  struct Case {
    const char* key;
    int32_t buyType, buyCount, bought, waitMinutes, flatRate, minutesAgo;
    const char* reason;
  } cases[] = {
      {"Daily_UsedUp", 3, 2, 2, 0, 0, 0, "UI_Shop_Item_CanNotBuy_Cooldown"},
      {"Daily_Left", 3, 2, 1, 0, 0, 0, ""},
      {"Total_UsedUp", 1, 1, 1, 0, 0, 0, "UI_Shop_Item_CanNotBuy_SoldOut"},
      {"Wait_Running", 2, 5, 1, 120, 0, 10, "UI_Shop_Item_CanNotBuy_Cooldown"},
      {"Wait_Over_UsedUp", 2, 1, 1, 30, 0, 60, "UI_Shop_Item_CanNotBuy_SoldOut"},
      {"FlatRate_Running", 1, 1, 1, 0, 1, 10, "UI_Shop_Item_CanNotBuy_AlreadyBought"},
      {"NoLimit", 0, 0, 9, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    auto row = Add(Product(c.key));
    row->BuyType = c.buyType;
    row->BuyCount = c.buyCount;
    row->BuyType2_WaitingTime = c.waitMinutes;
    row->FlatRate = c.flatRate;
    row->FlatRate_DayCount = 30;
    Record(c.key, c.bought, now.AddMinutes(-c.minutesAgo));
  }
  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  for (const Case& c : cases) EXPECT_EQ(c.reason, Reason(shop->GetInventoryItemUIByItemKey(c.key))) << c.key;

  // The used-up daily count waits for 00:00 of the day after its last purchase.
  const base::TimeSpan left = GameUtils::GetFlooredTime_Day(now).AddDays(1) - now;
  auto* daily = shop->GetInventoryItemUIByItemKey("Daily_UsedUp");
  UITextLocalize::Of(daily->text_canNotBuy_0.Get())->Sync();
  EXPECT_EQ("Back in " + std::to_string(left.Days()) + "d " + std::to_string(left.Hours()) + "h " +
                std::to_string(left.Minutes()) + "m",
            Shown(daily->text_canNotBuy_0.Get()));
}

// The ad service as the shop asks it: a video is loaded or not.
struct ScriptedVideo final : RewardedVideoLink {
  bool IsAvailable_Video() const override { return loaded; }
  bool loaded = false;
};

TEST_F(ShopScreenTest, AnAdProductTurnsBuyableOnItsOwnOnceAVideoLoads) {
  ScriptedVideo video;
  RewardedVideoLink::SetInstance(&video);
  Base("Game_Base_AD_Movie_Test", {3, 2, 60}, {});
  auto row = Add(Product("Ad_Gold"));
  row->UseGoodsType = 1;
  row->AD_MovieID = base::Text("Game_Base_AD_Movie_Test");
  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey("Ad_Gold");
  EXPECT_EQ("UI_Shop_Item_CanNotBuy_Ad_Mediation", Reason(cell));

  video.loaded = true;
  core->appLovinMaxManager->rewardedAdState = AppLovinMaxManagerLink::RewardedAdStateType::Loaded;
  Run(1.0);
  EXPECT_EQ("UI_Shop_Item_CanNotBuy_Ad_Mediation", Reason(cell));  // the poll reads every 1.1 s
  Run(0.2);
  EXPECT_EQ("", Reason(cell));
  RewardedVideoLink::SetInstance(nullptr);
}

TEST_F(ShopScreenTest, ACombinedCellShowsAndSellsItsTwoProducts) {
  auto one = Add(Product("Shop_HeroBox_1", 1, 10, 99));
  one->UseGoodsCount = 300;
  auto eleven = Add(Product("Shop_HeroBox_11", 1, 10, 99));
  eleven->UseGoodsCount = 3000;
  auto combined = Add(Product("Shop_Combined", 2));
  combined->PrefabName = base::Text("UI_Shop_Item_Cell_Combine");
  combined->UseGoodsCount = 5;
  combined->CombineButton =
      std::vector<base::Text>{base::Text("Shop_HeroBox_1"), base::Text("Shop_HeroBox_11")};
  UI_Shop_Halvane* shop = OpenShop();
  ASSERT_NE(nullptr, shop);
  UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey("Shop_Combined");
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ("1 draw\n300", Shown(cell->text_cost.Get()));
  EXPECT_EQ("11 draws\n3,000", Shown(cell->text_cost_2.Get()));

  Tap(Node(cell, "Image_Btn_Buy_Right"));
  Tap(Node(cell, "Image_Btn_Buy_Left"));
  EXPECT_EQ((std::vector<std::string>{"Shop_HeroBox_11", "Shop_HeroBox_1"}), RecordingDescription::shown);
}

TEST_F(ShopScreenTest, TheMiniShopLeavesTheRememberedTabAndIgnoresOtherShopTypes) {
  auto diamonds = Add(Product("Dia_A", 1, 40, 0));
  auto energy = Add(Product("Energy_A", 1, 10, 40));
  core->userSecureDataManager->SetData(UI_Shop_Halvane::LastTabKey, base::Text("10"));
  // A purchase that led here forced the touch-blocking overlay on: the laid-out page lets go of it.
  auto* overlay = dynamic_cast<SignalRLoadingUIStandIn*>(core->signalRLoadingUI.Get());
  ASSERT_NE(nullptr, overlay);
  overlay->SetForceSemiLoading(true);
  auto* mini = popUps->ShowAndGet<UI_Popup_MiniShop_Halvane>(UI_Popup_MiniShop_Halvane::Name, true);
  ASSERT_NE(nullptr, mini);
  mini->SetView_DiamondShop();
  host.Step();
  EXPECT_FALSE(overlay->forceSemiLoading());
  EXPECT_EQ("10", Stored(UI_Shop_Halvane::LastTabKey));
  EXPECT_EQ(0, mini->GetPrevTabIndex());
  EXPECT_NE(nullptr, mini->GetInventoryItemUIByItemKey("Dia_A"));
  EXPECT_FALSE(mini->GroupTitle);

  mini->OpenMiniShop(7);
  host.Step();
  EXPECT_EQ(0, mini->GetPrevTabIndex());
  EXPECT_NE(nullptr, mini->GetInventoryItemUIByItemKey("Dia_A"));

  // The top bar's energy button: no hint; a refused stage entry: the hint.
  mini->OpenMiniShop(40);
  host.Step();
  EXPECT_EQ(40, mini->GetPrevTabIndex());
  EXPECT_FALSE(mini->text_chargeEnergy->gameObject()->activeSelf());
  ShopScreensLink::Instance()->ShowMiniShopEnergyPage();
  host.Step();
  EXPECT_TRUE(mini->text_chargeEnergy->gameObject()->activeSelf());
  EXPECT_EQ("10", Stored(UI_Shop_Halvane::LastTabKey));

  // The currency prompts and the top bar reach the same popup through its pages.
  auto* pages = popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(UI_Popup_MiniShop_HalvaneLink::Name, true);
  ASSERT_NE(nullptr, pages);
  pages->SetView_GoldShop();
  host.Step();
  EXPECT_EQ(42, mini->GetPrevTabIndex());
  EXPECT_TRUE(mini->infoButtom->activeSelf());
  EXPECT_FALSE(mini->text_chargeEnergy->gameObject()->activeSelf());
  EXPECT_EQ("10", Stored(UI_Shop_Halvane::LastTabKey));
}

TEST_F(ShopScreenTest, TheDailyCountPurchaseLetsTheOpenersRequestCharge) {
  auto* popup =
      popUps->ShowAndGet<UI_Popup_Generic_BuyDailyConut>(UI_Popup_Generic_BuyDailyConut::Name, true);
  ASSERT_NE(nullptr, popup);
  core->userSecureDataManager->SetDiamond(100);
  struct Case {
    int32_t min, max, cost;
    bool reset, cantReset, needDiamond;
  } cases[] = {
      {3, 3, 50, false, true, false},   // nothing left to buy: only the can't-reset action
      {1, 3, 500, false, false, true},  // too few diamonds: the prompt, nothing paid
      {1, 3, 50, true, false, false},   // bought: the opener's request charges
  };
  for (const Case& c : cases) {
    popUps->Hide("UI_PopUp_CurrencyRequest_NeedDiamond");
    bool reset = false, cantReset = false;
    popUps->ShowAndGet<UI_Popup_Generic_BuyDailyConut>(UI_Popup_Generic_BuyDailyConut::Name, true);
    popup->InitDailyPlay(std::make_shared<Generic_BuyDailyCountStat>(
        "UI_Shop_Tab_0", c.min, c.max, c.cost, [&] { cantReset = true; }, [&] { reset = true; }));
    Tap(Node(popup, "Panel/Button_Confirm"));
    EXPECT_FALSE(Open(UI_Popup_Generic_BuyDailyConut::Name)) << c.cost;
    EXPECT_EQ(c.reset, reset) << c.cost;
    EXPECT_EQ(c.cantReset, cantReset) << c.cost;
    EXPECT_EQ(c.needDiamond, Open("UI_PopUp_CurrencyRequest_NeedDiamond")) << c.cost;
    EXPECT_EQ(100, core->userSecureDataManager->GetDiamond()) << c.cost;
  }
}

}  // namespace
}  // namespace halvane
