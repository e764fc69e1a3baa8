/*
 * Builds a running server and a logged-in hub for each test and takes them down afterwards. SetUp
 * works in a fixed order: content files, server, endpoint and settings, hub, login. Each step
 * needs the one before it, since the server is given the folder and its port is known only once it
 * has started. Derived fixtures step in through BeforeServerStarts and BeforeHub. Endpoints,
 * settings and manager factories are shared by the whole process, so TearDown clears them for the
 * next test.
 */
#pragma once
// The debug tooling against the real hub and the local game server on loopback: a content folder
// of the test's own, the boot's login done, the server's item endpoint opened with a pass phrase
// and named as the development test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/AppSwitch.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/serialization/Serializer.h"
#include "debug/DebugOptions.h"
#include "engine/Log.h"
#include "hub/CoreTemplate.h"
#include "net/NetFixture.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "platform/Settings.h"
#include "save/UserSecureDataManager.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::debughubtest {

// Tests search the log for this exact text to show that it does not leak, so it must not be a word
// that turns up there anyway.
inline constexpr const char* PassPhrase = "test-pass-7f3a";

// A derived SetUp calls this one first: the members below are filled only when it has finished.
class DebugHubTest : public nettest::NetHubFixture {
 protected:
  void SetUp() override {
    content = temp.path() / "content";
    std::filesystem::create_directories(content / "balance");
    SchemaDictionary<MSP_Item_ETC> etc;
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond"}) etc[key] = Row<MSP_Item_ETC>(key);
    Write("Item_ETC", serialization::Encode(etc));
    SchemaDictionary<MSP_Tutorial> tutorials;
    for (const char* key : {"Tutorial_001", "Tutorial_006", "Tutorial_001_v2"})
      tutorials[key] = Row<MSP_Tutorial>(key);
    Write("Tutorial", serialization::Encode(tutorials));
    // The content folder exists by now and the server has not read it, so a derived fixture can
    // still add files with Write.
    BeforeServerStarts();
    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    platform::Settings::Instance().Set(DebugOptions::PassPhraseSetting, PassPhrase);
    platform::Settings::Instance().Set(DebugOptions::DevUrlSetting,
                                       "http://127.0.0.1:" + std::to_string(server->Hub().Port()));
    BeforeHub();
    NetHubFixture::SetUp();
    // The hub keeps its own hold on the manager; this pointer is for use only while the hub lives.
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          // An answer without a login part stores nothing here.
          if (body && body->login) {
            identity->SetUniqueID(body->login->UniqueID);
            core->userSecureDataManager->SetGameServer(body->login->ServerID);
          }
        },
        NetworkDefine::LoadingType::Semi);
    // Qualified in full because the member PumpUntil, which takes one argument, hides the free
    // function.
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    user = identity->GetUniqueID();
    ASSERT_NE(0, user);
    AppSwitch::SetIsLog(true);
  }
  void TearDown() override {
    // The hub goes first, while the server still runs; the server is destroyed later with the
    // fixture.
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
    for (const char* name :
         {DebugOptions::PassPhraseSetting, DebugOptions::DevUrlSetting, DebugOptions::AlphaUrlSetting})
      platform::Settings::Instance().Clear(name);
    CoreTemplateManagers().shotSelectManager = nullptr;
    CoreTemplateManagers().localNotificationManager = nullptr;
  }
  virtual void BeforeServerStarts() {}
  virtual void BeforeHub() {}

  // Fills in the Key alone; a test sets whatever other columns it needs.
  template <class T>
  static RecordPtr<T> Row(const std::string& key) {
    auto row = std::make_shared<T>();
    row->Key = key;
    return row;
  }
  void Write(const std::string& schema, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the encoded bytes from being changed by newline translation.
    std::ofstream out(content / "balance" / (schema + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // An absent key and an empty value both come back as "", so callers that want a number must
  // handle the empty text.
  std::string ServerData(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(user, key).value_or(""); });
  }
  bool PumpUntil(const std::function<bool()>& done) { return ::nettest::PumpUntil(host, done); }

  std::filesystem::path content;
  std::unique_ptr<server::GameServer> server;
  SignalRManager* manager = nullptr;
  int32_t user = 0;
};

}  // namespace halvane::debughubtest
