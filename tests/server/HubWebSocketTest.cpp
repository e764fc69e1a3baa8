// The hub's WebSocket framing against standard peers: Beast's own client, and raw bytes for what
// no well-behaved client sends.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "engine/TestHost.h"
#include "platform/hub/HubConnection.h"
#include "platform/hub/HubProtocol.h"
#include "platform/hub/HubValue.h"
#include "platform/net/AsioNet.h"
#include "platform/net/WebSocketFrames.h"
#include "server/HubServer.h"
#include "support/TestSupport.h"

using namespace halvane::server;
using namespace platform::hub;
using namespace platform::net;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

class HubWebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HubServerOptions options;
    options.keepAlivePeriod = 3600;
    server = std::make_unique<HubServer>(options);
    server->SetJsonRequestHandler([](const std::string&, std::span<const uint8_t> argument) {
      return MethodResult::Value(RawValue(argument.begin(), argument.end()));
    });
    ASSERT_TRUE(server->Start()) << server->Error();
  }

  std::string Target() { return "/halvane_hub?id=" + nettest::Negotiate(server->Port()); }

  // A plain socket whose reads give up after a few seconds.
  tcp::socket Dial() {
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server->Port()));
    timeval tv{5, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return socket;
  }

  asio::io_context io;
  std::unique_ptr<HubServer> server;
};

std::vector<uint8_t> Invocation(const std::string& id, const RawValue& argument) {
  InvocationMessage call;
  call.invocationId = id;
  call.target = "OnServerJSONAsync";
  call.arguments = {argument};
  return WriteInvocation(call);
}

