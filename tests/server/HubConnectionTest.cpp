#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "NetTestSupport.h"
#include "engine/Log.h"
#include "platform/hub/HubConnection.h"
#include "server/HubServer.h"

using namespace halvane::server;
using namespace platform::hub;

namespace {

using StringMap = std::map<std::string, std::string>;

// What the connection's events said, in order.
struct EventLog {
  std::vector<std::string> lines;
  void Attach(HubConnection& c) {
    c.OnConnected.Subscribe([this](HubConnection&) { lines.push_back("connected"); });
    c.OnClosed.Subscribe(
        [this](HubConnection& conn) { lines.push_back(std::string("closed ") + ToString(conn.State())); });
    c.OnError.Subscribe([this](HubConnection&, const std::string& e) { lines.push_back("error " + e); });
    c.OnRedirected.Subscribe(
        [this](HubConnection&, const std::string&, const std::string&) { lines.push_back("redirected"); });
    c.OnMessage.Subscribe([this](HubConnection&, const HubMessage& m) {
      if (std::holds_alternative<PingMessage>(m)) lines.push_back("ping");
      if (auto* call = std::get_if<InvocationMessage>(&m)) lines.push_back("call " + call->target);
    });
  }
  bool Has(const std::string& prefix) const {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

class HubConnectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<HubServer> StartServer(HubServerOptions options = {}) {
    options.clock = clock.Function();
    options.keepAlivePeriod = 3600;
    options.onMessage = [this](const std::string&, const HubMessage& m) {
      std::lock_guard lock(mutex);
      if (std::holds_alternative<PingMessage>(m)) ++serverPings;
    };
    auto s = std::make_unique<HubServer>(options);
    s->SetJsonRequestHandler([](const std::string&, std::span<const uint8_t> argument) {
      auto request = DecodeHubValue<StringMap>(RawValue(argument.begin(), argument.end()));
      request["Answer"] = "for " + request["Name"];
      return MethodResult::Value(EncodeHubValue(request));
    });
    s->SetMethod("Garbage", [](const std::string&, const InvocationMessage&) {
      return MethodResult::Value({0x92, 0x01});  // an array that ends before its second element
    });
    EXPECT_TRUE(s->Start()) << s->Error();
    return s;
  }

  template <class T>
  bool Finish(engine::Task<T>& task) {
    return nettest::PumpUntil(host, [&] { return task.IsCompleted(); });
  }
  void Connect(HubConnection& c) {
    auto start = c.StartAsync();
    ASSERT_TRUE(Finish(start));
    ASSERT_NO_THROW(start.Result());
  }
  std::string ConnectError(HubConnection& c) {
    auto start = c.StartAsync();
    EXPECT_TRUE(Finish(start));
    try {
      start.Result();
    } catch (const HubError& e) {
      return e.what();
    }
    return "connected";
  }
  int ServerPings() {
    std::lock_guard lock(mutex);
    return serverPings;
  }

  engine::TestHost host;
  nettest::ServerClock clock;
  std::mutex mutex;
  int serverPings = 0;
};

TEST_F(HubConnectionTest, ConnectsInvokesPingsAndCloses) {
  auto server = StartServer();
  HubConnection c(server->HubUrl());
  EventLog log;
  log.Attach(c);
  EXPECT_EQ(ConnectionState::Initial, c.State());
  Connect(c);
  EXPECT_EQ(ConnectionState::Connected, c.State());
  EXPECT_EQ(1u, server->ConnectionCount());

  auto call = c.InvokeAsync<StringMap>("OnServerJSONAsync", StringMap{{"Name", "Ari"}, {"Body", "{}"}});
  ASSERT_TRUE(Finish(call));
  EXPECT_EQ((StringMap{{"Answer", "for Ari"}, {"Body", "{}"}, {"Name", "Ari"}}), call.Result());

  // The server's ping reaches the client; the client pings after 15 s without sending.
  clock.Advance(15);
  server->CheckKeepAliveNow();
  ASSERT_TRUE(nettest::PumpUntil(host, [&] { return log.Has("ping"); }));
  host.Step(14.9);
  host.Step(0.2);
  auto after = c.InvokeAsync<StringMap>("OnServerJSONAsync", StringMap{});
  ASSERT_TRUE(Finish(after));
  EXPECT_EQ(1, ServerPings());

  // A server method call to this client shows as a message.
  const auto ids = server->ConnectionIds();
  ASSERT_EQ(1u, ids.size());
  ASSERT_TRUE(server->SendInvocation(ids[0], "LogIn_AnotherDevice", {}));
  ASSERT_TRUE(nettest::PumpUntil(host, [&] { return log.Has("call LogIn_AnotherDevice"); }));

  auto close = c.CloseAsync();
  ASSERT_TRUE(Finish(close));
  EXPECT_EQ(ConnectionState::Closed, c.State());
  EXPECT_EQ((std::vector<std::string>{"connected", "ping", "call LogIn_AnotherDevice", "closed Closed"}),
            log.lines);
  auto refused = c.InvokeAsync<StringMap>("OnServerJSONAsync", StringMap{});
  ASSERT_TRUE(refused.IsCompleted());
  EXPECT_THROW(refused.Result(), HubError);

  // A closed connection connects again.
  Connect(c);
  EXPECT_EQ(ConnectionState::Connected, c.State());
}

// Calls leave from the main thread while the connection's thread reads the answers: a burst of
// them must neither mix frames up nor lose one, and a close asked for under way leaves none
// hanging (an unanswered call fails, as with a standard client).
TEST_F(HubConnectionTest, ABurstOfCallsGetsItsOwnAnswersAndACloseLeavesNoneHanging) {
  auto server = StartServer();
  HubConnection c(server->HubUrl());
  Connect(c);
  auto burst = [&](int count) {
    std::vector<engine::Task<StringMap>> calls;
    for (int i = 0; i < count; ++i)
      calls.push_back(c.InvokeAsync<StringMap>(
          "OnServerJSONAsync", StringMap{{"Name", std::to_string(i)}, {"Body", std::string(i * 97, 'x')}}));
    return calls;
  };
  auto answered = [](engine::Task<StringMap>& call, int i) {
    const StringMap result = call.Result();
    EXPECT_EQ("for " + std::to_string(i), result.at("Answer"));
    EXPECT_EQ(static_cast<size_t>(i * 97), result.at("Body").size());
  };

  auto calls = burst(64);
  ASSERT_TRUE(nettest::PumpUntil(host, [&] {
    return std::all_of(calls.begin(), calls.end(), [](auto& call) { return call.IsCompleted(); });
  }));
  for (int i = 0; i < 64; ++i) answered(calls[i], i);
  EXPECT_EQ(ConnectionState::Connected, c.State());

  auto cut = burst(16);
  auto close = c.CloseAsync();
  ASSERT_TRUE(Finish(close));
  EXPECT_EQ(ConnectionState::Closed, c.State());
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(cut[i].IsCompleted()) << i;
    try {
      answered(cut[i], i);
    } catch (const HubError&) {
      // closed before its answer came
    }
  }
}

TEST_F(HubConnectionTest, ErrorCompletionsAndBadResultsFailTheCallOrTheConnection) {
  auto server = StartServer();
  HubConnection c(server->HubUrl());
  EventLog log;
  log.Attach(c);
  Connect(c);
  auto missing = c.InvokeAsync<StringMap>("Missing");
  ASSERT_TRUE(Finish(missing));
  try {
    missing.Result();
    FAIL() << "an error completion must fail the call";
  } catch (const HubError& e) {
    EXPECT_STREQ("Unknown hub method 'Missing'.", e.what());
  }
  EXPECT_EQ(ConnectionState::Connected, c.State());

  // A result of the wrong type fails the call only.
  auto wrongType = c.InvokeAsync<std::string>("OnServerJSONAsync", StringMap{});
  ASSERT_TRUE(Finish(wrongType));
  EXPECT_THROW(wrongType.Result(), HubError);
  EXPECT_EQ(ConnectionState::Connected, c.State());

  // A malformed frame from the server is an error that closes the connection.
  auto garbage = c.InvokeRawAsync("Garbage", {});
  ASSERT_TRUE(Finish(garbage));
  EXPECT_THROW(garbage.Result(), HubError);
  EXPECT_EQ(ConnectionState::Closed, c.State());
  EXPECT_TRUE(log.Has("error malformed message from the server"));
  EXPECT_EQ("closed Closed", log.lines.back());
}

TEST_F(HubConnectionTest, ASilentServerIsDroppedAfterThePingTimeout) {
  auto server = StartServer();
  HubConnection c(server->HubUrl());
  EventLog log;
  log.Attach(c);
  Connect(c);
  // The server's clock stands still, so it sends no pings; the client's own pings go out but
  // do not count as hearing from the server.
  host.Step(15);
  host.Step(14.9);
  EXPECT_EQ(ConnectionState::Connected, c.State());
  host.Step(0.2);
  EXPECT_EQ(ConnectionState::Closed, c.State());
  EXPECT_TRUE(log.Has("error Server timeout elapsed"));
  EXPECT_EQ("closed Closed", log.lines.back());
}

// A connection given its own keep-alive clock counts the server's silence on it, however far the
// engine's frames move the game's clocks (a stage played faster than real time).
TEST_F(HubConnectionTest, TheKeepAliveClockOfTheOptionsCountsTheServersSilence) {
  auto server = StartServer();
  double wall = 0;
  HubOptions options;
  options.clock = [&wall] { return wall; };
  HubConnection c(server->HubUrl(), options);
  EventLog log;
  log.Attach(c);
  Connect(c);
  for (int i = 0; i < 8; ++i) host.Step(15);  // two minutes of frames, no time on the wall
  EXPECT_EQ(ConnectionState::Connected, c.State());
  wall = 29.9;
  host.Step(0.01);
  EXPECT_EQ(ConnectionState::Connected, c.State());
  wall = 30.1;
  host.Step(0.01);
  EXPECT_EQ(ConnectionState::Closed, c.State());
  EXPECT_TRUE(log.Has("error Server timeout elapsed"));
}

TEST_F(HubConnectionTest, AServerCloseReachesTheClosedEvent) {
  auto server = StartServer();
  HubConnection c(server->HubUrl());
  EventLog log;
  log.Attach(c);
  Connect(c);
  server->Stop();
  ASSERT_TRUE(nettest::PumpUntil(host, [&] { return c.State() == ConnectionState::Closed; }));
  EXPECT_EQ((std::vector<std::string>{"connected", "closed Closed"}), log.lines);
}

TEST_F(HubConnectionTest, FollowsRedirectsUpToTheLimit) {
  auto target = StartServer();
  HubServerOptions front;
  front.redirectUrl = target->HubUrl();
  front.redirectAccessToken = "token";
  auto frontServer = StartServer(front);
  HubConnection c(frontServer->HubUrl());
  EventLog log;
  log.Attach(c);
  Connect(c);
  EXPECT_EQ(target->HubUrl(), c.Address());
  EXPECT_EQ((std::vector<std::string>{"redirected", "connected"}), log.lines);

  HubServerOptions loop;
  auto loopServer = StartServer(loop);
  loopServer->Stop();
  HubServerOptions self;
  self.port = loopServer->Port();
  self.redirectUrl = "http://127.0.0.1:" + std::to_string(self.port) + "/halvane_hub";
  auto selfServer = StartServer(self);
  HubOptions options;
  options.maxRedirects = 3;
  HubConnection looping(selfServer->HubUrl(), options);
  EXPECT_EQ("too many redirects", ConnectError(looping));
}

// A call still out when its connection object goes (the program quitting, a plaza left) is
// cancelled: a caller still waiting hears it, and one that forgot it reports no error.
TEST_F(HubConnectionTest, ACallStillOutWhenTheConnectionGoesIsCancelledAndNotReported) {
  auto server = StartServer();
  auto c = std::make_unique<HubConnection>(server->HubUrl());
  Connect(*c);
  engine::LogCapture logged;
  auto awaited = c->InvokeAsync<StringMap>("OnServerJSONAsync", StringMap{{"Name", "Ari"}});
  // As a request client awaits its call, under a time-out, and then goes without looking.
  engine::WithTimeout(c->InvokeRawAsync("OnServerJSONAsync", {EncodeHubValue(StringMap{})}), 60).Forget();
  ASSERT_EQ(2u, c->PendingInvocations());
  c.reset();
  ASSERT_TRUE(Finish(awaited));
  EXPECT_TRUE(awaited.IsCanceled());
  host.StepFrames(3);
  for (const auto& line : logged.Lines()) EXPECT_NE(engine::LogLevel::Error, line.level) << line.text;
}

TEST_F(HubConnectionTest, AConnectThatGetsNoAnswerTimesOut) {
  // A socket that listens but never accepts: the connection is made, the negotiate never answered.
  nettest::SilentListener silent;
  HubConnection c("http://127.0.0.1:" + std::to_string(silent.Port()) + "/halvane_hub");
  EventLog log;
  log.Attach(c);
  auto start = c.StartAsync();
  host.Step(59.9);
  EXPECT_EQ(ConnectionState::Negotiating, c.State());
  host.Step(0.2);
  EXPECT_EQ(ConnectionState::Closed, c.State());
  ASSERT_TRUE(start.IsCompleted());
  EXPECT_THROW(start.Result(), HubError);
  EXPECT_EQ((std::vector<std::string>{"error the connect timed out", "closed Closed"}), log.lines);
}

TEST_F(HubConnectionTest, RefusesUnsafeAddressesAndUntrustedPeers) {
  // Plain ws or http only goes to this machine; refused before anything is sent.
  for (const char* address :
       {"http://192.0.2.1/halvane_hub", "ws://game.example.com/halvane_hub", "nonsense"}) {
    HubConnection c(address);
    EventLog log;
    log.Attach(c);
    const std::string error = ConnectError(c);
    EXPECT_NE("connected", error) << address;
    EXPECT_EQ(ConnectionState::Closed, c.State()) << address;
    EXPECT_TRUE(log.Has("error")) << address;
  }

  const auto cert = nettest::MakeSelfSignedCertificate("localhost");
  HubServerOptions tls;
  tls.tlsCertificatePem = cert.certificatePem;
  tls.tlsPrivateKeyPem = cert.privateKeyPem;
  auto server = StartServer(tls);
  const std::string port = std::to_string(server->Port());

  HubOptions trusting;
  trusting.tls.extraAuthorityPem = cert.certificatePem;
  HubConnection good("https://localhost:" + port + "/halvane_hub", trusting);
  Connect(good);
  auto call = good.InvokeAsync<StringMap>("OnServerJSONAsync", StringMap{{"Name", "tls"}});
  ASSERT_TRUE(Finish(call));
  EXPECT_EQ("for tls", call.Result().at("Answer"));

  HubConnection untrusted("https://localhost:" + port + "/halvane_hub");
  EXPECT_NE(std::string::npos, ConnectError(untrusted).find("TLS")) << "an unknown authority is refused";
  HubConnection wrongHost("https://127.0.0.1:" + port + "/halvane_hub", trusting);
  EXPECT_NE(std::string::npos, ConnectError(wrongHost).find("TLS"))
      << "a certificate for another name is refused";
}

}  // namespace
