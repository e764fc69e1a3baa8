#include <gtest/gtest.h>

#include "base/Format.h"

using base::Format;

TEST(Format, CompositeItems) {
  const base::Text nullText;
  const base::Text hangul("한글");
  const std::string owned = "owned";
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {Format("{0} and {1:F0}", 7, 2.5), "7 and 2"},
      {Format("#{0}# Step {1}: {2:F0}ms, Total: {3:F0}ms / ", "Core", 3, 12.5, 13.5),
       "#Core# Step 3: 12ms, Total: 14ms / "},
      {Format("{1}{0}{1}", 'a', "b"), "bab"},
      {Format("[{0,5}] [{0,-5}] [{0, 3}]", 42), "[   42] [42   ] [ 42]"},
      {Format("[{0,4}]", hangul), "[  한글]"},  // counted in UTF-16 units
      {Format("{0:N0} / {0:n0}", 1234567), "1,234,567 / 1,234,567"},
      {Format("{0:P0} {1:D2} {2:X2}{3:X2}", 0.25f, 7, 255, 10), "25 % 07 FF0A"},
      {Format("{0:0.##}", 3.14159), "3.14"},
      {Format("{0}|{1}|{2}", nullText, owned, std::string_view("view")), "|owned|view"},
      {Format("{0} {1}", true, false), "True False"},
      {Format("{0:yyyy/MM/dd}", base::DateTime(2024, 2, 29)), "2024/02/29"},
      {Format("{0}", base::TimeSpan::FromSeconds(90)), "00:01:30"},
      {Format("{0:N}", base::Guid()), "00000000000000000000000000000000"},
      {Format("{{{0}}} }}{{", 1), "{1} }{"},
      {Format("no items"), "no items"},
      // Malformed items stay as written instead of failing the whole text.
      {Format("{1} {0}", "x"), "{1} x"},
      {Format("{0", 1), "{0"},
      {Format("{a} {-1} {0,}", 1), "{a} {-1} {0,}"},
      {Format("{0,1000000}", 1), "{0,1000000}"},
      {Format("stray } brace", 1), "stray } brace"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.text);
}
