#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "common/MemberEnum.h"

// What the user data store sends to the analytics front: item gains and spendings and the
// time a hero level took. The analytics front implements it; until it exists (and in tests)
// RecordingAnalyticsEvents keeps the events it would send.
namespace halvane {

class IAnalyticsEvents {
 public:
  // How an item was obtained; the numbers are stored with the items.
  HALVANE_MEMBER_ENUM(HowGetType, None = 0, Test = 1, Drop = 2, StageClearReward = 3, DungeonDrop = 4,
                      RaidDrop = 5, RandomBox = 6, OfflineReward = 7, Compose = 8, Compose_GradeUp = 9,
                      Craft = 10, Reinforce = 11, Costume_Compose = 12, Costume_Compose_GradeUp = 13,
                      MagicDoll_Compose = 14, MagicDoll_Compose_GradeUp = 15, ArrowQuiver_Compose = 16,
                      ArrowQuiver_Compose_GradeUp = 17, BattleReward = 18, Advancement = 19)

  virtual ~IAnalyticsEvents() = default;
  // The analytics front every store reports to unless one is set on the store itself; none
  // until the front's boot object exists (not owned; cleared when the front goes).
  static IAnalyticsEvents* Front();
  static void SetFront(IAnalyticsEvents* front);
  // "GET_ITEM" with "GetItemKey", "GetCount", "Where"; the front sends nothing while a stage runs.
  virtual void LogEvent_GetItem(std::string_view itemKey, double getCount, std::string_view where) = 0;
  // "USE_ITEM" with "UseItemKey", "UseCount" (negative, as spent), "Where".
  virtual void LogEvent_UseItem(std::string_view itemKey, double useCount, std::string_view where) = 0;
  // "HERO_LEVEL_UP_TIME" with "TIMESPAN_SEC" and "HERO_LEVEL".
  virtual void LogEvent_HeroLevelUpTime(int32_t level, base::TimeSpan timeSpan) = 0;
};

// Keeps every event as the front would send it: its name and its parameters as text.
class RecordingAnalyticsEvents : public IAnalyticsEvents {
 public:
  struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    bool operator==(const Event&) const = default;
  };

  // Set while a stage is running: gains are then not sent, as the front does.
  bool inStage = false;
  std::vector<Event> events;

  void LogEvent_GetItem(std::string_view itemKey, double getCount, std::string_view where) override;
  void LogEvent_UseItem(std::string_view itemKey, double useCount, std::string_view where) override;
  void LogEvent_HeroLevelUpTime(int32_t level, base::TimeSpan timeSpan) override;
};

}  // namespace halvane
