/*
 * Pins how Core hands out its global instance, what a fresh hub starts with, and which state
 * outlives it. Init() binds a hub to Core::Instance() if none is bound, and OnDisable(),
 * OnDestroy() or plain destruction of the bound hub releases it. While bound, a hub can replace
 * the time GameUtils::GetGameTime() returns. The fixture resets the static state around the tests,
 * because the binding, the shop records, the crash keys and the StaticSet times are shared by the
 * whole process.
 */
#include <gtest/gtest.h>

#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "core/hub/Core.h"
#include "engine/DeviceClock.h"
#include "platform/CrashReporter.h"

namespace halvane {
namespace {

using base::DateTime;

class CoreTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so clock exists before scoped takes it and is
  // destroyed after scoped has let go.
  CoreTest() : scoped(clock) {}
  void SetUp() override {
    platform::CrashReporter::Instance().Reset();
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime();
  }
  void TearDown() override {
    // Drops a binding that a failed test may have left behind, so the next test starts with no
    // instance.
    Core::Register(nullptr);
    Core::Shop_serverData.clear();
    platform::CrashReporter::Instance().Reset();
  }
  engine::ManualClock clock{DateTime(2024, 3, 15, 12, 0, 0)};
  engine::ScopedClock scoped;
};

TEST_F(CoreTest, InstanceIsTheBoundHubUntilItGoes) {
  EXPECT_EQ(nullptr, Core::Instance());
  Core first;
  first.Init();
  EXPECT_EQ(&first, Core::Instance());
  Core second;
  second.Init();  // binding happens once; a second hub waits for the first to go
  EXPECT_EQ(&first, Core::Instance());

  second.OnDestroy();  // not the bound one: the binding stays
  EXPECT_EQ(&first, Core::Instance());
  first.OnDisable();
  // The second hub called Init() earlier but does not take over when the first one leaves; it
  // would have to be initialised again.
  EXPECT_EQ(nullptr, Core::Instance());
  const auto& keys = platform::CrashReporter::Instance().CustomKeys();
  EXPECT_EQ("True", keys.at("Core Disabled"));
  EXPECT_EQ("True", keys.at("Core Destroyed"));

  {
    Core third;
    third.Init();
    EXPECT_EQ(&third, Core::Instance());
  }
  EXPECT_EQ(nullptr, Core::Instance());  // a hub destroyed without teardown does not dangle
}

TEST_F(CoreTest, FreshHubDefaults) {
  Core core;
  EXPECT_FALSE(core.managedStartCompleted);
  EXPECT_EQ(DateTime(), core.AdsMediation_LatestRewardTime);
  EXPECT_EQ(20, core.RequestConnectAccountLevel);
  EXPECT_TRUE(core.CheckInterstitialAd_IsFirst);
  EXPECT_TRUE(core.enableCheckShowShopNotice_shopui);
  EXPECT_TRUE(core._Camera2DOnOff);
  EXPECT_FALSE(core.TransitionOnOff);
  EXPECT_EQ(-1, ToInt(core._limitDiff.first));
  EXPECT_EQ(-1, core._limitDiff.second);
  EXPECT_EQ(nullptr, core.userSecureDataManager);
  EXPECT_EQ(23, ToInt(core.Test_ChangeTargetLanguage));
  EXPECT_EQ("Item_ETC_Gold", core.Test_TargetEtcCurrency);
  EXPECT_EQ(4, core.TestHero4);
  EXPECT_FALSE(core.test_dateTime_enabled);
  EXPECT_FALSE(core.test_dateTimeUpdate_enabled);
  // Equality can be exact because the manual clock stands still between construction and this
  // check.
  EXPECT_EQ(clock.UtcNow(), core.test_dateTime);
  EXPECT_DOUBLE_EQ(1.0, core.test_deltaTimeSec);
  EXPECT_DOUBLE_EQ(1.0, core.test_deltaTimeUpdateSec);
  EXPECT_DOUBLE_EQ(0.0, core.test_deltaTimeUpdateDay);
  EXPECT_EQ(GameDefine::DifficultyType::Normal, core.Test_SimulationDifficulty);
  EXPECT_EQ("ChineseTraditional", EnumToString(Core::GameLanguage::ChineseTraditional));
  EXPECT_EQ(2, ToInt(Core::AdsMediationType::Interstitial_VideoOnly));
}

TEST_F(CoreTest, BoundHubDrivesTheDebugClockOfGameTime) {
  Core core;
  core.test_dateTime_enabled = true;
  core.test_dateTime = DateTime(2030, 1, 1);
  EXPECT_EQ(clock.UtcNow(), GameUtils::GetGameTime());  // not bound yet
  core.Init();
  EXPECT_EQ(DateTime(2030, 1, 1), GameUtils::GetGameTime());
  core.OnDestroy();
  EXPECT_EQ(clock.UtcNow(), GameUtils::GetGameTime());
}

TEST_F(CoreTest, ShopBuyRecordsOutliveTheHub) {
  {
    Core core;
    core.Init();
    // The first initializer, 3, is the one read back as buyCount below.
    Core::Shop_serverData["Shop_HeroBox_100"] = {3, 1, 2, 4};
    core.OnDestroy();
  }
  ASSERT_EQ(1u, Core::Shop_serverData.size());
  EXPECT_EQ(3, Core::Shop_serverData.at("Shop_HeroBox_100").buyCount);
}

}  // namespace
}  // namespace halvane
