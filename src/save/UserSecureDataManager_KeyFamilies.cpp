// Helpers shared by the key families of the store.
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {
// Before the analytics front exists (and in the store's own tests), events are only logged.
class LoggedAnalyticsEvents final : public IAnalyticsEvents {
 public:
  void LogEvent_GetItem(std::string_view itemKey, double getCount, std::string_view) override {
    UserDataLog::Log("GET_ITEM / " + std::string(itemKey) + " / " + UserDataText::FormatDouble(getCount));
  }
  void LogEvent_UseItem(std::string_view itemKey, double useCount, std::string_view) override {
    UserDataLog::Log("USE_ITEM / " + std::string(itemKey) + " / " + UserDataText::FormatDouble(useCount));
  }
  void LogEvent_HeroLevelUpTime(int32_t level, base::TimeSpan timeSpan) override {
    UserDataLog::Log("LogEvent_HeroLevelUpTime / " + std::to_string(level) + " / " +
                     UserDataText::FormatDouble(timeSpan.TotalSeconds()));
  }
};
}  // namespace

IAnalyticsEvents& UserSecureDataManager::Analytics() {
  static LoggedAnalyticsEvents logged;
  if (analyticsEvents_) return *analyticsEvents_;
  if (IAnalyticsEvents* front = IAnalyticsEvents::Front()) return *front;
  return logged;
}

void UserSecureDataManager::WriteBool(std::string_view key, bool value) {
  SetData(key, base::Text(UserDataText::FormatBool(value)));
}

base::DateTime UserSecureDataManager::ReadTicks(std::string_view key) {
  int64_t ticks = GetData_Long(key, 0);
  // A stored count outside the calendar (a broken write) reads as the earliest moment.
  if (ticks < base::DateTime::MinTicks || ticks > base::DateTime::MaxTicks) {
    UserDataLog::Error("UserSecureDataManager / " + std::string(key) + " holds no date, using the earliest");
    ticks = 0;
  }
  return base::DateTime(ticks);
}

}  // namespace halvane
