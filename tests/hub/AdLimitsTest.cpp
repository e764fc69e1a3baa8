/*
 * Checks the limits on rewarded videos and the counter that paces interstitial ads. A table row
 * gives the ticks a day, views a tick and cool-down minutes, while the store keeps one record per
 * ad key with the views, the ticks used and the time of the last stamp. Core's limit checks
 * compare the two and write back a reset or roll-over that has become due, so tests set the clock
 * first, then add views, then ask, and read the stored record last. Readiness of the ad service
 * and the wait after the latest reward are separate conditions, tested on their own and combined.
 */
#include <gtest/gtest.h>

#include "common/GameUtilsRandom.h"
#include "core/ScriptedRandom.h"
#include "hub/ShopHubFixture.h"
#include "hub/ShopStandIns.h"

namespace halvane::shoptest {
namespace {

using base::TimeSpan;

constexpr const char* kAd = "Game_Base_AD_Movie_Ability";

class AdLimits : public ShopHub {
 public:
  // Two ticks a day, three views a tick, a 30-minute cool-down.
  AdLimits() { GameBase(kAd)->Var_2 = std::vector<int32_t>{2, 3, 30}; }

  // What a caller does after showing a video: one more view, stamped now.
  void View(int times = 1) {
    for (int i = 0; i < times; ++i) {
      DataAdsView view = core->GetAdsViewData(kAd).value();
      ++view.showedCount;
      view.showedTime = GameUtils::GetGameTime();
      store->SetDailyAdsInfo(view, kAd);
    }
  }
  // The raw stored text, for telling whether a call wrote anything at all; it is null while the
  // key has no record.
  base::Text Stored() { return store->GetData(std::string("DailyAdsInfo_") + kAd); }

