#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace detail {

// What a task and its awaiter share: completion, the outcome, who waits for it.
struct TaskStateBase {
  bool done = false;
  bool observed = false;  // someone took the outcome (so an exception is not reported again)
  bool canceled = false;
  std::exception_ptr error;
  std::coroutine_handle<> continuation;
  std::function<void(TaskStateBase&)> listener;  // the combinators' hook

  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  // An exception no one awaited (a forgotten or dropped task) is logged here.
  ~TaskStateBase();
  // Marks the task done, runs the listener, and gives the awaiter to resume (or a no-op).
  std::coroutine_handle<> Finish();
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  Engine* engine = nullptr;
  void* frame = nullptr;

  PromiseBase() = default;
  PromiseBase(const PromiseBase&) = delete;
  ~PromiseBase() {
    if (engine && frame) engine->UnregisterFrame(frame);
  }
  // The running engine frees frames still suspended when it shuts down.
  void Bind(void* address) {
    frame = address;
    engine = Engine::Current();
    if (engine) engine->RegisterFrame(address);
  }

  // Tasks start at once, like the original's async methods, and run until their first wait.
  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
      auto finished = self.promise().state;
      self.destroy();  // the frame goes before anyone resumes
      return finished->Finish();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { state->error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase<T> {
  Task<T> get_return_object();
  template <class U = T>
  void return_value(U&& value) {
    this->state->value.emplace(std::forward<U>(value));
  }
};

template <>
struct Promise<void> : PromiseBase<void> {
  Task<void> get_return_object();
  void return_void() noexcept {}
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  std::coroutine_handle<> awaiting;

  TaskAwaiter(std::shared_ptr<TaskState<T>> s) : state(std::move(s)) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  // An awaiter goes without being resumed only when the engine frees its suspended frame at
  // shutdown; the task must then not resume the freed frame if it completes later.
  ~TaskAwaiter() {
    if (state && awaiting && !state->done && state->continuation == awaiting) state->continuation = nullptr;
  }
  bool await_ready() const noexcept { return !state || state->done; }
  void await_suspend(std::coroutine_handle<> self) {
    if (state->continuation) throw std::logic_error("a task can be awaited only once");
    state->continuation = self;
    awaiting = self;
  }
  T await_resume() {
    if (!state) throw std::logic_error("awaited an empty task");
    state->observed = true;
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->value);
  }
};

// One wait on the main loop (see NextFrame, Delay, WaitUntil ...).
class WaitAwaiter {
 public:
  explicit WaitAwaiter(Wait wait) : wait_(std::move(wait)) {}
  bool await_ready() {
    if (wait_.token.IsCancellationRequested()) {
      error_ = std::make_exception_ptr(OperationCanceledException());
      return true;
    }
    if (wait_.kind == Wait::Kind::Until) {
      try {
        return wait_.until();
      } catch (...) {
        error_ = std::current_exception();
        return true;
      }
    }
    return false;
  }
  bool await_suspend(std::coroutine_handle<> awaiting) {
    Engine* engine = Engine::Current();
    if (!engine) {
      error_ = std::make_exception_ptr(std::logic_error("no engine runs the wait"));
      return false;
    }
    wait_.resume = [this, awaiting](std::exception_ptr error) {
      error_ = std::move(error);
      awaiting.resume();
    };
    engine->AddWait(std::move(wait_));
    return true;
  }
  void await_resume() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  Wait wait_;
  std::exception_ptr error_;
};

}  // namespace detail

// A coroutine task resumed on the main loop: `co_await` another task or a wait. It starts
// running when called and goes on by itself; awaiting it gives its value or rethrows its
// exception. Forget() says nobody will await it: an exception it ends with is logged
// (a cancellation is not), never thrown into the loop.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  bool IsValid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->done; }
  bool IsFaulted() const { return IsCompleted() && state_->error && !state_->canceled; }
  bool IsCanceled() const { return IsCompleted() && state_->canceled; }
  void Forget() { state_.reset(); }

  detail::TaskAwaiter<T> operator co_await() const& noexcept { return detail::TaskAwaiter<T>(state_); }
  detail::TaskAwaiter<T> operator co_await() && noexcept { return detail::TaskAwaiter<T>(std::move(state_)); }

  // The outcome of a completed task (rethrows its exception); glue and test code use it.
  T Result() {
    if (!IsCompleted()) throw std::logic_error("the task has not completed");
    return detail::TaskAwaiter<T>(state_).await_resume();
  }

  // For the engine's combinators.
  const std::shared_ptr<State>& state() const { return state_; }
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
  this->Bind(std::coroutine_handle<Promise>::from_promise(*this).address());
  return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() {
  this->Bind(std::coroutine_handle<Promise>::from_promise(*this).address());
  return Task<void>(this->state);
}
}  // namespace detail

// A task completed from outside a coroutine: a callback, a result posted from another
// thread to the main loop. Completing resumes the awaiter at once, on the caller's stack.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
  // The task to await (once).
  Task<T> GetTask() const { return Task<T>(state_); }
  bool IsCompleted() const { return state_->done; }

  template <class U = T>
  bool TrySetResult(U&& value) requires(!std::is_void_v<T>) {
    if (state_->done) return false;
    state_->value.emplace(std::forward<U>(value));
    Complete();
    return true;
  }
  bool TrySetResult() requires(std::is_void_v<T>) {
    if (state_->done) return false;
    Complete();
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (state_->done) return false;
    state_->error = std::move(error);
    Complete();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

 private:
  void Complete() {
    auto state = state_;  // the resumed awaiter may drop this source
    state->Finish().resume();
  }
  std::shared_ptr<detail::TaskState<T>> state_;
};

