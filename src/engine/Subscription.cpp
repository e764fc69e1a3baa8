#include "engine/Subscription.h"

#include <algorithm>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace detail {
struct SubscriptionState {
  bool disposed = false;
  std::function<void()> onDispose;
  std::vector<std::pair<Ref<Object>, Object::HookId>> bindings;

  void Dispose() {
    if (disposed) return;
    disposed = true;
    auto bound = std::move(bindings);
    bindings.clear();
    for (auto& [owner, id] : bound) {
      if (Object* o = owner.Get()) o->RemoveHook(id);
    }
    auto action = std::move(onDispose);
    onDispose = nullptr;
    if (action) action();
  }
};
}  // namespace detail

Subscription Subscription::Create(std::function<void()> onDispose) {
  auto state = std::make_shared<detail::SubscriptionState>();
  state->onDispose = std::move(onDispose);
  return Subscription(std::move(state));
}

void Subscription::Dispose() const {
  if (state_) state_->Dispose();
}

bool Subscription::IsDisposed() const { return !state_ || state_->disposed; }

const Subscription& Subscription::AddTo(Object* owner, EndOn end) const {
  if (IsDisposed()) return *this;
  bool alive = owner != nullptr;
  if (auto* object = dynamic_cast<GameObject*>(owner)) {
    alive = !object->IsDestroying() && (end == EndOn::Destroy || object->activeInHierarchy());
  } else if (auto* component = dynamic_cast<Component*>(owner)) {
    alive = component->gameObject() && !component->gameObject()->IsDestroying() &&
            (end == EndOn::Destroy || component->isActiveAndEnabled());
  }
  if (!alive) {
    state_->Dispose();
    return *this;
  }
  std::weak_ptr<detail::SubscriptionState> weak = state_;
  auto stop = [weak] {
    if (auto state = weak.lock()) state->Dispose();
  };
  // Disable-bound subscriptions end on destruction too (which disables first, but a
  // component that never got enabled would not be told).
  state_->bindings.emplace_back(owner, owner->AddHook(Object::Hook::Destroy, stop));
  if (end == EndOn::Disable)
    state_->bindings.emplace_back(owner, owner->AddHook(Object::Hook::Disable, stop));
  return *this;
}

// Builds the timers: each is a subscription plus a ticker on the loop that checks it.
struct TimerFactory {
  static Subscription Start(Engine::Phase phase, std::function<bool(detail::SubscriptionState&)> tick) {
    auto state = std::make_shared<detail::SubscriptionState>();
    Engine* engine = Engine::Current();
    if (!engine) {
      WriteLog(LogLevel::Error, "A timer was started with no engine running");
      state->disposed = true;
      return Subscription(state);
    }
    engine->AddTicker(phase, [state, tick = std::move(tick)]() -> bool {
      if (state->disposed) return false;
      bool more = false;
      try {
        more = tick(*state);
      } catch (...) {
        state->Dispose();
        throw;  // logged by the loop
      }
      if (!more) state->Dispose();
      return more && !state->disposed;
    });
    return Subscription(state);
  }
};

namespace {
Subscription Periodic(double due, double period, int64_t limit, TimeKind kind,
                      std::function<void(int64_t)> onTick, std::function<void()> onCompleted) {
  Engine* running = Engine::Current();
  if (!running) return TimerFactory::Start(Engine::Phase::Update, {});  // logs and gives a disposed one
  Engine& engine = *running;
  const double start = engine.Now(kind);
  struct Progress {
    double next;
    int64_t index = 0;
  };
  auto progress = std::make_shared<Progress>(Progress{start + due});
  return TimerFactory::Start(
      Engine::Phase::Update, [&engine, progress, period, limit, kind, onTick = std::move(onTick),
                              onCompleted = std::move(onCompleted)](detail::SubscriptionState& state) {
        const double now = engine.Now(kind);
        // Every period the frame covered fires, so a count-down keeps step with the clock.
        while (!state.disposed && now + Engine::TimeSlack >= progress->next &&
               (limit < 0 || progress->index < limit)) {
          const int64_t index = progress->index++;
          progress->next = period > 0 ? progress->next + period : now + 1e300;  // no period: once
          if (onTick) onTick(index);
          if (period <= 0) break;
        }
        if (state.disposed) return false;
        if ((limit >= 0 && progress->index >= limit) || (period <= 0 && progress->index > 0)) {
          if (onCompleted) onCompleted();
          return false;
        }
        return true;
      });
}
}  // namespace

Subscription Timer(double seconds, std::function<void()> onFire, TimeKind kind) {
  return Periodic(seconds, 0, 1, kind,
                  [f = std::move(onFire)](int64_t) {
                    if (f) f();
                  },
                  {});
}

Subscription Timer(double dueSeconds, double periodSeconds, std::function<void(int64_t)> onTick,
                   TimeKind kind) {
  return Periodic(dueSeconds, periodSeconds, -1, kind, std::move(onTick), {});
}

Subscription Interval(double periodSeconds, std::function<void(int64_t)> onTick, TimeKind kind) {
  return Periodic(periodSeconds, periodSeconds, -1, kind, std::move(onTick), {});
}

Subscription CountDown(int32_t count, std::function<void(int32_t)> onTick, std::function<void()> onCompleted,
                       TimeKind kind, double periodSeconds) {
  if (count <= 0) return Timer(0, std::move(onCompleted), kind);
  return Periodic(
      periodSeconds, periodSeconds, count, kind,
      [count, f = std::move(onTick)](int64_t index) {
        if (f) f(count - 1 - static_cast<int32_t>(index));
      },
      std::move(onCompleted));
}

Subscription EveryUpdate(std::function<void(int64_t)> onTick) {
  auto index = std::make_shared<int64_t>(0);
  return TimerFactory::Start(Engine::Phase::Update,
                             [index, f = std::move(onTick)](detail::SubscriptionState& state) {
                               f((*index)++);
                               return !state.disposed;
                             });
}

Subscription EveryNthFrame(int32_t n, std::function<void(int64_t)> onTick) {
  const int64_t every = std::max<int64_t>(1, n);
  auto fired = std::make_shared<int64_t>(0);
  return EveryUpdate([every, fired, f = std::move(onTick)](int64_t frame) {
    if ((frame + 1) % every == 0) f((*fired)++);
  });
}

Subscription EveryLateUpdate(std::function<void(int64_t)> onTick) {
  auto index = std::make_shared<int64_t>(0);
  return TimerFactory::Start(Engine::Phase::Late,
                             [index, f = std::move(onTick)](detail::SubscriptionState& state) {
                               f((*index)++);
                               return !state.disposed;
                             });
}

Subscription EveryFixedUpdate(std::function<void(int64_t)> onTick) {
  auto index = std::make_shared<int64_t>(0);
  return TimerFactory::Start(Engine::Phase::Fixed,
                             [index, f = std::move(onTick)](detail::SubscriptionState& state) {
                               f((*index)++);
                               return !state.disposed;
                             });
}

}  // namespace engine
