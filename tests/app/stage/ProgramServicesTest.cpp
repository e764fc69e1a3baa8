// The program's own analytics front, booted as a phone would boot it: the analytics service's
// file under the data folder shows what the phone build hands to the service.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/FCMManager.h"
#include "support/LoopbackHttpEndpoint.h"
#include "support/TestSupport.h"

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

int RunWithDataFolder(const fs::path& data, const app::ProgramHooks& hooks) {
  std::string dataDir = data.string();
  std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
}

// After the boot: frames on a hand-moved clock until every record is posted and answered and
// no re-send waits. The network's answers are waited for, never the time.
AppEventManager_Korva* SettleLogPosts() {
  AppEventManager* front = AppEventManager::Instance();
  auto* korva = front ? dynamic_cast<AppEventManager_Korva*>(front->appEventManager_Korva.Get()) : nullptr;
  if (!korva) return nullptr;
  engine::ManualClock clock(engine::Clock().UtcNow());
  engine::ScopedClock scoped(clock);
  engine::Engine& engine = engine::Engine::Get();
  const auto queue = engine.Dispatcher();
  engine.Tick();  // the first frame on the new clock measures nothing
  for (int frame = 0; frame < 2000 && (korva->PostsInFlight() > 0 || korva->ResendsWaiting() > 0); ++frame) {
    if (korva->PostsInFlight() > 0 && queue->Pending() == 0) {
      queue->WaitForWork(std::chrono::seconds(5));
    } else {
      clock.AdvanceSeconds(0.05);
    }
    engine.Tick();
  }
  return korva;
}

std::vector<Json> RecordsNamed(const testsupport::LoopbackHttpEndpoint& endpoint, std::string_view name) {
  std::vector<Json> records;
  for (const auto& request : endpoint.Requests()) {
    Json record = Json::parse(request.body);
    if (record["event_name"] == name) records.push_back(std::move(record));
  }
  return records;
}

// The log server gets "session_start" and every boot funnel step once per install, from the
// account once it is known; a refused record comes back a second later.
TEST_F(ProgramServices, ABootReportsItsStartAndFunnelToTheLogServerOncePerInstall) {
  std::atomic<bool> refused{false};
  testsupport::LoopbackHttpEndpoint endpoint([&](const testsupport::LoopbackHttpEndpoint::Request& request,
                                                 size_t) {
    const bool sessionStart = request.body.find("\"event_name\":\"session_start\"") != std::string::npos;
    return testsupport::LoopbackHttpEndpoint::Answer{sessionStart && !refused.exchange(true) ? 500 : 200, ""};
  });
  ::setenv("HALVANE_LOG_ENDPOINT_URL", endpoint.Url().c_str(), 1);
  ::unsetenv("HALVANE_IP_ECHO_URL");
  const fs::path data = temp_.path() / "data";
  int32_t account = 0;
  int32_t sessionStarts = 0;
  bool settled = false;
  app::ProgramHooks hooks;
  hooks.afterBoot = [&] {
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    AppEventManager_Korva* korva = SettleLogPosts();
    if (!korva) return;
    sessionStarts = 3 - korva->isLogEvent_SessionStart;
    settled = korva->PostsInFlight() == 0 && korva->ResendsWaiting() == 0;
  };
  ASSERT_EQ(0, RunWithDataFolder(data, hooks));
  ASSERT_TRUE(settled);
  ASSERT_NE(0, account);

  const auto starts = RecordsNamed(endpoint, "session_start");
  ASSERT_GE(sessionStarts, 2);
  ASSERT_EQ(static_cast<size_t>(sessionStarts) + 1, starts.size()) << "the refused one is sent again";
  const auto first = base::DateTime::ParseIso8601(starts.front()["event_date"].get<std::string>());
  const auto last = base::DateTime::ParseIso8601(starts.back()["event_date"].get<std::string>());
  ASSERT_TRUE(first && last);
  EXPECT_GE((*last - *first).TotalSeconds(), 1.0);
  for (const Json& start : starts) EXPECT_EQ("None", start["event_params"]["ip_address"]);
  EXPECT_EQ(std::to_string(account), starts.back()["user_id"]);

  const auto steps = RecordsNamed(endpoint, "user_flow_beginning");
  ASSERT_FALSE(steps.empty());
  std::set<std::string> numbers;
  for (const Json& step : steps) {
    EXPECT_TRUE(numbers.insert(step["event_params"]["type_num"].get<std::string>()).second) << step.dump();
    EXPECT_EQ("Halvane", step["game_id"]);
    EXPECT_EQ("Android", step["platform"]);
  }
  for (const char* boot : {"1", "2", "3", "5", "7", "8", "9", "10", "11", "13", "21", "22"})
    EXPECT_TRUE(numbers.count(boot)) << "step " << boot;
  EXPECT_EQ(std::to_string(account), steps.back()["user_id"]);
  EXPECT_EQ(1u, RecordsNamed(endpoint, "fcm_info").size());

  // The next start on the same data folder sends its session but no funnel step again.
  testsupport::LoopbackHttpEndpoint second;
  ::setenv("HALVANE_LOG_ENDPOINT_URL", second.Url().c_str(), 1);
  settled = false;
  ASSERT_EQ(0, RunWithDataFolder(data, hooks));
  EXPECT_TRUE(settled);
  EXPECT_FALSE(RecordsNamed(second, "session_start").empty());
  EXPECT_TRUE(RecordsNamed(second, "user_flow_beginning").empty());
  for (const Json& start : RecordsNamed(second, "session_start"))
    EXPECT_EQ(std::to_string(account), start["user_id"]);
  ::unsetenv("HALVANE_LOG_ENDPOINT_URL");
}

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

// The push message the settings hand the program's push service reaches the game like a real
// one: its open gift is kept with the player's push gifts by the time the lobby is up.
TEST_F(ProgramServices, APushMessageFromTheSettingsKeepsItsGift) {
  LocalPushService::Instance().Reset();
  platform::Settings::Instance().Set(
      LocalPushService::MessageSetting,
      R"({"from": "settings", "title": "Gift", "data": {"StartTime": 0, "EndTime": 23, "PushDataJSON": )"
      R"([{"GroupKey": "MailBox_0_1", "UniqueID": "push-gift-1", "SenderNickName": "GM", "Title": "Mail_Title_Push"}]}})");
  std::vector<std::string> gifts;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    const auto stored = [&] { return !core->userSecureDataManager->GetPushGiftData().empty(); };
    for (int frame = 0; frame < 200 && !stored(); ++frame) engine.Tick();
    for (const MSP_MailData& mail : core->userSecureDataManager->GetPushGiftData())
      gifts.push_back(mail.UniqueID.str() + " " + mail.Title.str());
  };
  const int code = RunWithDataFolder(temp_.path() / "data", hooks);
  platform::Settings::Instance().Clear(LocalPushService::MessageSetting);
  LocalPushService::Instance().Reset();
  ASSERT_EQ(0, code);
  EXPECT_EQ(std::vector<std::string>{"push-gift-1 Mail_Title_Push"}, gifts);
}

}  // namespace
}  // namespace halvane
