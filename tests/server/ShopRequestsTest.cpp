// Buying a product (3001) against the rows and the records the store holds: what is charged and
// counted, the limits, the refusals that change nothing, the box draw, the delivery mail and the
// flat rate's daily pay-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/Base64.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/AdRequests.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/MailRequests.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "server/ShopRequests.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace shop_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

constexpr int64_t Day = 24LL * 3600 * 10'000'000;
// 2026-01-07 12:00 UTC, a Wednesday.
constexpr int64_t Start = 639033408000000000 + Day / 2;

class ShopRequestsTest : public requesttest::RequestTest {
 protected:
  ShopRequestsTest() {
    now = Start;
    SchemaDictionary<MSP_Shop> shop;
    const auto product = [&shop](const char* key, int32_t goods, float price, int32_t buyType,
                                 int32_t count) {
      auto row = Row<MSP_Shop>(key);
      row->CombineVisible = 1;
      row->UseGoodsType = goods;
      row->UseGoodsCount = price;
      row->BuyType = buyType;
      row->BuyCount = count;
      row->Get_ETC_Item_Box_Key = std::string("0");
      row->Get_Item_List = std::vector<base::Text>{"Item_ETC_Gold", "0", "Item_ETC_Gold", "Item_ETC_Diamond"};
      row->Get_ItemCount_List = std::vector<float>{100, 5, 50, 10};
      shop[key] = row;
      return row;
    };
    product("Shop_Diamond_Gold", 3, 100, 0, 0);
    product("Shop_Daily_5", 0, 0, 3, 5);
    product("Shop_Gold_Paid", 4, 300, 0, 0);
    product("Shop_Mileage", 6, 20, 0, 0);
    product("Shop_Never", 5, 0, 0, 0);
    product("Shop_Unknown_Goods", 2, 0, 0, 0);
    product("Shop_Hidden", 0, 0, 0, 0)->CombineVisible = 0;
    product("Shop_Wait", 0, 0, 2, 0)->BuyType2_WaitingTime = 60;
    product("Shop_Week_1", 0, 0, 4, 1);
    product("Shop_Window", 0, 0, 7, 0)->BuyType6_LimitedPeriod = std::vector<int32_t>{260101, 260105};
    product("Shop_Level_10", 0, 0, 0, 0)->OpenType = 1;
    shop["Shop_Level_10"]->OpenCondition = std::string("[10,99]");
    product("Shop_Timed", 0, 0, 0, 0)->OpenDuration = 24;
    // The replacement is on sale only once the one-off starter is bought.
    product("Shop_Starter", 0, 0, 1, 1);
    product("Shop_After_Starter", 0, 0, 0, 0)->ShopItem_ChangeType = 2;
    shop["Shop_After_Starter"]->ShopItem_ChangeItem = std::string("Shop_Starter");
    auto ad = product("Shop_Ad", 1, 0, 0, 0);
    ad->AD_MovieID = std::string("Game_Base_AD_Shop");
    auto box = product("Shop_HeroBox_11", 3, 10, 0, 0);
    box->Get_ETC_Item_Box_Key = std::string("Item_ETC_HeroBox_11");
    box->Get_Item_List = std::vector<base::Text>{"0"};
    box->Specific_Popup = std::string("UI_Popup_RandomBox_Costume");
    // A package with a box and no reveal: the box is delivered by mail, unopened.
    auto boxPackage = product("Shop_Package_Box", 3, 10, 0, 0);
    boxPackage->Get_ETC_Item_Box_Key = std::string("Item_ETC_HeroBox_11");
    boxPackage->Get_Item_List = std::vector<base::Text>{"Item_ETC_Diamond", "Item_ETC_HeroBox_11"};
    boxPackage->Get_ItemCount_List = std::vector<float>{300, 1};
    boxPackage->Specific_Popup = std::string("0");
    auto boxOnly = product("Shop_Box_NoReveal", 3, 10, 0, 0);
    boxOnly->Get_ETC_Item_Box_Key = std::string("Item_ETC_HeroBox_11");
    boxOnly->Get_Item_List = std::vector<base::Text>{"0"};
    boxOnly->Specific_Popup = std::string("");
    auto flat = product("Shop_FlatRate", 0, 0, 0, 0);
    flat->FlatRate = 1;
    flat->FlatRate_DayCount = 3;
    flat->Get_Item_List = std::vector<base::Text>{"0"};
    flat->FlatRate_Get_Item_List = std::vector<base::Text>{"Item_ETC_Diamond"};
    flat->FlatRate_Get_ItemCount_List = std::vector<float>{30};
    Write("Shop", serialization::Encode(shop));

    SchemaDictionary<MSP_Item_ETC> etc;
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond"}) etc[key] = Row<MSP_Item_ETC>(key);
    etc["Item_ETC_HeroBox_11"] = Row<MSP_Item_ETC>("Item_ETC_HeroBox_11");
    etc["Item_ETC_HeroBox_11"]->ETCType = 11;
    etc["Item_ETC_HeroBox_11"]->RandomBox_ID = std::string("RandomBox_Heroes");
    etc["Item_ETC_HeroBox_11"]->RandomBox_Count = 11;
    Write("Item_ETC", serialization::Encode(etc));

    SchemaDictionary<MSP_RandomBox> boxes;
    MSP_RandomBox& heroes = *(boxes["RandomBox_Heroes"] = Row<MSP_RandomBox>("RandomBox_Heroes"));
    heroes.Mixed_ChangeRandom_ID_List = std::vector<base::Text>{"Costume_Plain"};
    heroes.Mixed_ChangeRandom_ID_Type = std::vector<base::Text>{"Costume"};
    heroes.Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{1};
    heroes.Mixed_ChangeRandom_Count_Min_List = std::vector<float>{1};
    heroes.Mixed_ChangeRandom_Count_Max_List = std::vector<float>{1};
    Write("RandomBox", serialization::Encode(boxes));

    SchemaDictionary<MSP_Costume> costumes;
    for (const auto& [key, isDefault] : {std::tuple{"Costume_Start", 1}, std::tuple{"Costume_Plain", 0}}) {
      costumes[key] = Row<MSP_Costume>(key);
      MSP_Costume& c = *costumes[key];
      c.IsDefault = isDefault;
      c.Grade = 1;
      c.Class = 1;
      c.Dissolution_Protect = isDefault;
      testsupport::FlatStats(c, 1);
    }
    Write("Costume", serialization::Encode(costumes));

    // Room for 12 heroes: the starting hero and eleven more.
    SchemaDictionary<MSP_Inventory> rooms;
    rooms["Inventory_3"] = Row<MSP_Inventory>("Inventory_3");
    rooms["Inventory_3"]->BaseInventoryCount = 12;
    rooms["Inventory_3"]->BuyInventoryCount = 1;
    Write("Inventory", serialization::Encode(rooms));

    SchemaDictionary<MSP_MailBox> groups;
    groups[ShopMailGroup] = Row<MSP_MailBox>(ShopMailGroup);
    groups[ShopMailGroup]->HoldTime = 24 * 30;
    Write("MailBox", serialization::Encode(groups));

    // Two videos a day, one a tick.
    SchemaDictionary<MSP_Game_Base> base;
    base["Game_Base_AD_Shop"] = Row<MSP_Game_Base>("Game_Base_AD_Shop");
    base["Game_Base_AD_Shop"]->Var_2 = std::vector<int32_t>{2, 1, 0};
    Write("Game_Base", serialization::Encode(base));

    OpenStore();
    RegisterMailRequests(requests, content.path());
    ads = std::make_shared<AdLedger>(content.path());
    RegisterAdRequests(requests, ads);
    RegisterShopRequests(requests, content.path(), ads);
    user = LogIn();
  }
  size_t Mails() {
    return requests.WithStore([&](AccountStore& s) { return s.Mails(user).size(); });
  }
  size_t Heroes() {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerRecords(user, HeroRecord).size(); });
  }
  Json Buy(const Json& key, int32_t expectCode = 1, std::string guid = {}) {
    Json body = Header();
    body["shopKey"] = key;
    return Send(ShopProtocol::BuyItem, body, expectCode, std::move(guid));
  }
  int Result(const Json& key) { return Buy(key)["result"].get<int>(); }
  int64_t BuyCount(const std::string& key) {
    const std::string stored = Held("ShopItemBuyInfo_" + key);
    return stored.empty() ? 0 : Json::parse(stored)["buyCount"].get<int64_t>();
  }

  std::shared_ptr<AdLedger> ads;
};

