#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <cxxabi.h>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/LayoutInputs.h"

namespace engine {

namespace {

Engine* current = nullptr;

// The frame-callback list a dispatch is walking (one at a time: callbacks can't run a frame), and
// whether a component of it went out meanwhile.
struct Dispatching {
  const Engine* engine = nullptr;
  int list = -1;
  bool dropped = false;
  bool moved = false;  // a subtree of its components moved: they are placed again after it
} dispatching;

// Rounds of follow-up work (a Start that enables more, an OnDestroy that destroys more)
// before a frame gives up on a chain that feeds itself.
constexpr int kMaxRounds = 64;

std::string TypeName(const Object& object) {
  const char* mangled = typeid(object).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

void Walk(GameObject* object, const std::function<bool(GameObject*)>& visit);

void WalkChildren(GameObject* object, const std::function<bool(GameObject*)>& visit) {
  for (size_t i = 0; i < object->childCount(); ++i) Walk(object->GetChild(i), visit);
}

// Pre-order; visit returns false to skip the subtree.
void Walk(GameObject* object, const std::function<bool(GameObject*)>& visit) {
  if (visit(object)) WalkChildren(object, visit);
}

}  // namespace

// --- construction

Engine::Engine(EngineOptions options)
    : previous_(current),
      fixedDeltaTime_(options.fixedDeltaTime > 0 ? options.fixedDeltaTime : 0.02),
      maximumDeltaTime_(options.maximumDeltaTime > 0 ? options.maximumDeltaTime : 1.0 / 3.0),
      dispatcher_(std::make_shared<MainThreadQueue>()) {
  current = this;
  startMonotonic_ = lastMonotonic_ = Clock().MonotonicSeconds();
  dontDestroy_.reset(new Scene("DontDestroyOnLoad", -1));
  dontDestroy_->loaded_ = true;
  auto first = std::unique_ptr<Scene>(new Scene("Untitled", nextSceneHandle_++));
  first->loaded_ = true;
  active_ = first.get();
  scenes_.push_back(std::move(first));
}

Engine::~Engine() {
  shuttingDown_ = true;
  // Objects go first, with their OnDisable and OnDestroy, while the engine still runs.
  while (!scenes_.empty()) UnloadNow(scenes_.back().get());
  UnloadNow(dontDestroy_.get());
  // Then every task still suspended: their waits go without resuming, their frames are freed.
  for (int round = 0; round < kMaxRounds && (!waits_.empty() || HasTickers() || !frames_.empty()); ++round) {
    // Each list is emptied from a copy of its own: what a wait's condition or a timer holds may,
    // as it goes, start another wait or timer, which lands in the list for the next round.
    {
      auto dying = std::move(waits_);
      waits_.clear();
    }
    for (std::vector<Ticker>& list : tickers_) {
      auto dying = std::move(list);
      list.clear();
    }
    {
      auto dying = std::move(pendingStart_);
      pendingStart_.clear();
    }
    while (!frames_.empty()) {
      void* address = *frames_.begin();
      frames_.erase(frames_.begin());
      std::coroutine_handle<>::from_address(address).destroy();
    }
  }
  // Services last, newest first: their objects are gone and no timer can reach them now.
  while (!services_.empty()) services_.pop_back();
  current = previous_;
}

Engine* Engine::Current() { return current; }

Engine& Engine::Get() {
  if (!current) {
    std::fprintf(stderr, "engine: no engine is running\n");
    std::abort();
  }
  return *current;
}

void Engine::SetFixedDeltaTime(double seconds) {
  if (seconds > 0) fixedDeltaTime_ = seconds;
}

void Engine::SetMaximumDeltaTime(double seconds) {
  if (seconds > 0) maximumDeltaTime_ = seconds;
}

void Engine::AlignClocks(double unit) {
  if (!(unit > 0)) return;
  // A clock still at zero moves too: a boot too short for a physics step left the physics time
  // there while the game time had moved on, and the run's fixed steps then read times 64 s
  // behind its frames (a search's next time set from one was due at once for a minute).
  const auto up = [unit](double t) { return std::max(unit, std::ceil(t / unit) * unit); };
  time_ = up(time_);
  unscaledTime_ = up(unscaledTime_);
  fixedTime_ = up(fixedTime_);
  lastMonotonic_ = Clock().MonotonicSeconds();
}

double Engine::realtimeSinceStartup() const { return Clock().MonotonicSeconds() - startMonotonic_; }

// --- callbacks

template <class F>
void Engine::Call(Component* component, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error,
             std::string("Exception in ") + what + " of " + TypeName(*component) + ": " + e.what());
  } catch (...) {
    WriteLog(LogLevel::Error, std::string("Exception in ") + what + " of " + TypeName(*component));
  }
}

