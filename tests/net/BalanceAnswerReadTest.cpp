// The payload answers' own readers (the balance schemas, the packages) against the general reader of
// answers: on the text the server writes they read the same answer, and any other text is left to
// the general reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/SaveJson.h"

namespace halvane {
namespace {

// The answer as one line of text to compare two readings by.
std::string Shown(const std::optional<RES_General_GetVCBalanceData>& answer) {
  // A missing answer and an answer without data get different texts, so a reader that mixes them
  // up fails the comparison.
  if (!answer) return "no answer";
  if (!answer->data) return "no data";
  std::string out;
  for (const auto& [name, schema] : *answer->data) {
    // An entry named A with type 1, timestamp 1 and no data becomes "A=1/1/null;".
    out += name + "=" + std::to_string(schema.resType) + "/" + std::to_string(schema.timestamp) + "/";
    if (!schema.data) {
      out += "null";
    } else {
      // Bytes are written as decimal numbers with a dot after each: "AAECAwT/" decodes to
      // "0.1.2.3.4.255.". Empty data adds nothing here and so stays distinct from "null".
      for (const uint8_t b : *schema.data) out += std::to_string(b) + ".";
    }
    out += ";";
  }
  return out;
}

// What the general reader makes of the text, or the error it raises.
std::string General(const std::string& text) {
  try {
    return Shown(SaveJson::Deserialize<RES_General_GetVCBalanceData>(text));
  } catch (const std::exception& e) {
    // The message is part of the result, so two readings that both fail are equal only if they
    // fail with the same words.
    return std::string("error: ") + e.what();
  }
}

// The same text read through AnswerBodyReader, with errors caught and written as General writes
// them, so the two strings can be compared directly.
std::string Either(const std::string& text) {
  try {
    return Shown(AnswerBodyReader<RES_General_GetVCBalanceData>::Read(text));
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(BalanceAnswerRead, TheServersTextReadsAsTheGeneralReaderReadsIt) {
  // These cover an empty map, null and empty data, base64 with its two special characters ("+/8="
  // is 251, 255), and the limits of the numbers: the lowest and highest 64-bit timestamp and the
  // highest 32-bit type.
  const std::vector<std::string> dumped = {
      R"({"data":{}})",
      R"({"data":{"Hero_Base":{"resType":1,"timestamp":4611686018427387904,"data":"AAECAwT/"}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"+/8="},"B_2":{"resType":2,"timestamp":7,"data":null},)"
      R"("c":{"resType":0,"timestamp":0,"data":null},"D":{"resType":1,"timestamp":9,"data":""}}})",
      R"({"data":{"Neg":{"resType":-1,"timestamp":-9223372036854775808,"data":"QQ=="}}})",
      R"({"data":{"Max":{"resType":2147483647,"timestamp":9223372036854775807,"data":null}}})",
  };
  for (const std::string& text : dumped) {
    const std::optional<RES_General_GetVCBalanceData> own = ReadDumpedBalanceAnswer(text);
    // The direct reader has to accept the text itself. Through AnswerBodyReader a refusal would go
    // unnoticed, because the general reader would step in and give the same answer.
    ASSERT_TRUE(own) << text;
    EXPECT_EQ(General(text), Shown(own)) << text;
  }
}

// Two things must hold for each text: the direct reader declines it, and the whole road through
// AnswerBodyReader ends just as the general reader does, be it in a value or in an error.
TEST(BalanceAnswerRead, AnyOtherTextIsTheGeneralReadersToReadOrRefuse) {
  // The first group differs in small ways from the server's own form: a space, another order or
  // case of fields, an extra or absent field, an escaped character, a repeated name. The second
  // group holds numbers one past their limit, such as 2147483648 for a 32-bit type, broken base64
  // and text with brackets missing or left over.
  const std::vector<std::string> others = {
      // Readable JSON in another layout or spelling.
      R"( {"data":{}})",
      R"({"data":{} })",
      R"({"data":null})",
      R"({"data":{"A":{"timestamp":1,"resType":1,"data":null}}})",
      R"({"data":{"A":{"ResType":1,"timestamp":1,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":null,"more":0}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1}}})",
      R"({"data":{"A\u0042":{"resType":1,"timestamp":1,"data":null}}})",
      R"({"data":{"A B":{"resType":1,"timestamp":1,"data":null}}})",
      R"({"data":{"":{"resType":1,"timestamp":1,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"QQ\u003d\u003d"}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"QQ =="}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"QUJD    REVG"}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"QQ==\r\n\t "}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"QQ\"=="}}})",
      "{\"data\":{\"A\":{\"resType\":1,\"timestamp\":1,\"data\":\"QUJD\n\n\n\nREVG\"}}}",
      R"({"data":{"A":{"resType":1,"timestamp":1.0,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1e3,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":-0,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":"1","data":null}}})",
      R"({"data":{"A":{"resType":true,"timestamp":1,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":null},"A":{"resType":2,"timestamp":2,"data":null}}})",
      R"({"other":1,"data":{}})",
      // Out of range, malformed or cut short.
      R"({"data":{"A":{"resType":2147483648,"timestamp":1,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":9223372036854775808,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":01,"data":null}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"Q"}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":"Q=Q="}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":null}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":null}}}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":null},}})",
      R"({"data":{"A":{"resType":1,"timestamp":1,"data":null}}}x)",
      R"({"data":{"A":{"resType":1,"timestamp":)",
      "",
  };
  for (const std::string& text : others) {
    // Declining means returning nothing, not throwing: a throw here would escape the helpers that
    // catch errors and end the test.
    EXPECT_FALSE(ReadDumpedBalanceAnswer(text)) << text;
    EXPECT_EQ(General(text), Either(text)) << text;
  }
}

