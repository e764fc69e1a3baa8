/*
 * Checks how the hub object is found, cached and released, and which values a new one starts with.
 * The hub is looked up by its object's name on first access and then kept until it is disabled or
 * destroyed, so the tests rename, deactivate and destroy objects to see when a new lookup happens.
 * Destruction takes effect at the end of a frame, which is why host.Step() follows most Destroy
 * calls. The shop records, the clock offsets and the crash reporter's keys are shared by all
 * tests, and the fixture resets them.
 */
#include <gtest/gtest.h>

#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "platform/CrashReporter.h"
#include "platform/LogSink.h"

namespace halvane {
namespace {

using base::DateTime;

class CoreTest : public ::testing::Test {
 protected:
  // Crash keys and the two static times outlive a test, so a key such as "Core Disabled" set by an
  // earlier one could satisfy a check here by mistake.
  void SetUp() override {
    platform::CrashReporter::Instance().Reset();
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime();
  }
  void TearDown() override {
    // The map is static and is not emptied when a hub is destroyed, so it has to be cleared by
    // hand.
    Core::Shop_serverData.clear();
    platform::CrashReporter::Instance().Reset();
  }
  // A hub object as the boot loader makes it: named "Core", with its components.
  Core* MakeHub(const char* name = Core::ObjectName) {
    auto* object = engine::GameObject::Create(name);
    auto* core = object->AddComponent<Core>();
    core->appSwitch = object->AddComponent<AppSwitch>();
    core->staticSet = object->AddComponent<StaticSet>();
    return core;
  }
  engine::TestHost host{DateTime(2024, 3, 15, 12, 0, 0)};
};

TEST_F(CoreTest, InstanceIsFoundByObjectNameAndCached) {
  EXPECT_EQ(nullptr, Core::Instance());
  Core* core = MakeHub();
  EXPECT_EQ(core, Core::Instance());
  core->gameObject()->SetName("Renamed");
  EXPECT_EQ(core, Core::Instance());  // cached, no second lookup
  EXPECT_EQ(100, Core::Instance()->appSwitch->AppID);

  // Destroying the hub also disables it first, so both crash keys are expected after the step.
  engine::Destroy(core->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, Core::Instance());
  EXPECT_EQ("True", platform::CrashReporter::Instance().CustomKeys().at("Core Destroyed"));
  EXPECT_EQ("True", platform::CrashReporter::Instance().CustomKeys().at("Core Disabled"));
}

// The name matches but the component is missing: the lookup gives null and logs one line instead
// of failing.
TEST_F(CoreTest, ObjectWithoutTheComponentGivesNone) {
  AppSwitch::Scoped logBuild(true);
  platform::LogCapture capture;
  engine::GameObject::Create(Core::ObjectName);
  EXPECT_EQ(nullptr, Core::Instance());
  ASSERT_EQ(1u, capture.Lines().size());
  EXPECT_EQ("Core Instance Null", capture.Lines()[0].text);
}

TEST_F(CoreTest, DisablingUnbindsAndTheNextAccessLooksAgain) {
  Core* core = MakeHub();
  ASSERT_EQ(core, Core::Instance());
  core->gameObject()->SetActive(false);
  EXPECT_EQ("True", platform::CrashReporter::Instance().CustomKeys().at("Core Disabled"));
  EXPECT_EQ(nullptr, Core::Instance());  // an inactive object is not found
  core->gameObject()->SetActive(true);
  EXPECT_EQ(core, Core::Instance());
}

TEST_F(CoreTest, ARestartBindsTheNewHubWhileTheOldOneWaitsForItsEnd) {
  Core* old = MakeHub();
  ASSERT_EQ(old, Core::Instance());
  // Until the step below, two objects carry the name "Core", so the name alone could not tell the
  // hubs apart.
  engine::Destroy(old->gameObject());  // goes at the end of the frame
  Core* fresh = MakeHub();
  // Init binds the new hub at once, replacing the old one that is still cached.
  fresh->Init();
  EXPECT_EQ(fresh, Core::Instance());
  host.Step();  // the old hub's OnDestroy leaves the new binding alone
  EXPECT_EQ(fresh, Core::Instance());
}

TEST_F(CoreTest, FreshHubDefaults) {
  Core* core = MakeHub();
  EXPECT_FALSE(core->managedStartCompleted);
  EXPECT_EQ(DateTime(), core->AdsMediation_LatestRewardTime);
  EXPECT_EQ(20, core->RequestConnectAccountLevel);
  EXPECT_TRUE(core->CheckInterstitialAd_IsFirst);
  EXPECT_TRUE(core->enableCheckShowShopNotice_shopui);
  EXPECT_TRUE(core->_Camera2DOnOff);
  EXPECT_FALSE(core->TransitionOnOff);
  // The pair starts at -1 and -1, which is outside the range of a normal index.
  EXPECT_EQ(-1, ToInt(core->_limitDiff.first));
  EXPECT_EQ(-1, core->_limitDiff.second);
  EXPECT_FALSE(core->userSecureDataManager);
  EXPECT_EQ(23, ToInt(core->Test_ChangeTargetLanguage));
  EXPECT_EQ("Item_ETC_Gold", core->Test_TargetEtcCurrency);
  EXPECT_EQ(4, core->TestHero4);
  EXPECT_FALSE(core->test_dateTime_enabled);
  EXPECT_FALSE(core->test_dateTimeUpdate_enabled);
  EXPECT_EQ(host.clock().UtcNow(), core->test_dateTime);
  EXPECT_DOUBLE_EQ(1.0, core->test_deltaTimeSec);
  EXPECT_DOUBLE_EQ(1.0, core->test_deltaTimeUpdateSec);
  EXPECT_DOUBLE_EQ(0.0, core->test_deltaTimeUpdateDay);
  EXPECT_EQ(GameDefine::DifficultyType::Normal, core->Test_SimulationDifficulty);
  EXPECT_EQ("ChineseTraditional", EnumToString(Core::GameLanguage::ChineseTraditional));
  EXPECT_EQ(2, ToInt(Core::AdsMediationType::Interstitial_VideoOnly));
}

// The debug time counts only while its switch is on and the hub can be found by name. Each of the
// three time checks changes one of these conditions.
TEST_F(CoreTest, TheHubsDebugClockDrivesGameTime) {
  Core* core = MakeHub("NotYetCore");
  core->test_dateTime_enabled = true;
  core->test_dateTime = DateTime(2030, 1, 1);
  EXPECT_EQ(host.clock().UtcNow(), GameUtils::GetGameTime());  // no object named "Core" yet
  core->gameObject()->SetName(Core::ObjectName);
  EXPECT_EQ(DateTime(2030, 1, 1), GameUtils::GetGameTime());
  engine::Destroy(core->gameObject());
  host.Step();
  EXPECT_EQ(host.clock().UtcNow(), GameUtils::GetGameTime());
}

TEST_F(CoreTest, ShopBuyRecordsOutliveTheHub) {
  Core* core = MakeHub();
  Core::Shop_serverData["Shop_HeroBox_100"] = {3, 1, 2, 4};
  engine::Destroy(core->gameObject());
  host.Step();
  ASSERT_EQ(1u, Core::Shop_serverData.size());
  EXPECT_EQ(3, Core::Shop_serverData.at("Shop_HeroBox_100").buyCount);
}

}  // namespace
}  // namespace halvane
