#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/KeptTimers.h"
#include "engine/Log.h"
#include "engine/Subscription.h"
#include "engine/TestHost.h"

using engine::GameObject;
using engine::Subscription;
using engine::TimeKind;

namespace {

TEST(TimerTest, ScaledTimersStopAtTimeScaleZeroUnscaledOnesRun) {
  engine::TestHost host;
  int scaledTicks = 0, unscaledTicks = 0, everyFixed = 0;
  bool scaledFired = false, unscaledFired = false;
  engine::Interval(
      1.0, [&](int64_t) { ++scaledTicks; }, TimeKind::Scaled);
  engine::Interval(
      1.0, [&](int64_t) { ++unscaledTicks; }, TimeKind::Unscaled);
  Subscription once = engine::Timer(2.5, [&] { scaledFired = true; });
  engine::Timer(
      2.5, [&] { unscaledFired = true; }, TimeKind::Unscaled);
  engine::EveryFixedUpdate([&](int64_t) { ++everyFixed; });

  host.RunFor(2.0, 0.1);
  EXPECT_EQ(2, scaledTicks);
  EXPECT_EQ(2, unscaledTicks);
  const int fixedBefore = everyFixed;
  host.engine().SetTimeScale(0);
  host.RunFor(3.0, 0.1);
  EXPECT_EQ(2, scaledTicks);
  EXPECT_FALSE(scaledFired);
  EXPECT_EQ(5, unscaledTicks);
  EXPECT_TRUE(unscaledFired);
  EXPECT_EQ(fixedBefore, everyFixed);
  host.engine().SetTimeScale(1);
  host.RunFor(0.5, 0.1);
  EXPECT_TRUE(scaledFired);
  EXPECT_TRUE(once.IsDisposed());  // a one-shot ends itself
}

TEST(TimerTest, TimersEndWithTheObjectTheyAreBoundTo) {
  engine::TestHost host;
  GameObject* owner = GameObject::Create("Popup");
  int destroyBound = 0, disableBound = 0, unbound = 0;
  Subscription a = engine::Interval(0.5, [&](int64_t) { ++destroyBound; });
  a.AddTo(owner);
  Subscription b = engine::Interval(
      0.5, [&](int64_t) { ++disableBound; }, TimeKind::Unscaled);
  b.AddTo(owner, engine::EndOn::Disable);
  engine::Interval(0.5, [&](int64_t) { ++unbound; });

  host.RunFor(1.0, 0.25);
  EXPECT_EQ(2, destroyBound);
  EXPECT_EQ(2, disableBound);
  owner->SetActive(false);
  EXPECT_TRUE(b.IsDisposed());
  EXPECT_FALSE(a.IsDisposed());
  owner->SetActive(true);  // a disposed subscription stays disposed
  host.RunFor(1.0, 0.25);
  EXPECT_EQ(4, destroyBound);
  EXPECT_EQ(2, disableBound);

  engine::Destroy(owner);
  host.Step(0.25);
  EXPECT_TRUE(a.IsDisposed());
  host.RunFor(2.0, 0.25);
  EXPECT_EQ(4, destroyBound);
  EXPECT_EQ(8, unbound);

  // Binding to an object that is already going ends the subscription at once.
  GameObject* doomed = GameObject::Create("Doomed");
  engine::Destroy(doomed);
  Subscription late = engine::EveryUpdate([](int64_t) {});
  late.AddTo(doomed);
  EXPECT_TRUE(late.IsDisposed());
}

TEST(TimerTest, CountDownTicksEachSecondWithTheRemainingCount) {
  engine::TestHost host;
  std::vector<int32_t> seen;
  bool completed = false;
  Subscription countdown = engine::CountDown(
      3, [&](int32_t left) { seen.push_back(left); }, [&] { completed = true; });
  host.engine().SetTimeScale(0);  // UI count-downs run on real time
  host.RunFor(1.5, 0.5);
  EXPECT_EQ((std::vector<int32_t>{2}), seen);
  host.Step(2.0);  // one long frame covers both remaining seconds
  EXPECT_EQ((std::vector<int32_t>{2, 1, 0}), seen);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(countdown.IsDisposed());
}

TEST(TimerTest, DisposingStopsAndCallbackFailureEndsOnlyThatTimer) {
  engine::TestHost host;
  engine::LogCapture log;
  int frames = 0, failing = 0;
  Subscription each = engine::EveryUpdate([&](int64_t index) {
    EXPECT_EQ(frames, index);
    ++frames;
  });
  engine::EveryUpdate([&](int64_t) {
    ++failing;
    throw std::runtime_error("timer failed");
  });
  host.StepFrames(3);
  each.Dispose();
  each.Dispose();
  host.StepFrames(3);
  EXPECT_EQ(3, frames);
  EXPECT_EQ(1, failing);
  EXPECT_TRUE(log.Contains("timer failed"));
  EXPECT_TRUE(Subscription().IsDisposed());  // the empty subscription

  bool ran = false;
  Subscription custom = Subscription::Create([&] { ran = true; });
  custom.Dispose();
  custom.Dispose();
  EXPECT_TRUE(ran);
}

TEST(TimerTest, ATimerLetsItsCallbacksGoWhenItEndsThoughItsHandleIsKept) {
  struct Case {
    const char* name;
    std::function<Subscription(std::shared_ptr<int>)> start;
    bool endsItself;  // else it is disposed
  };
  const Case cases[] = {
      {"one-shot", [](std::shared_ptr<int> held) { return engine::Timer(0.25, [held] {}); }, true},
      {"count-down",
       [](std::shared_ptr<int> held) {
         return engine::CountDown(
             1, [held](int32_t) {}, [held] {}, TimeKind::Scaled, 0.25);
       },
       true},
      {"interval", [](std::shared_ptr<int> held) { return engine::Interval(0.1, [held](int64_t) {}); },
       false},
      {"every frame", [](std::shared_ptr<int> held) { return engine::EveryUpdate([held](int64_t) {}); },
       false},
      {"late", [](std::shared_ptr<int> held) { return engine::EveryLateUpdate([held](int64_t) {}); }, false},
      {"late, kept in the timer",
       [](std::shared_ptr<int> held) { return engine::EveryLateUpdateKept([held](int64_t) {}); }, false},
      {"late, too large to keep",
       [](std::shared_ptr<int> held) {
         return engine::EveryLateUpdateKept([held, pad = std::array<char, 200>{}](int64_t) { (void)pad; });
       },
       false},
      {"fixed", [](std::shared_ptr<int> held) { return engine::EveryFixedUpdate([held](int64_t) {}); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TestHost host;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    Subscription timer = c.start(std::move(held));
    host.Step(0.1);
    EXPECT_FALSE(watch.expired());
    if (!c.endsItself) timer.Dispose();
    host.RunFor(0.5, 0.1);
    EXPECT_TRUE(timer.IsDisposed());
    EXPECT_TRUE(watch.expired());
  }
}

// A late timer whose callable sits in the timer's block ticks in the same turn, with the same
// counts, as one holding a std::function, whether the callable fits the block or not, and stops on
// the tick that disposes it.
TEST(TimerTest, ALateTimerKeptInItsBlockTicksAsAPlainOne) {
  engine::TestHost host;
  std::vector<std::string> seen;
  Subscription kept;
  Subscription plain =
      engine::EveryLateUpdate([&](int64_t i) { seen.push_back("plain " + std::to_string(i)); });
  kept = engine::EveryLateUpdateKept([&seen, &kept](int64_t i) {
    seen.push_back("kept " + std::to_string(i));
    if (i == 1) kept.Dispose();
  });
  Subscription large = engine::EveryLateUpdateKept([&seen, pad = std::array<char, 200>{}](int64_t i) {
    seen.push_back("large " + std::to_string(i + pad[0]));
  });
  host.StepFrames(3);
  EXPECT_EQ((std::vector<std::string>{"plain 0", "kept 0", "large 0", "plain 1", "kept 1", "large 1",
                                      "plain 2", "large 2"}),
            seen);
  EXPECT_TRUE(kept.IsDisposed());
  EXPECT_FALSE(large.IsDisposed());
  plain.Dispose();
  large.Dispose();
}

TEST(EventTest, HandlersMayUnsubscribeAndSubscribeDuringDispatch) {
  engine::Event<int> changed;
  std::vector<std::string> calls;
  engine::Event<int>::Token second = 0, third = 0;
  changed.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    changed.Unsubscribe(second);  // a later handler: not called any more
    changed.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  second = changed.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  third = changed.Subscribe([&](int v) {
    calls.push_back("third " + std::to_string(v));
    changed.Unsubscribe(third);  // itself
  });
  changed.Invoke(1);
  EXPECT_EQ((std::vector<std::string>{"first 1", "third 1"}), calls);
  calls.clear();
  changed.Invoke(2);
  EXPECT_EQ((std::vector<std::string>{"first 2", "added 2"}), calls);
  EXPECT_FALSE(changed.Unsubscribe(third));
  EXPECT_EQ(3u, changed.Count());  // first and two added

  // A handler may even destroy the event it was called by.
  auto owned = std::make_unique<engine::Event<>>();
  int after = 0;
  owned->Subscribe([&] { owned.reset(); });
  owned->Subscribe([&] { ++after; });
  owned->Invoke();
  EXPECT_EQ(nullptr, owned);
  EXPECT_EQ(1, after);
}

}  // namespace

TEST(TimerTest, ChangesOnlyStreamPassesChangesAndNthFrameStreamSkipsFrames) {
  engine::TestHost host;
  int value = 5;
  std::vector<int> seen;
  Subscription changes =
      engine::EveryValueChanged<int>([&] { return value; }, [&](const int& v) { seen.push_back(v); });
  std::vector<int64_t> nth;
  int frame = 0;
  engine::EveryUpdate([&](int64_t) { ++frame; });
  Subscription third = engine::EveryNthFrame(3, [&](int64_t) { nth.push_back(frame); });
  // Frame by frame: the value the source gives on that frame.
  const int values[] = {5, 5, 7, 7, 7, 5, 9, 9, 9};
  for (int v : values) {
    value = v;
    host.StepFrames(1);
  }
  EXPECT_EQ((std::vector<int>{5, 7, 5, 9}), seen);
  EXPECT_EQ((std::vector<int64_t>{3, 6, 9}), nth);
  changes.Dispose();
  third.Dispose();
  value = 1;
  host.StepFrames(3);
  EXPECT_EQ(4u, seen.size());
  EXPECT_EQ(3u, nth.size());
}

namespace late {

// Starts a late-phase stream from its Update on the first frame and notes each call.
class Starter final : public engine::Component {
 public:
  std::vector<std::string>* seen = nullptr;
  Subscription stream;
  int frame = 0;
  void Update() override {
    ++frame;
    seen->push_back("update " + std::to_string(frame));
    if (frame == 1)
      stream = engine::EveryLateUpdate(
          [this](int64_t index) { seen->push_back("late " + std::to_string(index)); });
  }
  void LateUpdate() override { seen->push_back("lateUpdate " + std::to_string(frame)); }
};

}  // namespace late

// What a frame's updates arm to follow something is carried out at the end of that same frame,
// so the next frame's updates already see its first step.
TEST(TimerTest, ALateStreamStartedInAnUpdateFirstFiresAfterThatFramesLateUpdates) {
  engine::TestHost host;
  std::vector<std::string> seen;
  auto* starter = GameObject::Create("Follower")->AddComponent<late::Starter>();
  starter->seen = &seen;
  host.StepFrames(2);
  EXPECT_EQ(
      (std::vector<std::string>{"update 1", "lateUpdate 1", "late 0", "update 2", "lateUpdate 2", "late 1"}),
      seen);

  // Started outside a frame, or by a late stream of this frame, it waits for the next frame.
  std::vector<std::string> order;
  Subscription outside = engine::EveryLateUpdate([&](int64_t) { order.push_back("outside"); });
  Subscription inner;
  Subscription outer = engine::EveryLateUpdate([&](int64_t index) {
    order.push_back("outer " + std::to_string(index));
    if (index == 0) inner = engine::EveryLateUpdate([&](int64_t) { order.push_back("inner"); });
  });
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"outside", "outer 0"}), order);
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"outside", "outer 0", "outside", "outer 1", "inner"}), order);
  starter->stream.Dispose();
}

