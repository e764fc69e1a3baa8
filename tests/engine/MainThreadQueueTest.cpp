#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"

namespace {

// A small event loop in place of a socket's: handlers are queued from any thread and run on
// the thread that polls or waits in it, as the hub connection's are.
class FakeLoop final : public engine::MainThreadQueue::EventSource {
 public:
  void Push(std::function<void()> handler) {
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(handler));
    }
    changed_.notify_all();
  }
  // Blocks until the main thread waits inside RunOneFor.
  void AwaitWaiter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_; });
  }

  void PollReady() override {
    for (;;) {
      std::function<void()> handler;
      {
        std::lock_guard lock(mutex_);
        if (ready_.empty()) return;
        handler = std::move(ready_.front());
        ready_.pop_front();
      }
      handler();
    }
  }
  void RunOneFor(std::chrono::steady_clock::duration bound) override {
    std::function<void()> handler;
    {
      std::unique_lock lock(mutex_);
      waiting_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, bound, [this] { return !ready_.empty(); });
      waiting_ = false;
      if (ready_.empty()) return;
      handler = std::move(ready_.front());
      ready_.pop_front();
    }
    handler();
  }
  void Interrupt() override {
    ++interrupts;
    Push([] {});
  }

  int interrupts = 0;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> ready_;
  bool waiting_ = false;
};

TEST(MainThreadQueueTest, DrainRunsTheSourcesReadyHandlersFirstAndTheirWorkInTheSameDrain) {
  engine::MainThreadQueue queue;
  FakeLoop loop;
  queue.AddSource(&loop);
  std::vector<std::string> order;
  queue.Post([&] { order.push_back("posted"); });
  loop.Push([&] {
    order.push_back("handler");
    queue.Post([&] { order.push_back("handler's work"); });
  });
  EXPECT_EQ(2u, queue.Drain());
  EXPECT_EQ((std::vector<std::string>{"handler", "posted", "handler's work"}), order);

  queue.RemoveSource(&loop);
  loop.Push([&] { order.push_back("late"); });
  EXPECT_EQ(0u, queue.Drain());
  EXPECT_EQ(3u, order.size());
}

TEST(MainThreadQueueTest, AWaitingMainLoopIsWokenByItsSourceAndByWorkFromOtherThreads) {
  engine::MainThreadQueue queue;
  FakeLoop loop;
  queue.AddSource(&loop);

  // An answer arriving in the source: the main thread runs its handler while it waits, and
  // the work that handler posts ends the wait.
  std::thread network([&] { loop.Push([&] { queue.Post([] {}); }); });
  EXPECT_TRUE(queue.WaitForWork(std::chrono::seconds(10)));
  network.join();
  EXPECT_EQ(1u, queue.Pending());
  queue.Drain();

  // Work posted by another thread while the main thread waits inside the source.
  const int interruptsBefore = loop.interrupts;
  std::thread download([&] {
    loop.AwaitWaiter();
    queue.Post([] {});
  });
  EXPECT_TRUE(queue.WaitForWork(std::chrono::seconds(10)));
  download.join();
  EXPECT_EQ(interruptsBefore + 1, loop.interrupts);
  EXPECT_EQ(1u, queue.Drain());
}

}  // namespace
