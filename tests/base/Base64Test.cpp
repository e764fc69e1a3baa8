#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

TEST(Base64, LongTextsDecodeAsTheirCharactersRead) {
  // Long texts go a group at a time until a blank, padding or a stray character; every such place
  // must read as in a short text. Every byte value, at every length up to a few groups past 256.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 270; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
  for (size_t size = 0; size <= bytes.size(); ++size) {
    const std::vector<uint8_t> plain(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
    const std::string text = base::Base64Encode(plain);
    ASSERT_EQ((size + 2) / 3 * 4, text.size());
    ASSERT_EQ(plain, base::Base64Decode(text)) << size;
  }
  const std::vector<uint8_t> plain(bytes.begin(), bytes.begin() + 100);
  const std::string text = base::Base64Encode(plain);  // 136 characters, two of them padding
  struct Case {
    const char* name;
    std::string text;
    bool reads;
  };
  const Case cases[] = {
      {"blank inside a late group", text.substr(0, 81) + " \r\n" + text.substr(81), true},
      {"blank between late groups", text.substr(0, 80) + "\t" + text.substr(80), true},
      {"blanks after every character",
       [&] {
         std::string spaced;
         for (char c : text) spaced += std::string(1, c) + "\n";
         return spaced;
       }(),
       true},
      {"stray character in a late group", text.substr(0, 82) + "!" + text.substr(83), false},
      {"padding in a late group", text.substr(0, 82) + "=" + text.substr(83), false},
      {"last character missing", text.substr(0, text.size() - 1), false},
      {"a group after the padding", text + "Zm9v", false},
      {"URL-safe alphabet", text.substr(0, 60) + "-_" + text.substr(62), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = base::Base64Decode(c.text);
    EXPECT_EQ(c.reads, decoded.has_value());
    if (c.reads && decoded) {
      EXPECT_EQ(plain, *decoded);
    }
  }
}

TEST(Base64, EveryPlaceOfALongTextReadsAsTheRules) {
  // Long texts are read several groups at a time: a blank, a stray character or padding at any
  // place of such a stretch must read as the character-by-character rules do.
  std::vector<uint8_t> plain;
  for (int i = 0; i < 60; ++i) plain.push_back(static_cast<uint8_t>(i * 53 + 7));
  const std::string text = base::Base64Encode(plain);  // 80 characters, no padding
  for (size_t at = 0; at < text.size(); ++at) {
    SCOPED_TRACE(at);
    std::string blank = text;
    blank.insert(at, 1, '\n');
    EXPECT_EQ(plain, base::Base64Decode(blank));
    for (const char stray : {'!', '=', '\x80', '-'}) {
      std::string bad = text;
      bad[at] = stray;
      // Padding in the last place only shortens the last group.
      if (stray == '=' && at + 1 == text.size()) continue;
      EXPECT_FALSE(base::Base64Decode(bad)) << stray;
    }
  }
}

TEST(Base64, EncodesEveryByteAtEveryPlaceAsTheAlphabetSays) {
  // Against a character-at-a-time reference: every byte value in each of a group's three places,
  // at every length of a few groups (a whole group, then one or two bytes and their padding).
  const auto reference = [](const std::vector<uint8_t>& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
      const size_t n = std::min<size_t>(3, bytes.size() - i);
      const uint32_t v = uint32_t{bytes[i]} << 16 | (n > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                         (n > 2 ? uint32_t{bytes[i + 2]} : 0);
      text += alphabet[v >> 18];
      text += alphabet[v >> 12 & 63];
      text += n > 1 ? alphabet[v >> 6 & 63] : '=';
      text += n > 2 ? alphabet[v & 63] : '=';
    }
    return text;
  };
  for (int place = 0; place < 3; ++place) {
    std::vector<uint8_t> bytes;
    for (int value = 0; value < 256; ++value) {
      bytes.insert(bytes.end(), {0x5a, 0xa5, 0x0f});
      bytes[bytes.size() - 3 + static_cast<size_t>(place)] = static_cast<uint8_t>(value);
    }
    EXPECT_EQ(reference(bytes), base::Base64Encode(bytes)) << place;
  }
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reference(bytes), base::Base64Encode(bytes));
    bytes.push_back(static_cast<uint8_t>(i * 53 + 200));
  }
}
