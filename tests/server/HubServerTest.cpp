#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "NetTestSupport.h"
#include "platform/hub/HubProtocol.h"
#include "platform/rooms/RoomWire.h"
#include "server/HubServer.h"
#include "support/TestSupport.h"

using namespace halvane::server;
using namespace platform::hub;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

std::string HexOf(std::string_view text) { return ToHex(std::vector<uint8_t>(text.begin(), text.end())); }

class HubServerTest : public ::testing::Test {
 protected:
  void SetUp() override { StartWith({}); }
  // Restarts the server with `tune` applied to the suite's options.
  void StartWith(const std::function<void(HubServerOptions&)>& tune) {
    HubServerOptions options;
    options.clock = clock.Function();
    options.keepAlivePeriod = 3600;  // only the test's CheckKeepAliveNow runs the keep-alive
    if (tune) tune(options);
    server.reset();
    server = std::make_unique<HubServer>(options);
    server->SetJsonRequestHandler([](const std::string&, std::span<const uint8_t> argument) {
      return MethodResult::Value(RawValue(argument.begin(), argument.end()));
    });
    server->SetMethod("Throws", [](const std::string&, const InvocationMessage&) -> MethodResult {
      throw std::runtime_error("secret detail");
    });
    ASSERT_TRUE(server->Start()) << server->Error();
  }

  // A connection past negotiate, the WebSocket and the handshake, as a standard client makes it.
  std::unique_ptr<nettest::RawWebSocket> Connect() {
    auto ws = std::make_unique<nettest::RawWebSocket>(
        server->Port(), "/halvane_hub?id=" + nettest::Negotiate(server->Port()));
    EXPECT_TRUE(ws->Connected());
    ws->SendText("{\"protocol\":\"messagepack\",\"version\":1}\x1e");
    EXPECT_EQ("7b7d1e", ToHex(ws->Read().value_or(std::vector<uint8_t>{})));
    return ws;
  }

  nettest::ServerClock clock;
  std::unique_ptr<HubServer> server;
};

// The exact bytes the published JavaScript client with its MessagePack protocol puts on the wire
// for connection.invoke("OnServerJSONAsync", {ProtocolType: 104, Body: "{}"}).
TEST_F(HubServerTest, ServesTheBytesOfAStandardClient) {
  const auto negotiate = nettest::HttpExchange(
      server->Port(), "POST", "/halvane_hub/negotiate?negotiateVersion=1",
      {{"X-Requested-With", "XMLHttpRequest"}, {"Content-Type", "text/plain;charset=UTF-8"}});
  ASSERT_EQ(200, negotiate.status);
  EXPECT_NE(std::string::npos, negotiate.body.find(R"("transport":"WebSockets")"));
  const std::string token = nettest::Negotiate(server->Port());

  nettest::RawWebSocket ws(server->Port(), "/halvane_hub?id=" + token);
  ASSERT_TRUE(ws.Connected());
  ws.SendText("{\"protocol\":\"messagepack\",\"version\":2}\x1e");  // the current client asks for 2
  EXPECT_EQ("7b7d1e", ToHex(ws.Read().value()));

  const std::string argument = "82 ac" + HexOf("ProtocolType") + "68 a4" + HexOf("Body") + "a2 7b7d";
  ws.SendBinary(FromHex("02 91 06"));
  ws.SendBinary(FromHex("2f 95 01 80 a1 30 b1" + HexOf("OnServerJSONAsync") + "91" + argument));
  EXPECT_EQ(ToHex(FromHex("1d 95 03 80 a1 30 03" + argument)), ToHex(ws.Read().value()));

  // The same token cannot open a second connection.
  nettest::RawWebSocket again(server->Port(), "/halvane_hub?id=" + token);
  EXPECT_EQ(404, again.RefusedStatus());
}

