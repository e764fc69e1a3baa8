#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TestHost.h"

namespace nettest {

// Runs frames of zero length whenever the network posted something, until done() holds.
// Nothing sleeps: it waits for the I/O thread's post, bounded so a lost answer fails the test
// instead of hanging it. Stepping no time keeps pings and time-outs where the test put them.
bool PumpUntil(engine::TestHost& host, const std::function<bool()>& done);

// A server clock the test moves by hand.
struct ServerClock {
  std::shared_ptr<std::atomic<double>> now = std::make_shared<std::atomic<double>>(1000.0);
  std::function<double()> Function() const {
    return [now = now] { return now->load(); };
  }
  void Advance(double seconds) { now->store(now->load() + seconds); }
};

struct HttpAnswer {
  int status = 0;
  std::string body;
};
// One blocking HTTP exchange with the local server.
HttpAnswer HttpExchange(uint16_t port, const std::string& method, const std::string& target,
                        const std::vector<std::pair<std::string, std::string>>& headers = {});

// An HTTP/1.1 connection kept open between blocking exchanges, as a browser or a client keeps one.
class KeptHttpConnection {
 public:
  explicit KeptHttpConnection(uint16_t port);
  ~KeptHttpConnection();
  HttpAnswer Exchange(const std::string& method, const std::string& target,
                      const std::vector<std::pair<std::string, std::string>>& headers = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A blocking WebSocket peer that sends exactly the bytes a test gives it, as a standard client
// would put them on the wire. Reads give up after a few seconds instead of hanging.
class RawWebSocket {
 public:
  // Connects to ws://127.0.0.1:port{target}; the refusal's HTTP status when the upgrade fails.
  RawWebSocket(uint16_t port, const std::string& target);
  ~RawWebSocket();
  bool Connected() const;
  int RefusedStatus() const;

  void SendText(const std::string& text);
  void SendBinary(const std::vector<uint8_t>& bytes);
  // The next frame's bytes; nullopt when the connection ended (closed() then tells how).
  std::optional<std::vector<uint8_t>> Read();
  bool ClosedByPeer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Negotiates and returns the connection token.
std::string Negotiate(uint16_t port);

// A loopback socket that listens and never accepts: connects succeed, nothing is ever answered.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

struct Certificate {
  std::string certificatePem;
  std::string privateKeyPem;
};
// A self-signed certificate naming only the DNS name given.
Certificate MakeSelfSignedCertificate(const std::string& dnsName);

}  // namespace nettest
