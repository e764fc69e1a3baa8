/*
 * Passes app events, user properties and the user id on to the local analytics and attribution
 * services. Each Init takes its id from AnalyticsUserId, which asks a different component on
 * iPhone than elsewhere. Exceptions derived from std::exception are caught and logged inside the
 * methods that call a service, so they do not reach the game code. Events to the analytics service
 * leave on phones only, while its user properties are set on every platform.
 */
#include "services/AppEventManager_Backends.h"

#include <exception>
#include <utility>
#include <vector>

#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "services/LocalAnalyticsService.h"
#include "services/VorlixIOSManager.h"

namespace halvane {

namespace {
using platform::RuntimePlatform;

RuntimePlatform Platform() { return platform::DeviceInfo::Instance().Platform(); }
bool OnPhone() {
  const RuntimePlatform platform = Platform();
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}
// An absent bridge gives the empty text, which callers pass on as the id.
std::string IOSUUID() {
  const VorlixIOSManager* bridge = VorlixIOSManager::FromCore();
  return bridge ? bridge->IOS_GetUUID() : std::string();
}
std::string RealDeviceID() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  return identity ? identity->GetRealDeviceID() : std::string();
}
}  // namespace

std::string AnalyticsUserId() {
  return Platform() == RuntimePlatform::IPhonePlayer ? IOSUUID() : RealDeviceID();
}

// ---- the analytics service ----
void AppEventManager_Firebase::Init() {
  try {
    LocalAnalyticsService& service = LocalAnalyticsService::Instance();
    service.SetUserId(AnalyticsUserId());
    service.SetUserProperty("SystemLanguage",
                            platform::SystemLanguageName(platform::DeviceInfo::Instance().Language()));
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  // Stands outside the try block, so the login event is still attempted when setting the id or the
  // property threw; LogEvent catches its own failures.
  LogEvent(LocalAnalyticsService::LoginEventName, std::nullopt);
}

void AppEventManager_Firebase::LogEvent(std::string_view eventName,
                                        const std::optional<AppEventParameters>& parameters) {
  if (!OnPhone()) return;
  try {
    // No parameters and an empty set differ: the first sends the bare event, the second goes on
    // with an empty list.
    if (!parameters) {
      LocalAnalyticsService::Instance().LogEvent(eventName);
      return;
    }
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(parameters->size());
    for (const auto& [name, value] : *parameters) texts.emplace_back(name, value.value_or(std::string()));
    LocalAnalyticsService::Instance().LogEvent(eventName, texts);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

void AppEventManager_Firebase::SetUserProperty(std::string_view name, std::string_view value) {
  try {
    LocalAnalyticsService::Instance().SetUserProperty(name, value);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// ---- the attribution service ----
void AppEventManager_Singular::Init() {
  try {
    LocalAttributionService& service = LocalAttributionService::Instance();
    // The id is handed over before Initialise, so the service already has it when it starts.
    if (OnPhone()) service.SetCustomUserId(AnalyticsUserId());
    service.Initialise();
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// ---- the social network's app events ----
void AppEventManager_Facebook::LogEvent(std::string_view, const std::optional<AppEventParameters>&,
                                        std::optional<float>) {
  // The service records nothing in this build; its failures would be swallowed unlogged.
}

}  // namespace halvane
