/*
 * Checks UTF-8 validation and repair, and conversion between UTF-8, UTF-16 and EUC-KR. Malformed
 * input makes a conversion return an empty optional, whereas the repair function substitutes a
 * replacement character.
 */
#include <gtest/gtest.h>

#include "base/TextEncoding.h"

TEST(TextEncoding, Utf8Validation) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  // The last row passes its length, since building the view from the bare literal would stop at
  // the NUL.
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"한글", true},
      {"\xf0\x9f\x98\x80", true},           // U+1F600
      {"\xc0\xaf", false},                  // overlong '/'
      {"\xe0\x80\xaf", false},              // overlong '/'
      {"\xed\xa0\x80", false},              // a surrogate
      {"\xf4\x90\x80\x80", false},          // past U+10FFFF
      {"\xe2\x82", false},                  // cut short
      {"\x80", false},                      // a lone continuation
      {std::string_view("a\0b", 3), true},  // NUL is a character
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.valid, base::IsValidUtf8(c.bytes)) << testing::PrintToString(c.bytes);
  // The stray byte becomes U+FFFD, encoded ef bf bd. The literals are split because b would
  // otherwise be read as another hex digit.
  EXPECT_EQ(
      "a\xef\xbf\xbd"
      "b",
      base::SanitizeUtf8("a\x80"
                         "b"));
  EXPECT_EQ("한글", base::SanitizeUtf8("한글"));
}

TEST(TextEncoding, Utf16RoundTripAndSurrogates) {
  const std::string text = "A한\xf0\x9f\x98\x80";
  const auto utf16 = base::Utf8ToUtf16(text);
  ASSERT_TRUE(utf16);
  // U+1F600 less 0x10000 is 0xF600: its top ten bits 0x3D give d83d, its low ten bits 0x200 give
  // de00.
  EXPECT_EQ((std::u16string{u'A', 0xd55c, 0xd83d, 0xde00}), *utf16);
  EXPECT_EQ(text, base::Utf16ToUtf8(*utf16));
  EXPECT_FALSE(base::Utf8ToUtf16("\xff"));
  EXPECT_FALSE(base::Utf16ToUtf8(std::u16string{0xd83d}));
  EXPECT_FALSE(base::Utf16ToUtf8(std::u16string{0xde00, u'a'}));
  EXPECT_FALSE(base::Utf16ToUtf8(std::u16string{0xd83d, u'a'}));
}

TEST(TextEncoding, EucKrRoundTrip) {
  const std::string eucKr = "\xc7\xd1\xb1\xdb";  // "한글"
  EXPECT_EQ("한글", base::EucKrToUtf8(eucKr));
  EXPECT_EQ(eucKr, base::Utf8ToEucKr("한글"));
  EXPECT_EQ("ok 한글!", base::EucKrToUtf8("ok \xc7\xd1\xb1\xdb!"));
  EXPECT_EQ("", base::EucKrToUtf8(""));
  EXPECT_FALSE(base::EucKrToUtf8("\xc7"));              // cut in the middle of a character
  EXPECT_FALSE(base::EucKrToUtf8("\xc7\x41"));          // a second byte out of range
  EXPECT_FALSE(base::Utf8ToEucKr("\xf0\x9f\x98\x80"));  // no code for it
  EXPECT_FALSE(base::Utf8ToEucKr("\xc0\xaf"));          // not UTF-8
}
