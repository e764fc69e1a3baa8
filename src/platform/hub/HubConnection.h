#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Task.h"
#include "platform/hub/HubProtocol.h"
#include "platform/hub/HubValue.h"
#include "platform/net/TlsOptions.h"

namespace platform::hub {

// Where a connection is. Authenticating, Negotiating and Reconnecting are the connecting
// states; a redirected, initial or closing connection is none of them.
enum class ConnectionState {
  Initial,
  Authenticating,
  Negotiating,
  Redirected,
  Reconnecting,
  Connected,
  Closing,
  Closed
};
const char* ToString(ConnectionState state);

enum class TransportEventKind { SelectedToConnect, FailedToConnect, ClosedWhileConnecting };
const char* ToString(TransportEventKind kind);

struct HubOptions {
  double pingInterval = 15;    // seconds between keep-alive pings while nothing else is sent
  double pingTimeout = 30;     // seconds of silence from the server before the connection fails
  double connectTimeout = 60;  // seconds a connect may take from negotiate to the handshake answer
  int maxRedirects = 100;
  TlsOptions tls;
  size_t maxMessageSize = DefaultMaxMessageSize;
  // The seconds the pings and time-outs are measured on; unset: the engine's real-time clock. A
  // program whose frames run on a clock of their own (a stage played faster than real time)
  // gives the wall's here: the server keeps its pings on real time, and its silence is counted in
  // the same seconds.
  std::function<double()> clock;
};

// A failed connect, a failed or refused invocation, a connection that ended under a request.
class HubError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A client of the hub protocol with MessagePack over WebSockets: negotiate (following
// redirects), the WebSocket, the handshake, invocations with results, keep-alive pings and the
// server time-out, close. It does not reconnect by itself.
//
// Everything here runs on the main loop, sockets included: each frame runs the I/O that is
// ready, a main loop waiting for work (MainThreadQueue::WaitForWork) waits on the sockets
// too, a frame to send leaves at once, and every outcome completes on the main loop, where
// the events fire and the tasks complete. No thread of its own.
// Pings and time-outs are measured on the engine's real-time clock (or the options' clock), so a
// test moves them by stepping the engine. `wss` addresses are checked against the trusted authorities and the
// host name; plain `ws`/`http` is refused unless the host is this machine.
class HubConnection {
 public:
  explicit HubConnection(std::string address, HubOptions options = {});
  ~HubConnection();
  HubConnection(const HubConnection&) = delete;
  HubConnection& operator=(const HubConnection&) = delete;

  ConnectionState State() const;
  // The hub's address, the redirect's after a redirect.
  std::string Address() const;
  const HubOptions& Options() const;

  // Connects from Initial or Closed; completes once the handshake is answered, or throws
  // HubError (refused address, negotiate or TLS failure, handshake error, time-out, close);
  // cancelled when this object is destroyed first.
  engine::Task<void> StartAsync();
  // Ends the connection; completes when it is closed (at once when it is not open).
  engine::Task<void> CloseAsync();
  void StartClose();

  // Invokes a hub method and completes with its result (nil bytes for a void method); throws
  // HubError for an error completion or when the connection ends first, and is cancelled
  // (engine::OperationCanceledException) when this object is destroyed first.
  engine::Task<RawValue> InvokeRawAsync(std::string target, std::vector<RawValue> arguments);
  template <class R, class... A>
  engine::Task<R> InvokeAsync(std::string target, const A&... args);
  // Invocations sent and not yet answered.
  size_t PendingInvocations() const;

  // Every message from the server, before the connection acts on it.
  engine::Event<HubConnection&, const HubMessage&> OnMessage;
  engine::Event<HubConnection&, const std::string&, const std::string&> OnRedirected;  // old, new address
  engine::Event<HubConnection&> OnReconnected;                       // never: no auto-reconnect
  engine::Event<HubConnection&, const std::string&> OnReconnecting;  // never: no auto-reconnect
  engine::Event<HubConnection&> OnConnected;
  engine::Event<HubConnection&, const std::string&, TransportEventKind> OnTransportEvent;
  // A failure; the state is already Closed when it ended the connection.
  engine::Event<HubConnection&, const std::string&> OnError;
  // Once per connection that ends, after OnError when a failure ended it.
  engine::Event<HubConnection&> OnClosed;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

template <class R, class... A>
engine::Task<R> HubConnection::InvokeAsync(std::string target, const A&... args) {
  std::vector<RawValue> raw;
  raw.reserve(sizeof...(A));
  (raw.push_back(EncodeHubValue(args)), ...);
  RawValue result = co_await InvokeRawAsync(std::move(target), std::move(raw));
  try {
    co_return DecodeHubValue<R>(result);
  } catch (const msgpack::DecodeError& e) {
    throw HubError(std::string("unexpected result: ") + e.what());
  }
}

}  // namespace platform::hub
