/*
 * Reads the platform's clocks and keeps the process-wide pointer by which Clock() picks an
 * installed clock or the shared system one.
 */
#include "engine/DeviceClock.h"

#include <chrono>
#include <ctime>

namespace engine {

base::DateTime SystemClock::UtcNow() const {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  // A tick is 100 ns, so 1,550 ns past the epoch adds 15.
  return base::DateTime(base::DateTime::UnixEpochTicks + sinceEpoch / 100, base::DateTimeKind::Utc);
}

base::TimeSpan SystemClock::LocalOffset() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC, daylight saving included: 3600 is UTC+1.
  return base::TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * base::TimeSpan::TicksPerSecond);
}

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
SystemClock& System() {
  static SystemClock clock;
  return clock;
}
// Not owned: a clock must stay alive while installed.
DeviceClock* current = nullptr;
}  // namespace

DeviceClock& Clock() { return current ? *current : System(); }
void SetClock(DeviceClock* clock) { current = clock; }
DeviceClock* InstalledClock() { return current; }

}  // namespace engine
