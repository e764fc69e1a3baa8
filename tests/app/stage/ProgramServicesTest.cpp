// The program's own analytics front, booted as a phone would boot it: the analytics service's
// file under the data folder shows what the phone build hands to the service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Program.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "core/hub/Core.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "support/TestSupport.h"
#include "ui/rewards/ConnectionRewardDataset.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::vector<Json> ReadLines(const fs::path& file) {
  std::vector<Json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

class ProgramServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramServices() {
    ::setenv("HALVANE_PLATFORM", "Android", 1);
    platform::DeviceInfo::Instance().Reset();
  }
  ~ProgramServices() override {
    ::unsetenv("HALVANE_PLATFORM");
    platform::DeviceInfo::Instance().Reset();
  }
  testsupport::TempDir temp_;
};

TEST_F(ProgramServices, ABootOnAnAndroidPhoneReportsTheDeviceAndTheItemsItGains) {
  const fs::path data = temp_.path() / "data";
  const fs::path file = data / "analytics" / "analytics-service.jsonl";
  std::vector<Json> boot, grant;
  std::string deviceId;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    boot = ReadLines(file);
    InstantDeviceID* identity = InstantDeviceID::FromCore();
    if (identity) deviceId = identity->GetRealDeviceID();
    Core::Instance()->userSecureDataManager->AddCurrency("Item_ETC_Diamond", 50);
    const std::vector<Json> all = ReadLines(file);
    grant.assign(all.begin() + static_cast<std::ptrdiff_t>(boot.size()), all.end());
  };
  std::string dataDir = data.string();
  std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ASSERT_EQ(0, app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks));

  // The service's start: the device's id, its language, the login event.
  ASSERT_GE(boot.size(), 3u);
  ASSERT_FALSE(deviceId.empty());
  EXPECT_EQ(Json({{"user_id", deviceId}}), boot[0]);
  EXPECT_EQ("SystemLanguage", boot[1]["user_property"]);
  EXPECT_EQ(Json({{"event", "login"}}), boot[2]);

  // The grant: the eleven user properties in their order, then the event.
  const std::vector<std::string> properties = {
      "af_status", "af_message", "is_first_launch", "LANGUAGE",           "APP_VERSION_CODE", "USER_ID",
      "NICKNAME",  "PLATFORM",   "HERO_LEVEL",      "HERO_REBIRTH_TIMES", "SECOND_AFTER_JOIN"};
  ASSERT_EQ(properties.size() + 1, grant.size());
  for (size_t i = 0; i < properties.size(); ++i) EXPECT_EQ(properties[i], grant[i]["user_property"]) << i;
  EXPECT_EQ("Android", grant[7]["value"]);
  EXPECT_EQ(Json::parse(R"({"event":"GET_ITEM","parameters":{"GetItemKey":"Item_ETC_Diamond","GetCount":"50",
                           "Where":""}})"),
            grant.back());
}

// After the boot, headless: the idle-hunting reminder, then the app goes to the background and
// comes back. The reminders reach the scheduler's file and leave it again; the play time
// reaches the stored reward records.
TEST_F(ProgramServices, APauseAfterTheBootSchedulesTheRemindersAndCountsThePlayTime) {
  const fs::path data = temp_.path() / "data";
  const fs::path file = data / "notifications.json";
  Json paused, focused;
  std::vector<int64_t> playTimes;
  size_t rewardSets = 0;
  base::DateTime deviceAtPause;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    Core* core = Core::Instance();
    // The server-corrected local clock reads 03:00 of the device's day, before every
    // reminder's time: the content's hot-time windows open at 7 (08:00 by the night rule), 12
    // and 19.
    const base::DateTime device = engine::Clock().LocalNow();
    StaticSet::ServerDateTime = StaticSet::ClientDateTime + (device.Date().AddHours(3) - device);
    for (const auto& [key, set] : core->GetConnectionRewardDataset()) {
      ConnectionRewardData record;
      record.eventKey = base::Text(key);
      record.connectionTime = 30;
      core->userSecureDataManager->SetConnectionRewardData(key, set->EventPeriodIndex, record);
    }
    rewardSets = core->connectionRewardDatasetList.size();
    // Ten minutes in front.
    ApplicationLifecycleClock::onFocusTime = GameUtils::GetGameTime().AddSeconds(-600);
    core->localNotificationManager->SetLocalPush_AutoHunting();
    deviceAtPause = engine::Clock().LocalNow();
    engine::Engine::Get().SetApplicationPaused(true);
    paused = Json::parse(std::ifstream(file));
    for (const auto& [key, set] : core->connectionRewardDatasetList) {
      const auto record = core->userSecureDataManager->GetConnectionRewardData(key, set->EventPeriodIndex);
      playTimes.push_back(record ? record->connectionTime : -1);
    }
    engine::Engine::Get().SetApplicationFocus(true);
    focused = Json::parse(std::ifstream(file));
  };
  std::string dataDir = data.string();
  std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int code = app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  // The next boot measures its own clock offset; until then none.
  StaticSet::ServerDateTime = StaticSet::ClientDateTime;
  ASSERT_EQ(0, code);

  // Scheduled in the order the clean-up left them: the hot-time trio reversed, then the
  // idle-hunting reminder twelve hours ahead.
  ASSERT_EQ(4u, paused["notifications"].size()) << paused.dump(2);
  const struct {
    int id;
    double hoursAhead;
  } expected[] = {{2003, 16}, {2002, 9}, {2001, 5}, {3001, 12}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Json& entry = paused["notifications"][i];
    EXPECT_EQ(expected[i].id, entry["id"]);
    const double ahead = static_cast<double>(entry["dueTicks"].get<int64_t>() - deviceAtPause.Ticks()) /
                         base::TimeSpan::TicksPerHour;
    EXPECT_NEAR(expected[i].hoursAhead, ahead, 5.0 / 3600);
    EXPECT_FALSE(entry["title"].get<std::string>().empty());
  }
  ASSERT_GE(rewardSets, 1u);
  ASSERT_EQ(rewardSets, playTimes.size());
  for (const int64_t seconds : playTimes) {
    EXPECT_GE(seconds, 630);
    EXPECT_LE(seconds, 635);
  }
  EXPECT_TRUE(focused["notifications"].empty());
  EXPECT_EQ(0, focused["badge"]);
}

}  // namespace
}  // namespace halvane