void Engine::Reconcile(Component* c) {
  if (!c || c == c->gameObject_->transform_) return;
  Ref<Component> ref(c);
  // Each round makes one callback; the callback may change the state again (a component that
  // disables itself in OnEnable), so look again until nothing is owed.
  for (int round = 0; round < kMaxRounds && ref; ++round) {
    const bool active = c->gameObject_->activeInHierarchy_;
    if (!c->awoken_) {
      if (!active || c->destroying_) return;
      if (deferDepth_ > 0) {
        deferred_.push_back(ref);
        return;
      }
      c->awoken_ = true;
      Call(c, "Awake", [c] { c->Awake(); });
      continue;
    }
    const bool want = active && c->enabled_ && !c->destroying_;
    if (want == c->enableNotified_) return;
    c->enableNotified_ = want;
    if (want) {
      if (c->frameCallbacks_ && c->started_) AddToDispatch(c);
    } else if (dispatching.engine == this && c->dispatchSlot_[dispatching.list] >= 0) {
      // The list a dispatch is walking keeps a component switched off: it was due when the
      // dispatch began, so it is still called if switched on again before its turn. The
      // dispatch's end takes out those still off; the other lists lose it at once.
      const int walking = dispatching.list;
      const int32_t slot = c->dispatchSlot_[walking];
      c->dispatchSlot_[walking] = -1;
      DropFromDispatch(c);
      c->dispatchSlot_[walking] = slot;
      dispatching.dropped = true;
    } else {
      DropFromDispatch(c);
    }
    if (want) {
      if (!c->started_) pendingStart_.push_back(ref);
      Call(c, "OnEnable", [c] { c->OnEnable(); });
    } else {
      Call(c, "OnDisable", [c] { c->OnDisable(); });
      if (ref) c->RunHooks(Object::Hook::Disable);
    }
  }
}

Engine::DeferAwake::DeferAwake() : engine_(Engine::Get()) { ++engine_.deferDepth_; }

Engine::DeferAwake::~DeferAwake() {
  if (--engine_.deferDepth_ > 0) return;
  auto due = std::move(engine_.deferred_);
  engine_.deferred_.clear();
  for (auto& ref : due) {
    if (ref) engine_.Reconcile(ref.Get());
  }
}

void Engine::HierarchyChanged(GameObject* top) {
  std::vector<Ref<GameObject>> changed;
  std::vector<Ref<GameObject>> deactivated;
  const bool parentActive = top->parent_ ? top->parent_->activeInHierarchy_ : true;
  const auto update = [&](auto& self, GameObject* o, bool above) -> void {
    const bool now = above && o->activeSelf_;
    if (now != o->activeInHierarchy_) {
      o->activeInHierarchy_ = now;
      changed.emplace_back(o);
      if (!now) deactivated.emplace_back(o);
    }
    for (auto& child : o->children_) self(self, child.get(), now);
  };
  update(update, top, parentActive);
  if (changed.empty()) return;
  // The lists follow by the components' own reconciling: those switched on wait to be placed,
  // those switched off leave their places.
  std::vector<Ref<Component>> components;
  for (auto& o : changed) {
    for (auto& c : o->components_) components.emplace_back(c.get());
  }
  for (auto& c : components) {
    if (c) Reconcile(c.Get());
  }
  for (auto& o : deactivated) {
    if (o && !o->activeInHierarchy_) o->RunHooks(Object::Hook::Disable);
  }
}

void Engine::CollectComponents(bool (*want)(const Component&), std::vector<Ref<Component>>& out) const {
  auto visit = [&](GameObject* o) {
    if (!o->activeInHierarchy()) return false;
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->GetComponentAt(i);
      if (c != o->transform() && want(*c)) out.emplace_back(c);
    }
    return true;
  };
  for (const auto& scene : scenes_) {
    for (const auto& root : scene->roots_) Walk(root.get(), visit);
  }
  for (const auto& root : dontDestroy_->roots_) Walk(root.get(), visit);
}

