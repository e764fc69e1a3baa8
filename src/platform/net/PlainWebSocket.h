#pragma once

// Internal, like AsioNet.h: only .cpp files include it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/AsioNet.h"
#include "platform/net/WebSocketFrames.h"

namespace platform::net {

// The failures of a PlainWebSocket's reads besides the socket's own; `closed` is Beast's, so a
// caller tells a clean end the same way for either kind of WebSocket.
enum class WebSocketFailure { ProtocolViolation = 1, MessageTooBig, BadText };
const boost::system::error_category& WebSocketFailureCategory();
boost::system::error_code MakeErrorCode(WebSocketFailure failure);

// The handshake's key pair: a fresh Sec-WebSocket-Key, and the Sec-WebSocket-Accept that answers one.
std::string NewWebSocketKey();
std::string WebSocketAcceptFor(std::string_view key);

// A comma-separated header value holds the token (compared without case).
bool HeaderHasToken(std::string_view value, std::string_view token);

// The HTTP upgrade answered, or refused with the status and text to send back.
struct UpgradeCheck {
  bool ok = false;
  http::status status = http::status::bad_request;
  std::string why;
};
UpgradeCheck CheckUpgradeRequest(const http::request<http::string_body>& req);
// The 101 answer to an upgrade CheckUpgradeRequest accepted.
http::response<http::empty_body> UpgradeResponse(const http::request<http::string_body>& req);

// A WebSocket straight on a TCP socket, after its HTTP upgrade: frames are read into one buffer
// and parsed where they lie, and a frame goes out with one system call, header and payload
// together, at once when nothing waits before it. No handler runs for a write the socket took
// whole, and a read starts its system call only when it needs bytes: a round trip costs the two
// calls it must, and the wait.
//
// Frames queue in order when the socket is full; a close waits until the frames before it are
// out. Pings are answered, and the peer's close is answered and ends the reads. Every call, and
// every completion, runs on the socket's executor (the one thread of its I/O context); the object
// must be owned by a shared_ptr, since I/O under way keeps it alive.
class PlainWebSocket : public std::enable_shared_from_this<PlainWebSocket> {
 public:
  // `already`: bytes that came after the upgrade in the same reads (the peer's first frames).
  PlainWebSocket(ContextSocket socket, wsframe::Role role, size_t maxMessageSize,
                 std::span<const uint8_t> already = {});
  ~PlainWebSocket();
  PlainWebSocket(const PlainWebSocket&) = delete;
  PlainWebSocket& operator=(const PlainWebSocket&) = delete;

  // Completes with the next text or binary message (Message, GotText), or with the end:
  // websocket::error::closed after the close handshake, a WebSocketFailure when the peer broke
  // the protocol (the close frame that says so is sent first), or the socket's error. One read
  // at a time.
  template <class Token>
  auto AsyncRead(Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code)>(
        [this](auto handler) { this->StartRead(std::move(handler), true); }, token);
  }
  // The message the last read completed with; valid until the next read.
  std::span<const uint8_t> Message() const { return message_; }
  bool GotText() const { return messageText_; }

  // Queues one frame (binary unless text); nothing more goes once a close or abort began.
  void Write(std::vector<uint8_t> bytes, bool text = false);
  // Sends lastFrame (if any) after the frames queued, then the WebSocket close.
  void CloseAfter(std::optional<std::vector<uint8_t>> lastFrame = std::nullopt, bool text = false);
  // Drops the socket at once; what was queued is lost.
  void Abort();

  // Frames not yet written out (the one under way included); control frames are not counted.
  size_t QueuedFrames() const { return queuedFrames_; }
  size_t QueuedBytes() const { return queuedBytes_; }
  // A close or an abort began: nothing more is sent.
  bool Closing() const { return closing_; }
  // CloseAfter was called: the end was ours, not a failure.
  bool CloseRequested() const { return closeRequested_; }

  ContextSocket& Socket() { return socket_; }

 private:
  struct Frame {
    std::array<uint8_t, wsframe::MaxHeaderSize> header;
    uint8_t headerSize = 0;
    bool counted = false;  // a frame of the caller's, in QueuedFrames and QueuedBytes
    std::vector<uint8_t> payload;
    size_t sent = 0;
  };

  // A read's completion handler behind a plain interface, so the read loop is no template.
  struct Waiter {
    virtual ~Waiter() = default;
    virtual void Complete(boost::system::error_code ec) = 0;
  };
  template <class H>
  struct WaiterOf final : Waiter {
    explicit WaiterOf(H h) : handler(std::move(h)) {}
    void Complete(boost::system::error_code ec) override { std::move(handler)(ec); }
    H handler;
  };
  // The waiting read's handler is held by the socket's read under way, never by this object:
  // the handler holds its owner, which holds this object, and a context that ends with the read
  // still waiting must be able to free them all.
  template <class H>
  void StartRead(H handler, bool initiating) {
    auto waiter = std::make_unique<WaiterOf<H>>(std::move(handler));
    if (ended_)
      Finish(std::move(waiter), ended_, initiating);
    else
      ReadLoop(std::move(waiter), initiating);
  }

  // Parses what the buffer holds; completes the read or starts the socket's.
  void ReadLoop(std::unique_ptr<Waiter> waiter, bool initiating);
  // Completes the waiting read; from its initiation, through the executor (never inline).
  void Finish(std::unique_ptr<Waiter> waiter, boost::system::error_code ec, bool initiating);
  void Enqueue(wsframe::Opcode opcode, std::vector<uint8_t> payload, bool counted);
  void SendClose(uint16_t code, std::string_view reason = {});
  void Flush();
  void AfterQueueEmpty();
  void FailWrite();
  void Shut();
  void NextMaskKey(uint8_t* out);

  ContextSocket socket_;
  wsframe::Role role_;
  wsframe::FrameReader reader_;
  std::vector<uint8_t> buffer_;
  size_t begin_ = 0, end_ = 0;  // the unread bytes of buffer_
  std::span<const uint8_t> message_;
  bool messageText_ = false;
  boost::system::error_code ended_;  // the reads' end, once it came
  bool failed_ = false;              // the peer broke the protocol: the socket goes after our close

  std::deque<Frame> queue_;
  size_t queuedFrames_ = 0;
  size_t queuedBytes_ = 0;
  bool waitingWritable_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
  bool closeSent_ = false;      // our close frame is queued (or out)
  bool closeReceived_ = false;  // the peer's close frame came
  bool writeFailed_ = false;
  std::array<uint8_t, 256> maskPool_{};
  size_t maskUsed_ = sizeof maskPool_;
};

}  // namespace platform::net
