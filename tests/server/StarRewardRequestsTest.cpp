// The room counts (2001) and the chapter star chests (2002): the stars held on the chapter's stages
// against the chest's threshold, a chest granted once, the room of its equipment, and the doubled
// chest after a counted video.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "server/AdRequests.h"
#include "server/RequestFixture.h"
#include "server/StarRewardRequests.h"

namespace halvane::server::starrewardtest {

using requesttest::Json;
using requesttest::Row;

// Sends star chest and slot count requests to the local server's handlers over a small set of rows
// written for each test. SetUp writes the chapter, chest and inventory rows, opens the store with
// its video ledger, registers the handlers on that ledger and logs in. A test then plants stored
// values with Hold, sends a request, and reads the outcome both from the answer and from the store
// with Held. Stars, acquired flags and slot expansions are all stored values, so the order of the
// Hold calls and claims decides each result.
class StarRewardRequestsTest : public requesttest::RequestTest {
 protected:
  void SetUp() override {
    SchemaDictionary<MSP_MainChapter> chapters;
    chapters["MainChapter_1"] = Row<MSP_MainChapter>("MainChapter_1");
    chapters["MainChapter_1"]->StageCnt =
        std::vector<base::Text>{base::Text("Chapter1_Stage1"), base::Text("Chapter1_Stage2")};
    chapters["MainChapter_1"]->StartRewardKey = std::string("StarReward_Chapter_1");
    WriteRows("MainChapter", chapters);
    SchemaDictionary<MSP_StarReward> chests;
    chests["StarReward_Chapter_1"] = Row<MSP_StarReward>("StarReward_Chapter_1");
    // Stars needed for chests 0, 1 and 2. Full lists on both stages hold 3 + 3 = 6, just enough
    // for the last one.
    chests["StarReward_Chapter_1"]->Var_0 = std::vector<int32_t>{2, 4, 6};
    // Var_1, Var_2 and Var_3 run in parallel: the outer position is the chest, the inner one the
    // item, and they give its key, its kind and its count. Chest 0 is 500 gold and 20 diamonds,
    // chest 1 the same weapon twice, chest 2 900 gold.
    chests["StarReward_Chapter_1"]->Var_1 = std::string(
        R"([["Item_ETC_Gold","Item_ETC_Diamond"],["Item_Weapon_1","Item_Weapon_1"],["Item_ETC_Gold"]])");
    chests["StarReward_Chapter_1"]->Var_2 =
        std::string(R"([["Item_ETC","Item_ETC"],["Item_Weapon_Pistol","Item_Weapon_Pistol"],["Item_ETC"]])");
    chests["StarReward_Chapter_1"]->Var_3 = std::string(R"([[500,20],[1,1],[900]])");
    WriteRows("StarReward", chests);
    SchemaDictionary<MSP_Inventory> inventory;
    inventory["Inventory_0"] = Row<MSP_Inventory>("Inventory_0");
    // The weapon tab starts with one slot and gains five per expansion, so two weapons do not fit
    // until one has been bought.
    inventory["Inventory_0"]->BaseInventoryCount = 1;
    inventory["Inventory_0"]->BuyInventoryCount = 5;
    inventory["Inventory_3"] = Row<MSP_Inventory>("Inventory_3");
    inventory["Inventory_3"]->BaseInventoryCount = 30;
    WriteRows("Inventory", inventory);
    WriteOneViewADay(StarRewardAdKey);
    // The ledger that counts the video views is passed on to the star handlers, so the store has
    // to be opened before they are registered.
    auto ledger = OpenStoreWithAds();
    RegisterStarRewardRequests(requests, content.path(), ledger);
    user = LogIn();
  }
  // The chapter is the number in the row's key, while the reward index counts the chests from 0.
  Json Chest(int32_t chapter, int32_t index, bool ad = false) {
    Json body = Header();
    body["chapter"] = chapter;
    body["rewardIndex"] = index;
    body["isAdReward"] = ad;
    return Send(StarRewardProtocol::StarReward, body);
  }
  // A refused chest is still an ordinary answer, so the tests look at this flag.
  bool Granted(const Json& answer) { return answer["isSuccess"].get<bool>(); }
};

TEST_F(StarRewardRequestsTest, AChestOpensAtItsThresholdOnceAndDoublesAfterAVideo) {
  Hold("StageStarClearData_Chapter1_Stage1", "[0]");
  EXPECT_FALSE(Granted(Chest(1, 0)));                     // one star of two
  // The repeated 1 counts once and the 5 not at all, so the total is 1 + 1 = 2, exactly the first
  // threshold.
  Hold("StageStarClearData_Chapter1_Stage2", "[1,1,5]");  // one star that counts
  const Json first = Chest(1, 0);
  ASSERT_TRUE(Granted(first));
  EXPECT_EQ(2u, first["rewardItems"].size());
  EXPECT_EQ("500", Held("Item_ETC_Gold"));
  EXPECT_EQ("TRUE", Held("IsStarRewardAcquired_1_0"));
  // Once only, whatever the client's own copy of the flag says.
  Hold("IsStarRewardAcquired_1_0", "FALSE");
  EXPECT_FALSE(Granted(Chest(1, 0)));
  EXPECT_EQ("500", Held("Item_ETC_Gold"));

  Hold("StageStarClearData_Chapter1_Stage1", "[0,1,2]");
  Hold("StageStarClearData_Chapter1_Stage2", "[0,1,2]");
  // Six stars meet the third threshold exactly, and the gold becomes 500 + 2 x 900 = 2300.
  ASSERT_TRUE(Granted(Chest(1, 2, true)));
  EXPECT_EQ("2300", Held("Item_ETC_Gold"));  // 900 doubled
}

TEST_F(StarRewardRequestsTest, RefusedChestsUseNoVideoAndGrantNothing) {
  // Six stars are more than the 4 that chest 1 asks for, so a lack of stars cannot be what refuses
  // it.
  Hold("StageStarClearData_Chapter1_Stage1", "[0,1,2]");
  Hold("StageStarClearData_Chapter1_Stage2", "[0,1,2]");
  // Two weapons into a tab of one: refused, and the day's only view is still there afterwards.
  EXPECT_FALSE(Granted(Chest(1, 1, true)));
  EXPECT_EQ("", Held("IsStarRewardAcquired_1_1"));
  // One expansion lifts the weapon tab's limit to 1 + 1 x 5 = 6.
  Hold("InventorySlotExpandCount_0", "1");
  struct Case {
    int32_t chapter, index;
  };
  // A chapter without a row, an index just past the three chests, and a negative index.
  for (const Case& c : std::vector<Case>{{2, 0}, {1, 3}, {1, -1}})
    EXPECT_FALSE(Granted(Chest(c.chapter, c.index))) << c.chapter << " " << c.index;
  // This doubled claim needs the day's single view, which the refused claim above must have left
  // unspent: 2 x 500 = 1000.
  ASSERT_TRUE(Granted(Chest(1, 0, true)));
  EXPECT_EQ("1000", Held("Item_ETC_Gold"));
  // The view is used now: a second video claim is refused.
  EXPECT_FALSE(Granted(Chest(1, 2, true)));
  // The refused video claim did not mark the chest as taken, so it still opens undoubled.
  EXPECT_TRUE(Granted(Chest(1, 2)));
}

TEST_F(StarRewardRequestsTest, SlotCountsAnswerTheAskedKindsOnly) {
  Hold("InventorySlotExpandCount_0", "2");
  Json body = Header();
  body["Check_Inventory_WeaponTab"] = true;
  body["Check_Hero"] = true;
  const Json answer = Send(StarRewardProtocol::ItemSlotCount, body);
  // 1 + 2 x 5 = 11, from the base count, the two expansions held and the five slots each one adds.
  EXPECT_EQ(11, answer["MaxSlotCount_Inventory_WeaponTab"]);
  EXPECT_EQ(30, answer["MaxSlotCount_Hero"]);
  // Compared with the records in the store instead of a fixed number, so the check does not depend
  // on how many heroes a login hands out.
  EXPECT_EQ(static_cast<int64_t>(Records(HeroRecord).size()), answer["CurrentCount_Hero"].get<int64_t>());
  EXPECT_EQ(0, answer["MaxSlotCount_Inventory_ArmorTab"]);  // not asked
  EXPECT_EQ(0, answer["CurrentCount_Inventory_ArmorTab"]);
}

}  // namespace halvane::server::starrewardtest
