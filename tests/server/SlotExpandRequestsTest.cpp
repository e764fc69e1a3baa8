// Buying one more step of room on the server: an inventory tab (3101) or the hero list (3201),
// priced and limited by the tab's Inventory row, charged in diamonds and kept in the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/balance/ShopSchemas.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;

class SlotExpandRequestsTest : public requesttest::RequestTest {
 protected:
  SlotExpandRequestsTest() {
    SchemaDictionary<MSP_Inventory> rows;
    const auto add = [&rows](int tab, int32_t base, int32_t step, int32_t cost, int32_t up, int32_t max) {
      auto row = std::make_shared<MSP_Inventory>();
      row->Key = "Inventory_" + std::to_string(tab);
      row->BaseInventoryCount = base;
      row->BuyInventoryCount = step;
      row->BuyInventoryCountCost_Base = cost;
      row->BuyInventoryCountCost_LVUp = up;
      row->BuyMaxCount = max;
      rows[row->Key.str()] = row;
    };
    add(0, 100, 10, 50, 10, 10);
    add(1, 100, 10, 50, 10, 10);
    add(2, 200, 20, 50, 10, 2);
    add(3, 50, 5, 100, 50, 3);
    WriteRows("Inventory", rows);
    OpenStore();
    // The account's starting data comes with its first data request; the cases seed over it.
    user = LogIn();
  }
  Json Expand(int tab, int32_t expectCode = 1) {
    if (tab == 3) return Send(PlayerProtocol::ExpandHeroSlot, Header(), expectCode);
    Json body = Header();
    body["tabIndex"] = tab;
    return Send(PlayerProtocol::ExpandInventorySlot, body, expectCode);
  }
  std::string Data(const std::string& key) { return Held(key); }
  void SetData(const std::string& key, const std::string& value) { Hold(key, value); }
};

TEST_F(SlotExpandRequestsTest, AStepIsChargedAndKeptOnlyWhenAffordableAndLeft) {
  struct Case {
    int tab;
    const char* steps;  // stored before, "" for none
    const char* diamonds;
    bool success;
    int count;    // steps answered and stored after
    double left;  // diamonds answered and stored after
    int room;
  };
  const Case cases[] = {
      // Hero list: 100 + 50 x (n + 1).
      {3, "", "150", true, 1, 0, 55},        // the exact price is enough
      {3, "", "149", false, 0, 149, 50},     // one short: nothing changes
      {3, "2", "250", true, 3, 0, 65},       // 100 + 50 x 3
      {3, "3", "9999", false, 3, 9999, 65},  // every step bought
      // Inventory tabs: each with its own count and row.
      {0, "", "60", true, 1, 0, 110},
      {1, "4", "100", true, 5, 0, 150},
      {2, "2", "500", false, 2, 500, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " steps '" << c.steps << "' diamonds "
                                    << c.diamonds);
    const std::string countKey = "InventorySlotExpandCount_" + std::to_string(c.tab);
    SetData(countKey, c.steps);
    SetData("Item_ETC_Diamond", c.diamonds);
    const Json answer = Expand(c.tab);
    EXPECT_EQ(c.success, answer["isSuccess"].get<bool>());
    EXPECT_DOUBLE_EQ(c.left, answer["Item_ETC_Diamond"].get<double>());
    const char* countName = c.tab == 3 ? "InventorySlotExpandCount_3" : "InventorySlotExpandCount";
    EXPECT_EQ(c.count, answer[countName].get<int>());
    EXPECT_EQ(c.room, answer["currentSlotCount"].get<int>());
    EXPECT_EQ(c.success ? std::to_string(c.count) : std::string(c.steps), Data(countKey));
    EXPECT_DOUBLE_EQ(c.left, std::stod(Data("Item_ETC_Diamond")));
  }
}

TEST_F(SlotExpandRequestsTest, TheInventoryRequestRefusesTabsOutsideItsThree) {
  SetData("Item_ETC_Diamond", "9999");
  for (const Json& tab : {Json(3), Json(-1), Json("0"), Json(nullptr)}) {
    Json body = Header();
    body["tabIndex"] = tab;
    Send(PlayerProtocol::ExpandInventorySlot, body, 2);
  }
  Send(PlayerProtocol::ExpandInventorySlot, Header(), 2);  // no tab at all
  EXPECT_EQ("9999", Data("Item_ETC_Diamond"));
  EXPECT_EQ("", Data("InventorySlotExpandCount_3"));
}

TEST_F(SlotExpandRequestsTest, ARepeatedRequestIsChargedOnce) {
  SetData("Item_ETC_Diamond", "1000");
  RequestEnvelope e;
  e.protocolType = PlayerProtocol::ExpandHeroSlot;
  e.json = Header().dump();
  e.guid = "same-guid";
  requests.Handle("c-install-1", EncodeRequestEnvelope(e));
  requests.Handle("c-install-1", EncodeRequestEnvelope(e));
  EXPECT_EQ("1", Data("InventorySlotExpandCount_3"));
  EXPECT_EQ("850", Data("Item_ETC_Diamond"));
}

}  // namespace
