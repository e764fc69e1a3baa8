#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Event.h"
#include "engine/MainThreadQueue.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

class Component;
class GameObject;

namespace detail {
// A suspended task waiting for a moment of the loop; resume gets null or the exception to
// throw into the task (a cancellation, a failing predicate).
struct Wait {
  enum class Kind { NextFrame, FixedStep, EndOfFrame, Delay, Until };
  Kind kind = Kind::NextFrame;
  TimeKind time = TimeKind::Scaled;
  double deadline = 0;  // Delay: the clock reading it ends at
  std::function<bool()> until;
  CancellationToken token;
  std::function<void(std::exception_ptr)> resume;
  int64_t frame = 0;      // set when added
  int64_t fixedStep = 0;  // set when added
};
}  // namespace detail

struct EngineOptions {
  double fixedDeltaTime = 0.02;
  // A longer frame advances engine time and physics by this much only, so a stall does not
  // run a burst of physics steps.
  double maximumDeltaTime = 1.0 / 3.0;
};

// The engine: the loaded scenes and their objects, the main loop with its clocks, the
// callbacks in engine order, the deferred destruction, and the waits of coroutine tasks and
// reactive timers. One engine runs at a time and is reached through Current().
//
// One frame (Tick) runs, in order: pending Starts; the physics steps the scaled time owes,
// each with FixedUpdate, tasks waiting for a physics step and fixed-step timers; the work
// other threads posted; Update; tasks waiting for the next frame, a delay or a condition;
// timers; LateUpdate; tasks waiting for the end of the frame; the objects destroyed during
// the frame (OnDisable, OnDestroy); scene loads asked for during the frame.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  static Engine& Get();  // the current engine; ends the process when none runs

  // --- main loop
  // Runs one frame; the real time since the last frame comes from the device clock.
  void Tick();
  bool InFrame() const { return inFrame_; }

  // --- clocks
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledDeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : unscaledDeltaTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(double seconds);
  // Physics steps start afresh from the next frame: the part of a step that the frames so far
  // left over is dropped. A run that must repeat step for step (a replay on a hand-moved clock)
  // starts here, whatever frames came before it.
  void AlignFixedSteps() { accumulator_ = 0; }
  // For the same kind of run: the game, unscaled and physics times move forward to the next
  // multiple of `unit` seconds (from zero to `unit`), and the next frame's length is measured
  // from the clock's reading now. However long the frames before took, the run then starts from
  // the same times, so the rounding of every sum of times (in floats as well) repeats. Deadlines
  // already set are kept: those the jump passes fall due on the next frame, as after a long frame.
  void AlignClocks(double unit);
  double maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(double seconds);
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  double realtimeSinceStartup() const;
  int64_t frameCount() const { return frameCount_; }
  int64_t fixedStepCount() const { return fixedStepCount_; }
  int32_t targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int32_t fps) { targetFrameRate_ = fps; }
  // The reading a wait of that kind measures: engine time or real time since start-up.
  double Now(TimeKind kind) const { return kind == TimeKind::Scaled ? time_ : realtimeSinceStartup(); }
  // How much earlier than its deadline a wait or timer may end: frame deltas summed in
  // floating point land a hair short of round numbers.
  static constexpr double TimeSlack = 1e-7;

  // --- other threads
  void Post(std::function<void()> work) { dispatcher_->Post(std::move(work)); }
  // For threads that may outlive the engine: posting into an orphaned queue is harmless.
  std::shared_ptr<MainThreadQueue> Dispatcher() const { return dispatcher_; }

  // --- scenes
  // Loads a registered scene; Single unloads every other scene first (objects kept by
  // DontDestroyOnLoad stay). Asked for during a frame, the load happens at the frame's end.
  // Unknown name: a log line, false, and onLoaded(false).
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single,
                 std::function<void(bool)> onLoaded = {});
  bool ReloadActiveScene() { return active_ && LoadScene(active_->name()); }
  bool UnloadScene(std::string_view name);  // refused for the last loaded scene
  Scene* ActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  size_t SceneCount() const { return scenes_.size(); }
  Scene* GetSceneAt(size_t index) const { return index < scenes_.size() ? scenes_[index].get() : nullptr; }
  Scene* GetSceneByName(std::string_view name) const;
  Scene& DontDestroyScene() const { return *dontDestroy_; }
  void DontDestroyOnLoad(GameObject* root);
  Event<Scene*, LoadSceneMode> sceneLoaded;
  Event<Scene*> sceneUnloaded;

  // --- objects
  // Destroys an object (with its children) or a component at the end of the frame, or
  // after delay seconds of engine time.
  void Destroy(Object* target, double delay = 0);
  void DestroyImmediate(Object* target);

  // While one lives, new components get no Awake or OnEnable; when the outermost ends,
  // those of active objects get them, in the order they were added. Templates and scene
  // builders run inside one, so they can wire fields before anything wakes.
  class DeferAwake {
   public:
    DeferAwake();
    ~DeferAwake();
    DeferAwake(const DeferAwake&) = delete;
    DeferAwake& operator=(const DeferAwake&) = delete;

   private:
    Engine& engine_;
  };

  // --- application
  // The app going to the background (true) and back; every awoken component of an active
  // object hears it.
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return paused_; }
  // The app's window gaining (true) or losing the focus, sent beside the pause; every awoken
  // component of an active object hears it.
  void SetApplicationFocus(bool focused);
  bool ApplicationFocused() const { return focused_; }
  // Tells every awoken component of an active object the app quits; the host stops looping.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }
  // For services outside the scene (preferences, reporters): raised after the components
  // have heard the pause or the quit.
  Event<bool> applicationPaused;
  Event<bool> applicationFocused;
  Event<> applicationQuitting;

  // --- for the engine's own coroutine and timer types
  void AddWait(detail::Wait wait);
  // Late runs after every component's LateUpdate.
  enum class Phase { Fixed, Update, Late };
  // Calls tick once per physics step or frame, from the next one on, until it returns false. A
  // Late ticker added in a frame before that frame's late phase first runs in it: what a
  // frame's updates start, the end of the same frame already carries out. `hold` is kept with the
  // ticker and let go when it is: a tick that only captures a pointer to what it reads is stored in
  // the ticker itself, so a round of timers reads no block of the tick's own on the heap.
  void AddTicker(Phase phase, std::function<bool()> tick, std::shared_ptr<void> hold = {});
  void RegisterFrame(void* address) { frames_.insert(address); }
  void UnregisterFrame(void* address) { frames_.erase(address); }
  size_t PendingWaits() const { return waits_.size(); }
  // Real seconds until the next frame has something of its own to do: 0 when a task waits for
  // the next frame (or the end of one, or a physics step that is already owed), a Start or a
  // scene load is queued or a wait was cancelled; the nearest delay's end otherwise; unknown
  // (a condition polled each frame) counts as `poll`. Infinity when nothing waits on the loop.
  // A host that runs frames only when something is due waits this long for work instead of a
  // fixed nap between frames.
  double SecondsUntilDue(double poll) const;

  // --- engine services (physics world, tween runner ...)
  // The one T of this engine, made on first use and destroyed with the engine after its
  // objects, so the services of one test's engine never leak into the next one's.
  template <class T>
  T& Service() {
    for (auto& s : services_) {
      if (s.key == &ServiceKey<T>::key) return *static_cast<T*>(s.object.get());
    }
    auto owned = std::make_unique<ServiceHolder<T>>();
    T* raw = &owned->value;
    services_.push_back({&ServiceKey<T>::key,
                         std::unique_ptr<void, void (*)(void*)>(
                             owned.release(), [](void* p) { delete static_cast<ServiceHolder<T>*>(p); })});
    return *raw;
  }
  // The T of this engine when one was made, else null (for code that runs at teardown).
  template <class T>
  T* FindService() const {
    for (const auto& s : services_) {
      if (s.key == &ServiceKey<T>::key) return static_cast<T*>(s.object.get());
    }
    return nullptr;
  }
  size_t LiveFrames() const { return frames_.size(); }

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  struct Ticker {
    int64_t since;
    std::function<bool()> tick;
    std::shared_ptr<void> hold;
  };
  template <class T>
  struct ServiceKey {
    static inline const char key = 0;
  };
  // The value is the first member, so the holder's address is the value's.
  template <class T>
  struct ServiceHolder {
    T value;
  };
  struct ServiceEntry {
    const void* key;
    std::unique_ptr<void, void (*)(void*)> object;
  };
  struct SceneOp {
    bool load;
    std::string name;
    LoadSceneMode mode;
    std::function<void(bool)> onLoaded;
  };

  void RunFrame(double realDelta);
  void RunStarts();
  void Dispatch(int list, const char* what, void (Component::*callback)());
  // The FixedUpdate, Update and LateUpdate lists: in hierarchy order, the started components
  // enabled on active objects whose class overrides that callback. A change of order among listed
  // components marks them for a rebuild before the next dispatch; a component coming in waits
  // until the next dispatch puts it in its place; one going out leaves a hole in its place, so a
  // dispatch under way never sees it again.
  void RebuildDispatchLists();
  void AddToDispatch(Component* component);
  void PlaceDispatchAdds();
  void DropFromDispatch(Component* component);
  void DispatchOrderChanged() { dispatchDirty_ = true; }
  // Whether a component of the subtree is on one of the lists: moving a subtree without any
  // changes no list's order.
  static bool HoldsDispatched(const GameObject* top);
  void ResumeWaits(int phase);
  void RunTickers(Phase phase);
  bool HasTickers() const { return !tickers_[0].empty() || !tickers_[1].empty() || !tickers_[2].empty(); }
  void ProcessDestroyQueue();
  void ProcessSceneOps();
  void DoLoad(const std::string& name, LoadSceneMode mode, const SceneBuilder& builder);
  void UnloadNow(Scene* scene);
  void Broadcast(const char* what, const std::function<void(Component&)>& call);
  void CollectComponents(bool (*want)(const Component&), std::vector<Ref<Component>>& out) const;

  // Lifecycle bookkeeping shared with GameObject and Transform.
  Scene* CreationScene();
  void Reconcile(Component* component);
  void HierarchyChanged(GameObject* top);
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);
  std::unique_ptr<GameObject> Detach(GameObject* object);
  std::vector<std::unique_ptr<GameObject>>& Siblings(GameObject* object);
  void Reparent(GameObject* object, GameObject* parent, bool worldPositionStays);
  template <class F>
  void Call(Component* component, const char* what, F&& f);

  Engine* previous_;
  double timeScale_ = 1;
  double fixedDeltaTime_;
  double maximumDeltaTime_;
  double deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  double accumulator_ = 0;
  double startMonotonic_ = 0, lastMonotonic_ = 0;
  int64_t frameCount_ = 0;
  int64_t fixedStepCount_ = 0;
  int32_t targetFrameRate_ = -1;
  bool inFrame_ = false;
  bool lateTickersRan_ = false;  // this frame's late phase has begun
  bool inFixedStep_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> dontDestroy_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  int32_t nextSceneHandle_ = 1;
  std::vector<SceneOp> sceneOps_;

  int deferDepth_ = 0;
  std::vector<Ref<Component>> deferred_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Component*> dispatch_[3];
  bool dispatchDirty_ = true;
  std::vector<Ref<Component>> dispatchAdds_;
  // The placing's work lists, kept for their memory: it runs on most frames of a fight.
  std::vector<Component*> dispatchFresh_, dispatchMerged_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<detail::Wait> waits_;
  // One list per phase, each in the order its tickers were added: a phase visits only its own.
  std::vector<Ticker> tickers_[3];
  // The lists a round of waits or timers builds anew, kept for their memory between rounds.
  std::vector<detail::Wait> waitsKept_;
  std::vector<Ticker> tickersKept_;
  std::unordered_set<void*> frames_;
  std::shared_ptr<MainThreadQueue> dispatcher_;
  std::vector<ServiceEntry> services_;
};

// The running engine's object operations, under the names game code uses.
inline void Destroy(Object* target, double delay = 0) { Engine::Get().Destroy(target, delay); }
inline void DestroyImmediate(Object* target) { Engine::Get().DestroyImmediate(target); }
inline void DontDestroyOnLoad(GameObject* root) { Engine::Get().DontDestroyOnLoad(root); }

}  // namespace engine