// One masked frame as a client writes it.
std::vector<uint8_t> ClientFrame(uint8_t firstByte, std::vector<uint8_t> payload) {
  uint8_t header[wsframe::MaxHeaderSize];
  const std::array<uint8_t, 4> key{0x12, 0x34, 0x56, 0x78};
  size_t n = wsframe::WriteFrameHeader(header, wsframe::Opcode::Binary, payload.size(), key.data());
  header[0] = firstByte;
  wsframe::Mask(payload, key);
  std::vector<uint8_t> out(header, header + n);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Everything the server sends until it ends the connection, as frames; false if it never does.
bool ReadToEnd(tcp::socket& socket, std::vector<wsframe::ReadResult>& frames, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  for (;;) {
    boost::system::error_code ec;
    const size_t n = socket.read_some(asio::buffer(chunk), ec);
    if (ec == asio::error::eof || ec == asio::error::connection_reset) break;
    if (ec) return false;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  wsframe::FrameReader reader(wsframe::Role::Client, 1 << 24);
  size_t at = 0;
  for (;;) {
    auto r = reader.Next(std::span<uint8_t>(bytes.data() + at, bytes.size() - at));
    if (r.consumed == 0) break;
    at += r.consumed;
    frames.push_back(r);
  }
  return true;
}

}  // namespace

// Beast's client: a handshake and an invocation sent in fragments, a ping among them, a frame of
// each length form both ways, and the close handshake from the client's side.
TEST_F(HubWebSocketTest, ServesBeastsClientInFragmentsWithPingsLargeFramesAndItsClose) {
  websocket::stream<tcp::socket> ws(Dial());
  ws.handshake("127.0.0.1", Target());
  std::string pong;
  ws.control_callback([&](websocket::frame_type kind, beast::string_view payload) {
    if (kind == websocket::frame_type::pong) pong = std::string(payload);
  });
  const std::string handshake = "{\"protocol\":\"messagepack\",\"version\":1}\x1e";
  ws.text(true);
  ws.write_some(false, asio::buffer(handshake.substr(0, 10)));
  ws.ping("between fragments");
  ws.write_some(true, asio::buffer(handshake.substr(10)));
  beast::flat_buffer buffer;
  ws.read(buffer);
  EXPECT_TRUE(ws.got_text());  // answered in the kind it was asked in
  EXPECT_EQ("7b7d1e",
            ToHex(std::vector<uint8_t>(static_cast<const uint8_t*>(buffer.data().data()),
                                       static_cast<const uint8_t*>(buffer.data().data()) + buffer.size())));
  EXPECT_EQ("between fragments", pong);
  buffer.consume(buffer.size());

  ws.binary(true);
  for (const size_t size : {size_t{10}, size_t{300}, size_t{70000}, size_t{900000}}) {
    const RawValue argument = EncodeHubValue(std::string(size, 'q'));
    const auto bytes = Invocation(std::to_string(size), argument);
    // In three fragments: the server puts the message together before it reads it.
    const size_t third = bytes.size() / 3;
    ws.write_some(false, asio::buffer(bytes.data(), third));
    ws.write_some(false, asio::buffer(bytes.data() + third, third));
    ws.write_some(true, asio::buffer(bytes.data() + 2 * third, bytes.size() - 2 * third));
    ws.read(buffer);
    const auto data = static_cast<const uint8_t*>(buffer.data().data());
    const auto messages = ParseMessages(std::span<const uint8_t>(data, buffer.size()), 1 << 21);
    buffer.consume(buffer.size());
    ASSERT_EQ(1u, messages.size()) << size;
    const auto& done = std::get<CompletionMessage>(messages[0]);
    EXPECT_EQ(std::to_string(size), done.invocationId);
    EXPECT_EQ(argument, done.result) << size;
  }
  ASSERT_EQ(1u, server->ConnectionCount());
  // Beast's close returns once the server's answering close came.
  ws.close(websocket::close_code::normal);
  EXPECT_EQ(websocket::close_code::normal, ws.reason().code);
  for (int i = 0; i < 100000 && server->SessionCount() > 0; ++i) {
  }
  EXPECT_EQ(0u, server->SessionCount());
}

// Frames no standard client sends end that connection with the close code that says why, and
// the socket; other connections are served on.
TEST_F(HubWebSocketTest, BrokenFramesEndTheirConnectionWithTheirCloseCode) {
  websocket::stream<tcp::socket> healthy(Dial());
  healthy.handshake("127.0.0.1", Target());

  const std::vector<uint8_t> small{1, 2, 3};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint16_t code;
  };
  std::vector<uint8_t> unmasked = FromHex("82 03 010203");
  std::vector<uint8_t> huge = FromHex("82 ff 0000010000000000 12345678");  // 1 TiB announced
  const Case cases[] = {
      {"unmasked", unmasked, wsframe::CloseProtocolError},
      {"reserved bit", ClientFrame(0xc2, small), wsframe::CloseProtocolError},
      {"unknown opcode", ClientFrame(0x83, small), wsframe::CloseProtocolError},
      {"fragmented ping", ClientFrame(0x09, small), wsframe::CloseProtocolError},
      {"stray continuation", ClientFrame(0x80, small), wsframe::CloseProtocolError},
      {"text that is not UTF-8", ClientFrame(0x81, {0xc3, 0x28}), wsframe::CloseBadPayload},
      {"close with a reserved code", ClientFrame(0x88, {0x03, 0xee}), wsframe::CloseProtocolError},
      {"past the size limit", huge, wsframe::CloseTooBig},
  };
  for (const auto& c : cases) {
    tcp::socket socket = Dial();
    // The protocol's own example key and the answer it gives.
    const std::string upgrade =
        "GET " + Target() +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // The frame follows the upgrade at once, in the same write: it must not be lost.
    std::vector<uint8_t> out(upgrade.begin(), upgrade.end());
    out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    asio::write(socket, asio::buffer(out));
    std::vector<wsframe::ReadResult> frames;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadToEnd(socket, frames, bytes)) << c.name;
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(0u, text.find("HTTP/1.1 101")) << c.name;
    EXPECT_NE(std::string::npos, text.find("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=")) << c.name;
    const size_t body = text.find("\r\n\r\n") + 4;
    std::vector<uint8_t> after(bytes.begin() + static_cast<ptrdiff_t>(body), bytes.end());
    frames.clear();
    wsframe::FrameReader reader(wsframe::Role::Client, 1 << 20);
    const auto close = reader.Next(after);
    ASSERT_EQ(wsframe::ReadResult::Kind::Close, close.kind) << c.name << " " << ToHex(after);
    EXPECT_EQ(c.code, close.code) << c.name;
    EXPECT_EQ(after.size(), close.consumed) << c.name;  // and nothing after it
  }
  // A refused upgrade says what it lacks.
  EXPECT_EQ(426, nettest::HttpExchange(server->Port(), "GET", Target(),
                                       {{"Connection", "Upgrade"},
                                        {"Upgrade", "websocket"},
                                        {"Sec-WebSocket-Version", "8"},
                                        {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}})
                     .status);
  EXPECT_EQ(400, nettest::HttpExchange(
                     server->Port(), "GET", Target(),
                     {{"Connection", "Upgrade"}, {"Upgrade", "websocket"}, {"Sec-WebSocket-Version", "13"}})
                     .status);

  const std::string handshake = "{\"protocol\":\"messagepack\",\"version\":1}\x1e";
  healthy.text(true);
  healthy.write(asio::buffer(handshake));
  beast::flat_buffer buffer;
  healthy.read(buffer);
  EXPECT_EQ(1u, server->ConnectionCount());
}