TEST_F(ShopRequestsTest, ADiamondProductChargesCountsAndMailsItsMergedItemsOnce) {
  Hold("Item_ETC_Diamond", "500");
  const Json answer = Buy("Shop_Diamond_Gold", 1, "buy-once");
  EXPECT_EQ(1, answer["result"].get<int>());
  EXPECT_EQ(400.0, answer["Item_ETC_Diamond"].get<double>());
  EXPECT_EQ(1, answer["itemBuyInfo"]["buyCount"].get<int>());
  EXPECT_EQ(Start, answer["itemBuyInfo"]["latestBuyDateTicks"].get<int64_t>());
  EXPECT_EQ("400", Held("Item_ETC_Diamond"));
  EXPECT_EQ(1, BuyCount("Shop_Diamond_Gold"));
  // One delivery mail: gold 150 and diamonds 10, the empty place left out.
  const std::vector<AccountStore::Mail> mails =
      requests.WithStore([&](AccountStore& s) { return s.Mails(user); });
  ASSERT_EQ(1u, mails.size());
  EXPECT_EQ(ShopMailGroup, mails[0].groupKey);
  const auto items = serialization::Decode<MSP_ItemDataList>(mails[0].items);
  ASSERT_TRUE(items && *items);
  ASSERT_EQ(2u, (*items)->size());
  EXPECT_EQ("Item_ETC_Gold", (**items)[0]->Key.str());
  EXPECT_EQ(150.0, (**items)[0]->Count);
  EXPECT_EQ("Item_ETC_Diamond", (**items)[1]->Key.str());
  EXPECT_EQ(10.0, (**items)[1]->Count);

  // The same request again (a client repeating after a lost answer) charges nothing more.
  EXPECT_EQ(answer, Buy("Shop_Diamond_Gold", 1, "buy-once"));
  EXPECT_EQ("400", Held("Item_ETC_Diamond"));
  EXPECT_EQ(1, BuyCount("Shop_Diamond_Gold"));
  EXPECT_EQ(1u, Mails());
}

