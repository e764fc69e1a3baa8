#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/MSPDictionarySet.h"
#include "data/serialization/Serializer.h"
#include "support/TestSupport.h"

using namespace halvane;
using halvane::serialization::Decode;
using halvane::serialization::Encode;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

RecordPtr<MSP_Game_Base> GameBaseRow(const std::string& key, int32_t value) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = key;
  row->Var_0 = value;
  return row;
}

// Hex of n nils.
std::string NilHex(int n) {
  std::string hex;
  for (int i = 0; i < n; ++i) hex += "c0";
  return hex;
}

TEST(MSPDictionarySetTest, WritesFiftyElementsInSchemaOrderWithNilForAbsent) {
  MSPDictionarySet set;
  set.MSP_Game_Base_Dictionary.emplace();  // present but empty
  set.MSP_MailBox_Dictionary.emplace();
  set.MSP_MailBox_Dictionary->emplace("MailBox_1", nullptr);
  // dc 0032: an array of 50; Game_Base an empty map, 48 nils, MailBox a map holding one nil row.
  EXPECT_EQ(ToHex(Encode(set)),
            "dc0032"
            "80" +
                NilHex(48) +
                "81"
                "a94d61696c426f785f31"
                "c0");
  EXPECT_EQ(ToHex(Encode(std::optional<MSPDictionarySet>())), "c0");
}

TEST(MSPDictionarySetTest, RoundTripsEveryDictionaryInItsPlace) {
  MSPDictionarySet set;
  set.Dictionary<MSP_Game_Base>().emplace();
  set.Dictionary<MSP_Game_Base>()->emplace("Game_Base_B", GameBaseRow("Game_Base_B", 2));
  set.Dictionary<MSP_Game_Base>()->emplace("Game_Base_A", GameBaseRow("Game_Base_A", 1));
  set.Dictionary<MSP_StarGet>().emplace();

  auto decoded = Decode<MSPDictionarySet>(Encode(set));
  ASSERT_TRUE(decoded);
  ASSERT_TRUE(decoded->MSP_Game_Base_Dictionary);
  ASSERT_EQ(decoded->MSP_Game_Base_Dictionary->size(), 2u);
  EXPECT_EQ(decoded->MSP_Game_Base_Dictionary->begin()->first, "Game_Base_B");
  EXPECT_EQ(decoded->MSP_Game_Base_Dictionary->at("Game_Base_A")->Var_0, 1);
  ASSERT_TRUE(decoded->MSP_StarGet_Dictionary);
  EXPECT_TRUE(decoded->MSP_StarGet_Dictionary->empty());
  int present = 0;
  decoded->VisitMembers([&](const char*, const auto& dictionary) { present += dictionary ? 1 : 0; });
  EXPECT_EQ(present, 2);
}

TEST(MSPDictionarySetTest, ShortAndLongArraysRead) {
  struct Case {
    const char* name;
    std::string hex;
    bool gameBase;
    bool reward;
  } cases[] = {
      {"empty array", "90", false, false},
      {"two elements",
       "92"
       "80"
       "80",
       true, true},
      {"one nil",
       "91"
       "c0",
       false, false},
      {"fifty-two elements",
       "dc0034"
       "80" +
           NilHex(49) +
           "a178"
           "81a17801",
       true, false},
  };
  for (const Case& c : cases) {
    auto decoded = Decode<MSPDictionarySet>(FromHex(c.hex));
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(decoded->MSP_Game_Base_Dictionary.has_value(), c.gameBase) << c.name;
    EXPECT_EQ(decoded->MSP_Reward_Base_Dictionary.has_value(), c.reward) << c.name;
    EXPECT_FALSE(decoded->MSP_MailBox_Dictionary) << c.name;
  }
  auto absent = Decode<std::optional<MSPDictionarySet>>(FromHex("c0"));
  ASSERT_TRUE(absent);
  EXPECT_FALSE(*absent);
  std::string error;
  EXPECT_FALSE(Decode<MSPDictionarySet>(FromHex("80"), &error));  // a map is no set
  EXPECT_FALSE(Decode<MSPDictionarySet>(FromHex("91"
                                                "01"),
                                        &error));  // nor is a number a schema map
}

}  // namespace
