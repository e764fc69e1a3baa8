#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hub/HubProtocol.h"

namespace halvane::server {

// What a hub method gives back: a result value (MessagePack bytes; empty for a void method)
// or an error text for an error completion.
struct MethodResult {
  std::optional<platform::hub::RawValue> value;
  std::optional<std::string> error;

  static MethodResult Value(platform::hub::RawValue bytes) { return {std::move(bytes), std::nullopt}; }
  static MethodResult Void() { return {std::nullopt, std::nullopt}; }
  static MethodResult Error(std::string text) { return {std::nullopt, std::move(text)}; }
};

using MethodHandler = std::function<MethodResult(const std::string& connectionId,
                                                 const platform::hub::InvocationMessage& call)>;
// The game's one method: the single argument's bytes in, the result's bytes out.
using JsonRequestHandler =
    std::function<MethodResult(const std::string& connectionId, std::span<const uint8_t> argument)>;

// A plain HTTP request for a path that is not the hub's (the debug build's test endpoints).
struct PlainHttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;
  std::string query;  // without the '?', still percent-encoded
  std::vector<std::pair<std::string, std::string>> headers;
  // The first header of that name (names compared without case).
  std::optional<std::string> Header(std::string_view name) const;
};
struct PlainHttpAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
};
// None: the path is not the handler's either (404).
using PlainHttpHandler = std::function<std::optional<PlainHttpAnswer>(const PlainHttpRequest&)>;

struct HubServerOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 0;  // 0: the system picks a free one
  std::string hubPath = "/halvane_hub";
  // TLS when both are given (PEM text).
  std::string tlsCertificatePem;
  std::string tlsPrivateKeyPem;
  // Monotonic seconds; the keep-alive reads it. Tests move a hand-set value and call
  // CheckKeepAliveNow.
  std::function<double()> clock;
  double pingInterval = 15;    // a ping to every client this long after the last message sent to it
  double clientTimeout = 30;   // a client silent this long is dropped
  double keepAlivePeriod = 1;  // real seconds between keep-alive checks
  // A connection whose Close went out and that is still there this long after (its client never
  // answered it) is dropped.
  double closeDeadline = 5;
  size_t maxMessageSize = 1024 * 1024;
  // The most bytes a connection may have waiting to go out (a client that stops reading): one
  // past it is dropped at once. Above the largest answer a client reads (16 MiB).
  size_t maxQueuedBytes = 32 * 1024 * 1024;
  // The most bytes all connections together may have waiting to go out: past it the connection
  // with the most waiting is dropped, until they are within it again. Each connection's own
  // bound alone would let a few dozen clients that stop reading take gigabytes.
  size_t maxTotalQueuedBytes = 256 * 1024 * 1024;
  // A message sent as lossy (a state stream that the next one replaces) is dropped for a
  // connection that already has this many bytes waiting, rather than queued behind them.
  size_t lossyLowWaterBytes = 1024 * 1024;
  // When set, negotiate sends clients on to this hub address (with the access token, if any)
  // instead of serving them: how a front server hands clients to the one that holds them.
  std::optional<std::string> redirectUrl;
  std::optional<std::string> redirectAccessToken;
  // Sees every message a client sends, on the server thread, before it is acted on.
  std::function<void(const std::string& connectionId, const platform::hub::HubMessage&)> onMessage;
  // Called on the server thread once a client's WebSocket has ended.
  std::function<void(const std::string& connectionId)> onSessionEnd;
  // Origins (as a browser sends them: "https://host:port") whose pages may reach the hub. A
  // native client sends none; a request that names any other origin is refused with 403, so a
  // web page open on this machine cannot open accounts or play them.
  std::vector<std::string> allowedOrigins;
  // Connections served at once; later ones are answered 503 and closed. 0: as many as the
  // process's descriptor limit leaves room for. Never more than that.
  size_t maxSessions = 0;
  // Where the server reports trouble that has no request to answer (accepting failing); stderr
  // when unset.
  std::function<void(const std::string& line)> log;
};

// The hub settings an operator gives the server: "allowed_origins" (origins separated by commas
// or spaces) and "max_sessions". A value that does not read leaves the option as it was and is
// named in the returned text.
std::string ApplyHubSettings(HubServerOptions& options);

// The hub host of the local game server: negotiate, the WebSocket at {hubPath}?id=<token>,
// the handshake, framing, pings, dropping silent clients, invocations dispatched to handlers
// and the Close on shutdown. It runs on its own I/O thread; handlers run there too, one
// message at a time (the JSON request handler may run on worker threads instead, see
// SetJsonRequestHandler). It listens on a loopback address only.
class HubServer {
 public:
  explicit HubServer(HubServerOptions options = {});
  ~HubServer();
  HubServer(const HubServer&) = delete;
  HubServer& operator=(const HubServer&) = delete;

  // Set before Start.
  void SetMethod(std::string name, MethodHandler handler);
  // "OnServerJSONAsync". With workerThreads, the handler (which must then be thread-safe) runs on
  // that many threads of its own: a session's messages are still handled one after another, in
  // order, while other sessions are served and their requests run beside it.
  void SetJsonRequestHandler(JsonRequestHandler handler, size_t workerThreads = 0);
  // Told, on the server thread, of every connection that ended (what it held goes with it).
  void SetDisconnectHandler(std::function<void(const std::string& connectionId)> handler);
  // Replaces options.onSessionEnd.
  void SetSessionEndHandler(std::function<void(const std::string& connectionId)> handler);
  // Serves the plain HTTP requests for other paths than the hub's, on the server thread; a
  // later handler is asked first, then the earlier ones.
  void AddPlainHttpHandler(PlainHttpHandler handler);

  // Binds and listens without serving yet: Port() and HubUrl() are known from here on, and a
  // client that connects meanwhile waits in the system's backlog until Start serves it (the
  // start's slower part can then run beside the client's own). False (with the reason in
  // Error()) when the address is refused or taken or the certificate unusable.
  bool Listen();
  // Listens when not listening yet, then serves; false (with the reason in Error()) as Listen.
  bool Start();
  // Sends Close to every client, ends every connection and joins the thread; a server that only
  // listened stops listening.
  void Stop();
  bool Running() const;
  const std::string& Error() const;

  uint16_t Port() const;
  // "http://127.0.0.1:PORT/halvane_hub" (https with TLS).
  std::string HubUrl() const;

  // How an invocation goes: Reliable is queued whatever waits before it; Lossy is dropped for a
  // connection whose unread bytes are past options.lossyLowWaterBytes.
  enum class Delivery { Reliable, Lossy };
  // Thread-safe: an invocation without completion to one client (false when it is not
  // connected; true when it was connected and a lossy invocation was dropped).
  bool SendInvocation(const std::string& connectionId, const std::string& target,
                      std::vector<platform::hub::RawValue> arguments, Delivery delivery = Delivery::Reliable);
  // Runs one keep-alive check now, on the server thread, and waits for it.
  void CheckKeepAliveNow();
  // Connected clients (past the handshake).
  size_t ConnectionCount();
  // Every socket still served, those whose close is under way included.
  size_t SessionCount();
  // The bytes waiting to go out to a connection; none when it is not served.
  std::optional<size_t> QueuedBytes(const std::string& connectionId);
  // The bytes waiting to go out to every connection together.
  size_t TotalQueuedBytes();
  // The most connections served at once (maxSessions, or what the descriptor limit allows).
  size_t SessionLimit() const;
  std::vector<std::string> ConnectionIds();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace halvane::server