// --- waits on the main loop (each ends with OperationCanceledException when its token is
// cancelled; the cancellation is noticed at the next frame)

// After the next frame's Update.
inline detail::WaitAwaiter NextFrame(CancellationToken token = {}) {
  detail::Wait w;
  w.kind = detail::Wait::Kind::NextFrame;
  w.token = std::move(token);
  return detail::WaitAwaiter(std::move(w));
}

// After the next physics step's FixedUpdate (none come while the time scale is 0).
inline detail::WaitAwaiter NextFixedUpdate(CancellationToken token = {}) {
  detail::Wait w;
  w.kind = detail::Wait::Kind::FixedStep;
  w.token = std::move(token);
  return detail::WaitAwaiter(std::move(w));
}

// After this frame's LateUpdate (the next frame's when already there).
inline detail::WaitAwaiter EndOfFrame(CancellationToken token = {}) {
  detail::Wait w;
  w.kind = detail::Wait::Kind::EndOfFrame;
  w.token = std::move(token);
  return detail::WaitAwaiter(std::move(w));
}

// Until seconds have passed on the chosen clock, checked after each Update: scaled delays
// stop with the time scale, unscaled ones measure the monotonic clock, whatever the frames.
inline detail::WaitAwaiter Delay(double seconds, TimeKind kind = TimeKind::Scaled,
                                 CancellationToken token = {}) {
  detail::Wait w;
  w.kind = detail::Wait::Kind::Delay;
  w.time = kind;
  w.deadline = seconds;  // made absolute when the wait is added
  w.token = std::move(token);
  return detail::WaitAwaiter(std::move(w));
}

// Until the predicate holds: tested at once, then after every Update. An exception from the
// predicate ends the wait and reaches the awaiter.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
  detail::Wait w;
  w.kind = detail::Wait::Kind::Until;
  w.until = std::move(predicate);
  w.token = std::move(token);
  return detail::WaitAwaiter(std::move(w));
}

inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token = {}) {
  return WaitUntil([p = std::move(predicate)] { return !p(); }, std::move(token));
}

// --- combinators

// Completes when every task has; then rethrows the first exception, if any.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> results;
  results.reserve(tasks.size());
  std::exception_ptr first;
  for (auto& task : tasks) {
    try {
      results.push_back(co_await std::move(task));
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  co_return results;
}

template <class... Rest>
Task<void> WhenAll(Task<void> first, Task<void> second, Rest... rest) {
  std::vector<Task<void>> tasks;
  tasks.push_back(std::move(first));
  tasks.push_back(std::move(second));
  (tasks.push_back(std::move(rest)), ...);
  return WhenAll(std::move(tasks));
}

namespace detail {
// Completes race with the task's outcome or, after seconds, with the timeout's value.
template <class T, class R, class Win>
void Race(const std::shared_ptr<TaskState<T>>& task, TaskCompletionSource<R> race, double seconds,
          TimeKind kind, R timedOut, Win onFinish) {
  CancellationTokenSource stopTimer;
  task->listener = [race, stopTimer, onFinish](TaskStateBase& finished) mutable {
    if (race.IsCompleted()) return;  // too late: an exception stays unobserved and is logged
    stopTimer.Cancel();
    if (finished.error) {
      finished.observed = true;
      race.TrySetException(finished.error);
    } else {
      onFinish(race, static_cast<TaskState<T>&>(finished));
    }
  };
  Wait timer;
  timer.kind = Wait::Kind::Delay;
  timer.time = kind;
  timer.deadline = seconds;
  timer.token = stopTimer.Token();
  timer.resume = [race, timedOut](std::exception_ptr cancelled) mutable {
    if (!cancelled) race.TrySetResult(std::move(timedOut));
  };
  Engine::Get().AddWait(std::move(timer));
}
}  // namespace detail

// Whether the task finished within seconds (unscaled by default: real time, whatever the
// frame rate or time scale). A task that finishes in time with an exception rethrows it; one
// that runs late goes on by itself, forgotten.
Task<bool> WithTimeout(Task<void> task, double seconds, TimeKind kind = TimeKind::Unscaled);

// The task's value when it finished within seconds, else nullopt.
template <class T>
Task<std::optional<T>> WithTimeout(Task<T> task, double seconds, TimeKind kind = TimeKind::Unscaled) {
  auto state = task.state();
  if (!state || state->done) co_return co_await std::move(task);
  TaskCompletionSource<std::optional<T>> race;
  detail::Race<T, std::optional<T>>(state, race, seconds, kind, std::optional<T>(),
                                    [](TaskCompletionSource<std::optional<T>>& r, detail::TaskState<T>& s) {
                                      s.observed = true;
                                      r.TrySetResult(std::optional<T>(std::move(*s.value)));
                                    });
  co_return co_await race.GetTask();
}

// Loads a registered scene (see Engine::LoadScene) and completes once it is loaded; false for
// an unknown name.
Task<bool> LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Single);

}  // namespace engine
