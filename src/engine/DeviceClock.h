#pragma once

#include <cmath>

#include "base/DateTime.h"

namespace engine {

// The device's wall clocks, injected so tests move time by hand. UTC now, the local zone
// offset (local = UTC + offset) and a monotonic reading in seconds for real-time waits.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  virtual base::DateTime UtcNow() const = 0;
  virtual base::TimeSpan LocalOffset() const = 0;
  virtual double MonotonicSeconds() const = 0;

  base::DateTime LocalNow() const { return (UtcNow() + LocalOffset()).WithKind(base::DateTimeKind::Local); }
};

// The system clock: the real UTC time, the process's zone offset, steady_clock.
class SystemClock final : public DeviceClock {
 public:
  base::DateTime UtcNow() const override;
  base::TimeSpan LocalOffset() const override;
  double MonotonicSeconds() const override;
};

// A clock that only moves when told to.
class ManualClock final : public DeviceClock {
 public:
  explicit ManualClock(base::DateTime utc = base::DateTime(2026, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc),
                       base::TimeSpan offset = {})
      : utc_(utc.WithKind(base::DateTimeKind::Utc)), offset_(offset) {}
  base::DateTime UtcNow() const override { return utc_; }
  base::TimeSpan LocalOffset() const override { return offset_; }
  double MonotonicSeconds() const override {
    return static_cast<double>(monotonicTicks_) / base::TimeSpan::TicksPerSecond;
  }

  void SetUtc(base::DateTime utc) { utc_ = utc.WithKind(base::DateTimeKind::Utc); }
  void SetOffset(base::TimeSpan offset) { offset_ = offset; }
  // Moves both the wall clock and the monotonic clock.
  void Advance(base::TimeSpan span) {
    utc_ = utc_ + span;
    monotonicTicks_ += span.Ticks();
  }
  // The same by seconds, to the nearest 100 ns tick (TimeSpan::FromSeconds keeps whole
  // milliseconds only).
  void AdvanceSeconds(double seconds) {
    Advance(base::TimeSpan(static_cast<int64_t>(std::llround(seconds * base::TimeSpan::TicksPerSecond))));
  }

 private:
  base::DateTime utc_;
  base::TimeSpan offset_;
  int64_t monotonicTicks_ = 0;  // whole ticks, so stepped readings add up exactly
};

// The clock the game reads. Defaults to the system clock; tests install a ManualClock and put
// the old one back with ScopedClock.
DeviceClock& Clock();
void SetClock(DeviceClock* clock);  // nullptr restores the system clock
DeviceClock* InstalledClock();      // the clock SetClock installed; nullptr for the system clock

class ScopedClock {
 public:
  // Scopes nest: each puts back the clock it replaced, not the system clock.
  explicit ScopedClock(DeviceClock& clock) : previous_(InstalledClock()) { SetClock(&clock); }
  ~ScopedClock() { SetClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  DeviceClock* previous_;
};

}  // namespace engine
