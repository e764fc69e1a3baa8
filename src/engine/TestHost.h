#pragma once

#include <functional>

#include "engine/DeviceClock.h"
#include "engine/Engine.h"

namespace engine {

// An engine on a hand-moved clock, for tests and tools: Step(seconds) moves the device
// clock (wall and monotonic) by seconds and runs one frame, so engine time, real-time waits
// and the device's UTC all agree. Nothing sleeps.
class TestHost {
 public:
  explicit TestHost(base::DateTime utc = base::DateTime(2026, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc),
                    EngineOptions options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  Engine& engine() { return engine_; }
  ManualClock& clock() { return clock_; }

  // One frame after seconds of real time.
  void Step(double seconds = 1.0 / 60.0);
  void StepFrames(int frames, double secondsPerFrame = 1.0 / 60.0);
  // Frames of secondsPerFrame until at least totalSeconds have passed.
  void RunFor(double totalSeconds, double secondsPerFrame = 1.0 / 60.0);
  // Frames until done() holds (checked before each frame); false when maxFrames ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 10000,
                double secondsPerFrame = 1.0 / 60.0);

 private:
  ManualClock clock_;
  ScopedClock scopedClock_;
  Engine engine_;
};

}  // namespace engine
