/*
 * Drives FrameReader with hand-made and generated WebSocket bytes and checks the messages, control
 * frames and close codes that come out. Frame builds its input through WriteFrameHeader and Mask,
 * which tests the writing side against the reading side. ReadAll plays the connection: it calls
 * Next on what is left of a buffer and moves on by the consumed count until the reader waits or
 * fails. A reader keeps a message under way and a failure between calls, so each stream gets a
 * reader of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/WebSocketFrames.h"
#include "support/TestSupport.h"

using namespace platform::net::wsframe;
using testsupport::FromHex;
using testsupport::ToHex;
using Kind = ReadResult::Kind;

namespace {

std::string Text(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Feeds the reader the bytes, dropping what each step consumed, and lists what it found.
std::vector<ReadResult> ReadAll(FrameReader& reader, std::vector<uint8_t>& bytes,
                                std::vector<std::string>* payloads) {
  std::vector<ReadResult> out;
  size_t at = 0;
  for (;;) {
    ReadResult r = reader.Next(std::span<uint8_t>(bytes.data() + at, bytes.size() - at));
    at += r.consumed;
    // NeedMore with bytes consumed means a fragment was taken in and more may follow in the
    // buffer; with none consumed, the rest is empty or too short for a frame, and the loop ends.
    if (r.kind == Kind::NeedMore && r.consumed > 0) continue;
    if (r.kind == Kind::NeedMore) break;
    // Copied out at once, so the checks on the text do not depend on what later Next calls do to
    // the buffer or the reader's storage.
    if (payloads) payloads->push_back(Text(r.payload));
    out.push_back(r);
    if (r.kind == Kind::Failed) break;
  }
  return out;
}

std::vector<uint8_t> Frame(Opcode opcode, const std::vector<uint8_t>& payload, bool masked) {
  uint8_t header[MaxHeaderSize];
  const std::array<uint8_t, 4> key{0x37, 0xfa, 0x21, 0x3d};
  const size_t n = WriteFrameHeader(header, opcode, payload.size(), masked ? key.data() : nullptr);
  std::vector<uint8_t> out(header, header + n);
  std::vector<uint8_t> body = payload;
  // The mask goes over a copy, so the caller's payload stays plain for comparing with what the
  // reader returns.
  if (masked) Mask(body, key);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

// The protocol's own example frames: single and fragmented, masked and not, with a ping between
// the fragments of a message.
TEST(WebSocketFrames, ReadsTheProtocolsExampleFrames) {
  FrameReader client(Role::Client, 1 << 20);
  // Six frames give five results: 01 03 opens a text message without the final bit and is
  // swallowed, the ping (89) is reported in between, and 80 02 closes the message, so Hel and lo
  // arrive as one Hello after the ping.
  auto fromServer =
      FromHex("81 05 48656c6c6f  01 03 48656c  89 05 48656c6c6f  80 02 6c6f  8a 00  82 03 010203");
  std::vector<std::string> payloads;
  const auto got = ReadAll(client, fromServer, &payloads);
  ASSERT_EQ(5u, got.size());
  EXPECT_EQ(Kind::Message, got[0].kind);
  EXPECT_TRUE(got[0].text);
  EXPECT_EQ("Hello", payloads[0]);
  EXPECT_EQ(Kind::Ping, got[1].kind);
  EXPECT_EQ("Hello", payloads[1]);
  EXPECT_EQ(Kind::Message, got[2].kind);
  EXPECT_TRUE(got[2].text);
  EXPECT_EQ("Hello", payloads[2]);  // the two fragments together
  EXPECT_EQ(Kind::Pong, got[3].kind);
  EXPECT_EQ(Kind::Message, got[4].kind);
  EXPECT_FALSE(got[4].text);
  EXPECT_EQ("010203", ToHex(std::vector<uint8_t>(payloads[4].begin(), payloads[4].end())));

  FrameReader server(Role::Server, 1 << 20);
  // Each payload byte is XORed with the key byte at its index modulo 4: 7f^37 is 48, H, and the
  // fifth byte wraps round to 58^37, 6f, o. The close payload 34 12 becomes 03 e8, which is 1000.
  auto fromClient = FromHex("81 85 37fa213d 7f9f4d5158  88 82 37fa213d 3412");
  payloads.clear();
  const auto heard = ReadAll(server, fromClient, &payloads);
  ASSERT_EQ(2u, heard.size());
  EXPECT_EQ("Hello", payloads[0]);
  EXPECT_EQ(Kind::Close, heard[1].kind);
  EXPECT_EQ(1000, heard[1].code);
}

// Every length form (7-bit, 16-bit, 64-bit), both roles: what one end writes the other reads.
TEST(WebSocketFrames, WhatOneEndWritesTheOtherReadsAtEveryLengthForm) {
  // 125 is the last 7-bit length, 126 the first 16-bit one, 65535 the last of those and 65536 the
  // first 64-bit one.
  for (const size_t size :
       {size_t{0}, size_t{1}, size_t{125}, size_t{126}, size_t{65535}, size_t{65536}, size_t{100003}}) {
    for (const bool fromClient : {true, false}) {
      std::vector<uint8_t> payload(size);
      for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
      auto bytes = Frame(Opcode::Binary, payload, fromClient);
      FrameReader reader(fromClient ? Role::Server : Role::Client, 1 << 20);
      // Short of one byte, the reader waits, and says how much the frame needs once it knows.
      ReadResult partial = reader.Next(std::span<uint8_t>(bytes.data(), bytes.size() - 1));
      EXPECT_EQ(Kind::NeedMore, partial.kind) << size;
      EXPECT_EQ(0u, partial.consumed);
      // With an empty payload the missing byte belongs to the header, so the reader may not know
      // the frame's size yet.
      if (size > 0) {
        EXPECT_EQ(bytes.size(), partial.needed) << size;  // the whole header came
      }
      // Nothing was consumed, so the same bytes go in again from the start; the payload check
      // would fail if the first call had already unmasked some of them in place.
      const ReadResult r = reader.Next(bytes);
      ASSERT_EQ(Kind::Message, r.kind) << size;
      EXPECT_EQ(bytes.size(), r.consumed);
      EXPECT_TRUE(std::equal(payload.begin(), payload.end(), r.payload.begin(), r.payload.end())) << size;
    }
  }
}

// Bytes that break the protocol fail the connection with the code its close frame carries; the
// reader stays failed after.
TEST(WebSocketFrames, BrokenFramesFailWithTheirCloseCode) {
  struct Case {
    const char* name;
    Role reader;
    const char* hex;
    uint16_t code;
  };
  // c1 is 81 with a reserved bit set, 09 is a ping without the final bit, and 007e is 126, one
  // past what a control frame may carry. 0400 is 1024 against the limit of 1000, and with no
  // payload behind it the header alone must fail. The split text joins to e2 82, the start of a
  // three-byte character whose last byte is missing.
  const Case cases[] = {
      {"reserved bit", Role::Client, "c1 00", CloseProtocolError},
      {"unknown data opcode", Role::Client, "83 00", CloseProtocolError},
      {"unknown control opcode", Role::Client, "8b 00", CloseProtocolError},
      {"unmasked client frame", Role::Server, "82 01 00", CloseProtocolError},
      {"masked server frame", Role::Client, "82 81 00000000 00", CloseProtocolError},
      {"fragmented ping", Role::Client, "09 00", CloseProtocolError},
      {"control frame past 125 bytes", Role::Client, "89 7e 007e", CloseProtocolError},
      {"continuation with nothing under way", Role::Client, "80 00", CloseProtocolError},
      {"a message inside a fragmented one", Role::Client, "02 01 00 82 01 00", CloseProtocolError},
      {"16-bit length that fits 7 bits", Role::Client, "82 7e 0005", CloseProtocolError},
      {"64-bit length that fits 16 bits", Role::Client, "82 7f 000000000000ffff", CloseProtocolError},
      {"64-bit length with its top bit", Role::Client, "82 7f 8000000000000000", CloseProtocolError},
      {"frame past the limit", Role::Client, "82 7e 0400", CloseTooBig},
      {"fragments past the limit", Role::Client, "", CloseTooBig},  // bytes made below
      {"close of one byte", Role::Client, "88 01 03", CloseProtocolError},
      {"close with a reserved code", Role::Client, "88 02 03ed", CloseProtocolError},     // 1005
      {"close with an unassigned code", Role::Client, "88 02 0bb7", CloseProtocolError},  // 2999
      {"close reason not UTF-8", Role::Client, "88 03 03e8 ff", CloseBadPayload},
      {"text not UTF-8", Role::Client, "81 02 c328", CloseBadPayload},
      {"fragmented text not UTF-8", Role::Client, "01 01 e2 80 01 82", CloseBadPayload},
  };
  for (const auto& c : cases) {
    FrameReader reader(c.reader, 1000);
    auto bytes = FromHex(c.hex);
    if (std::string(c.name) == "fragments past the limit") {
      // 512 bytes, then a continuation of 512 more: each fits, both do not.
      bytes = FromHex("02 7e 0200");
      bytes.resize(4 + 512);
      const auto more = FromHex("80 7e 0200");
      bytes.insert(bytes.end(), more.begin(), more.end());
      bytes.resize(bytes.size() + 512);
    }
    const auto got = ReadAll(reader, bytes, nullptr);
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(Kind::Failed, got.back().kind) << c.name;
    EXPECT_EQ(c.code, got.back().code) << c.name;
    EXPECT_FALSE(got.back().why.empty()) << c.name;
    // A well-formed empty binary frame from a server: a fresh client reader would take it, a
    // failed one still answers Failed.
    auto good = FromHex("82 00");
    EXPECT_EQ(Kind::Failed, reader.Next(good).kind) << c.name;
  }
}

TEST(WebSocketFrames, ClosePayloadsAndCodes) {
  // The code goes first, high byte before low: 1000 is 03e8 and 1009 is 03f1, followed by the
  // reason's bytes, 62 79 for "by".
  EXPECT_EQ("03e8", ToHex(ClosePayload(CloseNormal)));
  EXPECT_EQ(
      "03f1"
      "6279",
      ToHex(ClosePayload(CloseTooBig, "by")));
  // A long reason is cut so that code and reason together just fill a control frame.
  EXPECT_EQ(MaxControlPayload, ClosePayload(CloseProtocolError, std::string(300, 'x')).size());
  for (uint16_t code : {1000, 1001, 1003, 1007, 1011, 1014, 3000, 4999})
    EXPECT_TRUE(IsValidCloseCode(code)) << code;
  for (uint16_t code : {0, 999, 1004, 1005, 1006, 1015, 1016, 2999, 5000})
    EXPECT_FALSE(IsValidCloseCode(code)) << code;
  // An empty close frame carries no code.
  FrameReader reader(Role::Client, 100);
  auto bytes = FromHex("88 00");
  const auto r = reader.Next(bytes);
  EXPECT_EQ(Kind::Close, r.kind);
  EXPECT_EQ(CloseNoCode, r.code);
}

TEST(WebSocketFrames, TellsUtf8FromWhatIsNot) {
  struct Case {
    const char* hex;
    bool utf8;
  };
  // f48fbfbf is U+10FFFF, the last code point, and f4908080 the first past it. c0af and e080af
  // spell a slash in more bytes than it needs, eda080 is a surrogate, 80 is a continuation byte
  // with no lead, and c3 and e282 stop short of their last byte.
  const Case cases[] = {
      {"", true},          {"41", true},        {"c3a9", true},  {"e282ac", true},  {"f09f9880", true},
      {"f48fbfbf", true},  {"80", false},       {"c0af", false}, {"e080af", false}, {"eda080", false},
      {"f4908080", false}, {"f8888080", false}, {"c3", false},   {"e282", false},   {"c328", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.utf8, IsUtf8(FromHex(c.hex))) << c.hex;
}
