// The battle pass (2008) against the account store: the season the server picks on its date, the
// claim rule of kills, day-opened levels and taken flags, and the kills the stage reports (1101)
// and the floor-drop confirmation (1004) add to the season.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Base64.h"
#include "base/DateTime.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BattlePassRequests.h"
#include "server/DropRequests.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

// A named namespace: the suite's unity batches hold other files' file-local helpers of the same names.
namespace battle_pass_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

constexpr int64_t Day = 24 * 3600 * int64_t{10'000'000};

class BattlePassRequestsTest : public requesttest::RequestTest {
 protected:
  // Seasons of 10 days from 12 days before the fixture's clock: today is day 2 of season "2",
  // whose own entry (LevelExp 100, 5 levels, LevelOpen [3, 4, 4]) replaces the default.
  void SetUp() override {
    const base::DateTime today = base::DateTime(requesttest::StartTicks, base::DateTimeKind::Utc).Date();
    SchemaDictionary<MSP_Reward_Base> rows;
    auto start = Row<MSP_Reward_Base>("Reward_Base_BattlePass_1_StartDate");
    start->Var_string = today.AddTicks(-12 * Day).ToString("yyyy-MM-dd");
    rows[start->Key.str()] = start;
    Json base = Season("Base", 1000);
    Json second = Season("2", 100);
    second["LevelOpen"] = Json::array({3, 4, 4});
    auto list = Row<MSP_Reward_Base>("Reward_Base_BattlePass_1");
    list->Var_string = Json::array({base, second}).dump();
    rows[list->Key.str()] = list;
    WriteRows("Reward_Base", rows);
    SchemaDictionary<MSP_NormalStage> stages;
    stages["Chapter1_Stage1"] = Row<MSP_NormalStage>("Chapter1_Stage1");
    WriteRows("NormalStage", stages);

    OpenStore();
    RegisterBattlePassRequests(requests, content.path());
    RegisterDropRequests(requests, content.path());
    user = LogIn();
  }

  static Json Season(const std::string& label, int32_t levelExp) {
    Json season{{"EventPeriodType", label}, {"SeasonDay", 10},         {"Level", 5},
                {"LevelOpen", Json::array({5})}, {"LevelExp", levelExp}};
    for (const char* track : {"", "_BattlePass", "_RoyalPass"}) {
      Json ids = Json::array(), counts = Json::array();
      for (int level = 1; level <= 5; ++level) {
        ids.push_back(std::string(track).empty() ? "Item_ETC_Gold" : "Item_ETC_Diamond");
        counts.push_back(level * 10);
      }
      season[std::string("ItemIds") + track] = ids;
      season[std::string("ItemCounts") + track] = counts;
    }
    return season;
  }

  Json Pass(int32_t requestType, int32_t index, int32_t expectCode = 1) {
    Json body = Header();
    body["requestType"] = requestType;
    body["rewardTargetIndex"] = index;
    return Send(BattlePassProtocol::GetBattlePassReward, body, expectCode);
  }
  int32_t AddKills(int64_t kills) {
    return requests.WithStore(
        [&](AccountStore& s) { return AddBattlePassKills(s, user, content.path(), now, kills); });
  }
};

TEST_F(BattlePassRequestsTest, LookUpAnswersTheSeasonOfTheServerDateWithNothingTaken) {
  const Json answer = Pass(0, 0);
  EXPECT_EQ("2", answer["BattlePass_LastCheckedSeasonKey"]);
  EXPECT_EQ(0, answer["BattlePass_CurrentExp"]);
  for (const char* track : {"Normal", "BattlePass", "RoyalPass"}) {
    const Json& flags = answer[std::string("BattlePass_ReceivedRewardList_") + track];
    ASSERT_EQ(5u, flags.size()) << track;
    EXPECT_EQ(false, flags["4"]) << track;
  }
}

