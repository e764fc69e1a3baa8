/*
 * Checks the bytes and texts a hub connection exchanges: MessagePack messages behind a length
 * prefix, JSON handshake records, negotiate answers and the URLs used to connect. Written messages
 * are held against fixed hex and against msgpack-cxx, and parsed ones against frames built by
 * hand. A malformed frame must throw ProtocolError, while the handshake, negotiate and URL parsers
 * report failure in the value they return.
 */
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include "platform/hub/HubHandshake.h"
#include "platform/hub/HubProtocol.h"
#include "platform/hub/HubValue.h"
#include "platform/net/Url.h"
#include "support/TestSupport.h"

using namespace platform::hub;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// Copies the bytes unchanged. A literal turned into a string_view ends at its first zero byte, so
// input holding 00 cannot be written this way.
std::vector<uint8_t> Str(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Makes a bare body into the frame ParseMessages expects: a body of 2 bytes, 91 06, becomes 02 91
// 06.
std::vector<uint8_t> Prefixed(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  AppendVarInt(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

// The byte forms every standard peer writes, from the protocol's own examples.
TEST(HubProtocol, WritesTheProtocolsBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> written;
    const char* hex;
  };
  InvocationMessage call;
  call.invocationId = "xyz";
  call.target = "method";
  call.arguments = {EncodeHubValue<int32_t>(42), EncodeHubValue<std::string>("string")};
  // The same call without an id writes nil, c0, where the id stood. That is 1 byte in place of 4,
  // so the length drops from 0x17 to 0x14.
  InvocationMessage blocking = call;
  blocking.invocationId.reset();
  CompletionMessage error{{}, "xyz", CompletionKind::Error, "Error", {}};
  CompletionMessage empty{{}, "xyz", CompletionKind::Void, "", {}};
  CompletionMessage result{{}, "xyz", CompletionKind::Result, "", EncodeHubValue<int32_t>(42)};
  // Read the last case as: 9 bytes follow, an array of 5, type 3, no headers, the id xyz, kind 3,
  // the value 42. A void completion has nothing after its kind, so its array is one shorter, 94.
  const Case cases[] = {
      {"ping", WritePing(), "02 91 06"},
      {"close without error", WriteClose({}), "04 93 07 c0 c2"},
      {"close with error", WriteClose({"Error", true}), "09 93 07 a5 4572726f72 c3"},
      {"invocation", WriteInvocation(call), "17 95 01 80 a3 78797a a6 6d6574686f64 92 2a a6 737472696e67"},
      {"invocation without id", WriteInvocation(blocking),
       "14 95 01 80 c0 a6 6d6574686f64 92 2a a6 737472696e67"},
      {"error completion", WriteCompletion(error), "0e 95 03 80 a3 78797a 01 a5 4572726f72"},
      {"void completion", WriteCompletion(empty), "08 94 03 80 a3 78797a 02"},
      {"result completion", WriteCompletion(result), "09 95 03 80 a3 78797a 03 2a"},
  };
  // The expected hex goes through FromHex and ToHex so that the spaces grouping its fields do not
  // count.
  for (const auto& c : cases) EXPECT_EQ(ToHex(FromHex(c.hex)), ToHex(c.written)) << c.name;
}

TEST(HubProtocol, LengthPrefixIsAVarInt) {
  // Seven bits go into each byte, lowest first, and the high bit says that more follow. 300 is 2 *
  // 128 + 44: 44 with the high bit set is ac, then 02.
  const std::pair<size_t, const char*> cases[] = {
      {0, "00"}, {127, "7f"}, {128, "8001"}, {300, "ac02"}, {16384, "808001"}, {0x7fffffff, "ffffffff07"},
  };
  for (const auto& [value, hex] : cases) {
    std::vector<uint8_t> out;
    AppendVarInt(out, value);
    EXPECT_EQ(hex, ToHex(out)) << value;
    size_t pos = 0;
    EXPECT_EQ(value, ReadVarInt(out, pos));
    // ReadVarInt moves pos past the prefix, which is where the body begins.
    EXPECT_EQ(out.size(), pos);
  }
  // A 300-byte message: a target long enough to make the body exactly 300 bytes.
  InvocationMessage call;
  // The other 8 bytes are the array head, the type, the empty header map, the nil id, a string
  // head of 3 and the empty argument array. 292 letters are too many for a one-byte string length,
  // hence the 16-bit form, da.
  call.target = std::string(300 - 8, 'a');  // 95 01 80 c0 da xx xx ... 90
  const auto frame = WriteInvocation(call);
  ASSERT_EQ(302u, frame.size());
  EXPECT_EQ("ac02", ToHex({frame[0], frame[1]}));
}

// msgpack-cxx reads what we write, and we read what it writes.
TEST(HubProtocol, AgreesWithAnIndependentMessagePackLibrary) {
  InvocationMessage call;
  call.headers = {{"k", "v"}};
  call.invocationId = "7";
  call.target = "OnServerJSONAsync";
  call.arguments = {EncodeHubValue(std::map<std::string, std::string>{{"Body", "{}"}})};
  call.streamIds = {"s1"};
  const auto frame = WriteInvocation(call);
  size_t pos = 0;
  // The body is shorter than 128 bytes, so its prefix takes one byte and the rest of the frame is
  // the message.
  ASSERT_EQ(frame.size() - 1, ReadVarInt(frame, pos));
  auto handle = msgpack::unpack(reinterpret_cast<const char*>(frame.data() + pos), frame.size() - pos);
  const auto fields = handle.get().as<std::vector<msgpack::object>>();
  // Stream ids add a sixth field; the invocations without them, in the test of the written bytes,
  // are arrays of 5.
  ASSERT_EQ(6u, fields.size());
  EXPECT_EQ(1, fields[0].as<int>());
  // The extra parentheses keep the comma in the map's type from splitting the macro's arguments.
  EXPECT_EQ("v", (fields[1].as<std::map<std::string, std::string>>().at("k")));
  EXPECT_EQ("7", fields[2].as<std::string>());
  EXPECT_EQ("OnServerJSONAsync", fields[3].as<std::string>());
  EXPECT_EQ("{}", (fields[4].as<std::vector<std::map<std::string, std::string>>>().at(0).at("Body")));
  EXPECT_EQ("s1", fields[5].as<std::vector<std::string>>().at(0));

  msgpack::sbuffer packed;
  msgpack::packer<msgpack::sbuffer> pk(packed);
  // The fields must be packed in wire order: type, headers, id, kind, result. The first 3 is the
  // message type, the second the kind that announces a result.
  pk.pack_array(5);
  pk.pack(3);
  pk.pack_map(0);
  pk.pack(std::string("7"));
  pk.pack(3);
  pk.pack(std::map<std::string, int>{{"ResponseCode", 0}});
  const auto messages =
      ParseMessages(Prefixed(std::vector<uint8_t>(packed.data(), packed.data() + packed.size())));
  ASSERT_EQ(1u, messages.size());
  const auto& done = std::get<CompletionMessage>(messages[0]);
  EXPECT_EQ("7", done.invocationId);
  EXPECT_EQ(CompletionKind::Result, done.kind);
  // The result stays as raw MessagePack in the message until the caller names the type to decode
  // it to.
  EXPECT_EQ(0, (DecodeHubValue<std::map<std::string, int32_t>>(done.result).at("ResponseCode")));
}

TEST(HubProtocol, ReadsEveryMessageOfAFrame) {
  // What a standard client sends: an invocation with 6 fields (empty stream ids), then a ping,
  // a 5-field invocation with nil id followed by a byte of padding inside its length (the
  // length bounds the message, not the array), a stream item and a cancel (read past), and a
  // close of the oldest form, without error or reconnect flag.
  auto frame = FromHex(
      "0a 96 01 80 a1 30 a1 66 91 2a 90   02 91 06   08 95 01 80 c0 a1 66 90 c3"
      "   05 94 02 80 a1 31   05 93 05 80 a1 31   02 91 07");
  // The third message declares 8 bytes but its array ends after 7. Reading must resume where the
  // length says, or the leftover c3 would be taken for the next prefix.
  const auto messages = ParseMessages(frame);
  ASSERT_EQ(6u, messages.size());
  const auto& first = std::get<InvocationMessage>(messages[0]);
  EXPECT_EQ("0", first.invocationId.value_or("none"));
  EXPECT_EQ("f", first.target);
  // Arguments are kept as their encoded bytes, here the single byte of the number 42.
  EXPECT_EQ(std::vector<RawValue>{{0x2a}}, first.arguments);
  EXPECT_TRUE(std::holds_alternative<PingMessage>(messages[1]));
  EXPECT_FALSE(std::get<InvocationMessage>(messages[2]).invocationId.has_value());
  EXPECT_EQ(2, std::get<OtherMessage>(messages[3]).type);
  EXPECT_EQ(5, std::get<OtherMessage>(messages[4]).type);
  EXPECT_EQ(CloseMessage{}, std::get<CloseMessage>(messages[5]));
}

TEST(HubProtocol, RefusesMalformedFramesBeforeAllocating) {
  // The declared sizes are the risky part: the argument count case claims 0xffffffff elements with
  // no byte left in its body, so a reader that reserved room for the count first would ask for
  // billions of entries. The prefix ff ff ff ff 0f stands for 2^32 - 1, beyond the largest length
  // allowed, 2^31 - 1.
  const std::pair<const char*, const char*> cases[] = {
      {"ends inside the prefix", "80"},
      {"prefix of 6 bytes", "80 80 80 80 80 01"},
      {"prefix above 2 GB", "ff ff ff ff 0f"},
      {"length above the cap", "81 80 80 08 91"},  // 16 MiB + 1
      {"length past the bytes", "05 91 06"},
      {"not an array", "01 06"},
      {"empty array", "01 90"},
      {"type not an integer", "02 91 a0"},
      {"short invocation", "05 94 01 80 c0 a0"},
      {"target not text", "06 95 01 80 c0 2a 90"},
      {"argument count past the end", "0a 95 01 80 c0 a0 dd ff ff ff ff"},
      {"completion kind 9", "05 94 03 80 a0 09"},
      {"error completion without error", "05 94 03 80 a0 01"},
      {"close error not text", "03 92 07 2a"},
  };
  for (const auto& [name, hex] : cases) {
    EXPECT_THROW(ParseMessages(FromHex(hex)), ProtocolError) << name;
  }
  // A smaller cap refuses a length the default allows.
  EXPECT_THROW(ParseMessages(FromHex("06 95 01 80 c0 a0 90"), 4), ProtocolError);
}

TEST(HubHandshake, RequestsAndAnswers) {
  EXPECT_EQ("{\"protocol\":\"messagepack\",\"version\":1}\x1e", WriteHandshakeRequest());
  EXPECT_EQ("{}\x1e", WriteHandshakeResponse());
  EXPECT_EQ("{\"error\":\"no\"}\x1e", WriteHandshakeResponse("no"));

  struct Case {
    const char* json;
    bool ok;
  };
  // Parsing checks that both fields are there with the right types, not their values: json at
  // version 2 passes, so a parsed request does not mean a protocol we speak. The closing 0x1e may
  // be left out.
  const Case requests[] = {
      {"{\"protocol\":\"messagepack\",\"version\":1}\x1e", true},
      {"{\"version\":2,\"protocol\":\"json\"}", true},
      {"{\"protocol\":\"messagepack\"}", false},
      {"{\"protocol\":1,\"version\":1}", false},
      {"{\"protocol\":\"messagepack\",\"version\":\"1\"}", false},
      {"[1]", false},
      {"{", false},
      {"", false},
  };
  for (const auto& c : requests) EXPECT_EQ(c.ok, ParseHandshakeRequest(c.json).request.has_value()) << c.json;

  EXPECT_TRUE(ParseHandshakeResponse("{}\x1e").ok);
  // A null error counts as no error.
  EXPECT_TRUE(ParseHandshakeResponse("{\"error\":null}").ok);
  const auto refused = ParseHandshakeResponse("{\"error\":\"The protocol 'x' is not supported.\"}");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ("The protocol 'x' is not supported.", refused.error);
  EXPECT_FALSE(ParseHandshakeResponse("nonsense").ok);

  // The result is the index of the separator itself. The bytes behind it, here a ping frame,
  // already belong to the message stream and must be kept by whoever cuts the record off.
  const auto end = FindRecordEnd(Str("{}\x1e\x02\x91\x06"));
  EXPECT_EQ(2u, end.value_or(99));
  EXPECT_FALSE(FindRecordEnd(Str("{\"protocol\"")).has_value());
}

TEST(HubHandshake, NegotiateAnswers) {
  const auto v1 = ParseNegotiateResponse(
      R"({"negotiateVersion":1,"connectionId":"id","connectionToken":"tok",)"
      R"("availableTransports":[{"transport":"ServerSentEvents","transferFormats":["Text"]},)"
      R"({"transport":"WebSockets","transferFormats":["Text","Binary"]}]})");
  ASSERT_TRUE(v1.response) << v1.error;
  // Version 1 connects with the token; the version 0 answer below has no token and falls back to
  // the connection id.
  EXPECT_EQ("tok", v1.response->IdForConnect());
  // The binary format must be listed under WebSockets itself, since hub messages are binary. The
  // second answer offers WebSockets for text alone and does not qualify.
  EXPECT_TRUE(v1.response->OffersBinaryWebSockets());

  const auto v0 = ParseNegotiateResponse(
      R"({"connectionId":"id","availableTransports":[{"transport":"WebSockets","transferFormats":["Text"]}]})");
  ASSERT_TRUE(v0.response);
  EXPECT_EQ("id", v0.response->IdForConnect());
  EXPECT_FALSE(v0.response->OffersBinaryWebSockets());

  const auto redirect = ParseNegotiateResponse(R"({"url":"https://other/hub","accessToken":"secret"})");
  ASSERT_TRUE(redirect.response);
  // A redirect carries no connection id and is still a valid answer, as is a refusal with its
  // error. An empty response is kept for text that cannot be read as an answer.
  EXPECT_TRUE(redirect.response->IsRedirect());
  EXPECT_EQ("secret", redirect.response->accessToken.value_or(""));

  const auto refused = ParseNegotiateResponse(R"({"error":"Negotiate refused"})");
  ASSERT_TRUE(refused.response);
  EXPECT_EQ("Negotiate refused", refused.response->error.value_or(""));

  for (const char* bad : {"", "[]", "{\"negotiateVersion\":1}",
                          "{\"negotiateVersion\":\"1\",\"connectionId\":\"x\"}", "{\"connectionToken\":5}"}) {
    EXPECT_FALSE(ParseNegotiateResponse(bad).response) << bad;
  }

  // What our server writes, our client reads back.
  NegotiateResponse written;
  written.negotiateVersion = 1;
  written.connectionId = "c";
  written.connectionToken = "t";
  written.availableTransports.push_back({"WebSockets", {"Text", "Binary"}});
  const auto back = ParseNegotiateResponse(WriteNegotiateResponse(written));
  ASSERT_TRUE(back.response);
  EXPECT_EQ("t", back.response->IdForConnect());
  EXPECT_TRUE(back.response->OffersBinaryWebSockets());
}

TEST(Url, ParsesHubAddresses) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
    const char* target;
    bool loopback;
  };
  // Scheme and host are matched without regard to case, a missing port comes from the scheme, an
  // empty path becomes a slash, and the fragment is dropped from the target. IPv6 brackets are not
  // part of the host. User names, other schemes, ports above 65535 and spaces are refused.
  const Case cases[] = {
      {"http://127.0.0.1:5000/halvane_hub", true, "127.0.0.1", 5000, "/halvane_hub", true},
      {"HTTPS://Game.Example.com/halvane_hub?x=1#frag", true, "game.example.com", 443, "/halvane_hub?x=1",
       false},
      {"ws://[::1]:80", true, "::1", 80, "/", true},
      {"wss://localhost/h", true, "localhost", 443, "/h", true},
      {"http://127.9.9.9/", true, "127.9.9.9", 80, "/", true},
      {"http://user:pw@127.0.0.1/", false, "", 0, "", false},
      {"ftp://host/", false, "", 0, "", false},
      {"http://host:99999/", false, "", 0, "", false},
      {"http:///path", false, "", 0, "", false},
      {"http://host/a b", false, "", 0, "", false},
      {"host/path", false, "", 0, "", false},
  };
  for (const auto& c : cases) {
    const auto url = platform::Url::Parse(c.text);
    ASSERT_EQ(c.ok, url.has_value()) << c.text;
    if (!url) continue;
    EXPECT_EQ(c.host, url->host) << c.text;
    EXPECT_EQ(c.port, url->port) << c.text;
    EXPECT_EQ(c.target, url->Target()) << c.text;
    EXPECT_EQ(c.loopback, url->IsLoopback()) << c.text;
  }
  const auto url = platform::Url::Parse("http://127.0.0.1:5/hub?a=1")
                       ->WithPathSegment("negotiate")
                       .WithQuery("id", "a b&c");
  // The new segment goes before the query already there. The value's space and ampersand are
  // escaped; a bare ampersand would end the value early when QueryValue reads it back.
  EXPECT_EQ("/hub/negotiate?a=1&id=a%20b%26c", url.Target());
  EXPECT_EQ("a b&c", platform::QueryValue(url.query, "id").value_or(""));
}
