#include "platform/hub/HubConnection.h"

#include <map>
#include <mutex>

#include "engine/Engine.h"
#include "platform/hub/HubHandshake.h"
#include "platform/net/AsioNet.h"
#include "platform/net/PlainWebSocket.h"
#include "platform/net/WebSocketWriteQueue.h"

namespace platform::hub {

namespace {

using namespace platform::net;

constexpr const char* TransportName = "WebSockets";
// Real-time bound of the I/O itself, so a dead peer never holds a socket for ever; the
// connection's own time-outs (on the main loop's clock) normally end things first.
constexpr double IoConnectBound = 120;

}  // namespace

const char* ToString(ConnectionState state) {
  switch (state) {
    case ConnectionState::Initial:
      return "Initial";
    case ConnectionState::Authenticating:
      return "Authenticating";
    case ConnectionState::Negotiating:
      return "Negotiating";
    case ConnectionState::Redirected:
      return "Redirected";
    case ConnectionState::Reconnecting:
      return "Reconnecting";
    case ConnectionState::Connected:
      return "Connected";
    case ConnectionState::Closing:
      return "Closing";
    case ConnectionState::Closed:
      return "Closed";
  }
  return "?";
}

const char* ToString(TransportEventKind kind) {
  switch (kind) {
    case TransportEventKind::SelectedToConnect:
      return "SelectedToConnect";
    case TransportEventKind::FailedToConnect:
      return "FailedToConnect";
    case TransportEventKind::ClosedWhileConnecting:
      return "ClosedWhileConnecting";
  }
  return "?";
}

namespace {

// The WebSocket of one connection attempt, touched only from the connection's I/O context.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(std::vector<uint8_t> bytes) = 0;
  // Starts the WebSocket close handshake; Abort drops the socket at once.
  virtual void Close() = 0;
  virtual void Abort() = 0;
  // Frames waiting behind the one going out.
  virtual size_t Backlog() const = 0;
};

// A WebSocket over TLS, framed by Beast.
template <class WS>
class WsLink final : public Link, public WebSocketWriteQueue<WS> {
 public:
  template <class... A>
  explicit WsLink(A&&... args) : WebSocketWriteQueue<WS>(std::forward<A>(args)...) {}

  void Send(std::vector<uint8_t> bytes) override { this->Write(std::move(bytes)); }
  // The handshake goes as text, as standard clients send it.
  void SendText(const std::string& text) {
    this->Write(std::vector<uint8_t>(text.begin(), text.end()), true);
  }
  void Close() override { this->CloseAfter(); }
  void Abort() override { WebSocketWriteQueue<WS>::Abort(); }
  size_t Backlog() const override { return this->QueuedFrames() > 1 ? this->QueuedFrames() - 1 : 0; }
  bool ClosedByUs() const { return this->CloseRequested(); }

  // The next message (Message), or the error that ended the reads.
  asio::awaitable<boost::system::error_code> ReadMessage() {
    buffer_.consume(buffer_.size());
    boost::system::error_code ec;
    co_await this->ws.async_read(buffer_, asio::redirect_error(asio::use_awaitable, ec));
    co_return ec;
  }
  std::span<const uint8_t> Message() const {
    return {static_cast<const uint8_t*>(buffer_.data().data()), buffer_.size()};
  }

 private:
  beast::flat_buffer buffer_;
};

// A plain WebSocket: the connect and the upgrade on a Beast TCP stream, then the hub's own
// framing straight on its socket.
class PlainLink final : public Link {
 public:
  explicit PlainLink(asio::io_context::executor_type executor) : executor(executor), stream(executor) {}

  asio::io_context::executor_type executor;
  beast::tcp_stream stream;            // until the upgrade is answered
  std::shared_ptr<PlainWebSocket> ws;  // after

  void Send(std::vector<uint8_t> bytes) override {
    if (ws) ws->Write(std::move(bytes));
  }
  void SendText(const std::string& text) {
    if (ws) ws->Write(std::vector<uint8_t>(text.begin(), text.end()), true);
  }
  void Close() override {
    if (ws)
      ws->CloseAfter();
    else
      Abort();
  }
  void Abort() override {
    if (ws) {
      ws->Abort();
    } else {
      boost::system::error_code ignored;
      stream.socket().close(ignored);
    }
  }
  size_t Backlog() const override {
    const size_t queued = ws ? ws->QueuedFrames() : 0;
    return queued > 1 ? queued - 1 : 0;
  }
  bool ClosedByUs() const { return ws && ws->CloseRequested(); }