namespace {

// Each phase runs only its own tickers, in the order they were added; one added while a phase
// runs starts on a later round (a late one added before the frame's late phase, in that frame);
// one that returns false or throws ends alone, and the others keep their order.
TEST(TimerTest, TickersRunInTheirPhaseInTheOrderAdded) {
  engine::TestHost host;
  engine::LogCapture log;
  engine::Engine& e = host.engine();
  e.SetFixedDeltaTime(1.0 / 60.0);
  using Phase = engine::Engine::Phase;
  std::vector<std::string> heard;
  int fixedRounds = 0;
  const auto ticker = [&](Phase phase, std::string name, int rounds) {
    auto left = std::make_shared<int>(rounds);
    e.AddTicker(phase, [&heard, name, left] {
      heard.push_back(name);
      return --*left > 0;
    });
  };
  ticker(Phase::Late, "late1", 3);
  ticker(Phase::Update, "update1", 1);
  e.AddTicker(Phase::Fixed, [&] {
    heard.push_back("fixed" + std::to_string(++fixedRounds));
    return fixedRounds < 2;
  });
  e.AddTicker(Phase::Update, [&]() -> bool {
    heard.push_back("thrower");
    // Started from an update: another update ticker starts next frame, after the ones there;
    // a late one still this frame, behind late1.
    ticker(Phase::Update, "update3", 2);
    ticker(Phase::Late, "late2", 1);
    throw std::runtime_error("a timer's fault");
  });
  ticker(Phase::Update, "update2", 3);

  host.Step(1.0 / 60.0);
  EXPECT_EQ((std::vector<std::string>{"fixed1", "update1", "thrower", "update2", "late1", "late2"}), heard);
  heard.clear();
  host.Step(1.0 / 60.0);
  EXPECT_EQ((std::vector<std::string>{"fixed2", "update2", "update3", "late1"}), heard);
  heard.clear();
  host.Step(1.0 / 60.0);
  EXPECT_EQ((std::vector<std::string>{"update2", "update3", "late1"}), heard);
  heard.clear();
  host.Step(1.0 / 60.0);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(log.Contains("a timer's fault"));
}

}  // namespace
