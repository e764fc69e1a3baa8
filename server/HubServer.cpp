#include "server/HubServer.h"

#include <openssl/rand.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/Settings.h"
#include "platform/hub/HubHandshake.h"
#include "platform/net/AsioNet.h"
#include "platform/net/PlainWebSocket.h"
#include "platform/net/WebSocketWriteQueue.h"

namespace halvane::server {

namespace {

using namespace platform::net;
using namespace platform::hub;

// Tokens handed out by negotiate and not yet used; the oldest go first past this many, so a
// client that only negotiates cannot grow the table without bound.
constexpr size_t MaxPendingTokens = 1024;
constexpr size_t MaxRequestBody = 64 * 1024;
constexpr std::chrono::seconds HttpIdleBound{30};
constexpr std::chrono::seconds ShutdownBound{2};
// Descriptors the process needs besides its connections: standard streams, the event loop, the
// listening socket, the database with its journal files, files the content is read from.
constexpr size_t ReservedDescriptors = 16;
// Accepting that fails (descriptors or memory run out) is tried again after a pause that grows
// to this, so a server out of descriptors waits instead of spinning.
constexpr std::chrono::milliseconds AcceptPauseFirst{20};
constexpr std::chrono::milliseconds AcceptPauseMost{1000};
constexpr std::chrono::minutes AcceptReportSpell{1};
// A session that ends with this much still waiting to go out gives its memory back to the system.
constexpr size_t MuchQueued = 1024 * 1024;

// Connections the descriptor limit leaves room for.
size_t DescriptorRoom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  const auto soft = static_cast<size_t>(limit.rlim_cur);
  return soft > ReservedDescriptors + 1 ? soft - ReservedDescriptors : 1;
}

std::string RandomToken() {
  uint8_t bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    throw std::runtime_error("no random bytes for a connection token");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives the memory of a dropped connection's queue back to the system. The C library's allocator
// keeps freed chunks for later allocations, so without this a server that once held hundreds of
// megabytes for clients that stopped reading would go on holding them after they are gone.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// One hub client's WebSocket, on the server thread only.
struct Session {
  std::string id;
  double lastReceived = 0;
  double lastSent = 0;
  bool handshaken = false;
  bool ending = false;               // its Close or abort is under way: no longer counted as connected
  std::optional<double> endingSeen;  // when the keep-alive first found it ending
  size_t counted = 0;                // its part of Core::queuedEstimate
  bool dropped = false;              // dropped for a bound on queued bytes
  virtual ~Session() = default;
  virtual size_t QueuedBytes() const = 0;
  virtual void Send(std::vector<uint8_t> bytes, bool text = false) = 0;
  // Sends the last frame (if any), then the WebSocket close.
  virtual void CloseAfter(std::optional<std::vector<uint8_t>> lastFrame, bool text = false) = 0;
  virtual void Abort() = 0;
};

// The session of one WebSocket over TLS; the frames it sends queue in the shared write queue.
template <class WS>
struct WsSession final : Session, WebSocketWriteQueue<WS> {
  template <class S>
  explicit WsSession(S&& stream) : WebSocketWriteQueue<WS>(std::forward<S>(stream)) {}

  void Send(std::vector<uint8_t> bytes, bool text) override { this->Write(std::move(bytes), text); }
  size_t QueuedBytes() const override { return WebSocketWriteQueue<WS>::QueuedBytes(); }
  void CloseAfter(std::optional<std::vector<uint8_t>> lastFrame, bool text) override {
    if (this->Closing()) return;
    ending = true;
    WebSocketWriteQueue<WS>::CloseAfter(std::move(lastFrame), text);
  }
  void Abort() override {
    ending = true;
    WebSocketWriteQueue<WS>::Abort();
  }

  // The session loop's reads: throws at the end, as Beast's own reads do.
  asio::awaitable<void> ReadMessage() {
    buffer_.consume(buffer_.size());
    co_await this->ws.async_read(buffer_, asio::use_awaitable);
  }
  std::span<const uint8_t> Message() const {
    return {static_cast<const uint8_t*>(buffer_.data().data()), buffer_.size()};
  }
  bool GotText() const { return this->ws.got_text(); }

 private:
  beast::flat_buffer buffer_;
};

// The session of a plain WebSocket, framed by the hub's own code straight on the socket.
struct PlainSession final : Session {
  explicit PlainSession(std::shared_ptr<PlainWebSocket> socket) : ws(std::move(socket)) {}

  void Send(std::vector<uint8_t> bytes, bool text) override { ws->Write(std::move(bytes), text); }
  size_t QueuedBytes() const override { return ws->QueuedBytes(); }
  void CloseAfter(std::optional<std::vector<uint8_t>> lastFrame, bool text) override {
    if (ws->Closing()) return;
    ending = true;
    ws->CloseAfter(std::move(lastFrame), text);
  }
  void Abort() override {
    ending = true;
    ws->Abort();
  }

  asio::awaitable<void> ReadMessage() {
    boost::system::error_code ec;
    co_await ws->AsyncRead(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) throw boost::system::system_error(ec);
  }
  std::span<const uint8_t> Message() const { return ws->Message(); }
  bool GotText() const { return ws->GotText(); }

  std::shared_ptr<PlainWebSocket> ws;
};

// The threads that run the methods moved off the server thread. Each waits in an I/O context of
// its own, so handing it a request wakes it through that context's event descriptor: with one
// pool shared by all, the server thread would signal the pool's condition variable, and that
// signal may wait for the pool's other waiters to settle while every session's I/O waits with it.
// A request goes to the worker with the fewest requests in hand; a session's requests still run
// one after another, since it waits for each answer before it reads its next message. Workers
// start as they are needed, up to the count: one when the server starts, another only when a
// request finds every running worker busy, so a server with one player (the game's local server)
// does not start and end threads that never get work.
class WorkerThreads {
 public:
  struct Worker {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    // A timer makes the context wait in its reactor rather than in a condition variable.
    asio::steady_timer reactorInUse{io};
    std::atomic<size_t> inHand{0};
    std::atomic<bool> ran{false};  // its context ran out: it runs nothing more
    std::thread thread;
  };

  explicit WorkerThreads(size_t count) : limit_(std::max<size_t>(count, 1)) {
    workers_.reserve(limit_);
    Add();
  }
  ~WorkerThreads() { Join(); }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Server thread only.
  Worker& Pick() {
    std::lock_guard lock(mutex_);
    Worker* best = nullptr;
    for (size_t n = 0; n < workers_.size(); ++n) {
      Worker& w = *workers_[(next_ + n) % workers_.size()];
      if (!best || w.inHand.load(std::memory_order_relaxed) < best->inHand.load(std::memory_order_relaxed))
        best = &w;
      if (best->inHand.load(std::memory_order_relaxed) == 0) break;
    }
    if (best->inHand.load(std::memory_order_relaxed) > 0 && workers_.size() < limit_ && !joining_) {
      try {
        best = &Add();
      } catch (const std::system_error&) {
        // No thread to spare: the busy worker takes it after what it has in hand.
      }
    }
    next_ = (next_ + 1) % workers_.size();
    return *best;
  }

  // Lets every request in hand finish: once it returns no worker runs anything more, though its
  // thread may still be ending (Join waits for that).
  void Finish() {
    {
      std::lock_guard lock(mutex_);
      joining_ = true;
    }
    for (auto& w : workers_) w->work.reset();
    for (auto& w : workers_)
      if (w->thread.joinable()) w->ran.wait(false);
  }
  // Finishes, then ends the threads.
  void Join() {
    Finish();
    for (auto& w : workers_)
      if (w->thread.joinable()) w->thread.join();
  }

 private:
  Worker& Add() {
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    w->thread = std::thread([w] {
      w->io.run();
      w->ran.store(true);
      w->ran.notify_all();
    });
    workers_.push_back(std::move(worker));
    return *w;
  }

  const size_t limit_;
  std::mutex mutex_;  // workers_ grows on the server thread while Join may run on another
  std::vector<std::unique_ptr<Worker>> workers_;
  size_t next_ = 0;
  bool joining_ = false;
};

}  // namespace

struct HubServer::Core {
  HubServerOptions options;
  std::map<std::string, MethodHandler> methods;
  std::set<std::string, std::less<>> onWorkers;  // methods run on the workers, not the server thread
  size_t workerCount = 0;
  std::unique_ptr<WorkerThreads> workers;  // while running, when workerCount > 0
  std::vector<PlainHttpHandler> plainHttp;
  std::function<void(const std::string&)> onDisconnected;
  std::string error;
  bool tls = false;
  bool running = false;
  bool stopping = false;

  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::unique_ptr<ssl::context> tlsContext;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<asio::steady_timer> keepAliveTimer;
  std::thread thread;
  uint16_t port = 0;

