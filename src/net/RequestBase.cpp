/*
 * Fills the header that every request body starts with and keeps a few debug values in the
 * preferences. FillHeader gathers the user, device, sign-in, app and language values from the hub
 * and the platform, putting a default where a source is absent, so it can run before the hub is
 * complete. In the log build it also lengthens the device id with the suffix from GetTestID. The
 * forced account is a separate set of four preference keys that are written and deleted together;
 * FillHeader does not read them.
 */
#include "net/RequestBase.h"

#include <utility>

#include "common/AppSwitch.h"
#include "core/GameUtilsCollections.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "net/SessionLink.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

constexpr const char* TestIDSuffixKey = "TestIDSuffix";
constexpr const char* TestUserIDKey = "TestUserID";
constexpr const char* TestServerIDKey = "TestServerID";
constexpr const char* TestSessionTypeKey = "TestSessionType";
constexpr const char* TestSessionIDKey = "TestSessionID";

// The id of the Android app, which the header names while the hub has no static settings.
constexpr int32_t DefaultAppID = 100;

}  // namespace

void RequestBase::FillHeader(RequestHeader& request) {
  Core* core = Core::Instance();
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  // Without an identity the user id is 0 and both device ids are empty; the request is still
  // filled, not refused.
  request.userID = identity ? identity->GetUniqueID() : 0;
  request.serverID = core && core->userSecureDataManager ? core->userSecureDataManager->GetGameServer() : 0;
  request.instantID = identity ? identity->GetDeviceID() : std::string();
  // The device id kept in the identity file (the iOS build would send its bridge's UUID).
  request.realDeviceID = identity ? identity->GetRealDeviceID() : std::string();
  // Kind and id come from a single GetSignIn call, so they belong to the same sign-in even if the
  // store changes between two requests.
  SessionLink::SignIn signIn = SessionLink::Instance().GetSignIn();
  request.socialID = std::move(signIn.id);
  request.socialType = std::move(signIn.type);
  request.platform = platform::RuntimePlatformName(platform::DeviceInfo::Instance().Platform());
  request.appID = core && core->staticSet ? core->staticSet->AppID : DefaultAppID;
  request.appVersion = StaticSet::AppVersionCode;
  const platform::SystemLanguage language = core && core->localizationDataManager
                                                ? core->localizationDataManager->language
                                                : platform::SystemLanguage::English;
  request.localization = platform::SystemLanguageName(language);

  if (AppSwitch::IsLog()) {
    // Debug installs on one device are told apart by the suffix; the server keeps at most
    // this many characters of the id.
    std::string debugID = request.realDeviceID + GetTestID();
    // The cut falls on the end of the suffix: a device id of 36 characters leaves room for 49 - 36
    // = 13 characters of it.
    if (debugID.size() > DebugRealDeviceIDLength) debugID.resize(DebugRealDeviceIDLength);
    request.realDeviceID = std::move(debugID);
  }
}

// An empty stored value counts as no suffix. The new one is saved before it is returned, so later
// calls give the same text and the debug device id stays stable.
std::string RequestBase::GetTestID() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  std::string suffix = preferences.GetString(TestIDSuffixKey);
  if (suffix.empty()) {
    suffix = GameUtils::GenerateUniqueID();
    preferences.SetString(TestIDSuffixKey, suffix);
  }
  return suffix;
}

void RequestBase::SetForceAccount(int32_t userID, int32_t serverID, const std::string& sessionType,
                                  const std::string& sessionID) {
  platform::Preferences& preferences = platform::Preferences::Instance();
  preferences.SetInt(TestUserIDKey, userID);
  preferences.SetInt(TestServerIDKey, serverID);
  preferences.SetString(TestSessionTypeKey, sessionType);
  preferences.SetString(TestSessionIDKey, sessionID);
}

// Deletes the keys instead of writing 0 or empty text, because the getters decide by HasKey
// whether an account is forced. The test suffix is kept.
void RequestBase::ResetForceAccount() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  for (const char* key : {TestUserIDKey, TestServerIDKey, TestSessionTypeKey, TestSessionIDKey})
    preferences.DeleteKey(key);
}

// Empty when the key is absent, which keeps a stored user id of 0 distinct from no forced account.
// The other three getters follow the same rule.
std::optional<int32_t> RequestBase::GetForceAccount_UserID() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  if (!preferences.HasKey(TestUserIDKey)) return std::nullopt;
  return preferences.GetInt(TestUserIDKey);
}

std::optional<int32_t> RequestBase::GetForceAccount_ServerID() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  if (!preferences.HasKey(TestServerIDKey)) return std::nullopt;
  return preferences.GetInt(TestServerIDKey);
}

std::optional<std::string> RequestBase::GetForceAccount_SessionType() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  if (!preferences.HasKey(TestSessionTypeKey)) return std::nullopt;
  return preferences.GetString(TestSessionTypeKey);
}

std::optional<std::string> RequestBase::GetForceAccount_SessionID() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  if (!preferences.HasKey(TestSessionIDKey)) return std::nullopt;
  return preferences.GetString(TestSessionIDKey);
}

}  // namespace halvane
