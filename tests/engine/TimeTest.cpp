/*
 * Steps the engine by hand and checks the clocks, physics steps and timers that follow from it. A
 * frame's length is capped and scaled, then fed to an accumulator that runs as many fixed steps as
 * fit; StepCounter notes how many ran and which delta each callback saw. Time is a static front
 * for the running engine, so it gives neutral values while there is none. A first step of zero
 * length lets Start run before the timed frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/TestHost.h"
#include "engine/Time.h"

using engine::Time;

namespace {

// Counts physics steps and what the clocks read inside them.
class StepCounter : public engine::Component {
 public:
  void FixedUpdate() override {
    ++steps;
    // The same call means the fixed step here and the scaled frame in Update, so each is noted
    // from inside its own callback.
    fixedDelta = Time::deltaTime();
  }
  void Update() override { frameDelta = Time::deltaTime(); }
  int steps = 0;
  float fixedDelta = 0, frameDelta = 0;
};

TEST(TimeTest, PhysicsStepsFollowScaledTimeThroughTheAccumulator) {
  // In the carry-over case the accumulator reads 0.015, 0.03, 0.025 and 0.02, so the last three
  // frames run one step each. The stall is cut to 1/3 s, which holds 16 whole steps of 0.02.
  const struct {
    const char* what;
    double scale;
    std::vector<double> frames;
    int steps;
    double time;
  } cases[] = {
      {"one step per 0.02 s frame", 1, {0.02, 0.02, 0.02}, 3, 0.06},
      {"short frames carry over", 1, {0.015, 0.015, 0.015, 0.015}, 3, 0.06},
      {"a long frame runs several", 1, {0.1}, 5, 0.1},
      {"a stall is clamped to the maximum step", 1, {5.0}, 16, 1.0 / 3.0},
      {"double speed", 2, {0.02, 0.02}, 4, 0.08},
      {"paused", 0, {0.02, 0.5, 0.02}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::TestHost host;
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<StepCounter>();
    host.Step(0);  // Start
    host.engine().SetTimeScale(c.scale);
    double real = 0;
    for (double f : c.frames) {
      host.Step(f);
      real += f;
    }
    EXPECT_EQ(c.steps, counter->steps);
    EXPECT_NEAR(c.time, host.engine().time(), 1e-9);
    // The real clocks are not capped: after the stall they read 5 s while scaled time reads 1/3 s.
    EXPECT_NEAR(real, host.engine().unscaledTime(), 1e-9);
    EXPECT_NEAR(real, host.engine().realtimeSinceStartup(), 1e-9);
    // A paused run has no step, so fixedDelta would still be its initial 0.
    if (c.steps > 0) {
      EXPECT_FLOAT_EQ(0.02f, counter->fixedDelta);  // deltaTime inside FixedUpdate is the step
    }
    EXPECT_FLOAT_EQ(static_cast<float>(std::min(c.frames.back(), 1.0 / 3.0) * c.scale), counter->frameDelta);
    // The extra one is the zero-length step that ran Start.
    EXPECT_EQ(static_cast<int32_t>(c.frames.size()) + 1, Time::frameCount());
  }
}

TEST(TimeTest, FacadeReadsTheRunningEngine) {
  EXPECT_EQ(0.0f, Time::deltaTime());  // no engine: neutral readings
  EXPECT_EQ(1.0f, Time::timeScale());
  engine::TestHost host;
  Time::SetTimeScale(0.5f);
  Time::SetTargetFrameRate(60);
  Time::SetFixedDeltaTime(0.05f);
  // At half speed 0.1 s becomes 0.05 s of scaled time, exactly one fixed step.
  host.Step(0.1);
  EXPECT_FLOAT_EQ(0.05f, Time::deltaTime());
  EXPECT_FLOAT_EQ(0.1f, Time::unscaledDeltaTime());
  EXPECT_FLOAT_EQ(0.05f, Time::fixedTime());
  EXPECT_EQ(60, Time::targetFrameRate());
  // A negative scale is raised to zero, so time cannot run backwards.
  Time::SetTimeScale(-3);
  EXPECT_EQ(0.0f, Time::timeScale());
}

TEST(TimeTest, NestedClockScopesPutBackTheClockTheyReplaced) {
  using base::DateTime;
  using base::DateTimeKind;
  engine::ManualClock outer(DateTime(2026, 3, 1, 0, 0, 0, 0, DateTimeKind::Utc));
  engine::ManualClock inner(DateTime(2030, 7, 9, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(nullptr, engine::InstalledClock());
  {
    engine::ScopedClock first(outer);
    {
      engine::ScopedClock second(inner);
      EXPECT_EQ(inner.UtcNow(), engine::Clock().UtcNow());
    }
    // The address is compared, so the scope installs the caller's own clock, which has to outlive
    // it.
    EXPECT_EQ(&outer, engine::InstalledClock());
    EXPECT_EQ(outer.UtcNow(), engine::Clock().UtcNow());
  }
  EXPECT_EQ(nullptr, engine::InstalledClock());
}

// A replay starts from aligned clocks: runs whose frames before took different times then read the
// same times frame for frame, and a deadline the jump passed falls due on the next frame. The
// third's frames before were too short for a physics step, the fourth's took no time at all.
TEST(TimeTest, AlignedClocksStartRunsOfAnyLengthAtTheSameTimes) {
  struct Run {
    std::vector<double> before;
    double time = 0, unscaled = 0, fixed = 0;
    int steps = 0;
    bool fired = false;
  };
  Run runs[] = {{{0.013, 0.4, 0.0871}}, {{0.25, 1.9, 0.003, 0.5}}, {{0.004, 0.007}}, {{0, 0}}};
  for (Run& run : runs) {
    engine::TestHost host;
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<StepCounter>();
    host.Step(0);
    // The frames before add up to under 3 s, so only the jump to 64 can make this due.
    const engine::Subscription due = engine::Timer(30, [&run] { run.fired = true; });
    for (double f : run.before) host.Step(f);
    host.engine().AlignFixedSteps();
    host.engine().AlignClocks(64);
    EXPECT_DOUBLE_EQ(64, host.engine().time());
    // Runs arrive here with different step counts, so only steps after the alignment are compared.
    const int stepsBefore = counter->steps;
    host.Step(1.0 / 64);
    EXPECT_TRUE(run.fired);
    for (int i = 0; i < 99; ++i) host.Step(1.0 / 64);
    run.time = host.engine().time();
    run.unscaled = host.engine().unscaledTime();
    run.fixed = host.engine().fixedTime();
    run.steps = counter->steps - stepsBefore;
  }
  // 64 and 1/64 are exact in binary, so a hundred additions give 65.5625 without rounding, and
  // plain equality can replace a tolerance.
  EXPECT_EQ(64 + 100.0 / 64, runs[0].time);
  for (const Run& run : runs) {
    EXPECT_EQ(runs[0].time, run.time);
    EXPECT_EQ(runs[0].unscaled, run.unscaled);
    EXPECT_EQ(runs[0].fixed, run.fixed);
    EXPECT_EQ(runs[0].steps, run.steps);
  }
}

}  // namespace
