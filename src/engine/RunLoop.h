#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

// Runs an engine in real time, as the app's main loop: a frame, then a wait for the rest of
// the frame's share of a second at the target frame rate (30 frames a second when none is
// set, as on phones), until the engine is asked to quit or stop() holds.
class RunLoop {
 public:
  // sleep waits for the given seconds; the default sleeps the thread. Tools and tests pass
  // one that moves a hand-moved clock instead.
  explicit RunLoop(Engine& engine, std::function<void(double)> sleep = {});

  // Returns the number of frames run.
  int64_t Run(const std::function<bool()>& stop = {});

 private:
  Engine& engine_;
  std::function<void(double)> sleep_;
};

}  // namespace engine
