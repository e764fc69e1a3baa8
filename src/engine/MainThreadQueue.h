#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work other threads hand to the main loop (network, download and file completions). The
// engine runs it once a frame, before Update. This is the only lock in the game: everything
// else runs on the main thread.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs what was posted before the call, in order; work posted meanwhile waits for the next.
  size_t Drain();
  size_t Pending() const;
  // Blocks until work is pending or the time-out passes; true when work is pending. For hosts
  // that run frames only when something arrived (tools, benchmarks, network tests stepping
  // no time while a peer answers), instead of spinning.
  bool WaitForWork(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<std::function<void()>> work_;
};

}  // namespace engine
