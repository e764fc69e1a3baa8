#pragma once

#include "base/DateTime.h"
#include "base/Vector3.h"

namespace halvane {

// A forced run-away point: a monster's hazard area registers one under its own key on every
// enemy actor inside it, stamped with the time it was set.
struct RunAwayPointData {
  base::DateTime time;
  base::Vector3 point;
};

}  // namespace halvane
