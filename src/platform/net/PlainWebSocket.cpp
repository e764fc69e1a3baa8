/*
 * Checks and answers the HTTP upgrade, then exchanges WebSocket frames on the bare TCP socket.
 * ReadLoop parses what is buffered and asks the socket for more only when no message or end came
 * of it. Outgoing frames go through Enqueue into queue_, and Flush sends from its front, waiting
 * when the socket is full. The two directions meet at the close: ReadLoop queues the answering
 * close frame, and AfterQueueEmpty ends the socket once the queue has drained. Nothing is locked,
 * so every call must run on the socket's executor.
 */
#include "platform/net/PlainWebSocket.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::net {

namespace {

class FailureCategory final : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "websocket"; }
  std::string message(int value) const override {
    switch (static_cast<WebSocketFailure>(value)) {
      case WebSocketFailure::ProtocolViolation:
        return "the peer broke the WebSocket protocol";
      case WebSocketFailure::MessageTooBig:
        return "the peer's WebSocket message is too big";
      case WebSocketFailure::BadText:
        return "the peer's WebSocket text is not UTF-8";
    }
    return "WebSocket failure";
  }
};

// Below this much room at the end the buffer is compacted (or grown) before a read.
constexpr size_t MinReadRoom = 4096;
constexpr size_t FirstBufferSize = 16 * 1024;

std::string Base64(const uint8_t* bytes, size_t size) {
  // Four characters for every three bytes begun: a 16-byte key gives 4 * 6 = 24, a 20-byte SHA-1
  // digest 4 * 7 = 28. EVP_EncodeBlock also writes a closing zero, which lands on the string's own
  // terminator.
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

bool HeaderHasToken(std::string_view list, std::string_view token) {
  size_t start = 0;
  // In "keep-alive, Upgrade" the first item ends at the comma at 10, and the next starts at 11 and
  // is trimmed to "Upgrade". After the last item start becomes size + 1, which ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = list.substr(start, end - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (beast::iequals(beast::string_view(item.data(), item.size()),
                       beast::string_view(token.data(), token.size())))
      return true;
    start = end + 1;
  }
  return false;
}

const boost::system::error_category& WebSocketFailureCategory() {
  // Error codes keep a pointer to their category and compare it by address, so there must be one
  // instance that lasts.
  static const FailureCategory category;
  return category;
}

// The enum starts at 1 because an error_code with the value 0 tests as success.
boost::system::error_code MakeErrorCode(WebSocketFailure failure) {
  return {static_cast<int>(failure), WebSocketFailureCategory()};
}

std::string NewWebSocketKey() {
  uint8_t bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a WebSocket key");
  return Base64(bytes, sizeof bytes);
}

std::string WebSocketAcceptFor(std::string_view key) {
  // The protocol fixes this GUID; hashing it with the key shows that the answer comes from a
  // server that understood the upgrade.
  const std::string joined = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(joined.data(), joined.size(), digest, &size, EVP_sha1(), nullptr);
  return Base64(digest, size);
}

UpgradeCheck CheckUpgradeRequest(const http::request<http::string_body>& req) {
  UpgradeCheck out;
  if (req.version() < 11 || req.method() != http::verb::get) {
    out.why = "a WebSocket upgrade is a GET of HTTP/1.1";
    return out;
  }
  if (req.find(http::field::host) == req.end()) {
    out.why = "the upgrade names no Host";
    return out;
  }
  const auto connection = req.find(http::field::connection);
  const auto upgrade = req.find(http::field::upgrade);
  if (connection == req.end() || !HeaderHasToken(View(connection->value()), "upgrade") ||
      upgrade == req.end() || !HeaderHasToken(View(upgrade->value()), "websocket")) {
    out.why = "the request asks for no WebSocket upgrade";
    return out;
  }
  const auto key = req.find(http::field::sec_websocket_key);
  // 24 characters is what 16 bytes take in Base64. The key is not decoded, so a shorter one that
  // is not empty passes.
  if (key == req.end() || key->value().empty() || key->value().size() > 24) {
    out.why = "the upgrade has no usable Sec-WebSocket-Key";
    return out;
  }
  const auto version = req.find(http::field::sec_websocket_version);
  if (version == req.end()) {
    out.why = "the upgrade names no Sec-WebSocket-Version";
    return out;
  }
  if (View(version->value()) != "13") {
    // The one refusal with a status of its own (426); the others keep the default bad_request.
    out.status = http::status::upgrade_required;
    out.why = "only version 13 of the WebSocket protocol is served";
    return out;
  }
  out.ok = true;
  return out;
}