TEST_F(BattlePassRequestsTest, KillsReachLevelsThatAreOpenOnTheDayAndEachRewardIsTakenOnce) {
  EXPECT_EQ(250, AddKills(250));
  // 250 kills at 100 a level reach level 3; day 2 opens 4 levels.
  const Json third = Pass(1, 2);
  EXPECT_EQ(true, third["BattlePass_ReceivedRewardList_Normal"]["2"]);
  EXPECT_EQ(false, third["BattlePass_ReceivedRewardList_BattlePass"]["2"]);
  EXPECT_EQ(30, third["EtcItemDataset"]["Item_ETC_Gold"]);
  EXPECT_EQ(1u, third["rewardItems"].size());
  EXPECT_EQ("30", Held("Item_ETC_Gold"));
  Pass(1, 2, 2);  // taken
  Pass(1, 3, 2);  // level 4 is not reached
  // The other tracks of the same level are their own.
  EXPECT_EQ(true, Pass(3, 2)["BattlePass_ReceivedRewardList_RoyalPass"]["2"]);
  EXPECT_EQ("30", Held("Item_ETC_Diamond"));

  // Reached but not open yet: level 5 opens only past the table's end (day 3).
  AddKills(1000);
  Pass(2, 4, 2);
  now += Day;
  EXPECT_EQ(true, Pass(2, 4)["BattlePass_ReceivedRewardList_BattlePass"]["4"]);
  // Nothing past the season's levels, nor a request type it does not know.
  Pass(1, 5, 2);
  Pass(4, 0, 2);
  EXPECT_EQ(1250, Pass(0, 0)["BattlePass_CurrentExp"]);
}

TEST_F(BattlePassRequestsTest, ANewSeasonStartsWithNothingEarnedOrTaken) {
  AddKills(500);
  Pass(1, 0);
  now += 8 * Day;  // season "3": the default entry, 1000 kills a level
  const Json answer = Pass(0, 0);
  EXPECT_EQ("3", answer["BattlePass_LastCheckedSeasonKey"]);
  EXPECT_EQ(0, answer["BattlePass_CurrentExp"]);
  EXPECT_EQ(false, answer["BattlePass_ReceivedRewardList_Normal"]["0"]);
  Pass(1, 1, 2);  // 0 kills: only level 1
}

TEST_F(BattlePassRequestsTest, TheResetClearsTheSeasonAndNoSeasonCountsNothing) {
  AddKills(300);
  Pass(1, 0);
  EXPECT_TRUE(requests.WithStore([&](AccountStore& s) { return ResetBattlePassSeason(s, user, content.path(), now); }));
  const Json answer = Pass(0, 0);
  EXPECT_EQ(0, answer["BattlePass_CurrentExp"]);
  EXPECT_EQ(false, answer["BattlePass_ReceivedRewardList_Normal"]["0"]);
  EXPECT_EQ(0, AddKills(-5));  // a negative count takes nothing away

  // Before the first season's start day nothing runs: no kills count and nothing is open.
  now -= 20 * Day;
  EXPECT_EQ(-1, AddKills(10));
  Pass(1, 0, 2);
}

TEST_F(BattlePassRequestsTest, StageReportsAndDropConfirmationsCountTheirMonstersOnce) {
  // 1101: each distinct monster of the reported stage, won or lost.
  requests.WithStore([&](AccountStore& s) { s.OpenStageEntry(user, 1, 1, now); });
  Json report = Header();
  report["chapter"] = 1;
  report["stage"] = 1;
  report["isClear"] = false;
  report["monsterKey"] =
      Json::array({"Chapter1_Stage1_Monster0", "Chapter1_Stage1_Monster1", "Chapter1_Stage1_Monster1",
                   "Chapter1_Stage2_Monster0", "Chapter1_Stage1_Monster"});
  EXPECT_EQ(2, Send(PlayerProtocol::StageClearResult, report)["BattlePass_CurrentExp"]);

  // 1004: only ids this account was handed, each once.
  MSP_ItemData gold;
  gold.Key = "Item_ETC_Gold";
  gold.Schema = "Item_ETC";
  gold.Count = 1;
  const std::string handed = base::Base64Encode(serialization::Encode(std::vector<MSP_ItemData>{gold}));
  Hold("#drop:Room_Monster3", handed);
  Json confirm = Header();
  confirm["monsterKey"] = Json::array({"Room_Monster3", "Room_Monster4"});
  const Json first = Send(DropProtocol::GetFloorDropItemConfirm, confirm);
  EXPECT_EQ(3, first["BattlePass_CurrentExp"]);
  EXPECT_EQ(3, Send(DropProtocol::GetFloorDropItemConfirm, confirm)["BattlePass_CurrentExp"]);
}

}  // namespace battle_pass_requests_test
