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

engine::Subscription createCountDownObservable(float time, float duration,
                                               std::function<void(int64_t)> onNext,
                                               std::function<void()> onCompleted) {
  if (!(time > 0) || !std::isfinite(duration))
    return Ticks(0, 1, 0, engine::TimeKind::Scaled, {}, std::move(onCompleted));
  // Divided in single precision, as the original does: 10 / 0.1 is exactly 100 ticks there.
  const float ratio = duration / time;
  const auto n = static_cast<int64_t>(std::trunc(ratio));
  // The first tick comes n periods before the end, so that all n ticks fall inside the span
  // (a start n seconds before the end would drop ticks whenever the period is not 1 s).
  const double due = static_cast<double>(duration) - static_cast<double>(n) * static_cast<double>(time);
  return Ticks(due, time, n, engine::TimeKind::Scaled, std::move(onNext), std::move(onCompleted));
}

}  // namespace halvane::GameUtils
