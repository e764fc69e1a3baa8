#pragma once

#include <cstdint>
#include <string>

namespace halvane {

// Short texts of large amounts ("1.23a", "1.99b": letter tiers a = 10^3 ... l = 10^36, the
// amount floored to two decimals of its tier) and of team power ("12.3K", "25.0M", "1.2B").
// Numbers use the invariant culture's separators; where a format cuts digits it rounds halves
// away from zero, as the shown numbers of the game always did.
class CurrencyUtils {
 public:
  static std::string ToCostString(float amount);
  static std::string ToCostString_Round1(float amount);
  static std::string ToCostString(double amount);
  static std::string ToCostString(int32_t amount);
  static std::string ToPowerString(float power);
};

}  // namespace halvane
