/*
 * Reads one text cell by row key and grade, then turns it into a random count, an effect name or a
 * colour. Lookup and parsing report failure as null or nullopt, and each public function maps that
 * to its own empty result.
 */
#include "data/balance/DropBasePresentation.h"

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

#include "data/balance/DropSchemas.h"

namespace halvane {

namespace {

// The text at `index` of a Drop_Base row's table, or none.
const base::Text* Entry(IBalanceRows& rows, std::string_view key, int32_t index) {
  // The result points into the row's own list rather than to a copy, so it must not outlive the
  // row.
  const auto& table = rows.Rows<MSP_Drop_Base>();
  const auto row = table.find(std::string(key));
  if (row == table.end() || !row->second || index < 0) return nullptr;
  const auto& values = base::Items(row->second->Var_0);
  if (static_cast<size_t>(index) >= values.size()) return nullptr;
  return &values[static_cast<size_t>(index)];
}

// The whole text must be a number: "12" gives 12, while "12a", " 12", "+12", an empty text or an
// overflowing value gives nullopt.
std::optional<int32_t> ParseInt(std::string_view text, int base = 10) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int32_t DrawDropPickupEffectCount(IBalanceRows& rows, DropPickupKind kind, int32_t monsterGrade,
                                  IRandomSource& random) {
  const bool exp = kind == DropPickupKind::Exp;
  const base::Text* minText =
      Entry(rows, exp ? "Drop_Base_EXP_FXCount_Min" : "Drop_Base_Gold_FXCount_Min", monsterGrade);
  const base::Text* maxText =
      Entry(rows, exp ? "Drop_Base_EXP_FXCount_Max" : "Drop_Base_Gold_FXCount_Max", monsterGrade);
  if (!minText || !maxText) return 0;
  const auto min = ParseInt(minText->str());
  const auto max = ParseInt(maxText->str());
  if (!min || !max) return 0;
  // Reversed bounds such as 5 and 2 return 5 without using up a random draw; 3 and 6 can give 3, 4
  // or 5.
  if (*min > *max) return *min;
  return random.Next(*min, *max);
}

base::Text DropItemGradeEffect(IBalanceRows& rows, int32_t itemGrade) {
  const base::Text* name = Entry(rows, "Drop_Base_ItemGrade_FX", itemGrade);
  if (!name || name->IsNullOrEmpty() || *name == "0") return {};
  return *name;
}

std::optional<DropTextColor> DropItemGradeInGameTextColor(IBalanceRows& rows, int32_t itemGrade) {
  const base::Text* text = Entry(rows, "Drop_Base_ItemGrade_InGameTextColor", itemGrade < 2 ? 1 : itemGrade);
  // Only the first six characters are read; a longer text is accepted and its tail ignored.
  if (!text || text->size() < 6) return std::nullopt;
  const std::string_view hex = text->str();
  const auto pair = [&](size_t at) -> std::optional<int32_t> {
    // Both digits are checked first because ParseInt accepts a minus sign: "-5" would parse as -5
    // and wrap to 251 in the uint8_t cast.
    if (!std::isxdigit(static_cast<unsigned char>(hex[at])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[at + 1]))) {
      return std::nullopt;
    }
    return ParseInt(hex.substr(at, 2), 16);
  };
  const auto r = pair(0);
  const auto g = pair(2);
  const auto b = pair(4);
  if (!r || !g || !b) return std::nullopt;
  // "FF8000" becomes 255, 128, 0; two hex digits never exceed 255, so the casts lose nothing.
  return DropTextColor{static_cast<uint8_t>(*r), static_cast<uint8_t>(*g), static_cast<uint8_t>(*b), 255};
}

}  // namespace halvane
