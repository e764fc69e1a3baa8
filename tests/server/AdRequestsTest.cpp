// The rewarded-ad availability check (10004) and the view ledger the ad-paid handlers count on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "server/AdRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;

constexpr int64_t Minute = 600'000'000;
constexpr int64_t Day = 1440 * Minute;
constexpr const char* Ability = "Game_Base_AD_Movie_Ability";

class AdRequestsTest : public requesttest::RequestTest {
 protected:
  AdRequestsTest() {
    now = 639000000000000000 - 639000000000000000 % Day + 600 * Minute;  // 10:00 UTC of some day
    SchemaDictionary<MSP_Game_Base> rows;
    // Three ticks a day, two views a tick, thirty minutes between ticks.
    rows[Ability] = std::make_shared<MSP_Game_Base>();
    rows[Ability]->Key = Ability;
    rows[Ability]->Var_2 = std::vector<int32_t>{3, 2, 30};
    rows["Game_Base_AD_TwoLimits"] = std::make_shared<MSP_Game_Base>();
    rows["Game_Base_AD_TwoLimits"]->Key = "Game_Base_AD_TwoLimits";
    rows["Game_Base_AD_TwoLimits"]->Var_2 = std::vector<int32_t>{3, 2};
    WriteRows("Game_Base", rows);
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    ledger = std::make_shared<AdLedger>(content.path());
    RegisterAdRequests(requests, ledger);
    user = LogIn("install-1", false);
  }
  Json Check(Json keys, int32_t expectCode = 1) {
    Json body = Header();
    body["adKey"] = std::move(keys);
    const ResponseEnvelope answer = Exchange(AdProtocol::CheckAvailable, body);
    EXPECT_EQ(expectCode, answer.rCode) << answer.error.value_or("");
    return answer.json ? Json::parse(*answer.json)["data"] : Json();
  }
  ResponseEnvelope Show(GameRequests& to, const Json& key) {
    Json body = Header();
    body["adKey"] = key;
    RequestEnvelope e;
    e.protocolType = AdProtocol::Show;
    e.json = body.dump();
    e.guid = "request-" + std::to_string(++sent);
    const MethodResult result = to.Handle("c-install-1", EncodeRequestEnvelope(e));
    EXPECT_FALSE(result.error);
    return DecodeResponseEnvelope(*result.value);
  }
  bool CanShow(const char* key = Ability) { return Check(Json{key})[0]["canShowAds"].get<bool>(); }
  void View() {
    ASSERT_TRUE(
        requests.WithStore([&](AccountStore& s) { return ledger->CountView(s, user, Ability, now); }));
  }

  std::shared_ptr<AdLedger> ledger;
};

TEST_F(AdRequestsTest, ATicksViewsCloseItUntilTheCoolDownHasStrictlyPassed) {
  const Json first = Check(Json{Ability})[0];
  EXPECT_TRUE(first["canShowAds"].get<bool>());
  EXPECT_EQ(0, first["AdShowedCount"].get<int>());
  EXPECT_EQ(now - now % Day, first["AdLatestShowedTimeTicks"].get<int64_t>());
  View();
  EXPECT_TRUE(CanShow());
  View();
  const Json used = Check(Json{Ability})[0];
  EXPECT_FALSE(used["canShowAds"].get<bool>());
  EXPECT_EQ(2, used["AdShowedCount"].get<int>());
  EXPECT_EQ(now, used["AdLatestShowedTimeTicks"].get<int64_t>());
  EXPECT_FALSE(requests.WithStore([&](AccountStore& s) { return ledger->CountView(s, user, Ability, now); }));
  now += 30 * Minute;
  EXPECT_FALSE(CanShow()) << "the cool-down is not yet exceeded";
  now += 1;
  const Json next = Check(Json{Ability})[0];
  EXPECT_TRUE(next["canShowAds"].get<bool>());
  EXPECT_EQ(0, next["AdShowedCount"].get<int>());
  EXPECT_EQ(1, next["AdDailyUseTickCount"].get<int>());
}

TEST_F(AdRequestsTest, TheDaysTicksRunOutAndANewDayStartsAfresh) {
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_TRUE(CanShow()) << "tick " << tick;
    View();
    View();
    now += 31 * Minute;
  }
  EXPECT_FALSE(CanShow());
  EXPECT_EQ(3, Check(Json{Ability})[0]["AdDailyUseTickCount"].get<int>());
  now += Day;
  const Json fresh = Check(Json{Ability})[0];
  EXPECT_TRUE(fresh["canShowAds"].get<bool>());
  EXPECT_EQ(0, fresh["AdDailyUseTickCount"].get<int>());
  // The ledger lives in the store, not in the handler: a new ledger over it reads the same.
  View();
  AdLedger again(content.path());
  const auto limits = again.LimitsOf(Ability);
  ASSERT_TRUE(limits);
  EXPECT_EQ(1, requests.WithStore([&](AccountStore& s) {
    return again.UpToDate(s, user, Ability, *limits, now).showedCount;
  }));
}