void Engine::RebuildDispatchLists() {
  dispatchDirty_ = false;
  dispatchAdds_.clear();  // the walk finds them in their places
  for (int k = 0; k < 3; ++k) {
    for (Component* c : dispatch_[k]) {
      if (c) c->dispatchSlot_[k] = -1;
    }
    dispatch_[k].clear();
  }
  auto visit = [this](auto& self, GameObject* o) -> void {
    if (!o->activeInHierarchy_) return;
    for (const auto& owned : o->components_) {
      Component* c = owned.get();
      if (!c->frameCallbacks_ || !c->enableNotified_ || !c->started_ || c == o->transform_) continue;
      for (int k = 0; k < 3; ++k) {
        if (!(c->frameCallbacks_ & (1 << k))) continue;
        c->dispatchSlot_[k] = static_cast<int32_t>(dispatch_[k].size());
        dispatch_[k].push_back(c);
      }
    }
    for (const auto& child : o->children_) self(self, child.get());
  };
  for (const auto& scene : scenes_) {
    for (const auto& root : scene->roots_) visit(visit, root.get());
  }
  for (const auto& root : dontDestroy_->roots_) visit(visit, root.get());
}

void Engine::AddToDispatch(Component* component) { dispatchAdds_.emplace_back(component); }

bool Engine::HoldsDispatched(const GameObject* top) {
  for (const auto& owned : top->components_) {
    const Component* c = owned.get();
    if (c->dispatchSlot_[0] >= 0 || c->dispatchSlot_[1] >= 0 || c->dispatchSlot_[2] >= 0) return true;
  }
  for (const auto& child : top->children_) {
    if (HoldsDispatched(child.get())) return true;
  }
  return false;
}

// Puts the components that came in since the last dispatch where a rebuild's walk would put them.
// Each list is kept in the walk's order (scenes in order, those kept across loads last; each tree
// depth first, an object's components before its children's), so a newcomer's place is found by
// a binary search with a comparison of two components' places in the tree.
void Engine::PlaceDispatchAdds() {
  const auto sceneRank = [this](const Scene* scene) {
    size_t rank = 0;
    while (rank < scenes_.size() && scenes_[rank].get() != scene) ++rank;
    return rank;  // the kept-across-loads scene, last
  };
  const auto depthOf = [](const GameObject* o) {
    size_t depth = 0;
    for (; o->parent_; o = o->parent_) ++depth;
    return depth;
  };
  // Whether object a comes before object b (a != b) in the walk.
  const auto objectBefore = [&](const GameObject* a, const GameObject* b) {
    size_t da = depthOf(a), db = depthOf(b);
    for (; da > db; --da) a = a->parent_;
    if (a == b) return false;  // b holds a: b comes first
    for (; db > da; --db) b = b->parent_;
    if (a == b) return true;  // a holds b
    while (a->parent_ != b->parent_) a = a->parent_, b = b->parent_;
    if (!a->parent_ && a->scene_ != b->scene_) return sceneRank(a->scene_) < sceneRank(b->scene_);
    const auto& siblings = a->parent_ ? a->parent_->children_ : a->scene_->roots_;
    for (const auto& s : siblings) {
      if (s.get() == a) return true;
      if (s.get() == b) return false;
    }
    return false;
  };
  const auto before = [&](const Component* x, const Component* y) {
    if (x == y) return false;
    const GameObject* a = x->gameObject_;
    const GameObject* b = y->gameObject_;
    if (a != b) return objectBefore(a, b);
    for (const auto& c : a->components_) {
      if (c.get() == x) return true;
      if (c.get() == y) return false;
    }
    return false;
  };
  // What a rebuild's walk would list: started, switched on, on an active object.
  const auto listable = [](const Component* c) {
    return c && c->frameCallbacks_ && c->enableNotified_ && c->started_ && c != c->gameObject_->transform_ &&
           c->gameObject_->activeInHierarchy_;
  };

  auto& fresh = dispatchFresh_;
  fresh.clear();
  for (const Ref<Component>& ref : dispatchAdds_) {
    Component* c = ref.Get();
    if (listable(c)) fresh.push_back(c);
  }
  dispatchAdds_.clear();
  if (fresh.empty()) return;
  std::sort(fresh.begin(), fresh.end(), before);
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());

  for (int k = 0; k < 3; ++k) {
    auto& list = dispatch_[k];
    auto& merged = dispatchMerged_;
    merged.clear();
    size_t from = 0;  // the next of the list's entries to copy
    bool any = false;
    for (Component* c : fresh) {
      if (!(c->frameCallbacks_ & (1 << k)) || c->dispatchSlot_[k] >= 0) continue;
      if (!any) {
        // Holes out first, so the search compares only components.
        std::erase(list, nullptr);
        merged.reserve(list.size() + fresh.size());
        any = true;
      }
      const auto at =
          std::upper_bound(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(), c, before);
      const auto to = static_cast<size_t>(at - list.begin());
      merged.insert(merged.end(), list.begin() + static_cast<std::ptrdiff_t>(from), at);
      merged.push_back(c);
      from = to;
    }
    if (!any) continue;
    merged.insert(merged.end(), list.begin() + static_cast<std::ptrdiff_t>(from), list.end());
    list.swap(merged);
    for (size_t i = 0; i < list.size(); ++i) list[i]->dispatchSlot_[k] = static_cast<int32_t>(i);
  }
}