// The client against Beast's own WebSocket server: a handshake answer and a completion that
// come in fragments with a ping between, the pong that goes back masked, and the server's close.
TEST(HubWebSocketClient, ReadsAStandardServersFragmentsAnswersItsPingAndItsClose) {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const auto port = acceptor.local_endpoint().port();
  std::string pong;
  std::string failure;
  std::thread hub([&] {
    try {
      {
        tcp::socket negotiate = acceptor.accept();
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        http::read(negotiate, buffer, req);
        http::response<http::string_body> res(http::status::ok, 11);
        res.body() =
            R"({"negotiateVersion":1,"connectionId":"c","connectionToken":"t",)"
            R"("availableTransports":[{"transport":"WebSockets","transferFormats":["Text","Binary"]}]})";
        res.prepare_payload();
        res.keep_alive(false);
        http::write(negotiate, res);
      }
      websocket::stream<tcp::socket> ws(acceptor.accept());
      ws.accept();
      ws.control_callback([&](websocket::frame_type kind, beast::string_view payload) {
        if (kind == websocket::frame_type::pong) pong = std::string(payload);
      });
      beast::flat_buffer buffer;
      ws.read(buffer);  // the handshake record
      buffer.consume(buffer.size());
      ws.text(true);
      ws.write_some(false, asio::buffer(std::string("{")));
      ws.ping("are you there");
      ws.write_some(true, asio::buffer(std::string("}\x1e")));
      ws.read(buffer);
      const auto data = static_cast<const uint8_t*>(buffer.data().data());
      const auto messages = ParseMessages(std::span<const uint8_t>(data, buffer.size()));
      const auto& call = std::get<InvocationMessage>(messages.at(0));
      CompletionMessage done;
      done.invocationId = *call.invocationId;
      done.kind = CompletionKind::Result;
      done.result = call.arguments.at(0);
      const auto answer = WriteCompletion(done);
      buffer.consume(buffer.size());
      ws.binary(true);
      ws.write_some(false, asio::buffer(answer.data(), 3));
      ws.write_some(true, asio::buffer(answer.data() + 3, answer.size() - 3));
      ws.close(websocket::close_code::going_away);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });

  engine::TestHost host;
  std::vector<std::string> log;
  {
    HubConnection connection("http://127.0.0.1:" + std::to_string(port) + "/hub");
    connection.OnError.Subscribe([&](HubConnection&, const std::string& e) { log.push_back("error " + e); });
    connection.OnClosed.Subscribe([&](HubConnection&) { log.push_back("closed"); });
    auto start = connection.StartAsync();
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
    ASSERT_NO_THROW(start.Result());
    const RawValue argument = EncodeHubValue(std::string(1000, 'z'));
    auto call = connection.InvokeRawAsync("Echo", {argument});
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    EXPECT_EQ(argument, call.Result());
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return connection.State() == ConnectionState::Closed; }));
  }
  hub.join();
  EXPECT_EQ("", failure);
  EXPECT_EQ("are you there", pong);
  EXPECT_EQ(std::vector<std::string>{"closed"}, log);
}
