#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "core/StaticSet.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "net/NetManagers.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "services/AppEventManager.h"
#include "services/LocalAnalyticsService.h"
#include "services/ServicesInstall.h"
#include "support/TestSupport.h"

namespace halvane::servicestest {

// A started hub with the real identity store and the services' managers, and the analytics
// front made from its boot template, on a phone (Android) with the log switch off: what the
// release game on a phone runs. Every line the analytics and attribution services were handed
// is read back from their files.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() : dataRoot(temp.path()) {
    platform::DeviceInfo::Instance().Reset();
    platform::DeviceInfo::Instance().SetPlatform(platform::RuntimePlatform::Android);
    platform::DeviceInfo::Instance().SetLanguage(platform::SystemLanguage::Korean);
    platform::Preferences::Instance().Reload();
    platform::Preferences::Instance().DeleteAll();
    StaticSet::IsAppEventLog_TeamChat = false;
    RegisterNetManagers();
    InstallServices();
    RegisterCoreTemplate();
    core = InstantiateAndStartCore();
    host.StepFrames(2);
    engine::GameObject* object =
        engine::Instantiate(std::string("StartLoader/") + BootAnalyticsLink::ObjectName);
    front = object ? object->GetComponent<AppEventManager>() : nullptr;
    if (front)
      front->appEventManagerTeamChat->poster = [this](platform::HttpRequest request, auto done) {
        posts.push_back(request);
        done(platform::HttpResponse{204, {}, {}, {}});
      };
  }
  ~ServicesTest() override {
    StaticSet::IsAppEventLog_TeamChat = false;
    UninstallServices();
    UnregisterNetManagers();
    platform::Preferences::Instance().DeleteAll();
    platform::DeviceInfo::Instance().Reset();
  }

  static std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
  std::vector<nlohmann::ordered_json> Lines() const { return ReadLines(LocalAnalyticsService::File()); }
  // The events the analytics service received, in order.
  std::vector<nlohmann::ordered_json> Events() const {
    std::vector<nlohmann::ordered_json> events;
    for (const auto& line : Lines())
      if (line.contains("event")) events.push_back(line);
    return events;
  }
  // The user properties' names in the order they were set.
  std::vector<std::string> PropertyNames() const {
    std::vector<std::string> names;
    for (const auto& line : Lines())
      if (line.contains("user_property")) names.push_back(line["user_property"]);
    return names;
  }
  // The last value set for a property; none when it was never set.
  std::optional<std::string> Property(std::string_view name) const {
    std::optional<std::string> value;
    for (const auto& line : Lines())
      if (line.contains("user_property") && line["user_property"] == name)
        value = line["value"].get<std::string>();
    return value;
  }
  void ClearFiles() {
    std::filesystem::remove(LocalAnalyticsService::File());
    std::filesystem::remove(LocalAttributionService::File());
  }

  testsupport::TempDir temp;
  platform::ScopedDataRoot dataRoot;
  AppSwitch::Scoped switches{false};
  engine::TestHost host;
  Core* core = nullptr;
  AppEventManager* front = nullptr;
  std::vector<platform::HttpRequest> posts;
};

// The user properties every UPPER_CASE event sets, in their order.
inline const std::vector<std::string> CommonProperties = {
    "af_status", "af_message", "is_first_launch", "LANGUAGE",           "APP_VERSION_CODE", "USER_ID",
    "NICKNAME",  "PLATFORM",   "HERO_LEVEL",      "HERO_REBIRTH_TIMES", "SECOND_AFTER_JOIN"};

}  // namespace halvane::servicestest
