// The schema and package answers: what each cached (timestamp, size) pair is answered with, and
// the answer's text, which is written without a document and must be the very text the dump of
// that answer's document gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/serialization/Serializer.h"
#include "server/BalanceRequests.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/RequestFixture.h"
#include "support/TestSupport.h"

namespace halvane::server {
namespace {

using requesttest::Json;

class BalanceRequestsTest : public requesttest::RequestTest {
 protected:
  BalanceRequestsTest() {
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    RegisterBalanceRequests(requests, content.path());
    // Logged in as a new guest, as a client's boot is before it asks.
    user = LogIn("install-1", false);
  }

  // Any file of the content folder, an empty one too.
  void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(content.path() / file.parent_path());
    std::ofstream out(content.path() / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The answer's body text of one request; empty when it has none.
  std::string Send(int32_t protocol, const Json& body) { return SendText(protocol, body).value_or(""); }
};

// The text parses, and dumping what it parses to gives it back byte for byte.
void ExpectDumpText(const std::string& text) {
  ASSERT_FALSE(text.empty());
  const Json parsed = Json::parse(text);
  EXPECT_EQ(parsed.dump(), text);
}

TEST_F(BalanceRequestsTest, EachSchemaIsAnsweredByItsPairInTheTextOfTheAnswersDump) {
  // Bytes of every value, a payload whose Base64 needs padding, and an empty file (no data).
  std::vector<uint8_t> all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> padded{0xfb, 0xff, 0x00, 0x2f};
  WriteFile("balance/Every_Byte.bytes", all);
  WriteFile("balance/Padded.bytes", padded);
  WriteFile("balance/Empty.bytes", {});

  // A first ask (no pair) of every kind of name, in an order other than the names' own.
  Json first = Header();
  first["requestSchema"] = Json{{"Padded", Json::object()},
                                {"Every_Byte", Json{{"Item1", 0}, {"Item2", 0}}},
                                {"Empty", Json::object()},
                                {"Missing", nullptr},
                                {"../balance/Padded", Json::object()},
                                {"Name \"quoted\"\\ and caf\u00e9\n", Json::object()}};
  const std::string text = Send(BalanceProtocol::GetVCBalanceData, first);
  ExpectDumpText(text);
  const Json data = Json::parse(text).at("data");
  ASSERT_EQ(6u, data.size()) << text;
  const struct {
    const char* name;
    int32_t resType;
    const std::vector<uint8_t>* bytes;
  } expected[] = {
      {"Every_Byte", 1, &all},
      {"Padded", 1, &padded},
      {"Empty", 0, nullptr},
      {"Missing", 0, nullptr},
      {"../balance/Padded", 0, nullptr},
      {"Name \"quoted\"\\ and caf\u00e9\n", 0, nullptr},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(data.contains(e.name)) << e.name;
    const Json& answer = data.at(e.name);
    EXPECT_EQ(e.resType, answer.at("resType").get<int32_t>()) << e.name;
    if (e.bytes) {
      EXPECT_GT(answer.at("timestamp").get<int64_t>(), 0) << e.name;
      EXPECT_EQ(*e.bytes,
                base::Base64Decode(answer.at("data").get<std::string>()).value_or(std::vector<uint8_t>()))
          << e.name;
    } else {
      EXPECT_EQ(0, answer.at("timestamp").get<int64_t>()) << e.name;
      EXPECT_TRUE(answer.at("data").is_null()) << e.name;
    }
  }

  // The pairs just handed out are NoChange; a pair off by its size is sent the bytes again.
  const int64_t allStamp = data.at("Every_Byte").at("timestamp").get<int64_t>();
  const int64_t paddedStamp = data.at("Padded").at("timestamp").get<int64_t>();
  Json again = Header();
  again["requestSchema"] = Json{{"Every_Byte", Json{{"Item1", allStamp}, {"Item2", all.size()}}},
                                {"Padded", Json{{"Item1", paddedStamp}, {"Item2", padded.size() + 1}}}};
  const std::string second = Send(BalanceProtocol::GetVCBalanceData, again);
  ExpectDumpText(second);
  const Json data2 = Json::parse(second).at("data");
  EXPECT_TRUE(data2.at("Every_Byte").at("data").is_null());
  EXPECT_EQ(2, data2.at("Every_Byte").at("resType").get<int32_t>());
  EXPECT_EQ(allStamp, data2.at("Every_Byte").at("timestamp").get<int64_t>());
  EXPECT_EQ(1, data2.at("Padded").at("resType").get<int32_t>());
  EXPECT_EQ(paddedStamp, data2.at("Padded").at("timestamp").get<int64_t>());

  // No schema asked: an empty map.
  Json none = Header();
  none["requestSchema"] = Json::object();
  EXPECT_EQ(R"({"data":{}})", Send(BalanceProtocol::GetVCBalanceData, none));
}

TEST_F(BalanceRequestsTest, APackageIsAnsweredByItsPairInTheTextOfTheAnswersDump) {
  MSP_PackageData_StageBalanceData record;
  record.Weapon_Max_Count = 3;
  const std::vector<uint8_t> stage = serialization::Encode(record);
  WriteFile("packages/StageBalanceData/Stage_1.bytes", stage);
  const auto ask = [&](const std::string& key, int64_t timestamp, int64_t size) {
    Json body = Header();
    body["data"] = Json{{"key", key}, {"timestamp", timestamp}, {"size", size}};
    const std::string text = Send(BalanceProtocol::GetStageBalanceData, body);
    ExpectDumpText(text);
    return Json::parse(text).at("data");
  };
  const Json update = ask("Stage_1", 0, 0);
  EXPECT_EQ(1, update.at("resType").get<int32_t>());
  EXPECT_EQ(stage, base::Base64Decode(update.at("data").get<std::string>()).value_or(std::vector<uint8_t>()));
  const int64_t stamp = update.at("timestamp").get<int64_t>();
  const struct {
    const char* key;
    int64_t timestamp;
    int64_t size;
    int32_t resType;
  } cases[] = {
      {"Stage_1", stamp, static_cast<int64_t>(stage.size()), 2},      // the pair handed out
      {"Stage_1", stamp + 1, static_cast<int64_t>(stage.size()), 1},  // another timestamp
      {"Stage_2", 0, 0, 0},                                           // no such package
      {"../Stage_1", 0, 0, 0},                                        // not a plain name
  };
  for (const auto& c : cases) {
    const Json answer = ask(c.key, c.timestamp, c.size);
    EXPECT_EQ(c.resType, answer.at("resType").get<int32_t>()) << c.key;
    EXPECT_EQ(c.resType == 0 ? 0 : stamp, answer.at("timestamp").get<int64_t>()) << c.key;
    EXPECT_EQ(c.resType != 1, answer.at("data").is_null()) << c.key;
  }
}

// A schema's payload is kept with its stamp and Base64 once handed out: a file rewritten with other
// bytes of the same size (a value changed) is answered with those bytes and their own stamp, and
// written back with the first ones is answered as it was first.
TEST_F(BalanceRequestsTest, APayloadRewrittenInPlaceIsAnsweredWithItsNewBytes) {
  const auto encoded = [](int32_t value) {
    SchemaDictionary<MSP_Game_Base> rows;
    rows["Game_Base_Value"] = requesttest::Row<MSP_Game_Base>("Game_Base_Value");
    rows["Game_Base_Value"]->Var_0 = value;
    return serialization::Encode(rows);
  };
  const std::vector<uint8_t> first = encoded(1), second = encoded(2);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_NE(first, second);
  const auto ask = [&] {
    Json body = Header();
    body["requestSchema"] = Json{{"Game_Base", Json::object()}};
    const Json answer = Json::parse(Send(BalanceProtocol::GetVCBalanceData, body)).at("data").at("Game_Base");
    EXPECT_EQ(1, answer.at("resType").get<int32_t>());
    return std::make_pair(answer.at("timestamp").get<int64_t>(),
                          base::Base64Decode(answer.at("data").get<std::string>()).value_or(std::vector<uint8_t>()));
  };
  WriteFile("balance/Game_Base.bytes", first);
  const auto [firstStamp, firstBytes] = ask();
  EXPECT_EQ(first, firstBytes);
  WriteFile("balance/Game_Base.bytes", second);
  const auto [secondStamp, secondBytes] = ask();
  EXPECT_EQ(second, secondBytes);
  EXPECT_NE(firstStamp, secondStamp);
  WriteFile("balance/Game_Base.bytes", first);
  EXPECT_EQ(std::make_pair(firstStamp, first), ask());
}

}  // namespace
}  // namespace halvane::server
