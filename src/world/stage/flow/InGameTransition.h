#pragma once

#include <cstdint>

namespace halvane {

// The in-game root's screen-transition state: loads start only in None; UpDown and Fade are the
// two camera transitions.
enum class InGameTransitionType : int32_t { None = 0, IsTransiting = 1, UpDown = 2, Fade = 3 };

}  // namespace halvane
