/*
 * Paces Engine::Tick by the monotonic clock, checking for quit and stop before each frame, so a
 * run may return 0.
 */
#include "engine/RunLoop.h"

#include <chrono>
#include <thread>

#include "engine/DeviceClock.h"
#include "engine/Engine.h"

namespace engine {

RunLoop::RunLoop(Engine& engine, std::function<void(double)> sleep)
    : engine_(engine), sleep_(std::move(sleep)) {
  if (!sleep_) {
    sleep_ = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
  }
}

int64_t RunLoop::Run(const std::function<bool()>& stop) {
  int64_t frames = 0;
  while (!engine_.QuitRequested() && !(stop && stop())) {
    const double start = Clock().MonotonicSeconds();
    engine_.Tick();
    ++frames;
    const int32_t fps = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : 30;
    // At 30 fps a 10 ms tick leaves about 23 ms to wait; a 40 ms one leaves less than zero, so the
    // next starts at once.
    const double left = 1.0 / fps - (Clock().MonotonicSeconds() - start);
    if (left > 0) sleep_(left);
  }
  return frames;
}

}  // namespace engine
