/*
 * Checks how the static settings are filled from the app switches and the settings store, and how
 * temporary switch overrides are undone. The app identity selects the store link and the chat
 * channel versions, while the client and server times are set to the current UTC time. A manual
 * clock stands still during each fixture test, so times can be compared exactly. Settings, times
 * and most switches are process-wide, so whatever a test changes has to be put back.
 */
#include <gtest/gtest.h>

#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "platform/LogSink.h"
#include "platform/Settings.h"

namespace halvane {
namespace {

using base::DateTime;

class StaticSetTest : public ::testing::Test {
 protected:
  // The clock is declared before scoped, so it exists when scoped takes it and is destroyed after
  // scoped has let go.
  StaticSetTest() : scoped(clock) {
    auto& s = platform::Settings::Instance();
    s.Set("app.name", "Halvane Test");
    s.Set("app.store_url", "store-default");
    s.Set("store.android", "store-android");
    s.Set("store.ios", "store-ios");
  }
  ~StaticSetTest() override {
    platform::Settings::Instance().Reset();
    // Both times are static and would otherwise carry this test's values into the next one.
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime();
  }
  engine::ManualClock clock{DateTime(2024, 3, 15, 12, 0, 0)};
  engine::ScopedClock scoped;
};

TEST_F(StaticSetTest, SetDatasPerStoreIdentity) {
  struct Case {
    int32_t appId;
    int32_t expectedAppId, noticeVersion;
    const char* store;
  };
  const Case cases[] = {
      {100, 100, 80, "store-android"},
      {101, 101, 80, "store-ios"},
      {7, 1, 1, "store-default"},  // unknown identity: only the clock pair is set
  };
  for (const auto& c : cases) {
    // The two times start a day apart, and stale, so the equality checks below pass only if
    // SetDatas writes both.
    StaticSet::ClientDateTime = DateTime(2020, 1, 1);
    StaticSet::ServerDateTime = DateTime(2020, 1, 2);
    AppSwitch appSwitch;
    appSwitch.AppID = c.appId;
    StaticSet set;
    EXPECT_EQ(1, set.AppID);
    set.SetDatas(appSwitch);
    EXPECT_EQ(c.expectedAppId, set.AppID) << c.appId;
    // For the unknown identity 7 both channel versions stay at 1, just as AppID keeps its starting
    // value of 1.
    EXPECT_EQ(c.noticeVersion, set.PhotonChatNoticeChannelVersion);
    EXPECT_EQ(c.noticeVersion, set.PhotonChatWorldChannelVersion);
    EXPECT_EQ(1, set.PhotonServerVersion);
    EXPECT_EQ(c.store, set.OpenURLStore);
    EXPECT_EQ("Halvane Test", set.AppName);
    // The clock pair is equal again, so game time is UTC now.
    EXPECT_EQ(clock.UtcNow(), StaticSet::ClientDateTime);
    EXPECT_EQ(clock.UtcNow(), StaticSet::ServerDateTime);
    EXPECT_EQ(clock.UtcNow(), GameUtils::GetGameTime());
  }
  // Version name and code are separate constants pinned here, so a version change has to update
  // both expectations.
  EXPECT_EQ("0.1.8", StaticSet::AppVersion);
  EXPECT_EQ(181, StaticSet::AppVersionCode);
}

TEST_F(StaticSetTest, SetDatasLogsOnlyInLogBuilds) {
  platform::LogCapture capture;
  AppSwitch appSwitch;
  StaticSet set;
  {
    // The inner block ends this override before the logging one begins, so the two do not overlap.
    // The single entry found later therefore comes from the second call alone.
    AppSwitch::Scoped release(false);
    set.SetDatas(appSwitch);
    EXPECT_TRUE(capture.Lines().empty());
  }
  AppSwitch::Scoped logBuild(true);
  set.SetDatas(appSwitch);
  ASSERT_EQ(1u, capture.Lines().size());
  EXPECT_EQ("StaticSet / SetDatas ()", capture.Lines()[0].text);
}

TEST(AppSwitch, ScopedOverridesPutBackWhateverTheBuildSet) {
  // The starting values are the build's (release or log tree alike); each is turned to another
  // value inside the scope and must come back afterwards.
  const bool isLog = AppSwitch::IsLog();
  const auto useServer = AppSwitch::UseServer();
  const bool serverBalance = AppSwitch::IsGetServerBalance();
  const auto dbType = AppSwitch::CurrentDBType();
  const int32_t mapType = AppSwitch::CurrentMapType();
  // The replacement depends on the build's value: Local becomes Alpha and anything else becomes
  // Local. It always differs, so a restore that did nothing would be noticed.
  const auto otherServer = useServer == AppSwitch::UseServerType::Local ? AppSwitch::UseServerType::Alpha
                                                                        : AppSwitch::UseServerType::Local;
  const auto otherDb =
      dbType == AppSwitch::DBType::Local ? AppSwitch::DBType::Server : AppSwitch::DBType::Local;
  EXPECT_EQ(100, AppSwitch().AppID);
  {
    // Without an argument the scope changes nothing itself; it remembers the values that the
    // setters below overwrite.
    AppSwitch::Scoped scoped;
    AppSwitch::SetIsLog(!isLog);
    AppSwitch::SetUseServer(otherServer);
    AppSwitch::SetIsGetServerBalance(!serverBalance);
    AppSwitch::SetCurrentDBType(otherDb);
    AppSwitch::SetCurrentMapType(mapType + 1);
    EXPECT_EQ(!isLog, AppSwitch::IsLog());
    EXPECT_EQ(otherServer, AppSwitch::UseServer());
    EXPECT_EQ(!serverBalance, AppSwitch::IsGetServerBalance());
    EXPECT_EQ(otherDb, AppSwitch::CurrentDBType());
    EXPECT_EQ(mapType + 1, AppSwitch::CurrentMapType());
    {
      AppSwitch::Scoped logScope(isLog);  // nested: puts back the outer scope's values
      EXPECT_EQ(isLog, AppSwitch::IsLog());
    }
    // The inner scope had switched logging back to the build's value. Seeing the opposite here
    // shows that it restored what it found on entry, not the build's setting.
    EXPECT_EQ(!isLog, AppSwitch::IsLog());
  }
  EXPECT_EQ(isLog, AppSwitch::IsLog());
  EXPECT_EQ(useServer, AppSwitch::UseServer());
  EXPECT_EQ(serverBalance, AppSwitch::IsGetServerBalance());
  EXPECT_EQ(dbType, AppSwitch::CurrentDBType());
  EXPECT_EQ(mapType, AppSwitch::CurrentMapType());
}

}  // namespace
}  // namespace halvane