TEST_F(ShopRequestsTest, ShortCurrencyAnswersFourAndChangesNothing) {
  for (const auto& [key, currency, held] : {std::tuple{"Shop_Diamond_Gold", "Item_ETC_Diamond", "90"},
                                            std::tuple{"Shop_Gold_Paid", "Item_ETC_Gold", "299"},
                                            std::tuple{"Shop_Mileage", "Item_ETC_MileagePoint", "19"}}) {
    Hold(currency, held);
    EXPECT_EQ(4, Result(key)) << key;
    EXPECT_EQ(held, Held(currency)) << key;
    EXPECT_EQ(0, BuyCount(key)) << key;
  }
  EXPECT_EQ(0u, Mails());
  // With the price held, each goes through and takes exactly its price.
  Hold("Item_ETC_Gold", "300");
  EXPECT_EQ(1, Result("Shop_Gold_Paid"));
  EXPECT_EQ("0", Held("Item_ETC_Gold"));
}

TEST_F(ShopRequestsTest, ADailyLimitAnswersThreeOnTheSixthBuyAndOpensAgainNextDay) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(1, Result("Shop_Daily_5"));
  EXPECT_EQ(5u, Mails());
  EXPECT_EQ(3, Result("Shop_Daily_5"));
  EXPECT_EQ(5, BuyCount("Shop_Daily_5"));
  EXPECT_EQ(5u, Mails());
  now += Day;
  const Json answer = Buy("Shop_Daily_5");
  EXPECT_EQ(1, answer["result"].get<int>());
  EXPECT_EQ(1, answer["itemBuyInfo"]["buyCount"].get<int>());
}

