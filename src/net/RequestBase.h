#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace halvane {

// The common header of every request body: who asks (account, install, device, sign-in), from
// which app and in which language. The server identifies the player by it, so every body
// carries it as the first members of its JSON object.
class RequestBase {
 public:
  int32_t userID = 0;
  int32_t serverID = 0;
  std::string instantID;
  std::string realDeviceID;
  std::string socialType;
  std::string socialID;
  std::string platform;
  int32_t appID = 0;
  int32_t appVersion = 0;
  std::string localization;

  template <class S, class V>
  static void HeaderMembers(S& s, V&& v) {
    v("userID", s.userID);
    v("serverID", s.serverID);
    v("instantID", s.instantID);
    v("realDeviceID", s.realDeviceID);
    v("socialType", s.socialType);
    v("socialID", s.socialID);
    v("platform", s.platform);
    v("appID", s.appID);
    v("appVersion", s.appVersion);
    v("localization", s.localization);
  }
  // A body without fields of its own is the header alone.
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
  }

  // A new body of type T with the header filled from its sources, read afresh on every call.
  template <class T>
  static T GetRequest() {
    static_assert(std::is_base_of_v<RequestBase, T>, "a request body derives from RequestBase");
    T request{};
    FillHeader(request);
    return request;
  }
  static void FillHeader(RequestBase& request);

  // The longest device id the debug build sends (the device id followed by the test suffix).
  static constexpr size_t DebugRealDeviceIDLength = 49;

  // Debug-build helpers. The test suffix tells apart debug installs that share a device id;
  // it is made up on first use and kept in the preferences.
  static std::string GetTestID();
  static void SetForceAccount(int32_t userID, int32_t serverID, const std::string& sessionType,
                              const std::string& sessionID);
  static void ResetForceAccount();
  static std::optional<int32_t> GetForceAccount_UserID();
  static std::optional<int32_t> GetForceAccount_ServerID();
  static std::optional<std::string> GetForceAccount_SessionType();
  static std::optional<std::string> GetForceAccount_SessionID();
};

}  // namespace halvane