http::response<http::empty_body> UpgradeResponse(const http::request<http::string_body>& req) {
  http::response<http::empty_body> res(http::status::switching_protocols, 11);
  res.set(http::field::upgrade, "websocket");
  res.set(http::field::connection, "upgrade");
  const auto key = req[http::field::sec_websocket_key];
  res.set(http::field::sec_websocket_accept, WebSocketAcceptFor(View(key)));
  return res;
}

PlainWebSocket::PlainWebSocket(ContextSocket socket, wsframe::Role role, size_t maxMessageSize,
                               std::span<const uint8_t> already)
    : socket_(std::move(socket)), role_(role), reader_(role, maxMessageSize) {
  boost::system::error_code ignored;
  // Flush calls sendmsg itself and relies on EAGAIN from a full socket; a blocking one would hold
  // up the whole I/O thread.
  socket_.non_blocking(true, ignored);
  buffer_.resize(std::max(FirstBufferSize, already.size()));
  if (!already.empty()) std::memcpy(buffer_.data(), already.data(), already.size());
  // Counting these bytes as unread lets the first read parse them before it touches the socket.
  end_ = already.size();
}

PlainWebSocket::~PlainWebSocket() = default;

void PlainWebSocket::Finish(std::unique_ptr<Waiter> waiter, boost::system::error_code ec, bool initiating) {
  // The first error stays: StartRead gives it to every later read instead of reading again.
  if (ec && !ended_) ended_ = ec;
  if (initiating) {
    asio::post(socket_.get_executor(), [waiter = std::move(waiter), ec]() mutable { waiter->Complete(ec); });
  } else {
    waiter->Complete(ec);
  }
}