  size_t sessionLimit = SIZE_MAX;

  // Server thread only.
  size_t liveConnections = 0;      // accepted sockets not yet closed
  size_t idleHttpConnections = 0;  // of those, plain HTTP ones answered and waiting for another request
  std::deque<std::pair<std::string, std::string>> pendingTokens;  // token, connection id
  std::map<std::string, std::shared_ptr<Session>> sessions;
  std::promise<void> allClosed;
  bool allClosedSet = false;

  double Now() const { return options.clock ? options.clock() : SteadySeconds(); }

  void Log(const std::string& line) const {
    if (options.log)
      options.log(line);
    else
      std::cerr << "halvane-server: " << line << std::endl;
  }

  // A browser names the page's origin; native clients name none.
  bool OriginAllowed(const http::request<http::string_body>& req) const {
    const auto origin = req.find(http::field::origin);
    if (origin == req.end()) return true;
    const std::string_view value(origin->value().data(), origin->value().size());
    return std::find(options.allowedOrigins.begin(), options.allowedOrigins.end(), value) !=
           options.allowedOrigins.end();
  }

  // Runs fn on the server thread and waits for it (directly when already there).
  template <class F>
  auto OnServerThread(F fn) -> decltype(fn()) {
    using R = decltype(fn());
    if (!running || io.get_executor().running_in_this_thread()) return fn();
    std::packaged_task<R()> task(std::move(fn));
    auto result = task.get_future();
    asio::post(io, [&task] { task(); });
    return result.get();
  }

