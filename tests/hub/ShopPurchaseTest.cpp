#include <gtest/gtest.h>

#include <functional>

#include "data/serialization/Serializer.h"
#include "hub/ShopHubFixture.h"
#include "hub/ShopStandIns.h"

namespace halvane::shoptest {
namespace {

using base::TimeSpan;
using Purchase = ShopHub;

// ---- the purchase table per BuyType ------------------------------------------------------------

TEST_F(Purchase, LimitsAndNextPurchaseTimesPerBuyType) {
  // The fields are filled by position, so their order must match the table below. The last four
  // have defaults, which lets a row stop as soon as the rest does not matter to it.
  struct Case {
    const char* name;
    int32_t buyType;
    int32_t limit;
    int32_t bought;
    DateTime lastBuy;
    DateTime now;
    bool canBuy;
    // Zero here does not by itself mean sold out: the rows with BuyType 0 and 9 expect 0 together
    // with canBuy true, and so does BuyType 7 inside its period.
    int32_t left;
    // Measured from now to the next opening, and negative once that moment has passed. A daily row
    // bought on 14 March reopens at midnight on the 15th, so at 12:00 that day the answer is -12
    // hours.
    TimeSpan untilNext;
    int32_t waitMinutes = 0;
    // First and last day as yymmdd numbers. The last day still counts, as the row asked on 31
    // March with 240331 shows, and a list with one date alone makes the product not purchasable.
    std::vector<int32_t> period = {};
    int32_t flatRate = 0;
    int32_t goods = 0;
  };
  const DateTime fri = At(2024, 3, 15, 12);
  // Waiting rows add their minutes to the purchase: 11:50 plus 30 is 12:20, which leaves 20
  // minutes at 12:00. The monthly row runs to 1 April 00:00, which is 16 days and 12 hours away.
  // Types without a reset of their own expect a flat day, however old the purchase is. The flat
  // rate row with 60 minutes expects -11 hours, which puts its opening at 01:00, an hour after
  // midnight and not an hour after the 10:00 purchase. Flat rate also wins over a used up count
  // and over goods type 5, which blocks the last row.
  const Case cases[] = {
      {"counted, one left", 1, 5, 4, At(2024, 3, 15, 10), fri, true, 1, TimeSpan::FromDays(1)},
      {"counted, none left", 1, 5, 5, At(2024, 3, 15, 10), fri, false, 0, TimeSpan::FromDays(1)},
      {"waiting, 20 minutes to go", 2, 5, 1, At(2024, 3, 15, 11, 50), fri, false, 4,
       TimeSpan::FromMinutes(20), 30},
      {"waiting, one tick to go", 2, 5, 1, At(2024, 3, 15, 11, 30).AddTicks(1), fri, false, 4, TimeSpan(1),
       30},
      {"waiting, run out", 2, 5, 1, At(2024, 3, 15, 11, 30), fri, true, 4, TimeSpan(), 30},
      {"daily, bought today", 3, 1, 1, At(2024, 3, 15, 10), fri, false, 0, TimeSpan::FromHours(12)},
      {"daily, reset by the server", 3, 1, 0, At(2024, 3, 14, 10), fri, true, 1, TimeSpan::FromHours(-12)},
      {"weekly, bought on Saturday", 4, 2, 1, At(2024, 3, 16, 15), At(2024, 3, 16, 16), true, 1,
       TimeSpan::FromHours(8)},
      {"weekly, sold out", 4, 2, 2, At(2024, 3, 16, 15), At(2024, 3, 16, 16), false, 0,
       TimeSpan::FromHours(8)},
      {"monthly", 5, 1, 1, At(2024, 3, 15, 10), fri, false, 0, TimeSpan::FromHours(16 * 24 + 12)},
      {"daily in a period, inside",
       6,
       1,
       0,
       At(2024, 3, 14, 10),
       fri,
       true,
       1,
       TimeSpan::FromHours(-12),
       0,
       {240301, 240331}},
      {"daily in a period, before its start",
       6,
       1,
       0,
       At(2024, 3, 14, 10),
       fri,
       false,
       1,
       TimeSpan::FromHours(-12),
       0,
       {240316, 240331}},
      {"period only, bought often",
       7,
       0,
       100,
       At(2024, 3, 15, 10),
       fri,
       true,
       0,
       TimeSpan::FromDays(1),
       0,
       {240301, 240331}},
      {"period only, on the end day's first tick",
       7,
       0,
       0,
       At(2024, 3, 15, 10),
       At(2024, 3, 31),
       true,
       0,
       TimeSpan::FromDays(1),
       0,
       {240301, 240331}},
      {"period only, after its end",
       7,
       0,
       0,
       At(2024, 3, 1),
       fri,
       false,
       0,
       TimeSpan::FromDays(1),
       0,
       {240301, 240314}},
      {"period only, malformed period",
       7,
       0,
       0,
       At(2024, 3, 1),
       fri,
       false,
       0,
       TimeSpan::FromDays(1),
       0,
       {240301}},
      {"counted in a period, after its end",
       8,
       5,
       0,
       At(2024, 3, 1),
       fri,
       false,
       5,
       TimeSpan::FromDays(1),
       0,
       {240301, 240314}},
      {"counted in a period, none left",
       8,
       5,
       5,
       At(2024, 3, 1),
       fri,
       false,
       0,
       TimeSpan::FromDays(1),
       0,
       {240301, 240331}},
      {"no limit", 0, 3, 9, At(2024, 3, 1), fri, true, 0, TimeSpan::FromDays(1)},
      {"unknown limit", 9, 3, 9, At(2024, 3, 1), fri, true, 0, TimeSpan::FromDays(1)},
      {"flat rate whatever its kind and count",
       1,
       5,
       5,
       At(2024, 3, 15, 10),
       fri,
       true,
       0,
       TimeSpan::FromHours(-11),
       60,
       {},
       1,
       5},
      {"flat rate with a waiting time",
       2,
       5,
       5,
       At(2024, 3, 15, 11, 50),
       fri,
       true,
       0,
       TimeSpan::FromMinutes(20),
       30,
       {},
       1},
      {"paid in nothing that sells",
       1,
       5,
       0,
       At(2024, 3, 15, 10),
       fri,
       false,
       5,
       TimeSpan::FromDays(1),
       0,
       {},
       0,
       5},
  };
  // Each case gets its own key, because rows and server records of the earlier cases stay in place
  // while the loop runs.
  int n = 0;
  for (const Case& c : cases) {
    const std::string key = "Shop_Case_" + std::to_string(n++);
    auto row = Product(key);
    row->BuyType = c.buyType;
    row->BuyCount = c.limit;
    row->BuyType2_WaitingTime = c.waitMinutes;
    row->FlatRate = c.flatRate;
    row->UseGoodsType = c.goods;
    // An empty period leaves the row's field as Product made it, so only the cases that name a
    // period set one.
    if (!c.period.empty()) row->BuyType6_LimitedPeriod = c.period;
    // The first value is the number bought and the third the time of the last purchase in ticks.
    Core::Shop_serverData[key] = {c.bought, 0, c.lastBuy.Ticks(), 0};
    SetNow(c.now);
    EXPECT_EQ(c.canBuy, core->IsShopCanPurchaseItem(*row)) << c.name;
    EXPECT_EQ(c.left, core->GetShopRemainingPurchaseCount(*row)) << c.name;
    EXPECT_EQ(c.untilNext, core->GetShopRemainingPurchaseTime(*row)) << c.name;
    // The maximum is the row's BuyCount whatever the BuyType: the "no limit" row still reports 3,
    // so this value alone does not tell whether a limit applies.
    EXPECT_EQ(c.limit, Core::GetShopMaxBuyCount(*row)) << c.name;
  }
}

// The opening moment is rebuilt as game time plus remaining time: one minute after Saturday 23:59
// is Sunday 00:00, where DayOfWeek gives 0. The week therefore turns over between Saturday and
// Sunday, not between Sunday and Monday.
TEST_F(Purchase, WeeklyRowBoughtOnSaturdayOpensOnSundayMidnight) {
  auto row = Product("Shop_Weekly");
  row->BuyType = 4;
  row->BuyCount = 1;
  Core::Shop_serverData["Shop_Weekly"] = {1, 0, At(2024, 3, 16, 23, 59).Ticks(), 0};  // a Saturday
  SetNow(At(2024, 3, 16, 23, 59));
  const DateTime opens = GameUtils::GetGameTime() + core->GetShopRemainingPurchaseTime(*row);
  EXPECT_EQ(At(2024, 3, 17), opens);
  EXPECT_EQ(0, opens.DayOfWeek());
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*row));  // sold out until the server resets the count
  SetNow(At(2024, 3, 17));
  // On the boundary itself the remaining time is exactly zero; it does not jump ahead to the
  // following Sunday.
  EXPECT_EQ(TimeSpan(), core->GetShopRemainingPurchaseTime(*row));
}

