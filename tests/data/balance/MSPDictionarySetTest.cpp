#include "data/balance/MSPDictionarySet.h"

#include <gtest/gtest.h>

#include "data/balance/StoreFixtures.h"
#include "data/serialization/Serializer.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using serialization::Decode;
using serialization::Encode;
using testsupport::FromHex;
using testsupport::ToHex;

std::string Repeat(std::string_view hex, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += hex;
  return out;
}

TEST(MSPDictionarySet, WritesFiftyElementsAbsentOrEmpty) {
  MSPDictionarySet set;
  EXPECT_EQ("dc0032" + Repeat("c0", 50), ToHex(Encode(set)));
  ForEachSchemaType([&]<class T>() { set.Dictionary<T>().emplace(); });
  EXPECT_EQ("dc0032" + Repeat("80", 50), ToHex(Encode(set)));
}

TEST(MSPDictionarySet, EachSchemaAtItsPlace) {
  MSPDictionarySet set;
  set.Dictionary<MSP_Game_Base>() = testing::Rows<MSP_Game_Base>({"Game_Base_A"});
  set.Dictionary<MSP_MailBox>() = testing::Rows<MSP_MailBox>({"MailBox_B", "MailBox_A"});
  const std::vector<uint8_t> bytes = Encode(set);
  const std::string hex = ToHex(bytes);
  EXPECT_EQ("dc0032" + ToHex(serialization::EncodeSchema(*set.MSP_Game_Base_Dictionary)) + Repeat("c0", 48) +
                ToHex(serialization::EncodeSchema(*set.MSP_MailBox_Dictionary)),
            hex);
  const std::optional<MSPDictionarySet> back = Decode<MSPDictionarySet>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<std::string>{"Game_Base_A"}, testing::KeysOf(*back->MSP_Game_Base_Dictionary));
  EXPECT_EQ((std::vector<std::string>{"MailBox_B", "MailBox_A"}),
            testing::KeysOf(*back->MSP_MailBox_Dictionary));
  EXPECT_FALSE(back->MSP_Shop_Dictionary.has_value());
}

TEST(MSPDictionarySet, ShortAndLongArrays) {
  const std::optional<MSPDictionarySet> shortSet = Decode<MSPDictionarySet>(FromHex("91 80"));
  ASSERT_TRUE(shortSet);
  EXPECT_TRUE(shortSet->MSP_Game_Base_Dictionary && shortSet->MSP_Game_Base_Dictionary->empty());
  EXPECT_FALSE(shortSet->MSP_Reward_Base_Dictionary.has_value());
  EXPECT_FALSE(shortSet->MSP_MailBox_Dictionary.has_value());
  const std::optional<MSPDictionarySet> longSet =
      Decode<MSPDictionarySet>(FromHex("dc0033" + Repeat("c0", 49) + "80" + "a178"));
  ASSERT_TRUE(longSet);
  EXPECT_TRUE(longSet->MSP_MailBox_Dictionary && longSet->MSP_MailBox_Dictionary->empty());
}

}  // namespace
}  // namespace halvane