  void Track(const std::shared_ptr<Session>& s) { sessions[s->id] = s; }
  void Forget(const std::string& id) {
    bool heldMuch = false;
    if (const auto it = sessions.find(id); it != sessions.end()) {
      queuedEstimate -= std::min(queuedEstimate, it->second->counted);
      heldMuch = it->second->dropped || it->second->counted >= MuchQueued;
    }
    const bool known = sessions.erase(id) != 0;
    // Its queue and buffers are freed by now.
    if (heldMuch) ReturnFreedMemory();
    if (known && options.onSessionEnd) options.onSessionEnd(id);
    if (onDisconnected) onDisconnected(id);
    if (stopping && sessions.empty() && !allClosedSet) {
      allClosedSet = true;
      allClosed.set_value();
    }
  }

  // Server thread only. The bytes all sessions had waiting when each was last sent to: at least
  // what waits now, since queues only shrink between sends. Counted exactly only when it passes
  // the total bound, so a send costs no walk over every session.
  size_t queuedEstimate = 0;

  void SendTo(Session& s, std::vector<uint8_t> bytes) {
    s.lastSent = Now();
    s.Send(std::move(bytes));
    const size_t queued = s.QueuedBytes();
    queuedEstimate = queuedEstimate - std::min(queuedEstimate, s.counted) + queued;
    s.counted = queued;
    // A client that reads nothing would have the server hold whatever it is sent.
    if (queued > options.maxQueuedBytes) {
      Drop(s, "its client left " + std::to_string(queued) + " bytes unread, past the bound of " +
                  std::to_string(options.maxQueuedBytes) + " per connection");
      return;
    }
    if (queuedEstimate > options.maxTotalQueuedBytes) HoldTotalQueued();
  }

  // One log line per connection dropped for a bound, naming the bound.
  void Drop(Session& s, const std::string& why) {
    Log("connection " + s.id + " dropped: " + why);
    s.dropped = true;
    s.Abort();
    queuedEstimate -= std::min(queuedEstimate, s.counted);
    s.counted = 0;
    ReturnFreedMemory();
  }

  size_t CountQueued() {
    size_t total = 0;
    for (auto& [id, s] : sessions) {
      s->counted = s->QueuedBytes();
      total += s->counted;
    }
    queuedEstimate = total;
    return total;
  }

  // Drops the connections with the most waiting until all together are within the total bound.
  void HoldTotalQueued() {
    size_t total = CountQueued();
    while (total > options.maxTotalQueuedBytes) {
      Session* most = nullptr;
      for (auto& [id, s] : sessions)
        if (!s->dropped && (!most || s->counted > most->counted)) most = s.get();
      if (!most || most->counted == 0) break;
      const size_t held = most->counted;
      Drop(*most, "all connections left " + std::to_string(total) + " bytes unread, past the bound of " +
                      std::to_string(options.maxTotalQueuedBytes) + " in total; it held the most (" +
                      std::to_string(held) + ")");
      total = CountQueued();
    }
  }

  void CloseWithError(Session& s, const std::string& why) {
    s.lastSent = Now();
    s.CloseAfter(WriteClose(CloseMessage{"Connection closed with an error. " + why, false}));
  }

  void CheckKeepAlive() {
    const double now = Now();
    std::vector<std::shared_ptr<Session>> all;
    for (auto& [id, s] : sessions) all.push_back(s);
    for (auto& s : all) {
      if (s->ending) {
        // Its Close went out and the client never answered it: dropped after the deadline.
        if (!s->endingSeen)
          s->endingSeen = now;
        else if (now - *s->endingSeen >= options.closeDeadline)
          s->Abort();
        continue;
      }
      if (now - s->lastReceived >= options.clientTimeout) {
        // A Close would wait behind the frames the client does not read: those go unsent.
        if (s->handshaken && s->QueuedBytes() == 0)
          CloseWithError(*s, "Server timeout elapsed without receiving a message from the client.");
        else
          s->Abort();
      } else if (s->handshaken && now - s->lastSent >= options.pingInterval) {
        SendTo(*s, WritePing());
      }
    }
  }

