// The end of a stage on the server: the revive of a fallen party (1007) against the open entry and
// the ad ledger, and the rewarded-video bonus of the last won report (1009).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/StageSchemas.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;
using requesttest::Row;

// Revives work on the open entry, while the bonus works on the last report, so the tests alternate
// OpenEntry, Report and the request under test. A request that is understood but not granted is
// answered with isSuccess false; code 2 is kept for malformed ones.
class StageEndRequestsTest : public requesttest::RequestTest {
 protected:
  StageEndRequestsTest() {
    SchemaDictionary<MSP_Game_Base> base;
    const auto add = [&base](const std::string& key, std::vector<int32_t> values) {
      auto row = Row<MSP_Game_Base>(key);
      row->Var_2 = std::move(values);
      base[key] = row;
    };
    // Position 1 is the normal stages' entry.
    add("Game_Base_Hero_Resurrection_ChapterCountMax", {9, 3});
    // The 9s at position 0 would show up as far too many revives if the wrong position were read.
    // Position 1 allows three diamond revives and one video revive.
    add("Game_Base_Hero_Resurrection_ChapterCountMax_AD", {9, 1});
    add("Game_Base_Hero_Resurrection_Diamond_Base", {0, 10});
    add("Game_Base_Hero_Resurrection_Diamond_Up", {0, 5});
    // Ad limits: ticks a day, views a tick, cool-down minutes.
    add("Game_Base_AD_Movie_Hero_Resurrection", {1, 5, 60});
    // The first clear and the repeat clear have separate ad rows, so their views are limited
    // separately.
    add("Game_Base_AD_Movie_2xGameResultReward", {1, 5, 60});
    add("Game_Base_AD_Movie_5xGameResultRetryReward", {1, 5, 60});
    Write("Game_Base", serialization::Encode(base));
    SchemaDictionary<MSP_NormalStage> stages;
    auto stage = Row<MSP_NormalStage>("Chapter1_Stage2");
    // No experience and no drops are set up, so gold is the sole reward: 300 for the first clear
    // and exactly 40 for a repeat.
    stage->ClearReward_ItemID = std::vector<base::Text>{"Item_ETC_Gold"};
    stage->ClearReward_ItemID_Type = std::vector<base::Text>{"Item_ETC"};
    stage->ClearReward_ItemCount = std::vector<int32_t>{300};
    stage->RetryClearReward_ItemID = std::vector<base::Text>{"Item_ETC_Gold"};
    stage->RetryClearReward_Rate = std::vector<float>{1.0f};
    stage->RetryClearReward_Count = std::vector<base::Text>{"[40,40]"};
    stages["Chapter1_Stage2"] = stage;
    Write("NormalStage", serialization::Encode(stages));
    OpenStore();
    // The revive and bonus handlers are added on top of those the base fixture serves. Their ad
    // ledger is given the same content folder, where it finds the limits written above.
    RegisterStageEndRequests(requests, content.path(), std::make_shared<AdLedger>(content.path()));
    user = LogIn("install-1", false);
  }
  void OpenEntry() {
    requests.WithStore([&](AccountStore& s) { s.OpenStageEntry(user, 1, 2, now); });
  }
  // reqType 0 asks what is on offer and spends nothing, 1 takes the video revive and 2 pays with
  // diamonds.
  Json Revive(int32_t reqType) {
    Json body = Header();
    body["reqType"] = reqType;
    return Send(PlayerProtocol::Resurrection, body);
  }
  Json Report(bool isClear) {
    Json body = Header();
    body["chapter"] = 1;
    body["stage"] = 2;
    body["monsterKey"] = Json::array();
    body["isClear"] = isClear;
    body["gainStars"] = Json{0};
    return Send(PlayerProtocol::StageClearResult, body);
  }
  // bodyFlag is the client's own claim about the clear. The tests send it wrong on purpose to show
  // that the server goes by its stored report.
  Json Bonus(bool bodyFlag) {
    Json body = Header();
    body["isFirstClear"] = bodyFlag;
    return Send(PlayerProtocol::StageClearBonus, body);
  }
  std::string Data(const std::string& key) { return Held(key); }
  void SetData(const std::string& key, const std::string& value) { Hold(key, value); }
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

TEST_F(StageEndRequestsTest, TheCheckOffersTheVideoThenDiamondsThenNothing) {
  OpenEntry();
  Json check = Revive(0);
  SetData("Item_ETC_Diamond", "60");  // after the account got its starting data
  EXPECT_EQ(1, check["resurrectionType"].get<int>());
  EXPECT_TRUE(check["canShowAds"].get<bool>());

  // The video revive counts itself and the view before any video is shown.
  const Json video = Revive(1);
  EXPECT_TRUE(video["isSuccess"].get<bool>());
  EXPECT_EQ(1, video["ResurrectionCount_AD"].get<int>());
  EXPECT_EQ(1, video["AdShowedCount"].get<int>());
  // The ad row still has views left out of five, so this refusal comes from the limit of one video
  // revive per entry.
  EXPECT_FALSE(Revive(1)["isSuccess"].get<bool>());  // the one video revive is used

  // Base 10, step 5: 15, 20, then 25 after two.
  struct Step {
    double heldAfter;
    int used;
  };
  // The price is the base plus the step times the revives used so far plus one: 60 - 15 = 45, 45 -
  // 20 = 25, 25 - 25 = 0. All three succeed after the video revive, so that one does not count
  // against the diamond limit of three.
  for (const Step step : {Step{45, 1}, Step{25, 2}, Step{0, 3}}) {
    check = Revive(0);
    EXPECT_EQ(2, check["resurrectionType"].get<int>());
    const Json paid = Revive(2);
    EXPECT_TRUE(paid["isSuccess"].get<bool>()) << step.used;
    EXPECT_EQ(step.used, paid["ResurrectionCount_Diamond"].get<int>());
    EXPECT_EQ(std::to_string(static_cast<int>(step.heldAfter)), Data("Item_ETC_Diamond"));
  }
  check = Revive(0);
  EXPECT_EQ(0, check["resurrectionType"].get<int>());
  EXPECT_FALSE(check["isSuccess"].get<bool>());
  EXPECT_FALSE(Revive(2)["isSuccess"].get<bool>());
}

TEST_F(StageEndRequestsTest, ARefusedReviveChargesNothing) {
  // No stage running: no revive at all.
  EXPECT_EQ(0, Revive(0)["resurrectionType"].get<int>());
  EXPECT_FALSE(Revive(1)["isSuccess"].get<bool>());

  OpenEntry();
  SetData("Item_ETC_Diamond", "14");
  // The first diamond revive costs 15, so 14 falls one short. Neither the balance nor the count
  // may move.
  const Json poor = Revive(2);
  EXPECT_FALSE(poor["isSuccess"].get<bool>());
  EXPECT_EQ(0, poor["ResurrectionCount_Diamond"].get<int>());
  EXPECT_EQ("14", Data("Item_ETC_Diamond"));

  // A new entry starts with every revive unused.
  SetData("Item_ETC_Diamond", "15");
  // Holding exactly the price is enough.
  EXPECT_TRUE(Revive(2)["isSuccess"].get<bool>());
  OpenEntry();
  // The counts are stored per entry, so opening another one starts them from zero without any
  // reset.
  EXPECT_EQ(0, Revive(0)["ResurrectionCount_Diamond"].get<int>());

  // Numbers outside 0 to 2, text and null are malformed, hence code 2 and not a served answer with
  // isSuccess false.
  for (const Json& bad : {Json(3), Json(-1), Json("1"), Json(nullptr)}) {
    Json body = Header();
    body["reqType"] = bad;
    Send(PlayerProtocol::Resurrection, body, 2);
  }
}

TEST_F(StageEndRequestsTest, WithoutAVideoViewLeftTheCheckOffersDiamonds) {
  OpenEntry();
  // Today's one tick of views is used up.
  const int64_t today = now - now % (1440LL * 600'000'000);
  // The stamp lies just inside the current day and 5 is the full number of views in a tick. The
  // key is "#ads:" followed by the ad row's name.
  SetData("#ads:Game_Base_AD_Movie_Hero_Resurrection", std::to_string(today + 1) + ",5,0");
  const Json check = Revive(0);
  // This test gives the account no diamonds, so the offer depends on the revives left and not on
  // whether the price can be paid.
  EXPECT_EQ(2, check["resurrectionType"].get<int>());
  EXPECT_FALSE(check["canShowAds"].get<bool>());
  EXPECT_FALSE(Revive(1)["isSuccess"].get<bool>());
  // The refused video revive above must not have used up the entry's one video revive.
  EXPECT_EQ(0, Revive(0)["ResurrectionCount_AD"].get<int>());
}

// Normal stages read position 1, which these rows lack. That has to count as a limit of zero and
// must not fall back to the 5 at position 0.
TEST_F(StageEndRequestsTest, AStageTypePastTheRowsEndHasNoRevive) {
  SchemaDictionary<MSP_Game_Base> base;
  for (const char* key :
       {"Game_Base_Hero_Resurrection_ChapterCountMax", "Game_Base_Hero_Resurrection_ChapterCountMax_AD"}) {
    auto row = Row<MSP_Game_Base>(key);
    row->Var_2 = std::vector<int32_t>{5};  // only position 0
    base[key] = row;
  }
  Write("Game_Base", serialization::Encode(base));
  // A second server is built after the table is rewritten, so nothing it reads can come from the
  // constructor's longer rows.
  GameRequests fresh(hub, [this] { return now; });
  // This store is separate and empty. The fixture's account does not exist in it, so the test logs
  // in again and uses the id from that answer.
  ASSERT_TRUE(fresh.Open(":memory:"));
  RegisterBootRequests(fresh);
  RegisterStageEndRequests(fresh, content.path(), std::make_shared<AdLedger>(content.path()));
  // The envelopes are built by hand because the fixture's helpers send to its own server, not to
  // this one.
  RequestEnvelope login;
  login.protocolType = BootProtocol::AllInOne;
  login.json = HeaderOf(0, "install-1").dump();
  login.guid = "fresh-1";
  const int32_t id =
      Json::parse(*DecodeResponseEnvelope(*fresh.Handle("c2", EncodeRequestEnvelope(login)).value)
                       .json)["login"]["UniqueID"]
          .get<int32_t>();
  fresh.WithStore([&](AccountStore& s) { s.OpenStageEntry(id, 1, 2, now); });
  RequestEnvelope check;
  check.protocolType = PlayerProtocol::Resurrection;
  Json body = HeaderOf(id, "install-1");
  body["reqType"] = 0;
  check.json = body.dump();
  check.guid = "fresh-2";
  const ResponseEnvelope answer =
      DecodeResponseEnvelope(*fresh.Handle("c2", EncodeRequestEnvelope(check)).value);
  ASSERT_EQ(1, answer.rCode);
  EXPECT_EQ(0, Json::parse(*answer.json)["resurrectionType"].get<int>());
}

TEST_F(StageEndRequestsTest, TheBonusPaysTheLastWonReportOnce) {
  // Nothing reported yet.
  EXPECT_FALSE(Bonus(true)["isSuccess"].get<bool>());

  OpenEntry();
  ASSERT_TRUE(Report(true)["isFirstClear"].get<bool>());
  ASSERT_EQ("300", Data("Item_ETC_Gold"));
  const Json first = Bonus(false);  // the body's flag is not what decides
  ASSERT_TRUE(first["isSuccess"].get<bool>());
  EXPECT_EQ("Game_Base_AD_Movie_2xGameResultReward", first["adKey"].get<std::string>());
  // The list shows the doubled total, but 300 was already paid by the report, so the bonus adds
  // just the other 300.
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x600"}), Keys(first["rewardItems"]));
  EXPECT_DOUBLE_EQ(600, first["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  EXPECT_EQ(1, first["data"]["AdShowedCount"].get<int>());
  // The bonus was taken, so the same report cannot pay again even though the ad row has views
  // left.
  EXPECT_FALSE(Bonus(false)["isSuccess"].get<bool>());
  EXPECT_EQ("600", Data("Item_ETC_Gold"));

  // A repeat clear: five times its reward in all.
  OpenEntry();
  ASSERT_FALSE(Report(true)["isFirstClear"].get<bool>());
  const Json repeat = Bonus(true);
  ASSERT_TRUE(repeat["isSuccess"].get<bool>());
  EXPECT_EQ("Game_Base_AD_Movie_5xGameResultRetryReward", repeat["adKey"].get<std::string>());
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x200"}), Keys(repeat["rewardItems"]));
  // The repeat report brought 600 to 640. Five times 40 is 200, of which 40 was already paid, so
  // 160 is added.
  EXPECT_EQ("800", Data("Item_ETC_Gold"));

  // A lost stage offers no bonus, not even the earlier won one's.
  OpenEntry();
  Report(true);
  OpenEntry();
  // The lost report replaces the won one as the last report. The 840 below is 800 plus the 40 of
  // the unclaimed repeat clear.
  Report(false);
  EXPECT_FALSE(Bonus(false)["isSuccess"].get<bool>());
  EXPECT_EQ("840", Data("Item_ETC_Gold"));
}

TEST_F(StageEndRequestsTest, TheBonusNeedsAVideoViewLeft) {
  OpenEntry();
  Report(true);
  // The clock runs at 600,000,000 units a minute, so this product is one day and taking off the
  // remainder gives the day's start.
  const int64_t today = now - now % (1440LL * 600'000'000);
  SetData("#ads:Game_Base_AD_Movie_2xGameResultReward", std::to_string(today + 1) + ",5,0");
  const Json refused = Bonus(true);
  EXPECT_FALSE(refused["isSuccess"].get<bool>());
  EXPECT_FALSE(refused["data"]["canShowAds"].get<bool>());
  EXPECT_EQ("300", Data("Item_ETC_Gold"));
  // The bonus is still there once a view is left again (the next day).
  now += 1440LL * 600'000'000;
  // The refusal left the stored report claimable, and the used-up views belong to the previous
  // day.
  EXPECT_TRUE(Bonus(true)["isSuccess"].get<bool>());
  EXPECT_EQ("600", Data("Item_ETC_Gold"));
}

}  // namespace
