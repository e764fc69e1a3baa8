#pragma once

#include "base/Vector3.h"

namespace halvane {

// An actor whose start waits until its model has loaded: whether it has, and where it stands.
struct DelayedStartDatas {
  bool loadComplete = false;
  base::Vector3 pos;
};

}  // namespace halvane
