#pragma once

#include <string>

#include "base/Nullable.h"

namespace halvane {

// One check-in track of a period (7 days for a week, 28 for a month): the reward of day i + 1
// is the triple at index i of the three lists.
class DailyBonusDataset {
 public:
  // "Base" for the default entry, else the "yyMMdd" start of the period it replaces.
  base::Text EventPeriodType;
  base::List<base::Text> ItemIds;
  base::List<base::Text> ItemSchema;
  base::List<float> ItemCounts;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("EventPeriodType", s.EventPeriodType);
    v("ItemIds", s.ItemIds);
    v("ItemSchema", s.ItemSchema);
    v("ItemCounts", s.ItemCounts);
  }
};

}  // namespace halvane
