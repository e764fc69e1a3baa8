#include "core/CurrencyUtils.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/NumberFormat.h"

namespace halvane {

namespace {
constexpr std::array<char, 12> kLetters = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};

// The value rounded half away from zero to `decimals` places of its first `significant`
// digits (7 for a float, 15 for a double, the digits the original formats from), so the
// numeric format that follows has nothing left to round.
double RoundAway(double value, int significant, int decimals) {
  if (!std::isfinite(value)) return value;
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*e", significant - 1, value);
  const double shortest = std::strtod(digits, nullptr);
  const double scale = std::pow(10.0, decimals);
  const double scaled = shortest * scale;
  // A tiny bias keeps a half that the scaling left just below .5 a half.
  const double rounded =
      std::copysign(std::floor(std::fabs(scaled) + 0.5 + std::fabs(scaled) * 1e-15), scaled);
  return rounded / scale;
}

std::string Formatted(double value, bool isFloat, int decimals, std::string_view format) {
  return base::ToString(RoundAway(value, isFloat ? 7 : 15, decimals), format);
}

// The largest tier whose unit the amount reaches, or -1 below 1000.
// The unit of a tier as the nearest value of the type to 10^(3 (tier + 1)), as a literal is.
template <class T>
T Unit(int tier) {
  return static_cast<T>(std::pow(10.0L, 3 * (tier + 1)));
}

template <class T>
int Tier(T amount) {
  int tier = -1;
  for (int i = 0; i < static_cast<int>(kLetters.size()); ++i)
    if (amount / Unit<T>(i) >= 1) tier = i;
  return tier;
}

std::string CostFloat(float amount, std::string_view format, int decimals) {
  const int tier = Tier<float>(amount);
  if (tier < 0) return Formatted(amount, true, 0, "n0");
  const float unit = Unit<float>(tier);
  const float v = std::floor(amount / unit * 100) / 100;
  return Formatted(v, true, decimals, format) + kLetters[static_cast<size_t>(tier)];
}
}  // namespace

std::string CurrencyUtils::ToCostString(float amount) { return CostFloat(amount, "0.##", 2); }

std::string CurrencyUtils::ToCostString_Round1(float amount) { return CostFloat(amount, "0.#", 1); }

std::string CurrencyUtils::ToCostString(double amount) {
  const int tier = Tier<double>(amount);
  if (tier < 0) return Formatted(amount, false, 0, "n0");
  const double unit = Unit<double>(tier);
  const float quotient = static_cast<float>(amount / unit);
  const float v = std::floor(quotient * 100) / 100;
  return Formatted(v, true, 2, "0.##") + kLetters[static_cast<size_t>(tier)];
}

std::string CurrencyUtils::ToCostString(int32_t amount) {
  struct IntTier {
    int32_t unit;
    char letter;
  };
  static constexpr IntTier kTiers[] = {{1'000'000'000, 'c'}, {1'000'000, 'b'}, {1'000, 'a'}};
  for (const IntTier& t : kTiers) {
    if (amount >= t.unit) {
      const double v = std::floor(static_cast<double>(amount) / t.unit * 100) / 100;
      return Formatted(v, false, 2, "0.##") + t.letter;
    }
  }
  return base::ToString(amount, "n0");
}

std::string CurrencyUtils::ToPowerString(float power) {
  const float f = power;
  if (f >= 1e10f) return Formatted(std::floor(f / 1e8f) / 10, true, 1, "N1") + "B";
  if (f >= 1e7f) return Formatted(std::floor(f / 1e5f) / 10, true, 1, "N1") + "M";
  if (f >= 1e4f) return Formatted(std::floor(f / 100) / 10, true, 1, "N1") + "K";
  return Formatted(f, true, 0, "N0");
}

}  // namespace halvane
