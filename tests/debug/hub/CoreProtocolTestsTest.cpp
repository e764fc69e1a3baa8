// The hub's protocol smoke tests against the local server: the balance reload's cache and store
// writes, the receive-all's second request, and the login's keeping only a Success answer.
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "DebugHubFixture.h"
#include "base/Base64.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "hub/Core.h"

namespace halvane::debughubtest {
namespace {

using Json = nlohmann::ordered_json;

// Runs the hub's protocol test hooks and judges them by what reached the server and by what the
// hub stored afterwards. A test puts an answer in place with Record, starts a hook, steps the host
// until it is done and then reads Seen.
class CoreProtocolTestsTest : public DebugHubTest {
 protected:
  // Every request the server gets, by protocol, with its body.
  void BeforeServerStarts() override {}
  // A later call for the same protocol puts a new answer in place, while seen goes on growing
  // across both.
  void Record(int32_t protocol, server::ProtocolHandler answer) {
    server->Requests().SetProtocolHandler(protocol, [this, protocol, answer](server::RequestContext& c) {
      {
        // The lock ends before answer runs, so an answer that is slow or that calls Seen itself
        // does not block on this mutex.
        std::lock_guard lock(mutex);
        seen.emplace_back(protocol, c.body.dump());
      }
      return answer(c);
    });
  }
  std::vector<std::pair<int32_t, std::string>> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }
  // A failed ASSERT here leaves only Run, so the test's own checks still follow.
  template <class F>
  void Run(F start) {
    auto task = start();
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
  }
  // One Shot_Type row as a schema payload.
  static std::vector<uint8_t> ShotTypePayload(const std::string& key) {
    SchemaDictionary<MSP_Shot_Type> rows;
    rows[key] = Row<MSP_Shot_Type>(key);
    return serialization::Encode(rows);
  }

  // Guards seen, which the server's handlers append to while the test reads it.
  std::mutex mutex;
  std::vector<std::pair<int32_t, std::string>> seen;
};

TEST_F(CoreProtocolTestsTest, AnEmptyReloadSendsNothing) {
  Record(10003, [](server::RequestContext&) { return server::ProtocolAnswer::Ok(Json::object()); });
  Run([&] { return core->Test_Protocol_GetVCBalanceDataAsync({}); });
  EXPECT_TRUE(Seen().empty());
}

TEST_F(CoreProtocolTestsTest, AnUpdateRewritesTheCacheAndTheSchemaAndNoChangeLeavesBoth) {
  const std::vector<uint8_t> payload = ShotTypePayload("Shot_Type_9");
  // The handler holds this by reference: setting it to 2 later changes the next answer without a
  // new Record.
  int resType = 1;
  Record(10003, [&](server::RequestContext& c) {
    Json entry{{"resType", resType}, {"timestamp", 777}};
    // Only the first answer carries rows. The second still says 777, so a timestamp of 5 left in
    // the cache shows that nothing of it was written.
    if (resType == 1) entry["data"] = base::Base64Encode(payload);
    // The one schema asked for, claiming no cached version: (0, 0).
    EXPECT_EQ(nlohmann::json::parse(R"({"Shot_Type":{"Item1":0,"Item2":0}})"), c.body.at("requestSchema"))
        << c.body.dump();
    return server::ProtocolAnswer::Ok(Json{{"data", Json{{"Shot_Type", entry}}}});
  });
  const std::string key = "VCBalance_Shot_Type";
  Run([&] { return core->Test_Protocol_GetVCBalanceDataAsync({"Shot_Type"}); });
  EXPECT_EQ(payload, manager->GetES3Data(key));
  EXPECT_EQ(777, manager->GetES3Timestamp(key));
  EXPECT_EQ(static_cast<int32_t>(payload.size()), manager->GetES3Size(key));
  EXPECT_TRUE(core->mspManager->Shot_Type().contains("Shot_Type_9"));

  resType = 2;
  manager->SetES3Timestamp(key, 5);
  // This row is not in the payload, which holds Shot_Type_9 alone, so its survival shows that the
  // schema was not replaced.
  core->mspManager->SetRow<MSP_Shot_Type>("Shot_Type_1", Row<MSP_Shot_Type>("Shot_Type_1"));
  Run([&] { return core->Test_Protocol_GetVCBalanceDataAsync({"Shot_Type"}); });
  EXPECT_EQ(5, manager->GetES3Timestamp(key));
  EXPECT_TRUE(core->mspManager->Shot_Type().contains("Shot_Type_1"));
  // Two requests mean the second reload did ask the server and left the data alone because of the
  // answer.
  EXPECT_EQ(2u, Seen().size());
}

TEST_F(CoreProtocolTestsTest, ReceivingAllOfAnEmptyBoxStillSendsTheClaimWithNoIds) {
  Record(3301, [](server::RequestContext&) { return server::ProtocolAnswer::Ok(Json::object()); });
  Run([&] { return core->Test_Protocol_OutGame_ReceiveMailItemAll(); });
  const auto sent = Seen();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Json::array(), Json::parse(sent[0].second)["ReceiveIDList"]);
}

TEST_F(CoreProtocolTestsTest, ALoginThatIsNotASuccessKeepsTheServerAndAccountNumbers) {
  Record(102, [](server::RequestContext&) { return server::ProtocolAnswer::Refuse("no"); });
  // From here on the plain name is this number and hides the fixture's member; server:: still
  // finds the namespace.
  const int32_t server = core->userSecureDataManager->GetGameServer();
  core->Test_LoginAsync();
  ASSERT_TRUE(PumpUntil([&] { return !Seen().empty(); }));
  // Nothing marks the end of a refused login, so a fixed number of steps gives the answer time to
  // arrive before the unchanged numbers are checked.
  for (int i = 0; i < 20; ++i) host.Step();
  EXPECT_EQ(server, core->userSecureDataManager->GetGameServer());
  EXPECT_EQ(user, identity->GetUniqueID());

  Record(102, [](server::RequestContext&) {
    return server::ProtocolAnswer::Ok(Json{{"isSuccess", true}, {"UniqueID", 4242}, {"ServerID", 20000}});
  });
  core->Test_LoginAsync();
  // Seen already holds the first request, so the wait is for the new number itself.
  ASSERT_TRUE(PumpUntil([&] { return identity->GetUniqueID() == 4242; }));
  EXPECT_EQ(20000, core->userSecureDataManager->GetGameServer());
}

}  // namespace
}  // namespace halvane::debughubtest
