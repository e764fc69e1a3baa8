/*
 * Converts numbers to text and back for the store. Formatting comes in fixed-precision and
 * round-trip forms; parsing comes as TryParse functions that return an empty optional on bad text,
 * and Parse functions that pass the same result through OrThrow.
 */
#include "save/UserDataText.h"

#include <cmath>
#include <cstdlib>

#include "base/NumberFormat.h"

namespace halvane::UserDataText {

std::string FormatGeneral(double value, int precision) {
  return base::ToString(value, "G" + std::to_string(precision));
}

std::string FormatFloat(float value) { return base::ToString(value, "G7"); }
std::string FormatDouble(double value) { return base::ToString(value, "G15"); }

// Prefers the short text and lengthens it only when parsing it back gives another value: 16777216
// in seven digits becomes 16777220, so nine are used, enough for any float.
std::string FormatFloatRoundTrip(float value) {
  std::string text = base::ToString(value, "G7");
  if (std::isfinite(value) && std::strtof(text.c_str(), nullptr) != value) text = base::ToString(value, "G9");
  return text;
}

std::string FormatDoubleRoundTrip(double value) {
  std::string text = base::ToString(value, "G15");
  // NaN never equals itself, so without the finite check it would always be formatted twice. The
  // sum 0.1 + 0.2 shortens to 0.3, a different double, and so gets 17 digits.
  if (std::isfinite(value) && std::strtod(text.c_str(), nullptr) != value)
    text = base::ToString(value, "G17");
  return text;
}

std::optional<int32_t> TryParseInt32(std::string_view text) { return base::ParseInt32(text); }
std::optional<int64_t> TryParseInt64(std::string_view text) { return base::ParseInt64(text); }
std::optional<double> TryParseDouble(std::string_view text) { return base::ParseDouble(text); }
std::optional<float> TryParseFloat(std::string_view text) { return base::ParseFloat(text); }
std::optional<bool> TryParseBool(std::string_view text) { return base::ParseBool(text); }

namespace {
template <class T>
T OrThrow(std::optional<T> value, std::string_view text, const char* kind) {
  if (!value) {
    // Quotes at most 64 characters, which keeps the message short when a long text fails.
    throw FormatError(std::string("Input string was not in a correct format for ") + kind + ": \"" +
                      std::string(text.substr(0, 64)) + "\"");
  }
  return *value;
}
}  // namespace

int32_t ParseInt32(std::string_view text) { return OrThrow(TryParseInt32(text), text, "int"); }
int64_t ParseInt64(std::string_view text) { return OrThrow(TryParseInt64(text), text, "long"); }
float ParseFloat(std::string_view text) { return OrThrow(TryParseFloat(text), text, "float"); }
double ParseDouble(std::string_view text) { return OrThrow(TryParseDouble(text), text, "double"); }
bool ParseBool(std::string_view text) { return OrThrow(TryParseBool(text), text, "bool"); }

}  // namespace halvane::UserDataText