TEST_F(HubServerTest, AnswersBadHttpWithItsStatus) {
  struct Case {
    const char* method;
    const char* target;
    int status;
  };
  const Case cases[] = {
      {"POST", "/halvane_hub/negotiate?negotiateVersion=x", 400},
      {"POST", "/halvane_hub/negotiate?negotiateVersion=", 400},
      {"GET", "/halvane_hub/negotiate", 405},
      {"GET", "/halvane_hub", 400},
      {"POST", "/elsewhere", 404},
      {"POST", "/halvane_hub/negotiate", 200},  // no version: a version 0 answer
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.status, nettest::HttpExchange(server->Port(), c.method, c.target).status) << c.target;
  }
  EXPECT_EQ(404, nettest::RawWebSocket(server->Port(), "/halvane_hub?id=unknown").RefusedStatus());
  EXPECT_EQ(404, nettest::RawWebSocket(server->Port(), "/other?id=x").RefusedStatus());
  // A client that skips negotiate has no id to connect with.
  EXPECT_EQ(400, nettest::RawWebSocket(server->Port(), "/halvane_hub").RefusedStatus());
}

TEST_F(HubServerTest, RefusesABadHandshakeWithItsErrorRecord) {
  struct Case {
    const char* handshake;
    const char* error;
  };
  const Case cases[] = {
      {"{\"protocol\":\"json\",\"version\":1}\x1e", "The protocol 'json' is not supported."},
      {"{\"protocol\":\"messagepack\",\"version\":9}\x1e",
       "The server does not support version 9 of the 'messagepack' protocol."},
      {"not json\x1e", "the handshake is not a JSON object"},
  };
  for (const auto& c : cases) {
    nettest::RawWebSocket ws(server->Port(), "/halvane_hub?id=" + nettest::Negotiate(server->Port()));
    ws.SendText(c.handshake);
    const auto answer = ws.Read();
    ASSERT_TRUE(answer) << c.handshake;
    const std::string text(answer->begin(), answer->end());
    EXPECT_EQ(std::string("{\"error\":\"") + c.error + "\"}\x1e", text);
    EXPECT_FALSE(ws.Read());  // and the socket closes
  }
  auto healthy = Connect();
  EXPECT_EQ(1u, server->ConnectionCount());
}

TEST_F(HubServerTest, EndsOnlyTheConnectionThatSentABadFrame) {
  std::mutex logged;
  std::vector<std::string> lines;
  StartWith([&](HubServerOptions& o) {
    o.log = [&](const std::string& line) {
      std::lock_guard lock(logged);
      lines.push_back(line);
    };
  });
  auto healthy = Connect();
  const std::pair<const char*, std::string> cases[] = {
      {"unparsable message", "02 91 c1"},
      {"length past the frame", "09 91 06"},
      {"hostile length", "ff ff ff 7f 91"},
      {"length above the limit", "81 80 40 91"},  // 1 MiB + 1
  };
  for (const auto& [name, hex] : cases) {
    auto ws = Connect();
    ws->SendBinary(FromHex(hex));
    const auto close = ws->Read();
    ASSERT_TRUE(close) << name;
    const auto messages = ParseMessages(*close);
    ASSERT_EQ(1u, messages.size()) << name;
    const auto& message = std::get<CloseMessage>(messages[0]);
    EXPECT_NE(std::string::npos, message.error.value_or("").find("Connection closed with an error.")) << name;
    EXPECT_FALSE(ws->Read()) << name;
  }
  {
    // One line for each connection closed, naming what it broke (the size bound among them).
    std::lock_guard lock(logged);
    ASSERT_EQ(4u, lines.size());
    EXPECT_NE(std::string::npos, lines[3].find("above the limit of 1048576")) << lines[3];
  }
  // An unknown method, and a handler that throws, get error completions that give nothing away.
  healthy->SendBinary(FromHex("0e 95 01 80 a1 31 a7" + HexOf("Missing") + "90"));
  healthy->SendBinary(FromHex("0d 95 01 80 a1 32 a6" + HexOf("Throws") + "90"));
  const auto first = ParseMessages(healthy->Read().value());
  const auto second = ParseMessages(healthy->Read().value());
  const auto& missing = std::get<CompletionMessage>(first.at(0));
  const auto& threw = std::get<CompletionMessage>(second.at(0));
  EXPECT_EQ(CompletionKind::Error, missing.kind);
  EXPECT_EQ("Unknown hub method 'Missing'.", missing.error);
  EXPECT_EQ(CompletionKind::Error, threw.kind);
  EXPECT_EQ(std::string::npos, threw.error.find("secret"));
  // The request method takes exactly one argument.
  healthy->SendBinary(FromHex("18 95 01 80 a1 33 b1" + HexOf("OnServerJSONAsync") + "90"));
  const auto none = ParseMessages(healthy->Read().value());
  EXPECT_EQ(CompletionKind::Error, std::get<CompletionMessage>(none.at(0)).kind);
  EXPECT_EQ(1u, server->ConnectionCount());
}

