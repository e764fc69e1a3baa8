/*
 * Sends the client's envelopes through a hub connection to a server on loopback and checks logins,
 * repeated requests and refusals. A test starts a server, connects to it and sends bodies through
 * Call, which pumps the host until the answer is there. The identity store is shared state: after
 * a login the test puts the account number there itself, because later envelopes carry it and the
 * server refuses a wrong one. Servers started within one test use the same data folder, so a
 * second one finds the accounts of the first.
 */
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "net/ProtocolBodies.h"
#include "net/RequestRoot.h"
#include "net/SessionLink.h"
#include "platform/SignInProof.h"
#include "platform/hub/HubConnection.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

using platform::hub::HubConnection;
using platform::hub::HubMessage;
using platform::hub::InvocationMessage;

// The game client's envelopes against the local server over loopback.
class LocalServerTest : public NetHubFixture {
 protected:
  std::unique_ptr<server::GameServer> StartServer() {
    server::GameServerOptions options;
    options.dataDir = temp.path() / "server";
    options.signIn = server::SignInIssuerSettings{std::string(ProofSecret), {}};
    auto s = std::make_unique<server::GameServer>(options);
    // This handler just answers success, so the tests can send a request after the login and look
    // only at whether it is let through.
    s->Requests().SetProtocolHandler(3203, [](server::RequestContext&) {
      return server::ProtocolAnswer::Ok(nlohmann::ordered_json{{"isSuccess", true}});
    });
    EXPECT_TRUE(s->Start()) << s->Error();
    return s;
  }
  std::unique_ptr<HubConnection> Connect(server::GameServer& s) {
    auto c = std::make_unique<HubConnection>(s.HubUrl());
    auto start = c->StartAsync();
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
    // A task that failed also counts as completed. Asking for the result brings the failure out,
    // and the test reports it.
    EXPECT_NO_THROW(start.Result());
    return c;
  }
  // Takes a finished envelope, so a test can send the very same one twice. The overload below
  // builds a new envelope from a body on each call.
  ResponseRoot Call(HubConnection& c, const RequestRoot& root) {
    auto call = c.InvokeAsync<ResponseRoot>("OnServerJSONAsync", root);
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    return call.Result();
  }
  template <class T>
  ResponseRoot Call(HubConnection& c, const T& body) {
    return Call(c, *RequestRoot::GetRequestRoot(body));
  }
  // Shared by the server's sign-in settings and the proof issued in the second-device test; the
  // two have to match for that proof to be accepted.
  static constexpr const char* ProofSecret = "net-test-secret";
  RES_StartLoader_AllInOne AllInOne(HubConnection& c) {
    auto request = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
    // The token comes from whichever session is installed at the moment, so a test changes who
    // signs in by setting another instance.
    request.socialToken = SessionLink::Instance().GetSessionToken();
    const ResponseRoot answer = Call(c, request);
    EXPECT_EQ(1, answer.rCode) << answer.Error.str();
    EXPECT_GT(answer.ServerTime, 0);
    return SaveJson::Deserialize<RES_StartLoader_AllInOne>(answer.JSONProtocol.str()).value();
  }
  int64_t Accounts(server::GameServer& s) {
    return s.Requests().WithStore([](server::AccountStore& store) { return store.AccountCount(); });
  }
};

TEST_F(LocalServerTest, ANewInstallsAccountIsFoundAgainAfterARestart) {
  int32_t account = 0;
  {
    // The inner scope ends the connection first and then the server, so the first server is gone
    // before the next one opens the same folder.
    auto s = StartServer();
    auto c = Connect(*s);
    const RES_StartLoader_AllInOne answer = AllInOne(*c);
    ASSERT_TRUE(answer.login && answer.login->isSuccess);
    account = answer.login->UniqueID;
    EXPECT_GT(account, 0);
    EXPECT_EQ(1, answer.serverCheck->state);
    EXPECT_FALSE(answer.gameVersionCheck->isUpdate);
    identity->SetUniqueID(account);
  }
  auto s = StartServer();
  auto c = Connect(*s);
  const RES_StartLoader_AllInOne again = AllInOne(*c);
  EXPECT_EQ(account, again.login->UniqueID);
  // Still one account: the second login found the old one and did not add another.
  EXPECT_EQ(1, Accounts(*s));
  // Logged in, the install's requests are served.
  EXPECT_EQ(1, Call(*c, RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>()).rCode);
}

