#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Text forms of the values kept in the user data store. Every number is written and read in
// the invariant culture, whatever the device's language, so a save file means the same on
// every device: a comma is never a decimal point.
namespace halvane::UserDataText {

// A stored text that does not parse as the accessor's type.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The general number form ("G" with the given significant digits): fixed notation for
// exponents from -4 to precision-1, else d.dddE+XX; trailing zeros dropped; "NaN",
// "Infinity" and "-Infinity" for the special values.
std::string FormatGeneral(double value, int precision);
// Store texts: floats with 7 significant digits, doubles with 15.
std::string FormatFloat(float value);
std::string FormatDouble(double value);
// The shortest of 7/9 (float) or 15/17 (double) significant digits that reads back to the
// same value; the number form of saved JSON records.
std::string FormatFloatRoundTrip(float value);
std::string FormatDoubleRoundTrip(double value);
inline std::string FormatBool(bool value) { return value ? "True" : "False"; }

// Integer parse: optional white space around, an optional leading sign, decimal digits.
std::optional<int32_t> TryParseInt32(std::string_view text);
std::optional<int64_t> TryParseInt64(std::string_view text);
// Float parse: white space, sign, digits with group commas, decimal point, exponent, and the
// symbols "NaN", "Infinity", "-Infinity"; a value beyond the type's range is infinite.
std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);
// "True" or "False" in any letter case, white space around ignored.
std::optional<bool> TryParseBool(std::string_view text);

// The strict forms: a text that does not parse raises FormatError.
int32_t ParseInt32(std::string_view text);
int64_t ParseInt64(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);
bool ParseBool(std::string_view text);

}  // namespace halvane::UserDataText