TEST_F(HubServerTest, PingsAndDropsSilentClients) {
  auto silent = Connect();
  auto talking = Connect();
  clock.Advance(15);
  server->CheckKeepAliveNow();
  EXPECT_EQ("029106", ToHex(silent->Read().value()));
  EXPECT_EQ("029106", ToHex(talking->Read().value()));
  talking->SendBinary(WritePing());
  // The ping must have arrived before the clock moves on: a completion is answered after it.
  talking->SendBinary(FromHex("0e 95 01 80 a1 31 a7" + HexOf("Missing") + "90"));
  ASSERT_TRUE(talking->Read());

  clock.Advance(14.5);  // 29.5 s of silence: still served
  server->CheckKeepAliveNow();
  EXPECT_EQ(2u, server->ConnectionCount());
  clock.Advance(0.5);
  server->CheckKeepAliveNow();
  const auto close = ParseMessages(silent->Read().value());
  EXPECT_EQ(
      "Connection closed with an error. Server timeout elapsed without receiving a message from the client.",
      std::get<CloseMessage>(close.at(0)).error.value_or(""));
  EXPECT_FALSE(silent->Read());
  EXPECT_EQ(1u, server->ConnectionCount());
}

// Until the server lets go of every socket but `keep` (its read loop runs once the socket is
// dropped); bounded, so a socket never dropped fails the test.
bool DropsAllBut(HubServer& server, size_t keep) {
  for (int i = 0; i < 100000; ++i)
    if (server.SessionCount() == keep) return true;
  return false;
}

TEST_F(HubServerTest, AClientThatReadsNothingIsDroppedOnceItsQueuePassesTheBound) {
  constexpr size_t Bound = 1024 * 1024;
  std::promise<std::string> logged;
  StartWith([&logged](HubServerOptions& o) {
    o.maxQueuedBytes = Bound;
    o.log = [&logged](const std::string& line) { logged.set_value(line); };
  });
  auto deaf = Connect();  // reads nothing from here on
  const std::string deafId = server->ConnectionIds().at(0);
  auto healthy = Connect();
  // 256 KB invocations, far more than the socket buffers and the bound take together.
  const std::vector<uint8_t> blob(256 * 1024, 0x61);
  const RawValue argument = platform::rooms::Encode(platform::rooms::Value::binary(blob));
  bool dropped = false;
  for (int sent = 0; sent < 512 && !dropped; ++sent) {
    dropped = !server->SendInvocation(deafId, "Blob", {argument});
    EXPECT_LE(server->QueuedBytes(deafId).value_or(0), Bound);
  }
  ASSERT_TRUE(dropped);
  // Dropped, not closed politely: the socket goes at once, and the other client is served.
  EXPECT_TRUE(DropsAllBut(*server, 1));
  EXPECT_FALSE(server->QueuedBytes(deafId));
  const std::string line = logged.get_future().get();
  EXPECT_NE(std::string::npos, line.find("connection " + deafId + " dropped")) << line;
  EXPECT_NE(std::string::npos, line.find("past the bound of 1048576 per connection")) << line;
  healthy->SendBinary(FromHex("0e 95 01 80 a1 31 a7" + HexOf("Missing") + "90"));
  EXPECT_TRUE(healthy->Read());
  EXPECT_EQ(1u, server->ConnectionCount());
}

