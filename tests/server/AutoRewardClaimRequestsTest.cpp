// The idle hunt's claim (3401) and the quick loot (3402): what the claim grants and where the next
// hunt starts, and the quick loot's day's limits, ad views, rising diamond price and yield.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "server/AdRequests.h"
#include "server/AutoRewardClaimRequests.h"
#include "server/AutoRewardRequests.h"
#include "server/RequestFixture.h"
#include "support/AutoRewardRows.h"

namespace halvane::server::autorewardclaimtest {

using requesttest::Json;
using requesttest::Row;
using requesttest::StartTicks;

constexpr int64_t Minute = 600'000'000;
constexpr int64_t Day = 24 * 60 * Minute;
constexpr const char* AdKey = "Game_Base_AD_Movie_QuickLoot";

class AutoRewardClaimRequestsTest : public requesttest::RequestTest {
 protected:
  void SetUp() override {
    SchemaDictionary<MSP_AutoReward> rows;
    auto add = [&rows](const char* key, int32_t var0, std::vector<float> var1, std::vector<float> var2,
                       const char* var5 = "") {
      rows[key] = testsupport::AutoRewardRow(key, var0, std::move(var1), std::move(var2), var5);
    };
    add("AutoReward_Chapter_1", 0, {10, 20, 1}, {4, 8, 1});  // 15 gold and 6 experience a minute
    add("AutoReward_Time_Limit", 720, {}, {});
    add("AutoReward_Quick_Loot_Cnt", 5, {120}, {});
    add("AutoReward_Quick_Loot_Free", 1, {}, {});
    add("AutoReward_Quick_Loot_AD", 2, {}, {}, AdKey);
    add("AutoReward_Quick_Loot_Dia", 3, {100, 50}, {});
    WriteRows("AutoReward", rows);
    WriteOneViewADay(AdKey);
    auto ledger = OpenStoreWithAds();
    hunt = std::make_shared<AutoRewardHunt>(content.path());
    RegisterAutoRewardRequests(requests, hunt);
    RegisterAutoRewardClaimRequests(requests, content.path(), hunt, ledger);
    user = LogIn();
  }
  Json Claim() { return Send(AutoRewardProtocol::Claim, Header()); }
  Json Lookup() { return Send(AutoRewardProtocol::Lookup, Header())["reward"]; }
  Json Use(int32_t kind) {
    Json body = Header();
    body["reqType"] = kind;
    return Send(AutoRewardProtocol::QuickLoot, body);
  }
  double Gold() { return Held("Item_ETC_Gold").empty() ? 0 : std::stod(Held("Item_ETC_Gold")); }

  std::shared_ptr<AutoRewardHunt> hunt;
};

TEST_F(AutoRewardClaimRequestsTest, ClaimGrantsWhatTheLookupReportsAndKeepsThePartMinute) {
  Lookup();  // starts the hunt
  now += 30 * Minute + 20 * 10'000'000;
  const Json looked = Lookup();
  const Json claim = Claim();
  EXPECT_EQ(0, claim["resultType"]);
  EXPECT_EQ(looked["reward_Item_ETC_Gold"], claim["reward"]["reward_Item_ETC_Gold"]);
  EXPECT_DOUBLE_EQ(450, claim["reward"]["reward_Item_ETC_Gold"].get<double>());
  EXPECT_DOUBLE_EQ(450, Gold());
  EXPECT_EQ("180", Held("Item_ETC_Hero_Exp_0"));
  // The twenty seconds past the thirtieth minute stay with the new hunt.
  EXPECT_EQ(StartTicks + 30 * Minute, claim["startTicks"].get<int64_t>());
  EXPECT_DOUBLE_EQ(0, Lookup()["reward_Item_ETC_Gold"].get<double>());
  // A second claim right away grants nothing more.
  EXPECT_DOUBLE_EQ(0, Claim()["reward"]["reward_Item_ETC_Gold"].get<double>());
  EXPECT_DOUBLE_EQ(450, Gold());
}

TEST_F(AutoRewardClaimRequestsTest, ClaimPastTheCapGrantsTheCapAndStartsAfresh) {
  Lookup();
  now += 2 * Day;
  const Json claim = Claim();
  EXPECT_DOUBLE_EQ(720 * 15, claim["reward"]["reward_Item_ETC_Gold"].get<double>());
  EXPECT_EQ(now, claim["startTicks"].get<int64_t>());
}

TEST_F(AutoRewardClaimRequestsTest, QuickLootKeepsEachKindsLimitAndTheDaysTotal) {
  Hold("Item_ETC_Diamond", "1000");
  struct Step {
    int32_t kind;
    bool granted;
  };
  // Free 1, one ad view left on the ledger (the kind allows 2), diamonds 3, at most 5 in all.
  const std::vector<Step> steps{{1, true}, {1, false}, {2, true}, {2, false},
                                {3, true}, {3, true},  {3, true}, {3, false}};
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(steps[i].granted, Use(steps[i].kind)["isSuccess"].get<bool>()) << "step " << i;
  const Json counts = Use(0);
  EXPECT_EQ(1, counts["AutoReward_GetRewardImmediatelyCount_Free"]);
  EXPECT_EQ(1, counts["AutoReward_GetRewardImmediatelyCount_Ad"]);
  EXPECT_EQ(3, counts["AutoReward_GetRewardImmediatelyCount_Diamond"]);
  // The diamond uses cost 150, 200 and 250.
  EXPECT_EQ("400", Held("Item_ETC_Diamond"));
  EXPECT_DOUBLE_EQ(5 * 120 * 15, Gold());
  // The day's total is reached whatever kind is asked; a new day starts every count afresh.
  EXPECT_FALSE(Use(1)["isSuccess"].get<bool>());
  now += Day;
  EXPECT_EQ(0, Use(0)["AutoReward_GetRewardImmediatelyCount_Diamond"]);
  EXPECT_TRUE(Use(1)["isSuccess"].get<bool>());
}

TEST_F(AutoRewardClaimRequestsTest, QuickLootRefusalsChangeNothing) {
  Hold("Item_ETC_Diamond", "149");
  const Json refused = Use(3);  // the first diamond use costs 150
  EXPECT_FALSE(refused["isSuccess"].get<bool>());
  EXPECT_EQ(0, refused["AutoReward_GetRewardImmediatelyCount_Diamond"]);
  EXPECT_EQ("149", Held("Item_ETC_Diamond"));
  EXPECT_DOUBLE_EQ(0, Gold());
  const Json granted = Use(1);
  EXPECT_DOUBLE_EQ(1800, granted["reward"]["reward_Item_ETC_Gold"].get<double>());
  // Not a kind of use: refused as a request.
  Json body = Header();
  body["reqType"] = 7;
  Send(AutoRewardProtocol::QuickLoot, body, 2);
}

}  // namespace halvane::server::autorewardclaimtest
