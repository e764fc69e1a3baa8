/*
 * Checks which shop products are listed, in what order and page row, and on which days and in
 * which regions sales run. A table of cases first changes one product at a time and asks
 * GetShopData whether it is still listed; the later tests cover the list queries, the sale days,
 * the region lists and the pruning of a list. Products are rows of the balance store, while
 * purchases and expiry times live in the static Core::Shop_serverData under the product's key.
 * Rows, region and clock must be set before a query, and product names translated before
 * GetShopData is asked.
 */
#include <gtest/gtest.h>

#include <functional>

#include "hub/ShopHubFixture.h"

namespace halvane::shoptest {
namespace {

// ---- the filter table of GetShopData -------------------------------------------------------------

struct FilterCase {
  // Also becomes part of the test's name, with characters other than letters and digits turned
  // into underscores, so two names must still differ after that.
  const char* name;
  // Shapes the product "Shop_P" (tab 4, group 0, offered everywhere, named) and the hub.
  std::function<void(ShopHub&, MSP_Shop&)> arrange;
  bool visible;
  // Passed on to GetShopData; an empty value asks without naming a group.
  std::optional<int32_t> group = std::nullopt;
};

// The open type decides how the list in the text is read. Type 1 is [lowest, highest] user level.
// Type 2 is [start chapter, end chapter, start stage, end stage]. Types 3 and 4 put a lowest and
// highest hero level in front of those four; type 3 needs both parts to hold, type 4 one of them.
void Window(MSP_Shop& row, const char* condition, int32_t openType) {
  row.OpenType = openType;
  row.OpenCondition = base::Text(condition);
}
// Sets the player's chapter and the highest stage reached, the two values that a chapter window is
// compared with.
void Place(ShopHub& hub, int32_t chapter, int32_t stage) {
  hub.store->SetData("NormalChapterLevel_0", chapter);
  hub.store->SetData("NormalStageMaxReachedLevel", stage);
}
// Writes the purchase count under the row's own key and creates the record if there is none. In
// the cases below a count of 5 means sold out.
void Sold(MSP_Shop& row, int32_t count) { Core::Shop_serverData[row.Key.str()].buyCount = count; }

// Each case gets a new product that would be listed as it stands, so a false result comes from
// what the case changes.
const FilterCase kFilterCases[] = {
    {"plain", [](ShopHub&, MSP_Shop&) {}, true},
    {"combine invisible", [](ShopHub&, MSP_Shop& r) { r.CombineVisible = 0; }, false},
    {"other tab", [](ShopHub&, MSP_Shop& r) { r.ShopType = 3; }, false},
    {"group asked", [](ShopHub&, MSP_Shop& r) { r.GroupType = 2; }, true, 2},
    {"other group", [](ShopHub&, MSP_Shop& r) { r.GroupType = 1; }, false, 2},
    {"group -1", [](ShopHub&, MSP_Shop& r) { r.GroupType = -1; }, false},
    {"group -1 asked", [](ShopHub&, MSP_Shop& r) { r.GroupType = -1; }, false, -1},
    {"android build, android row", [](ShopHub&, MSP_Shop& r) { r.OS_ID = std::vector<int32_t>{1}; }, true},
    {"android build, ios row", [](ShopHub&, MSP_Shop& r) { r.OS_ID = std::vector<int32_t>{2}; }, false},
    {"ios build, android row",
     [](ShopHub& h, MSP_Shop& r) {
       // App id 101 makes this an iOS build; without it the cases run as Android. In OS_ID, 1
       // stands for Android, 2 for iOS and 0 for every platform.
       h.core->appSwitch->AppID = 101;
       r.OS_ID = std::vector<int32_t>{1};
     },
     false},
    {"ios build, every platform",
     [](ShopHub& h, MSP_Shop& r) {
       h.core->appSwitch->AppID = 101;
       r.OS_ID = std::vector<int32_t>{0};
     },
     true},
    {"ios build, ios row",
     [](ShopHub& h, MSP_Shop& r) {
       h.core->appSwitch->AppID = 101;
       r.OS_ID = std::vector<int32_t>{2};
     },
     true},
    {"other build ignores platforms",
     [](ShopHub& h, MSP_Shop& r) {
       // This id belongs to neither platform, so the platform test is left out and even a row
       // without a platform list passes.
       h.core->appSwitch->AppID = 7;
       r.OS_ID = std::nullopt;
     },
     true},
    {"name not translated", [](ShopHub&, MSP_Shop& r) { r.NameText_Key = base::Text("Name_Untranslated"); },
     false},
    {"no name", [](ShopHub&, MSP_Shop& r) { r.NameText_Key = base::Text(); }, false},
    {"korea, global row", [](ShopHub&, MSP_Shop& r) { r.Server_ID_List = std::vector<int32_t>{1}; }, false},
    {"global, global row",
     [](ShopHub& h, MSP_Shop& r) {
       // Region 0 is Korea and region 1 is global. A row is listed when its server list holds the
       // hub's region.
       h.SetRegion(1);
       r.Server_ID_List = std::vector<int32_t>{1};
     },
     true},
    {"no region sees every row",
     [](ShopHub& h, MSP_Shop& r) {
       // With region -1 the server list is not looked at, so a row without one is listed as well.
       h.SetRegion(-1);
       r.Server_ID_List = std::nullopt;
     },
     true},
    {"period row on its last day's first tick",
     [](ShopHub& h, MSP_Shop& r) {
       // Period values are dates in the form yyMMdd, here 1 to 31 March 2024. The end is compared
       // as midnight at the start of its day, so the last moment on sale is 31 March 00:00.
       r.BuyType = 7;
       r.BuyType6_LimitedPeriod = std::vector<int32_t>{240301, 240331};
       h.SetNow(At(2024, 3, 31));
     },
     true},
    {"period row one tick later",
     [](ShopHub& h, MSP_Shop& r) {
       r.BuyType = 7;
       r.BuyType6_LimitedPeriod = std::vector<int32_t>{240301, 240331};
       h.SetNow(At(2024, 3, 31).AddTicks(1));
     },
     false},
    {"daily period row before its start",
     [](ShopHub&, MSP_Shop& r) {
       // Buy type 6 is tested against its period just like type 7; this one starts on 16 March,
       // after the hub's starting date.
       r.BuyType = 6;
       r.BuyType6_LimitedPeriod = std::vector<int32_t>{240316, 240331};
     },
     false},
    {"period row with a malformed period",
     [](ShopHub&, MSP_Shop& r) {
       // A period needs two values. With one, the row is left out instead of failing the whole
       // query.
       r.BuyType = 7;
       r.BuyType6_LimitedPeriod = std::vector<int32_t>{240301};
     },
     false},
    {"counted period row is not period-tested here",
     [](ShopHub&, MSP_Shop& r) {
       // The period ended in January 2023, yet the row is listed, because GetShopData does not
       // test the period of buy type 8.
       r.BuyType = 8;
       r.BuyType6_LimitedPeriod = std::vector<int32_t>{230101, 230131};
     },
     true},
    {"base product with purchases left", [](ShopHub&, MSP_Shop& r) { r.ShopItem_ChangeType = 1; }, true},
    {"base product sold out",
     [](ShopHub&, MSP_Shop& r) {
       // Change type 1 marks a base product, which leaves the list once it is sold out so that its
       // replacement can take its place.
       r.ShopItem_ChangeType = 1;
       Sold(r, 5);
     },
     false},
    {"replacement of a sold-out product",
     [](ShopHub& h, MSP_Shop& r) {
       // Change type 2 marks a replacement. It is listed when the product named in
       // ShopItem_ChangeItem is sold out, so the base row is created and sold out first.
       Sold(*h.Product("Shop_Base"), 5);
       r.ShopItem_ChangeType = 2;
       r.ShopItem_ChangeItem = base::Text("Shop_Base");
     },
     true},
    {"replacement of a product still for sale",
     [](ShopHub& h, MSP_Shop& r) {
       h.Product("Shop_Base");
       r.ShopItem_ChangeType = 2;
       r.ShopItem_ChangeItem = base::Text("Shop_Base");
     },
     false},
    {"replacement of a missing row",
     [](ShopHub&, MSP_Shop& r) {
       // The row named here does not exist, so it cannot count as sold out and the replacement
       // stays hidden.
       r.ShopItem_ChangeType = 2;
       r.ShopItem_ChangeItem = base::Text("Shop_Missing");
     },
     false},
    {"user level inside",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[3,7]", 1);
       // The upper bound is included: level 7 passes [3,7], and level 8 in the next case does not.
       h.store->SetData("UserLevel", 7);
     },
     true},
    {"user level above",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[3,7]", 1);
       h.store->SetData("UserLevel", 8);
     },
     false},
    {"user level unset reads 1", [](ShopHub&, MSP_Shop& r) { Window(r, "[1,1]", 1); }, true},
    {"window: chapter between, any stage",
     [](ShopHub& h, MSP_Shop& r) {
       // The window runs from chapter 3, stage 4 to chapter 5, stage 2. Stages matter in the two
       // end chapters alone, so chapter 4 passes at stage 1 even though that is below the start
       // stage.
       Window(r, "[3,5,4,2]", 2);
       Place(h, 4, 1);
     },
     true},
    {"window: start chapter from its stage",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[3,5,4,2]", 2);
       Place(h, 3, 4);
     },
     true},
    {"window: start chapter before its stage",
     [](ShopHub& h, MSP_Shop& r) {
       // Stage 3 is one short of the start stage 4; the case above shows that stage 4 itself
       // passes.
       Window(r, "[3,5,4,2]", 2);
       Place(h, 3, 3);
     },
     false},
    {"window: end chapter up to its stage",
     [](ShopHub& h, MSP_Shop& r) {
       // The end stage is included: stage 2 passes in chapter 5, stage 3 does not.
       Window(r, "[3,5,4,2]", 2);
       Place(h, 5, 2);
     },
     true},
    {"window: end chapter past its stage",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[3,5,4,2]", 2);
       Place(h, 5, 3);
     },
     false},
    {"window: chapter before",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[3,5,4,2]", 2);
       Place(h, 2, 9);
     },
     false},
    {"window: chapter after",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[3,5,4,2]", 2);
       Place(h, 6, 1);
     },
     false},
    {"window: one chapter, stage at least the start",
     [](ShopHub& h, MSP_Shop& r) {
       // With the same start and end chapter the start stage alone decides. Stage 9 passes because
       // it is at least 8, although the end stage is 2.
       Window(r, "[3,3,8,2]", 2);
       Place(h, 3, 9);
     },
     true},
    {"hero level and window",
     [](ShopHub& h, MSP_Shop& r) {
       // Hero levels 10 to 20 and chapters 1 to 9: level 15 in chapter 4 satisfies both parts, as
       // type 3 requires.
       Window(r, "[10,20,1,9,1,1]", 3);
       h.store->SetData("HeroLevel", 15);
       Place(h, 4, 1);
     },
     true},
    {"hero level below, window holds",
     [](ShopHub& h, MSP_Shop& r) {
       Window(r, "[10,20,1,9,1,1]", 3);
       h.store->SetData("HeroLevel", 9);
       Place(h, 4, 1);
     },
     false},
    {"hero level or window: only the window",
     [](ShopHub& h, MSP_Shop& r) {
       // The same values that fail under type 3 pass under type 4, because chapter 4 lies inside
       // the window although level 9 is below 10.
       Window(r, "[10,20,1,9,1,1]", 4);
       h.store->SetData("HeroLevel", 9);
       Place(h, 4, 1);
     },
     true},
    {"hero level or window: neither",
     [](ShopHub& h, MSP_Shop& r) {
       // The window now ends at chapter 3, so chapter 4 misses it and level 9 misses the hero
       // range.
       Window(r, "[10,20,1,3,1,1]", 4);
       h.store->SetData("HeroLevel", 9);
       Place(h, 4, 1);
     },
     false},
    {"open type 5", [](ShopHub&, MSP_Shop& r) { Window(r, "[]", 5); }, false},
    {"open type -1", [](ShopHub&, MSP_Shop& r) { Window(r, "[]", -1); }, false},
    {"open condition too short", [](ShopHub&, MSP_Shop& r) { Window(r, "[1]", 1); }, false},
    {"open condition not a list", [](ShopHub&, MSP_Shop& r) { Window(r, "level 1", 1); }, false},
    {"time-limited offer without a buy record", [](ShopHub&, MSP_Shop& r) { r.OpenDuration = 1; }, false},
    {"time-limited offer on its expiry tick",
     [](ShopHub& h, MSP_Shop& r) {
       // A row with an open duration is listed until the expiry time in its buy record. The exact
       // expiry tick still counts; one tick past it does not.
       r.OpenDuration = 1;
       Core::Shop_serverData["Shop_P"].expireTimeTicks = h.host.clock().UtcNow().Ticks();
     },
     true},
    {"time-limited offer expired",
     [](ShopHub& h, MSP_Shop& r) {
       r.OpenDuration = 1;
       Core::Shop_serverData["Shop_P"].expireTimeTicks = h.host.clock().UtcNow().Ticks() - 1;
     },
     false},
};

