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
  // An event loop whose handlers run on the main thread (a connection's sockets). Drain runs
  // what is ready in it first; WaitForWork waits inside it, so an answer on a socket wakes the
  // main loop itself instead of a second thread that would then have to wake the main loop.
  class EventSource {
   public:
    virtual ~EventSource() = default;
    // Runs every handler that is ready, without waiting.
    virtual void PollReady() = 0;
    // Runs at most one handler, waiting up to the bound for one to become ready.
    virtual void RunOneFor(std::chrono::steady_clock::duration bound) = 0;
    // Ends a RunOneFor under way; called from any thread.
    virtual void Interrupt() = 0;
  };
  // The source stays the caller's; it is removed before it goes.
  void AddSource(EventSource* source);
  void RemoveSource(EventSource* source);

  void Post(std::function<void()> work);
  // Runs the sources' ready handlers, then what was posted before that, in order; work posted
  // meanwhile waits for the next.
  size_t Drain();
  size_t Pending() const;
  // Blocks until work is pending or the time-out passes; true when work is pending. For hosts
  // that run frames only when something arrived (tools, benchmarks, network tests stepping
  // no time while a peer answers), instead of spinning.
  bool WaitForWork(std::chrono::steady_clock::duration timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<std::function<void()>> work_;
  std::vector<EventSource*> sources_;
  mutable EventSource* waitingIn_ = nullptr;  // the source WaitForWork is inside, if any
};

}  // namespace engine