void Engine::DropFromDispatch(Component* c) {
  for (int k = 0; k < 3; ++k) {
    const int32_t slot = c->dispatchSlot_[k];
    if (slot < 0) continue;
    auto& list = dispatch_[k];
    if (static_cast<size_t>(slot) < list.size() && list[static_cast<size_t>(slot)] == c)
      list[static_cast<size_t>(slot)] = nullptr;
    c->dispatchSlot_[k] = -1;
  }
}

void Engine::Dispatch(int list, const char* what, void (Component::*callback)()) {
  if (dispatchDirty_) {
    RebuildDispatchLists();
  } else if (!dispatchAdds_.empty()) {
    PlaceDispatchAdds();
  }
  // By index: a callback may leave holes (a component destroyed) but never grows the list, since
  // a component coming in waits for the next dispatch's rebuild.
  auto& due = dispatch_[list];
  const Dispatching outer = dispatching;
  dispatching = {this, list, false, false};
  // The loop is made once for each of the three callbacks, so that it calls each component
  // through its class's table directly rather than through the member pointer.
  const auto walk = [&](auto call) {
    for (size_t i = 0; i < due.size(); ++i) {
      // The components lie wherever they were made, and a big scene's are out of the caches by
      // the next frame: one a few places on is asked for now, so it is there when its turn comes
      // (a hole's null too: a prefetch never faults, and testing for it costs more than it saves).
      if (i + 4 < due.size()) __builtin_prefetch(due[i + 4]);
      Component* c = due[i];
      if (!c || !c->enableNotified_) continue;  // destroyed or disabled by an earlier callback
      // The call itself is made here, in the loop, as this runs for every component of the list;
      // what it throws is logged by Call as any callback's throw, handed on from the handler.
      try {
        call(c);
      } catch (...) {
        Call(c, what, [] { throw; });
      }
    }
  };
  if (callback == &Component::FixedUpdate) {
    walk([](Component* c) { c->FixedUpdate(); });
  } else if (callback == &Component::Update) {
    walk([](Component* c) { c->Update(); });
  } else if (callback == &Component::LateUpdate) {
    walk([](Component* c) { c->LateUpdate(); });
  } else {
    walk([callback](Component* c) { (c->*callback)(); });
  }
  if (dispatching.dropped) {
    for (Component*& c : due) {
      if (c && !c->enableNotified_) {
        c->dispatchSlot_[list] = -1;
        c = nullptr;
      }
    }
  }
  if (dispatching.moved) {
    // The moved ones wait among the adds; one that is there without having moved is placed
    // again where it stands.
    for (const Ref<Component>& ref : dispatchAdds_) {
      Component* c = ref.Get();
      if (!c) continue;
      const int32_t slot = c->dispatchSlot_[list];
      if (slot < 0 || static_cast<size_t>(slot) >= due.size() || due[static_cast<size_t>(slot)] != c)
        continue;
      due[static_cast<size_t>(slot)] = nullptr;
      c->dispatchSlot_[list] = -1;
    }
  }
  dispatching = outer;
}

void Engine::RunStarts() {
  for (int round = 0; round < kMaxRounds && !pendingStart_.empty(); ++round) {
    auto due = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : due) {
      Component* c = ref.Get();
      // A component disabled before its Start is queued again by its next OnEnable.
      if (!c || c->started_ || !c->enableNotified_) continue;
      c->started_ = true;
      if (c->frameCallbacks_) AddToDispatch(c);
      Call(c, "Start", [c] { c->Start(); });
    }
  }
}

void Engine::Broadcast(const char* what, const std::function<void(Component&)>& call) {
  std::vector<Ref<Component>> due;
  CollectComponents([](const Component& c) { return c.awoken_ && !c.destroying_; }, due);
  for (auto& ref : due) {
    if (Component* c = ref.Get()) Call(c, what, [&] { call(*c); });
  }
}

