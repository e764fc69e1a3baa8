#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "base/Mathf.h"
#include "save/SaveJson.h"
#include "save/UserDataLog.h"

namespace halvane {

// How a key's saved JSON reads: nothing stored (no value, a null or empty text, or JSON null), a
// value, or text that does not read as one (damaged).
template <class T>
struct SavedJson {
  enum class State : uint8_t { Absent, Read, Damaged };
  State state = State::Absent;
  std::optional<T> value;  // set exactly when Read

  bool IsAbsent() const { return state == State::Absent; }
  bool IsDamaged() const { return state == State::Damaged; }
  // The value read, or `fallback` when none is stored or it is damaged.
  T ValueOr(T fallback) const& { return value ? *value : std::move(fallback); }
  T ValueOr(T fallback) && { return value ? std::move(*value) : std::move(fallback); }
};

// The one reading of saved JSON that every key family uses. A damaged value gets an error line
// and is reported as such, and nothing here writes: a read never replaces what it could not
// read, and a family that changes a value leaves a damaged one alone (the player's data may
// still be recovered from it) until something sets the key outright.
template <class T, class Store>
SavedJson<T> ReadSavedJson(Store& store, std::string_view key) {
  const base::Text text = store.GetData(key);
  if (text.IsNullOrEmpty()) return {};
  try {
    std::optional<T> value = SaveJson::Deserialize<T>(text.str());
    if (!value) return {};
    return {SavedJson<T>::State::Read, std::move(value)};
  } catch (const std::exception& e) {
    UserDataLog::Error("UserSecureDataManager / unreadable value of " + std::string(key) +
                       ", left as it is / " + e.what());
    return {SavedJson<T>::State::Damaged, std::nullopt};
  }
}

// A record or collection kept as JSON under a key, for the families that change it and write it
// back: none stored gives a new value; a damaged one gives none, so the caller leaves the stored
// text alone instead of writing over it.
template <class T, class Store>
std::optional<T> ReadStoredJson(Store& store, std::string_view key) {
  SavedJson<T> read = ReadSavedJson<T>(store, key);
  if (read.IsDamaged()) return std::nullopt;
  return std::move(read).ValueOr(T{});
}

// The stored amount under `key` for a change of it: 0 when none is stored; none, with an error
// line, when the text does not read as a number, so that the change leaves the text alone
// ("12abc" plus 5 must not become "5").
template <class T, class Store, class Parse>
std::optional<T> ReadAmountForChange(Store& store, std::string_view key, Parse parse) {
  const base::Text text = store.GetData(key);
  if (text.IsNullOrEmpty()) return T{};
  if (const auto amount = parse(text.str())) return static_cast<T>(*amount);
  UserDataLog::Error("UserSecureDataManager / unreadable amount under " + std::string(key) +
                     ", left as it is and nothing added");
  return std::nullopt;
}

// Saturating conversions for amounts: a C++ cast of an out-of-range double is undefined.
inline int32_t TruncateToInt32(double value) { return base::TruncateToInt(value); }
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > 2147483647) return 2147483647;
  if (sum < -2147483648LL) return -2147483647 - 1;
  return static_cast<int32_t>(sum);
}

}  // namespace halvane
