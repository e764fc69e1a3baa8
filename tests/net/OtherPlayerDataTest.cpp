// Another user's hero data as the heroes ask for it, against the local server over loopback.
#include <gtest/gtest.h>

#include <memory>

#include "NetFixture.h"
#include "base/Base64.h"
#include "battle/heroes/OtherPlayerDataRequests.h"
#include "data/balance/MSP_HeroData.h"
#include "data/serialization/Serializer.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

// Starts a server of its own for each test, logs the client in, and leaves the test to create
// other users straight in the server's account store. Questions then go through the requests
// member, as a hero's would.
class OtherPlayerDataTest : public NetHubFixture {
 protected:
  void SetUp() override {
    server::GameServerOptions options;
    options.dataDir = temp.path() / "server";
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    // The server has to be started first, because its hub URL is only asked for here, and the
    // client in core is first used after the base SetUp.
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    NetHubFixture::SetUp();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    // The login gives this client its own UniqueID, kept in identity before any test asks about
    // somebody else.
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) identity->SetUniqueID(body->login->UniqueID);
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
  }
  // The endpoints are static and would outlive the fixture, so they are cleared for the next test
  // once the base has shut down.
  void TearDown() override {
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
  }
  // Another install's account on game server serverId, with the given heroes.
  int32_t OtherAccount(int32_t serverId, const std::vector<std::tuple<std::string, int32_t, int32_t>>& heroes,
                       const std::string& selected, const std::string& nickname) {
    return server->Requests().WithStore([&](server::AccountStore& s) {
      // The counter makes each install name different, so two calls in one test create two
      // accounts.
      const std::string install = "other-install-" + std::to_string(++installs);
      const int32_t user = s.CreateAccount(install, "other-device", serverId, 0).userId;
      int32_t slot = 0;
      for (const auto& [key, grade, level] : heroes) {
        MSP_HeroData hero;
        hero.Key = key;
        hero.Grade = grade;
        hero.Level = level;
        // Slots count up from 0 in the order of the list, which makes the first hero listed the
        // one in slot 0.
        s.SetPlayerRecord(user, server::HeroRecord,
                          {0, slot++, base::Base64Encode(serialization::Encode(hero))});
      }
      // An empty text means the value is not written at all, so the account looks like one that
      // never chose a costume or a name.
      if (!selected.empty()) s.SetPlayerData(user, "CurrentSelectedCostumeData", selected);
      if (!nickname.empty()) s.SetPlayerData(user, "NickName", nickname);
      return user;
    });
  }
  // Asks through the heroes' link and waits for its one answer.
  std::shared_ptr<OtherPlayerData> Ask(int32_t user, std::optional<int32_t> serverId) {
    // The callback writes to these locals by reference, so this method must not return before the
    // answer has come.
    int answers = 0;
    std::shared_ptr<OtherPlayerData> data;
    auto then = [&](std::shared_ptr<OtherPlayerData> d) {
      ++answers;
      data = std::move(d);
    };
    if (serverId)
      requests.Request_GetOtherPlayerData_Sync(user, *serverId, then);
    else
      requests.Request_GetOtherPlayerData(user, then);
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return answers > 0; }));
    // Zero means the wait ran out; two or more means the callback was called again during the same
    // pumping.
    EXPECT_EQ(1, answers);
    return data;
  }

  std::unique_ptr<server::GameServer> server;
  SignalRManager* manager = nullptr;
  OtherPlayerDataRequests requests;
  int installs = 0;
};

TEST_F(OtherPlayerDataTest, TheUsersSelectedHeroElseItsFirstComesWithItsNameAndServer) {
  // The selected hero is the second one, with a grade and level of its own, so an answer of 2 and
  // 10 would show that the first was taken.
  const int32_t rival = OtherAccount(3, {{"Costume_1", 2, 10}, {"Costume_2", 4, 25}}, "Costume_2", "Rival");
  std::shared_ptr<OtherPlayerData> data = Ask(rival, 3);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(rival, data->UniqueID);
  EXPECT_EQ("Rival", data->Nickname);
  EXPECT_EQ("Costume_2", data->HeroKey);
  EXPECT_EQ(4, data->Grade);
  EXPECT_EQ(25, data->Level);
  EXPECT_EQ(3, data->ServerID);

  // Without a selected costume (or with one it has no hero of) the first hero; the server id
  // may be left out.
  const int32_t plain = OtherAccount(3, {{"Costume_1", 2, 10}, {"Costume_2", 4, 25}}, "Costume_9", "");
  data = Ask(plain, std::nullopt);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ("Costume_1", data->HeroKey);
  EXPECT_EQ("", data->Nickname);

  // An account that has not played yet has no hero, and asking does not start it.
  const int32_t fresh = OtherAccount(1, {}, "", "");
  // The account lives on server 1 and is still found with 0, so 0 does not narrow the search to a
  // server.
  data = Ask(fresh, 0);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(fresh, data->UniqueID);
  EXPECT_EQ("", data->HeroKey);
  // Looks into the store directly, since asking again could not show whether the first question
  // had created a hero.
  EXPECT_TRUE(server->Requests().WithStore(
      [&](server::AccountStore& s) { return s.PlayerRecords(fresh, server::HeroRecord).empty(); }));
}

TEST_F(OtherPlayerDataTest, AnUnknownUserOrAnotherServersUserAnswersNone) {
  const int32_t rival = OtherAccount(3, {{"Costume_1", 2, 10}}, "", "Rival");
  // Three ways to get null: an id no account was given, a real user asked for on server 2 instead
  // of 3, and a negative id.
  EXPECT_EQ(nullptr, Ask(rival + 100, std::nullopt));
  EXPECT_EQ(nullptr, Ask(rival, 2));
  EXPECT_EQ(nullptr, Ask(-1, 0));
  // The same user with the right server does answer, so the null for server 2 came from the
  // mismatch.
  EXPECT_NE(nullptr, Ask(rival, 3));
}

}  // namespace
}  // namespace halvane::nettest