void Engine::SetApplicationPaused(bool paused) {
  paused_ = paused;
  Broadcast("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
  try {
    applicationPaused.Invoke(paused);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Exception in a pause handler: ") + e.what());
  }
}

void Engine::SetApplicationFocus(bool focused) {
  focused_ = focused;
  Broadcast("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
  try {
    applicationFocused.Invoke(focused);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Exception in a focus handler: ") + e.what());
  }
}

void Engine::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
  try {
    applicationQuitting.Invoke();
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Exception in a quit handler: ") + e.what());
  }
}

// --- frames

void Engine::Tick() {
  if (inFrame_) {
    WriteLog(LogLevel::Error, "Engine: Tick called inside a frame");
    return;
  }
  const double now = Clock().MonotonicSeconds();
  const double real = now > lastMonotonic_ ? now - lastMonotonic_ : 0;
  lastMonotonic_ = now;
  RunFrame(real);
}

void Engine::RunFrame(double real) {
  inFrame_ = true;
  lateTickersRan_ = false;
  ++frameCount_;
  unscaledDeltaTime_ = real;
  unscaledTime_ += real;
  deltaTime_ = std::min(real, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;

  RunStarts();
  accumulator_ += deltaTime_;
  // A little slack so that steps of exactly the fixed length are not lost to rounding.
  while (accumulator_ + 1e-9 >= fixedDeltaTime_) {
    accumulator_ -= fixedDeltaTime_;
    ++fixedStepCount_;
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    RunStarts();
    Dispatch(0, "FixedUpdate", &Component::FixedUpdate);
    ResumeWaits(0);
    RunTickers(Phase::Fixed);
    inFixedStep_ = false;
  }
  if (accumulator_ < 0) accumulator_ = 0;

  dispatcher_->Drain();
  RunStarts();
  Dispatch(1, "Update", &Component::Update);
  ResumeWaits(1);
  RunTickers(Phase::Update);
  Dispatch(2, "LateUpdate", &Component::LateUpdate);
  lateTickersRan_ = true;
  RunTickers(Phase::Late);
  ResumeWaits(2);
  ProcessDestroyQueue();
  ProcessSceneOps();
  ProcessDestroyQueue();
  inFrame_ = false;
}

void Engine::AddWait(detail::Wait wait) {
  wait.frame = frameCount_;
  wait.fixedStep = fixedStepCount_;
  if (wait.kind == detail::Wait::Kind::Delay) wait.deadline += Now(wait.time);
  waits_.push_back(std::move(wait));
}

// phase 0: a physics step, 1: after Update, 2: the end of the frame.
void Engine::ResumeWaits(int phase) {
  if (waits_.empty()) return;
  using Kind = detail::Wait::Kind;
  // The waits not yet due stay in `pending`, moved to its front in order; the waits the resumed
  // tasks start meanwhile go into a kept empty list, and follow them. No list is allocated anew.
  auto pending = std::move(waits_);
  waits_ = std::move(waitsKept_);
  waits_.clear();
  size_t kept = 0;
  for (auto& w : pending) {
    bool due = false;
    std::exception_ptr error;
    if (phase == 1 && w.token.IsCancellationRequested()) {
      due = true;
      error = std::make_exception_ptr(OperationCanceledException());
    } else {
      switch (w.kind) {
        case Kind::FixedStep:
          due = phase == 0 && w.fixedStep < fixedStepCount_;
          break;
        case Kind::NextFrame:
          due = phase == 1 && w.frame < frameCount_;
          break;
        case Kind::Delay:
          due = phase == 1 && w.frame < frameCount_ && Now(w.time) + TimeSlack >= w.deadline;
          break;
        case Kind::EndOfFrame:
          due = phase == 2 && w.frame <= frameCount_;
          break;
        case Kind::Until:
          if (phase == 1 && w.frame < frameCount_) {
            try {
              due = w.until();
            } catch (...) {
              due = true;
              error = std::current_exception();
            }
          }
          break;
      }
    }
    if (due) {
      auto resume = std::move(w.resume);
      resume(error);
    } else {
      // Swapped, so what a resumed wait leaves goes at the end, with the list's other leftovers.
      if (&pending[kept] != &w) std::swap(pending[kept], w);
      ++kept;
    }
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
  for (auto& w : waits_) pending.push_back(std::move(w));
  waits_.clear();
  waitsKept_ = std::move(waits_);
  waits_ = std::move(pending);
}

double Engine::SecondsUntilDue(double poll) const {
  if (!pendingStart_.empty() || !sceneOps_.empty()) return 0;
  using Kind = detail::Wait::Kind;
  double due = std::numeric_limits<double>::infinity();
  for (const auto& w : waits_) {
    if (w.token.IsCancellationRequested()) return 0;
    switch (w.kind) {
      case Kind::NextFrame:
      case Kind::EndOfFrame:
        return 0;
      case Kind::FixedStep:
        // Scaled time owes the step once the accumulator reaches a whole one.
        if (timeScale_ <= 0) break;
        due = std::min(due, std::max(0.0, (fixedDeltaTime_ - accumulator_) / timeScale_));
        break;
      case Kind::Delay: {
        const double left = w.deadline - Now(w.time);
        if (left <= TimeSlack) return 0;
        if (w.time == TimeKind::Scaled) {
          if (timeScale_ > 0) due = std::min(due, left / timeScale_);
        } else {
          due = std::min(due, left);
        }
        break;
      }
      case Kind::Until:
        due = std::min(due, poll);
        break;
    }
  }
  return due;
}

void Engine::AddTicker(Phase phase, std::function<bool()> tick, std::shared_ptr<void> hold) {
  int64_t since = phase == Phase::Fixed ? fixedStepCount_ : frameCount_;
  if (phase == Phase::Late && inFrame_ && !lateTickersRan_) --since;
  tickers_[static_cast<size_t>(phase)].push_back({since, std::move(tick), std::move(hold)});
}

void Engine::RunTickers(Phase phase) {
  std::vector<Ticker>& list = tickers_[static_cast<size_t>(phase)];
  if (list.empty()) return;
  // As with the waits: the timers that go on are moved to the front of `pending` in order, then
  // those of this phase started meanwhile follow, with no list allocated anew. One started for
  // another phase goes to that phase's list, behind the ones already there, as it would in turn.
  auto pending = std::move(list);
  list = std::move(tickersKept_);
  list.clear();
  size_t kept = 0;
  const int64_t now = phase == Phase::Fixed ? fixedStepCount_ : frameCount_;
  // A timer's state is held under its own address (see TimerFactory), with its callbacks: the
  // timers tick in the order they were started, not the order their states lie in, so with a
  // thousand actors' timers each state is a miss. The first lines of a state are asked for a few
  // timers ahead.
  constexpr size_t kAhead = 4;
  const size_t count = pending.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      if (const auto* ahead = static_cast<const char*>(pending[i + kAhead].hold.get())) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        __builtin_prefetch(ahead + 128);
      }
    }
    Ticker& t = pending[i];
    bool more = true;
    if (t.since < now) {
      try {
        more = t.tick();
      } catch (const std::exception& e) {
        more = false;
        WriteLog(LogLevel::Error, std::string("Exception in a timer: ") + e.what());
      } catch (...) {
        more = false;
        WriteLog(LogLevel::Error, "Exception in a timer");
      }
    }
    if (more) {
      if (&pending[kept] != &t) std::swap(pending[kept], t);
      ++kept;
    }
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
  for (auto& t : list) pending.push_back(std::move(t));
  list.clear();
  tickersKept_ = std::move(list);
  list = std::move(pending);
}

// --- destruction

void Engine::Destroy(Object* target, double delay) {
  if (!target) return;
  if (delay > 0) {
    Ref<Object> ref(target);
    const double due = time_ + delay;
    AddTicker(Phase::Update, [this, ref, due] {
      if (!ref) return false;
      if (time_ + TimeSlack < due) return true;
      Destroy(ref.Get());
      return false;
    });
    return;
  }
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    if (object->destroying_) return;
    object->destroying_ = true;
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    if (component == component->gameObject()->transform()) {
      WriteLog(LogLevel::Error, "Destroying a Transform is not allowed; destroy its GameObject");
      return;
    }
  }
  destroyQueue_.emplace_back(target);
}

