#pragma once

#include "base/Vector3.h"
#include "engine/DeviceClock.h"

namespace halvane {

// A forced run-away point: a monster's hazard area registers one under its own key on every
// enemy actor inside it, stamped when it was set. The stamp is monotonic seconds, so the
// points keep their order whatever the device's wall clock does.
struct RunAwayPointData {
  RunAwayPointData() = default;
  explicit RunAwayPointData(const base::Vector3& at) : time(engine::Clock().MonotonicSeconds()), point(at) {}
  double time = 0;
  base::Vector3 point;
};

}  // namespace halvane