// The bound over all connections together: clients that each stay under their own bound but
// together pass it lose the one holding the most, with one log line that names the bound.
TEST_F(HubServerTest, ConnectionsThatReadNothingAreHeldToOneBoundInTotal) {
  constexpr size_t MiB = 1024 * 1024;
  std::mutex logged;
  std::vector<std::string> lines;
  StartWith([&](HubServerOptions& o) {
    o.maxQueuedBytes = 4 * MiB;
    o.maxTotalQueuedBytes = 6 * MiB;
    o.log = [&](const std::string& line) {
      std::lock_guard lock(logged);
      lines.push_back(line);
    };
  });
  std::vector<std::unique_ptr<nettest::RawWebSocket>> deaf;
  for (int i = 0; i < 3; ++i) deaf.push_back(Connect());
  const std::vector<std::string> ids = server->ConnectionIds();
  ASSERT_EQ(3u, ids.size());
  const RawValue argument =
      platform::rooms::Encode(platform::rooms::Value::binary(std::vector<uint8_t>(256 * 1024, 0x61)));
  // The first holds 3 MiB, the second 2 MiB (the socket buffers take what they take first).
  const auto fill = [&](const std::string& id, size_t bytes) {
    for (int sent = 0; sent < 512 && server->QueuedBytes(id).value_or(0) < bytes; ++sent)
      ASSERT_TRUE(server->SendInvocation(id, "Blob", {argument}));
  };
  fill(ids[0], 3 * MiB);
  fill(ids[1], 2 * MiB);
  ASSERT_TRUE(lines.empty());
  // The third passes the total long before its own bound: the first, holding the most, goes.
  for (int sent = 0; sent < 512 && server->QueuedBytes(ids[0]); ++sent)
    ASSERT_TRUE(server->SendInvocation(ids[2], "Blob", {argument}));
  EXPECT_FALSE(server->QueuedBytes(ids[0]));
  EXPECT_TRUE(server->QueuedBytes(ids[1]));
  EXPECT_TRUE(server->QueuedBytes(ids[2]));
  EXPECT_LE(server->TotalQueuedBytes(), 6 * MiB);
  std::lock_guard lock(logged);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("connection " + ids[0] + " dropped")) << lines[0];
  EXPECT_NE(std::string::npos, lines[0].find("past the bound of 6291456 in total")) << lines[0];
}

// A lossy message (a state stream) is dropped for a client already behind on its reading, rather
// than queued behind what it has not read; a reliable one still queues.
TEST_F(HubServerTest, ALossyMessageSkipsAClientPastTheLowWaterMark) {
  StartWith([](HubServerOptions& o) { o.lossyLowWaterBytes = 512 * 1024; });
  auto deaf = Connect();
  const std::string id = server->ConnectionIds().at(0);
  const RawValue argument =
      platform::rooms::Encode(platform::rooms::Value::binary(std::vector<uint8_t>(256 * 1024, 0x61)));
  for (int sent = 0; sent < 512 && server->QueuedBytes(id).value_or(0) <= 512 * 1024; ++sent)
    ASSERT_TRUE(server->SendInvocation(id, "Stream", {argument}, HubServer::Delivery::Lossy));
  const size_t queued = server->QueuedBytes(id).value_or(0);
  ASSERT_GT(queued, 512u * 1024);
  EXPECT_TRUE(server->SendInvocation(id, "Stream", {argument}, HubServer::Delivery::Lossy));
  EXPECT_EQ(queued, server->QueuedBytes(id).value_or(0));
  EXPECT_TRUE(server->SendInvocation(id, "Event", {argument}));
  EXPECT_GT(server->QueuedBytes(id).value_or(0), queued);
}

TEST_F(HubServerTest, ASilentClientWithUnsentFramesIsDroppedAndAnUnansweredCloseEndsAtItsDeadline) {
  auto deaf = Connect();
  const std::string deafId = server->ConnectionIds().at(0);
  auto mute = Connect();  // reads and answers nothing, not even the Close
  // Frames the deaf client leaves waiting.
  const std::vector<uint8_t> blob(256 * 1024, 0x61);
  const RawValue argument = platform::rooms::Encode(platform::rooms::Value::binary(blob));
  for (int sent = 0; sent < 512 && server->QueuedBytes(deafId).value_or(0) == 0; ++sent)
    ASSERT_TRUE(server->SendInvocation(deafId, "Blob", {argument}));
  ASSERT_GT(server->QueuedBytes(deafId).value_or(0), 0u);
  clock.Advance(30);
  server->CheckKeepAliveNow();
  EXPECT_EQ(0u, server->ConnectionCount());
  // The deaf one is dropped at once; the mute one got its Close and is held a while for the answer.
  EXPECT_TRUE(DropsAllBut(*server, 1));
  const auto close = ParseMessages(mute->Read().value());
  EXPECT_TRUE(std::holds_alternative<CloseMessage>(close.at(0)));
  server->CheckKeepAliveNow();
  clock.Advance(4.9);
  server->CheckKeepAliveNow();
  EXPECT_EQ(1u, server->SessionCount());
  clock.Advance(0.1);
  server->CheckKeepAliveNow();
  EXPECT_TRUE(DropsAllBut(*server, 0));
}

