#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

namespace detail {
struct SubscriptionState;
}

// When a subscription bound to an object ends: when the object (or component) is destroyed,
// or already when it is disabled.
enum class EndOn { Destroy, Disable };

// The handle of a running timer or stream. Dropping the handle does not stop it; Dispose
// does, and so does the end of the object it was added to. A default-constructed handle is
// the empty subscription: already disposed. Copies share one subscription.
class Subscription {
 public:
  Subscription() = default;
  // A subscription whose Dispose runs onDispose once.
  static Subscription Create(std::function<void()> onDispose);

  void Dispose() const;
  bool IsDisposed() const;
  // Ends the subscription with the owner's life; an owner that is already gone (or, for
  // EndOn::Disable, not enabled now) ends it at once.
  const Subscription& AddTo(Object* owner, EndOn end = EndOn::Destroy) const;
  // Copies of one subscription are equal; so are any two empty handles.
  bool operator==(const Subscription& other) const { return state_ == other.state_; }

 private:
  explicit Subscription(std::shared_ptr<detail::SubscriptionState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::SubscriptionState> state_;
  friend struct TimerFactory;
};

// Reactive timers on the main loop, run after Update (fixed-step ones after FixedUpdate).
// Scaled ones measure engine time and stop while the time scale is 0; unscaled ones measure
// real time. A timer that ends (a one-shot after firing, a count-down at zero) disposes its
// subscription. An exception thrown by a callback is logged and ends the timer.

// Fires once after seconds.
Subscription Timer(double seconds, std::function<void()> onFire, TimeKind kind = TimeKind::Scaled);
// Fires after dueSeconds and then every periodSeconds, with the tick index 0, 1, 2 ...
Subscription Timer(double dueSeconds, double periodSeconds, std::function<void(int64_t)> onTick,
                   TimeKind kind = TimeKind::Scaled);
// Fires every periodSeconds, the first time after one period. A long frame fires every
// period it covered.
Subscription Interval(double periodSeconds, std::function<void(int64_t)> onTick,
                      TimeKind kind = TimeKind::Scaled);
// Every frame from the next one on, with the count of frames so far (0, 1, 2 ...).
Subscription EveryUpdate(std::function<void(int64_t)> onTick);
// Every frame from the next one on, passing the source's value on the first frame and then
// only on frames where it differs from the last value passed (a bar that redraws on change).
template <class T>
Subscription EveryValueChanged(std::function<T()> source, std::function<void(const T&)> onChange) {
  struct Last {
    bool has = false;
    T value{};
  };
  auto last = std::make_shared<Last>();
  return EveryUpdate([last, source = std::move(source), f = std::move(onChange)](int64_t) {
    T now = source();
    if (last->has && now == last->value) return;
    last->has = true;
    last->value = now;
    f(last->value);
  });
}
// Every nth frame from the next one on (frames n, 2n, 3n ... counted from the next frame),
// with the count of firings so far; n below 1 is taken as 1.
Subscription EveryNthFrame(int32_t n, std::function<void(int64_t)> onTick);
// Every frame after the frame's updates (after every LateUpdate), from this frame on when started
// before this frame's late phase, with the count of firings so far.
Subscription EveryLateUpdate(std::function<void(int64_t)> onTick);
// Every physics step from the next one on.
Subscription EveryFixedUpdate(std::function<void(int64_t)> onTick);
// Counts down from count once a period: ticks with count-1, count-2 ... 0, then onCompleted.
// Unscaled by default, as the UI's count-downs are.
Subscription CountDown(int32_t count, std::function<void(int32_t)> onTick,
                       std::function<void()> onCompleted = {}, TimeKind kind = TimeKind::Unscaled,
                       double periodSeconds = 1.0);

}  // namespace engine
