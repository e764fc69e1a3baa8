#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Numbers as text in the invariant culture, never the process locale: ToString as the
// original's number types print themselves, and the standard and custom numeric formats its
// composite formatting uses.
//
// Default text ("G"): integers in full; doubles and floats in the shortest digits that read
// back to the same value (0.1f is "0.1"), switching to an exponent ("1E+10", "1E-05") when the
// decimal point would sit more than 17 (double) or 9 (float) digits from the first digit, or
// more than three zeros after the point. NaN, "Infinity" and "-Infinity" for every format.
//
// Standard formats, a letter and an optional precision (upper or lower case):
//   F/Fn fixed point (default 2 places); N/Nn with "," between thousands; P/Pn percent,
//   the number times 100 then " %" ("12.50 %"); D/Dn integers zero-padded to n digits;
//   X/Xn hexadecimal of the integer's own width (X upper, x lower case digits); E/En
//   d.ddddddE+ddd; G/Gn n significant digits; R shortest round trip.
// Custom formats: '0' (a digit, or zero), '#' (a digit if there is one), '.', ',' between
// digit places (thousands) or right before the point or the end (divides by 1000), '%' (times
// 100), quoted literals, '\' escapes, and up to three sections "positive;negative;zero".
//
// Rounding: wherever a format cuts digits (F, N, P, E, G with a precision, and custom
// formats), the exact binary value is rounded half to even, so "F0" gives 0 for 0.5, 2 for
// 1.5 and 2 for 2.5, and 1.005 (just below 1.005 in binary) gives "1.00" under "F2". This is
// the game's rounding rule for shown numbers, the same as RoundHalfToEven (Mathf.h). A float
// keeps its binary digits: 0.1f under "F10" or "0.##########" shows 0.1000000015.
// A negative value that rounds to zero keeps its sign under F/N/P/E/G ("-0", as the original
// prints negative zero) and loses it under custom formats. Precisions are capped at 1000.
// Unknown standard letters print the default text. Custom-format exponents are not supported.

namespace detail {
struct Number {
  enum class Kind : uint8_t { Signed, Unsigned, Single, Double };
  Kind kind = Kind::Signed;
  int bits = 32;  // width of an integer, for hexadecimal
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

template <class T>
Number MakeNumber(T value) {
  Number n;
  if constexpr (std::same_as<T, float>) {
    n.kind = Number::Kind::Single;
    n.d = value;
  } else if constexpr (std::floating_point<T>) {
    n.kind = Number::Kind::Double;
    n.d = static_cast<double>(value);
  } else if constexpr (std::signed_integral<T>) {
    n.kind = Number::Kind::Signed;
    n.i = value;
  } else {
    n.kind = Number::Kind::Unsigned;
    n.u = value;
  }
  n.bits = static_cast<int>(sizeof(T) * 8);
  return n;
}

void AppendNumber(std::string& out, const Number& number, std::string_view format);
}  // namespace detail

template <class T>
concept FormattableNumber = (std::integral<T> || std::floating_point<T>)&&!std::same_as<T, bool> &&
                            !std::same_as<T, char> && !std::same_as<T, char8_t> &&
                            !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
                            !std::same_as<T, wchar_t>;

template <FormattableNumber T>
std::string ToString(T value, std::string_view format = {}) {
  std::string out;
  detail::AppendNumber(out, detail::MakeNumber(value), format);
  return out;
}

inline std::string ToString(bool value) { return value ? "True" : "False"; }

// Invariant parsing, as the original's Parse methods read text:
//  - integers: blanks around, an optional '+' or '-', decimal digits; out of range fails.
//  - float/double: blanks around, an optional sign, digits with optional "," between
//    thousands, an optional '.' and fraction, an optional exponent; also "NaN", "Infinity",
//    "-Infinity" in any case. A value too large becomes infinity, one too small zero.
//  - bool: "True" or "False" in any case, blanks around.
// Anything else gives nullopt.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);

}  // namespace base
