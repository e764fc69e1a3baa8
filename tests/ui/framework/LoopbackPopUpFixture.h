#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "ui/framework/PopUpHubFixture.h"

namespace halvane::popuptest {

// One schema's rows as the content ships them: "<dir>/balance/<Schema>.bytes".
template <class T>
void WriteSchema(const std::filesystem::path& dir, const SchemaDictionary<T>& rows) {
  const std::vector<uint8_t> bytes = serialization::Encode(rows);
  std::filesystem::create_directories(dir / "balance");
  std::ofstream(dir / "balance" / (std::string(T::SchemaName) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
RecordPtr<T> Row(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = base::Text(key);
  return row;
}

// The popup hub against a local server on loopback: the server reads the rows the test wrote to
// `content`, the hub's client talks to it, and `LogIn` makes a new account as the boot does. A
// suite writes its content, calls `StartServerAndHub`, sets the client's rows and calls `LogIn`.
class LoopbackPopUpTest : public PopUpHubTest {
 protected:
  void StartServerAndHub() {
    server::GameServerOptions options;
    options.contentDir = content;
    options.dataDir = temp.path() / "server";
    // A suite that moves time by hand gives the server the same clock.
    if (serverClock) options.utcTicks = serverClock;
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    RegisterNetManagers();
    PopUpHubTest::SetUp();
  }

  // The boot's first request, which makes the account; `account` is its id afterwards. The client's
  // rows are set (and made current) before.
  void LogIn() {
    auto* identity = dynamic_cast<InstantDeviceID*>(core->instantDeviceID.Get());
    ASSERT_NE(nullptr, identity);
    identity->Init();
    client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, client);
    auto login = client->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this, identity](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) {
            account = body->login->UniqueID;
            identity->SetUniqueID(account);
          }
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    ASSERT_NE(0, account);
  }

  void TearDown() override {
    SetCurrentBalanceRows(nullptr);
    PopUpHubTest::TearDown();
    UnregisterNetManagers();
    SignalRManager::ClearEndpoints();
    // Stopped here, not by the member's destructor: a suite's own clock handed to the server lives
    // in the derived fixture and is gone before this base's members are destroyed.
    server.reset();
  }

  // A user-data value as the server keeps it ("" when it has none).
  std::string ServerValue(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or(""); });
  }

  std::filesystem::path content;
  // The server's clock (UTC ticks) when set before StartServerAndHub; the system clock otherwise.
  std::function<int64_t()> serverClock;
  std::unique_ptr<server::GameServer> server;
  SignalRManager* client = nullptr;
  int32_t account = 0;
};

}  // namespace halvane::popuptest
