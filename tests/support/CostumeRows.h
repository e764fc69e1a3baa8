#pragma once
// Hero costume rows for suites that need a hero's stat columns filled but not its growth: the
// readers refuse a costume whose stat lists do not have one entry per grade row.
#include <cstddef>
#include <string>
#include <vector>

#include "data/balance/HeroSchemas.h"

namespace testsupport {

// The costume's stat columns for `grades` grade rows: a flat HP per grade when `hp` gives one
// value a grade, no stat at all when it is empty; no growth per level and no bonus stats.
inline void FlatStats(halvane::MSP_Costume& c, size_t grades, const std::vector<int>& hp = {}) {
  const auto perGrade = [grades](const std::string& entry) {
    std::string list = "[";
    for (size_t g = 0; g < grades; ++g) list += (g ? "," : "") + entry;
    return base::Text(list + "]");
  };
  const auto hpRows = [&] {
    std::string list = "[";
    for (size_t g = 0; g < grades; ++g) list += (g ? ",[\"" : "[\"") + std::to_string(hp[g]) + "\"]";
    return base::Text(list + "]");
  };
  const bool withHp = !hp.empty();
  c.StatusTypes = withHp ? std::vector<base::Text>{"Status_Type_HP"} : std::vector<base::Text>{};
  c.Status_Var0 = withHp ? hpRows() : perGrade("[]");
  c.Status_Var1 = perGrade(withHp ? R"(["0"])" : "[]");
  c.StatusTypesInc = std::vector<base::Text>{};
  c.StatusInc_Var0 = perGrade("[]");
  c.StatusInc_Var1 = perGrade("[]");
  c.StatusTypes10_BonusRate = perGrade(withHp ? R"(["0"])" : "[]");
  c.StatusTypes10 = std::vector<base::Text>{};
  c.StatusTypes10_Var0 = perGrade("[]");
  c.StatusTypes10_Var1 = perGrade("[]");
}

}  // namespace testsupport
