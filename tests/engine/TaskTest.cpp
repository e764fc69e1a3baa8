#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/TestHost.h"

using engine::Task;
using engine::TaskCompletionSource;
using engine::TimeKind;

namespace {

// Coroutines take what they use as parameters: a lambda's captures would not outlive its
// first suspension.
Task<int> AfterFrames(int frames, int value) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  co_return value;
}

Task<void> Frames(int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
}

Task<void> Fails(int frames, std::string message) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  throw std::runtime_error(message);
}

Task<void> Waits(double seconds, TimeKind kind, bool* done) {
  co_await engine::Delay(seconds, kind);
  *done = true;
}

Task<std::string> CatchesFromAwaited(std::string* caught) {
  try {
    co_await Fails(2, "lost connection");
  } catch (const std::exception& e) {
    *caught = e.what();
  }
  co_return "handled";
}

TEST(TaskTest, AwaitingChainsResultsAndExceptionsReachTheAwaiter) {
  engine::TestHost host;
  auto sum = [](Task<int> a, Task<int> b) -> Task<int> {
    co_return co_await std::move(a) + co_await std::move(b);
  };
  Task<int> total = sum(AfterFrames(2, 40), AfterFrames(1, 2));
  EXPECT_FALSE(total.IsCompleted());
  host.Step();
  EXPECT_FALSE(total.IsCompleted());
  host.Step();
  ASSERT_TRUE(total.IsCompleted());
  EXPECT_EQ(42, total.Result());

  std::string caught;
  Task<std::string> handler = CatchesFromAwaited(&caught);
  host.StepFrames(2);
  ASSERT_TRUE(handler.IsCompleted());
  EXPECT_EQ("lost connection", caught);
  EXPECT_EQ("handled", handler.Result());

  Task<void> failing = Fails(0, "at once");  // tasks run until their first wait
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST(TaskTest, ForgottenTaskExceptionIsLoggedNotThrown) {
  engine::LogCapture log;
  engine::TestHost host;
  Fails(1, "forgotten failure").Forget();
  host.Step();
  host.Step();
  EXPECT_TRUE(log.Contains("forgotten failure"));

  // A cancellation ends a task quietly.
  log.Clear();
  engine::CancellationTokenSource cancel;
  auto waiter = [](engine::CancellationToken token) -> Task<void> {
    co_await engine::Delay(5, TimeKind::Scaled, token);
  };
  waiter(cancel.Token()).Forget();
  cancel.Cancel();
  host.Step();
  EXPECT_EQ(0u, log.Lines().size());
}

TEST(TaskTest, ScaledDelaysStopWithTheTimeScaleUnscaledOnesMeasureTheClock) {
  engine::TestHost host;
  bool scaled = false, unscaled = false;
  Waits(1.0, TimeKind::Scaled, &scaled).Forget();
  Waits(1.0, TimeKind::Unscaled, &unscaled).Forget();
  host.engine().SetTimeScale(0);
  host.RunFor(2.0, 0.1);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(unscaled);
  host.engine().SetTimeScale(2);
  host.RunFor(0.4, 0.1);
  EXPECT_FALSE(scaled);  // 0.8 s of engine time
  host.Step(0.1);
  EXPECT_TRUE(scaled);
}

TEST(TaskTest, RealTimeTimeoutFollowsTheClockNotTheFrames) {
  engine::TestHost host;
  TaskCompletionSource<void> reply;  // a server answer that never comes
  Task<bool> finished = engine::WithTimeout(reply.GetTask(), 10.0);

  host.StepFrames(1000, 0.001);  // a thousand frames, one second of clock
  EXPECT_FALSE(finished.IsCompleted());
  host.engine().SetTimeScale(0);  // a paused game does not stop it either
  host.Step(8.9);
  EXPECT_FALSE(finished.IsCompleted());
  host.Step(0.1);
  ASSERT_TRUE(finished.IsCompleted());
  EXPECT_FALSE(finished.Result());
  // The late answer is harmless.
  EXPECT_TRUE(reply.TrySetResult());
}

TEST(TaskTest, TimeoutPassesOnTheTasksOutcome) {
  engine::TestHost host;
  Task<bool> inTime = engine::WithTimeout(Frames(2), 10.0);
  Task<std::optional<int>> value = engine::WithTimeout(AfterFrames(1, 7), 10.0);
  Task<bool> failed = engine::WithTimeout(Fails(1, "refused"), 10.0);
  host.StepFrames(2);
  EXPECT_TRUE(inTime.Result());
  EXPECT_EQ(std::optional<int>(7), value.Result());
  EXPECT_THROW(failed.Result(), std::runtime_error);
  host.Step();
  EXPECT_EQ(0u, host.engine().PendingWaits());  // their timers went with them
}

TEST(TaskTest, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailure) {
  engine::TestHost host;
  std::vector<Task<int>> values;
  values.push_back(AfterFrames(3, 1));
  values.push_back(AfterFrames(1, 2));
  Task<std::vector<int>> all = engine::WhenAll(std::move(values));
  Task<void> mixed = engine::WhenAll(Fails(1, "first"), Fails(2, "second"), Fails(3, "third"));
  host.StepFrames(2);
  EXPECT_FALSE(all.IsCompleted());
  EXPECT_FALSE(mixed.IsCompleted());
  host.Step();
  EXPECT_EQ((std::vector<int>{1, 2}), all.Result());
  try {
    mixed.Result();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("first", e.what());
  }
}

// Where in the frame each wait resumes, in the order they were asked for.
Task<void> Note(std::vector<std::string>* journal, int kind) {
  switch (kind) {
    case 0:
      co_await engine::NextFixedUpdate();
      journal->push_back("fixed");
      break;
    case 1:
      co_await engine::NextFrame();
      journal->push_back("frame");
      break;
    case 2:
      co_await engine::EndOfFrame();
      journal->push_back("end");
      break;
  }
}

TEST(TaskTest, WaitsResumeAtTheirMomentOfTheFrame) {
  engine::TestHost host;
  std::vector<std::string> journal;
  for (int kind : {2, 1, 0}) Note(&journal, kind).Forget();
  host.Step(0.02);
  EXPECT_EQ((std::vector<std::string>{"fixed", "frame", "end"}), journal);

  journal.clear();
  host.engine().SetTimeScale(0);
  Note(&journal, 0).Forget();
  host.StepFrames(3, 0.02);
  EXPECT_TRUE(journal.empty());  // no physics steps while paused
  host.engine().SetTimeScale(1);
  host.Step(0.02);
  EXPECT_EQ((std::vector<std::string>{"fixed"}), journal);
}

TEST(TaskTest, WaitUntilPollsEachFrameAndCancellationEndsWaits) {
  engine::TestHost host;
  int counter = 0;
  auto until = [](int* c) -> Task<void> { co_await engine::WaitUntil([c] { return *c >= 3; }); };
  Task<void> reached = until(&counter);
  host.StepFrames(2);
  EXPECT_FALSE(reached.IsCompleted());
  counter = 3;
  host.Step();
  EXPECT_TRUE(reached.IsCompleted());

  // An object's destruction cancels the waits given its token.
  engine::GameObject* owner = engine::GameObject::Create("Owner");
  auto forever = [](engine::CancellationToken token) -> Task<void> {
    co_await engine::WaitUntil([] { return false; }, token);
  };
  Task<void> bound = forever(owner->GetCancellationTokenOnDestroy());
  engine::Destroy(owner);
  host.Step();  // destroyed at the end of this frame
  host.Step();  // noticed by the wait
  EXPECT_TRUE(bound.IsCanceled());
  EXPECT_THROW(bound.Result(), engine::OperationCanceledException);
}

TEST(TaskTest, OtherThreadsHandResultsToTheMainLoop) {
  engine::TestHost host;
  TaskCompletionSource<int> download;
  Task<int> result = [](Task<int> t) -> Task<int> {
    co_return co_await std::move(t) * 2;
  }(download.GetTask());
  auto queue = host.engine().Dispatcher();
  std::thread worker(
      [queue, download]() mutable { queue->Post([download]() mutable { download.TrySetResult(21); }); });
  worker.join();
  EXPECT_FALSE(result.IsCompleted());  // only the main loop completes it
  host.Step();
  EXPECT_EQ(42, result.Result());
}

TEST(TaskTest, ShutdownFreesTasksThatNeverFinish) {
  auto host = std::make_unique<engine::TestHost>();
  TaskCompletionSource<void> never;
  auto chain = [](Task<void> t) -> Task<void> { co_await std::move(t); };
  chain(never.GetTask()).Forget();
  auto ticking = []() -> Task<void> {
    for (;;) co_await engine::NextFrame();
  };
  ticking().Forget();
  host->Step();
  EXPECT_EQ(2u, host->engine().LiveFrames());
  host.reset();                       // the sanitizer build reports any frame left behind
  EXPECT_TRUE(never.TrySetResult());  // and completing later does not resume a freed frame
}

// Counts its end and, as a task's clean-up may, starts another wait as it goes.
struct StartsAWaitWhenFreed {
  explicit StartsAWaitWhenFreed(int* counter) : ended(counter) {}
  int* ended;
  ~StartsAWaitWhenFreed() {
    ++*ended;
    Frames(1).Forget();
  }
};

// The condition alone holds the object: it goes when the wait goes.
Task<void> WaitsHolding(std::shared_ptr<StartsAWaitWhenFreed> held) {
  std::function<bool()> never = [held = std::move(held)] { return false; };
  co_await engine::WaitUntil(std::move(never));
}

// What a waiting condition holds goes with the engine; a holding that starts another wait as it
// goes must not touch the list being emptied.
TEST(TaskTest, ShutdownFreesWaitsWhoseConditionsStartWaitsAsTheyGo) {
  auto host = std::make_unique<engine::TestHost>();
  int ended = 0;
  for (int i = 0; i < 8; ++i) WaitsHolding(std::make_shared<StartsAWaitWhenFreed>(&ended)).Forget();
  host->Step();
  EXPECT_EQ(0, ended);
  host.reset();  // the sanitizer build reports a wait freed twice or a frame left behind
  EXPECT_EQ(8, ended);
}

}  // namespace

