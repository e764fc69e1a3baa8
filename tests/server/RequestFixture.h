#pragma once
// The ground the local server's request suites stand on: a store in memory behind a hub that never
// starts, balance schemas written into a content folder of the test's own, a guest account logged
// in the way a client's boot does it, and requests sent in the client's envelopes with the header
// every request carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/AccountStore.h"
#include "server/AdRequests.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "support/TestSupport.h"

namespace halvane::server::requesttest {

using Json = nlohmann::ordered_json;

// The fixture's clock starts here; suites move `now` to step through days and waits.
inline constexpr int64_t StartTicks = 639000000000000000;

// A balance row with only its key set.
template <class T>
RecordPtr<T> Row(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// The app version a header names: a type of its own, so that a user id handed to Header() by
// habit (the suites' own helpers took one) does not compile as a version.
struct AppVersion {
  int32_t value = 181;
};

class RequestTest : public ::testing::Test {
 protected:
  RequestTest() : requests(hub, [this] { return now; }) {}

  // Opens the store in memory with the boot's and the account's requests; a suite registers its
  // own groups after this and before it logs in.
  void OpenStore() {
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    RegisterPlayerRequests(requests, content.path());
  }
  // Logs a new guest account in from the install and, with `start`, starts it as a client's first
  // hero list does (its starting heroes and team); the account's id.
  int32_t LogIn(const std::string& install = "install-1", bool start = true) {
    const int32_t id = Send(BootProtocol::AllInOne, HeaderOf(0, install))["login"]["UniqueID"].get<int32_t>();
    if (start) Send(PlayerProtocol::GetHeroDataset, HeaderOf(id, install));
    return id;
  }

  void Write(const std::string& schema, const std::vector<uint8_t>& bytes) {
    ASSERT_FALSE(bytes.empty()) << schema;
    std::filesystem::create_directories(content.path() / "balance");
    std::ofstream out(content.path() / "balance" / (schema + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  template <class T>
  void WriteRows(const std::string& schema, const SchemaDictionary<T>& rows) {
    Write(schema, serialization::Encode(rows));
  }

  // The game-base row that lets the ad `adKey` be watched once a day, written as the only game-base
  // row of the content.
  void WriteOneViewADay(const std::string& adKey) {
    SchemaDictionary<MSP_Game_Base> gameBase;
    gameBase[adKey] = Row<MSP_Game_Base>(adKey);
    gameBase[adKey]->Var_2 = std::vector<int32_t>{1, 1, 1};
    WriteRows("Game_Base", gameBase);
  }
  // Opens the store with the ad requests on a ledger of their own; the ledger, for the requests a
  // suite registers next that count views.
  std::shared_ptr<AdLedger> OpenStoreWithAds() {
    OpenStore();
    auto ledger = std::make_shared<AdLedger>(content.path());
    RegisterAdRequests(requests, ledger);
    return ledger;
  }

  void Hold(const std::string& key, const std::string& value) {
    requests.WithStore([&](AccountStore& s) { s.SetPlayerData(user, key, value); });
  }
  std::string Held(const std::string& key) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerData(user, key).value_or(""); });
  }
  std::vector<AccountStore::PlayerRecord> Records(int32_t kind) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerRecords(user, kind); });
  }

  static Json HeaderOf(int32_t id, const std::string& install, AppVersion appVersion = {}) {
    return Json{{"userID", id},
                {"serverID", 10000},
                {"instantID", install},
                {"realDeviceID", install},
                {"socialType", "Guest"},
                {"socialID", ""},
                {"platform", "Android"},
                {"appID", 100},
                {"appVersion", appVersion.value},
                {"localization", "English"}};
  }
  Json Header(AppVersion appVersion = {}) const { return HeaderOf(user, "install-1", appVersion); }

  // Sends one request on the install's own connection and checks its answer code; the answer's
  // body (null when it has none). A request id given is sent as it is, to replay a request.
  Json Send(int32_t protocol, Json body, int32_t expectCode = 1, std::string guid = {}) {
    const std::optional<std::string> text = SendText(protocol, std::move(body), expectCode, std::move(guid));
    return text ? Json::parse(*text) : Json();
  }
  // The same, with the answer's body text as the server wrote it (none when it has none).
  std::optional<std::string> SendText(int32_t protocol, Json body, int32_t expectCode = 1,
                                      std::string guid = {}) {
    const std::optional<ResponseEnvelope> answer = Deliver(protocol, body, std::move(guid));
    if (!answer) return std::nullopt;
    EXPECT_EQ(expectCode, answer->rCode) << body.dump() << " " << answer->error.value_or("");
    return answer->json;
  }
  // The same, with the whole answer whatever its code, for a suite that reads the code and the
  // error itself (code 0 when the server gave no envelope, a failure already reported).
  ResponseEnvelope Exchange(int32_t protocol, const Json& body, std::string guid = {}) {
    return Deliver(protocol, body, std::move(guid)).value_or(ResponseEnvelope{});
  }
  std::optional<ResponseEnvelope> Deliver(int32_t protocol, const Json& body, std::string guid) {
    RequestEnvelope e;
    e.protocolType = protocol;
    e.json = body.dump();
    e.guid = guid.empty() ? "request-" + std::to_string(++sent) : std::move(guid);
    const MethodResult result =
        requests.Handle("c-" + body.value("instantID", std::string()), EncodeRequestEnvelope(e));
    EXPECT_FALSE(result.error);
    if (result.error || !result.value) return std::nullopt;
    return DecodeResponseEnvelope(*result.value);
  }

  testsupport::TempDir content;
  int64_t now = StartTicks;
  HubServer hub;  // never started
  GameRequests requests;
  int32_t user = 0;
  int sent = 0;
};

}  // namespace halvane::server::requesttest
