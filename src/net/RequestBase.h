#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/RequestHeader.h"

namespace halvane {

// The common header of every request body (RequestHeader) and how it is filled.
class RequestBase : public RequestHeader {
 public:
  // A new body of type T with the header filled from its sources, read afresh on every call.
  template <class T>
  static T GetRequest() {
    static_assert(std::is_base_of_v<RequestHeader, T>, "a request body carries the header");
    T request{};
    FillHeader(request);
    return request;
  }
  static void FillHeader(RequestHeader& request);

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
