#pragma once

#include <cstdint>

namespace engine {

// Which clock a wait or timer measures: engine time, which the time scale slows and stops,
// or real time, which the monotonic device clock gives and nothing stops.
enum class TimeKind { Scaled, Unscaled };

// The running engine's clocks in the game's float width (zero when no engine runs).
// Inside FixedUpdate, deltaTime is the fixed step and time the physics time.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float time();
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int32_t frameCount();
  static int32_t targetFrameRate();
  static void SetTargetFrameRate(int32_t fps);
};

}  // namespace engine
