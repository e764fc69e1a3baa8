// The stage result report (1101) against the entries a stage start opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Base64.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;
using requesttest::Row;

// The tests open a stage entry straight in the store, attach drops where needed and send the
// report through the request handler, then check both the answer and what the account holds. The
// constructor's tables are picked so that every expected amount can be worked out by hand.
class StageClearRequestsTest : public requesttest::RequestTest {
 protected:
  StageClearRequestsTest() {
    SchemaDictionary<MSP_NormalStage> stages;
    auto stage = Row<MSP_NormalStage>("Chapter1_Stage2");
    stage->ClearReward_UserExp = 150;
    stage->ClearReward_ItemID = std::vector<base::Text>{"Item_ETC_Gold", "Item_Weapon_Pistol_1"};
    stage->ClearReward_ItemID_Type = std::vector<base::Text>{"Item_ETC", "Item_Weapon_Pistol"};
    stage->ClearReward_ItemCount = std::vector<int32_t>{300, 1};
    // Rates of 1 and 0, with equal ends in each range, take chance out of the repeat reward: gold
    // comes out as exactly 40 and Item_ETC_Never must not appear.
    stage->RetryClearReward_ItemID = std::vector<base::Text>{"Item_ETC_Gold", "Item_ETC_Never"};
    stage->RetryClearReward_Rate = std::vector<float>{1.0f, 0.0f};
    stage->RetryClearReward_Count = std::vector<base::Text>{"[40,40]", "[1,1]"};
    stages["Chapter1_Stage2"] = stage;
    Write("NormalStage", serialization::Encode(stages));
    SchemaDictionary<MSP_User_Exp> levels;
    auto first = Row<MSP_User_Exp>("User_Exp_1");
    // Var_0 is the experience needed to leave the level and Var_1 the level's number. The clear's
    // 150 experience pays the 100 of level 1 and leaves 50 towards the 200 of level 2.
    first->Var_0 = 100;
    first->Var_1 = 1;
    first->LvUp_Reward = std::vector<base::Text>{"Item_ETC_Diamond"};
    first->LvUp_RewardCount = std::vector<int32_t>{20};
    levels["User_Exp_1"] = first;
    auto second = Row<MSP_User_Exp>("User_Exp_2");
    second->Var_0 = 200;
    second->Var_1 = 2;
    levels["User_Exp_2"] = second;
    Write("User_Exp", serialization::Encode(levels));
    OpenStore();
    user = LogIn("install-1", false);
  }
  // Going to the store skips the entry request, so no energy is charged and no team is needed. The
  // returned id is what Drop attaches items to.
  int64_t OpenEntry(int32_t chapter, int32_t stage) {
    return requests.WithStore([&](AccountStore& s) { return s.OpenStageEntry(user, chapter, stage, now); });
  }
  // The item is kept as Base64 of its encoded record. Repeated calls for one monster add to its
  // drops rather than replace them.
  void Drop(int64_t entry, const std::string& monster, const std::string& key, double count) {
    MSP_ItemData item;
    item.Key = key;
    item.Schema = "Item_ETC";
    item.Count = count;
    const std::string text = base::Base64Encode(serialization::Encode(item));
    requests.WithStore([&](AccountStore& s) { s.AddStageEntryDrop(entry, monster, text); });
  }
  // The stage is fixed to the one row the constructor writes. Pass 2 as expectCode when the server
  // must refuse the report.
  Json Report(bool isClear, Json monsters, Json stars, int32_t expectCode = 1) {
    Json body = Header();
    body["chapter"] = 1;
    body["stage"] = 2;
    body["monsterKey"] = std::move(monsters);
    body["isClear"] = isClear;
    body["gainStars"] = std::move(stars);
    return Send(PlayerProtocol::StageClearResult, body, expectCode);
  }
  std::string Data(const std::string& key) { return Held(key); }
  // Gives "key xcount" texts in the answer's order, so one comparison covers the items, their
  // amounts and their sequence.
  static std::vector<std::string> Keys(const Json& rewardItems) {
    std::vector<std::string> keys;
    for (const auto& text : rewardItems) {
      const auto bytes = base::Base64Decode(text.get<std::string>());
      auto item = serialization::Decode<MSP_ItemData>(*bytes);
      keys.push_back(item->Key.str() + " x" + std::to_string(static_cast<int>(item->Count)));
    }
    return keys;
  }
};