// A host that runs frames only when something is due asks the loop how long it may wait.
TEST(TaskTest, SecondsUntilDueNamesTheNextFrameThatHasWorkOfItsOwn) {
  constexpr double Poll = 0.001;
  constexpr double Forever = std::numeric_limits<double>::infinity();
  engine::TestHost host;
  engine::Engine& loop = host.engine();
  EXPECT_EQ(Forever, loop.SecondsUntilDue(Poll));  // nothing waits

  bool unscaled = false;
  Waits(2.0, TimeKind::Unscaled, &unscaled).Forget();
  EXPECT_NEAR(2.0, loop.SecondsUntilDue(Poll), 1e-6);
  host.RunFor(0.5, 0.1);
  EXPECT_NEAR(1.5, loop.SecondsUntilDue(Poll), 1e-6);

  // Scaled time runs at the time scale's pace, and not at all at 0.
  bool scaled = false;
  Waits(1.0, TimeKind::Scaled, &scaled).Forget();
  loop.SetTimeScale(4);
  EXPECT_NEAR(0.25, loop.SecondsUntilDue(Poll), 1e-6);
  loop.SetTimeScale(0);
  EXPECT_NEAR(1.5, loop.SecondsUntilDue(Poll), 1e-6);
  loop.SetTimeScale(1);

  // A condition is polled; a task waiting for the next frame wants it at once.
  bool flag = false;
  auto until = [](bool* flag) -> Task<void> { co_await engine::WaitUntil([flag] { return *flag; }); };
  until(&flag).Forget();
  EXPECT_EQ(Poll, loop.SecondsUntilDue(Poll));
  Frames(1).Forget();
  EXPECT_EQ(0, loop.SecondsUntilDue(Poll));
  host.Step(0);
  EXPECT_EQ(Poll, loop.SecondsUntilDue(Poll));
  flag = true;
  host.Step(0);

  // A delay whose end came, or a timer cancelled under a finished task, is due at once.
  host.RunFor(0.9, 0.1);
  EXPECT_NEAR(0.1, loop.SecondsUntilDue(Poll), 1e-6);
  TaskCompletionSource<void> reply;
  Task<bool> inTime = engine::WithTimeout(reply.GetTask(), 10.0);
  EXPECT_NEAR(0.1, loop.SecondsUntilDue(Poll), 1e-6);
  reply.TrySetResult();
  EXPECT_EQ(0, loop.SecondsUntilDue(Poll));
  host.RunFor(0.6, 0.1);
  EXPECT_TRUE(scaled);
  EXPECT_TRUE(unscaled);
  EXPECT_TRUE(inTime.IsCompleted());
  EXPECT_EQ(Forever, loop.SecondsUntilDue(Poll));
}