void Engine::DestroyImmediate(Object* target) {
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    DestroyNow(object);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    if (component == component->gameObject()->transform()) {
      WriteLog(LogLevel::Error, "Destroying a Transform is not allowed; destroy its GameObject");
      return;
    }
    DestroyNow(component);
  }
}

void Engine::ProcessDestroyQueue() {
  for (int round = 0; round < kMaxRounds && !destroyQueue_.empty(); ++round) {
    auto due = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : due) {
      Object* target = ref.Get();
      if (!target) continue;
      if (auto* object = dynamic_cast<GameObject*>(target)) {
        DestroyNow(object);
      } else if (auto* component = dynamic_cast<Component*>(target)) {
        DestroyNow(component);
      }
    }
  }
}

void Engine::DestroyNow(GameObject* object) {
  Ref<GameObject> ref(object);
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Component>> components;
  const auto collect = [&](auto& self, GameObject* o) -> void {
    o->destroying_ = true;
    objects.emplace_back(o);
    for (auto& c : o->components_) {
      if (c->destroying_) continue;  // already on its way out
      c->destroying_ = true;
      components.emplace_back(c.get());
    }
    for (auto& child : o->children_) self(self, child.get());
  };
  collect(collect, object);
  for (auto& c : components) {
    if (c) Reconcile(c.Get());
  }
  for (auto& o : objects) {
    if (o && o->activeInHierarchy_) o->RunHooks(Object::Hook::Disable);
  }
  for (auto& c : components) {
    Component* raw = c.Get();
    if (raw && raw->awoken_ && !raw->destroyed_) {
      raw->destroyed_ = true;
      Call(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
    }
  }
  for (auto& c : components) {
    if (c) c->RunHooks(Object::Hook::Destroy);
  }
  for (auto& o : objects) {
    if (!o) continue;
    o->RunHooks(Object::Hook::Destroy);
    if (o && o->destroyToken_) o->destroyToken_->Cancel();
  }
  if (ref) Detach(object).reset();
}

void Engine::DestroyNow(Component* component) {
  if (component->destroying_) return;
  Ref<Component> ref(component);
  component->destroying_ = true;
  Reconcile(component);
  if (ref && component->awoken_ && !component->destroyed_) {
    component->destroyed_ = true;
    Call(component, "OnDestroy", [component] { component->OnDestroy(); });
  }
  if (ref) component->RunHooks(Object::Hook::Destroy);
  if (!ref) return;
  auto& list = component->gameObject_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == component) {
      NoteComponentRemoved(*component);
      auto owned = std::move(*it);
      list.erase(it);
      GameObject::StructureChanged();
      component->gameObject_->SubtreeChanged();
      return;
    }
  }
}

