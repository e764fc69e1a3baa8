#pragma once

#include <cmath>
#include <string_view>

#include "base/Vector2.h"

namespace engine::ui_detail {

// A size, position or alpha that is not a number reads 0; the first such read of each kind is
// logged so bad data is found without flooding the log every frame.
// Numbers are the rule: only a value that is not one leaves the caller.
float NotFinite(std::string_view what);
inline float Finite(float value, std::string_view what) {
  return std::isfinite(value) ? value : NotFinite(what);
}
inline base::Vector2 Finite(base::Vector2 v, std::string_view what) {
  return {Finite(v.x, what), Finite(v.y, what)};
}

}  // namespace engine::ui_detail
