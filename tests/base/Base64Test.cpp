#include <gtest/gtest.h>

#include "base/Base64.h"

TEST(Base64, KnownAnswersRoundTrip) {
  // The test vectors of RFC 4648, section 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(encoded, base::Base64Encode(std::string_view(plain)));
    const auto decoded = base::Base64Decode(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(plain, std::string(decoded->begin(), decoded->end()));
  }
  const std::vector<uint8_t> high = {0xfb, 0xff, 0x00, 0xfe};
  EXPECT_EQ("+/8A/g==", base::Base64Encode(high));
  EXPECT_EQ(high, base::Base64Decode("+/8A/g=="));
  // Line breaks and blanks are skipped, as the original does.
  EXPECT_EQ(high, base::Base64Decode(" +/8A\r\n/g= =\n"));
}

TEST(Base64, RejectsMalformedText) {
  const char* bad[] = {"Zg",   "Zg=", "Z===",  "=Zg=",  "Zg==Zg==", "Zm9v!A==",
                       "Zg=A", "Zm9", "Zm9vY", "Zg===", "-_8A",     "Zm9v\x80\x80\x80\x80"};
  for (const char* text : bad) EXPECT_FALSE(base::Base64Decode(text)) << text;
}