// The 30 days count from midnight of the purchase day, 15 March, and end on 14 April at 00:00.
// From the fixture's start time of 12:00 that leaves 29 days and 12 hours; counting from the
// purchase at 10:00 would give 29 days and 22 hours.
TEST_F(Purchase, FlatRateRunsForItsDaysFromThePurchaseDay) {
  auto row = Product("Shop_Subscription");
  row->FlatRate = 1;
  row->FlatRate_DayCount = 30;
  Core::Shop_serverData["Shop_Subscription"] = {1, 0, At(2024, 3, 15, 10).Ticks(), 0};
  EXPECT_EQ(TimeSpan::FromHours(29 * 24 + 12), core->GetShopRemainingFlatRateTime(*row));
}

// No entry is written to Shop_serverData here, so the full BuyCount of 5 that Product sets must
// come back and the lookup must cope with an absent key.
TEST_F(Purchase, AProductTheServerHasNoRecordOfCountsAsNeverBought) {
  auto row = Product("Shop_NoRecord");
  EXPECT_TRUE(core->IsShopCanPurchaseItem(*row));
  EXPECT_EQ(5, core->GetShopRemainingPurchaseCount(*row));
}

// With ShopItem_ChangeType 2 a row gets the opposite of the verdict on the row it links to: the
// replacement opens when its base can no longer be bought, and stays closed until then.
TEST_F(Purchase, ReplacementChains) {
  auto base = Product("Shop_Base");
  auto replacement = Product("Shop_Replacement");
  replacement->ShopItem_ChangeType = 2;
  // The local variable named base does not get in the way of base::Text, since name lookup in
  // front of :: ignores variables.
  replacement->ShopItem_ChangeItem = base::Text("Shop_Base");
  replacement->FlatRate = 1;  // the link decides before anything else
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*replacement));
  // Five purchases use up the base row's BuyCount of 5. Its verdict turns false, and the
  // replacement's turns true although its own row did not change.
  Core::Shop_serverData["Shop_Base"].buyCount = 5;
  EXPECT_TRUE(core->IsShopCanPurchaseItem(*replacement));

  // A row linked to itself alternates down to depth 101, which answers false: the top is true.
  auto self = Product("Shop_Self");
  self->ShopItem_ChangeType = 2;
  self->ShopItem_ChangeItem = base::Text("Shop_Self");
  EXPECT_TRUE(core->IsShopCanPurchaseItem(*self));
  // The second argument is the depth already reached in the chain. Depth 101 answers false, 100
  // negates that to true, 99 is false again, so even depths give true and odd ones false. The cap
  // is what ends the recursion on a cycle, and moving it by one would flip the result at the top.
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*self, 1));
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*self, 101));

  // A link to a row that does not exist is not purchasable (and says why).
  auto dangling = Product("Shop_Dangling");
  dangling->ShopItem_ChangeType = 2;
  dangling->ShopItem_ChangeItem = base::Text("Shop_Gone");
  // Drops what the earlier questions may have logged, so that the count of one line below belongs
  // to this call alone.
  log.Clear();
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*dangling));
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_EQ("Core / IsShopCanPurchaseItem() / Shop_Dangling replaces the missing shop row Shop_Gone",
            log.Lines()[0].text);
}