TEST_F(StageClearRequestsTest, AFirstClearGrantsTheClearRewardTheDropsAndALevel) {
  const int64_t entry = OpenEntry(1, 2);
  Drop(entry, "Monster_A", "Item_ETC_Gold", 5);
  Drop(entry, "Monster_A", "Item_ETC_Energy", 2);
  Drop(entry, "Monster_B", "Item_ETC_Gold", 7);
  // Monster_A is named twice, yet its drops are paid once: the list below holds a single gold x5.
  const Json answer = Report(true, Json{"Monster_A", "Monster_A"}, Json{0, 2});
  EXPECT_TRUE(answer["isFirstClear"].get<bool>());
  // The order is the clear reward, the reported monster's drops, then the level-up reward. Gold
  // from two sources stays two entries here and is summed only in the held amount.
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x300", "Item_Weapon_Pistol_1 x1", "Item_ETC_Gold x5",
                                      "Item_ETC_Energy x2", "Item_ETC_Diamond x20"}),
            Keys(answer["rewardItems"]));
  EXPECT_EQ(1, answer["UserLevel_Prev"].get<int>());
  EXPECT_EQ(2, answer["UserLevel_Current"].get<int>());
  EXPECT_DOUBLE_EQ(50, answer["UserExp"].get<double>());
  // 50 experience into a level that needs 200.
  EXPECT_DOUBLE_EQ(0.25, answer["UserExpPercent"].get<double>());
  EXPECT_DOUBLE_EQ(20, answer["levelUpReward"]["Item_ETC_Diamond"].get<double>());
  EXPECT_EQ(1, answer["MaxClearedChapter"].get<int>());
  EXPECT_EQ(2, answer["MaxClearedStage"].get<int>());
  // Held amounts: the starting gold and diamonds plus what was won (Monster_B was not reported).
  EXPECT_DOUBLE_EQ(305, answer["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  EXPECT_DOUBLE_EQ(20, answer["EtcItemDataset"]["Item_ETC_Diamond"].get<double>());
  // The pistol is equipment, so it is listed as a record of its own and not as a counted amount.
  EXPECT_EQ(1u, answer["EquipmentItemDataset"]["0"].size());
  EXPECT_EQ("[0,2]", Data("StageStarClearData_Chapter1_Stage2"));
  EXPECT_EQ(-1, answer["BattlePass_CurrentExp"].get<int>());

  // The entry is closed: a second report of it is refused and grants nothing.
  Report(true, Json{"Monster_B"}, Json{1}, 2);
  // Monster_B's 7 gold was never claimed, but a closed entry does not pay it: 305, not 312.
  EXPECT_EQ("305", Data("Item_ETC_Gold"));
}

TEST_F(StageClearRequestsTest, ARepeatClearDrawsTheRepeatRewardAndKeepsTheStars) {
  Report(true, Json::array(), Json{1}, 2);  // no entry yet
  OpenEntry(1, 2);
  Report(true, Json::array(), Json{1});
  const int64_t entry = OpenEntry(1, 2);
  Drop(entry, "Monster_A", "Item_ETC_Gold", 5);
  const Json again = Report(true, Json{"Monster_A"}, Json{0});
  EXPECT_FALSE(again["isFirstClear"].get<bool>());
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x40", "Item_ETC_Gold x5"}), Keys(again["rewardItems"]));
  // The new star joins the held one and the list comes out sorted: 1 held, 0 gained, [0,1] kept.
  EXPECT_EQ("[0,1]", Data("StageStarClearData_Chapter1_Stage2"));
}

TEST_F(StageClearRequestsTest, ALossGrantsNothingAndClosesTheEntry) {
  const int64_t entry = OpenEntry(1, 2);
  Drop(entry, "Monster_A", "Item_ETC_Gold", 5);
  const Json answer = Report(false, Json{"Monster_A"}, Json::array());
  EXPECT_TRUE(answer["rewardItems"].empty());
  EXPECT_FALSE(answer["isFirstClear"].get<bool>());
  // A loss leaves the level fields at 0; they do not carry the account's current level.
  EXPECT_EQ(0, answer["UserLevel_Current"].get<int>());
  EXPECT_EQ("0", Data("Item_ETC_Gold"));
  EXPECT_EQ("", Data("StageStarClearData_Chapter1_Stage2"));
  Report(true, Json{"Monster_A"}, Json{0}, 2);
}

TEST_F(StageClearRequestsTest, MalformedReportsAreRefusedAndChangeNothing) {
  OpenEntry(1, 2);
  // In turn: a chapter sent as text, numbers as monster keys, a bare string in place of the key
  // list, a star past the highest one (2), and a stage with neither a row nor an open entry.
  const Json bodies[] = {
      Json{{"chapter", "1"}, {"stage", 2}}, Json{{"chapter", 1}, {"stage", 2}, {"monsterKey", Json{1, 2}}},
      Json{{"chapter", 1}, {"stage", 2}, {"monsterKey", "Monster_A"}},
      Json{{"chapter", 1}, {"stage", 2}, {"gainStars", Json{3}}}, Json{{"chapter", 1}, {"stage", 9}}};
  for (const Json& fields : bodies) {
    Json body = Header();
    body.update(fields);
    Send(PlayerProtocol::StageClearResult, body, 2);
  }
  // The entry is still open: a well-formed report is served.
  EXPECT_TRUE(Report(true, Json::array(), Json::array())["isFirstClear"].get<bool>());
}

}  // namespace
