// What a request costs the server: long lists refused before any work, repeated entries answered
// once, reads that leave nothing stored, applied requests kept for a bounded time and number, and
// an account that got no heroes getting them once the content has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/RequestFixture.h"
#include "server/RequestLimits.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;

constexpr int64_t TicksPerHour = 3600LL * 10'000'000;

class RequestCostTest : public requesttest::RequestTest {
 protected:
  RequestCostTest() {
    SchemaDictionary<MSP_Game_Base> base;
    base["Game_Base_Energy_ChargeMaxCount"] = std::make_shared<MSP_Game_Base>();
    base["Game_Base_Energy_ChargeMaxCount"]->Key = "Game_Base_Energy_ChargeMaxCount";
    base["Game_Base_Energy_ChargeMaxCount"]->Var_0 = 30;
    Write("Game_Base", serialization::Encode(base));
    OpenStore();
  }
  void WriteDefaultCostumes() {
    SchemaDictionary<MSP_Costume> costumes;
    for (const char* key : {"Costume_1", "Costume_2"}) {
      costumes[key] = std::make_shared<MSP_Costume>();
      costumes[key]->Key = key;
      costumes[key]->IsDefault = 1;
    }
    Write("Costume", serialization::Encode(costumes));
  }
  // A boot of the install, as the account it already is once made.
  void LogIn() {
    const ResponseEnvelope answer = Exchange(BootProtocol::AllInOne, Header());
    ASSERT_EQ(1, answer.rCode);
    user = Json::parse(*answer.json)["login"]["UniqueID"].get<int32_t>();
  }
  int64_t Applied() {
    return requests.WithStore([](AccountStore& s) { return s.AppliedCount(); });
  }
};

