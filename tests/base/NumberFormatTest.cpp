/*
 * Fixes the text that numbers and booleans turn into, and the text that parses back into them,
 * independent of the machine's locale. Formatting is covered by default text, by lettered formats
 * with an optional precision, and by digit patterns; parsing returns an empty optional for text it
 * refuses. The tables call the formatter while they are being built, and the loops then compare
 * finished strings. The last test changes the process-wide locale and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "base/NumberFormat.h"

using base::ToString;

TEST(NumberFormat, DefaultTextIsShortestRoundTrip) {
  struct Case {
    std::string text, expected;
  };
  // The switch to exponent form depends on the type: a float prints 1e8 in full and 1e9 as 1E+09,
  // a double prints 1e16 in full and 1e17 as 1E+17. On the small side 0.0001 stays plain and
  // 2.5e-5 does not. The exponent has at least two digits. An int8_t prints as a number, not as a
  // character.
  const Case cases[] = {
      {ToString(0.1f), "0.1"},
      {ToString(1.0f), "1"},
      {ToString(1.0f / 3), "0.33333334"},
      {ToString(123456.7f), "123456.7"},
      {ToString(1e8f), "100000000"},
      {ToString(1e9f), "1E+09"},
      {ToString(1e10f), "1E+10"},
      {ToString(-2.5e-5f), "-2.5E-05"},
      {ToString(0.0001f), "0.0001"},
      {ToString(std::numeric_limits<float>::max()), "3.4028235E+38"},
      {ToString(0.1), "0.1"},
      {ToString(1.0 / 3), "0.3333333333333333"},
      {ToString(1e16), "10000000000000000"},
      {ToString(1e17), "1E+17"},
      {ToString(-60.0), "-60"},
      {ToString(-0.0), "-0"},
      {ToString(5e-324), "5E-324"},
      {ToString(std::numeric_limits<double>::max()), "1.7976931348623157E+308"},
      {ToString(std::nan("")), "NaN"},
      {ToString(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {ToString(std::numeric_limits<float>::infinity(), "F2"), "Infinity"},
      {ToString(0), "0"},
      {ToString(-123), "-123"},
      {ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {ToString(static_cast<int8_t>(-5)), "-5"},
      {ToString(true), "True"},
      {ToString(false), "False"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.text);
}

// The letter picks the format and its case carries into hex digits and the exponent mark. Without
// a precision, F and P use two decimals and E uses six. Percent scales by 100 before rounding, so
// 0.125 with P0 is the tie 12.5 and gives 12.
TEST(NumberFormat, StandardFormatsRoundHalfToEven) {
  struct Case {
    std::string text, expected;
  };
  // Hex width follows the argument's type: -1 is FFFF as int16_t and sixteen digits as int64_t. D
  // counts digits without the sign, so -5 with D3 is -005. G goes to exponent form when the
  // exponent reaches the precision: 1234.5678 has exponent 3, so G3 gives 1.23E+03, while 123.456
  // under G5 stays plain. F0 keeps the sign of a value rounded to zero.
  const Case cases[] = {
      // Ties on the exact binary value go to the even digit; 1.005 is just below 1.005.
      {ToString(0.5, "F0"), "0"},
      {ToString(1.5, "F0"), "2"},
      {ToString(2.5, "F0"), "2"},
      {ToString(-0.5, "F0"), "-0"},
      {ToString(9.5, "F0"), "10"},
      {ToString(1.005, "F2"), "1.00"},
      {ToString(0.125, "F2"), "0.12"},
      {ToString(0.375, "F2"), "0.38"},
      {ToString(999.995, "F2"), "1000.00"},
      {ToString(0.45f, "F1"), "0.4"},  // the float is 0.449999988...
      {ToString(1234.5678, "F"), "1234.57"},
      {ToString(12, "F2"), "12.00"},
      {ToString(2.5f, "f0"), "2"},
      {ToString(1234567, "N0"), "1,234,567"},
      {ToString(1000, "n0"), "1,000"},
      {ToString(999, "N0"), "999"},
      {ToString(1234.5, "N1"), "1,234.5"},
      {ToString(-1234567.891, "N2"), "-1,234,567.89"},
      {ToString(0.125, "P2"), "12.50 %"},
      {ToString(0.125, "P0"), "12 %"},
      {ToString(0.5f, "P0"), "50 %"},
      {ToString(-0.25, "P1"), "-25.0 %"},
      {ToString(12.345, "P"), "1,234.50 %"},
      {ToString(1, "P0"), "100 %"},
      {ToString(5, "D2"), "05"},
      {ToString(-5, "D3"), "-005"},
      {ToString(123, "D2"), "123"},
      {ToString(255, "X2"), "FF"},
      {ToString(10, "x2"), "0a"},
      {ToString(-1, "X"), "FFFFFFFF"},
      {ToString(static_cast<int16_t>(-1), "X"), "FFFF"},
      {ToString(int64_t{-1}, "x"), "ffffffffffffffff"},
      {ToString(static_cast<uint8_t>(5), "X2"), "05"},
      {ToString(1234.5678, "E"), "1.234568E+003"},
      {ToString(0.0, "E2"), "0.00E+000"},
      {ToString(-0.00012, "e1"), "-1.2e-004"},
      {ToString(1234.5678, "G3"), "1.23E+03"},
      {ToString(123.456, "G5"), "123.46"},
      {ToString(0.1, "R"), "0.1"},
      {ToString(1.5, "Z"), "1.5"},  // an unknown letter prints the default text
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.text);
}

// In a pattern 0 forces a digit and # shows one only if needed. A comma between digit places
// groups thousands, but a comma after the last integer place divides by 1000: 1234567 under
// #,##0,K becomes 1234.567 and prints 1,235K.
TEST(NumberFormat, CustomPatterns) {
  struct Case {
    std::string text, expected;
  };
  // Up to three sections split by semicolons serve positive, negative and zero. The choice
  // respects rounding: 0.1 rounds to 0 under the first section and so prints the zero text. An
  // empty negative section falls back to the first one with a minus sign. Quotes and a backslash
  // turn # into plain text.
  const Case cases[] = {
      {ToString(5, "00"), "05"},
      {ToString(123, "00"), "123"},
      {ToString(0, "00"), "00"},
      {ToString(-5, "00"), "-05"},
      {ToString(1.5, "00.00"), "01.50"},
      {ToString(1.5, "0.##"), "1.5"},
      {ToString(2.0, "0.##"), "2"},
      {ToString(0.125, "0.##"), "0.12"},
      {ToString(1234.5f, "0.##"), "1234.5"},
      {ToString(-0.001, "0.##"), "0"},  // a negative that rounds to zero loses its sign
      {ToString(0.25, "0.0"), "0.2"},
      {ToString(0.35, "0.0"), "0.3"},  // 0.35 is just below 0.35
      {ToString(1, "0.0"), "1.0"},
      {ToString(2.675, "0.00"), "2.67"},
      {ToString(1.256, "#0.0#"), "1.26"},
      {ToString(1.2, "#0.0#"), "1.2"},
      {ToString(1234567, "#,##0"), "1,234,567"},
      {ToString(0, "#,##0"), "0"},
      {ToString(-1234, "#,##0"), "-1,234"},
      {ToString(1234.5, "#,##0"), "1,234"},
      {ToString(1235.5, "#,##0"), "1,236"},
      {ToString(1234567.5, "#,##0.00"), "1,234,567.50"},
      {ToString(0, "#"), ""},
      {ToString(0.256, "0%"), "26%"},
      {ToString(1234567, "#,##0,K"), "1,235K"},
      {ToString(1234567890, "0,,"), "1235"},
      {ToString(5, "0;(0);zero"), "5"},
      {ToString(-5, "0;(0);zero"), "(5)"},
      {ToString(0, "0;(0);zero"), "zero"},
      {ToString(0.1, "0;(0);zero"), "zero"},
      {ToString(-5, "0;;zero"), "-5"},
      {ToString(5, "'#'0"), "#5"},
      {ToString(5, "\\#0 pts"), "#5 pts"},
      {ToString(12.5, ".##"), "12.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.text);
}

TEST(NumberFormat, ParsesInvariantText) {
  struct IntCase {
    const char* text;
    std::optional<int32_t> expected;
  };
  // Outer spaces and a single sign are accepted. One past the int32 maximum is refused, not
  // wrapped, and so are grouping commas, decimals and hex.
  const IntCase ints[] = {
      {"42", 42},
      {" -42 ", -42},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"1.0", std::nullopt},
      {"", std::nullopt},
      {"1,000", std::nullopt},
      {"0x10", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : ints) EXPECT_EQ(c.expected, base::ParseInt32(c.text)) << c.text;
  // Written as a subtraction because 9223372036854775808 does not fit int64_t before the minus is
  // applied.
  EXPECT_EQ(int64_t{-9223372036854775807 - 1}, base::ParseInt64("-9223372036854775808"));

  const double inf = std::numeric_limits<double>::infinity();
  struct RealCase {
    const char* text;
    std::optional<double> expected;
  };
  // Unlike the integers, reals accept grouping commas, though not a leading one. Too large a
  // magnitude becomes a signed infinity and too small a one becomes 0, both counted as success. A
  // digit is needed on at least one side of the point and after the e.
  const RealCase reals[] = {
      {"1.5", 1.5},           {" -0.25 ", -0.25},    {"1,234.5", 1234.5},   {"1e3", 1000.0},
      {"1E+3", 1000.0},       {".5", 0.5},           {"5.", 5.0},           {"+2", 2.0},
      {"Infinity", inf},      {"-infinity", -inf},   {"1e400", inf},        {"-1e400", -inf},
      {"1e-400", 0.0},        {"0.000", 0.0},        {"abc", std::nullopt}, {"1.2.3", std::nullopt},
      {"", std::nullopt},     {",1", std::nullopt},  {"1e", std::nullopt},  {".", std::nullopt},
      {"1,5e", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const auto& c : reals) EXPECT_EQ(c.expected, base::ParseDouble(c.text)) << c.text;
  // NaN never equals itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(*base::ParseDouble("NaN")));
  EXPECT_EQ(0.1f, base::ParseFloat("0.1"));
  EXPECT_EQ(std::numeric_limits<float>::max(), base::ParseFloat("3.4028235e38"));
  EXPECT_EQ(std::numeric_limits<float>::infinity(),
            base::ParseFloat("3.4028236e38"));  // past the halfway point
  EXPECT_EQ(true, base::ParseBool(" true "));
  EXPECT_EQ(false, base::ParseBool("False"));
  EXPECT_EQ(std::nullopt, base::ParseBool("1"));
}

// The process locale must never leak into the game's numbers (save files, keys, wire text).
TEST(NumberFormat, IgnoresACommaDecimalLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // scripts/setup generates this locale, so a machine set up for the tests always has it.
  ASSERT_NE(nullptr, std::setlocale(LC_ALL, "de_DE.UTF-8")) << "de_DE.UTF-8 is missing: run scripts/setup";
  // Proves that the comma locale is really active; without it the checks below would pass and show
  // nothing.
  EXPECT_EQ(",", std::string(std::localeconv()->decimal_point));
  EXPECT_EQ("1.5", ToString(1.5));
  EXPECT_EQ("1,234.50", ToString(1234.5, "N2"));
  EXPECT_EQ(1.5, base::ParseDouble("1.5"));
  EXPECT_EQ(std::nullopt, base::ParseDouble("1,5e"));
  // The locale belongs to the whole process, so later tests would inherit it. The early exit above
  // needs no restore, since a failed setlocale changes nothing.
  std::setlocale(LC_ALL, saved.c_str());
}
