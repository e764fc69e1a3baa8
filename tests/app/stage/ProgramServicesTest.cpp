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
#include "core/hub/Core.h"
#include "data/save/UserSecureDataManager.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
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

}  // namespace
}  // namespace halvane
