/*
 * Fetches balance schemas from a local server and follows them into the client's download cache.
 * The fixture writes one small schema file, starts a server on it, logs the client in and counts
 * the JSON requests that reach the server. The test then tells a cached answer from a fresh one by
 * whether that count moves. It goes through a first fetch, a repeat in the same run and a repeat
 * after the confirmed set is emptied.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

// Whole schemas from the local server's content through the download cache.
class BalanceFetchTest : public NetHubFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path content = temp.path() / "content";
    std::filesystem::create_directories(content / "balance");
    // A single byte, 0x80, which in MessagePack is an empty map. The length is given explicitly.
    std::ofstream(content / "balance" / "Game_Base.bytes", std::ios::binary) << std::string("\x80", 1);
    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    // Counts each request and then passes it on to the server's usual handling, so the answers
    // themselves do not change.
    server->SetJsonRequestHandler([this](const std::string& connection, std::span<const uint8_t> argument) {
      ++invocations;
      return server->Requests().Handle(connection, argument);
    });
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    NetHubFixture::SetUp();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    // The boot's login comes first.
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) identity->SetUniqueID(body->login->UniqueID);
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    ASSERT_NE(0, identity->GetUniqueID());
    // The login's own traffic must not count towards the fetches.
    invocations = 0;
  }
  void TearDown() override {
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
  }
  // Waits by pumping the host until the fetch is done, then returns whether it was served.
  bool Fetch(std::vector<std::string> names) {
    auto task = manager->GetVCBalanceDataAsync(std::move(names));
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
    return task.Result();
  }

  std::unique_ptr<server::GameServer> server;
  std::atomic<int> invocations{0};
  SignalRManager* manager = nullptr;
};

TEST_F(BalanceFetchTest, TheFirstFetchStoresTheSchemaAndAConfirmedOneIsNotAskedAgain) {
  EXPECT_TRUE(Fetch({"Game_Base", "NoSuchSchema"}));
  // Two names travel in one request, and the name without a file does not make the fetch fail.
  EXPECT_EQ(1, invocations.load());
  EXPECT_EQ(std::vector<uint8_t>{0x80}, manager->GetES3Data("VCBalance_Game_Base"));
  EXPECT_EQ(1, manager->GetES3Size("VCBalance_Game_Base"));
  EXPECT_NE(0, manager->GetES3Timestamp("VCBalance_Game_Base"));
  EXPECT_EQ(0, manager->GetES3Size("VCBalance_NoSuchSchema"));  // NoData stores nothing
  // Confirmed in this run: served from the cache without a request, and that counts as served.
  EXPECT_TRUE(Fetch({"Game_Base"}));
  EXPECT_EQ(1, invocations.load());
  // A new run asks with the stored pair and is told nothing changed.
  manager->successKeySet_GetPackageData.clear();
  EXPECT_TRUE(Fetch({"Game_Base"}));
  EXPECT_EQ(2, invocations.load());
  // The request of the new run puts the key back into the confirmed set, although the stored bytes
  // stay as they were.
  EXPECT_TRUE(manager->successKeySet_GetPackageData.contains("VCBalance_Game_Base"));
}

}  // namespace
}  // namespace halvane::nettest
