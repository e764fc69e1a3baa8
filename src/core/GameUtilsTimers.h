#pragma once

#include <cstdint>
#include <functional>

#include "engine/Subscription.h"

// Count-down and tick timers of the UI and of buffs, on the main loop's reactive timers. The
// caller keeps the subscription and disposes it (or binds it to an object with AddTo).
namespace halvane::GameUtils {

// Emits time, time - 1, ..., 0 (time + 1 values): the first on the next frame, then one a second
// of scaled time, so it stops while the time scale is 0; then completes.
engine::Subscription createCountDownObservable(int32_t time, std::function<void(float)> onNext,
                                               std::function<void()> onCompleted = {});
// The same on unscaled real time, unaffected by pauses of the time scale.
engine::Subscription createCountDownObservable_Unscaled(int32_t time, std::function<void(float)> onNext,
                                                        std::function<void()> onCompleted = {});
// Emits the tick numbers 0 ... n - 1, one every `time` seconds of scaled time, the first after
// (duration - n x time) seconds (at once when that is zero or less), so the last tick comes one
// period before the end; then completes. n is duration / time as a whole number: the nearest one
// when the quotient lies within a rounding error of it (a period of 1/7 s gives 7 ticks in 1 s
// although 1 / (1/7) is 6.99999 in single precision), else its whole part. A period of zero or less
// emits nothing and completes.
engine::Subscription createCountDownObservable(float time, float duration,
                                               std::function<void(int64_t)> onNext,
                                               std::function<void()> onCompleted = {});
// The n of the form above: how many ticks of `time` seconds it makes over `duration`.
int64_t CountDownTicks(float time, float duration);
// The same with the tick count given: `count` ticks of duration / count seconds each, the first at
// once, the last one period before the end. Callers that know how many ticks they want say so,
// so no division decides it. A count of zero or less, or a span that is not above zero, emits
// nothing and completes.
engine::Subscription createTickCountObservable(int64_t count, float duration,
                                               std::function<void(int64_t)> onNext,
                                               std::function<void()> onCompleted = {});

}  // namespace halvane::GameUtils
