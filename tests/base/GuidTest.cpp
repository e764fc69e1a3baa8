/*
 * Checks that one GUID value survives its text forms, its 16-byte layout and parsing, and that new
 * GUIDs are random. The first test parses a reference value once and compares the later forms with
 * it.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/Guid.h"

using base::Guid;

TEST(Guid, TextFormsAndParse) {
  const auto g = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  ASSERT_TRUE(g);
  EXPECT_EQ("0f8fad5bd9cb469fa16570867728950e", g->ToString('N'));
  EXPECT_EQ("0f8fad5b-d9cb-469f-a165-70867728950e", g->ToString());
  EXPECT_EQ("{0f8fad5b-d9cb-469f-a165-70867728950e}", g->ToString('B'));
  EXPECT_EQ("00000000000000000000000000000000", Guid::Empty().ToString('N'));
  // The binary layout stores the first three groups little-endian.
  const auto bytes = g->ToByteArray();
  // Group d9cb is stored as cb d9, so index 4 holds 0xcb, while from index 8 on the bytes follow
  // the text order.
  EXPECT_EQ(0x5b, bytes[0]);
  EXPECT_EQ(0xcb, bytes[4]);
  EXPECT_EQ(0x9f, bytes[6]);
  EXPECT_EQ(0xa1, bytes[8]);
  EXPECT_EQ(*g, Guid::FromByteArray(bytes));

  const char* accepted[] = {"0f8fad5bd9cb469fa16570867728950e", " {0f8fad5b-d9cb-469f-a165-70867728950e} ",
                            "(0F8FAD5B-D9CB-469F-A165-70867728950E)"};
  for (const char* text : accepted) EXPECT_EQ(g, Guid::Parse(text)) << text;
  // In order: empty, 31 digits, a letter outside hex, a hyphen one place late, mismatched
  // brackets, 33 digits.
  const char* rejected[] = {"",
                            "0f8fad5bd9cb469fa16570867728950",
                            "0f8fad5b-d9cb-469f-a165-70867728950g",
                            "0f8fad5bd-9cb-469f-a165-70867728950e",
                            "{0f8fad5b-d9cb-469f-a165-70867728950e)",
                            "0f8fad5bd9cb469fa16570867728950e0"};
  for (const char* text : rejected) EXPECT_FALSE(Guid::Parse(text)) << text;
}

TEST(Guid, NewGuidIsRandomVersionFour) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string text = Guid::NewGuid().ToString();
    // Index 14 (8+1+4+1) opens the third group, the version digit. Index 19 opens the fourth,
    // whose top two bits are 10, hence 8, 9, a or b.
    EXPECT_EQ('4', text[14]) << text;
    EXPECT_NE(std::string::npos, std::string("89ab").find(text[19])) << text;
    seen.insert(text);
  }
  EXPECT_EQ(64u, seen.size());
  EXPECT_FALSE(Guid::NewGuid().IsEmpty());
}
