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
// Emits the tick numbers 0 ... n - 1 with n = trunc(duration / time), one every `time` seconds of
// scaled time, the first after (duration - n x time) seconds (at once when that is zero or less),
// so the last tick comes one period before the end; then completes. A period of zero or less
// emits nothing and completes.
engine::Subscription createCountDownObservable(float time, float duration,
                                               std::function<void(int64_t)> onNext,
                                               std::function<void()> onCompleted = {});

}  // namespace halvane::GameUtils
