#include "core/GameUtilsTimers.h"

#include <cmath>
#include <memory>

namespace halvane::GameUtils {

namespace {
// count ticks of onTick(index) after due, then every period; completes after the last.
engine::Subscription Ticks(double due, double period, int64_t count, engine::TimeKind kind,
                           std::function<void(int64_t)> onTick, std::function<void()> onCompleted) {
  if (count <= 0) {
    if (onCompleted) onCompleted();
    return {};
  }
  auto handle = std::make_shared<engine::Subscription>();
  *handle = engine::Timer(
      due < 0 ? 0 : due, period,
      [handle, count, onTick = std::move(onTick), onCompleted = std::move(onCompleted)](int64_t index) {
        if (index >= count) return;
        if (onTick) onTick(index);
        if (index + 1 == count) {
          const engine::Subscription self = *handle;  // the callbacks may drop the caller's copy
          if (onCompleted) onCompleted();
          self.Dispose();
        }
      },
      kind);
  return *handle;
}

engine::Subscription CountDown(int32_t time, engine::TimeKind kind, std::function<void(float)> onNext,
                               std::function<void()> onCompleted) {
  return Ticks(
      0, 1, static_cast<int64_t>(time) + 1, kind,
      [time, onNext = std::move(onNext)](int64_t index) {
        if (onNext) onNext(static_cast<float>(time - index));
      },
      std::move(onCompleted));
}
}  // namespace

engine::Subscription createCountDownObservable(int32_t time, std::function<void(float)> onNext,
                                               std::function<void()> onCompleted) {
  return CountDown(time, engine::TimeKind::Scaled, std::move(onNext), std::move(onCompleted));
}

engine::Subscription createCountDownObservable_Unscaled(int32_t time, std::function<void(float)> onNext,
                                                        std::function<void()> onCompleted) {
  return CountDown(time, engine::TimeKind::Unscaled, std::move(onNext), std::move(onCompleted));
}

// The quotient is taken in double from the single-precision inputs; one lying within a relative
// 1e-4 of a whole number is that number, as such a span was meant as a whole number of periods
// and only the period's rounding keeps it short.
int64_t CountDownTicks(float time, float duration) {
  if (!(time > 0) || !std::isfinite(time) || !std::isfinite(duration)) return 0;
  const double ratio = static_cast<double>(duration) / static_cast<double>(time);
  if (!(ratio >= 1)) return 0;
  const double nearest = std::round(ratio);
  if (std::fabs(ratio - nearest) <= 1e-4 * nearest) return static_cast<int64_t>(nearest);
  return static_cast<int64_t>(std::floor(ratio));
}

engine::Subscription createCountDownObservable(float time, float duration,
                                               std::function<void(int64_t)> onNext,
                                               std::function<void()> onCompleted) {
  if (!(time > 0) || !std::isfinite(time) || !std::isfinite(duration))
    return Ticks(0, 1, 0, engine::TimeKind::Scaled, {}, std::move(onCompleted));
  const int64_t n = CountDownTicks(time, duration);
  // The first tick comes n periods before the end, so that all n ticks fall inside the span
  // (a start n seconds before the end would drop ticks whenever the period is not 1 s).
  const double due = static_cast<double>(duration) - static_cast<double>(n) * static_cast<double>(time);
  return Ticks(due, time, n, engine::TimeKind::Scaled, std::move(onNext), std::move(onCompleted));
}

engine::Subscription createTickCountObservable(int64_t count, float duration,
                                               std::function<void(int64_t)> onNext,
                                               std::function<void()> onCompleted) {
  if (count <= 0 || !(duration > 0) || !std::isfinite(duration))
    return Ticks(0, 1, 0, engine::TimeKind::Scaled, {}, std::move(onCompleted));
  const double period = static_cast<double>(duration) / static_cast<double>(count);
  return Ticks(0, period, count, engine::TimeKind::Scaled, std::move(onNext), std::move(onCompleted));
}

}  // namespace halvane::GameUtils
