/*
 * Holds the one front pointer shared by the whole process, and turns reported gains, spendings and
 * level-up times into named events with text parameters, appended in call order.
 */
#include "save/IAnalyticsEvents.h"

#include "base/NumberFormat.h"

namespace halvane {

namespace {
// Returns a reference to the pointer itself, so that SetFront can assign through it and Front
// reads the same variable; it is null until the first SetFront.
IAnalyticsEvents*& CurrentFront() {
  static IAnalyticsEvents* front = nullptr;
  return front;
}
}  // namespace

IAnalyticsEvents* IAnalyticsEvents::Front() { return CurrentFront(); }
void IAnalyticsEvents::SetFront(IAnalyticsEvents* front) { CurrentFront() = front; }

void RecordingAnalyticsEvents::LogEvent_GetItem(std::string_view itemKey, double getCount,
                                                std::string_view where) {
  // Only gains are held back during a stage; spendings and level-up times are still recorded.
  if (inStage) return;
  events.push_back({"GET_ITEM",
                    {{"GetItemKey", std::string(itemKey)},
                     {"GetCount", base::ToString(getCount)},
                     {"Where", std::string(where)}}});
}

void RecordingAnalyticsEvents::LogEvent_UseItem(std::string_view itemKey, double useCount,
                                                std::string_view where) {
  events.push_back({"USE_ITEM",
                    {{"UseItemKey", std::string(itemKey)},
                     {"UseCount", base::ToString(useCount)},
                     {"Where", std::string(where)}}});
}

void RecordingAnalyticsEvents::LogEvent_HeroLevelUpTime(int32_t level, base::TimeSpan timeSpan) {
  events.push_back(
      {"HERO_LEVEL_UP_TIME",
       {{"TIMESPAN_SEC", base::ToString(timeSpan.TotalSeconds())}, {"HERO_LEVEL", base::ToString(level)}}});
}

}  // namespace halvane
