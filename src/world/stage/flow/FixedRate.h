#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "base/DateTime.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"

// The fixed-rate frames of the program's headless stage runs (--test-stage, --lobby-start,
// --auto-test).
namespace halvane::detail {

// A frame length a binary fraction holds exactly: a run's times then add up alike wherever the
// clock stood when the stage began. (At 1/60 s a timer falling due on a frame tipped either way
// by rounding, and one seed played a different fight from run to run.)
inline constexpr double FrameSeconds = 1.0 / 64.0;
inline constexpr double PlayLimitSeconds = 600;
// The game's times start the stage at the first power of two of seconds from this one that no
// clock has passed yet: exact in floats and doubles, on the frames' grid, whatever the boot took.
inline constexpr double StageClockUnit = 64;
// Frames a request may keep the run waiting on the server, at one real millisecond each.
inline constexpr int RequestWaitFrames = 30000;
// Real milliseconds the world may stand still for the answers of the server before frames run on.
inline constexpr int AnswerHoldMilliseconds = 30000;

// The run's clock as the local server in this process reads it (from its own threads): the
// device clock until a run starts, then the run's, so the server's times and the client's agree
// to the tick and the offset between them stays put.
inline std::atomic<int64_t> runUtcTicks{0};

// The frames of the run: a hand-moved clock that starts where the device clock stands, so the
// game's timers run at the fixed rate however fast the frames are computed.
class FixedRate {
 public:
  FixedRate(engine::Engine& engine, std::function<bool()> requestOut)
      : FixedRate(engine, std::move(requestOut), engine::Clock().UtcNow(),
                  engine::Clock().MonotonicSeconds()) {}
  ~FixedRate() { runUtcTicks.store(0); }
  FixedRate(const FixedRate&) = delete;
  FixedRate& operator=(const FixedRate&) = delete;

  // One frame: advancing moves the clock by one frame, waiting gives the server a real
  // millisecond and runs a frame in which no time passes. Either way, while a request is out the
  // world first stands still until its answer is in, so the answer lands on the frame after the
  // one that asked however long the server took.
  void Frame(bool advance) {
    HoldForAnswers();
    if (advance) {
      clock_.AdvanceSeconds(FrameSeconds);
      simulated_ += FrameSeconds;
      Publish();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_.Tick();
    if (afterFrame) afterFrame();
  }
  double simulated() const { return simulated_; }
  // The stage's own count starts: the lobby's frames before it are not play.
  void RestartCount() { simulated_ = 0; }
  std::function<void()> afterFrame;

 private:
  // The wall clock reads `utc` (the device's, read before this clock replaces it, so the
  // server's records carry today's time) and the monotonic clock goes on from `monotonic`,
  // rounded up to the frames' grid, so that the differences of two readings are whole frames
  // exactly, wherever the device clock stood.
  FixedRate(engine::Engine& engine, std::function<bool()> requestOut, base::DateTime utc, double monotonic)
      : engine_(engine), requestOut_(std::move(requestOut)), clock_(utc), scoped_(clock_) {
    const base::TimeSpan grid(static_cast<int64_t>(
        std::llround(std::ceil(monotonic / FrameSeconds) * FrameSeconds * base::TimeSpan::TicksPerSecond)));
    clock_.SetUtc(utc - grid);
    clock_.Advance(grid);
    Publish();
  }

  // A request still out after the hold stops holding the world until none is out, so the
  // client's own time-outs see the frames pass instead of the run standing still for good.
  void HoldForAnswers() {
    if (!requestOut_) return;
    if (!requestOut_()) {
      unanswered_ = false;
      return;
    }
    if (unanswered_) return;
    const std::shared_ptr<engine::MainThreadQueue> queue = engine_.Dispatcher();
    for (int waited = 0; waited < AnswerHoldMilliseconds && requestOut_(); ++waited) {
      queue->WaitForWork(std::chrono::milliseconds(1));
      queue->Drain();
    }
    unanswered_ = requestOut_();
  }
  void Publish() { runUtcTicks.store(clock_.UtcNow().Ticks()); }

  engine::Engine& engine_;
  std::function<bool()> requestOut_;
  engine::ManualClock clock_;
  engine::ScopedClock scoped_;
  double simulated_ = 0;
  bool unanswered_ = false;
};

}  // namespace halvane::detail
