#include "engine/Subscription.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeptTimers.h"
#include "engine/Log.h"

namespace engine {

namespace detail {
// The flag every tick reads comes last, next to the timer data a timer's state adds after it.
struct SubscriptionState {
  std::function<void()> onDispose;
  std::vector<std::pair<Ref<Object>, Object::HookId>> bindings;
  bool disposed = false;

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

// Builds the timers: each is a subscription plus a ticker on the loop that checks it. The timer's
// own data (its clock, its count, its callbacks) sits in the subscription's allocation, so a tick
// reads one block rather than a chain of closures each on the heap of its own: with a thousand
// actors' timers a frame, the chain's misses were most of a tick's cost.
struct TimerFactory {
  // Body: bool(detail::SubscriptionState&), true while the timer goes on.
  template <class Body>
  struct State final : detail::SubscriptionState {
    explicit State(Body b) : body(std::move(b)) {}
    std::optional<Body> body;  // the callbacks go with the ticker, as a closure of its would
  };
  // Kept with the ticker: lets the body go when the ticker goes.
  template <class Body>
  struct Keeper {
    explicit Keeper(std::shared_ptr<State<Body>> s) : state(std::move(s)) {}
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;
    ~Keeper() { state->body.reset(); }
    std::shared_ptr<State<Body>> state;
  };

  template <class Body>
  static Subscription Start(Engine::Phase phase, Body body) {
    Engine* engine = Engine::Current();
    if (!engine) {
      WriteLog(LogLevel::Error, "A timer was started with no engine running");
      auto state = std::make_shared<detail::SubscriptionState>();
      state->disposed = true;
      return Subscription(state);
    }
    // From the objects' arenas: a state freed by one timer is the next one started takes.
    auto state = std::allocate_shared<State<Body>>(detail::ArenaAllocator<State<Body>>(), std::move(body));
    auto keeper = std::allocate_shared<Keeper<Body>>(detail::ArenaAllocator<Keeper<Body>>(), state);
    // The tick holds only the state's address, so it fits in the ticker; the keeper goes beside it,
    // held under the state's address, which the loop reads a few timers ahead to start the state's
    // lines on their way from memory.
    auto* const raw = state.get();
    engine->AddTicker(
        phase,
        [raw]() -> bool {
          if (raw->disposed) return false;
          bool more = false;
          try {
            more = (*raw->body)(*raw);
          } catch (...) {
            raw->Dispose();
            throw;  // logged by the loop
          }
          if (!more) raw->Dispose();
          return more && !raw->disposed;
        },
        std::shared_ptr<void>(std::move(keeper), static_cast<detail::SubscriptionState*>(raw)));
    return Subscription(std::move(state));
  }
};

namespace {
// Fires every period from due on, limit times (or without end when negative), calling fire with
// the tick index; onCompleted after the last.
template <class Fire>
struct Periodic {
  // What every tick reads first, then what a firing does.
  Engine* engine;
  double next;
  double period;
  int64_t limit;
  int64_t index;
  TimeKind kind;
  Fire fire;
  std::function<void()> onCompleted;