  asio::awaitable<boost::system::error_code> ReadMessage() {
    boost::system::error_code ec;
    co_await ws->AsyncRead(asio::redirect_error(asio::use_awaitable, ec));
    co_return ec;
  }
  std::span<const uint8_t> Message() const { return ws->Message(); }
};

}  // namespace

// The I/O context every hub connection of one main loop shares, run by that loop only.
struct MainLoopIo final : engine::MainThreadQueue::EventSource {
  asio::io_context ctx{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{ctx.get_executor()};
  std::shared_ptr<engine::MainThreadQueue> dispatcher;

  explicit MainLoopIo(std::shared_ptr<engine::MainThreadQueue> queue) : dispatcher(std::move(queue)) {}
  ~MainLoopIo() override {
    dispatcher->RemoveSource(this);
    work.reset();
    ctx.stop();
  }
  void PollReady() override { ctx.poll(); }
  void RunOneFor(std::chrono::steady_clock::duration bound) override { ctx.run_one_for(bound); }
  void Interrupt() override {
    asio::post(ctx, [] {});
  }

  // The main loop's context, made with its first connection and gone with its last.
  static std::shared_ptr<MainLoopIo> For(const std::shared_ptr<engine::MainThreadQueue>& queue) {
    static std::mutex mutex;
    // Never destroyed: a connection may outlive the statics at exit.
    static auto& loops = *new std::map<const engine::MainThreadQueue*, std::weak_ptr<MainLoopIo>>();
    std::lock_guard lock(mutex);
    std::erase_if(loops, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<MainLoopIo>& slot = loops[queue.get()];
    if (auto known = slot.lock()) return known;
    auto made = std::make_shared<MainLoopIo>(queue);
    queue->AddSource(made.get());
    slot = made;
    return made;
  }
};

// --- main-loop side

struct HubConnection::Impl : std::enable_shared_from_this<HubConnection::Impl> {
  HubConnection* owner = nullptr;
  std::string address;
  HubOptions options;
  ConnectionState state = ConnectionState::Initial;
  engine::Engine* engine = nullptr;
  std::shared_ptr<engine::MainThreadQueue> dispatcher;

  uint64_t generation = 0;  // one per connect; late news of an older one is dropped
  double connectStarted = 0, lastSent = 0, lastReceived = 0, closeStarted = 0;
  std::vector<engine::TaskCompletionSource<void>> connectWaiters;
  std::vector<engine::TaskCompletionSource<void>> closeWaiters;
  std::map<std::string, engine::TaskCompletionSource<RawValue>> pending;
  uint64_t nextInvocationId = 1;
  bool failedThisConnection = false;

  // I/O side. The main loop runs one I/O context for all its hub connections (MainLoopIo):
  // every frame runs its ready handlers, and a main loop with nothing to do waits in it, so any
  // connection's answer wakes the main thread directly (one wake-up per reply, as a bare socket
  // has). A context per connection would leave the main loop waiting in one of them while the
  // others' answers sit unread. Everything that touches a link runs in that context, and only
  // the main thread runs it, so its handlers never overlap: the context is the links' strand.
  // A strand of its own would only send every completion through a second queue (a second
  // handler, a second pass of the waiting loop, per read and per write).
  struct Io {
    asio::io_context::executor_type strand;
    std::shared_ptr<ssl::context> tls;  // made for the first secure address
    std::shared_ptr<Link> link;
    uint64_t linkGeneration = 0;
    explicit Io(asio::io_context::executor_type executor) : strand(executor) {}
  };
  // Declared before io: the connection's coroutines, which hold io, end with the context.
  std::shared_ptr<MainLoopIo> loop;
  std::shared_ptr<Io> io;

  double Now() const {
    if (options.clock) return options.clock();
    return engine ? engine->realtimeSinceStartup() : 0;
  }
  bool Connecting() const {
    return state == ConnectionState::Authenticating || state == ConnectionState::Negotiating ||
           state == ConnectionState::Reconnecting || state == ConnectionState::Redirected;
  }

  // Runs fn on the main loop if this connection and that attempt are still current.
  template <class F>
  void PostMain(uint64_t gen, F fn) {
    dispatcher->Post([weak = weak_from_this(), gen, fn = std::move(fn)]() mutable {
      auto self = weak.lock();
      if (!self || self->generation != gen) return;
      fn(*self);
    });
  }
  // Runs fn in the I/O context, at once: a frame to send leaves now rather than at the next
  // frame's poll.
  template <class F>
  void RunOnIo(F fn) {
    if (!loop) return;  // the connection object is gone: nothing of it runs any more
    asio::post(io->strand, std::move(fn));
    loop->ctx.poll();
  }
  template <class F>
  void PostIo(F fn) {
    RunOnIo([io = io, gen = generation, fn = std::move(fn)]() mutable {
      if (io->link && io->linkGeneration == gen) fn(*io->link);
    });
  }

  // A frame goes out from here, on the main thread, rather than through a handler of the
  // context: only the main thread runs the context and no main-loop code runs inside it, so no
  // handler of the link runs meanwhile. The write itself is tried at once; a poll of the context
  // first would put two system calls (and a queued handler) in front of every request. Only a
  // frame queued behind a write under way needs the context run now, so that it leaves too.
  void SendFrame(std::vector<uint8_t> bytes) {
    lastSent = Now();
    if (!loop || !io->link || io->linkGeneration != generation) return;
    io->link->Send(std::move(bytes));
    if (io->link && io->link->Backlog() > 0) loop->ctx.poll();
  }

  void HandleMessages(std::vector<HubMessage> messages) {
    lastReceived = Now();
    for (auto& message : messages) {
      if (state == ConnectionState::Closed) return;
      owner->OnMessage.Invoke(*owner, message);
      if (auto* completion = std::get_if<CompletionMessage>(&message)) {
        auto it = pending.find(completion->invocationId);
        if (it == pending.end()) continue;  // not ours (or already timed out by the caller)
        auto done = it->second;
        pending.erase(it);
        if (completion->kind == CompletionKind::Error)
          done.TrySetException(std::make_exception_ptr(HubError(completion->error)));
        else
          done.TrySetResult(completion->kind == CompletionKind::Result ? std::move(completion->result)
                                                                       : RawValue{});
      } else if (auto* close = std::get_if<CloseMessage>(&message)) {
        if (close->error)
          Fail("the server closed the connection: " + *close->error);
        else
          BeginClose();
      }
    }
  }

  void OnConnectedNow(std::vector<HubMessage> leftover) {
    if (!Connecting()) return;
    state = ConnectionState::Connected;
    lastSent = lastReceived = Now();
    auto waiters = std::move(connectWaiters);
    connectWaiters.clear();
    const uint64_t gen = generation;
    owner->OnConnected.Invoke(*owner);
    for (auto& w : waiters) w.TrySetResult();
    if (!leftover.empty() && generation == gen) HandleMessages(std::move(leftover));
  }

  // The end of a connection: Closed, the failure if any, the closed event, every waiter told.
  void Finish(const std::optional<std::string>& failure) {
    if (state == ConnectionState::Closed || state == ConnectionState::Initial) return;
    const bool wasConnecting = Connecting();
    state = ConnectionState::Closed;
    ++generation;  // anything still coming from this attempt is stale
    RunOnIo([io = io] {
      if (io->link) io->link->Abort();
      io->link.reset();
    });
    auto self = shared_from_this();  // a handler may drop the connection
    const std::string why = failure.value_or("the connection was closed");
    auto requests = std::move(pending);
    pending.clear();
    auto connecting = std::move(connectWaiters);
    connectWaiters.clear();
    auto closing = std::move(closeWaiters);
    closeWaiters.clear();
    if (owner) {
      if (wasConnecting)
        owner->OnTransportEvent.Invoke(
            *owner, TransportName,
            failure ? TransportEventKind::FailedToConnect : TransportEventKind::ClosedWhileConnecting);
      if (failure && owner) owner->OnError.Invoke(*owner, *failure);
      if (owner) owner->OnClosed.Invoke(*owner);
    }
    for (auto& [id, done] : requests) done.TrySetException(std::make_exception_ptr(HubError(why)));
    for (auto& w : connecting) w.TrySetException(std::make_exception_ptr(HubError(why)));
    for (auto& w : closing) w.TrySetResult();
  }
  void Fail(const std::string& why) { Finish(why); }

  void BeginClose() {
    if (state == ConnectionState::Closed || state == ConnectionState::Initial ||
        state == ConnectionState::Closing)
      return;
    if (Connecting()) {
      Finish(std::nullopt);
      return;
    }
    state = ConnectionState::Closing;
    closeStarted = Now();
    PostIo([](Link& link) { link.Close(); });
  }

  // Once a frame: keep-alive, the server time-out, the connect and close bounds.
  bool Tick() {
    const double now = Now();
    if (state == ConnectionState::Connected) {
      if (now - lastReceived >= options.pingTimeout) {
        Fail("Server timeout elapsed without receiving a message from the server.");
      } else if (now - lastSent >= options.pingInterval) {
        SendFrame(WritePing());
      }
    } else if (Connecting()) {
      if (now - connectStarted >= options.connectTimeout) Fail("the connect timed out");
    } else if (state == ConnectionState::Closing) {
      if (now - closeStarted >= options.pingTimeout) {
        // A server that never answers our close holds its socket no longer.
        PostIo([](Link& link) { link.Abort(); });
        Finish(std::nullopt);
      }
    }
    return true;
  }
};

namespace {

using Impl = HubConnection::Impl;

// Hands news of one connection attempt to the main loop, if the attempt is still current there.
struct MainPoster {
  std::shared_ptr<engine::MainThreadQueue> dispatcher;
  std::weak_ptr<Impl> weak;
  uint64_t gen;
  template <class F>
  void operator()(F fn) const {
    dispatcher->Post([weak = weak, gen = gen, fn = std::move(fn)]() mutable {
      auto self = weak.lock();
      if (!self || self->generation != gen) return;
      fn(*self);
    });
  }
};

// Reads WebSocket frames until the handshake record has come; returns what followed it.
template <class L>
asio::awaitable<std::vector<uint8_t>> ReadHandshake(L& link, std::string& error) {
  std::vector<uint8_t> got;
  for (;;) {
    const boost::system::error_code ec = co_await link.ReadMessage();
    if (ec) throw boost::system::system_error(ec);
    const auto bytes = link.Message();
    got.insert(got.end(), bytes.begin(), bytes.end());
    if (const auto end = FindRecordEnd(got)) {
      const std::string record(got.begin(), got.begin() + static_cast<ptrdiff_t>(*end));
      const auto answer = ParseHandshakeResponse(record);
      if (!answer.ok) error = "handshake refused: " + answer.error;
      co_return std::vector<uint8_t>(got.begin() + static_cast<ptrdiff_t>(*end) + 1, got.end());
    }
    if (got.size() > MaxHandshakeSize) {
      error = "the handshake answer is too long";
      co_return std::vector<uint8_t>{};
    }
  }
}

// The hub protocol on an open WebSocket: the handshake, then every message to the main loop.
template <class L>
asio::awaitable<void> RunHub(std::shared_ptr<L> link, const HubOptions& options, const MainPoster& post) {
  link->SendText(WriteHandshakeRequest("messagepack", 1));

  std::string refused;
  const std::vector<uint8_t> rest = co_await ReadHandshake(*link, refused);
  if (!refused.empty()) {
    post([refused](Impl& c) { c.Fail(refused); });
    co_return;
  }
  std::vector<HubMessage> leftover;
  try {
    leftover = ParseMessages(rest, options.maxMessageSize);
  } catch (const ProtocolError& e) {
    post([why = std::string(e.what())](Impl& c) { c.Fail(why); });
    co_return;
  }
  post([leftover = std::move(leftover)](Impl& c) mutable { c.OnConnectedNow(std::move(leftover)); });

  // After the server's close message the connection is over whatever the socket does next:
  // a server that stops may drop the socket before our answer to its close frame gets out.
  bool serverClosed = false;
  for (;;) {
    const boost::system::error_code ec = co_await link->ReadMessage();
    if (ec) {
      if (link->ClosedByUs() || ec == websocket::error::closed || serverClosed) {
        post([](Impl& c) { c.Finish(std::nullopt); });
      } else {
        post([why = "the connection was lost: " + DescribeError(ec)](Impl& c) { c.Fail(why); });
      }
      co_return;
    }
    std::vector<HubMessage> messages;
    try {
      messages = ParseMessages(link->Message(), options.maxMessageSize);
    } catch (const ProtocolError& e) {
      post([why = "malformed message from the server: " + std::string(e.what())](Impl& c) { c.Fail(why); });
      co_return;
    }
    for (const auto& message : messages)
      serverClosed = serverClosed || std::holds_alternative<CloseMessage>(message);
    post([messages = std::move(messages)](Impl& c) mutable { c.HandleMessages(std::move(messages)); });
  }
}

// A WebSocket over TLS, with Beast's handshake and framing.
template <class WS>
asio::awaitable<void> RunWebSocket(std::shared_ptr<WsLink<WS>> link, Url url,
                                   std::optional<std::string> token, HubOptions options, MainPoster post) {
  auto& ws = link->ws;
  auto& lowest = beast::get_lowest_layer(ws);
  co_await ConnectTcp(lowest, url, IoConnectBound);
  co_await ws.next_layer().async_handshake(ssl::stream_base::client, asio::use_awaitable);
  lowest.expires_never();
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
  timeouts.idle_timeout = websocket::stream_base::none();  // the hub's own pings watch the line
  ws.set_option(timeouts);
  ws.set_option(websocket::stream_base::decorator([token](websocket::request_type& req) {
    req.set(http::field::user_agent, "Halvane");
    if (token) req.set(http::field::authorization, "Bearer " + *token);
  }));
  ws.read_message_max(options.maxMessageSize + 16);
  co_await ws.async_handshake(url.HostHeader(), url.Target(), asio::use_awaitable);
  co_await RunHub(link, options, post);
}

// Seconds the WebSocket upgrade of a plain connection may take, as Beast's client allows its own.
constexpr auto UpgradeBound = std::chrono::seconds(30);

// A plain WebSocket: the upgrade asked and checked here, then the hub's own framing.
asio::awaitable<void> RunPlainWebSocket(std::shared_ptr<PlainLink> link, Url url,
                                        std::optional<std::string> token, HubOptions options,
                                        MainPoster post) {
  auto& stream = link->stream;
  co_await ConnectTcp(stream, url, IoConnectBound);
  const std::string key = NewWebSocketKey();
  http::request<http::empty_body> req(http::verb::get, url.Target(), 11);
  req.set(http::field::host, url.HostHeader());
  req.set(http::field::upgrade, "websocket");
  req.set(http::field::connection, "Upgrade");
  req.set(http::field::sec_websocket_key, key);
  req.set(http::field::sec_websocket_version, "13");
  req.set(http::field::user_agent, "Halvane");
  if (token) req.set(http::field::authorization, "Bearer " + *token);
  stream.expires_after(UpgradeBound);
  co_await http::async_write(stream, req, asio::use_awaitable);
  beast::flat_buffer buffer;
  // A refusal may carry a body; what follows a 101 is the server's frames, left in the buffer.
  http::response_parser<http::string_body> parser;
  parser.body_limit(64 * 1024);
  co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
  stream.expires_never();
  const auto& res = parser.get();
  const auto has = [&](http::field field, std::string_view token) {
    const auto it = res.find(field);
    return it != res.end() && HeaderHasToken(std::string_view(it->value().data(), it->value().size()), token);
  };
  if (res.result() != http::status::switching_protocols)
    throw boost::system::system_error(websocket::error::upgrade_declined);
  if (!has(http::field::upgrade, "websocket"))
    throw boost::system::system_error(websocket::error::no_upgrade);
  if (!has(http::field::connection, "upgrade"))
    throw boost::system::system_error(websocket::error::no_connection_upgrade);
  const auto accept = res.find(http::field::sec_websocket_accept);
  if (accept == res.end() ||
      std::string_view(accept->value().data(), accept->value().size()) != WebSocketAcceptFor(key))
    throw boost::system::system_error(websocket::error::bad_sec_accept);
  const auto data = static_cast<const uint8_t*>(buffer.data().data());
  link->ws = std::make_shared<PlainWebSocket>(OntoContext(stream.release_socket(), link->executor.context()),
                                              wsframe::Role::Client, options.maxMessageSize + 16,
                                              std::span<const uint8_t>(data, buffer.size()));
  co_await RunHub(link, options, post);
}

asio::awaitable<void> RunConnect(std::shared_ptr<Impl::Io> io, uint64_t gen, std::string address,
                                 HubOptions options, std::shared_ptr<engine::MainThreadQueue> dispatcher,
                                 std::weak_ptr<Impl> weak) {
  auto post = [&](auto fn) {
    dispatcher->Post([weak, gen, fn = std::move(fn)]() mutable {
      auto self = weak.lock();
      if (!self || self->generation != gen) return;
      fn(*self);
    });
  };
  try {
    auto url = Url::Parse(address);
    if (!url) throw HubError("not a hub address: " + address);
    std::optional<std::string> token;
    std::string id;
    for (int redirects = 0;; ++redirects) {
      const Url httpUrl = url->WithScheme(url->Secure() ? "https" : "http");
      if (!httpUrl.Secure() && !httpUrl.IsLoopback())
        throw HubError("plain ws/http is only allowed to this machine, not to " + httpUrl.host);
      // The trusted authorities are read on the first secure address only: loading the
      // system's store takes longer than a whole connect to a server on this machine.
      if (httpUrl.Secure() && !io->tls) io->tls = MakeClientTlsContext(options.tls);
      HttpRequest req;
      req.method = "POST";
      req.url = httpUrl.WithPathSegment("negotiate").WithQuery("negotiateVersion", "1").ToString();
      req.headers.emplace_back("Content-Type", "text/plain;charset=UTF-8");
      req.headers.emplace_back("X-Requested-With", "XMLHttpRequest");
      if (token) req.headers.emplace_back("Authorization", "Bearer " + *token);
      req.timeoutSeconds = IoConnectBound;
      const HttpResponse res = co_await Fetch(req, io->tls.get());
      if (res.status == 0) throw HubError("negotiate failed: " + res.error);
      if (res.status != 200) throw HubError("negotiate answered HTTP " + std::to_string(res.status));
      const auto parsed = ParseNegotiateResponse(res.body);
      if (!parsed.response) throw HubError("negotiate: " + parsed.error);
      const auto& negotiate = *parsed.response;
      if (negotiate.error) throw HubError("negotiate refused: " + *negotiate.error);
      if (negotiate.IsRedirect()) {
        if (redirects >= options.maxRedirects) throw HubError("too many redirects");
        auto next = Url::Parse(*negotiate.url);
        if (!next) throw HubError("redirect to an unusable address: " + *negotiate.url);
        post([from = url->ToString(), to = *negotiate.url](Impl& c) {
          c.state = ConnectionState::Redirected;
          c.address = to;
          c.owner->OnRedirected.Invoke(*c.owner, from, to);
          if (c.state == ConnectionState::Redirected) c.state = ConnectionState::Negotiating;
        });
        url = next;
        if (negotiate.accessToken) token = negotiate.accessToken;
        continue;
      }
      if (!negotiate.OffersBinaryWebSockets())
        throw HubError("the server offers no binary WebSocket transport");
      id = negotiate.IdForConnect();
      break;
    }
    const bool secure = url->Secure();
    Url wsUrl = url->WithScheme(secure ? "wss" : "ws").WithQuery("id", id);
    post([](Impl& c) {
      c.owner->OnTransportEvent.Invoke(*c.owner, TransportName, TransportEventKind::SelectedToConnect);
    });

    const MainPoster poster{dispatcher, weak, gen};
    if (secure) {
      using WS = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
      auto link = std::make_shared<WsLink<WS>>(io->strand, *io->tls);
      PrepareTlsStream(link->ws.next_layer().native_handle(), wsUrl);
      if (io->linkGeneration != gen) co_return;
      io->link = link;
      co_await RunWebSocket<WS>(link, wsUrl, token, options, poster);
    } else {
      auto link = std::make_shared<PlainLink>(io->strand);
      if (io->linkGeneration != gen) co_return;
      io->link = link;
      co_await RunPlainWebSocket(link, wsUrl, token, options, poster);
    }
  } catch (const HubError& e) {
    post([why = std::string(e.what())](Impl& c) { c.Fail(why); });
  } catch (const boost::system::system_error& e) {
    post([why = DescribeError(e.code())](Impl& c) { c.Fail("the connect failed: " + why); });
  } catch (const std::exception& e) {
    post([why = std::string(e.what())](Impl& c) { c.Fail("the connect failed: " + why); });
  }
}

}  // namespace

HubConnection::HubConnection(std::string address, HubOptions options) : impl_(std::make_shared<Impl>()) {
  impl_->owner = this;
  impl_->address = std::move(address);
  impl_->options = std::move(options);
  impl_->engine = engine::Engine::Current();
  impl_->dispatcher =
      impl_->engine ? impl_->engine->Dispatcher() : std::make_shared<engine::MainThreadQueue>();
  impl_->loop = MainLoopIo::For(impl_->dispatcher);
  impl_->io = std::make_shared<Impl::Io>(impl_->loop->ctx.get_executor());
  if (impl_->engine) {
    impl_->engine->AddTicker(engine::Engine::Phase::Update, [weak = std::weak_ptr<Impl>(impl_)] {
      auto self = weak.lock();
      return self && self->Tick();
    });
  }
}

HubConnection::~HubConnection() {
  // The link is dropped now; its coroutines see that on the shared context's next run (or
  // go with the context, with the main loop's last connection). A connect still negotiating
  // finds its attempt stale and goes no further.
  impl_->RunOnIo([io = impl_->io] {
    if (io->link) io->link->Abort();
    io->link.reset();
    ++io->linkGeneration;
  });
  impl_->owner = nullptr;
  ++impl_->generation;
  // The calls and connects still out are cancelled: their owner gave them up with the connection,
  // and at shutdown their callers' frames are already freed, so an error would only be reported
  // as unobserved. A caller still waiting hears the cancellation. Nothing touches this object after.
  auto pending = std::move(impl_->pending);
  auto connecting = std::move(impl_->connectWaiters);
  auto waiters = std::move(impl_->closeWaiters);
  auto keep = impl_;
  impl_->io.reset();
  impl_->loop.reset();
  for (auto& [id, done] : pending)
    done.TrySetException(std::make_exception_ptr(engine::OperationCanceledException()));
  for (auto& w : connecting) w.TrySetException(std::make_exception_ptr(engine::OperationCanceledException()));
  for (auto& w : waiters) w.TrySetResult();
}

ConnectionState HubConnection::State() const { return impl_->state; }
std::string HubConnection::Address() const { return impl_->address; }
const HubOptions& HubConnection::Options() const { return impl_->options; }
size_t HubConnection::PendingInvocations() const { return impl_->pending.size(); }

engine::Task<void> HubConnection::StartAsync() {
  Impl& c = *impl_;
  if (c.state == ConnectionState::Connected) {
    engine::TaskCompletionSource<void> done;
    done.TrySetResult();
    return done.GetTask();
  }
  engine::TaskCompletionSource<void> done;
  if (c.Connecting()) {
    c.connectWaiters.push_back(done);  // joins the connect under way
    return done.GetTask();
  }
  if (c.state == ConnectionState::Closing) {
    done.TrySetException(std::make_exception_ptr(HubError("the connection is closing")));
    return done.GetTask();
  }
  if (!c.engine) {
    done.TrySetException(std::make_exception_ptr(HubError("no main loop runs the connection")));
    return done.GetTask();
  }
  ++c.generation;
  c.state = ConnectionState::Negotiating;
  c.connectStarted = c.Now();
  c.connectWaiters.push_back(done);
  auto task = done.GetTask();
  const uint64_t gen = c.generation;
  c.RunOnIo([io = c.io, gen, address = c.address, options = c.options, dispatcher = c.dispatcher,
             weak = std::weak_ptr<Impl>(impl_)]() mutable {
    if (io->link) io->link->Abort();
    io->link.reset();
    io->linkGeneration = gen;
    asio::co_spawn(io->strand, RunConnect(io, gen, std::move(address), std::move(options), dispatcher, weak),
                   asio::detached);
  });
  return task;
}

engine::Task<void> HubConnection::CloseAsync() {
  Impl& c = *impl_;
  engine::TaskCompletionSource<void> done;
  if (c.state == ConnectionState::Closed || c.state == ConnectionState::Initial) {
    done.TrySetResult();
    return done.GetTask();
  }
  c.closeWaiters.push_back(done);
  auto task = done.GetTask();
  c.BeginClose();
  return task;
}

void HubConnection::StartClose() { impl_->BeginClose(); }

engine::Task<RawValue> HubConnection::InvokeRawAsync(std::string target, std::vector<RawValue> arguments) {
  Impl& c = *impl_;
  engine::TaskCompletionSource<RawValue> done;
  if (c.state != ConnectionState::Connected) {
    done.TrySetException(std::make_exception_ptr(
        HubError(std::string("cannot invoke \"") + target + "\": the connection is " + ToString(c.state))));
    return done.GetTask();
  }
  InvocationMessage message;
  message.invocationId = std::to_string(c.nextInvocationId++);
  message.target = std::move(target);
  message.arguments = std::move(arguments);
  c.pending.emplace(*message.invocationId, done);
  c.SendFrame(WriteInvocation(message));
  return done.GetTask();
}

}  // namespace platform::hub
