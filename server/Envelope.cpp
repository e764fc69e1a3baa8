/*
 * Translates the request and answer envelopes to and from MessagePack maps keyed by field name.
 * Each decoder walks its map once and picks the field by name, so the order of keys does not
 * matter, while each encoder writes a fixed set of keys. The key texts are shared between an
 * encoder and its matching decoder, so they have to change together.
 */
#include "server/Envelope.h"

#include "platform/msgpack/MsgPackReader.h"
#include "platform/msgpack/MsgPackWriter.h"

namespace halvane::server {

namespace msgpack = platform::msgpack;

namespace {

// An empty string is still written as a string; just a missing one becomes nil, so the key always
// has a value.
void WriteText(msgpack::Writer& w, const std::optional<std::string>& text) {
  if (text)
    w.WriteString(*text);
  else
    w.WriteNil();
}

}  // namespace

RequestEnvelope DecodeRequestEnvelope(std::span<const uint8_t> bytes) {
  msgpack::Reader r(bytes);
  RequestEnvelope envelope;
  msgpack::NestingScope scope(r);
  const uint32_t count = r.ReadMapHeader();
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = r.ReadString();
    if (name == "ProtocolType") {
      // A nil leaves the optional as it was, so it reads like a missing key instead of reaching
      // ReadInt32.
      if (!r.TryReadNil()) envelope.protocolType = r.ReadInt32();
    } else if (name == "JSONProtocol") {
      envelope.json = r.ReadNullableString();
    } else if (name == "RequestGUID") {
      envelope.guid = r.ReadNullableString();
    } else if (name == "DebuggingText") {
      envelope.debuggingText = r.ReadNullableString();
    } else {
      // The value of an unknown key has to be consumed too, or the next ReadString would start on
      // it.
      r.Skip();
    }
  }
  if (!r.AtEnd()) r.Fail("bytes after the envelope");
  return envelope;
}

platform::hub::RawValue EncodeResponseEnvelope(const ResponseEnvelope& envelope) {
  msgpack::Writer w;
  // The keys, headers and numbers take well under this; the texts are most of an answer.
  constexpr size_t Fixed = 128;
  // A 1000-byte JSON text with no error reserves 1128 bytes.
  w.Reserve(Fixed + (envelope.json ? envelope.json->size() : 0) +
            (envelope.error ? envelope.error->size() : 0));
  // Must equal the number of key and value pairs written below.
  w.WriteMapHeader(5);
  w.WriteString("rCode");
  w.WriteInt(envelope.rCode);
  w.WriteString("JSONProtocol");
  WriteText(w, envelope.json);
  w.WriteString("Error");
  WriteText(w, envelope.error);
  w.WriteString("RunTime");
  w.WriteInt(envelope.runTime);
  w.WriteString("ServerTime");
  w.WriteInt(envelope.serverTime);
  return w.Take();
}

platform::hub::RawValue EncodeRequestEnvelope(const RequestEnvelope& envelope) {
  msgpack::Writer w;
  // All four keys are written even when their values are none, so this count stays constant.
  w.WriteMapHeader(4);
  w.WriteString("ProtocolType");
  if (envelope.protocolType)
    w.WriteInt(*envelope.protocolType);
  else
    w.WriteNil();
  w.WriteString("JSONProtocol");
  WriteText(w, envelope.json);
  w.WriteString("RequestGUID");
  WriteText(w, envelope.guid);
  w.WriteString("DebuggingText");
  WriteText(w, envelope.debuggingText);
  return w.Take();
}

ResponseEnvelope DecodeResponseEnvelope(std::span<const uint8_t> bytes) {
  msgpack::Reader r(bytes);
  // Keys absent from the map keep the struct's defaults, such as 0 for rCode.
  ResponseEnvelope envelope;
  msgpack::NestingScope scope(r);
  const uint32_t count = r.ReadMapHeader();
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = r.ReadString();
    if (name == "rCode")
      envelope.rCode = r.ReadInt32();
    else if (name == "JSONProtocol")
      envelope.json = r.ReadNullableString();
    else if (name == "Error")
      envelope.error = r.ReadNullableString();
    else if (name == "RunTime")
      envelope.runTime = r.ReadInt64();
    else if (name == "ServerTime")
      envelope.serverTime = r.ReadInt64();
    else
      r.Skip();
  }
  if (!r.AtEnd()) r.Fail("bytes after the envelope");
  return envelope;
}

}  // namespace halvane::server
