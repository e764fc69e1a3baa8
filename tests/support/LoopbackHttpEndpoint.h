/*
 * Serves HTTP to the code under test from a background thread. The constructor binds and listens
 * before it starts the thread, so a client may connect as soon as the object exists. The thread
 * accepts one client at a time, parses its request, stores it, asks the answerer for a reply and
 * closes the connection. The mutex guards the stored requests and the answerer, which the test
 * thread and the serving thread share.
 */
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A plain HTTP/1.1 endpoint on 127.0.0.1 that records every request and answers it with what
// the test's function says (200 and an empty body by default), one exchange per connection. It
// runs on its own thread; a request is recorded before it is answered.
class LoopbackHttpEndpoint {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of a header by name, ignoring case; empty when absent.
    std::string Header(const std::string& name) const {
      // Returns the first match in arrival order when a header is repeated.
      for (const auto& [key, value] : headers)
        if (Lower(key) == Lower(name)) return value;
      return {};
    }
  };
  struct Answer {
    int status = 200;
    std::string body;
  };
  using Answerer = std::function<Answer(const Request& request, size_t index)>;

  explicit LoopbackHttpEndpoint(Answerer answerer = {}) : answerer_(std::move(answerer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    // The port stays zero from the initialisation above, so the system picks a free one;
    // getsockname reads it back below.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket call leaves fd_ at -1, which makes bind fail, so this one check covers all
    // three calls.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
      std::abort();
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpEndpoint() {
    // Wakes the blocked accept; the thread then ends.
    ::shutdown(fd_, SHUT_RDWR);
    // Must come before the close: the thread still uses fd_ until it leaves Serve. An exchange in
    // progress is finished first, so this can wait on a slow client.
    thread_.join();
    ::close(fd_);
  }
  LoopbackHttpEndpoint(const LoopbackHttpEndpoint&) = delete;
  LoopbackHttpEndpoint& operator=(const LoopbackHttpEndpoint&) = delete;

  // Needs no lock, because the port is written before the thread starts and never changes.
  uint16_t Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can walk it while the thread keeps appending.
    return requests_;
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }
  void SetAnswerer(Answerer answerer) {
    // Swapping never overlaps a running answerer. Request indices carry on, since the stored
    // requests are kept.
    std::lock_guard lock(mutex_);
    answerer_ = std::move(answerer);
  }

 private:
  static std::string Lower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  void Serve() {
    for (;;) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // Each recv gives up after five seconds, so a silent client cannot hold the thread forever.
      timeval tv{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      Exchange(client);
      ::close(client);
    }
  }

  void Exchange(int client) {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      // A closed, failed or timed-out connection ends here, with nothing recorded or answered.
      if (n <= 0) return;
      data.append(buffer, static_cast<size_t>(n));
    }
    Request request;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space = first.find(' ');
    request.method = first.substr(0, space);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 6 - 3 - 1 = 2 characters from
    // position 4: "/a".
    request.target = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
    size_t length = 0;
    while (lineEnd != std::string::npos) {
      const size_t next = head.find("\r\n", lineEnd + 2);
      const std::string line =
          head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
      // Splits at the first colon only, so "Host: localhost:80" keeps "localhost:80" as its value.
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        request.headers.emplace_back(line.substr(0, colon), value);
        if (Lower(line.substr(0, colon)) == "content-length") length = std::stoul(value);
      }
      lineEnd = next;
    }
    // The last recv may already have brought part of the body. With a Content-Length of 10 and 4
    // bytes here, the loop below reads until the other 6 arrive.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.body.append(buffer, static_cast<size_t>(n));
    }
    Answer answer;
    {
      // Held while the answerer runs, so an answerer must not call Requests, Count or SetAnswerer
      // on this endpoint: the mutex is not recursive.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      // The request is already stored, so the first one gets index 0.
      if (answerer_) answer = answerer_(request, requests_.size() - 1);
    }
    const std::string response = "HTTP/1.1 " + std::to_string(answer.status) +
                                 " Status\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                 "\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + answer.body;
    size_t sent = 0;
    while (sent < response.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // gone away into an error return instead of a SIGPIPE that would end the test process.
      const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  Answerer answerer_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace testsupport
