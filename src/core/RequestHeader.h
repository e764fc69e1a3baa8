#pragma once

#include <cstdint>
#include <string>

namespace halvane {

// The common header of every request body: who asks (account, install, device, sign-in), from
// which app and in which language. The server identifies the player by it, so every body
// carries it as the first members of its JSON object. It sits below the hub so that the bodies
// the hub declares carry it too; the protocol client fills it (RequestBase::GetRequest).
class RequestHeader {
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
};

}  // namespace halvane
