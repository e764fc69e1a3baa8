#pragma once

// The local server's start beside the client's, on one thread: it checks the content's schema
// payloads while the content loads (a whole decode of each), then waits to be handed the server
// the program made with that verdict and bound, and opens its store and starts serving (then
// reads ahead what a new account's first requests read: GameServer::PrepareAhead) while the
// client makes its engine, its layers and its first boot frames. A thread made for the server's
// start when the program gets there would often not run for milliseconds (a new thread may wait
// for the processor of the thread that made it), and the boot's first request would wait with
// it; this one is running long before and is woken, not made.
//
// Thread-safety: every member is called on the program's main thread; the thread touches the
// server only from HandOver to the end of its start and read-ahead (the server serves meanwhile,
// and is not stopped before this object has gone), and reads nothing of the program's.

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace halvane::server {
class GameServer;
}

namespace halvane::app {

class LocalServerStart {
 public:
  // The thread, checking the payloads under contentDir/balance; none when no thread is to be had
  // (the program then checks and starts the server itself).
  static std::unique_ptr<LocalServerStart> Begin(const std::filesystem::path& contentDir);
  // Hands over no server when none was, then waits for the thread (a start or read-ahead under way
  // included).
  ~LocalServerStart();
  LocalServerStart(const LocalServerStart&) = delete;
  LocalServerStart& operator=(const LocalServerStart&) = delete;

  // What server::SchemaPayloadProblem said for `contentDir` (empty: every payload reads), waiting
  // for the check; none when the check was of another folder or ended in an exception (the
  // server's start then checks again and says what is wrong).
  std::optional<std::string> Verdict(const std::filesystem::path& contentDir);
  // The thread runs server.Start() (the server listening already, so its address is known). Once
  // only; the server outlives this object.
  void HandOver(server::GameServer& server);
  // What the handed server's Start returned once it has (waited for with `block`); none while it
  // runs, or when no server was handed over. An exception of the start is thrown here.
  std::optional<bool> Started(bool block);

 private:
  explicit LocalServerStart(std::filesystem::path contentDir);

  const std::filesystem::path contentDir_;
  std::promise<std::optional<std::string>> verdictPromise_;
  std::shared_future<std::optional<std::string>> verdict_;
  std::promise<server::GameServer*> handOver_;
  bool handedOver_ = false;
  std::promise<bool> startedPromise_;
  std::future<bool> started_;
  std::thread thread_;
};

}  // namespace halvane::app