// The package answers take the same road: a single package's item and the heroes' named items.
std::string ShownItem(const std::optional<RES_GetPackageData>& item) {
  // Here "null" stands for a missing item, while an item that is present but has null data ends in
  // "/null", as in "2/7/null".
  if (!item) return "null";
  std::string out = std::to_string(item->resType) + "/" + std::to_string(item->timestamp) + "/";
  if (!item->data) return out + "null";
  for (const uint8_t b : *item->data) out += std::to_string(b) + ".";
  return out;
}

// Works for package answers whose data member is a single optional item. An answer of
// {"data":null} gives "null", and no answer at all gives "no answer".
template <class Answer>
std::string ShownPackage(const std::optional<Answer>& answer) {
  return answer ? ShownItem(answer->data) : "no answer";
}

// Joins the items in the order the map yields them, with the same three-way split between no
// answer, no data and an empty map, which gives an empty string.
std::string ShownHeroes(const std::optional<RES_GetPackageData_IngameHeroData>& answer) {
  if (!answer) return "no answer";
  if (!answer->data) return "no data";
  std::string out;
  for (const auto& [name, item] : *answer->data) out += name + "=" + ShownItem(item) + ";";
  return out;
}

// Takes the reading as a callable so that it runs inside the try. Passed as a finished string, it
// would throw before this function was entered.
template <class Read>
std::string Caught(Read read) {
  try {
    return read();
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(PackageAnswerRead, TheServersTextReadsAsTheGeneralReaderReadsIt) {
  using Chapter = RES_GetPackageData_ChapterMonsterData;
  // The same item shape as one balance schema, but directly under "data" with no name around it.
  const std::vector<std::string> single = {
      R"({"data":{"resType":1,"timestamp":638000000000000000,"data":"AAECAwT/"}})",
      R"({"data":{"resType":2,"timestamp":7,"data":null}})",
      R"({"data":{"resType":0,"timestamp":0,"data":""}})",
  };
  for (const std::string& text : single) {
    const std::optional<RES_GetPackageData> own = ReadDumpedPackageAnswer(text);
    ASSERT_TRUE(own) << text;
    // The direct reader returns the bare item and the general one the answer around it, so the two
    // sides need different helpers to arrive at the same text, such as "2/7/null" for the second
    // case.
    EXPECT_EQ(Caught([&] { return ShownPackage(SaveJson::Deserialize<Chapter>(text)); }), ShownItem(own))
        << text;
  }
  // Heroes come as a map of names to items, which may be empty. The second text gives
  // "Costume_1_1001=1/5/251.255.;H2=2/6/null;" if the map yields its names in that order.
  const std::vector<std::string> heroes = {
      R"({"data":{}})",
      R"({"data":{"Costume_1_1001":{"resType":1,"timestamp":5,"data":"+/8="},"H2":{"resType":2,"timestamp":6,"data":null}}})",
  };
  for (const std::string& text : heroes) {
    const auto own = ReadDumpedHeroPackageAnswer(text);
    ASSERT_TRUE(own) << text;
    EXPECT_EQ(
        Caught([&] { return ShownHeroes(SaveJson::Deserialize<RES_GetPackageData_IngameHeroData>(text)); }),
        ShownHeroes(own))
        << text;
  }
}

TEST(PackageAnswerRead, AnyOtherTextIsTheGeneralReadersToReadOrRefuse) {
  using Floor = RES_GetPackageData_FloorMapData;
  // Each text breaks the expected form in one place: null data, swapped fields, a space or an
  // escape in the base64, a trailing space, a lone base64 character, or a bracket too few or too
  // many.
  const std::vector<std::string> others = {
      R"({"data":null})",
      R"({"data":{"timestamp":1,"resType":1,"data":null}})",
      R"({"data":{"resType":1,"timestamp":1,"data":"QQ =="}})",
      R"({"data":{"resType":1,"timestamp":1,"data":"QQ\u003d\u003d"}})",
      R"({"data":{"resType":1,"timestamp":1,"data":null}} )",
      R"({"data":{"resType":1,"timestamp":1,"data":"Q"}})",
      R"({"data":{"resType":1,"timestamp":1,"data":null})",
      R"({"data":{"resType":1,"timestamp":1,"data":null}}})",
      "",
  };
  for (const std::string& text : others) {
    EXPECT_FALSE(ReadDumpedPackageAnswer(text)) << text;
    // Both sides are wrapped, because some of these texts may be refused with an error, and then
    // the messages are what gets compared.
    EXPECT_EQ(Caught([&] { return ShownPackage(SaveJson::Deserialize<Floor>(text)); }),
              Caught([&] { return ShownPackage(AnswerBodyReader<Floor>::Read(text)); }))
        << text;
  }
  // The hero map adds a case that a single item cannot have: the same name twice. How to settle it
  // is left to the general reader, so the direct one must not pick an entry itself.
  const std::vector<std::string> heroOthers = {
      R"({"data":null})",
      R"({"data":{"H":{"resType":1,"timestamp":1,"data":null},"H":{"resType":2,"timestamp":2,"data":null}}})",
      R"({"data":{"H":{"resType":1,"timestamp":1,"data":"QQ=Q"}}})",
      R"({"data":{"H":{"resType":1,"timestamp":1,"data":null}}}x)",
  };
  for (const std::string& text : heroOthers) {
    EXPECT_FALSE(ReadDumpedHeroPackageAnswer(text)) << text;
    EXPECT_EQ(
        Caught([&] { return ShownHeroes(SaveJson::Deserialize<RES_GetPackageData_IngameHeroData>(text)); }),
        Caught([&] { return ShownHeroes(AnswerBodyReader<RES_GetPackageData_IngameHeroData>::Read(text)); }))
        << text;
  }
}

}  // namespace
}  // namespace halvane