  // Answers for the ad service in the tests of this fixture: ready is its reply and asked counts
  // how often it was consulted.
  FakeRewardedVideo video;
};

TEST_F(AdLimits, ADayOfTicksWithTheRollOverAtItsExactTick) {
  struct Step {
    const char* what;
    DateTime now;
    int views;
    bool dayRoom, tickRoom;
    int remaining, usedTicks;
    DateTime showedTime;
  };
  // AddTicks moves the clock by its smallest unit, unrelated to the ad ticks counted in the
  // record. A roll-over stamps its own time, so the second cool-down runs from rolled and not from
  // noon.
  const DateTime noon = At(2024, 3, 15, 12);
  const DateTime rolled = noon.AddMinutes(30).AddTicks(1);
  const DateTime rolledAgain = rolled.AddMinutes(30).AddTicks(1);
  // The rows share one record and depend on their order. With two ticks a day, a full first tick
  // leaves room in the day and a full second one does not. After a further roll-over two ticks are
  // used, so the day is closed although three views remain in the tick. The last views, at 23:50,
  // would cool down until 00:20, but midnight resets the record before that.
  const Step steps[] = {
      {"first query of the day resets to its midnight", noon, 0, true, true, 3, 0, At(2024, 3, 15)},
      {"a tick used up leaves the day open", noon, 3, true, false, 0, 0, noon},
      {"exactly at the end of the cool-down nothing opens", noon.AddMinutes(30), 0, true, false, 0, 0, noon},
      {"one tick later the next tick opens", rolled, 0, true, true, 3, 1, rolled},
      {"the last tick's views end the day", rolled, 3, false, false, 0, 1, rolled},
      {"one more cool-down rolls to a tick past the day", rolledAgain, 0, false, true, 3, 2, rolledAgain},
      {"late views on that tick", At(2024, 3, 15, 23, 50), 3, false, false, 0, 2, At(2024, 3, 15, 23, 50)},
      {"last tick of the game day", At(2024, 3, 16).AddTicks(-1), 0, false, false, 0, 2,
       At(2024, 3, 15, 23, 50)},
      {"midnight starts afresh before the cool-down ends", At(2024, 3, 16), 0, true, true, 3, 0,
       At(2024, 3, 16)},
  };
  for (const Step& s : steps) {
    SetNow(s.now);
    View(s.views);
    // Despite their names, both Exhausted calls answer true while there is still room.
    // CheckShowAds_Video needs both.
    EXPECT_EQ(s.dayRoom, core->CheckShowAds_Video_Exhausted_AllTicks(kAd)) << s.what;
    EXPECT_EQ(s.tickRoom, core->CheckShowAds_Video_Exhausted_CurrentTick(kAd)) << s.what;
    EXPECT_EQ(s.remaining, core->GetAdsViewRemainCountOfTick(kAd)) << s.what;
    EXPECT_EQ(s.dayRoom && s.tickRoom, core->CheckShowAds_Video(kAd)) << s.what;
    const DataAdsView stored = store->GetDailyAdsInfo(kAd);
    EXPECT_EQ(s.usedTicks, stored.dailyUseTicks) << s.what;
    EXPECT_EQ(s.showedTime, stored.showedTime) << s.what;
  }
}

TEST_F(AdLimits, MinutesToTheNextTickReadTheRecordUnchanged) {
  // The fixture's clock stands at noon on 15 March, which becomes the stamp that the cases below
  // count from.
  View(3);
  // The time left is cut toward zero, not rounded: 29 min 59 s reads 29. Everything between one
  // minute before and one minute after the end of the cool-down therefore reads 0. Later times go
  // negative, as in 30 - 1440 = -1410 after a day.
  const struct {
    TimeSpan after;
    int minutes;
  } cases[] = {{TimeSpan::FromSeconds(1), 29},
               {TimeSpan::FromMinutes(29), 1},
               {TimeSpan::FromMinutes(29) + TimeSpan(1), 0},
               {TimeSpan::FromMinutes(31) - TimeSpan(1), 0},
               {TimeSpan::FromMinutes(31), -1},
               {TimeSpan::FromDays(1), -1410}};
  const base::Text before = Stored();
  for (const auto& c : cases) {
    SetNow(At(2024, 3, 15, 12) + c.after);
    EXPECT_EQ(c.minutes, core->GetAdsViewNextTickRemainTime_Min(kAd)) << c.after.ToString();
  }
  EXPECT_EQ(before, Stored());  // neither a roll-over nor the next day's reset was stored
}

TEST_F(AdLimits, MinutesBeyondTheIntRangeSaturate) {
  // A record stamped at the calendar's end (a broken save or peer) and a cool-down of a
  // billion minutes: the time left is counted in the calendar and in an int.
  const struct {
    DateTime showedTime;
    int32_t coolDown;
    int32_t minutes;
  } cases[] = {
      {DateTime::MaxValue(), 30, INT32_MAX},
      {DateTime::MaxValue(), INT32_MAX, INT32_MAX},
      {At(2024, 3, 15, 12), INT32_MAX, INT32_MAX},
  };
  // In the first two cases adding the cool-down would pass the end of the calendar. In the third
  // the clock still stands at the stamp, so the whole cool-down is left and the result is exactly
  // the largest int.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.showedTime.ToString());
    GameBase(kAd)->Var_2 = std::vector<int32_t>{2, 3, c.coolDown};
    DataAdsView view;
    view.showedTime = c.showedTime;
    view.showedCount = 3;
    store->SetDailyAdsInfo(view, kAd);
    EXPECT_EQ(c.minutes, core->GetAdsViewNextTickRemainTime_Min(kAd));
  }
}

TEST_F(AdLimits, ADayWithoutTicksOffersNothing) {
  GameBase(kAd)->Var_2 = std::vector<int32_t>{0, 3, 30};
  EXPECT_FALSE(core->CheckShowAds_Video_Exhausted_AllTicks(kAd));
  // The tick itself still has its three views; only the count of ticks in the day refuses.
  EXPECT_TRUE(core->CheckShowAds_Video_Exhausted_CurrentTick(kAd));
  EXPECT_FALSE(core->CheckShowAds_Video(kAd));
}

TEST_F(AdLimits, AKeyWithoutAUsableRowOffersNothingAndTouchesNoRecord) {
  // A row with two numbers lacks the cool-down and is treated just like a row that does not exist.
  GameBase("Game_Base_AD_Movie_Short")->Var_2 = std::vector<int32_t>{2, 3};
  for (const char* key : {"Game_Base_AD_Movie_Missing", "Game_Base_AD_Movie_Short"}) {
    // Cleared for each key, so that the line found below was logged for this key and not for the
    // one before.
    log.Clear();
    EXPECT_FALSE(core->GetAdsViewData(key).has_value()) << key;
    EXPECT_FALSE(log.Lines().empty()) << key;
    EXPECT_FALSE(core->CheckShowAds_Video(key)) << key;
    EXPECT_FALSE(core->CheckShowAds_Video_Exhausted_AllTicks(key)) << key;
    EXPECT_FALSE(core->CheckShowAds_Video_Exhausted_CurrentTick(key)) << key;
    EXPECT_FALSE(core->CheckShowAds_Video_ExceptReplaceInterstitial(key)) << key;
    EXPECT_EQ(0, core->GetAdsViewRemainCountOfTick(key)) << key;
    EXPECT_EQ(0, core->GetAdsViewNextTickRemainTime_Min(key)) << key;
    EXPECT_TRUE(store->GetData(std::string("DailyAdsInfo_") + key).IsNull()) << key;
  }
}

TEST_F(AdLimits, ReadinessComesFromTheAdServiceUnlessTheDebugSwitchHoldsItBack) {
  EXPECT_TRUE(core->CheckShowAds_Video_Mediation());
  video.ready = false;
  EXPECT_FALSE(core->CheckShowAds_Video_Mediation());
  // All three are asked: the limits still bring the record up to date.
  EXPECT_FALSE(core->CheckShowAds_Video(kAd));
  EXPECT_FALSE(Stored().IsNull());

  video.ready = true;
  core->Test_ForceDisable_RewardedAd = true;
  // Zeroed to measure the next call alone: the switch must answer before the service is consulted,
  // even though the service is ready.
  video.asked = 0;
  EXPECT_FALSE(core->CheckShowAds_Video_Mediation());
  EXPECT_EQ(0, video.asked);
  AppSwitch::SetIsLog(false);  // the switch is a debug feature only
  EXPECT_TRUE(core->CheckShowAds_Video_Mediation());
}

// Uses a bare host instead of the fixture, because the fixture brings its own ad service.
TEST(AdLimitsWithoutService, NoAdServiceMeansNoVideo) {
  engine::TestHost host;
  auto* core = engine::GameObject::Create(Core::ObjectName)->AddComponent<Core>();
  EXPECT_FALSE(core->CheckShowAds_Video_Mediation());
}

TEST_F(AdLimits, ReplacePathWaitsOnTheDevicesLocalClock) {
  GameBase("Game_Base_AD_Movie_WaitingTime")->Var_1 = 60;
  // Sets local time nine hours off the unshifted clock. Measured against that clock, the latest
  // reward would lie almost nine hours ahead and the 60-second case below would fail.
  host.clock().SetOffset(TimeSpan::FromHours(9));
  const DateTime localNow = host.clock().LocalNow();
  core->AdsMediation_LatestRewardTime = localNow.AddSeconds(-59);
  EXPECT_FALSE(core->CheckShowAds_Video_CanReplaceInterstitial());
  EXPECT_FALSE(core->CheckShowAds_Video_ExceptReplaceInterstitial(kAd));
  EXPECT_TRUE(Stored().IsNull());  // the limits were not asked
  // The wait includes its last second: 59 s refuses and exactly 60 s allows, unlike the cool-down
  // of a tick, which must be exceeded.
  core->AdsMediation_LatestRewardTime = localNow.AddSeconds(-60);
  EXPECT_TRUE(core->CheckShowAds_Video_CanReplaceInterstitial());
  EXPECT_TRUE(core->CheckShowAds_Video_ExceptReplaceInterstitial(kAd));
  video.ready = false;
  EXPECT_FALSE(core->CheckShowAds_Video_ExceptReplaceInterstitial(kAd));
  video.ready = true;
  // Uses up the current tick, so the limits now refuse although the wait is over and the service
  // is ready.
  View(3);
  EXPECT_FALSE(core->CheckShowAds_Video_ExceptReplaceInterstitial(kAd));

  GameBase(kAd)->Var_0 = 1;
  EXPECT_TRUE(core->CheckShowAds_Video_CanReplaceInterstitial_VideoOnly(kAd));
  GameBase(kAd)->Var_0 = 2;
  EXPECT_FALSE(core->CheckShowAds_Video_CanReplaceInterstitial_VideoOnly(kAd));
  EXPECT_FALSE(core->CheckShowAds_Video_CanReplaceInterstitial_VideoOnly("Game_Base_AD_Movie_Missing"));
  EXPECT_EQ(0.0f, Core::GetCoinCountAdsVideo());
}

// ---- interstitial counter ------------------------------------------------------------------------

TEST_F(AdLimits, InterstitialCounterSkipsTheFirstLoadAndDrawsTargetsInItsRange) {
  GameBase("Game_Base_AD_Interstitial_NormalStage")->Var_2 = std::vector<int32_t>{3, 6};
  // A draw is scaled to the range and cut down: 3 + 0.5 * 3 = 4.5 gives 4, and 3 + 0.999 * 3 =
  // 5.997 gives 5, so the upper bound 6 is never reached.
  testing::ScriptedRandom draws{0.5, 0.999};
  GameUtils::ScopedRandom scoped(&draws);
  struct Step {
    int count;
    int target;
  };
  // The first load is ignored; 0.5 draws 4 of [3, 6); at 4 both start afresh; 0.999 draws 5.
  const Step steps[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {0, 0}, {1, 5}};
  for (const Step& s : steps) {
    core->CheckInterstitialAd();
    EXPECT_EQ(s.count, store->GetInterstitialAdCheckCount());
    EXPECT_EQ(s.target, store->GetInterstitialAdTargetCheckCount());
  }
  // Six loads took exactly two draws: a target is drawn only when none is set, not on each load.
  EXPECT_EQ(0u, draws.Left());
  EXPECT_EQ("Core / CheckInterstitialAd() / IsFirst", log.Lines().front().text);
}

TEST_F(AdLimits, InterstitialCounterStaysPutForAdFreeUsersAndWithoutARange) {
  GameBase("Game_Base_AD_Interstitial_NormalStage")->Var_2 = std::vector<int32_t>{3, 6};
  // Spends the load that is ignored anyway; otherwise the first unchanged count below would prove
  // nothing about ad-free users.
  core->CheckInterstitialAd();  // the run's first load
  store->SetInterstitialAdCheckCount(2);
  store->SetInterstitialAdTargetCheckCount(4);
  for (const auto type : {GameDefine::ADFreeType::Front, GameDefine::ADFreeType::All}) {
    store->SetUserADFree(type);
    log.Clear();
    core->CheckInterstitialAd();
    EXPECT_EQ(2, store->GetInterstitialAdCheckCount());
    EXPECT_EQ("Core / CheckInterstitialAd() / skipCondition is true", log.Lines().back().text);
  }
  // This type does not exempt the user from interstitials, so the same call now raises the count
  // from 2 to 3.
  store->SetUserADFree(GameDefine::ADFreeType::Reward);
  core->CheckInterstitialAd();
  EXPECT_EQ(3, store->GetInterstitialAdCheckCount());

  // A target to draw and no range to draw it from: nothing changes.
  store->SetInterstitialAdTargetCheckCount(0);
  GameBase("Game_Base_AD_Interstitial_NormalStage")->Var_2 = std::vector<int32_t>{3};
  core->CheckInterstitialAd();
  EXPECT_EQ(3, store->GetInterstitialAdCheckCount());
  EXPECT_EQ(0, store->GetInterstitialAdTargetCheckCount());
}

}  // namespace
}  // namespace halvane::shoptest
