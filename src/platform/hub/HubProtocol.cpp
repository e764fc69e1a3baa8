/*
 * Encodes hub messages as length-prefixed MessagePack and decodes whole binary frames back into
 * HubMessage values. On the way out each writer fills a msgpack Writer with one array, and Framed
 * puts the VarInt length in front. On the way in ParseMessages cuts the frame at those lengths and
 * hands each body to ParseMessage, which reads the type and picks the reader for the remaining
 * fields. Decoding errors from the msgpack layer leave ParseMessage as ProtocolError, while ToJson
 * turns them into placeholder text.
 */
#include "platform/hub/HubProtocol.h"

#include <nlohmann/json.hpp>

#include "platform/msgpack/MsgPackReader.h"
#include "platform/msgpack/MsgPackWriter.h"

namespace platform::hub {

namespace {

using msgpack::Reader;
using msgpack::ValueType;
using msgpack::Writer;

// Five groups of 7 bits give 35 bits, enough for MaxLength, which needs 31.
constexpr size_t MaxPrefixBytes = 5;
constexpr size_t MaxLength = 0x7fffffff;

void WriteHeaders(Writer& w, const Headers& headers) {
  w.WriteMapHeader(static_cast<uint32_t>(headers.size()));
  for (const auto& [key, value] : headers) {
    w.WriteString(key);
    w.WriteString(value);
  }
}

std::vector<uint8_t> Framed(const Writer& body) {
  std::vector<uint8_t> out;
  out.reserve(body.Size() + MaxPrefixBytes);
  AppendVarInt(out, body.Size());
  out.insert(out.end(), body.Bytes().begin(), body.Bytes().end());
  return out;
}

Headers ReadHeaders(Reader& r) {
  Headers headers;
  const uint32_t count = r.ReadMapHeader();
  for (uint32_t i = 0; i < count; ++i) {
    // The key is read in its own statement because an assignment evaluates its right side first,
    // which would take the value before the key. A repeated key keeps its last value.
    std::string key = r.ReadString();
    headers[std::move(key)] = r.ReadString();
  }
  return headers;
}

RawValue ReadRaw(Reader& r, std::span<const uint8_t> body) {
  // Skip walks over one whole value, nested ones included, so the two positions enclose exactly
  // its bytes. body has to be the span r was built on, or the offsets would point into other data.
  const size_t start = r.Position();
  r.Skip();
  return RawValue(body.begin() + static_cast<ptrdiff_t>(start),
                  body.begin() + static_cast<ptrdiff_t>(r.Position()));
}

// The invocation id is text; some peers send nil for "no completion wanted".
std::optional<std::string> ReadOptionalString(Reader& r) { return r.ReadNullableString(); }

HubMessage ReadInvocation(Reader& r, uint32_t fields, std::span<const uint8_t> body) {
  // fields is the array's element count and includes the type already read. Fail throws, so
  // nothing below runs on a short message.
  if (fields < 5) r.Fail("an invocation needs at least 5 fields");
  InvocationMessage m;
  m.headers = ReadHeaders(r);
  m.invocationId = ReadOptionalString(r);
  m.target = r.ReadString();
  const uint32_t argc = r.ReadArrayHeader();
  m.arguments.reserve(argc);  // each argument is at least one byte, and the count was checked
  for (uint32_t i = 0; i < argc; ++i) m.arguments.push_back(ReadRaw(r, body));
  // Stream ids are optional twice over: the sixth field may be absent or nil, and both leave the
  // list empty.
  if (fields >= 6 && !r.TryReadNil()) {
    const uint32_t ids = r.ReadArrayHeader();
    for (uint32_t i = 0; i < ids; ++i) m.streamIds.push_back(r.ReadString());
  }
  return m;
}

HubMessage ReadCompletion(Reader& r, uint32_t fields, std::span<const uint8_t> body) {
  if (fields < 4) r.Fail("a completion needs at least 4 fields");
  CompletionMessage m;
  m.headers = ReadHeaders(r);
  m.invocationId = r.ReadString();
  const uint8_t kind = r.ReadUInt8();
  switch (kind) {
    case 1:
      if (fields < 5) r.Fail("an error completion needs its error");
      m.kind = CompletionKind::Error;
      m.error = r.ReadString();
      break;
    case 2:
      m.kind = CompletionKind::Void;
      break;
    case 3:
      if (fields < 5) r.Fail("a result completion needs its result");
      m.kind = CompletionKind::Result;
      m.result = ReadRaw(r, body);
      break;
    default:
      r.Fail("unknown completion kind " + std::to_string(kind));
  }
  return m;
}

HubMessage ReadClose(Reader& r, uint32_t fields) {
  CloseMessage m;
  // Both fields may be missing; a close of one element, just the type, means no error and no
  // reconnect.
  if (fields >= 2) m.error = r.ReadNullableString();
  if (fields >= 3) m.allowReconnect = r.ReadBool();
  return m;
}

}  // namespace

void AppendVarInt(std::vector<uint8_t>& out, size_t value) {
  // The test comes last so that 0 still gives one byte. Example: 300 leaves 0x2c in the low 7 bits
  // and 2 above them, which gives 0xac 0x02.
  do {
    uint8_t part = value & 0x7f;
    value >>= 7;
    if (value > 0) part |= 0x80;
    out.push_back(part);
  } while (value > 0);
}

std::optional<size_t> ReadVarInt(std::span<const uint8_t> data, size_t& pos) {
  size_t value = 0;
  for (size_t i = 0; i < MaxPrefixBytes; ++i) {
    // pos has not moved yet, so a caller can try again from the same place once more bytes are
    // there.
    if (pos + i >= data.size()) return std::nullopt;
    const uint8_t b = data[pos + i];
    value |= static_cast<size_t>(b & 0x7f) << (7 * i);
    if ((b & 0x80) == 0) {
      if (value > MaxLength) throw ProtocolError("message length above 2 GB");
      pos += i + 1;
      return value;
    }
  }
  throw ProtocolError("message length prefix longer than 5 bytes");
}

std::vector<uint8_t> WriteInvocation(const InvocationMessage& m) {
  Writer w;
  // The element count is written before the elements and must match what follows; the sixth is
  // counted here and written below under the same condition.
  w.WriteArrayHeader(m.streamIds.empty() ? 5 : 6);
  w.WriteUInt(static_cast<uint8_t>(MessageType::Invocation));
  WriteHeaders(w, m.headers);
  if (m.invocationId)
    w.WriteString(*m.invocationId);
  else
    w.WriteNil();
  w.WriteString(m.target);
  w.WriteArrayHeader(static_cast<uint32_t>(m.arguments.size()));
  for (const auto& arg : m.arguments) w.WriteRaw(arg);
  if (!m.streamIds.empty()) {
    w.WriteArrayHeader(static_cast<uint32_t>(m.streamIds.size()));
    for (const auto& id : m.streamIds) w.WriteString(id);
  }
  return Framed(w);
}

std::vector<uint8_t> WriteCompletion(const CompletionMessage& m) {
  Writer w;
  // Void ends after its kind; the other two carry one more field, and a result without bytes is
  // sent as nil to keep the count of 5 true.
  w.WriteArrayHeader(m.kind == CompletionKind::Void ? 4 : 5);
  w.WriteUInt(static_cast<uint8_t>(MessageType::Completion));
  WriteHeaders(w, m.headers);
  w.WriteString(m.invocationId);
  w.WriteUInt(static_cast<uint8_t>(m.kind));
  if (m.kind == CompletionKind::Error) w.WriteString(m.error);
  if (m.kind == CompletionKind::Result) {
    if (m.result.empty())
      w.WriteNil();
    else
      w.WriteRaw(m.result);
  }
  return Framed(w);
}

std::vector<uint8_t> WritePing() {
  Writer w;
  w.WriteArrayHeader(1);
  w.WriteUInt(static_cast<uint8_t>(MessageType::Ping));
  return Framed(w);
}

std::vector<uint8_t> WriteClose(const CloseMessage& m) {
  Writer w;
  w.WriteArrayHeader(3);
  w.WriteUInt(static_cast<uint8_t>(MessageType::Close));
  if (m.error)
    w.WriteString(*m.error);
  else
    w.WriteNil();
  w.WriteBool(m.allowReconnect);
  return Framed(w);
}

std::vector<uint8_t> WriteMessage(const HubMessage& message) {
  struct Visitor {
    std::vector<uint8_t> operator()(const InvocationMessage& m) const { return WriteInvocation(m); }
    std::vector<uint8_t> operator()(const CompletionMessage& m) const { return WriteCompletion(m); }
    std::vector<uint8_t> operator()(const PingMessage&) const { return WritePing(); }
    std::vector<uint8_t> operator()(const CloseMessage& m) const { return WriteClose(m); }
    // Parsing kept nothing but the type, so writing a parsed OtherMessage again does not bring its
    // other fields back.
    std::vector<uint8_t> operator()(const OtherMessage& m) const {
      Writer w;
      w.WriteArrayHeader(1);
      w.WriteUInt(m.type);
      return Framed(w);
    }
  };
  return std::visit(Visitor{}, message);
}

HubMessage ParseMessage(std::span<const uint8_t> body) {
  try {
    Reader r(body);
    const uint32_t fields = r.ReadArrayHeader();
    if (fields == 0) throw ProtocolError("empty message array");
    const uint8_t type = r.ReadUInt8();
    HubMessage message;
    // MessageType has a fixed uint8_t base, so casting a number outside the enum, such as 9, is
    // well defined and lands in default.
    switch (static_cast<MessageType>(type)) {
      case MessageType::Invocation:
        message = ReadInvocation(r, fields, body);
        break;
      case MessageType::Completion:
        message = ReadCompletion(r, fields, body);
        break;
      case MessageType::Ping:
        message = PingMessage{};
        break;
      case MessageType::Close:
        message = ReadClose(r, fields);
        break;
      default:
        return OtherMessage{type};  // read past: its length already bounds it
    }
    // Fields past the known ones stay unread; ParseMessages steps by the length prefix, so they
    // cannot shift the next message.
    return message;
  } catch (const msgpack::DecodeError& e) {
    throw ProtocolError(std::string("malformed hub message: ") + e.what());
  }
}

std::vector<HubMessage> ParseMessages(std::span<const uint8_t> frame, size_t maxMessageSize) {
  std::vector<HubMessage> messages;
  size_t pos = 0;
  while (pos < frame.size()) {
    // One bad message fails the whole frame: those parsed before it are dropped with the local
    // vector.
    const auto length = ReadVarInt(frame, pos);
    if (!length) throw ProtocolError("frame ends inside a length prefix");
    if (*length > maxMessageSize)
      throw ProtocolError("message of " + std::to_string(*length) + " bytes is above the limit of " +
                          std::to_string(maxMessageSize));
    // ReadVarInt leaves pos at or before the frame's end, so the subtraction cannot wrap.
    if (*length > frame.size() - pos) throw ProtocolError("frame ends inside a message");
    messages.push_back(ParseMessage(frame.subspan(pos, *length)));
    pos += *length;
  }
  return messages;
}

namespace {

// A MessagePack value as JSON for a log line; bin and ext are shown by size, nesting is cut.
nlohmann::json ValueToJson(Reader& r, int depth) {
  // The outermost value has depth 0, so 17 levels are shown. The cut value still has to be
  // skipped, or the surrounding loop would read its content as the next element.
  if (depth > 16) {
    r.Skip();
    return "...";
  }
  switch (r.NextType()) {
    case ValueType::Nil:
      r.ReadNil();
      return nullptr;
    case ValueType::Bool:
      return r.ReadBool();
    case ValueType::Integer:
      try {
        return r.ReadInt64();
      } catch (const msgpack::DecodeError&) {
        return r.ReadUInt64();  // above the int64 range; the reader did not move
      }
    case ValueType::Float32:
    case ValueType::Float64:
      return r.ReadDouble();
    case ValueType::Str:
      return r.ReadString();
    case ValueType::Array: {
      auto out = nlohmann::json::array();
      const uint32_t n = r.ReadArrayHeader();
      for (uint32_t i = 0; i < n; ++i) out.push_back(ValueToJson(r, depth + 1));
      return out;
    }
    case ValueType::Map: {
      auto out = nlohmann::json::object();
      const uint32_t n = r.ReadMapHeader();
      for (uint32_t i = 0; i < n; ++i) {
        // A key that is not text is shown as its JSON; its strings need not be UTF-8.
        std::string key =
            r.NextType() == ValueType::Str
                ? r.ReadString()
                : ValueToJson(r, depth + 1).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out[key] = ValueToJson(r, depth + 1);
      }
      return out;
    }
    default: {
      // Measured across the whole value, header included: a bin of 3 bytes with a one-byte length
      // shows as 5 bytes. A reserved byte makes Skip throw, which RawToJson turns into its
      // placeholder.
      const size_t start = r.Position();
      r.Skip();
      return "<" + std::to_string(r.Position() - start) + " bytes>";
    }
  }
}

nlohmann::json RawToJson(const RawValue& raw) {
  // Each argument is decoded on its own, so an unreadable one costs its own text and the rest of
  // the message still appears.
  try {
    Reader r(raw);
    return ValueToJson(r, 0);
  } catch (const msgpack::DecodeError&) {
    return "<unreadable>";
  }
}

}  // namespace

std::string ToJson(const HubMessage& message) {
  struct Visitor {
    nlohmann::json operator()(const InvocationMessage& m) const {
      nlohmann::json args = nlohmann::json::array();
      for (const auto& a : m.arguments) args.push_back(RawToJson(a));
      nlohmann::json j = {{"type", 1}, {"target", m.target}, {"arguments", args}};
      if (m.invocationId) j["invocationId"] = *m.invocationId;
      return j;
    }
    nlohmann::json operator()(const CompletionMessage& m) const {
      nlohmann::json j = {{"type", 3}, {"invocationId", m.invocationId}};
      if (m.kind == CompletionKind::Error) j["error"] = m.error;
      if (m.kind == CompletionKind::Result) j["result"] = RawToJson(m.result);
      return j;
    }
    nlohmann::json operator()(const PingMessage&) const { return {{"type", 6}}; }
    nlohmann::json operator()(const CloseMessage& m) const {
      nlohmann::json j = {{"type", 7}, {"allowReconnect", m.allowReconnect}};
      if (m.error) j["error"] = *m.error;
      return j;
    }
    nlohmann::json operator()(const OtherMessage& m) const { return {{"type", m.type}}; }
  };
  return std::visit(Visitor{}, message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform::hub