TEST_F(ShopRequestsTest, LimitsOfWaitWeekAndTotal) {
  EXPECT_EQ(1, Result("Shop_Wait"));
  now += 59LL * 60 * 10'000'000;
  EXPECT_EQ(3, Result("Shop_Wait"));
  now += 60LL * 10'000'000;
  EXPECT_EQ(1, Result("Shop_Wait"));

  // Wednesday, then Saturday of the same week, then the next Sunday.
  now = Start;
  EXPECT_EQ(1, Result("Shop_Week_1"));
  now = Start + 3 * Day;
  EXPECT_EQ(3, Result("Shop_Week_1"));
  now = Start + 4 * Day;
  EXPECT_EQ(1, Result("Shop_Week_1"));

  EXPECT_EQ(1, Result("Shop_Starter"));
  now += 30 * Day;
  EXPECT_EQ(3, Result("Shop_Starter"));
}

TEST_F(ShopRequestsTest, ProductsNotOnSaleAreNotBought) {
  Hold("Item_ETC_Diamond", "1000");
  // Unknown key, kinds never sold here, hidden, out of its window, not open to the level, a timed
  // offer whose window never opened, a replacement of a product still for sale.
  for (const char* key : {"Shop_Never", "Shop_Unknown_Goods", "Shop_Hidden", "Shop_Window", "Shop_Level_10",
                          "Shop_Timed", "Shop_After_Starter"})
    EXPECT_EQ(0, Result(key)) << key;
  Buy("Shop_Missing", 2);
  Buy(7, 2);
  EXPECT_EQ(0u, Mails());
  EXPECT_EQ("1000", Held("Item_ETC_Diamond"));

  Hold("UserLevel", "10");
  EXPECT_EQ(1, Result("Shop_Level_10"));
  EXPECT_EQ(1, Result("Shop_Starter"));
  EXPECT_EQ(1, Result("Shop_After_Starter"));
  // The timed offer sells inside the window the shop's buy-info request opened.
  Json body = Header();
  body["shopKeyList"] = Json::array({"Shop_Timed"});
  Send(PlayerProtocol::GetItemBuyInfo, body);
  EXPECT_EQ(1, Result("Shop_Timed"));
  now += 25LL * 3600 * 10'000'000;
  EXPECT_EQ(0, Result("Shop_Timed"));
}

TEST_F(ShopRequestsTest, AVideoProductCountsAViewAndStopsWhenTheDaysViewsAreUsed) {
  EXPECT_EQ(1, Result("Shop_Ad"));
  now += 10'000'000;  // the second tick opens once its (zero) cool-down has passed
  EXPECT_EQ(1, Result("Shop_Ad"));
  now += 10'000'000;
  EXPECT_EQ(3, Result("Shop_Ad"));
  EXPECT_EQ(2u, Mails());
  Json body = Header();
  body["adKey"] = Json::array({"Game_Base_AD_Shop"});
  EXPECT_FALSE(Send(AdProtocol::CheckAvailable, body)["data"][0]["canShowAds"].get<bool>());
}