// --- hierarchy

Scene* Engine::CreationScene() {
  if (building_) return building_;
  if (active_) return active_;
  return scenes_.empty() ? dontDestroy_.get() : scenes_.front().get();
}

std::vector<std::unique_ptr<GameObject>>& Engine::Siblings(GameObject* object) {
  if (object->parent_) return object->parent_->children_;
  return object->scene_->roots_;
}

std::unique_ptr<GameObject> Engine::Detach(GameObject* object) {
  GameObject::StructureChanged();
  if (object->parent_) object->parent_->SubtreeChanged();
  NoteChildLeaving(*object);
  auto& list = Siblings(object);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == object) {
      auto owned = std::move(*it);
      list.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void Engine::Reparent(GameObject* object, GameObject* parent, bool worldPositionStays) {
  if (parent == object->parent_) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == object) {
      WriteLog(LogLevel::Error,
               "SetParent: '" + object->name() + "' can't become a child of its own subtree");
      return;
    }
  }
  Transform* t = object->transform_;
  const Vector3 position = t->position();
  const Quaternion rotation = t->rotation();
  const Vector3 scale = t->lossyScale();
  Scene* scene = object->scene();
  GameObject* const oldParent = object->parent_;
  auto owned = Detach(object);
  if (parent) {
    object->parent_ = parent;
    object->scene_ = nullptr;
    parent->children_.push_back(std::move(owned));
    parent->SubtreeChanged();
  } else {
    object->parent_ = nullptr;
    object->scene_ = scene;
    scene->roots_.push_back(std::move(owned));
  }
  t->Moved();  // a new parent moves the subtree even where the local values stay
  if (!dispatchDirty_ && HoldsDispatched(object)) {
    // A subtree moved as a whole leaves the order of every other component as it was, so only
    // its own components leave the lists, to be placed again where the walk now finds them,
    // instead of a rebuild of the lists from the whole tree. The list a dispatch is walking
    // keeps them where they stand until its end, as it keeps every component due at its start.
    const auto replace = [this](auto& self, GameObject* o) -> void {
      for (const auto& owned : o->components_) {
        Component* c = owned.get();
        bool listed = false;
        for (int k = 0; k < 3; ++k) {
          const int32_t slot = c->dispatchSlot_[k];
          if (slot < 0) continue;
          listed = true;
          if (dispatching.engine == this && dispatching.list == k) {
            dispatching.moved = true;
            continue;
          }
          auto& list = dispatch_[k];
          if (static_cast<size_t>(slot) < list.size() && list[static_cast<size_t>(slot)] == c)
            list[static_cast<size_t>(slot)] = nullptr;
          c->dispatchSlot_[k] = -1;
        }
        if (listed) AddToDispatch(c);
      }
      for (const auto& child : o->children_) self(self, child.get());
    };
    replace(replace, object);
  } else if (HoldsDispatched(object)) {
    dispatchDirty_ = true;
  }
  NoteSubtreeMoved(*object, oldParent);
  if (worldPositionStays) {
    t->SetPosition(position);
    t->SetRotation(rotation);
    const Vector3 above = parent ? parent->transform_->lossyScale() : Vector3::one();
    auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
    t->SetLocalScale({divide(scale.x, above.x), divide(scale.y, above.y), divide(scale.z, above.z)});
  }
  HierarchyChanged(object);
}