  void ScheduleKeepAlive() {
    keepAliveTimer->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.keepAlivePeriod)));
    keepAliveTimer->async_wait([this](boost::system::error_code ec) {
      if (ec || stopping) return;
      CheckKeepAlive();
      ScheduleKeepAlive();
    });
  }

  // A method run on the workers: the session waits for it (its later messages are read after it,
  // as on the server thread), other sessions go on being served meanwhile.
  asio::awaitable<MethodResult> RunOnWorkers(const MethodHandler& handler, const std::string& id,
                                             InvocationMessage& call) {
    WorkerThreads::Worker& worker = workers->Pick();
    struct InHand {
      std::atomic<size_t>& count;
      explicit InHand(std::atomic<size_t>& c) : count(c) { count.fetch_add(1, std::memory_order_relaxed); }
      ~InHand() { count.fetch_sub(1, std::memory_order_relaxed); }
    } inHand(worker.inHand);
    co_return co_await asio::co_spawn(
        worker.io.get_executor(),
        [&handler, &id, &call]() -> asio::awaitable<MethodResult> { co_return Invoke(handler, id, call); },
        asio::use_awaitable);
  }

  static MethodResult Invoke(const MethodHandler& handler, const std::string& id, InvocationMessage& call) {
    try {
      return handler(id, call);
    } catch (const std::exception&) {
      return MethodResult::Error("An unexpected error occurred invoking '" + call.target +
                                 "' on the server.");
    }
  }

  asio::awaitable<void> HandleInvocation(Session& s, InvocationMessage& call) {
    MethodResult result;
    const auto it = methods.find(call.target);
    if (it == methods.end()) {
      result = MethodResult::Error("Unknown hub method '" + call.target + "'.");
    } else if (workers && onWorkers.contains(call.target)) {
      result = co_await RunOnWorkers(it->second, s.id, call);
    } else {
      result = Invoke(it->second, s.id, call);
    }
    if (!call.invocationId) co_return;  // the caller wants no completion
    CompletionMessage done;
    done.invocationId = *call.invocationId;
    if (result.error) {
      done.kind = CompletionKind::Error;
      done.error = *result.error;
    } else if (result.value) {
      done.kind = CompletionKind::Result;
      done.result = std::move(*result.value);
    } else {
      done.kind = CompletionKind::Void;
    }
    SendTo(s, WriteCompletion(done));
  }

  // False when the session must end (its Close already sent).
  asio::awaitable<bool> HandleFrame(Session& s, std::span<const uint8_t> bytes) {
    std::vector<HubMessage> messages;
    try {
      messages = ParseMessages(bytes, options.maxMessageSize);
    } catch (const ProtocolError& e) {
      // The message-size bound among them: one line per connection, as for the queue bounds.
      Log("connection " + s.id + " closed: " + e.what());
      CloseWithError(s, e.what());
      co_return false;
    }
    for (auto& m : messages) {
      if (options.onMessage) options.onMessage(s.id, m);
      if (auto* call = std::get_if<InvocationMessage>(&m)) {
        co_await HandleInvocation(s, *call);
      } else if (std::holds_alternative<CloseMessage>(m)) {
        s.CloseAfter(std::nullopt);
        co_return false;
      }
    }
    co_return true;
  }

  // What the handshake record asks; the error record's text when it is refused.
  static std::optional<std::string> CheckHandshake(std::string_view record) {
    const auto parsed = ParseHandshakeRequest(record);
    if (!parsed.request) return parsed.error;
    if (parsed.request->protocol != "messagepack")
      return "The protocol '" + parsed.request->protocol + "' is not supported.";
    // Version 2 only adds messages for stateful reconnect, which this server never offers.
    if (parsed.request->version < 1 || parsed.request->version > 2)
      return "The server does not support version " + std::to_string(parsed.request->version) +
             " of the 'messagepack' protocol.";
    return std::nullopt;
  }

  using Response = http::response<http::string_body>;

  static Response Answer(const http::request<http::string_body>& req, http::status status, std::string body,
                         std::string type = "text/plain") {
    Response res(status, req.version());
    res.set(http::field::server, "halvane-server");
    res.set(http::field::content_type, type);
    res.keep_alive(req.keep_alive());
    res.body() = std::move(body);
    res.prepare_payload();
    return res;
  }

  Response Route(const http::request<http::string_body>& req) {
    const std::string_view target(req.target().data(), req.target().size());
    const auto parsed = platform::Url::Parse("http://localhost" + std::string(target));
    if (!parsed) return Answer(req, http::status::bad_request, "Bad request target");
    if (!OriginAllowed(req)) return Answer(req, http::status::forbidden, "Origin not allowed");
    if (parsed->path == options.hubPath) {
      return Answer(req, http::status::bad_request, "Connection ID required or WebSocket upgrade expected");
    }
    if (parsed->path != options.hubPath + "/negotiate") {
      if (!plainHttp.empty()) {
        PlainHttpRequest plain;
        plain.method = std::string(req.method_string());
        plain.path = parsed->path;
        plain.query = parsed->query;
        for (const auto& field : req)
          plain.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        for (auto it = plainHttp.rbegin(); it != plainHttp.rend(); ++it) {
          if (const std::optional<PlainHttpAnswer> answer = (*it)(plain))
            return Answer(req, static_cast<http::status>(answer->status), answer->body, answer->contentType);
        }
      }
      return Answer(req, http::status::not_found, "Not found");
    }
    if (req.method() != http::verb::post)
      return Answer(req, http::status::method_not_allowed, "POST expected");
    int version = 0;
    if (const auto v = platform::QueryValue(parsed->query, "negotiateVersion")) {
      if (v->empty() || v->size() > 4 || v->find_first_not_of("0123456789") != std::string::npos)
        return Answer(req, http::status::bad_request, "Invalid negotiation version");
      version = std::stoi(*v) >= 1 ? 1 : 0;
    }
    NegotiateResponse n;
    if (options.redirectUrl) {
      n.url = options.redirectUrl;
      n.accessToken = options.redirectAccessToken;
      return Answer(req, http::status::ok, WriteNegotiateResponse(n), "application/json");
    }
    n.negotiateVersion = version;
    n.connectionId = RandomToken();
    n.connectionToken = version >= 1 ? RandomToken() : n.connectionId;
    n.availableTransports.push_back({"WebSockets", {"Text", "Binary"}});
    pendingTokens.emplace_back(n.connectionToken, n.connectionId);
    if (pendingTokens.size() > MaxPendingTokens) pendingTokens.pop_front();
    return Answer(req, http::status::ok, WriteNegotiateResponse(n), "application/json");
  }

  // For an upgrade: the connection id, or the refusal to write back.
  std::variant<std::string, Response> RouteUpgrade(const http::request<http::string_body>& req) {
    const std::string_view target(req.target().data(), req.target().size());
    const auto parsed = platform::Url::Parse("http://localhost" + std::string(target));
    if (!parsed || parsed->path != options.hubPath) return Answer(req, http::status::not_found, "Not found");
    if (!OriginAllowed(req)) return Answer(req, http::status::forbidden, "Origin not allowed");
    // Only a connection negotiated first is served: a client that skips negotiate could
    // otherwise take any id it likes.
    const auto token = platform::QueryValue(parsed->query, "id");
    if (!token) return Answer(req, http::status::bad_request, "Connection ID required");
    for (auto it = pendingTokens.begin(); it != pendingTokens.end(); ++it) {
      if (it->first == *token) {
        std::string id = it->second;
        pendingTokens.erase(it);
        return id;
      }
    }
    return Answer(req, http::status::not_found, "No Connection with that ID");
  }
};