void PlainWebSocket::ReadLoop(std::unique_ptr<Waiter> waiter, bool initiating) {
  using Kind = wsframe::ReadResult::Kind;
  size_t needed = 0;
  for (;;) {
    wsframe::ReadResult r = reader_.Next(std::span<uint8_t>(buffer_.data() + begin_, end_ - begin_));
    // Moved on before the switch, so that no way out of it parses the same bytes twice.
    begin_ += r.consumed;
    switch (r.kind) {
      case Kind::Message:
        message_ = r.payload;
        messageText_ = r.text;
        Finish(std::move(waiter), {}, initiating);
        return;
      case Kind::Ping:
        // The payload is copied because the pong may wait in the queue after the buffer has been
        // reused. After our close frame no other frame may follow, so the ping then goes
        // unanswered.
        if (!closeSent_)
          Enqueue(wsframe::Opcode::Pong, std::vector<uint8_t>(r.payload.begin(), r.payload.end()), false);
        continue;
      case Kind::Pong:
        continue;
      case Kind::Close:
        // Set before SendClose: its Flush may empty the queue within the call, and AfterQueueEmpty
        // then needs this flag to end the socket. If our close went out earlier, no flush is left
        // to do that, hence the direct call.
        closeReceived_ = true;
        closing_ = true;
        if (!closeSent_)
          SendClose(r.code == wsframe::CloseNoCode ? wsframe::CloseNoCode : r.code);
        else if (queue_.empty())
          AfterQueueEmpty();
        Finish(std::move(waiter), websocket::error::closed, initiating);
        return;
      case Kind::Failed:
        // Like closeReceived_ above, this must be set before SendClose, whose flush may already
        // act on it.
        failed_ = true;
        closing_ = true;
        if (!closeSent_)
          SendClose(r.code, r.why);
        else if (queue_.empty())
          AfterQueueEmpty();
        Finish(std::move(waiter),
               MakeErrorCode(r.code == wsframe::CloseTooBig       ? WebSocketFailure::MessageTooBig
                             : r.code == wsframe::CloseBadPayload ? WebSocketFailure::BadText
                                                                  : WebSocketFailure::ProtocolViolation),
               initiating);
        return;
      case Kind::NeedMore:
        if (r.consumed > 0) continue;  // a fragment of a message, taken in
        needed = r.needed;
        break;
    }
    break;
  }
  if (begin_ == end_) begin_ = end_ = 0;
  // Room for the whole of the next frame when its size is known, and never too little to read.
  const size_t unread = end_ - begin_;
  // With 16384 bytes of buffer and the unread ones at 14000 to 14100, only 2284 are free at the
  // end; moving the 100 to the front frees 16284.
  if (begin_ > 0 && (buffer_.size() - end_ < MinReadRoom || needed > buffer_.size() - begin_)) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, unread);
    begin_ = 0;
    end_ = unread;
  }
  // Grows in one step to the size the reader asked for, rather than by MinReadRoom at each read.
  if (needed > buffer_.size()) buffer_.resize(needed);
  // Still short when unread bytes nearly fill the buffer: 14000 of 16384 leave 2384, and growing
  // to 20480 leaves 6480. Resizing may move the storage, so it has to be over before the read
  // below takes its pointer.
  if (buffer_.size() - end_ < MinReadRoom) buffer_.resize(buffer_.size() + MinReadRoom);
  socket_.async_read_some(asio::buffer(buffer_.data() + end_, buffer_.size() - end_),
                          [self = shared_from_this(), waiter = std::move(waiter)](
                              boost::system::error_code ec, size_t n) mutable {
                            if (ec) {
                              self->Finish(std::move(waiter), ec, false);
                              return;
                            }
                            self->end_ += n;
                            // No longer initiating: this runs in a completion handler, so Finish
                            // may call the waiter directly.
                            self->ReadLoop(std::move(waiter), false);
                          });
}

void PlainWebSocket::Write(std::vector<uint8_t> bytes, bool text) {
  if (closing_) return;
  Enqueue(text ? wsframe::Opcode::Text : wsframe::Opcode::Binary, std::move(bytes), true);
}

void PlainWebSocket::CloseAfter(std::optional<std::vector<uint8_t>> lastFrame, bool text) {
  if (closing_) return;
  // Stays false when the close began elsewhere, with the peer or a failure, which is how
  // CloseRequested tells them apart.
  closeRequested_ = true;
  if (lastFrame) Enqueue(text ? wsframe::Opcode::Text : wsframe::Opcode::Binary, std::move(*lastFrame), true);
  SendClose(wsframe::CloseNormal);
}

void PlainWebSocket::Abort() {
  closing_ = true;
  queue_.clear();
  queuedFrames_ = queuedBytes_ = 0;
  boost::system::error_code ignored;
  // Closing cancels the read under way and Flush's wait; both handlers run with operation_aborted,
  // and the wait's does nothing more.
  socket_.close(ignored);
}

void PlainWebSocket::SendClose(uint16_t code, std::string_view reason) {
  // Both flags come before Enqueue, which may send the frame and reach AfterQueueEmpty before it
  // returns.
  closing_ = true;
  closeSent_ = true;
  Enqueue(wsframe::Opcode::Close,
          code == wsframe::CloseNoCode ? std::vector<uint8_t>{} : wsframe::ClosePayload(code, reason), false);
}

void PlainWebSocket::NextMaskKey(uint8_t* out) {
  // One call to RAND_bytes serves 64 masks of 4 bytes. maskUsed_ starts at 256, so the first frame
  // fills the pool; the last mask taken before a refill lies at 252.
  if (maskUsed_ + 4 > maskPool_.size()) {
    if (RAND_bytes(maskPool_.data(), static_cast<int>(maskPool_.size())) != 1)
      throw std::runtime_error("no random bytes for WebSocket masks");
    maskUsed_ = 0;
  }
  std::memcpy(out, maskPool_.data() + maskUsed_, 4);
  maskUsed_ += 4;
}