TEST_F(AdRequestsTest, EveryAskedKeyIsAnsweredInOrderAndKeysWithoutLimitsAnswerFalse) {
  View();
  View();
  const Json data = Check(Json{"Game_Base_Unknown", Ability, "Game_Base_AD_TwoLimits", Ability});
  ASSERT_EQ(4u, data.size());
  EXPECT_FALSE(data[0]["canShowAds"].get<bool>());
  EXPECT_FALSE(data[1]["canShowAds"].get<bool>());
  EXPECT_EQ(2, data[1]["AdShowedCount"].get<int>());
  EXPECT_FALSE(data[2]["canShowAds"].get<bool>());
  EXPECT_EQ(data[1], data[3]);
  // Keys without limits leave nothing in the store.
  EXPECT_EQ(
      1u, requests.WithStore([&](AccountStore& s) { return s.PlayerDataWithPrefix(user, "#ads:").size(); }));
  // The shop asks for all its keys at once: a long list is fine.
  Json many = Json::array();
  for (int i = 0; i < 1000; ++i) many.push_back(Ability);
  EXPECT_EQ(1000u, Check(many).size());
}

TEST_F(AdRequestsTest, ABodyThatIsNoListOfTextsIsRefused) {
  for (Json keys : {Json(Ability), Json{Ability, 3}, Json(nullptr), Json::object()}) Check(keys, 2);
  Json body = Header();
  EXPECT_EQ(2, Exchange(AdProtocol::CheckAvailable, body).rCode);
}

// A video about to be shown counts its view on the ledger the availability check reads; a used-up
// tick counts nothing, and the counters are the store's, so they outlive the server.
TEST_F(AdRequestsTest, AShownVideoCountsOneViewUntilTheTickIsUsedUp) {
  const auto json = [](const ResponseEnvelope& e) { return Json::parse(e.json.value_or("{}")); };
  const Json first = json(Show(requests, Ability));
  EXPECT_TRUE(first["isSuccess"].get<bool>());
  EXPECT_EQ((Json{{"AdLatestShowedTimeTicks", now}, {"AdShowedCount", 1}, {"AdDailyUseTickCount", 0}}),
            first["data"]);
  now += Minute;
  EXPECT_TRUE(json(Show(requests, Ability))["isSuccess"].get<bool>());
  now += Minute;
  const Json used = json(Show(requests, Ability));
  EXPECT_FALSE(used["isSuccess"].get<bool>());
  EXPECT_EQ(2, used["data"]["AdShowedCount"].get<int>());
  EXPECT_EQ(now - Minute, used["data"]["AdLatestShowedTimeTicks"].get<int64_t>()) << "nothing was counted";
  EXPECT_FALSE(Check(Json{Ability})[0]["canShowAds"].get<bool>());
  // Past the cool-down the next tick opens and counts afresh.
  now += 31 * Minute;
  const Json next = json(Show(requests, Ability));
  EXPECT_TRUE(next["isSuccess"].get<bool>());
  EXPECT_EQ(1, next["data"]["AdShowedCount"].get<int>());
  EXPECT_EQ(1, next["data"]["AdDailyUseTickCount"].get<int>());
  // Keys without three limits, and bodies without a text key, fail and store nothing.
  for (const Json& bad : {Json("Game_Base_AD_TwoLimits"), Json("Game_Base_Unknown"), Json{Ability}, Json(7)})
    EXPECT_EQ(2, Show(requests, bad).rCode) << bad.dump();
  EXPECT_EQ(
      1u, requests.WithStore([&](AccountStore& s) { return s.PlayerDataWithPrefix(user, "#ads:").size(); }));
}

TEST_F(AdRequestsTest, ShownViewsOutliveARestartOfTheServer) {
  testsupport::TempDir data;
  const std::string file = (data.path() / "ads.sqlite3").string();
  int32_t account = 0;
  {
    GameRequests first(hub, [this] { return now; });
    ASSERT_TRUE(first.Open(file));
    RegisterBootRequests(first);
    RegisterAdRequests(first, std::make_shared<AdLedger>(content.path()));
    RequestEnvelope e;
    e.protocolType = BootProtocol::AllInOne;
    e.json = HeaderOf(0, "install-1").dump();
    e.guid = "boot-1";
    account = Json::parse(*DecodeResponseEnvelope(*first.Handle("c-install-1", EncodeRequestEnvelope(e)).value).json)
                  ["login"]["UniqueID"]
                      .get<int32_t>();
    user = account;
    EXPECT_TRUE(Json::parse(*Show(first, Ability).json)["isSuccess"].get<bool>());
    EXPECT_TRUE(Json::parse(*Show(first, Ability).json)["isSuccess"].get<bool>());
  }
  GameRequests again(hub, [this] { return now; });
  ASSERT_TRUE(again.Open(file));
  RegisterAdRequests(again, std::make_shared<AdLedger>(content.path()));
  const Json answer = Json::parse(*Show(again, Ability).json);
  EXPECT_FALSE(answer["isSuccess"].get<bool>()) << "the tick's two views were used before the restart";
  EXPECT_EQ(2, answer["data"]["AdShowedCount"].get<int>());
}

}  // namespace
