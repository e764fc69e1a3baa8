#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Task.h"
#include "platform/net/TlsOptions.h"

namespace platform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 30;  // real time, for the whole exchange
};

struct HttpResponse {
  int status = 0;  // 0: no answer came (see error)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string error;  // why there is no answer: refused address, connect failure, TLS, time-out

  bool Ok() const { return status >= 200 && status < 300; }
};

// Largest answer body the client reads; a longer one fails the request.
constexpr size_t MaxHttpBodySize = 16 * 1024 * 1024;

// A small HTTP/1.1 client for the game's own endpoints: one exchange per connection, https
// with peer and host-name checks, plain http only to a loopback host. It runs its exchanges
// on its own I/O thread and completes them on the main loop.
class HttpClient {
 public:
  explicit HttpClient(TlsOptions tls = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Completes on the main loop with the answer or with status 0 and the error.
  engine::Task<HttpResponse> SendAsync(HttpRequest request);
  void Send(HttpRequest request, std::function<void(HttpResponse)> onDone);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