TEST_F(RequestCostTest, AListLongerThanTheCapIsRefusedBeforeAnyWork) {
  LogIn();
  const int64_t appliedBefore = Applied();
  Json entry{{"isUserData", false}, {"schema", "Game_Base"}, {"key", "Game_Base_Energy_ChargeMaxCount"}};
  const struct {
    const char* what;
    int32_t protocol;
    const char* member;
    Json list;
  } cases[] = {
      {"14,000 copies of one data entry", PlayerProtocol::GetData, "data",
       Json(std::vector<Json>(14'000, entry))},
      {"user-data keys", PlayerProtocol::GetUserData, "data",
       Json(std::vector<std::string>(RequestLimits::MaxListEntries + 1, "Item_ETC_Gold"))},
      {"a map of schemas", 10003, "requestSchema",
       [] {
         Json schemas = Json::object();
         for (size_t i = 0; i <= RequestLimits::MaxListEntries; ++i)
           schemas["S" + std::to_string(i)] = nullptr;
         return schemas;
       }()},
      {"a list inside a list", PlayerProtocol::GetData, "data",
       Json::array({Json{{"key", Json(std::vector<int>(RequestLimits::MaxListEntries + 1, 0))}}})},
  };
  for (const auto& c : cases) {
    Json body = Header();
    body[c.member] = c.list;
    const ResponseEnvelope answer = Exchange(c.protocol, body);
    EXPECT_EQ(2, answer.rCode) << c.what;
    EXPECT_FALSE(answer.json) << c.what;
    EXPECT_EQ(RequestLimits::ListTooLong, answer.error.value_or("")) << c.what;
  }
  EXPECT_EQ(appliedBefore, Applied());
  // At the cap it is served, and the copies are answered once.
  Json body = Header();
  std::vector<Json> entries(RequestLimits::MaxListEntries - 2, entry);
  entries.push_back(Json{{"isUserData", true}, {"schema", ""}, {"key", "Item_ETC_Gold"}});
  entries.push_back(Json{{"isUserData", true}, {"schema", "Other"}, {"key", "Item_ETC_Gold"}});
  body["data"] = entries;
  const ResponseEnvelope answer = Exchange(PlayerProtocol::GetData, body);
  ASSERT_EQ(1, answer.rCode) << answer.error.value_or("");
  const Json data = Json::parse(*answer.json)["data"];
  ASSERT_EQ(2u, data.size()) << data.dump();
  EXPECT_FALSE(data[0]["balanceData"].is_null());
  EXPECT_EQ("0", data[1]["userData"]);
}

// The store's bytes on disk: the database and its write-ahead journal.
uintmax_t StoreBytes(const std::filesystem::path& dir) {
  uintmax_t total = 0;
  for (const char* name : {"accounts.sqlite3", "accounts.sqlite3-wal"}) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(dir / name, ec);
    if (!ec) total += size;
  }
  return total;
}

TEST(RequestCostFile, AHugeRequestGrowsTheFileByNothingAndAFullOneByLittle) {
  testsupport::TempDir data;
  HubServer hub;
  GameRequests requests(hub);
  ASSERT_TRUE(requests.Open((data.path() / "accounts.sqlite3").string()));
  RegisterBootRequests(requests);
  RegisterPlayerRequests(requests, data.path());
  int sent = 0;
  const auto send = [&](int32_t protocol, const Json& body) {
    RequestEnvelope e;
    e.protocolType = protocol;
    e.json = body.dump();
    e.guid = "g" + std::to_string(++sent);
    return DecodeResponseEnvelope(*requests.Handle("c1", EncodeRequestEnvelope(e)).value);
  };
  Json header{{"userID", 0}, {"instantID", "install-1"}};
  header["userID"] = Json::parse(*send(BootProtocol::AllInOne, header).json)["login"]["UniqueID"];
  Json start = header;  // the account's starting data is made by its first request
  start["data"] = Json::array();
  send(PlayerProtocol::GetUserData, start);
  const uintmax_t before = StoreBytes(data.path());
  Json huge = header;
  huge["data"] = std::vector<Json>(14'000, Json{{"isUserData", false}, {"schema", "Costume"}, {"key", "K"}});
  EXPECT_EQ(2, send(PlayerProtocol::GetData, huge).rCode);
  EXPECT_EQ(before, StoreBytes(data.path()));
  Json full = header;
  full["data"] = Json::array();
  for (size_t i = 0; i < RequestLimits::MaxListEntries; ++i)
    full["data"].push_back(Json{{"isUserData", true}, {"key", "Key_" + std::to_string(i)}});
  EXPECT_EQ(1, send(PlayerProtocol::GetData, full).rCode);
  EXPECT_LT(StoreBytes(data.path()), before + 4 * 1024 * 1024);
}

TEST_F(RequestCostTest, ReadsStoreNothingAndAreAnsweredAgainWhenRepeated) {
  LogIn();  // the account is made: a change, kept for a repeat
  EXPECT_EQ(1, Applied());
  Json keys = Header();
  keys["data"] = Json{"Item_ETC_Energy", "Item_ETC_Gold"};
  const ResponseEnvelope first = Exchange(PlayerProtocol::GetUserData, keys, "read-1");  // starts the account
  ASSERT_EQ(1, first.rCode);
  const int64_t afterStart = Applied();
  // The energy charges as time passes; reading it stores nothing.
  now += 2 * TicksPerHour;
  for (int32_t protocol : {PlayerProtocol::GetUserData, PlayerProtocol::UpdateUserEnergy,
                           PlayerProtocol::GetInventoryDataset, PlayerProtocol::GetHeroDataset}) {
    EXPECT_EQ(1, Exchange(protocol, keys).rCode) << protocol;
  }
  EXPECT_EQ(afterStart, Applied());
  const ResponseEnvelope again = Exchange(PlayerProtocol::GetUserData, keys, "read-2");
  const ResponseEnvelope repeat = Exchange(PlayerProtocol::GetUserData, keys, "read-2");
  EXPECT_EQ(again.json, repeat.json);
  EXPECT_EQ("30", Json::parse(*again.json)["data"]["Item_ETC_Energy"]);
  EXPECT_EQ(afterStart, Applied());
}

TEST_F(RequestCostTest, AppliedRequestsAreKeptForADayAndAFewHundredPerAccount) {
  int effects = 0;
  requests.SetProtocolHandler(3203, [&](RequestContext& c) {
    c.store.SetSetting("effect", std::to_string(++effects));
    return ProtocolAnswer::Ok(Json{{"effect", effects}});
  });
  LogIn();
  for (int i = 0; i < 300; ++i) {
    now += 10'000'000;
    ASSERT_EQ(1, Exchange(3203, Header(), "change-" + std::to_string(i)).rCode);
  }
  EXPECT_EQ(RequestLimits::MaxAppliedPerAccount + 1, Applied());  // and the login's
  // The newest are the ones kept: a repeat of the last gets its answer without a second effect,
  // one of the first is carried out again.
  EXPECT_EQ("{\"effect\":300}", Exchange(3203, Header(), "change-299").json);
  EXPECT_EQ(300, effects);
  Exchange(3203, Header(), "change-0");
  EXPECT_EQ(301, effects);
  // A day later they are all gone but the one just made.
  now += 25 * TicksPerHour;
  Exchange(3203, Header(), "late");
  EXPECT_EQ(1, Applied());
}

TEST_F(RequestCostTest, AnAccountMadeWithoutDefaultHeroesGetsThemOnceTheContentHasThem) {
  LogIn();
  Json keys = Header();
  keys["data"] = Json{"CurrentHeroTeam_0"};
  EXPECT_EQ("{}", Json::parse(*Exchange(PlayerProtocol::GetUserData, keys).json)["data"].dump());
  EXPECT_EQ(0u, Json::parse(*Exchange(PlayerProtocol::GetHeroDataset, Header()).json)["Items"].size());

  WriteDefaultCostumes();
  LogIn();  // the next boot
  EXPECT_EQ("[0,-1,-1,-1,-1]",
            Json::parse(*Exchange(PlayerProtocol::GetUserData, keys).json)["data"]["CurrentHeroTeam_0"]);
  for (int round = 0; round < 2; ++round)
    EXPECT_EQ(2u, Json::parse(*Exchange(PlayerProtocol::GetHeroDataset, Header()).json)["Items"].size());
}

}  // namespace
