/*
 * Carries a notification as plain data and hands its fields, each with its saved name, to a
 * visitor, so reading and writing can share one list.
 */
#pragma once

#include <cstdint>

#include "base/Nullable.h"
#include "base/OrderedMap.h"

// One scheduled local notification, kept in the JSON list under "LocalNotificationList".
namespace halvane {

struct UserSecureData_LocalNotification {
  int32_t notiID = 0;
  base::Text titleText;
  base::Text viewText;
  int64_t showTime = 0;
  int64_t effectTime_Start = 0;
  int64_t effectTime_End = 0;
  base::OrderedMap<std::string, base::Text> userData;

  // A new field must be added here as well, or equality compares it while the visitor never sees
  // it. Changing a name loses the values saved under the old one.
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("notiID", s.notiID);
    v("titleText", s.titleText);
    v("viewText", s.viewText);
    v("showTime", s.showTime);
    v("effectTime_Start", s.effectTime_Start);
    v("effectTime_End", s.effectTime_End);
    v("userData", s.userData);
  }
  bool operator==(const UserSecureData_LocalNotification&) const = default;
};

}  // namespace halvane
