#pragma once

#include "base/DateTime.h"

namespace halvane {

// The game time: UTC shifted by the server's clock offset. The hub's game clock implements it.
class IGameClock {
 public:
  virtual ~IGameClock() = default;
  virtual base::DateTime GetGameTime() const = 0;
};

}  // namespace halvane