namespace {

using Core = HubServer::Core;

// Reads one session's messages until it ends: the handshake record first, then hub messages.
template <class S>
asio::awaitable<void> RunSession(Core* core, std::shared_ptr<S> session) {
  session->lastReceived = session->lastSent = core->Now();
  core->Track(session);
  std::vector<uint8_t> handshake;
  try {
    for (;;) {
      co_await session->ReadMessage();
      session->lastReceived = core->Now();
      const std::span<const uint8_t> bytes = session->Message();
      if (!session->handshaken) {
        const bool text = session->GotText();
        handshake.insert(handshake.end(), bytes.begin(), bytes.end());
        const auto end = FindRecordEnd(handshake);
        if (!end) {
          if (handshake.size() > MaxHandshakeSize) {
            const std::string record = WriteHandshakeResponse("The handshake is too long.");
            session->CloseAfter(std::vector<uint8_t>(record.begin(), record.end()), text);
            break;
          }
          continue;
        }
        const std::string request(handshake.begin(), handshake.begin() + static_cast<ptrdiff_t>(*end));
        if (const auto refused = Core::CheckHandshake(request)) {
          const std::string record = WriteHandshakeResponse(*refused);
          session->CloseAfter(std::vector<uint8_t>(record.begin(), record.end()), text);
          break;
        }
        const std::string ok = WriteHandshakeResponse();
        session->lastSent = core->Now();
        session->Send(std::vector<uint8_t>(ok.begin(), ok.end()), text);
        session->handshaken = true;
        const std::vector<uint8_t> rest(handshake.begin() + static_cast<ptrdiff_t>(*end) + 1,
                                        handshake.end());
        handshake.clear();
        if (!rest.empty() && !co_await core->HandleFrame(*session, rest)) break;
        continue;
      }
      if (session->GotText()) {
        core->CloseWithError(*session, "A text frame came on a MessagePack connection.");
        break;
      }
      if (!co_await core->HandleFrame(*session, bytes)) break;
    }
    // Wait for the peer's close (or the socket's end) so the Close frame gets out.
    for (;;) co_await session->ReadMessage();
  } catch (const boost::system::system_error&) {
    // The peer went away or the connection was closed: nothing to tell anyone.
  }
  core->Forget(session->id);
}

// A WebSocket over TLS: Beast frames it.
template <class Stream>
asio::awaitable<void> ServeWebSocket(Core* core, Stream stream, http::request<http::string_body> req,
                                     std::string id) {
  using WS = websocket::stream<Stream>;
  auto session = std::make_shared<WsSession<WS>>(std::move(stream));
  auto& ws = session->ws;
  if constexpr (requires { beast::get_lowest_layer(ws).expires_never(); })
    beast::get_lowest_layer(ws).expires_never();
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
  timeouts.idle_timeout = websocket::stream_base::none();  // the hub's keep-alive watches clients
  ws.set_option(timeouts);
  ws.read_message_max(core->options.maxMessageSize + 16);
  co_await ws.async_accept(req, asio::use_awaitable);
  session->id = id;
  co_await RunSession(core, std::move(session));
}

// A plain WebSocket: the upgrade answered here, then the hub's own framing on the bare socket.
// `already`: what the client sent after its upgrade request, read with it.
asio::awaitable<void> ServePlainWebSocket(Core* core, beast::tcp_stream stream,
                                          const http::request<http::string_body>& req,
                                          std::vector<uint8_t> already, std::string id) {
  const UpgradeCheck check = CheckUpgradeRequest(req);
  if (!check.ok) {
    auto res = Core::Answer(req, check.status, check.why);
    if (check.status == http::status::upgrade_required) res.set(http::field::sec_websocket_version, "13");
    res.keep_alive(false);
    boost::system::error_code ec;
    co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
    co_return;
  }
  auto res = UpgradeResponse(req);
  res.set(http::field::server, "halvane-server");
  stream.expires_after(HttpIdleBound);
  co_await http::async_write(stream, res, asio::use_awaitable);
  auto ws =
      std::make_shared<PlainWebSocket>(OntoContext(stream.release_socket(), core->io), wsframe::Role::Server,
                                       core->options.maxMessageSize + 16, already);
  auto session = std::make_shared<PlainSession>(std::move(ws));
  session->id = std::move(id);
  co_await RunSession(core, std::move(session));
}

// A plain HTTP connection from the moment its answer starts out until its next request is in.
// It holds no session then: a client's negotiate connection, which it closes (or keeps) once
// answered, must not count against the WebSocket that the same client opens next, whichever of
// the two the server hears about first.
class IdleHttpMark {
 public:
  explicit IdleHttpMark(Core* core) : core_(core) {}
  ~IdleHttpMark() { End(); }
  IdleHttpMark(const IdleHttpMark&) = delete;
  IdleHttpMark& operator=(const IdleHttpMark&) = delete;
  void Begin() {
    if (!on_) ++core_->idleHttpConnections;
    on_ = true;
  }
  void End() {
    if (on_) --core_->idleHttpConnections;
    on_ = false;
  }

