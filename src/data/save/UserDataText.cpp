/*
 * Converts numbers and bools to text and back. Formatting runs through FormatGeneral, and the
 * float and double wrappers differ in how many significant digits they ask for. Parsing has two
 * layers: the TryParse functions return no value for text that is malformed or out of range, and
 * the Parse functions pass that result through OrThrow, which turns it into a FormatError. A float
 * is parsed as a double first and then narrowed.
 */
#include "data/save/UserDataText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace halvane::UserDataText {

namespace {

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Strips NUL characters as well as whitespace; TryParseBool uses it, while the number parsers use
// TrimSpace, so a trailing NUL makes a number unreadable.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (IsSpace(text.front()) || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (IsSpace(text.back()) || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Takes one optional sign and then digits only: group commas, a decimal point, a lone sign and
// empty text all give no value.
template <class Int>
std::optional<Int> TryParseInteger(std::string_view text) {
  text = TrimSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate toward the negative side so the smallest value parses too.
  Int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const Int digit = static_cast<Int>(c - '0');
    // Tested before multiplying, because signed overflow is undefined. For int32_t with value at
    // -214748364, a next digit of 8 has the limit -214748364 and passes, while 9 has the limit
    // -214748363 and is refused.
    if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::nullopt;
    value = static_cast<Int>(value * 10 - digit);
  }
  if (!negative) {
    // The smallest value has no positive counterpart: "-2147483648" parses as int32_t but
    // "2147483648" does not.
    if (value == std::numeric_limits<Int>::min()) return std::nullopt;
    value = static_cast<Int>(-value);
  }
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The precision counts significant digits, not decimals, and must be at least 1. Trailing zeros
// are dropped, and negative zero keeps its sign.
std::string FormatGeneral(double value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";

  // printf gives the correctly rounded digits; the layout is the general form's.
  char buffer[64];
  // The %e form puts one digit before the point, hence precision - 1. With precision 7, 1234.5
  // prints as 1.234500e+03, which leaves the digits 12345 and the exponent 3.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
  std::string_view text(buffer);
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Plain notation covers exponents from -4 to precision - 1; anything else uses E notation. So
  // 0.0001 stays plain and 0.00001 becomes 1E-05. The exponent is read after rounding, so a value
  // that rounds up to the next power of ten is laid out as that power.
  if (exponent > -5 && exponent < precision) {
    if (exponent >= 0) {
      const size_t whole = static_cast<size_t>(exponent) + 1;
      // Puts back zeros that were trimmed from a whole number: 1200 has the digits 12 and needs
      // four places.
      if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    } else {
      // For 0.0012 the exponent is -3, so two zeros go between the point and the digits.
      out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char exp[16];
  // At least two exponent digits are written, three when needed.
  std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + exp;
}

std::string FormatFloat(float value) { return FormatGeneral(value, 7); }
std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

// Nine significant digits are enough to identify any float, but seven often do and read better.
// 16777216 comes out first as 1.677722E+07, which reads back as another value, so it is written as
// 16777216.
std::string FormatFloatRoundTrip(float value) {
  std::string text = FormatGeneral(value, 7);
  if (std::isfinite(value) && std::strtof(text.c_str(), nullptr) != value) text = FormatGeneral(value, 9);
  return text;
}

std::string FormatDoubleRoundTrip(double value) {
  std::string text = FormatGeneral(value, 15);
  // The same scheme for doubles, where 17 digits are always enough. NaN is kept out because it
  // never compares equal to itself.
  if (std::isfinite(value) && std::strtod(text.c_str(), nullptr) != value) text = FormatGeneral(value, 17);
  return text;
}

std::optional<int32_t> TryParseInt32(std::string_view text) { return TryParseInteger<int32_t>(text); }
std::optional<int64_t> TryParseInt64(std::string_view text) { return TryParseInteger<int64_t>(text); }

// The names of the special values must match in case. Otherwise the text needs at least one digit
// before or after the point, so ".5" and "5." are numbers and "." is not.
std::optional<double> TryParseDouble(std::string_view text) {
  text = TrimSpace(text);
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();

  // Check the grammar here, then hand the digits without group commas to from_chars, which
  // never looks at the locale.
  std::string plain;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') plain.push_back('-');
    ++i;
  }
  size_t mantissaDigits = 0;
  // Commas are dropped wherever they follow a digit of the whole part, without checking groups of
  // three: "1,234.5" is 1234.5 and "1,5" is 15. A comma after the point ends the number and fails
  // the full-length check below.
  while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && mantissaDigits > 0))) {
    if (text[i] != ',') {
      plain.push_back(text[i]);
      ++mantissaDigits;
    }
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    plain.push_back('.');
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      plain.push_back(text[i++]);
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain.push_back(text[i++]);
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      plain.push_back(text[i++]);
      ++exponentDigits;
    }
    // An 'e' with no digits after it spoils the whole text instead of being ignored.
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const char* begin = plain.data();
  const char* end = begin + plain.size();
  if (*begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) {
    // Underflow to zero is a value; overflow is not.
    if (result.ec == std::errc::result_out_of_range && std::fabs(std::strtod(plain.c_str(), nullptr)) < 1) {
      return plain.front() == '-' ? -0.0 : 0.0;
    }
    return std::nullopt;
  }
  return value;
}

std::optional<float> TryParseFloat(std::string_view text) {
  const auto value = TryParseDouble(text);
  if (!value) return std::nullopt;
  // A double slightly above the largest float may still round down to it, so only one that becomes
  // infinite is refused. Infinity and NaN given by name pass through.
  if (std::isfinite(*value) && std::fabs(*value) > std::numeric_limits<float>::max()) {
    // Beyond the float range after rounding: the original reports an overflow.
    const float rounded = static_cast<float>(*value);
    if (std::isinf(rounded)) return std::nullopt;
  }
  return static_cast<float>(*value);
}

// Only "true" and "false" count, in any letter case; "1" and "0" give no value.
std::optional<bool> TryParseBool(std::string_view text) {
  text = Trim(text);
  // Folds only the first argument, so the second must already be lower case.
  auto equalsNoCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != b[i]) return false;
    }
    return true;
  };
  if (equalsNoCase(text, "true")) return true;
  if (equalsNoCase(text, "false")) return false;
  return std::nullopt;
}

namespace {
// The message quotes the caller's text untrimmed and names the wanted type.
template <class T>
T OrThrow(std::optional<T> value, std::string_view text, const char* kind) {
  if (!value)
    throw FormatError(std::string("Input string was not in a correct format for ") + kind + ": \"" +
                      std::string(text) + "\"");
  return *value;
}
}  // namespace

int32_t ParseInt32(std::string_view text) { return OrThrow(TryParseInt32(text), text, "int"); }
int64_t ParseInt64(std::string_view text) { return OrThrow(TryParseInt64(text), text, "long"); }
float ParseFloat(std::string_view text) { return OrThrow(TryParseFloat(text), text, "float"); }
double ParseDouble(std::string_view text) { return OrThrow(TryParseDouble(text), text, "double"); }
bool ParseBool(std::string_view text) { return OrThrow(TryParseBool(text), text, "bool"); }

}  // namespace halvane::UserDataText