  bool operator()(detail::SubscriptionState& state) {
    const double now = engine->Now(kind);
    // Every period the frame covered fires, so a count-down keeps step with the clock.
    while (!state.disposed && now + Engine::TimeSlack >= next && (limit < 0 || index < limit)) {
      const int64_t at = index++;
      next = period > 0 ? next + period : now + 1e300;  // no period: once
      fire(at);
      if (period <= 0) break;
    }
    if (state.disposed) return false;
    if ((limit >= 0 && index >= limit) || (period <= 0 && index > 0)) {
      if (onCompleted) onCompleted();
      return false;
    }
    return true;
  }
};

template <class Fire>
Subscription StartPeriodic(double due, double period, int64_t limit, TimeKind kind, Fire fire,
                           std::function<void()> onCompleted) {
  Engine* engine = Engine::Current();
  if (!engine) {  // logs and gives a disposed one
    return TimerFactory::Start(Engine::Phase::Update, [](detail::SubscriptionState&) { return false; });
  }
  const double start = engine->Now(kind);
  return TimerFactory::Start(
      Engine::Phase::Update,
      Periodic<Fire>{engine, start + due, period, limit, 0, kind, std::move(fire), std::move(onCompleted)});
}

// The tick callbacks as the timers call them: an empty one does nothing.
struct FireIndexed {
  std::function<void(int64_t)> f;
  void operator()(int64_t index) const {
    if (f) f(index);
  }
};
struct FireOnce {
  std::function<void()> f;
  void operator()(int64_t) const {
    if (f) f();
  }
};
struct FireCountingDown {
  int32_t count;
  std::function<void(int32_t)> f;
  void operator()(int64_t index) const {
    if (f) f(count - 1 - static_cast<int32_t>(index));
  }
};

// Calls f every time the ticker runs, with the count of calls so far.
struct EveryTick {
  explicit EveryTick(std::function<void(int64_t)> onTick) : f(std::move(onTick)) {}
  int64_t index = 0;
  std::function<void(int64_t)> f;
  bool operator()(detail::SubscriptionState& state) {
    f(index++);
    return !state.disposed;
  }
};
}  // namespace

Subscription Timer(double seconds, std::function<void()> onFire, TimeKind kind) {
  return StartPeriodic(seconds, 0, 1, kind, FireOnce{std::move(onFire)}, {});
}

Subscription Timer(double dueSeconds, double periodSeconds, std::function<void(int64_t)> onTick,
                   TimeKind kind) {
  return StartPeriodic(dueSeconds, periodSeconds, -1, kind, FireIndexed{std::move(onTick)}, {});
}

Subscription Interval(double periodSeconds, std::function<void(int64_t)> onTick, TimeKind kind) {
  return StartPeriodic(periodSeconds, periodSeconds, -1, kind, FireIndexed{std::move(onTick)}, {});
}

Subscription CountDown(int32_t count, std::function<void(int32_t)> onTick, std::function<void()> onCompleted,
                       TimeKind kind, double periodSeconds) {
  if (count <= 0) return Timer(0, std::move(onCompleted), kind);
  return StartPeriodic(periodSeconds, periodSeconds, count, kind, FireCountingDown{count, std::move(onTick)},
                       std::move(onCompleted));
}

Subscription EveryUpdate(std::function<void(int64_t)> onTick) {
  return TimerFactory::Start(Engine::Phase::Update, EveryTick{std::move(onTick)});
}

Subscription EveryNthFrame(int32_t n, std::function<void(int64_t)> onTick) {
  const int64_t every = std::max<int64_t>(1, n);
  auto fired = std::make_shared<int64_t>(0);
  return EveryUpdate([every, fired, f = std::move(onTick)](int64_t frame) {
    if ((frame + 1) % every == 0) f((*fired)++);
  });
}

Subscription EveryLateUpdate(std::function<void(int64_t)> onTick) {
  return TimerFactory::Start(Engine::Phase::Late, EveryTick{std::move(onTick)});
}

namespace {
// EveryTick for a callable kept in its bytes, which the timer's state holds in its own block.
struct KeptEveryTick {
  KeptEveryTick(const detail::KeptTick& k, void* from) : kind(&k) { kind->move(body, from); }
  KeptEveryTick(KeptEveryTick&& other) noexcept : kind(other.kind), index(other.index) {
    kind->move(body, other.body);
  }
  KeptEveryTick(const KeptEveryTick&) = delete;
  KeptEveryTick& operator=(const KeptEveryTick&) = delete;
  KeptEveryTick& operator=(KeptEveryTick&&) = delete;
  ~KeptEveryTick() { kind->destroy(body); }
  bool operator()(detail::SubscriptionState& state) {
    kind->tick(body, index++);
    return !state.disposed;
  }
  const detail::KeptTick* kind;
  int64_t index = 0;
  alignas(detail::kKeptTickAlign) std::byte body[detail::kKeptTickBytes];
};
}  // namespace

Subscription detail::StartKeptLateTick(const KeptTick& kind, void* from) {
  return TimerFactory::Start(Engine::Phase::Late, KeptEveryTick(kind, from));
}

Subscription EveryFixedUpdate(std::function<void(int64_t)> onTick) {
  return TimerFactory::Start(Engine::Phase::Fixed, EveryTick{std::move(onTick)});
}

}  // namespace engine