 private:
  Core* core_;
  bool on_ = false;
};

template <class Stream>
asio::awaitable<void> ServeHttp(Core* core, Stream stream) {
  beast::flat_buffer buffer;
  IdleHttpMark idle(core);
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(MaxRequestBody);
    parser.header_limit(16 * 1024);
    beast::get_lowest_layer(stream).expires_after(HttpIdleBound);
    boost::system::error_code ec;
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    idle.End();
    if (ec) {
      if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
          ec != http::error::end_of_stream) {
        http::request<http::string_body> blank;
        auto res = Core::Answer(blank, http::status::bad_request, "Malformed request");
        res.keep_alive(false);
        co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
      }
      co_return;
    }
    auto req = parser.release();
    if (websocket::is_upgrade(req)) {
      auto routed = core->RouteUpgrade(req);
      if (auto* refusal = std::get_if<Core::Response>(&routed)) {
        refusal->keep_alive(false);
        co_await http::async_write(stream, *refusal, asio::redirect_error(asio::use_awaitable, ec));
        co_return;
      }
      if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
        const auto data = static_cast<const uint8_t*>(buffer.data().data());
        co_await ServePlainWebSocket(core, std::move(stream), req,
                                     std::vector<uint8_t>(data, data + buffer.size()),
                                     std::get<std::string>(routed));
      } else {
        co_await ServeWebSocket<Stream>(core, std::move(stream), std::move(req),
                                        std::get<std::string>(routed));
      }
      co_return;
    }
    auto res = core->Route(req);
    idle.Begin();
    co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !res.keep_alive()) co_return;
  }
}

// A connection past the session limit: told so at once, in the HTTP its client speaks, and closed.
template <class Stream>
asio::awaitable<void> RefuseFull(Core* core, Stream& stream) {
  http::request<http::string_body> blank;
  auto res = Core::Answer(blank, http::status::service_unavailable,
                          "The server is serving as many connections as it may (" +
                              std::to_string(core->sessionLimit) + "); try again later.");
  res.keep_alive(false);
  boost::system::error_code ec;
  co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
}

// Counted in liveConnections by the caller; full: past the session limit.
asio::awaitable<void> ServeConnection(Core* core, tcp::socket socket, bool full) {
  try {
    socket.set_option(tcp::no_delay(true));
    beast::tcp_stream stream(std::move(socket));
    if (core->tls) {
      beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), *core->tlsContext);
      beast::get_lowest_layer(secure).expires_after(HttpIdleBound);
      co_await secure.async_handshake(ssl::stream_base::server, asio::use_awaitable);
      if (full)
        co_await RefuseFull(core, secure);
      else
        co_await ServeHttp(core, std::move(secure));
    } else if (full) {
      stream.expires_after(HttpIdleBound);
      co_await RefuseFull(core, stream);
    } else {
      co_await ServeHttp(core, std::move(stream));
    }
  } catch (const std::exception&) {
    // A failed TLS handshake or a dropped socket ends this connection only.
  }
  --core->liveConnections;
}