TEST_F(HubServerTest, SendsAnInvocationToOneConnectionAndClosesAllOnStop) {
  auto first = Connect();
  auto second = Connect();
  const auto ids = server->ConnectionIds();
  ASSERT_EQ(2u, ids.size());
  ASSERT_TRUE(server->SendInvocation(ids[0], "LogIn_AnotherDevice", {}));
  EXPECT_FALSE(server->SendInvocation("nobody", "LogIn_AnotherDevice", {}));
  const std::string expected = ToHex(FromHex("19 95 01 80 c0 b3" + HexOf("LogIn_AnotherDevice") + "90"));
  second->SendBinary(FromHex("0e 95 01 80 a1 31 a7" + HexOf("Missing") + "90"));
  first->SendBinary(FromHex("0e 95 01 80 a1 31 a7" + HexOf("Missing") + "90"));
  // Exactly one of the two got the invocation before its completion.
  int got = 0;
  for (auto* ws : {first.get(), second.get()}) {
    const auto frame = ToHex(ws->Read().value());
    if (frame == expected) {
      ++got;
      ws->Read();
    }
  }
  EXPECT_EQ(1, got);

  server->Stop();
  for (auto* ws : {first.get(), second.get()}) {
    EXPECT_EQ("049307c0c2", ToHex(ws->Read().value()));
    EXPECT_FALSE(ws->Read());
  }
}