class ShopDataFilter : public ShopHub, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ShopDataFilter, RowIsListedExactlyWhenEveryTestPasses) {
  const FilterCase& c = GetParam();
  auto row = Product("Shop_P", 4);
  c.arrange(*this, *row);
  // Rows whose name has no translation are not listed, so this has to run before the query, and
  // after arrange has set its name key and added its products.
  TranslateProducts();
  const auto listed = Keys(core->GetShopData(4, c.group));
  const bool found = std::find(listed.begin(), listed.end(), "Shop_P") != listed.end();
  EXPECT_EQ(c.visible, found);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopDataFilter, ::testing::ValuesIn(kFilterCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

// ---- order, page rows, no store --------------------------------------------------------------

using ShopCatalogue = ShopHub;

// The third argument of Product is the display index. The rows are added out of order, so the
// expected order can come from sorting alone; the null row and the product of type 5 must not show
// up.
TEST_F(ShopCatalogue, RowsComeByDisplayIndexAndNullRowsAreSkipped) {
  Product("Shop_C", 4, 3);
  Product("Shop_A", 4, 1);
  msp->SetRow("Shop_Null", RecordPtr<MSP_Shop>());
  Product("Shop_B", 4, 2);
  Product("Shop_Other", 5, 0);
  TranslateProducts();
  EXPECT_EQ((std::vector<std::string>{"Shop_A", "Shop_B", "Shop_C"}), Keys(core->GetShopData(4)));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ("#상점 # GetShopData() / shoptype = 4", log.Lines()[0].text);
}

// Two_A fills two of three columns in row 0, Two_B closes that row and Three fills row 1. One and
// the two spacers then share row 2 with one unit each, which pushes Last to row 3.
TEST_F(ShopCatalogue, PageRowsOfThreeUnits) {
  struct Cell {
    const char* key;
    float size;
  };
  const Cell cells[] = {{"Shop_Two_A", 2},       {"Shop_Two_B", 2},       {"Shop_Three", 3}, {"Shop_One", 1},
                        {"Shop_EmptySlot_1", 3}, {"Shop_EmptySlot_2", 1}, {"Shop_Last", 2}};
  int32_t index = 0;
  // The running index doubles as the display index, so the cells are laid out in the order of the
  // table.
  for (const Cell& cell : cells) Product(cell.key, 4, index++)->ShopItemSize = cell.size;
  TranslateProducts();
  // 2+2 overflow: the second takes the last column; the 3-unit fills row 1; the 1-unit starts
  // row 2, and spacers take one unit whatever their size.
  const std::pair<const char*, int32_t> expected[] = {
      {"Shop_Two_A", 0},       {"Shop_Two_B", 0},       {"Shop_Three", 1}, {"Shop_One", 2},
      {"Shop_EmptySlot_1", 2}, {"Shop_EmptySlot_2", 2}, {"Shop_Last", 3},  {"Shop_NotInTab", 0}};
  // A key that is not in the tab gives 0, the same value as for the first row, so the result alone
  // does not tell whether a product is listed.
  for (const auto& [key, row] : expected) EXPECT_EQ(row, core->GetShopRowFromTab(4, key)) << key;
}

TEST_F(ShopCatalogue, WithoutABalanceStoreNothingIsListed) {
  Product("Shop_A");
  TranslateProducts();
  // The product is added and translated first, so the empty lists come from the missing store and
  // not from missing rows.
  core->mspManager.Reset();
  EXPECT_TRUE(core->GetShopData(4).empty());
  EXPECT_TRUE(core->GetShopAllData(4).empty());
  EXPECT_FALSE(core->checkSaleDay("Game_Base_Sale"));
}

// ---- sale days and region lists --------------------------------------------------------------

TEST_F(ShopCatalogue, SaleDayOfAGlobalRow) {
  struct Case {
    const char* name;
    std::optional<std::vector<int32_t>> dates;
    DateTime now;
    bool onSale;
  };
  // A sale needs exactly two readable dates. Missing values, a third value, a first value of 0, or
  // 241331 with its month 13 mean no sale and raise no error.
  const Case cases[] = {
      {"inside", std::vector<int32_t>{240301, 240331}, At(2024, 3, 15, 12), true},
      {"end day's first tick", std::vector<int32_t>{240301, 240331}, At(2024, 3, 31), true},
      {"end day later", std::vector<int32_t>{240301, 240331}, At(2024, 3, 31).AddTicks(1), false},
      {"before start", std::vector<int32_t>{240301, 240331}, At(2024, 2, 29, 23, 59), false},
      {"first value 0", std::vector<int32_t>{0, 240331}, At(2024, 3, 15), false},
      {"three values", std::vector<int32_t>{240301, 240331, 240401}, At(2024, 3, 15), false},
      {"no values", std::nullopt, At(2024, 3, 15), false},
      {"not a date", std::vector<int32_t>{240301, 241331}, At(2024, 3, 15), false},
  };
  for (const Case& c : cases) {
    GameBase("Game_Base_Sale")->Var_2 = c.dates;
    SetNow(c.now);
    EXPECT_EQ(c.onSale, core->checkSaleDay("Game_Base_Sale")) << c.name;
  }
  // Clears what the cases above may have logged, so that the single line expected below belongs to
  // the missing key.
  log.Clear();
  EXPECT_FALSE(core->checkSaleDay("Game_Base_Missing"));
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_EQ("Key Not Found : Game_Base_Missing / Check GameBaseList", log.Lines()[0].text);
}

TEST_F(ShopCatalogue, SaleDayPerServerTakesTheRegionsPair) {
  auto row = GameBase("Game_Base_Event");
  // Korea in March, global in April, Japan in May, China's pair is not a date.
  row->Var_2 = std::vector<int32_t>{240301, 240331, 240401, 240430, 240501, 240531, 240601, 9};
  struct Case {
    int32_t region;
    DateTime now;
    bool onSale;
  };
  // A region uses the two values from twice its number on: region 1 reads positions 2 and 3,
  // 240401 and 240430. The first tick of the start day and the first tick of the end day both
  // count. Region -1 has no pair and gets no sale.
  const Case cases[] = {{0, At(2024, 3, 15), true},  {0, At(2024, 4, 15), false}, {1, At(2024, 4, 30), true},
                        {1, At(2024, 3, 15), false}, {2, At(2024, 5, 1), true},   {3, At(2024, 6, 15), false},
                        {-1, At(2024, 3, 15), false}};
  for (const Case& c : cases) {
    SetRegion(c.region);
    SetNow(c.now);
    EXPECT_EQ(c.onSale, core->checkSaleDay_perServer("Game_Base_Event"))
        << c.region << " " << c.now.ToString();
  }
  SetRegion(0);
  SetNow(At(2024, 3, 15));
  // Seven values instead of eight. Korea's own pair is complete and contains the day, yet the
  // answer is false, because the list as a whole must have the full length.
  row->Var_2 = std::vector<int32_t>{240301, 240331, 240401, 240430, 240501, 240531, 240601};
  EXPECT_FALSE(core->checkSaleDay_perServer("Game_Base_Event"));
}

TEST_F(ShopCatalogue, RegionListsOfTabsAndGroups) {
  // The text at the region's position holds its list, and the order inside the text is kept:
  // region 1 gets 4 before 0. Region 2 meets an unreadable text for the tabs and no text at all
  // for the groups.
  GameBase("Game_Base_Shop_Tab_Array")->Var_3 =
      std::vector<base::Text>{base::Text("[0,4,5]"), base::Text("[4,0]"), base::Text("oops")};
  GameBase("Game_Base_Shop_Group_Array")->Var_3 =
      std::vector<base::Text>{base::Text("[40]"), base::Text("[1,2]")};
  EXPECT_EQ((std::vector<int32_t>{0, 4, 5}), core->GetLocalizedShopTabList());
  SetRegion(1);
  EXPECT_EQ((std::vector<int32_t>{4, 0}), core->GetLocalizedShopTabList());
  EXPECT_EQ((std::vector<int32_t>{1, 2}), core->GetLocalizedShopGroupList());
  // A region without a readable text has no tabs, rather than failing the caller.
  SetRegion(2);
  EXPECT_TRUE(core->GetLocalizedShopTabList().empty());
  EXPECT_TRUE(core->GetLocalizedShopGroupList().empty());
  SetRegion(-1);
  EXPECT_TRUE(core->GetLocalizedShopTabList().empty());
}

// ---- all-data queries and the pruning --------------------------------------------------------

TEST_F(ShopCatalogue, AllDataKeepsTheRegionsRowsInAStableOrder) {
  Product("Shop_K", 0, 2)->Server_ID_List = std::vector<int32_t>{0};
  Product("Shop_G", 0, 1)->Server_ID_List = std::vector<int32_t>{1};
  // Shares display index 2 with Shop_K. Rows with equal indices keep their stored order, so Shop_K
  // stays in front.
  Product("Shop_Both", 0, 2)->Server_ID_List = std::vector<int32_t>{0, 1};
  Product("Shop_Japan", 0, 0)->Server_ID_List = std::vector<int32_t>{2};
  Product("Shop_Hidden", 0, 3)->CombineVisible = 0;  // not tested here
  EXPECT_EQ((std::vector<std::string>{"Shop_K", "Shop_Both", "Shop_Hidden"}), Keys(core->GetShopAllData(0)));
  // Regions other than Korea get the rows meant for global. Region 2 therefore does not see
  // Shop_Japan, whose list names region 2 itself.
  for (const int32_t region : {1, 2, -1}) {
    SetRegion(region);
    EXPECT_EQ((std::vector<std::string>{"Shop_G", "Shop_Both", "Shop_Hidden"}), Keys(core->GetShopAllData(0)))
        << region;
  }
}

// Pruning applies the platform, sold-out, replacement and period tests. It does not look at the
// group or the name, so Shop_NoGroup stays although GetShopData would leave it out on both counts.
TEST_F(ShopCatalogue, ExposePruningShortensTheListInPlace) {
  core->appSwitch->AppID = 101;
  Product("Shop_Android", 2, 0)->OS_ID = std::vector<int32_t>{1};
  auto soldOut = Product("Shop_SoldOut", 2, 1);
  soldOut->ShopItem_ChangeType = 1;
  Sold(*soldOut, 5);
  auto replacement = Product("Shop_Replacement", 2, 2);
  replacement->ShopItem_ChangeType = 2;
  // Stays listed because the product it replaces was sold out above; the pruning drops one and
  // keeps the other.
  replacement->ShopItem_ChangeItem = base::Text("Shop_SoldOut");
  auto over = Product("Shop_Over", 2, 3);
  over->BuyType = 7;
  over->BuyType6_LimitedPeriod = std::vector<int32_t>{240101, 240131};
  auto running = Product("Shop_Running", 2, 4);
  running->BuyType = 6;
  running->BuyType6_LimitedPeriod = std::vector<int32_t>{240301, 240331};
  auto grouped = Product("Shop_NoGroup", 2, 5);
  grouped->GroupType = -1;
  grouped->NameText_Key = base::Text("Name_Untranslated");

  Core::ShopList list = core->GetShopAllData(2);
  // The unpruned query still returns all six rows, which shows that the three dropped below are
  // removed by the pruning.
  ASSERT_EQ(6u, list.size());
  Core::ShopList& pruned = core->GetShopExposeTabData(list);
  // The result refers to the caller's own list, not to a copy, so a caller that still needs the
  // full list must copy it first.
  EXPECT_EQ(&list, &pruned);
  EXPECT_EQ((std::vector<std::string>{"Shop_Replacement", "Shop_Running", "Shop_NoGroup"}), Keys(list));
  EXPECT_EQ(Keys(list), Keys(core->GetShopAllEquipmentData()));
  EXPECT_EQ(Keys(list), Keys(core->GetShopAllDataByTabIndex(2, 2)));
  EXPECT_TRUE(core->GetShopAllDataByTabIndex(2, 3).empty());
}

TEST_F(ShopCatalogue, KindQueriesReadTheirShopType) {
  Core& hub = *core;
  const std::pair<int32_t, std::function<Core::ShopList()>> kinds[] = {
      {0, [&] { return hub.GetShopAllSaleData(); }},  {2, [&] { return hub.GetShopAllEquipmentData(); }},
      {3, [&] { return hub.GetShopAllMagicData(); }}, {4, [&] { return hub.GetShopAllCurrencyData(); }},
      {5, [&] { return hub.GetShopAllAdData(); }},    {7, [&] { return hub.GetShopAllBattlePassData(); }}};
  // One product of each kind is in place before the first query, so a query that reads another
  // type returns a different key and fails.
  for (const auto& [type, query] : kinds) Product("Shop_Kind_" + std::to_string(type), type);
  for (const auto& [type, query] : kinds) {
    EXPECT_EQ(std::vector<std::string>{"Shop_Kind_" + std::to_string(type)}, Keys(query())) << type;
  }
}

TEST_F(ShopCatalogue, LimitedEventShopNeedsItsSaleDayAndSomethingToSell) {
  auto period = GameBase("Game_Base_Shop_LimitedEvent_New");
  // Four pairs of dates, one for each region, all for January 2024, so the shop is closed in every
  // region on the test's day.
  period->Var_2 = std::vector<int32_t>{240101, 240131, 240101, 240131, 240101, 240131, 240101, 240131};
  auto offer = Product("Shop_Event", 5);
  EXPECT_FALSE(core->IsLimitedEventShopCanShow());
  EXPECT_EQ("#LimitedEventShop# is Not Sale Day.", log.Lines().back().text);

  // Moves Korea's pair alone to March. With the sale running and one product of type 5 still to
  // buy, the shop can show.
  period->Var_2 = std::vector<int32_t>{240301, 240331, 240101, 240131, 240101, 240131, 240101, 240131};
  EXPECT_TRUE(core->IsLimitedEventShopCanShow());
  // The sale day still holds; selling out the single product is enough to hide the shop.
  Sold(*offer, 5);
  EXPECT_FALSE(core->IsLimitedEventShopCanShow());
  SetRegion(1);  // the global period has passed
  EXPECT_FALSE(core->IsLimitedEventShopCanShow());
}

}  // namespace
}  // namespace halvane::shoptest
