#pragma once

// The WebSocket wire format (frames, masking, the close payload) of the hub's own connection,
// without any socket: the reader takes whatever bytes arrived and tells what they hold, so one
// peer's bytes can be checked here alone, by the tests and the fuzzer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::net::wsframe {

enum class Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };
// A client masks every frame it sends; a server masks none.
enum class Role { Client, Server };

// Close codes this end sends.
constexpr uint16_t CloseNormal = 1000;
constexpr uint16_t CloseProtocolError = 1002;
constexpr uint16_t CloseBadPayload = 1007;  // a text message that is not UTF-8
constexpr uint16_t CloseTooBig = 1009;
// "No code given": a close frame with an empty payload; never sent on the wire itself.
constexpr uint16_t CloseNoCode = 1005;

// The longest header: two bytes, eight of length, four of mask key.
constexpr size_t MaxHeaderSize = 14;
// Control frames (close, ping, pong) carry at most this much.
constexpr size_t MaxControlPayload = 125;

// Writes the header of one final (unfragmented) frame carrying `size` bytes; with a mask key the
// payload that follows must be masked with it (Mask). Returns the header's length.
size_t WriteFrameHeader(uint8_t* out, Opcode opcode, uint64_t size, const uint8_t* maskKey);
// XORs bytes with the key, as if they began `offset` bytes into a frame's payload (the same call
// masks and unmasks).
void Mask(std::span<uint8_t> bytes, const std::array<uint8_t, 4>& key, size_t offset = 0);
// A close frame's payload: the code and a reason short enough for a control frame.
std::vector<uint8_t> ClosePayload(uint16_t code, std::string_view reason = {});
// A code a peer may send in a close frame (the registered ones and the application ranges).
bool IsValidCloseCode(uint16_t code);
bool IsUtf8(std::span<const uint8_t> bytes);

// What the next bytes from the peer hold.
struct ReadResult {
  enum class Kind {
    NeedMore,  // no whole frame yet (`needed` bytes in all would hold the next one, when known)
    Message,   // a whole text or binary message
    Ping,      // answered with a pong of the same payload
    Pong,
    Close,   // the peer's close frame: `code` (CloseNoCode for none) and the payload
    Failed,  // the bytes break the protocol: close with `code` and end the connection
  };
  Kind kind = Kind::NeedMore;
  size_t consumed = 0;  // bytes of the input used up (a whole frame, or none)
  size_t needed = 0;
  std::span<const uint8_t> payload;  // valid until the next call or until the input changes
  bool text = false;
  uint16_t code = 0;
  std::string why;  // for Failed
};

// Reassembles the messages one peer sends: one reader per connection, fed the unread bytes from
// the start each time (the frames it consumed removed). A frame's payload is unmasked in place,
// and a message of one frame is handed out where it lies in the input; only a fragmented one is
// copied together. A message (or a single frame) longer than maxMessageSize fails before its
// payload arrives.
class FrameReader {
 public:
  // `self`: this end's role (a server expects masked frames, a client unmasked ones).
  FrameReader(Role self, size_t maxMessageSize);

  ReadResult Next(std::span<uint8_t> input);

 private:
  ReadResult Fail(uint16_t code, std::string why);

  Role self_;
  size_t maxMessageSize_;
  bool assembling_ = false;  // a fragmented message is under way
  bool assemblingText_ = false;
  bool handedOutAssembly_ = false;  // the last Message pointed into assembly_
  bool failed_ = false;
  std::vector<uint8_t> assembly_;
};

}  // namespace platform::net::wsframe
