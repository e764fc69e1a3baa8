/*
 * Completes tasks and builds the combinators on top of that. Finish classifies the outcome, runs
 * the listener, then hands back the awaiter to resume, while the destructor logs a failure that
 * was never observed. WhenAll and WithTimeout are coroutines that wait on such states.
 */
#include "engine/Task.h"

#include "engine/Log.h"

namespace engine {

namespace detail {

TaskStateBase::~TaskStateBase() {
  if (!error || observed || canceled) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Unobserved exception in a task: ") + e.what());
  } catch (...) {
    WriteLog(LogLevel::Error, "Unobserved exception in a task");
  }
}

std::coroutine_handle<> TaskStateBase::Finish() {
  done = true;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
      canceled = true;
    } catch (...) {
    }
  }
  // Moved out before the call, so the listener runs at most once and its captures are released
  // when this block ends.
  if (listener) {
    auto run = std::move(listener);
    listener = nullptr;
    try {
      run(*this);
    } catch (const std::exception& e) {
      WriteLog(LogLevel::Error, std::string("Exception in a task listener: ") + e.what());
    }
  }
  return continuation ? continuation : std::noop_coroutine();
}

}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr first;
  // The tasks are already under way, so awaiting them in order takes only as long as the slowest:
  // 1 s, 3 s and 2 s end after about 3 s.
  for (auto& task : tasks) {
    try {
      co_await std::move(task);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

Task<bool> WithTimeout(Task<void> task, double seconds, TimeKind kind) {
  auto state = task.state();
  // Finish has already run for a done task, so a listener set now would never fire.
  if (!state || state->done) {
    co_await std::move(task);
    co_return true;
  }
  TaskCompletionSource<bool> race;
  detail::Race<void, bool>(
      state, race, seconds, kind, false,
      [](TaskCompletionSource<bool>& r, detail::TaskState<void>&) { r.TrySetResult(true); });
  co_return co_await race.GetTask();
}

Task<bool> LoadSceneAsync(std::string name, LoadSceneMode mode) {
  TaskCompletionSource<bool> loaded;
  Engine::Get().LoadScene(name, mode, [loaded](bool ok) mutable { loaded.TrySetResult(ok); });
  co_return co_await loaded.GetTask();
}

}  // namespace engine
