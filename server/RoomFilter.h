#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::server {

// The random-join filter of a lobby: conditions `KEY OP INTEGER` joined by `AND`, where OP is
// one of < > = <= >= <> and KEY names a property the rooms list as lobby-visible. It is read
// by this grammar and evaluated here: the text never reaches a database or any other
// interpreter, so a filter can only ever compare properties with numbers.
struct RoomFilter {
  enum class Op { Less, Greater, Equal, LessOrEqual, GreaterOrEqual, NotEqual };
  struct Condition {
    std::string key;
    Op op = Op::Equal;
    int64_t value = 0;
  };
  std::vector<Condition> conditions;  // empty: every room matches

  static constexpr size_t MaxLength = 1024;
  static constexpr size_t MaxConditions = 16;

  // The filter, or the reason it does not read (set in *error).
  static std::optional<RoomFilter> Parse(std::string_view text, std::string* error = nullptr);

  // Whether a room matches: every condition's key must have an integer value (as the lookup
  // answers) that compares as asked. A key the room does not show fails its condition.
  bool Matches(const std::function<std::optional<int64_t>(const std::string& key)>& lookup) const;
};

}  // namespace halvane::server
