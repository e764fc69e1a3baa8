/*
 * Checks how a set of fifty optional schema dictionaries is written as one MessagePack array and
 * read back. The tests fill a set, encode it through the formatter that GeneratedResolver hands
 * out and compare hex text, then decode bytes and look at which dictionaries are present. Absent
 * (nil) and present but empty (an empty map) have to stay apart on the way out and back. The last
 * test holds the templated Encode and Decode to the same bytes.
 */
#include "data/balance/MSPDictionarySet.h"

#include <gtest/gtest.h>

#include "data/balance/GeneratedResolver.h"
#include "data/balance/StoreFixtures.h"
#include "data/serialization/FormatterResolver.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using serialization::DecodeWith;
using serialization::EncodeWith;
using testsupport::FromHex;
using testsupport::ToHex;

std::string Repeat(std::string_view hex, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += hex;
  return out;
}

const serialization::IFormatter& SetFormatter() {
  return *GeneratedResolver::Instance().GetFormatter<MSPDictionarySet>();
}

// Folds two outcomes into nullopt: a failed decode, and a nil that decodes to an empty any. A test
// that needs the error text calls DecodeWith itself.
std::optional<MSPDictionarySet> DecodeSet(const std::vector<uint8_t>& bytes) {
  std::optional<std::any> value = DecodeWith(SetFormatter(), bytes);
  if (!value || !value->has_value()) return std::nullopt;
  return std::any_cast<MSPDictionarySet>(*value);
}

TEST(MSPDictionarySet, WritesFiftyElementsAbsentOrEmpty) {
  MSPDictionarySet set;
  // dc is the array header with a two-byte count, and 0032 is 50; the one-byte header stops at 15
  // elements.
  EXPECT_EQ("dc0032" + Repeat("c0", 50), ToHex(EncodeWith(SetFormatter(), std::any(set))));
  ForEachSchemaType([&]<class T>() { set.Dictionary<T>().emplace(); });
  EXPECT_EQ("dc0032" + Repeat("80", 50), ToHex(EncodeWith(SetFormatter(), std::any(set))));
  EXPECT_EQ("c0", ToHex(EncodeWith(SetFormatter(), std::any())));
}

TEST(MSPDictionarySet, EachSchemaAtItsPlace) {
  MSPDictionarySet set;
  set.Dictionary<MSP_Game_Base>() = testing::Rows<MSP_Game_Base>({"Game_Base_A"});
  set.Dictionary<MSP_MailBox>() = testing::Rows<MSP_MailBox>({"MailBox_B", "MailBox_A"});
  const std::vector<uint8_t> bytes = EncodeWith(SetFormatter(), std::any(set));
  // One map, 48 nils and another map make 50, which pins these two schemas to the first and the
  // last place.
  EXPECT_EQ("dc0032" + ToHex(serialization::EncodeSchema(*set.MSP_Game_Base_Dictionary)) + Repeat("c0", 48) +
                ToHex(serialization::EncodeSchema(*set.MSP_MailBox_Dictionary)),
            ToHex(bytes));
  const std::optional<MSPDictionarySet> back = DecodeSet(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<std::string>{"Game_Base_A"}, testing::KeysOf(*back->MSP_Game_Base_Dictionary));
  EXPECT_EQ((std::vector<std::string>{"MailBox_B", "MailBox_A"}),
            testing::KeysOf(*back->MSP_MailBox_Dictionary));
  EXPECT_FALSE(back->MSP_Shop_Dictionary.has_value());
}

TEST(MSPDictionarySet, ShortLongAndBrokenArrays) {
  // An array of one element: the first place gets the empty map, and the places after it stay
  // absent without failing the read.
  const std::optional<MSPDictionarySet> shortSet = DecodeSet(FromHex("91 80"));
  ASSERT_TRUE(shortSet);
  EXPECT_TRUE(shortSet->MSP_Game_Base_Dictionary && shortSet->MSP_Game_Base_Dictionary->empty());
  EXPECT_FALSE(shortSet->MSP_Reward_Base_Dictionary.has_value());
  EXPECT_FALSE(shortSet->MSP_MailBox_Dictionary.has_value());
  // 0033 announces 51 elements: 49 nils, an empty map in the fiftieth place and a string x beyond
  // the last schema, which is passed over.
  const std::optional<MSPDictionarySet> longSet =
      DecodeSet(FromHex("dc0033" + Repeat("c0", 49) + "80" + "a178"));
  ASSERT_TRUE(longSet);
  EXPECT_TRUE(longSet->MSP_MailBox_Dictionary && longSet->MSP_MailBox_Dictionary->empty());
  std::string error;
  // The integer 7 sits in the second place, where a map or nil belongs; the error names the
  // dictionary of that place.
  EXPECT_EQ(std::nullopt, DecodeWith(SetFormatter(), FromHex("92 c0 07"), &error));
  EXPECT_NE(std::string::npos, error.find("MSP_Reward_Base_Dictionary")) << error;
}

// The compiled formatter (serialization::Encode / Decode) and the run-time one agree byte for
// byte, and an absent set is nil in both.
TEST(MSPDictionarySet, CompiledFormatterMatchesTheTable) {
  MSPDictionarySet set;
  set.Dictionary<MSP_Game_Base>() = testing::Rows<MSP_Game_Base>({"Game_Base_B", "Game_Base_A"});
  set.Dictionary<MSP_StarGet>().emplace();
  const std::vector<uint8_t> compiled = serialization::Encode(set);
  EXPECT_EQ(ToHex(EncodeWith(SetFormatter(), std::any(set))), ToHex(compiled));
  EXPECT_EQ("c0", ToHex(serialization::Encode(std::optional<MSPDictionarySet>())));
  const std::optional<MSPDictionarySet> back = serialization::Decode<MSPDictionarySet>(compiled);
  ASSERT_TRUE(back);
  EXPECT_EQ((std::vector<std::string>{"Game_Base_B", "Game_Base_A"}),
            testing::KeysOf(*back->MSP_Game_Base_Dictionary));
  EXPECT_TRUE(back->MSP_StarGet_Dictionary && back->MSP_StarGet_Dictionary->empty());
  EXPECT_FALSE(back->MSP_MailBox_Dictionary);
  EXPECT_FALSE(serialization::Decode<MSPDictionarySet>(FromHex("80")));  // a map is no set
}

}  // namespace
}  // namespace halvane
