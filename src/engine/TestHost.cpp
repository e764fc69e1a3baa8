/*
 * Drives an engine frame by frame, each step advancing the clock before the tick so that the tick
 * sees the new time.
 */
#include "engine/TestHost.h"

namespace engine {

TestHost::TestHost(base::DateTime utc, EngineOptions options)
    : clock_(utc), scopedClock_(clock_), engine_(options) {}

TestHost::~TestHost() = default;

void TestHost::Step(double seconds) {
  // The clock counts whole 100 ns ticks; the engine reads the same rounded span.
  clock_.Advance(
      base::TimeSpan(static_cast<int64_t>(std::llround(seconds * base::TimeSpan::TicksPerSecond))));
  engine_.Tick();
}

void TestHost::StepFrames(int frames, double secondsPerFrame) {
  for (int i = 0; i < frames; ++i) Step(secondsPerFrame);
}

void TestHost::RunFor(double totalSeconds, double secondsPerFrame) {
  // The 1e-9 keeps floating-point error from adding a frame; RunFor(1.0) takes 60 default steps of
  // 166,667 ticks.
  const double end = clock_.MonotonicSeconds() + totalSeconds - 1e-9;
  while (clock_.MonotonicSeconds() < end) Step(secondsPerFrame);
}

bool TestHost::RunUntil(const std::function<bool()>& done, int maxFrames, double secondsPerFrame) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(secondsPerFrame);
  }
  // Counts a condition met by the last frame.
  return done();
}

}  // namespace engine