void PlainWebSocket::Enqueue(wsframe::Opcode opcode, std::vector<uint8_t> payload, bool counted) {
  if (writeFailed_ || !socket_.is_open()) return;
  Frame frame;
  // The protocol has a client mask every frame with a fresh key and a server mask none.
  if (role_ == wsframe::Role::Client) {
    std::array<uint8_t, 4> key;
    NextMaskKey(key.data());
    frame.headerSize = static_cast<uint8_t>(
        wsframe::WriteFrameHeader(frame.header.data(), opcode, payload.size(), key.data()));
    wsframe::Mask(payload, key);
  } else {
    frame.headerSize =
        static_cast<uint8_t>(wsframe::WriteFrameHeader(frame.header.data(), opcode, payload.size(), nullptr));
  }
  frame.counted = counted;
  // Counted while payload still holds its bytes; it is moved into the frame just below. Flush
  // subtracts the same size again.
  if (counted) {
    ++queuedFrames_;
    queuedBytes_ += payload.size();
  }
  frame.payload = std::move(payload);
  queue_.push_back(std::move(frame));
  // With more than one frame queued, Flush is already waiting for the socket and will reach this
  // one in its turn.
  if (queue_.size() == 1) Flush();
}

void PlainWebSocket::Flush() {
  const int fd = socket_.native_handle();
  while (!queue_.empty()) {
    Frame& f = queue_.front();
    const size_t total = f.headerSize + f.payload.size();
    iovec parts[2];
    size_t count = 0;
    // Take a 6-byte header and a 10-byte payload: after 4 bytes sent, 2 of the header and all 10
    // go next; after 9, the payload goes on from offset 3 with 7 left.
    if (f.sent < f.headerSize) {
      parts[count++] = {f.header.data() + f.sent, f.headerSize - f.sent};
      if (!f.payload.empty()) parts[count++] = {f.payload.data(), f.payload.size()};
    } else {
      parts[count++] = {f.payload.data() + (f.sent - f.headerSize), total - f.sent};
    }
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = count;
    // MSG_NOSIGNAL turns a write to a connection the peer has dropped into an error, where SIGPIPE
    // would end the process.
    const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // The socket is full: the rest goes once it takes more.
        socket_.async_wait(tcp::socket::wait_write,
                           [self = shared_from_this()](boost::system::error_code ec) {
                             // The socket was closed under the wait, so there is nothing left to
                             // send or to fail.
                             if (ec == asio::error::operation_aborted) return;
                             if (ec)
                               self->FailWrite();
                             else
                               self->Flush();
                           });
        return;
      }
      FailWrite();
      return;
    }
    f.sent += static_cast<size_t>(n);
    // A partly sent frame stays at the front, and the next round sends its rest or finds the
    // socket full.
    if (f.sent < total) continue;
    if (f.counted) {
      --queuedFrames_;
      queuedBytes_ -= f.payload.size();
    }
    queue_.pop_front();
  }
  AfterQueueEmpty();
}

void PlainWebSocket::AfterQueueEmpty() {
  // Our close is out: the socket goes once the peer's close came, or at once after a failure.
  if (closeSent_ && (closeReceived_ || failed_)) Shut();
}

void PlainWebSocket::Shut() {
  boost::system::error_code ignored;
  if (role_ == wsframe::Role::Server || failed_) {
    // The server ends the TCP connection first, as the protocol asks.
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  } else {
    // The client ends only its sending side, so the peer can still be the first to close the
    // connection.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
  }
}

void PlainWebSocket::FailWrite() {
  // The read under way sees the socket end and tells the owner.
  writeFailed_ = true;
  closing_ = true;
  queue_.clear();
  queuedFrames_ = queuedBytes_ = 0;
  boost::system::error_code ignored;
  // A shutdown keeps the descriptor open, so the read ends as if the peer had gone, not as
  // cancelled.
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
}

}  // namespace platform::net