// --- scenes

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s->name_ == name) return s.get();
  }
  return nullptr;
}

bool Engine::SetActiveScene(Scene* scene) {
  for (const auto& s : scenes_) {
    if (s.get() == scene) {
      active_ = scene;
      return true;
    }
  }
  return false;
}

void Engine::DontDestroyOnLoad(GameObject* root) {
  if (!root) return;
  if (root->parent_) {
    WriteLog(LogLevel::Warning, "DontDestroyOnLoad only works for root objects: '" + root->name() + "'");
    return;
  }
  if (root->scene_ == dontDestroy_.get()) return;
  auto owned = Detach(root);
  dispatchDirty_ = true;
  root->scene_ = dontDestroy_.get();
  dontDestroy_->roots_.push_back(std::move(owned));
}

bool Engine::LoadScene(std::string_view name, LoadSceneMode mode, std::function<void(bool)> onLoaded) {
  if (!SceneRegistry::Global().Find(name)) {
    WriteLog(LogLevel::Error, "Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name");
    if (onLoaded) onLoaded(false);
    return false;
  }
  if (inFrame_) {
    sceneOps_.push_back({true, std::string(name), mode, std::move(onLoaded)});
    return true;
  }
  const SceneBuilder builder = *SceneRegistry::Global().Find(name);
  DoLoad(std::string(name), mode, builder);
  if (onLoaded) onLoaded(true);
  return true;
}

bool Engine::UnloadScene(std::string_view name) {
  Scene* scene = GetSceneByName(name);
  if (!scene) return false;
  if (scenes_.size() == 1) {
    WriteLog(LogLevel::Warning, "The last loaded scene can't be unloaded: '" + std::string(name) + "'");
    return false;
  }
  if (inFrame_) {
    sceneOps_.push_back({false, std::string(name), LoadSceneMode::Additive, {}});
    return true;
  }
  UnloadNow(scene);
  return true;
}

void Engine::ProcessSceneOps() {
  for (int round = 0; round < kMaxRounds && !sceneOps_.empty(); ++round) {
    auto ops = std::move(sceneOps_);
    sceneOps_.clear();
    for (auto& op : ops) {
      if (!op.load) {
        if (Scene* scene = GetSceneByName(op.name); scene && scenes_.size() > 1) UnloadNow(scene);
        continue;
      }
      const SceneBuilder* builder = SceneRegistry::Global().Find(op.name);
      if (builder) {
        const SceneBuilder copy = *builder;
        DoLoad(op.name, op.mode, copy);
      } else {
        WriteLog(LogLevel::Error, "Scene '" + op.name + "' couldn't be loaded: no scene of that name");
      }
      if (op.onLoaded) op.onLoaded(builder != nullptr);
    }
  }
}

void Engine::DoLoad(const std::string& name, LoadSceneMode mode, const SceneBuilder& builder) {
  if (mode == LoadSceneMode::Single) {
    while (!scenes_.empty()) UnloadNow(scenes_.back().get());
  }
  auto owned = std::unique_ptr<Scene>(new Scene(name, nextSceneHandle_++));
  Scene* scene = owned.get();
  scenes_.push_back(std::move(owned));
  dispatchDirty_ = true;
  if (mode == LoadSceneMode::Single || !active_) active_ = scene;
  Scene* outer = building_;
  building_ = scene;
  {
    DeferAwake defer;
    try {
      builder(*scene);
    } catch (const std::exception& e) {
      WriteLog(LogLevel::Error, "Exception while building scene '" + name + "': " + e.what());
    } catch (...) {
      WriteLog(LogLevel::Error, "Exception while building scene '" + name + "'");
    }
    building_ = outer;
  }
  scene->loaded_ = true;
  sceneLoaded.Invoke(scene, mode);
}

void Engine::UnloadNow(Scene* scene) {
  std::vector<Ref<GameObject>> roots;
  for (auto& r : scene->roots_) roots.emplace_back(r.get());
  for (auto& r : roots) {
    if (r) DestroyNow(r.Get());
  }
  // OnDestroy may have made new roots in the scene; they go without callbacks of their own.
  scene->roots_.clear();
  scene->loaded_ = false;
  if (scene == dontDestroy_.get()) return;
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
    if (it->get() != scene) continue;
    auto owned = std::move(*it);
    scenes_.erase(it);
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    if (building_ == scene) building_ = nullptr;
    if (!shuttingDown_) sceneUnloaded.Invoke(scene);
    return;
  }
}

}  // namespace engine
