// The daily check-in (2007) and the play-time rewards (2010) against the account store: the
// check-in's 24-hour spacing, separate tracks and period restart; the play time the
// server accepts from the client, its day boundary, a step's claim on either row and the answers
// that grant nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/DailyRewardRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/PlayerState.h"
#include "server/RequestFixture.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

// A named namespace: the suite's unity batches hold other files' file-local helpers of the same names.
namespace daily_reward_requests_test {

using Json = nlohmann::ordered_json;

constexpr int64_t Second = 10'000'000;
constexpr int64_t Minute = 60 * Second;
constexpr int64_t Hour = 60 * Minute;
constexpr int64_t Day = 24 * Hour;
// Wednesday 2025-01-15 00:00 UTC; its week began on Sunday the 12th, its month on the 1st.
const int64_t Wednesday = base::DateTime::ParseExact("2025-01-15", "yyyy-MM-dd")->Ticks();

using requesttest::Row;

class DailyRewardRequestsTest : public requesttest::RequestTest {
 protected:
  DailyRewardRequestsTest() {
    now = Wednesday + 10 * Hour;
    SchemaDictionary<MSP_Reward_Base> schedules;
    auto put = [&](const std::string& key, Json list) {
      schedules[key] = Row<MSP_Reward_Base>(key);
      schedules[key]->Var_string = list.dump();
    };
    // Day n of the week gives n * 100 gold; this week's own entry replaces the default.
    Json week = Json::object({{"EventPeriodType", "Base"},
                              {"ItemIds", Json::array()},
                              {"ItemSchema", Json::array()},
                              {"ItemCounts", Json::array()}});
    for (int day = 1; day <= 7; ++day) {
      week["ItemIds"].push_back("Item_ETC_Gold");
      week["ItemSchema"].push_back("Item_ETC");
      week["ItemCounts"].push_back(day * 100);
    }
    Json thisWeek = week;
    thisWeek["EventPeriodType"] = "250112";
    thisWeek["ItemCounts"][0] = 150;
    put("Reward_Base_7Day", Json::array({week, thisWeek}));
    Json month = Json::object({{"EventPeriodType", "Base"},
                               {"ItemIds", Json::array()},
                               {"ItemSchema", Json::array()},
                               {"ItemCounts", Json::array()}});
    for (int day = 1; day <= 28; ++day) {
      month["ItemIds"].push_back(day == 1 ? "Costume_Plain" : "Item_ETC_Diamond");
      month["ItemSchema"].push_back(day == 1 ? "Costume" : "Item_ETC");
      month["ItemCounts"].push_back(day);
    }
    put("Reward_Base_28Day", Json::array({month}));
    put("Reward_Base_Connection_Reward_01",
        Json::array(
            {Json{{"EventPeriodType", "241229"}, {"ConnectionTime", {1}}},  // a past week
             Json{{"EventPeriodType", "Base"},
                  {"ConnectionTime", {10, 30, 60}},
                  {"ItemIds", {"Item_ETC_Gold", "Item_ETC_Gold", "Costume_Plain"}},
                  {"ItemSchema", {"Item_ETC", "Item_ETC", "Costume"}},
                  {"ItemCounts", {500, 700, 1}},
                  {"ItemIds_BattlePass", {"Item_ETC_Diamond", "Item_ETC_Diamond", "Item_ETC_Diamond"}},
                  {"ItemSchema_BattlePass", {"Item_ETC", "Item_ETC", "Item_ETC"}},
                  {"ItemCounts_BattlePass", {20, 40, 60}}}}));
    Write("Reward_Base", serialization::Encode(schedules));
    // Room for the starting hero alone: a hero reward does not fit.
    SchemaDictionary<MSP_Inventory> rooms;
    rooms["Inventory_3"] = Row<MSP_Inventory>("Inventory_3");
    rooms["Inventory_3"]->BaseInventoryCount = 1;
    Write("Inventory", serialization::Encode(rooms));
    SchemaDictionary<MSP_Costume> costumes;
    for (const char* key : {"Costume_Start", "Costume_Plain"}) {
      costumes[key] = Row<MSP_Costume>(key);
      costumes[key]->IsDefault = std::string(key) == "Costume_Start" ? 1 : 0;
      costumes[key]->Grade = 1;
    }
    Write("Costume", serialization::Encode(costumes));

    OpenStore();
    RegisterDailyRewardRequests(requests, content.path());
    user = LogIn();  // the account starts: one hero
  }
  Json CheckIn(const char* rewardKey, int32_t expectCode = 1) {
    Json body = Header();
    body["rewardKey"] = rewardKey;
    return Send(DailyRewardProtocol::CheckIn, body, expectCode);
  }
  Json PlayTime(int32_t type, int64_t seconds, int32_t step = 0, int32_t period = 1,
                const char* key = "Reward_Base_Connection_Reward_01", int32_t expectCode = 1) {
    Json body = Header();
    body["requestType"] = type;
    body["eventKey"] = key;
    body["eventPeriodIndex"] = period;
    body["ConnectionTime"] = seconds;
    body["rewardTargetIndex"] = step;
    return Send(DailyRewardProtocol::ConnectionReward, body, expectCode);
  }
  size_t Heroes() {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerRecords(user, HeroRecord).size(); });
  }
};