asio::awaitable<void> AcceptConnections(Core* core) {
  auto pause = AcceptPauseFirst;
  bool failing = false;
  std::optional<std::chrono::steady_clock::time_point> reported;
  asio::steady_timer wait(core->io);
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket = co_await core->acceptor->async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (core->stopping || ec == asio::error::operation_aborted) co_return;
    if (ec) {
      // Out of descriptors or memory the same connection fails again at once: wait for some to
      // be freed instead of spinning. Said once, not once per try (nor per connection that a
      // freed descriptor lets in between): again only after a quiet spell.
      const auto now = std::chrono::steady_clock::now();
      if (!reported || now - *reported >= AcceptReportSpell) {
        core->Log("accepting connections fails (" + ec.message() + "); waiting for descriptors to be freed");
        reported = now;
      }
      // A failure right after a success starts again from a short pause.
      pause = failing ? std::min(pause * 2, AcceptPauseMost) : AcceptPauseFirst;
      failing = true;
      wait.expires_after(pause);
      co_await wait.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      if (core->stopping) co_return;
      continue;
    }
    failing = false;
    const bool full = core->liveConnections - core->idleHttpConnections >= core->sessionLimit;
    ++core->liveConnections;
    asio::co_spawn(core->io, ServeConnection(core, std::move(socket), full), asio::detached);
  }
}

}  // namespace

HubServer::HubServer(HubServerOptions options) : core_(std::make_shared<Core>()) {
  core_->options = std::move(options);
}

HubServer::~HubServer() { Stop(); }

void HubServer::SetMethod(std::string name, MethodHandler handler) {
  core_->methods[std::move(name)] = std::move(handler);
}

void HubServer::SetDisconnectHandler(std::function<void(const std::string& connectionId)> handler) {
  core_->onDisconnected = std::move(handler);
}

std::optional<std::string> PlainHttpRequest::Header(std::string_view name) const {
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& [key, value] : headers)
    if (same(key, name)) return value;
  return std::nullopt;
}

void HubServer::AddPlainHttpHandler(PlainHttpHandler handler) {
  if (handler) core_->plainHttp.push_back(std::move(handler));
}

void HubServer::SetJsonRequestHandler(JsonRequestHandler handler, size_t workerThreads) {
  if (workerThreads > 0) {
    core_->onWorkers.insert("OnServerJSONAsync");
    core_->workerCount = workerThreads;
  } else {
    core_->onWorkers.erase("OnServerJSONAsync");
  }
  SetMethod("OnServerJSONAsync",
            [handler = std::move(handler)](const std::string& id, const InvocationMessage& call) {
              if (call.arguments.size() != 1)
                return MethodResult::Error("Invocation provides " + std::to_string(call.arguments.size()) +
                                           " argument(s) but target expects 1.");
              return handler(id, call.arguments.front());
            });
}

void HubServer::SetSessionEndHandler(std::function<void(const std::string&)> handler) {
  core_->options.onSessionEnd = std::move(handler);
}

bool HubServer::Listen() {
  Core& c = *core_;
  if (c.running || (c.acceptor && c.acceptor->is_open())) return true;
  try {
    const auto address = asio::ip::make_address(c.options.address);
    if (!address.is_loopback()) {
      c.error = "the local server listens on a loopback address only, not " + c.options.address;
      return false;
    }
    if (!c.options.tlsCertificatePem.empty() || !c.options.tlsPrivateKeyPem.empty()) {
      c.tlsContext = std::make_unique<ssl::context>(ssl::context::tls_server);
      c.tlsContext->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
      try {
        c.tlsContext->use_certificate_chain(asio::buffer(c.options.tlsCertificatePem));
      } catch (const std::exception& e) {
        c.error = std::string("the TLS certificate does not load: ") + e.what();
        return false;
      }
      try {
        c.tlsContext->use_private_key(asio::buffer(c.options.tlsPrivateKeyPem), ssl::context::pem);
      } catch (const std::exception& e) {
        c.error =
            std::string("the TLS private key does not load (or does not match the certificate): ") + e.what();
        return false;
      }
      c.tls = true;
    }
    c.acceptor = std::make_unique<tcp::acceptor>(c.io);
    const tcp::endpoint endpoint(address, c.options.port);
    try {
      c.acceptor->open(endpoint.protocol());
      c.acceptor->set_option(tcp::acceptor::reuse_address(true));
      c.acceptor->bind(endpoint);
      c.acceptor->listen();
    } catch (const std::exception& e) {
      c.error = "cannot listen on " + c.options.address + " port " + std::to_string(c.options.port) + ": " +
                e.what();
      c.acceptor.reset();
      return false;
    }
    c.port = c.acceptor->local_endpoint().port();
  } catch (const std::exception& e) {
    c.error = e.what();
    c.acceptor.reset();
    return false;
  }
  return true;
}

bool HubServer::Start() {
  Core& c = *core_;
  if (c.running) return true;
  if (!Listen()) return false;
  c.liveConnections = 0;
  c.idleHttpConnections = 0;
  c.sessionLimit = std::min(DescriptorRoom(), c.options.maxSessions ? c.options.maxSessions : SIZE_MAX);
  c.keepAliveTimer = std::make_unique<asio::steady_timer>(c.io);
  c.stopping = false;
  c.allClosed = std::promise<void>();
  c.allClosedSet = false;
  c.io.restart();
  c.work.emplace(c.io.get_executor());
  c.running = true;
  asio::co_spawn(c.io, AcceptConnections(&c), asio::detached);
  c.ScheduleKeepAlive();
  if (c.workerCount > 0 && !c.onWorkers.empty()) c.workers = std::make_unique<WorkerThreads>(c.workerCount);
  c.thread = std::thread([&c] { c.io.run(); });
  return true;
}