TEST_F(ShopRequestsTest, AHeroBoxIsDrawnAndGrantedOnlyWithRoomForAllItsHeroes) {
  Hold("Item_ETC_Diamond", "30");
  // One hero held and room for twelve: eleven more fit exactly once.
  Json answer = Buy("Shop_HeroBox_11");
  ASSERT_EQ(1, answer["result"].get<int>());
  EXPECT_EQ(11u, answer["RandomBoxRewardData"].size());
  EXPECT_EQ(12u, Heroes());
  EXPECT_EQ("20", Held("Item_ETC_Diamond"));
  EXPECT_EQ(0u, Mails());
  // Every entry is an item record, the form the client's reveal decodes.
  for (const Json& entry : answer["RandomBoxRewardData"]) {
    const auto hero = serialization::Decode<MSP_ItemData>(*base::Base64Decode(entry.get<std::string>()));
    ASSERT_TRUE(hero);
    EXPECT_EQ("Costume_Plain", hero->Key.str());
    EXPECT_EQ("Costume", hero->Schema.str());
  }

  answer = Buy("Shop_HeroBox_11");
  EXPECT_EQ(0, answer["result"].get<int>());
  EXPECT_EQ("20", Held("Item_ETC_Diamond"));
  EXPECT_EQ(1, BuyCount("Shop_HeroBox_11"));
  EXPECT_EQ(12u, Heroes());

  // With the automatic dissolution on, the drawn heroes are dissolved and need no room.
  Hold("HeroAutoDissolution", "True");
  answer = Buy("Shop_HeroBox_11");
  EXPECT_EQ(1, answer["result"].get<int>());
  EXPECT_EQ(11u, answer["autoDissolutionRewardIndex"].size());
  EXPECT_EQ(12u, Heroes());
}

// Without a reveal to show the draw, the box is not opened at purchase: it goes to the mail box
// with the other items, where the player sees it and opens it from the inventory.
TEST_F(ShopRequestsTest, ABoxProductWithoutARevealMailsTheBoxUnopened) {
  struct Case {
    const char* key;
    std::vector<std::pair<std::string, double>> mailed;
  } cases[] = {
      {"Shop_Package_Box", {{"Item_ETC_Diamond", 300}, {"Item_ETC_HeroBox_11", 1}}},
      {"Shop_Box_NoReveal", {{"Item_ETC_HeroBox_11", 1}}},
  };
  Hold("Item_ETC_Diamond", "100");
  size_t mailsBefore = Mails();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const size_t heroes = Heroes();
    const Json answer = Buy(c.key);
    ASSERT_EQ(1, answer["result"].get<int>());
    EXPECT_TRUE(answer["RandomBoxRewardData"].empty());
    EXPECT_EQ(heroes, Heroes());
    const std::vector<AccountStore::Mail> mails =
        requests.WithStore([&](AccountStore& s) { return s.Mails(user); });
    ASSERT_EQ(mailsBefore + 1, mails.size());
    mailsBefore = mails.size();
    const auto items = serialization::Decode<MSP_ItemDataList>(mails.back().items);
    ASSERT_TRUE(items && *items);
    std::vector<std::pair<std::string, double>> mailed;
    for (const auto& item : **items) mailed.emplace_back(item->Key.str(), item->Count);
    EXPECT_EQ(c.mailed, mailed);
  }
}

TEST_F(ShopRequestsTest, AFlatRatePaysItsDailyItemsOncePerDayForItsDays) {
  const auto readBox = [&] { Send(MailProtocol::GetDataset, Header()); };
  EXPECT_EQ(1, Result("Shop_FlatRate"));
  EXPECT_EQ(0u, Mails());
  readBox();
  readBox();
  EXPECT_EQ(1u, Mails());
  // Running, it cannot be bought again.
  EXPECT_EQ(3, Result("Shop_FlatRate"));
  now += Day;
  readBox();
  EXPECT_EQ(2u, Mails());
  // Days not looked at are paid when the box is read, never more than its days.
  now += 5 * Day;
  readBox();
  EXPECT_EQ(3u, Mails());
  EXPECT_EQ(1, Result("Shop_FlatRate"));
}

}  // namespace shop_requests_test
