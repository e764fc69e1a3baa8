// The hot-time claim (2003) and the instant ad reward (2005): what the server grants, how often,
// and what it refuses without changing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/AdRequests.h"
#include "server/RequestFixture.h"
#include "server/RewardRequests.h"

using namespace halvane;
using namespace halvane::server;

// A named namespace: the suite's unity batches hold other files' file-local helpers of the same names.
namespace reward_requests_test {

using requesttest::Json;

constexpr int64_t Second = 10'000'000;
constexpr int64_t Hour = 3600 * Second;
constexpr int64_t Day = 24 * Hour;
constexpr const char* AdKey = "Game_Base_AD_Movie_InstantReward";

template <class T>
void WriteSchema(const std::filesystem::path& dir, const SchemaDictionary<T>& rows) {
  const std::vector<uint8_t> bytes = serialization::Encode(rows);
  std::filesystem::create_directories(dir / "balance");
  std::ofstream(dir / "balance" / (std::string(T::SchemaName) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RewardRequestsTest : public requesttest::RequestTest {
 protected:
  RewardRequestsTest() {
    now = 739'000 * Day + 12 * Hour;  // a noon, UTC
    SchemaDictionary<MSP_Reward_Base> rows;
    const auto row = [&](const std::string& key, int32_t value, std::string text, std::vector<int32_t> list) {
      auto r = std::make_shared<MSP_Reward_Base>();
      r->Key = key;
      r->Var_int = value;
      r->Var_string = std::move(text);
      r->Var_list_int = std::move(list);
      rows[key] = r;
    };
    row("Reward_Base_TimeAccess_0", 30, "Item_ETC_Energy", {7, 10});
    row("Reward_Base_TimeAccess_1", 500, "Item_ETC_Gold", {12, 14});
    row("Reward_Base_TimeAccess_2", 40, "Item_ETC_Energy", {18, 21});
    row("Reward_Base_TimeAccess_5", 30, "Item_ETC_Gold", {14, 14});      // never opens
    row("Reward_Base_TimeAccess_6", 30, "Item_ETC_Gold", {20, 25});      // past the day
    row("Reward_Base_TimeAccess_7", 1, "Item_Weapon_Pistol_1", {1, 2});  // no consumable
    row("Reward_Base_Instant_AdsKey", 0, AdKey, {});
    row("Reward_Base_Instant_RewardItem", 15, "Item_ETC_Gold", {5, 10, 20, 40});
    row("Reward_Base_Instant_GetCoolTime", 1800, "", {});
    row("Reward_Base_Instant_MaxCount", 2, "", {});
    WriteSchema(content.path(), rows);

    SchemaDictionary<MSP_Game_Base> ads;
    ads[AdKey] = std::make_shared<MSP_Game_Base>();
    ads[AdKey]->Key = AdKey;
    ads[AdKey]->Var_2 = std::vector<int32_t>{1, 3, 1};  // one tick of three views a day
    SchemaDictionary<MSP_Game_Base>& gameBase = ads;
    auto energyMax = std::make_shared<MSP_Game_Base>();
    energyMax->Key = "Game_Base_Energy_ChargeMaxCount";
    energyMax->Var_0 = 60;
    gameBase["Game_Base_Energy_ChargeMaxCount"] = energyMax;
    WriteSchema(content.path(), gameBase);

    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    ledger = std::make_shared<AdLedger>(content.path());
    RegisterAdRequests(requests, ledger);
    RegisterRewardRequests(requests, content.path(), ledger);
    user = LogIn("install-1", false);
  }
  Json Answer(int32_t protocol, Json body) {
    const ResponseEnvelope answer = Exchange(protocol, body);
    if (answer.rCode != 1 || !answer.json) return Json{{"refused", answer.rCode}};
    return Json::parse(*answer.json);
  }
  // A claim from a device `offset` minutes off UTC.
  Json HotTime(Json key, Json offset = 0) {
    Json body = Header();
    body["rewardKey"] = std::move(key);
    if (!offset.is_discarded()) body["utcOffsetMinutes"] = std::move(offset);
    return Answer(RewardProtocol::HotTimeReward, body);
  }
  Json Instant() { return Answer(RewardProtocol::InstantReward, Header()); }
  std::string Held(const std::string& key) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerData(user, key).value_or("none"); });
  }
  void Set(const std::string& key, const std::string& value) { Hold(key, value); }

  std::shared_ptr<AdLedger> ledger;
};

TEST_F(RewardRequestsTest, HotTimeGrantsOncePerWindowAndDay) {
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1")["isSuccess"], true);
  EXPECT_EQ(Held("Item_ETC_Gold"), "500");
  EXPECT_EQ(Held(std::string(HotTimeClaimPrefix) + "Reward_Base_TimeAccess_1"), std::to_string(now));
  // The same window again that day: refused, nothing added.
  now += 1 * Hour;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1")["isSuccess"], false);
  EXPECT_EQ(Held("Item_ETC_Gold"), "500");
  // Another window is its own: 08:00 the next day.
  now += 19 * Hour;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_0")["isSuccess"], true);
  // The next day's window: 24 - (14 - 12) = 22 hours after the claim at the earliest, whatever
  // offset the device names (10:00 UTC is 12:15 at +02:15, the day's one change of time zone).
  now += 2 * Hour - 1;  // 22 h after the first claim, less a tick
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1", 135)["isSuccess"], false);
  now += 1;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1", 135)["isSuccess"], true);
  EXPECT_EQ(Held("Item_ETC_Gold"), "1000");
}

TEST_F(RewardRequestsTest, HotTimeEnergyLandsOnTheChargedAmount) {
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1")["isSuccess"], true);  // the account's first request
  Set("Item_ETC_Energy", "20");
  now += 20 * Hour;                                                      // 08:00 the next day
  Set("LatestEnergyChargingTicks", std::to_string(now - 600 * Second));  // two charges of 300 s due
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_0")["isSuccess"], true);
  EXPECT_EQ(Held("Item_ETC_Energy"), "52");
}

TEST_F(RewardRequestsTest, HotTimeGrantsOnlyInsideTheWindowOfTheDevicesHours) {
  // The morning window is 07:00 to 10:00; the server's clock reads 12:00 UTC.
  const struct {
    const char* what;
    Json offset;
    bool refusedOutright;
  } outside[] = {
      {"12:00 at UTC", 0, false},
      {"06:59 local", -301, false},
      {"10:00 local, the window's end", -120, false},
      {"02:00 the next day at UTC+14", 14 * 60, false},
      {"00:00 at UTC-12", -12 * 60, false},
      {"an offset past UTC+14", 14 * 60 + 1, true},
      {"an offset past UTC-12", -12 * 60 - 1, true},
      {"a huge offset", int64_t{1} << 40, true},
      {"an offset that is no number", "-300", true},
      {"no offset", Json(Json::value_t::discarded), true},
  };
  for (const auto& c : outside) {
    now += Day;  // each on a day of its own: the account's time zone may change once a day
    const Json answer = HotTime("Reward_Base_TimeAccess_0", c.offset);
    if (c.refusedOutright)
      EXPECT_TRUE(answer.contains("refused")) << c.what;
    else
      EXPECT_EQ(answer["isSuccess"], false) << c.what;
  }
  EXPECT_EQ(Held("Item_ETC_Energy"), "none");
  EXPECT_EQ(Held(std::string(HotTimeClaimPrefix) + "Reward_Base_TimeAccess_0"), "none");
  // 07:00 and 09:59 are inside.
  now += Day;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_0", -300)["isSuccess"], true);
  now += 1 * Day;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_0", -121)["isSuccess"], true);
}

// Each window opens at its own hours of one time zone: a client that names a new offset with each
// claim does not open all three within the hour.
TEST_F(RewardRequestsTest, HotTimeKeepsTheAccountsTimeZoneForTheDay) {
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1", 0)["isSuccess"], true);  // 12:00 at UTC
  const struct {
    const char* what;
    const char* key;
    int32_t offset;
  } sameDay[] = {
      {"07:00 five hours west", "Reward_Base_TimeAccess_0", -5 * 60},
      {"18:00 six hours east", "Reward_Base_TimeAccess_2", 6 * 60},
      {"08:20 three hours forty west", "Reward_Base_TimeAccess_0", -220},
      {"12:00 at UTC again, window spent", "Reward_Base_TimeAccess_1", 0},
  };
  for (const auto& c : sameDay) {
    now += 10 * 60 * Second;
    EXPECT_EQ(HotTime(c.key, c.offset)["isSuccess"], false) << c.what;
  }
  EXPECT_EQ(Held("Item_ETC_Energy"), "60");  // the started account's full energy, nothing added
  EXPECT_EQ(Held(HotTimeOffsetKey), R"({"offset":0,"day":739000})");

  // The next UTC day the zone changes once (05:00 UTC is 07:00 at +02:00), then holds again.
  now = 739'001 * Day + 5 * Hour;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_0", 120)["isSuccess"], true);
  EXPECT_EQ(Held("Item_ETC_Energy"), "90");  // a full 60 and the window's 30
  now += 10 * 60 * Second;
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_2", 13 * 60)["isSuccess"], false);  // 18:10 at +13:00
  EXPECT_EQ(HotTime("Reward_Base_TimeAccess_1", 7 * 60)["isSuccess"], false);   // 12:10 at +07:00
  EXPECT_EQ(Held("Item_ETC_Energy"), "90");
  EXPECT_EQ(Held("Item_ETC_Gold"), "500");
  EXPECT_EQ(Held(HotTimeOffsetKey), R"({"offset":120,"day":739001})");
}

TEST_F(RewardRequestsTest, HotTimeRefusesRowsThatAreNoWindow) {
  const struct {
    Json key;
    bool refusedOutright;
  } cases[] = {
      {"Reward_Base_TimeAccess_5", false},        // start not below end
      {"Reward_Base_TimeAccess_6", false},        // an hour past the day
      {"Reward_Base_TimeAccess_7", false},        // no consumable
      {"Reward_Base_TimeAccess_9", false},        // no row
      {"Reward_Base_Instant_RewardItem", false},  // a reward row that is no window
      {"Reward_Base_TimeAccess_1'; --", false},  {42, true}, {nullptr, true},
  };
  for (const auto& c : cases) {
    const Json answer = HotTime(c.key);
    if (c.refusedOutright)
      EXPECT_TRUE(answer.contains("refused")) << c.key;
    else
      EXPECT_EQ(answer["isSuccess"], false) << c.key;
  }
  EXPECT_EQ(Held("Item_ETC_Gold"), "none");
}

TEST_F(RewardRequestsTest, InstantGrantsTheChapterCountAndAnswersTheCounters) {
  const struct {
    const char* chapter;
    const char* expected;
  } cases[] = {{nullptr, "5"}, {"1", "5"}, {"3", "15"}, {"9", "15"}, {"-4", "5"}, {"many", "5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chapter ? c.chapter : "unset");
    now += Day;  // a new day: the day's count, the cool-down and the ad's views start afresh
    if (c.chapter) Set("AutoRewardChapter", c.chapter);
    Set("Item_ETC_Gold", "0");
    const Json answer = Instant();
    EXPECT_EQ(answer["isSuccess"], true) << answer.dump();
    EXPECT_EQ(answer["errorCode"], InstantRewardError::None);
    EXPECT_EQ(Held("Item_ETC_Gold"), c.expected);
    EXPECT_EQ(answer["Instance_Ads_Reward_MaxCountDay"], 1);
    EXPECT_EQ(answer["Instance_Ads_Reward_Get_Time"], now);
    EXPECT_EQ(answer["AdShowedCount"], 1);
    EXPECT_EQ(answer["AdLatestShowedTimeTicks"], now);
    EXPECT_EQ(Held("Instance_Ads_Reward_Get_Time"), std::to_string(now));
  }
}

TEST_F(RewardRequestsTest, InstantHoldsTheCoolDownTheDayCapAndTheAdViews) {
  EXPECT_EQ(Instant()["isSuccess"], true);
  now += 1800 * Second - 1;
  Json answer = Instant();
  EXPECT_EQ(answer["isSuccess"], false);
  EXPECT_EQ(answer["errorCode"], InstantRewardError::CoolingDown);
  // A refusal still answers the counters as they stand.
  EXPECT_EQ(answer["Instance_Ads_Reward_MaxCountDay"], 1);
  EXPECT_EQ(answer["AdShowedCount"], 1);
  now += 1;
  EXPECT_EQ(Instant()["isSuccess"], true);
  now += Hour;
  answer = Instant();
  EXPECT_EQ(answer["errorCode"], InstantRewardError::DayCapReached);
  EXPECT_EQ(answer["Instance_Ads_Reward_MaxCountDay"], 2);
  EXPECT_EQ(Held("Item_ETC_Gold"), "10");

  // The next day counts afresh, but a day whose views are spent elsewhere pays nothing.
  now += Day;
  for (int i = 0; i < 3; ++i)
    requests.WithStore([&](AccountStore& s) { return ledger->CountView(s, user, AdKey, now); });
  answer = Instant();
  EXPECT_EQ(answer["isSuccess"], false);
  EXPECT_EQ(answer["errorCode"], InstantRewardError::NoAdView);
  EXPECT_EQ(answer["Instance_Ads_Reward_MaxCountDay"], 0);
  EXPECT_EQ(answer["canShowAds"], false);
  EXPECT_EQ(Held("Item_ETC_Gold"), "10");
  EXPECT_EQ(Held("Instance_Ads_Reward_MaxCountDay"), "2");
}

}  // namespace reward_requests_test