void HubServer::Stop() {
  Core& c = *core_;
  if (!c.running) {
    // Listening only: the connections waiting to be accepted are refused.
    boost::system::error_code ignored;
    if (c.acceptor) c.acceptor->close(ignored);
    return;
  }
  auto closed = c.allClosed.get_future();
  asio::post(c.io, [&c] {
    c.stopping = true;
    boost::system::error_code ignored;
    c.acceptor->close(ignored);
    c.keepAliveTimer->cancel();
    if (c.sessions.empty()) {
      c.allClosedSet = true;
      c.allClosed.set_value();
      return;
    }
    auto all = c.sessions;
    for (auto& [id, s] : all) {
      if (s->handshaken)
        s->CloseAfter(WriteClose(CloseMessage{std::nullopt, false}));
      else
        s->Abort();
    }
  });
  // Clients normally answer the close at once; one that does not is cut off.
  if (closed.wait_for(ShutdownBound) != std::future_status::ready) {
    std::promise<void> aborted;
    asio::post(c.io, [&c, &aborted] {
      for (auto& [id, s] : c.sessions) s->Abort();
      aborted.set_value();
    });
    aborted.get_future().wait();
  }
  // A method still running on the workers finishes (its session, cut off, gets no answer) before
  // anything it uses goes away.
  if (c.workers) c.workers->Finish();
  c.work.reset();
  c.io.stop();
  // The threads end side by side: a thread's own ending (its allocator's and its stack's
  // release) is most of what stopping it costs.
  if (c.workers) {
    c.workers->Join();
    c.workers.reset();
  }
  if (c.thread.joinable()) c.thread.join();
  c.sessions.clear();
  c.running = false;
}

bool HubServer::Running() const { return core_->running; }
const std::string& HubServer::Error() const { return core_->error; }
uint16_t HubServer::Port() const { return core_->port; }

std::string HubServer::HubUrl() const {
  return std::string(core_->tls ? "https" : "http") + "://" + core_->options.address + ":" +
         std::to_string(core_->port) + core_->options.hubPath;
}

bool HubServer::SendInvocation(const std::string& connectionId, const std::string& target,
                               std::vector<RawValue> arguments, Delivery delivery) {
  Core& c = *core_;
  if (!c.running) return false;
  InvocationMessage m;
  m.target = target;
  m.arguments = std::move(arguments);
  auto bytes = WriteInvocation(m);
  return c.OnServerThread([&c, &connectionId, &bytes, delivery] {
    const auto it = c.sessions.find(connectionId);
    if (it == c.sessions.end() || !it->second->handshaken || it->second->ending) return false;
    // A client behind on its reading gets the next state instead of this one.
    if (delivery == Delivery::Lossy && it->second->QueuedBytes() > c.options.lossyLowWaterBytes) return true;
    c.SendTo(*it->second, std::move(bytes));
    return true;
  });
}

void HubServer::CheckKeepAliveNow() {
  Core& c = *core_;
  if (!c.running) return;
  c.OnServerThread([&c] { c.CheckKeepAlive(); });
}

size_t HubServer::ConnectionCount() { return ConnectionIds().size(); }

size_t HubServer::SessionCount() {
  Core& c = *core_;
  return c.OnServerThread([&c] { return c.sessions.size(); });
}

std::optional<size_t> HubServer::QueuedBytes(const std::string& connectionId) {
  Core& c = *core_;
  return c.OnServerThread([&c, &connectionId]() -> std::optional<size_t> {
    const auto it = c.sessions.find(connectionId);
    if (it == c.sessions.end()) return std::nullopt;
    return it->second->QueuedBytes();
  });
}

size_t HubServer::TotalQueuedBytes() {
  Core& c = *core_;
  return c.OnServerThread([&c] { return c.CountQueued(); });
}

size_t HubServer::SessionLimit() const { return core_->sessionLimit; }

std::string ApplyHubSettings(HubServerOptions& options) {
  const platform::Settings& settings = platform::Settings::Instance();
  std::string problems;
  if (const auto origins = settings.Get("allowed_origins")) {
    options.allowedOrigins.clear();
    std::string one;
    for (const char c : *origins + " ") {
      if (c == ',' || c == ' ' || c == '\t') {
        if (!one.empty()) options.allowedOrigins.push_back(one);
        one.clear();
      } else {
        one.push_back(c);
      }
    }
  }
  if (const auto text = settings.Get("max_sessions")) {
    size_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value == 0)
      problems = "the setting max_sessions is no count of connections: \"" + *text + "\"";
    else
      options.maxSessions = value;
  }
  return problems;
}

std::vector<std::string> HubServer::ConnectionIds() {
  Core& c = *core_;
  return c.OnServerThread([&c] {
    std::vector<std::string> ids;
    for (const auto& [id, s] : c.sessions)
      if (s->handshaken && !s->ending) ids.push_back(id);
    return ids;
  });
}

}  // namespace halvane::server
