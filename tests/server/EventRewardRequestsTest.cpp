// The event missions (2009) against the account store: the flags kept per event period, a claim
// only of a mission whose stage the server's records show cleared, the video missions paid with a
// counted ad view, and the periods and requests that grant nothing.
#include <gtest/gtest.h>

#include <string>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "server/AdRequests.h"
#include "server/EventRewardRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

// A named namespace: the suite's unity batches hold other files' file-local helpers of the same names.
namespace event_reward_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

constexpr const char* EventKey = "Reward_Base_Chapter01_Event_01";
constexpr const char* AdKey = "Game_Base_AD_Movie_EventReward";

class EventRewardRequestsTest : public requesttest::RequestTest {
 protected:
  // Four missions: chapter 1 stage 0 (always cleared), stage 1, stage 2 through a video and a hero
  // at stage 1. A second entry is labelled for a week long past.
  void SetUp() override {
    Json entry{{"EventPeriodType", "Base"},
               {"ItemIds", {"Item_ETC_Gold", "Item_ETC_Diamond", "Item_ETC_Gold", "Costume_Plain"}},
               {"ItemSchema", {"Item_ETC", "Item_ETC", "Item_ETC", "Costume"}},
               {"ItemCounts", {100, 20, 300, 1}},
               {"ClearType", {1, 1, 1, 1}},
               {"ClearValue", Json::array({Json::array({"1", "0"}), Json::array({"1", "1"}),
                                           Json::array({"1", "2"}), Json::array({"1", "1"})})},
               {"RewardGetType", {0, 0, 1, 0}}};
    Json past = entry;
    past["EventPeriodType"] = "200105";
    SchemaDictionary<MSP_Reward_Base> rows;
    auto row = Row<MSP_Reward_Base>(EventKey);
    row->Var_string = Json::array({entry, past}).dump();
    row->Var_list_string = std::vector<base::Text>{AdKey};
    rows[EventKey] = row;
    WriteRows("Reward_Base", rows);
    WriteOneViewADay(AdKey);

    OpenStore();
    ledger = std::make_shared<AdLedger>(content.path());
    RegisterEventRewardRequests(requests, content.path(), ledger);
    user = LogIn();
  }

  Json Event(int32_t requestType, int32_t index, int32_t period = 0, int32_t expectCode = 1) {
    Json body = Header();
    body["requestType"] = requestType;
    body["eventKey"] = EventKey;
    body["eventPeriodIndex"] = period;
    body["rewardTargetIndex"] = index;
    return Send(EventRewardProtocol::GetEventReward, body, expectCode);
  }

  std::shared_ptr<AdLedger> ledger;
};

TEST_F(EventRewardRequestsTest, AClaimTakesAMissionWhoseStageTheServerSawCleared) {
  const Json lookUp = Event(0, 0);
  EXPECT_EQ(true, lookUp["isSuccess"]);
  EXPECT_EQ(Json::array({false, false, false, false}), lookUp["ReceivedRewardList"]);

  // Chapter 1 stage 0 counts as cleared from the start.
  const Json first = Event(1, 0);
  EXPECT_EQ(true, first["isSuccess"]);
  EXPECT_EQ(Json::array({true, false, false, false}), first["ReceivedRewardList"]);
  EXPECT_EQ(100, first["EtcItemDataset"]["Item_ETC_Gold"]);
  EXPECT_EQ(1u, first["rewardItems"].size());
  EXPECT_EQ("100", Held("Item_ETC_Gold"));

  // Stage 1 is not cleared yet: refused, nothing changes; then a first clear or stars open it.
  const Json uncleared = Event(1, 1);
  EXPECT_EQ(false, uncleared["isSuccess"]);
  EXPECT_EQ(Json::array({true, false, false, false}), uncleared["ReceivedRewardList"]);
  EXPECT_TRUE(uncleared["rewardItems"].empty());
  EXPECT_EQ("0", Held("Item_ETC_Diamond"));
  Hold("StageStarClearData_Chapter1_Stage1", "[]");  // no stars is no clear
  EXPECT_EQ(false, Event(1, 1)["isSuccess"]);
  Hold("#FirstClear_Chapter1_Stage1", "1");
  EXPECT_EQ(true, Event(1, 1)["isSuccess"]);
  EXPECT_EQ("20", Held("Item_ETC_Diamond"));
  // A mission is taken once, and the flags are the account's, kept across look-ups.
  EXPECT_EQ(false, Event(1, 1)["isSuccess"]);
  EXPECT_EQ(Json::array({true, true, false, false}), Event(0, 0)["ReceivedRewardList"]);
}

TEST_F(EventRewardRequestsTest, AVideoMissionNeedsAndCountsAView) {
  Hold("StageStarClearData_Chapter1_Stage2", "[0]");
  EXPECT_EQ(true, Event(1, 2)["isSuccess"]);
  EXPECT_EQ("300", Held("Item_ETC_Gold"));
  const AdLedger::Counters counters = requests.WithStore(
      [&](AccountStore& s) { return ledger->UpToDate(s, user, AdKey, *ledger->LimitsOf(AdKey), now); });
  EXPECT_EQ(1, counters.showedCount);

  // With the day's one view used, another video mission would be refused: take the flag back.
  Hold("#event_Reward_Base_Chapter01_Event_01_0", "[false,false,false,false]");
  EXPECT_EQ(false, Event(1, 2)["isSuccess"]);
  EXPECT_EQ("300", Held("Item_ETC_Gold"));
}

TEST_F(EventRewardRequestsTest, RequestsOutsideTheRunningEventsGrantNothing) {
  struct Case {
    const char* name;
    Json body;
  };
  const Case refused[] = {
      {"another row", {{"requestType", 1}, {"eventKey", "Reward_Base_7Day"}, {"eventPeriodIndex", 0}}},
      {"a made-up key", {{"requestType", 1}, {"eventKey", "Reward_Base_Chapter09"}, {"eventPeriodIndex", 0}}},
      {"a week long past", {{"requestType", 1}, {"eventKey", EventKey}, {"eventPeriodIndex", 1}}},
      {"no such period", {{"requestType", 1}, {"eventKey", EventKey}, {"eventPeriodIndex", 5}}},
      {"an unknown request", {{"requestType", 2}, {"eventKey", EventKey}, {"eventPeriodIndex", 0}}},
  };
  for (const Case& c : refused) {
    Json body = Header();
    body.update(c.body);
    body["rewardTargetIndex"] = 0;
    Send(EventRewardProtocol::GetEventReward, body, 2);
    EXPECT_EQ("0", Held("Item_ETC_Gold")) << c.name;
  }
  // Past the missions, or a negative index: the flags, nothing granted.
  EXPECT_EQ(false, Event(1, 4)["isSuccess"]);
  EXPECT_EQ(false, Event(1, -1)["isSuccess"]);
  EXPECT_EQ("0", Held("Item_ETC_Gold"));
}

TEST_F(EventRewardRequestsTest, AHeroMissionWaitsForRoomInTheHeroList) {
  Hold("#FirstClear_Chapter1_Stage1", "1");
  SchemaDictionary<MSP_Inventory> inventory;
  auto heroes = Row<MSP_Inventory>("Inventory_3");
  heroes->BaseInventoryCount = static_cast<int32_t>(Records(HeroRecord).size());
  inventory[heroes->Key.str()] = heroes;
  WriteRows("Inventory", inventory);
  EXPECT_EQ(false, Event(1, 3)["isSuccess"]);
}

}  // namespace event_reward_requests_test
