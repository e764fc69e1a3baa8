/*
 * Pins the text forms in which numbers and booleans are saved and the texts accepted when they are
 * read. The functions are called directly, without a store, each over a table of cases. The Try
 * forms give no value for a bad text, while the plain Parse forms throw FormatError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "save/UserDataText.h"

namespace T = halvane::UserDataText;

TEST(UserDataText, GeneralFormOfFloatsAndDoubles) {
  struct Case {
    double value;
    int precision;
    const char* text;
  };
  // The precision counts significant digits. At 7, 1234567 stays plain, but 12345678 is rounded to
  // 1.234568E+07, and 1E+07 needs an exponent because it has eight digits. Small numbers stay
  // plain down to 0.0001.
  const Case cases[] = {
      {0.5f, 7, "0.5"},
      {15.5f, 7, "15.5"},
      {0.1f, 7, "0.1"},
      {1.0f / 3, 7, "0.3333333"},
      {1234567.0f, 7, "1234567"},
      {12345678.0f, 7, "1.234568E+07"},
      {1e7f, 7, "1E+07"},
      {0.0001f, 7, "0.0001"},
      {0.00001f, 7, "1E-05"},
      {-2.5f, 7, "-2.5"},
      {std::numeric_limits<float>::max(), 7, "3.402823E+38"},
      {std::numeric_limits<float>::max(), 9, "3.40282347E+38"},
      {0.1, 15, "0.1"},
      {1.0 / 3, 15, "0.333333333333333"},
      {1e15, 15, "1E+15"},
      {123456789012345.0, 15, "123456789012345"},
      {0.30000000000000004, 17, "0.30000000000000004"},
      {0, 7, "0"},
      {std::nan(""), 7, "NaN"},
      {-std::numeric_limits<double>::infinity(), 15, "-Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, T::FormatGeneral(c.value, c.precision));
  }
  // The round trip form uses more digits only when needed: 1.1 stays short, while the largest
  // float takes nine digits because seven would read back as another value.
  EXPECT_EQ("3.40282347E+38", T::FormatFloatRoundTrip(std::numeric_limits<float>::max()));
  EXPECT_EQ("1.1", T::FormatFloatRoundTrip(1.1f));
  EXPECT_EQ("0.30000000000000004", T::FormatDoubleRoundTrip(0.1 + 0.2));
  EXPECT_EQ("0.1", T::FormatDoubleRoundTrip(0.1));
}

TEST(UserDataText, IntegerParseTakesSpaceAndSignOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Space is allowed around the number but not inside it. One past the largest value gives no
  // value instead of wrapping round.
  const Case cases[] = {
      {"42", 42},
      {" 42\t", 42},
      {"+7", 7},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", std::nullopt},
      {"4 2", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1.0", std::nullopt},
      {"1,000", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, T::TryParseInt32(c.text));
  }
  EXPECT_EQ(INT64_MIN, T::TryParseInt64("-9223372036854775808"));
  EXPECT_EQ(std::nullopt, T::TryParseInt64("9223372036854775808"));
  EXPECT_THROW(T::ParseInt64("abc"), T::FormatError);
}

TEST(UserDataText, FloatParseIsTheSameOnEveryDevice) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Commas after the first digit are dropped, so 1,000.5 is 1000.5 and 0,5 is read as 05. A
  // leading comma is refused, as is an exponent without digits. A number too small for a double
  // becomes 0 and is not an error.
  const Case cases[] = {
      {"0.5", 0.5},
      {" -2.5E-1 ", -0.25},
      {"1e3", 1000},
      {"1,000.5", 1000.5},
      {".5", 0.5},
      {"5.", 5},
      {"+3", 3},
      {"0,5", 5},  // a comma groups digits
      {"", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {",5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"abc", std::nullopt},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, T::TryParseDouble(c.text));
  }
  EXPECT_TRUE(std::isinf(*T::TryParseDouble("Infinity")));
  EXPECT_TRUE(std::isnan(*T::TryParseFloat("NaN")));
  // Too large for a float gives infinity, not a missing value.
  EXPECT_TRUE(std::isinf(*T::TryParseFloat("1e39")));  // beyond the float range
  EXPECT_EQ(std::numeric_limits<float>::max(), T::TryParseFloat("3.40282347E+38"));
  EXPECT_EQ(15.5f, T::ParseFloat(T::FormatFloat(15.5f)));
  EXPECT_THROW(T::ParseDouble("x"), T::FormatError);
}

TEST(UserDataText, BooleanParse) {
  struct Case {
    const char* text;
    std::optional<bool> value;
  };
  // Case and outer spaces don't matter, but the word has to match whole; 1 and yes are not
  // accepted.
  const Case cases[] = {{"True", true},     {"false", false},       {" FALSE ", false},
                        {"tRuE", true},     {"1", std::nullopt},    {"yes", std::nullopt},
                        {"", std::nullopt}, {"Truee", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, T::TryParseBool(c.text));
  }
  EXPECT_THROW(T::ParseBool("1"), T::FormatError);
}