// The upgrade request of a WebSocket, as a browser page would send it.
std::vector<std::pair<std::string, std::string>> Upgrade(const std::string& origin) {
  return {{"Connection", "Upgrade"},
          {"Upgrade", "websocket"},
          {"Sec-WebSocket-Version", "13"},
          {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
          {"Origin", origin}};
}

TEST_F(HubServerTest, RefusesPagesOfOtherOriginsAndWebSocketsNobodyNegotiated) {
  const uint16_t port = server->Port();
  EXPECT_EQ(403, nettest::HttpExchange(port, "POST", "/halvane_hub/negotiate?negotiateVersion=1",
                                       {{"Origin", "https://example.org"}})
                     .status);
  EXPECT_EQ(403, nettest::HttpExchange(port, "GET", "/halvane_hub?id=" + nettest::Negotiate(port),
                                       Upgrade("https://example.org"))
                     .status);
  nettest::RawWebSocket unnamed(port, "/halvane_hub");
  EXPECT_FALSE(unnamed.Connected());
  EXPECT_EQ(400, unnamed.RefusedStatus());
  // A native client names no origin and is served.
  auto ws = Connect();
  EXPECT_EQ(1u, server->ConnectionCount());

  // An origin the operator allows is served like a native client.
  HubServerOptions options;
  options.allowedOrigins = {"http://localhost:8080"};
  HubServer allowing(options);
  ASSERT_TRUE(allowing.Start());
  EXPECT_EQ(200, nettest::HttpExchange(allowing.Port(), "POST", "/halvane_hub/negotiate?negotiateVersion=1",
                                       {{"Origin", "http://localhost:8080"}})
                     .status);
  EXPECT_EQ(403, nettest::HttpExchange(allowing.Port(), "POST", "/halvane_hub/negotiate?negotiateVersion=1",
                                       {{"Origin", "http://localhost:8081"}})
                     .status);
}

TEST_F(HubServerTest, ConnectionsPastTheLimitAreToldSoAndTheEndOfEachSessionIsReported) {
  std::promise<std::string> ended;
  HubServerOptions options;
  options.maxSessions = 1;
  HubServer limited(options);
  limited.SetSessionEndHandler([&](const std::string& id) { ended.set_value(id); });
  ASSERT_TRUE(limited.Start());
  EXPECT_EQ(1u, limited.SessionLimit());
  auto held = std::make_unique<nettest::RawWebSocket>(
      limited.Port(), "/halvane_hub?id=" + nettest::Negotiate(limited.Port()));
  ASSERT_TRUE(held->Connected());
  const auto refused =
      nettest::HttpExchange(limited.Port(), "POST", "/halvane_hub/negotiate?negotiateVersion=1");
  EXPECT_EQ(503, refused.status);
  EXPECT_NE(std::string::npos, refused.body.find("as many connections as it may (1)")) << refused.body;
  held.reset();
  auto id = ended.get_future();
  ASSERT_EQ(std::future_status::ready, id.wait_for(std::chrono::seconds(10)));
  EXPECT_FALSE(id.get().empty());
  EXPECT_EQ(
      200, nettest::HttpExchange(limited.Port(), "POST", "/halvane_hub/negotiate?negotiateVersion=1").status);

  // A client's negotiate connection, answered and still open, holds no session: the WebSocket the
  // same client opens next is served, and the one session it holds then fills the server again.
  nettest::KeptHttpConnection negotiating(limited.Port());
  const auto answer = negotiating.Exchange("POST", "/halvane_hub/negotiate?negotiateVersion=1");
  ASSERT_EQ(200, answer.status);
  const auto token = nlohmann::json::parse(answer.body).at("connectionToken").get<std::string>();
  nettest::RawWebSocket next(limited.Port(), "/halvane_hub?id=" + token);
  EXPECT_TRUE(next.Connected());
  EXPECT_EQ(
      503, nettest::HttpExchange(limited.Port(), "POST", "/halvane_hub/negotiate?negotiateVersion=1").status);
}

// On worker threads, one connection's request that waits holds up no other connection's, while a
// connection's own requests are still handled one after another, in the order sent, each answered.
TEST_F(HubServerTest, RequestsOnWorkersRunBesideOtherConnectionsAndInOrderWithinOne) {
  server->Stop();
  std::promise<void> go;
  std::shared_future<void> released = go.get_future().share();
  std::mutex mutex;
  std::vector<std::string> seen;
  bool waited = false;
  server->SetJsonRequestHandler(
      [&](const std::string&, std::span<const uint8_t> argument) {
        const std::string text(argument.begin() + 1, argument.end());  // a short MessagePack text
        const auto note = [&](const std::string& line) {
          std::lock_guard lock(mutex);
          seen.push_back(line);
        };
        note(text + " begins");
        // Bounded so that a server that runs one request at a time fails here instead of hanging.
        if (text == "wait") waited = released.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
        if (text == "go") go.set_value();
        note(text + " ends");
        return MethodResult::Value(RawValue(argument.begin(), argument.end()));
      },
      2);
  ASSERT_TRUE(server->Start()) << server->Error();
  const auto invocation = [](const std::string& id, const std::string& text) {
    InvocationMessage call;
    call.invocationId = id;
    call.target = "OnServerJSONAsync";
    RawValue argument{static_cast<uint8_t>(0xa0 | text.size())};
    argument.insert(argument.end(), text.begin(), text.end());
    call.arguments.push_back(argument);
    return WriteInvocation(call);
  };
  const auto completion = [](nettest::RawWebSocket& ws) {
    const std::optional<std::vector<uint8_t>> frame = ws.Read();
    if (!frame) return std::string("closed");
    const std::vector<HubMessage> messages = ParseMessages(*frame, 1 << 20);
    const auto* done = messages.size() == 1 ? std::get_if<CompletionMessage>(&messages[0]) : nullptr;
    if (!done || done->kind != CompletionKind::Result) return std::string("not one result");
    return done->invocationId + ":" + std::string(done->result.begin() + 1, done->result.end());
  };
  auto first = Connect();
  auto second = Connect();
  first->SendBinary(invocation("1", "wait"));
  first->SendBinary(invocation("2", "after"));
  second->SendBinary(invocation("3", "go"));
  EXPECT_EQ("3:go", completion(*second));
  EXPECT_EQ("1:wait", completion(*first));
  EXPECT_EQ("2:after", completion(*first));
  EXPECT_TRUE(waited);
  std::lock_guard lock(mutex);
  const auto at = [&](const std::string& line) {
    return std::find(seen.begin(), seen.end(), line) - seen.begin();
  };
  EXPECT_LT(at("wait ends"), at("after begins"));
  EXPECT_EQ(6u, seen.size());
}

}  // namespace
