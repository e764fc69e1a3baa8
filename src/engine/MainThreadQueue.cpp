#include "engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  arrived_.notify_all();
}

size_t MainThreadQueue::Drain() {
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
  return due.size();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return work_.size();
}

bool MainThreadQueue::WaitForWork(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [this] { return !work_.empty(); });
}

}  // namespace engine
