#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "base/Nullable.h"

namespace halvane::ExtensionMethods {

// The value written with the number format "0" and read back: the nearest whole number with
// halves away from zero (2.5 gives 3, -2.5 gives -3). Not a floor, despite its name.
inline double Floor(double d) { return std::round(d); }

inline bool IsNullOrEmpty(const base::Text& value) { return value.IsNullOrEmpty(); }

// For each entry of d2, in its order: d1 gets an empty list under the key when it has none, then
// the entry's list appended. d2 is left as it was.
template <class Map>
void Merge(Map& d1, const Map& d2) {
  for (const auto& [key, list] : d2) {
    auto& target = d1[key];
    target.insert(target.end(), list.begin(), list.end());
  }
}

}  // namespace halvane::ExtensionMethods
