#pragma once

#include <cstdint>

#include <tsl/ordered_set.h>

namespace halvane {

// The three stars of a stage: one per star condition met (conditions 0, 1 and 2).
struct Data_StageStar {
  bool star_A = false;
  bool star_B = false;
  bool star_C = false;

  Data_StageStar() = default;
  Data_StageStar(bool a, bool b, bool c) : star_A(a), star_B(b), star_C(c) {}
  // From the set of star conditions met.
  explicit Data_StageStar(const tsl::ordered_set<int32_t>& met)
      : star_A(met.contains(0)), star_B(met.contains(1)), star_C(met.contains(2)) {}

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("star_A", s.star_A);
    v("star_B", s.star_B);
    v("star_C", s.star_C);
  }
  bool operator==(const Data_StageStar&) const = default;
};

}  // namespace halvane
