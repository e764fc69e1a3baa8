#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "data/save/SaveJson.h"
#include "data/save/UserDataLog.h"

namespace halvane {

// A record or collection kept as JSON under a key, for the families that change it and write it
// back: absent or null text gives a new value; text that does not read gives none (and an error
// line), so the caller leaves the stored text alone instead of writing over it.
template <class T, class Store>
std::optional<T> ReadStoredJson(Store& store, std::string_view key) {
  const base::Text text = store.GetData(key);
  if (text.IsNull()) return T{};
  try {
    std::optional<T> value = SaveJson::Deserialize<T>(text.str());
    return value ? std::move(value) : std::optional<T>(T{});
  } catch (const std::exception& e) {
    UserDataLog::Error("UserSecureDataManager / unreadable value of " + std::string(key) +
                       ", left as it is / " + e.what());
    return std::nullopt;
  }
}

// Saturating conversions for amounts: a C++ cast of an out-of-range double is undefined.
inline int32_t TruncateToInt32(double value) {
  if (!(value == value)) return 0;  // NaN
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > 2147483647) return 2147483647;
  if (sum < -2147483648LL) return -2147483647 - 1;
  return static_cast<int32_t>(sum);
}

}  // namespace halvane
