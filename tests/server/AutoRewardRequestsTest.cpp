// The idle-hunting lookup (3400): the hunt's start kept per account, the accrual worked out from
// the server's own clock and the chapter's rates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/ProgressSchemas.h"
#include "server/AutoRewardRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace autoreward_requests_test {

using requesttest::Json;

// Moves the fixture's clock by hand and reads back what an idle hunt has gathered, with small rate
// rows written to a content folder and an in-memory store. The first lookup stores the hunt's
// start for the account, and later ones work out the accrual from that start to `now`, so a test
// that measures time looks up once before it moves the clock. The hunt object is shared with the
// registered handler, which lets a test restart the hunt that the next request reads.
constexpr int64_t Minute = 600'000'000;
constexpr int64_t Second = 10'000'000;

class AutoRewardRequestsTest : public requesttest::RequestTest {
 protected:
  AutoRewardRequestsTest() {
    SchemaDictionary<MSP_AutoReward> rows;
    auto add = [&rows](const char* key, int32_t var0, std::vector<float> var1, std::vector<float> var2) {
      auto row = std::make_shared<MSP_AutoReward>();
      row->Var_0 = var0;
      row->Var_1 = std::move(var1);
      row->Var_2 = std::move(var2);
      rows[key] = row;
    };
    // A row gives the average of its first two numbers times the third, per minute: here (10 + 20)
    // / 2 x 1 = 15 gold and (4 + 8) / 2 x 1 = 6 experience.
    add("AutoReward_Chapter_1", 0, {10, 20, 1}, {4, 8, 1});
    add("AutoReward_Chapter_2", 0, {20, 40, 2}, {10, 10, 1.5f});
    add("AutoReward_Chapter_3", 0, {20, 40}, {});  // too short: gathers nothing
    // The cap in minutes: 1000 minutes in chapter 1 pay 720 x 15 = 10800 gold.
    add("AutoReward_Time_Limit", 720, {}, {});
    WriteRows("AutoReward", rows);
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    hunt = std::make_shared<AutoRewardHunt>(content.path());
    RegisterAutoRewardRequests(requests, hunt);
    user = LogIn("install-1", false);
  }
  // A null body stands for a plain header; a test passes its own body to add fields the server
  // must ignore.
  Json Lookup(Json body = Json()) {
    if (body.is_null()) body = Header();
    const ResponseEnvelope answer = Exchange(AutoRewardProtocol::Lookup, body);
    EXPECT_EQ(1, answer.rCode) << answer.error.value_or("");
    return answer.json ? Json::parse(*answer.json)["reward"] : Json();
  }
  void SetChapter(const std::string& chapter) { Hold("MaxClearedChapter", chapter); }

  std::shared_ptr<AutoRewardHunt> hunt;
};

TEST_F(AutoRewardRequestsTest, FirstLookupStartsTheHuntAndLaterOnesAccrueWholeMinutes) {
  const int64_t start = now;
  Json reward = Lookup();
  EXPECT_EQ(start, reward["startTicks"].get<int64_t>());
  EXPECT_EQ(0.0, reward["reward_Item_ETC_Gold"].get<double>());
  EXPECT_TRUE(reward["reward_Equipments"].is_array() && reward["reward_Equipments"].empty());

  // 30 min 59 s counts as 30 minutes: 30 x 15 = 450 gold and 30 x 6 = 180 experience.
  now += 30 * Minute + 59 * Second;  // the part minute does not count
  reward = Lookup();
  EXPECT_EQ(start, reward["startTicks"].get<int64_t>());
  EXPECT_EQ(now, reward["latestUpdateTicks"].get<int64_t>());
  EXPECT_EQ(450.0, reward["reward_Item_ETC_Gold"].get<double>());
  EXPECT_EQ(180.0, reward["reward_Item_ETC_Hero_Exp_0"].get<double>());
  EXPECT_EQ(0.0, reward["reward_Item_ETC_Hero_Exp_1"].get<double>());
}

TEST_F(AutoRewardRequestsTest, RatesFollowTheHighestClearedChapterAndTheCap) {
  struct Case {
    const char* chapter;
    int64_t minutes;
    double gold, exp;
  } cases[] = {
      {"2", 10, 600, 150},       // (20 + 40) / 2 x 2 = 60 a minute, (10 + 10) / 2 x 1.5 = 15
      {"1", 1000, 10800, 4320},  // capped at 720 minutes
      {"3", 10, 0, 0},           // a row without its multiplier gathers nothing
      {"9", 10, 0, 0},           // no row for the chapter
      {"0", 10, 150, 60},        // below 1: chapter 1
      {"junk", 10, 150, 60},     // unreadable: chapter 1
  };
  // Fixes the start that every case below counts from.
  Lookup();
  const int64_t start = now;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter);
    SetChapter(c.chapter);
    // Set from the start, not added up, so the clock runs back from minute 1000 to minute 10
    // between cases; this works because a lookup leaves no accrual behind.
    now = start + c.minutes * Minute;
    const Json reward = Lookup();
    EXPECT_EQ(c.gold, reward["reward_Item_ETC_Gold"].get<double>());
    EXPECT_EQ(c.exp, reward["reward_Item_ETC_Hero_Exp_0"].get<double>());
  }
}

TEST_F(AutoRewardRequestsTest, ClientInputChangesNothingAndAClockSetBackGathersNothing) {
  Lookup();
  const int64_t start = now;
  now += 10 * Minute;
  // Whatever the body claims, the server counts from its own start and clock.
  Json body = Header();
  body["startTicks"] = 0;
  body["reward_Item_ETC_Gold"] = 1e9;
  Json reward = Lookup(body);
  EXPECT_EQ(start, reward["startTicks"].get<int64_t>());
  EXPECT_EQ(150.0, reward["reward_Item_ETC_Gold"].get<double>());

  // A clock before the start must give zero, not a negative amount, and must leave the stored
  // start alone.
  now = start - 5 * Minute;
  reward = Lookup();
  EXPECT_EQ(start, reward["startTicks"].get<int64_t>());
  EXPECT_EQ(0.0, reward["reward_Item_ETC_Gold"].get<double>());

  // A claim restarts the hunt.
  now = start + 20 * Minute;
  requests.WithStore([&](AccountStore& s) {
    hunt->Restart(s, user, now);
    return 0;
  });
  reward = Lookup();
  EXPECT_EQ(now, reward["startTicks"].get<int64_t>());
  EXPECT_EQ(0.0, reward["reward_Item_ETC_Gold"].get<double>());
}

// "12abc" begins with digits, so a reader that stopped at the first letter would take 12 as the
// start and pay out the full cap.
TEST_F(AutoRewardRequestsTest, AnUnreadableStoredStartBeginsAFreshHunt) {
  requests.WithStore([&](AccountStore& s) {
    s.SetPlayerData(user, AutoRewardHunt::StartKey, "12abc");
    return 0;
  });
  EXPECT_EQ(now, Lookup()["startTicks"].get<int64_t>());
}

TEST_F(AutoRewardRequestsTest, WithoutContentEveryRateIsZero) {
  AutoRewardHunt empty(content.path() / "missing");
  const AutoRewardHunt::Accrued accrued = requests.WithStore([&](AccountStore& s) {
    // The first call only sets the start; the second measures 100 minutes from it. The minutes are
    // still counted without any rows, only the gold stays zero.
    empty.Lookup(s, user, now);
    return empty.Lookup(s, user, now + 100 * Minute);
  });
  EXPECT_EQ(100, accrued.minutes);
  EXPECT_EQ(0.0, accrued.gold);
}

}  // namespace autoreward_requests_test