TEST_F(DailyRewardRequestsTest, ACheckInGrantsTheDayOfThePeriodsEntryAndSpacesClaimsByADay) {
  const int64_t sunday = Wednesday - 3 * Day;
  const Json first = CheckIn("Reward_Base_7Day");
  EXPECT_EQ(sunday, first["startDate"].get<int64_t>());
  EXPECT_EQ(now, first["lastReceivedDate"].get<int64_t>());
  EXPECT_EQ(1, first["receivedCount"].get<int32_t>());
  // This week's own entry, not the default.
  EXPECT_EQ(150, first["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  EXPECT_EQ(1u, first["rewardItems"].size());
  EXPECT_EQ("150", Held("Item_ETC_Gold"));
  // The client's keys of the track carry the same progress.
  EXPECT_EQ(std::to_string(sunday), Held("DailyReward_Week_startDate"));
  EXPECT_EQ(std::to_string(now), Held("DailyReward_Week_lastReceivedDate"));
  EXPECT_EQ("1", Held("DailyReward_Week_receivedCount"));

  // Within 24 hours: refused, nothing changes; the other track is claimed apart.
  now += 23 * Hour;
  CheckIn("Reward_Base_7Day", 2);
  EXPECT_EQ("150", Held("Item_ETC_Gold"));
  // At exactly 24 hours still not; just past, day 2 comes.
  now = Wednesday + 10 * Hour + Day;
  CheckIn("Reward_Base_7Day", 2);
  now += Second;
  EXPECT_EQ(2, CheckIn("Reward_Base_7Day")["receivedCount"].get<int32_t>());
  EXPECT_EQ("350", Held("Item_ETC_Gold"));
}

TEST_F(DailyRewardRequestsTest, AWeekOfClaimsEndsTheTrackUntilThePeriodStartsAgain) {
  now = Wednesday - 3 * Day + Hour;  // Sunday 01:00
  for (int i = 0; i < 7; ++i) {
    CheckIn("Reward_Base_7Day");
    now += Day + Second;
  }
  // Past the seventh day of the period, still before start + 7 days: nothing more.
  now = Wednesday + 4 * Day - Minute;
  CheckIn("Reward_Base_7Day", 2);
  // Start + 7 days has passed: a new period, day 1 again.
  now = Wednesday + 4 * Day + Minute;
  const Json again = CheckIn("Reward_Base_7Day");
  EXPECT_EQ(Wednesday + 4 * Day, again["startDate"].get<int64_t>());
  EXPECT_EQ(1, again["receivedCount"].get<int32_t>());
}

TEST_F(DailyRewardRequestsTest, AHeroThatDoesNotFitIsRefusedAndUnknownTracksAreRefused) {
  // The month's day 1 is a hero and the hero list is full.
  CheckIn("Reward_Base_28Day", 2);
  EXPECT_EQ(1u, Heroes());
  EXPECT_EQ("", Held("#checkin_Reward_Base_28Day"));
  for (const char* key : {"Reward_Base_Connection_Reward_01", "", "../Reward_Base_7Day"}) CheckIn(key, 2);
  Json body = Header();
  body["rewardKey"] = 7;
  Send(DailyRewardProtocol::CheckIn, body, 2);
}

TEST_F(DailyRewardRequestsTest, ReportedPlayTimeIsTakenOnlyWhenItGrowsAndNeverPastTheServersCount) {
  // Logged in at 10:00; 10,000 s at 10:10: only the 600 s the server saw the account connected.
  now += 10 * Minute;
  EXPECT_EQ(600, PlayTime(0, 10'000)["ConnectionTime"].get<int64_t>());
  now += 50 * Minute;
  // A smaller report keeps what the server holds.
  EXPECT_EQ(600, PlayTime(0, 100)["ConnectionTime"].get<int64_t>());
  const Json grown = PlayTime(0, 1'500);
  EXPECT_TRUE(grown["isSuccess"].get<bool>());
  EXPECT_EQ(1'500, grown["ConnectionTime"].get<int64_t>());
  EXPECT_EQ(Json::array({false, false, false}), grown["ReceivedRewardList"]);
  EXPECT_EQ("Reward_Base_Connection_Reward_01", grown["eventKey"].get<std::string>());
  EXPECT_EQ(1, grown["eventPeriodIndex"].get<int32_t>());
  // A negative report is nothing.
  EXPECT_EQ(1'500, PlayTime(0, -5)["ConnectionTime"].get<int64_t>());
}

TEST_F(DailyRewardRequestsTest, AStepIsClaimedOnceOnEachRowWhenReachedAndANewDayStartsAfresh) {
  now = Wednesday + 12 * Hour;
  // 599 s: step 0 (10 minutes) is not reached.
  const Json early = PlayTime(1, 599, 0);
  EXPECT_FALSE(early["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({false, false, false}), early["ReceivedRewardList"]);
  EXPECT_TRUE(early["rewardItems"].empty());

  const Json free = PlayTime(1, 600, 0);
  EXPECT_TRUE(free["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({true, false, false}), free["ReceivedRewardList"]);
  EXPECT_EQ(Json::array({false, false, false}), free["ReceivedRewardList_BattlePass"]);
  EXPECT_EQ(500, free["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  // Twice: nothing more.
  EXPECT_FALSE(PlayTime(1, 600, 0)["isSuccess"].get<bool>());
  EXPECT_EQ("500", Held("Item_ETC_Gold"));
  // The pass row of the same step is its own.
  const Json pass = PlayTime(2, 600, 0);
  EXPECT_TRUE(pass["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({true, false, false}), pass["ReceivedRewardList_BattlePass"]);
  EXPECT_EQ("20", Held("Item_ETC_Diamond"));
  // A hero step that does not fit: not granted, flag clear.
  const Json hero = PlayTime(1, 3'600, 2);
  EXPECT_FALSE(hero["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({true, false, false}), hero["ReceivedRewardList"]);
  EXPECT_EQ(1u, Heroes());
  // A step past the schedule grants nothing.
  EXPECT_FALSE(PlayTime(1, 3'600, 7)["isSuccess"].get<bool>());

  // The next day begins with nothing played and nothing taken.
  now = Wednesday + Day + 5 * Minute;
  const Json next = PlayTime(0, 3'600);
  EXPECT_EQ(300, next["ConnectionTime"].get<int64_t>());
  EXPECT_EQ(Json::array({false, false, false}), next["ReceivedRewardList"]);
  EXPECT_EQ(Json::array({false, false, false}), next["ReceivedRewardList_BattlePass"]);
}

TEST_F(DailyRewardRequestsTest, StepsWaitForTheServersOwnCountOfTheAccountsConnectedTime) {
  // A new account that claims every step at once, saying it played an hour: nothing.
  for (int32_t step : {0, 1, 2}) {
    EXPECT_FALSE(PlayTime(1, 3'600, step)["isSuccess"].get<bool>()) << step;
    EXPECT_FALSE(PlayTime(2, 3'600, step)["isSuccess"].get<bool>()) << step;
  }
  EXPECT_EQ(0, PlayTime(0, 3'600)["ConnectionTime"].get<int64_t>());
  EXPECT_EQ("0", Held("Item_ETC_Gold"));
  // Step 0 (10 minutes) once the server has seen ten minutes of the login.
  now += 10 * Minute - Second;
  EXPECT_FALSE(PlayTime(1, 3'600, 0)["isSuccess"].get<bool>());
  now += Second;
  EXPECT_TRUE(PlayTime(1, 3'600, 0)["isSuccess"].get<bool>());
  EXPECT_EQ("500", Held("Item_ETC_Gold"));

  // Two hours away from the hub count nothing; the ten minutes before stay counted.
  requests.ConnectionClosed("c-install-1");
  now += 2 * Hour;
  EXPECT_EQ(600, PlayTime(0, 3'600)["ConnectionTime"].get<int64_t>());  // connects again
  now += 20 * Minute - Second;
  EXPECT_FALSE(PlayTime(1, 3'600, 1)["isSuccess"].get<bool>());
  now += Second;
  const Json reached = PlayTime(1, 3'600, 1);
  EXPECT_TRUE(reached["isSuccess"].get<bool>());
  EXPECT_EQ(1'800, reached["ConnectionTime"].get<int64_t>());
  EXPECT_EQ("1200", Held("Item_ETC_Gold"));

  // Logging in again on the same connection goes on with the same session: no minute counts twice.
  now += 5 * Minute;
  const int32_t again = Send(BootProtocol::AllInOne, HeaderOf(user, "install-1"))["login"]["UniqueID"];
  ASSERT_EQ(user, again);
  now += 5 * Minute;
  EXPECT_EQ(2'400, PlayTime(0, 10'000)["ConnectionTime"].get<int64_t>());
}

TEST_F(DailyRewardRequestsTest, ALoginThatEndsSessionsStoresEachSessionsTimeOnce) {
  const auto logInOn = [&](const std::string& connection, const std::string& install) {
    RequestEnvelope e;
    e.protocolType = BootProtocol::AllInOne;
    e.json = HeaderOf(0, install).dump();
    e.guid = "login-" + connection + "-" + install;
    const MethodResult result = requests.Handle(connection, EncodeRequestEnvelope(e));
    EXPECT_TRUE(result.value);
    const ResponseEnvelope answer = DecodeResponseEnvelope(result.value.value_or(platform::hub::RawValue()));
    EXPECT_EQ(1, answer.rCode) << answer.error.value_or("");
    return Json::parse(answer.json.value_or("{}"))["login"]["UniqueID"].get<int32_t>();
  };
  const auto storedSeconds = [&](int32_t account) {
    const std::string record = requests.WithStore(
        [&](AccountStore& s) { return s.PlayerData(account, ConnectedTimeKey).value_or(""); });
    return record.empty() ? 0 : Json::parse(record)["ticks"].get<int64_t>() / Second;
  };
  // Ten minutes on the install's connection, then the account logs in on another: the first
  // session's ten minutes are stored with that login, and the first connection's close adds none.
  now += 10 * Minute;
  ASSERT_EQ(user, logInOn("c-elsewhere", "install-1"));
  EXPECT_EQ(600, storedSeconds(user));
  now += 5 * Minute;
  requests.ConnectionClosed("c-install-1");
  EXPECT_EQ(600, storedSeconds(user));
  // The other connection logs in as a new account: its ten minutes as this one are stored.
  now += 5 * Minute;
  const int32_t other = logInOn("c-elsewhere", "install-2");
  ASSERT_NE(user, other);
  EXPECT_EQ(1'200, storedSeconds(user));
  EXPECT_EQ(0, storedSeconds(other));
  now += 10 * Minute;
  requests.ConnectionClosed("c-elsewhere");
  EXPECT_EQ(1'200, storedSeconds(user));
  EXPECT_EQ(600, storedSeconds(other));
}

TEST_F(DailyRewardRequestsTest, PlayTimeRequestsForNoRunningScheduleAreRefused) {
  struct Case {
    const char* key;
    int32_t period;
    int32_t type;
  };
  for (const Case& c : {Case{"Reward_Base_Connection_Reward_01", 0, 0},  // last week's entry
                        Case{"Reward_Base_Connection_Reward_01", 2, 0},  // no such entry
                        Case{"Reward_Base_Connection_Reward_01", -1, 0}, Case{"Reward_Base_Nothing", 0, 0},
                        Case{"Reward_Base_7Day", 0, 0},  // no play-time steps
                        Case{"../x", 0, 0}, Case{"Reward_Base_Connection_Reward_01", 1, 3}}) {
    PlayTime(c.type, 600, 0, c.period, c.key, 2);
  }
}

}  // namespace daily_reward_requests_test
