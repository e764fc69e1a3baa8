#pragma once

// Internal, like AsioNet.h: only .cpp files include it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/net/AsioNet.h"

namespace platform::net {

// One WebSocket and the frames waiting to go out on it. A Beast stream takes one write at a
// time, so frames queue here and leave in order, and a close waits until the frames before it
// are out. The hub client and the local server both send through it.
//
// Every call, and every completion, runs on the stream's executor (its strand, or the one
// thread of its I/O context); the object must be owned by a shared_ptr, since a write under
// way keeps it alive.
template <class WS>
class WebSocketWriteQueue : public std::enable_shared_from_this<WebSocketWriteQueue<WS>> {
 public:
  template <class... A>
  explicit WebSocketWriteQueue(A&&... args) : ws(std::forward<A>(args)...) {}
  virtual ~WebSocketWriteQueue() = default;

  WS ws;

  // Queues one frame (binary unless text); nothing more goes once a close or abort began.
  void Write(std::vector<uint8_t> bytes, bool text = false) {
    if (closing_) return;
    const bool idle = queue_.empty();
    queuedBytes_ += bytes.size();
    queue_.push_back({std::move(bytes), text});
    if (idle) WriteNext();
  }

  // Sends lastFrame (if any) after the frames queued, then the WebSocket close.
  void CloseAfter(std::optional<std::vector<uint8_t>> lastFrame = std::nullopt, bool text = false) {
    if (closing_) return;
    closing_ = true;
    closeRequested_ = true;
    const bool idle = queue_.empty();
    if (lastFrame) {
      queuedBytes_ += lastFrame->size();
      queue_.push_back({std::move(*lastFrame), text});
    }
    if (!idle) return;  // the write under way goes on to the close
    if (queue_.empty())
      DoClose();
    else
      WriteNext();
  }

  // Drops the socket at once; what was queued is lost.
  void Abort() {
    closing_ = true;
    boost::system::error_code ignored;
    TcpSocketOf(beast::get_lowest_layer(ws)).close(ignored);
  }

  // Frames not yet written out, the one under way included.
  size_t QueuedFrames() const { return queue_.size(); }
  // A close or an abort began: nothing more is sent.
  bool Closing() const { return closing_; }
  // The bytes of the frames not yet written out (the one under way included).
  size_t QueuedBytes() const { return queuedBytes_; }
  // CloseAfter was called: the end was ours, not a failure.
  bool CloseRequested() const { return closeRequested_; }

 private:
  struct Frame {
    std::vector<uint8_t> bytes;
    bool text;
  };

  void WriteNext() {
    ws.text(queue_.front().text);
    ws.async_write(asio::buffer(queue_.front().bytes),
                   [self = this->shared_from_this()](boost::system::error_code ec, size_t) {
                     self->queuedBytes_ -= self->queue_.front().bytes.size();
                     self->queue_.pop_front();
                     if (ec) {
                       self->queue_.clear();
                       self->queuedBytes_ = 0;
                       return;  // the read loop sees the same failure and deals with it
                     }
                     if (!self->queue_.empty())
                       self->WriteNext();
                     else if (self->closeRequested_)
                       self->DoClose();
                   });
  }

  void DoClose() {
    ws.async_close(websocket::close_code::normal,
                   [self = this->shared_from_this()](boost::system::error_code) {});
  }

  std::deque<Frame> queue_;
  size_t queuedBytes_ = 0;
  bool closing_ = false;
  bool closeRequested_ = false;
};

}  // namespace platform::net
