#pragma once

#include "base/DateTime.h"

namespace halvane {

// The clock-travel fields of the hub that game time honours. Only the debug tooling writes them;
// with both flags off, as in normal play, they change nothing.
struct GameTimeDebugClock {
  bool test_dateTime_enabled = false;
  base::DateTime test_dateTime;
  bool test_dateTimeUpdate_enabled = false;
  double test_deltaTimeSec = 1.0;
  double test_deltaTimeUpdateSec = 1.0;
  double test_deltaTimeUpdateHour = 0.0;
  double test_deltaTimeUpdateDay = 0.0;
};

}  // namespace halvane
