// The rewarded-ad check (10004) as the card choice asks it, against the local server over
// loopback: a key's tick closes after its views and opens again after its cool-down.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "NetFixture.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AdRequests.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

constexpr const char* AdKey = "Game_Base_AD_Movie_Ability";
// In ticks of 100 nanoseconds: 600,000,000 of them make 60 seconds, and 1440 of these minutes make
// a day.
constexpr int64_t Minute = 600'000'000;

class AdCheckLoopbackTest : public NetHubFixture {
 protected:
  // The order matters: the balance file is written before the server starts, the hub's address is
  // taken once it is running, and the login comes last because it goes through the manager.
  void SetUp() override {
    // Three ticks a day, two views a tick, thirty minutes between ticks.
    SchemaDictionary<MSP_Game_Base> rows;
    rows[AdKey] = std::make_shared<MSP_Game_Base>();
    rows[AdKey]->Key = AdKey;
    rows[AdKey]->Var_2 = std::vector<int32_t>{3, 2, 30};
    const std::vector<uint8_t> bytes = serialization::Encode(rows);
    std::filesystem::create_directories(temp.path() / "content" / "balance");
    std::ofstream(temp.path() / "content" / "balance" / "Game_Base.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    server::GameServerOptions options;
    options.dataDir = temp.path() / "server";
    options.contentDir = temp.path() / "content";
    // The lambda holds its own share of the clock, so a store through the fixture's pointer moves
    // the server's time while it runs.
    options.utcTicks = [now = now] { return now->load(); };
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    NetHubFixture::SetUp();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) {
            identity->SetUniqueID(body->login->UniqueID);
            // View counts against this account, which must be the one the client is logged in
            // with.
            user = body->login->UniqueID;
          }
        },
        NetworkDefine::LoadingType::Semi);
    // The wait pumps the host while the request is under way; simply blocking here would leave the
    // client's side standing still.
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
  }
  void TearDown() override {
    NetHubFixture::TearDown();
    // Endpoints are static state and would otherwise carry this server's address into the next
    // test.
    SignalRManager::ClearEndpoints();
  }
  // Asks through the client. A request that does not finish fails the test and gives false, so
  // Result is not read from an unfinished task.
  bool Check() {
    auto answer = manager->CheckCanShowAD(std::string(AdKey));
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return answer.IsCompleted(); }));
    return answer.IsCompleted() && answer.Result();
  }
  // Counts one view straight in the server's store, so the client learns of it only through its
  // next check.
  void View() {
    ASSERT_TRUE(server->Requests().WithStore(
        [&](server::AccountStore& s) { return server->Ads().CountView(s, user, AdKey, now->load()); }));
  }

  // 10:00 UTC of some day.
  std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(
      639000000000000000 - 639000000000000000 % (1440 * Minute) + 600 * Minute);
  std::unique_ptr<server::GameServer> server;
  SignalRManager* manager = nullptr;
  int32_t user = 0;
};

// Two views use up a tick: the check passes at 0 views and is refused at 2.
TEST_F(AdCheckLoopbackTest, TheCheckAnswersFalseAfterATicksViewsAndTrueAfterItsCoolDown) {
  EXPECT_TRUE(Check());
  View();
  View();
  EXPECT_FALSE(Check());
  // The client keeps the server's counters under the key, whatever the answer.
  EXPECT_EQ(2, core->userSecureDataManager->GetDailyAdsInfo(AdKey).showedCount);
  // 31 minutes is just past the cool-down of 30. The clock goes from 10:00 to 10:31 on the same
  // day, so no change of date can explain the fresh counters.
  now->store(now->load() + 31 * Minute);
  EXPECT_TRUE(Check());
  const DataAdsView stored = core->userSecureDataManager->GetDailyAdsInfo(AdKey);
  // The finished tick now counts as one used of the day's three, and the views start again at 0.
  EXPECT_EQ(0, stored.showedCount);
  EXPECT_EQ(1, stored.dailyUseTicks);
}

}  // namespace
}  // namespace halvane::nettest
