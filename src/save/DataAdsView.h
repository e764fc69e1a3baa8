#pragma once

#include <cstdint>

#include "base/DateTime.h"

// The daily view record of one rewarded-ad key, stored as JSON under "DailyAdsInfo_" + key.
namespace halvane {

struct DataAdsView {
  base::DateTime showedTime;  // the last counted view, tick roll-over or day reset
  int32_t showedCount = 0;    // views counted in the current tick
  int32_t dailyUseTicks = 0;  // ticks used up today before the current one

  DataAdsView() = default;
  DataAdsView(int64_t showedTimeTicks, int32_t count, int32_t useTicks)
      : showedTime(showedTimeTicks, base::DateTimeKind::Unspecified),
        showedCount(count),
        dailyUseTicks(useTicks) {}

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("showedTime", s.showedTime);
    v("showedCount", s.showedCount);
    v("dailyUseTicks", s.dailyUseTicks);
  }
  bool operator==(const DataAdsView&) const = default;
};

}  // namespace halvane