TEST_F(LocalServerTest, MaintenanceAndUpdateSettingsShowInTheAnswer) {
  auto s = StartServer();
  server::ServerSettings settings;
  settings.state = server::ServerSettings::Maintenance;
  settings.comments = "점검 중";
  settings.latestAppVersion = 200;
  settings.requiredAppVersion = 190;
  // The settings are changed on a server that is already running, before the client logs in.
  s->Requests().SetSettings(settings);
  auto c = Connect(*s);
  const RES_StartLoader_AllInOne answer = AllInOne(*c);
  EXPECT_EQ(2, answer.serverCheck->state);
  EXPECT_EQ("점검 중", answer.serverCheck->comments);
  EXPECT_TRUE(answer.gameVersionCheck->isUpdate);
  EXPECT_EQ(2, answer.gameVersionCheck->updateType);
  EXPECT_EQ(200, answer.gameVersionCheck->appVersion);
  // Maintenance does not refuse the login: state 2 and a successful login come in the same answer.
  EXPECT_TRUE(answer.login->isSuccess);
}

TEST_F(LocalServerTest, ARepeatedEnvelopeCreatesNothing) {
  auto s = StartServer();
  auto c = Connect(*s);
  // Built once and sent twice, since a second GetRequestRoot would make a new envelope and not a
  // repeat.
  const RequestRoot root = *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>());
  const ResponseRoot first = Call(*c, root);
  const ResponseRoot again = Call(*c, root);
  EXPECT_EQ(1, again.rCode);
  EXPECT_EQ(first.JSONProtocol, again.JSONProtocol);
  EXPECT_EQ(1, Accounts(*s));
}

TEST_F(LocalServerTest, AWrongAccountNumberIsRefused) {
  auto s = StartServer();
  auto c = Connect(*s);
  const int32_t account = AllInOne(*c).login->UniqueID;
  // One above the account this connection logged in with, so the number cannot be its own.
  identity->SetUniqueID(account + 1);
  const ResponseRoot refused = Call(*c, RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>());
  EXPECT_EQ(2, refused.rCode);
  EXPECT_TRUE(refused.JSONProtocol.IsNull());
  EXPECT_FALSE(refused.Error.IsNullOrEmpty());
}

TEST_F(LocalServerTest, ASecondDevicesLoginTellsTheFirstToLeave) {
  auto s = StartServer();
  GuestSessionStandIn session;
  session.sessionType = "Google";
  session.sessionID = "g-1";
  // The proof names the same provider and id as the session fields above.
  session.sessionToken = platform::IssueSignInProof({"Google", "g-1", 1}, ProofSecret);
  SessionLink::SetInstance(&session);
  auto first = Connect(*s);
  std::vector<std::string> told;
  // Subscribed before the login so that no notice is missed. Other kinds of hub message are passed
  // over, and only the names of invoked methods are kept.
  first->OnMessage.Subscribe([&](HubConnection&, const HubMessage& m) {
    if (const auto* call = std::get_if<InvocationMessage>(&m)) told.push_back(call->target);
  });
  const int32_t account = AllInOne(*first).login->UniqueID;

  // The same sign-in on another install.
  auto second = Connect(*s);
  // Built by hand because AllInOne would send this install's own ids, and the case needs the same
  // sign-in from another install and device.
  auto body = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
  body.instantID = "other-install";
  body.realDeviceID = "other-device";
  body.socialToken = session.sessionToken;
  const ResponseRoot answer = Call(*second, body);
  // The session is a local object, so the link is cleared before it goes out of scope.
  SessionLink::SetInstance(nullptr);
  EXPECT_EQ(account,
            SaveJson::Deserialize<RES_StartLoader_AllInOne>(answer.JSONProtocol.str())->login->UniqueID);
  // The notice travels on the first connection, apart from the answer on the second, so it has to
  // be waited for.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !told.empty(); }));
  EXPECT_EQ(std::vector<std::string>{"LogIn_AnotherDevice"}, told);
  // The first device is no longer logged in.
  identity->SetUniqueID(account);
  // The identity now holds the right account number, so the refusal comes from the lost login and
  // not from a wrong number.
  EXPECT_EQ(2, Call(*first, RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>()).rCode);
}

}  // namespace
}  // namespace halvane::nettest
