#include "engine/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
// The queue whose WaitForWork this thread is waiting inside, if any.
thread_local const MainThreadQueue* waitingOnThisThread = nullptr;
}  // namespace

void MainThreadQueue::AddSource(EventSource* source) {
  std::lock_guard lock(mutex_);
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void MainThreadQueue::RemoveSource(EventSource* source) {
  std::lock_guard lock(mutex_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void MainThreadQueue::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    // Under the lock, so the source cannot be removed meanwhile. Work that a handler of that
    // source posts on the waiting thread itself needs no interrupt: the wait ends after that
    // handler anyway, and an interrupt would only leave an empty handler for the next poll.
    if (waitingIn_ && waitingOnThisThread != this) waitingIn_->Interrupt();
  }
  arrived_.notify_all();
}

size_t MainThreadQueue::Drain() {
  // The sources as they stood, copied (a handler may remove one): a frame's few fit on the stack,
  // so a frame allocates nothing for them.
  constexpr size_t kFew = 4;
  EventSource* few[kFew];
  std::vector<EventSource*> many;
  std::span<EventSource* const> sources;
  {
    std::lock_guard lock(mutex_);
    if (sources_.size() <= kFew) {
      std::copy(sources_.begin(), sources_.end(), few);
      sources = std::span<EventSource* const>(few, sources_.size());
    } else {
      many = sources_;
      sources = many;
    }
  }
  for (auto* source : sources) source->PollReady();
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(work_);
  }
  for (auto& work : due) {
    try {
      work();
    } catch (const std::exception& e) {
      WriteLog(LogLevel::Error, std::string("Exception in posted work: ") + e.what());
    } catch (...) {
      WriteLog(LogLevel::Error, "Exception in posted work");
    }
  }
  const size_t ran = due.size();
  // The work's captures go now, outside the lock, as before; its storage goes back to the queue
  // when nothing was posted meanwhile, so the next frame's posts need not allocate it again.
  due.clear();
  if (due.capacity() > 0) {
    std::lock_guard lock(mutex_);
    if (work_.empty() && work_.capacity() < due.capacity()) work_.swap(due);
  }
  return ran;
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return work_.size();
}

bool MainThreadQueue::WaitForWork(std::chrono::steady_clock::duration timeout) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!work_.empty()) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    if (sources_.empty()) return arrived_.wait_until(lock, deadline, [this] { return !work_.empty(); });
    // One source is waited in until the deadline; with several, each is waited in briefly in
    // turn so none of them stalls.
    const std::vector<EventSource*> sources = sources_;
    const auto slice = sources.size() == 1
                           ? deadline - now
                           : std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(1));
    waitingIn_ = sources.front();
    lock.unlock();
    {
      struct Inside {
        explicit Inside(const MainThreadQueue* queue) { waitingOnThisThread = queue; }
        ~Inside() { waitingOnThisThread = nullptr; }
      } inside(this);
      sources.front()->RunOneFor(slice);
    }
    for (size_t i = 1; i < sources.size(); ++i) sources[i]->PollReady();
    lock.lock();
    waitingIn_ = nullptr;
  }
}

}  // namespace engine