// An ad product has to pass several conditions, and the test breaks them one at a time: the video
// not ready, the day's views used up, and the balance row for the ad missing.
TEST_F(Purchase, AdProductsNeedAViewLeftAndAReadyVideo) {
  FakeRewardedVideo video;
  GameBase("Game_Base_AD_Movie_Shop")->Var_2 = std::vector<int32_t>{1, 2, 30};
  auto row = Product("Shop_Ad");
  row->UseGoodsType = 1;
  row->AD_MovieID = base::Text("Game_Base_AD_Movie_Shop");
  EXPECT_TRUE(core->IsShopCanPurchaseItem(*row));
  video.ready = false;
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*row));
  // The video is made ready again before the views are used up, so the next refusal can only come
  // from the view record.
  video.ready = true;
  store->SetDailyAdsInfo(DataAdsView(GameUtils::GetGameTime().Ticks(), 2, 0), "Game_Base_AD_Movie_Shop");
  // Set back to zero because the earlier questions may have reached the video; only then does a
  // count of 0 prove that the next call stopped before asking it.
  video.asked = 0;
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*row));
  EXPECT_EQ(0, video.asked);  // the day limit answers first
  // No balance row exists under this key, and the stored views belong to the other key, so the
  // refusal here comes from the missing row and not from the day limit.
  row->AD_MovieID = base::Text("Game_Base_AD_Movie_Missing");
  EXPECT_FALSE(core->IsShopCanPurchaseItem(*row));
}

// ---- currencies ------------------------------------------------------------------------------

