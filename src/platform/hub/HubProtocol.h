#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::hub {

// The hub protocol with MessagePack, as every standard peer speaks it. A binary frame holds
// one or more messages, each a VarInt length (7 bits a byte, low bits first, at most 5 bytes)
// followed by one MessagePack array whose first element is the message type.

enum class MessageType : uint8_t {
  Invocation = 1,
  StreamItem = 2,
  Completion = 3,
  StreamInvocation = 4,
  CancelInvocation = 5,
  Ping = 6,
  Close = 7,
};

using Headers = std::map<std::string, std::string>;
// One MessagePack value, kept as its bytes: arguments and results are read by whoever knows
// their type.
using RawValue = std::vector<uint8_t>;

struct InvocationMessage {
  Headers headers;
  std::optional<std::string> invocationId;  // absent: the caller wants no completion
  std::string target;
  std::vector<RawValue> arguments;
  std::vector<std::string> streamIds;
  bool operator==(const InvocationMessage&) const = default;
};

enum class CompletionKind : uint8_t { Error = 1, Void = 2, Result = 3 };

struct CompletionMessage {
  Headers headers;
  std::string invocationId;
  CompletionKind kind = CompletionKind::Void;
  std::string error;  // Error only
  RawValue result;    // Result only
  bool operator==(const CompletionMessage&) const = default;
};

struct PingMessage {
  bool operator==(const PingMessage&) const = default;
};

struct CloseMessage {
  std::optional<std::string> error;
  bool allowReconnect = false;
  bool operator==(const CloseMessage&) const = default;
};

// A message of a type this side does not act on (stream items, stream invocations,
// cancellations and anything newer): read past, reported by type only.
struct OtherMessage {
  uint8_t type = 0;
  bool operator==(const OtherMessage&) const = default;
};

using HubMessage =
    std::variant<InvocationMessage, CompletionMessage, PingMessage, CloseMessage, OtherMessage>;

// A frame that is not a well-formed sequence of messages.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Refuses any message longer than this before reading it (a hostile length would otherwise
// ask for gigabytes).
constexpr size_t DefaultMaxMessageSize = 16 * 1024 * 1024;

// --- framing
void AppendVarInt(std::vector<uint8_t>& out, size_t value);
// Reads a length prefix at data[pos]; nullopt when the bytes end inside it. Throws on a prefix
// longer than 5 bytes or above 2^31 - 1.
std::optional<size_t> ReadVarInt(std::span<const uint8_t> data, size_t& pos);

// --- writing (each returns one length-prefixed message)
std::vector<uint8_t> WriteMessage(const HubMessage& message);
std::vector<uint8_t> WriteInvocation(const InvocationMessage& message);
std::vector<uint8_t> WriteCompletion(const CompletionMessage& message);
std::vector<uint8_t> WritePing();
std::vector<uint8_t> WriteClose(const CloseMessage& message);

// --- reading
// Every message of one binary frame, in order. Throws ProtocolError on a truncated message, a
// length above maxMessageSize, bytes that are not a message array or a field of the wrong type.
std::vector<HubMessage> ParseMessages(std::span<const uint8_t> frame,
                                      size_t maxMessageSize = DefaultMaxMessageSize);
// One message body without its length prefix.
HubMessage ParseMessage(std::span<const uint8_t> body);

// A readable one-line JSON form of a message, for logs.
std::string ToJson(const HubMessage& message);

}  // namespace platform::hub
