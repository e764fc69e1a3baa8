#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "data/balance/MSPBase.h"

// Small pieces the hub's shop and ad rules share.
namespace halvane {
struct RES_OutGame_Shop_GetItemBuyInfoData;
}

namespace halvane::shoprules {

// The row of that key, or none (for a missing key and for a null row alike).
template <class T>
RecordPtr<T> FindRow(const SchemaDictionary<T>& rows, std::string_view key) {
  const auto it = rows.find(std::string(key));
  return it == rows.end() ? nullptr : it->second;
}

inline bool Contains(const base::List<int32_t>& list, int32_t value) {
  if (!list) return false;
  for (const int32_t v : *list) {
    if (v == value) return true;
  }
  return false;
}

// The server's buy record of the product; a product the server has no record of counts as
// never bought.
RES_OutGame_Shop_GetItemBuyInfoData BuyRecordOf(std::string_view shopKey);

// A [start, end] pair of period dates as 00:00 of their days; none (and an error line naming
// the row) when the list does not hold two valid dates.
struct Period {
  base::DateTime start;
  base::DateTime end;
};
std::optional<Period> LimitedPeriodOf(std::string_view rowKey, const base::List<int32_t>& dates);

// A JSON array of integers; none for anything else.
std::optional<std::vector<int32_t>> ParseIntArray(std::string_view text);

}  // namespace halvane::shoprules