TEST_F(Purchase, CurrencyTests) {
  struct Case {
    const char* name;
    int32_t goods;
    float price;
    float saleRate;
    int32_t diamonds;
    double gold;
    int32_t mileage;
    bool diamondOk, goldOk, mileageOk;
  };
  // Each check looks only at rows priced in its own currency, goods type 3 for diamonds, 4 for
  // gold and 6 for mileage, and passes the others. A true from one check is therefore not enough
  // to allow a purchase. The sale rate is the part taken off: 100 at 0.3 costs 70, so 70 diamonds
  // pass and 69 do not, and float rounding must not lift the price above 70.
  const Case cases[] = {
      {"gold row, no diamonds", 4, 500, 0, 0, 500, 0, true, true, true},
      {"gold row, short of gold", 4, 500, 0, 0, 499, 0, true, false, true},
      {"diamond row at full price", 3, 100, 0, 99, 0, 0, false, true, true},
      {"diamond row on sale, enough", 3, 100, 0.3f, 70, 0, 0, true, true, true},
      {"diamond row on sale, short", 3, 100, 0.3f, 69, 0, 0, false, true, true},
      {"mileage row, enough", 6, 50, 0, 0, 0, 50, true, true, true},
      {"mileage row, short", 6, 50, 0, 0, 0, 49, true, true, false},
      {"free row", 0, 50, 0, 0, 0, 0, true, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto row = Product("Shop_Price_" + std::to_string(n++));
    row->UseGoodsType = c.goods;
    row->UseGoodsCount = c.price;
    // All three balances are written for each case, since the store keeps the amounts of the case
    // before.
    store->SetDiamond(c.diamonds);
    store->SetGold(c.gold);
    store->SetData("Item_ETC_MileagePoint", c.mileage);
    EXPECT_EQ(c.diamondOk, core->IsShopCanPurchase_Sale_Diamond(*row, c.saleRate)) << c.name;
    EXPECT_EQ(c.goldOk, core->IsShopCanPurchase_Sale_Gold(*row, c.saleRate)) << c.name;
    EXPECT_EQ(c.mileageOk, core->IsShopCanPurchase_Sale_MileagePoint(*row, c.saleRate)) << c.name;
    // The plain checks take no sale rate, so they can be held against the same expectations only
    // where the row is sold at full price.
    if (c.saleRate == 0) {
      EXPECT_EQ(c.diamondOk, core->IsShopCanPurchase_Diamond(*row)) << c.name;
      EXPECT_EQ(c.goldOk, core->IsShopCanPurchase_Gold(*row)) << c.name;
      EXPECT_EQ(c.mileageOk, core->IsShopCanPurchase_MileagePoint(*row)) << c.name;
    }
  }
}

TEST_F(Purchase, GoldForDiamondsOnlyWhenThePlayerHasThem) {
  store->SetDiamond(100);
  store->SetGold(5);
  EXPECT_TRUE(core->CanBuyDiamondItem(100));
  // The price is compared with its fraction: 100 diamonds do not cover 100.5, which a price cut to
  // a whole number would let through.
  EXPECT_FALSE(core->CanBuyDiamondItem(100.5));
  EXPECT_TRUE(core->CanBuyGoldItem(5));
  EXPECT_FALSE(core->CanBuyGoldItem(6));
  // Takes 30 of the 100 diamonds and adds 1000 to the 5 gold, leaving 70 and 1005.
  core->BuyGoldUsingDiamond(30, 1000);
  EXPECT_EQ(70, store->GetDiamond());
  EXPECT_DOUBLE_EQ(1005, store->GetGold());
  // One diamond more than the player has. Neither balance may move, so the exchange happens as a
  // whole or not at all.
  core->BuyGoldUsingDiamond(71, 1000);
  EXPECT_EQ(70, store->GetDiamond());
  EXPECT_DOUBLE_EQ(1005, store->GetGold());
  // The second argument of Product is the ShopType; type 2 counts as a bonus shop and type 3 does
  // not.
  EXPECT_TRUE(Core::CheckBonusShop(*Product("Shop_Bonus", 2)));
  EXPECT_FALSE(Core::CheckBonusShop(*Product("Shop_NoBonus", 3)));
}

// ---- delivery --------------------------------------------------------------------------------

TEST_F(Purchase, DeliveryAtOnceOrByMailByPostType) {
  // The pack mixes two currencies, a costume and Hero_EXP, for which no balance row is set up
  // here. Mail delivery still counts Hero_EXP, with four mails for four items.
  msp->SetRow("Item_ETC_Gold", testing::Row<MSP_Item_ETC>("Item_ETC_Gold"));
  msp->SetRow("Item_ETC_Energy", testing::Row<MSP_Item_ETC>("Item_ETC_Energy"));
  msp->SetRow("Costume_Knight", testing::Row<MSP_Costume>("Costume_Knight"));
  auto row = Product("Shop_Pack");
  row->Get_Item_List = std::vector<base::Text>{base::Text("Item_ETC_Gold"), base::Text("Costume_Knight"),
                                               base::Text("Hero_EXP"), base::Text("Item_ETC_Energy")};
  // Costumes are whole things, so 2.9 grants 2: the fraction is cut off, not rounded.
  row->Get_ItemCount_List = std::vector<float>{100, 2.9f, 5, 3};
  row->MailBoxTitleKey = base::Text("Mail_Title_Pack");
  row->MailBoxMessageKey = base::Text("Mail_Message_Pack");

  // The numbers are running totals. PostType 0 and 2 grant at once, 1 and 3 send one mail per
  // item, and 4 does neither, which is why its row repeats the totals of the row before.
  struct Case {
    int32_t postType;
    double gold;
    int32_t costumes;
    size_t mails;
  };
  // Each step adds to what the steps before it delivered.
  const Case cases[] = {{0, 100, 2, 0}, {1, 100, 2, 4}, {2, 200, 4, 4}, {3, 200, 4, 8}, {4, 200, 4, 8}};
  for (const Case& c : cases) {
    row->PostType = c.postType;
    // Both delivery calls run for each PostType. The totals hold only if the row's PostType picks
    // one route, as a product delivered by both would raise gold and mails in the same step.
    core->PaymentOfItems(*row);
    core->PaymentOfItems_Mail(*row);
    EXPECT_DOUBLE_EQ(c.gold, store->GetGold()) << c.postType;
    EXPECT_EQ(c.costumes, store->GetCostumeData("Costume_Knight").Count) << c.postType;
    EXPECT_EQ(c.mails, store->GetPushGiftData().size()) << c.postType;
  }
  // Two of the five steps granted at once, with 3 energy each.
  EXPECT_DOUBLE_EQ(6, store->GetCurrency("Item_ETC_Energy"));

  // Kept in a named vector because the reference taken next points into it.
  const std::vector<MSP_MailData> mails = store->GetPushGiftData();
  const MSP_MailData& mail = mails.front();
  EXPECT_EQ("MailBox_1_3", mail.GroupKey.str());
  // The sender must be set but empty, which is not the same as null; the two checks keep these
  // states apart. The item list below is likewise present and empty.
  EXPECT_FALSE(mail.SenderNickName.IsNull());
  EXPECT_EQ("", mail.SenderNickName.str());
  EXPECT_EQ("Mail_Title_Pack", mail.Title.str());
  EXPECT_EQ("Mail_Message_Pack", mail.Message.str());
  EXPECT_EQ(GameUtils::GetGameTime().Ticks(), mail.SendDateTicks);
  ASSERT_TRUE(mail.ItemList.has_value());
  EXPECT_TRUE(mail.ItemList->empty());
  // The clock does not move between the mails, so the ids need something other than game time to
  // tell them apart.
  EXPECT_NE(mails[0].UniqueID, mails[1].UniqueID);
}

// The lists are read in pairs up to the shorter one. With two gold entries and one count of 7 the
// player gets 7, not 14, and nothing is read past the end of the counts.
TEST_F(Purchase, ARowWithFewerCountsThanItemsGrantsThePairsItHas) {
  msp->SetRow("Item_ETC_Gold", testing::Row<MSP_Item_ETC>("Item_ETC_Gold"));
  auto row = Product("Shop_Short");
  row->Get_Item_List = std::vector<base::Text>{base::Text("Item_ETC_Gold"), base::Text("Item_ETC_Gold")};
  row->Get_ItemCount_List = std::vector<float>{7};
  core->PaymentOfItems(*row);
  EXPECT_DOUBLE_EQ(7, store->GetGold());
}

// The interval is given in seconds and kept per item key. Asking is not a pure read: the first
// question for a key stores the start of the wait.
TEST_F(Purchase, FreeItemsWaitTheirIntervalFromTheFirstQuestion) {
  EXPECT_FALSE(core->CanBuyFreeItem("Free_Box", 60));  // the first question starts the wait
  host.clock().Advance(TimeSpan::FromSeconds(10));
  EXPECT_EQ(TimeSpan::FromSeconds(50), core->GetBuyFreeItemTimeRemaining("Free_Box", 60));
  core->BuyFreeItem("Free_Box", 60);  // too early: nothing happens
  // 10 seconds plus 49.999 is one millisecond short of the 60. That the item opens after one more
  // shows that the early BuyFreeItem did not restart the wait.
  host.clock().Advance(TimeSpan::FromMilliseconds(49999));
  EXPECT_FALSE(core->CanBuyFreeItem("Free_Box", 60));
  host.clock().Advance(TimeSpan::FromMilliseconds(1));
  EXPECT_TRUE(core->CanBuyFreeItem("Free_Box", 60));
  // This purchase comes after the full wait, so it counts and starts a new one of 60 seconds.
  core->BuyFreeItem("Free_Box", 60);
  EXPECT_FALSE(core->CanBuyFreeItem("Free_Box", 60));
  EXPECT_EQ(TimeSpan::FromSeconds(60), core->GetBuyFreeItemTimeRemaining("Free_Box", 60));
}

// ---- advertising popups ----------------------------------------------------------------------

TEST_F(Purchase, AdvertisingPopupsShowAgainFromTheNextGameDay) {
  // Pairs the key a popup's close date is stored under with the question that reads it. A new
  // popup needs both here, and a key that differs from the one Core reads would fail at the check
  // after closing.
  const std::pair<const char*, std::function<bool(Core&)>> popups[] = {
      {"ShopAdPopupCloseDate", [](Core& c) { return c.IsShopCanPopupAd(); }},
      {"ShopAdPopupHalloweenSkinCloseDate", [](Core& c) { return c.IsShopCanPopupAdHalloweenSkin(); }},
      {"ShopAdPopupBlackFridaySaleCloseDate", [](Core& c) { return c.IsShopCanPopupAdBlackFridaySale(); }},
      {"ShopAdPopupChristmasSkinCloseDate", [](Core& c) { return c.IsShopCanPopupAdChristmasSkin(); }},
      {"ShopAdPopupLunarNewYearSkinCloseDate", [](Core& c) { return c.IsShopCanPopupAdLunarNewYearSkin(); }},
      {"ShopAdPopupNewSkinSonOgongCloseDate", [](Core& c) { return c.IsShopCanPopupAdNewSkinSonOgong(); }},
      {"ShopAdPopupNewSkinCloseDate_3", [](Core& c) { return c.IsShopCanPopupAdNewSkin(3); }},
      {"ShopAdPopupStarterPack0CloseDate", [](Core& c) { return c.IsShopCanPopupAdStarterPack0(); }},
      {"ShopAdPopupStarterPack30CloseDate", [](Core& c) { return c.IsShopCanPopupAdStarterPack30(); }},
      {"ShopAdPopupFastGrowingPackCloseDate", [](Core& c) { return c.IsShopCanPopupAdFastGrowingPack(); }},
      {"ShopAdPopupEquipmentPullingPackCloseDate",
       [](Core& c) { return c.IsShopCanPopupAdEquipmentPullingPack(); }},
      {"ShopAdPopupAdvancedEnhancementPackCloseDate",
       [](Core& c) { return c.IsShopCanPopupAdAdvancedEnhancementPack(); }},
  };
  for (const auto& [key, mayShow] : popups) {
    SetNow(At(2024, 3, 15, 23, 59));
    EXPECT_TRUE(mayShow(*core)) << key << " never closed";
    // The popup is hidden at 23:59 and allowed one minute later, so the game day is what counts
    // and not 24 hours since closing.
    store->SetData(key, At(2024, 3, 15).Ticks());  // closed at 23:59, stored as the day
    EXPECT_FALSE(mayShow(*core)) << key;
    SetNow(At(2024, 3, 16));
    EXPECT_TRUE(mayShow(*core)) << key;
  }
  // Each new-skin index keeps its own date.
  SetNow(At(2024, 3, 15, 23, 59));
  // Index 3 was closed on this same day in the loop, so a date shared between the indexes would
  // make this false.
  EXPECT_TRUE(core->IsShopCanPopupAdNewSkin(4));
}

// ---- the box reveal --------------------------------------------------------------------------

class Reveal : public ShopHub {
 public:
  // Links the popup to the journal and hands it to the screens, so it is what they return when
  // Core asks for a reveal popup.
  Reveal() {
    popup = object->AddComponent<RecordingRevealPopup>();
    popup->journal = &journal;
    screens.reveal = popup;
  }

  // Rewards travel as separately encoded items, so a single entry can be damaged without touching
  // the others.
  static std::vector<uint8_t> ItemBytes(const char* key) {
    MSP_ItemData item;
    item.Key = base::Text(key);
    item.Schema = base::Text("Costume");
    return serialization::Encode(item);
  }
  // Two rewards with zero-based index 1 marked as dissolved: Costume_B is the one turned into 30
  // Item_ETC_Soul.
  RES_OutGame_Shop_BuyItem Answer() {
    RES_OutGame_Shop_BuyItem answer;
    answer.RandomBoxRewardData =
        std::vector<std::vector<uint8_t>>{ItemBytes("Costume_A"), ItemBytes("Costume_B")};
    answer.autoDissolutionRewardIndex = std::vector<int32_t>{1};
    answer.autoDissolutionRewardItems = base::OrderedMap<std::string, double>{{"Item_ETC_Soul", 30}};
    return answer;
  }
  // The callback captures the fixture and must not be run after the test is gone.
  std::function<void()> Done() {
    return [this] { journal.push_back("OnComplete"); };
  }
  std::vector<std::string> ShownKeys() {
    std::vector<std::string> keys;
    for (const auto& item : popup->shown) keys.push_back(item.Key.str());
    return keys;
  }

  // Declared before the screens and the protocol, which are built with it and write to it; members
  // are constructed in this order and destroyed in reverse.
  Journal journal;
  RecordingShopScreens screens{journal};
  RecordingShopProtocol protocol{journal};
  RecordingRevealPopup* popup = nullptr;
};

TEST_F(Reveal, HeroBoxWaitsForTheHeroReloadAndShowsTheDissolvedHeroes) {
  popup->kind = RandomBoxPopupLink::RevealKind::Costume;
  // The option is read without regard to case: this spelling and the "True" used further down both
  // switch dissolution on.
  store->SetData("HeroAutoDissolution", "TRUE");
  const RES_OutGame_Shop_BuyItem answer = Answer();
  core->InitPopUpToCallBack("UI_Popup_RandomBox_Costume", popup, &answer, Done());
  // The popup is hidden while the reload is pending, so the player does not see a view that has
  // not been filled yet.
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ((Journal{"overlay on", "reload heroes"}), journal);
  popup->gameObject()->SetActive(true);  // something showed it meanwhile
  protocol.reload.TrySetResult();
  // The entry with active=0 shows that the popup was hidden again just before its view was set,
  // undoing the SetActive above. Everything follows from TrySetResult directly, with no frame
  // stepped in between.
  EXPECT_EQ(
      (Journal{"overlay on", "reload heroes", "SetView(costume) active=0", "overlay off", "OnComplete"}),
      journal);
  EXPECT_EQ((std::vector<std::string>{"Costume_A", "Costume_B"}), ShownKeys());
  // Dissolved heroes are listed in addition to the rewards and not removed from them: both keys
  // are shown and only the one at index 1 is marked.
  EXPECT_EQ(std::vector<std::string>{"Costume_B"}, popup->dissolved);
  EXPECT_DOUBLE_EQ(30, popup->items.at("Item_ETC_Soul"));
}

TEST_F(Reveal, DissolutionOffOrUnsetListsNoHero) {
  popup->kind = RandomBoxPopupLink::RevealKind::Costume;
  const RES_OutGame_Shop_BuyItem answer = Answer();
  for (const char* option : {"", "False"}) {
    if (*option) store->SetData("HeroAutoDissolution", option);
    core->InitPopUpToCallBack("UI_Popup_RandomBox_Costume", popup, &answer, Done());
    protocol.reload.TrySetResult();
    // A reload source can be completed only once, so the next round needs a fresh one to wait on.
    protocol.reload = {};
    EXPECT_TRUE(popup->dissolved.empty()) << option;
    EXPECT_EQ("OnComplete", journal.back()) << option;
  }
}

// Equipment takes the same path as heroes but asks for the item reload, and the view is set only
// after that reload has come back.
TEST_F(Reveal, EquipmentBoxWaitsForTheItemReload) {
  popup->kind = RandomBoxPopupLink::RevealKind::Equipment;
  const RES_OutGame_Shop_BuyItem answer = Answer();
  core->InitPopUpToCallBack("UI_Popup_RandomBox_Equipment", popup, &answer, Done());
  EXPECT_EQ((Journal{"overlay on", "reload items"}), journal);
  protocol.reload.TrySetResult();
  EXPECT_EQ((Journal{"overlay on", "reload items", "SetView(equipment)", "overlay off", "OnComplete"}),
            journal);
  EXPECT_EQ((std::vector<std::string>{"Costume_A", "Costume_B"}), ShownKeys());
}

TEST_F(Reveal, FailuresHideThePopupAndStillComplete) {
  struct Case {
    const char* name;
    RandomBoxPopupLink::RevealKind kind;
    // Runs after the defaults are restored and just before the call, and may damage either the
    // answer or the state in the fixture.
    std::function<void(RES_OutGame_Shop_BuyItem&, Reveal&)> spoil;
    bool reloadFails;
  };
  const Case cases[] = {
      {"a reward that does not decode", RandomBoxPopupLink::RevealKind::Equipment,
       [](RES_OutGame_Shop_BuyItem& a, Reveal&) { a.RandomBoxRewardData->push_back({0xc1}); }, false},
      {"an unreadable dissolution option", RandomBoxPopupLink::RevealKind::Costume,
       [](RES_OutGame_Shop_BuyItem&, Reveal& r) { r.store->SetData("HeroAutoDissolution", "maybe"); }, false},
      {"a dissolved hero outside the rewards", RandomBoxPopupLink::RevealKind::Costume,
       [](RES_OutGame_Shop_BuyItem& a, Reveal& r) {
         // The option has to be on, or the bad index would not matter. With two rewards the valid
         // indexes are 0 and 1, so 2 is the first one outside.
         r.store->SetData("HeroAutoDissolution", "True");
         a.autoDissolutionRewardIndex = std::vector<int32_t>{2};
       },
       false},
      {"a failed reload", RandomBoxPopupLink::RevealKind::Equipment,
       [](RES_OutGame_Shop_BuyItem&, Reveal&) {}, true},
  };
  for (const Case& c : cases) {
    journal.clear();
    log.Clear();
    // The store and the reload source carry over from one case to the next; without these resets
    // the unreadable "maybe" would still be there for the cases after it.
    store->SetData("HeroAutoDissolution", "False");
    protocol.reload = {};
    popup->kind = c.kind;
    RES_OutGame_Shop_BuyItem answer = Answer();
    c.spoil(answer, *this);
    core->InitPopUpToCallBack("any", popup, &answer, Done());
    // Only the last case ends the reload. In the other three it stays pending, so the closing
    // entries must appear without it: bad data is found before the wait, not after.
    if (c.reloadFails)
      protocol.reload.TrySetException(std::make_exception_ptr(std::runtime_error("no answer")));
    // Stops the test if there are fewer than three entries, since end() - 3 below would then point
    // before the start of the journal.
    ASSERT_GE(journal.size(), 3u) << c.name;
    EXPECT_EQ((Journal{"Hide", "overlay off", "OnComplete"}), Journal(journal.end() - 3, journal.end()))
        << c.name;
    bool logged = false;
    // Other lines may be logged as well, so one exact match anywhere is enough. The text says that
    // the popup was closed because of a data initialisation error.
    for (const auto& line : log.Lines()) logged |= line.text == "데이터 초기화 에러로 인한 팝업 종료.";
    EXPECT_TRUE(logged) << c.name;
  }
}

// The kind stays at its default, so there is no reload and no view to set, yet the callback must
// run and the overlay must not be left on.
TEST_F(Reveal, APopupOfNoRevealKindStillForcesAndReleasesTheOverlay) {
  const RES_OutGame_Shop_BuyItem answer = Answer();
  core->InitPopUpToCallBack("UI_Popup_Other", popup, &answer, Done());
  EXPECT_EQ((Journal{"overlay on", "overlay off", "OnComplete"}), journal);
  EXPECT_TRUE(popup->shown.empty());
}

TEST_F(Reveal, WithoutAPopupNothingHappens) {
  const RES_OutGame_Shop_BuyItem answer = Answer();
  core->InitPopUpToCallBack("UI_Popup_RandomBox_Costume", nullptr, &answer, Done());
  // Gives any work put off to a later frame the chance to run before the journal is found empty.
  // The callback is not called either.
  host.StepFrames(2);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Reveal, TryActionShowsTheProductsRevealPopup) {
  popup->kind = RandomBoxPopupLink::RevealKind::Equipment;
  Product("Shop_EquipBox")->Specific_Popup = base::Text("UI_Popup_RandomBox_Equipment");
  RES_OutGame_Shop_BuyItem answer = Answer();

  // A null answer, an unknown product and an answer without rewards all return without calling the
  // callback, so a caller must not wait for it in these cases.
  core->TrySpecificPopUpAction("Shop_EquipBox", nullptr, Done());
  core->TrySpecificPopUpAction("Shop_Unknown", &answer, Done());
  RES_OutGame_Shop_BuyItem empty;
  core->TrySpecificPopUpAction("Shop_EquipBox", &empty, Done());
  EXPECT_TRUE(journal.empty());  // nothing to reveal: nothing happens

  core->TrySpecificPopUpAction("Shop_EquipBox", &answer, Done());
  protocol.reload.TrySetResult();
  // The overlay is switched on twice, first before the popup is shown and again by the reveal
  // itself, and a single off at the end has to release it.
  EXPECT_EQ((Journal{"overlay on", "ShowAndGetRevealPopUp UI_Popup_RandomBox_Equipment", "overlay on",
                     "reload items", "SetView(equipment)", "overlay off", "OnComplete"}),
            journal);
}

TEST_F(Reveal, TryActionWithoutARevealPopupReleasesTheOverlayAndCompletes) {
  RES_OutGame_Shop_BuyItem answer = Answer();
  // The value "0" means that the product has no reveal popup, so the screens are not asked for
  // one.
  Product("Shop_NoReveal")->Specific_Popup = base::Text("0");
  core->TrySpecificPopUpAction("Shop_NoReveal", &answer, Done());
  EXPECT_EQ((Journal{"overlay on", "overlay off", "OnComplete"}), journal);

  journal.clear();
  Product("Shop_GoneReveal")->Specific_Popup = base::Text("UI_Popup_Removed");
  // Here the popup has a name but the screens return none. Unlike a direct InitPopUpToCallBack
  // with a null popup, this path still releases the overlay and completes.
  screens.reveal = nullptr;
  core->TrySpecificPopUpAction("Shop_GoneReveal", &answer, Done());
  EXPECT_EQ((Journal{"overlay on", "ShowAndGetRevealPopUp UI_Popup_Removed", "overlay off", "OnComplete"}),
            journal);
}

// ---- after a purchase, the shop page and the notice flag ---------------------------------------

TEST_F(Reveal, AfterAPurchaseTheProductsPopupGoesAndTheLobbyOfferIsChecked) {
  Product("Shop_Pack")->PopupPrefabName = base::Text("UI_Popup_Shop_Description_Halvane_Normal");
  core->HideShopItemPrefab("Shop_Pack");
  // An unknown product has no popup to hide, but the lobby offer is checked all the same, which
  // gives the second entry.
  core->HideShopItemPrefab("Shop_Unknown");
  EXPECT_EQ((Journal{"HidePopUp UI_Popup_Shop_Description_Halvane_Normal", "RecommendedPackage_CheckEnable",
                     "RecommendedPackage_CheckEnable"}),
            journal);
}

TEST_F(Reveal, ShopPageIsShownThenRefreshedBeforeTheCallerGoesOn) {
  auto* page = object->AddComponent<RecordingShopPage>();
  page->journal = &journal;
  // GetShop_Halvane only looks for a page that is already open and returns null if there is none;
  // it does not show one.
  EXPECT_EQ(nullptr, core->GetShop_Halvane());
  screens.openPage = page;
  EXPECT_EQ(page, core->GetShop_Halvane());

  // The failure arrives inside the finished task and is not thrown at the call, so callers have to
  // look at the task.
  engine::Task<ShopPageLink*> failed = core->ShowShop_Halvane();  // the popup cannot be shown
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_TRUE(failed.IsFaulted());

  screens.page = page;
  engine::Task<ShopPageLink*> shown = core->ShowShop_Halvane();
  // The page exists by now, but the task is held back until its refresh is done, so the caller
  // does not get a page with old contents.
  EXPECT_FALSE(shown.IsCompleted());
  page->refreshed.TrySetResult();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(page, shown.Result());
  // The two show entries are the failed and the successful attempt; only the second is followed by
  // a refresh.
  EXPECT_EQ(
      (Journal{"GetOpenShopPage UI_Shop_Halvane", "GetOpenShopPage UI_Shop_Halvane",
               "ShowAndGetShopPage UI_Shop_Halvane", "ShowAndGetShopPage UI_Shop_Halvane", "RefreshView"}),
      journal);
}

// Reading the flag changes it: a false is handed out once and the flag goes back to true. Code
// that needs the answer twice has to keep it, because a second read gives true.
TEST_F(Purchase, ShopNoticeFlagReadsAFalseOnce) {
  EXPECT_TRUE(core->EnableCheckShowShopNotice_ShopUI());
  core->SetEnableCheckShowShopNotice_ShopUI(false);
  EXPECT_FALSE(core->EnableCheckShowShopNotice_ShopUI());
  EXPECT_TRUE(core->EnableCheckShowShopNotice_ShopUI());
  log.Clear();
  core->CheckShowShopNotice_ShopUI();
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_EQ("CheckShowShopNotice_ShopUI()", log.Lines()[0].text);
}

}  // namespace
}  // namespace halvane::shoptest
