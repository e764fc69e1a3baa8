/*
 * Runs tweens: a factory call fills a shared TweenCore with closures that read start values and
 * write eased ones, and Make hands it to the engine's TweenRunner, so it plays without a further
 * call. The runner's Tick passes frame time to Advance, which waits out the delay, lets Begin read
 * the start values, applies the eased progress and finishes. A Tween is a handle on that core, and
 * its setters write straight into it. A Sequence is a tween whose apply advances the tweens it
 * holds; those are marked owned, and the runner then leaves them alone.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "base/Quaternion.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

namespace engine {

using base::Quaternion;
using base::Vector3;

namespace detail {

// The state of one tween, shared by the runner, the handles and, for a child, its sequence. The
// closures here must not hold a shared pointer to their own core: that cycle would keep it from
// being freed, which is why some capture a raw self instead.
struct TweenCore {
  // In seconds. delayDone counts up to delay before elapsed starts towards duration.
  float duration = 0, delay = 0, delayDone = 0, elapsed = 0;
  float requested = 0;  // the duration asked for: the speed of a speed-based tween
  float raw = 0;        // the progress before the ease, for shapes over the tween's own time
  bool speedBased = false;
  // Set when the tween cannot run (a bad target or speed): it completes where it started.
  std::string refused;
  // Set by Begin once refused holds a reason; apply is then not called, though finishing still
  // calls OnComplete.
  bool invalid = false;
  std::function<float()> distance;  // what a speed-based tween covers, read at its start
  // Set only by MakeMove; without it ChangeEndValue does nothing.
  std::function<void(const Vector3&, bool)> retarget;
  Ease ease = Ease::OutQuad;
  std::shared_ptr<const AnimationCurve> curve;  // a drawn ease, in place of `ease`
  float overshoot = 1.70158f, period = 0;
  bool unscaled = false, started = false, active = true, owned = false;
  // The frame it was added in. Tick skips it until a later frame, so setters chained onto the
  // factory call take effect first.
  int64_t bornFrame = 0;
  // Tells a tween that never had a target, which runs on, from one whose target is gone, which
  // stops.
  bool hasTarget = false;
  Ref<Object> target;
  std::function<void()> start;       // takes the start values
  // May get values below 0 or above 1, as the Back eases and drawn curves can leave that range;
  // hence the unclamped lerps.
  std::function<void(float)> apply;  // shows the eased progress
  std::function<void()> onUpdate, onComplete;
  std::function<void()> onKill;  // a sequence passes a kill on to what it holds
  std::shared_ptr<void> extra;   // a sequence's list of what it holds

  bool TargetGone() const { return hasTarget && !target; }
};

namespace {

// Logs what a callback throws and goes on, so that one failing callback does not cut short the
// pass over the other tweens.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Exception in a tween's ") + what + ": " + e.what());
  } catch (...) {
    WriteLog(LogLevel::Error, std::string("Exception in a tween's ") + what);
  }
}

// active is cleared before the callback, so a Kill called from within OnComplete finds nothing
// left to do and cannot complete the tween twice.
void Finish(TweenCore& c) {
  c.active = false;
  if (c.onComplete) Guarded("OnComplete", c.onComplete);
}

// Ends the tween without OnComplete; for a sequence, onKill ends its children too.
void Stop(TweenCore& c) {
  c.active = false;
  if (c.onKill) c.onKill();
}

// Fixes what the tween's start decides: a speed-based duration, or that it cannot run.
void Begin(TweenCore& c) {
  c.started = true;
  // Must come before the distance is read: the distance functions measure from the start values
  // taken here.
  if (c.start) c.start();
  if (c.refused.empty() && c.speedBased) {
    const float speed = c.requested;
    const float distance = c.distance ? c.distance() : 0.0f;
    if (!std::isfinite(speed) || speed <= 0) {
      c.refused = "a speed-based tween of speed " + std::to_string(speed) + " would never end";
    } else if (!std::isfinite(distance)) {
      c.refused = "a speed-based tween has no finite distance to cover";
    } else {
      // requested is units per second here: 10 units at speed 4 last 2.5 seconds. A distance of 0
      // gives a duration of 0, which Advance completes in the same call.
      c.duration = distance / speed;
    }
  }
  if (!c.refused.empty()) {
    WriteLog(LogLevel::Warning, "Tween: " + c.refused + "; it completes where it started");
    c.invalid = true;
  }
}

}  // namespace

// Counted in seconds up to a duration of 1 and in proportion above it: a 10 second tween ends once
// it is within 0.0001 seconds of its end.
constexpr float kTimeSlack = 1e-5f;

// Moves a tween on by dt seconds of its clock.
void Advance(const std::shared_ptr<TweenCore>& keep, float dt) {
  // Only a reference: the caller must hold the pointer for the whole call, since callbacks may
  // drop other handles.
  TweenCore& c = *keep;
  if (!c.active) return;
  if (c.TargetGone()) return Stop(c);
  if (c.delayDone < c.delay) {
    c.delayDone += dt;
    if (c.delayDone < c.delay) return;
    // Only the time beyond the delay counts: with a delay of 0.5, 0.45 of it done and a frame of
    // 0.1, the tween itself gets 0.05.
    dt = c.delayDone - c.delay;
    c.delayDone = c.delay;
  }
  // Begun after the delay and not at creation, so the start values are those the target has when
  // the motion sets in.
  if (!c.started) Begin(c);
  if (c.invalid) {
    c.elapsed = c.duration;
    return Finish(c);
  }
  c.elapsed = std::min(c.duration, c.elapsed + std::max(0.0f, dt));
  // Frame times summed in float land a hair short of round durations.
  if (c.duration - c.elapsed <= kTimeSlack * std::max(1.0f, c.duration)) c.elapsed = c.duration;
  // A tween without length is at its end at once, with no division by 0.
  const float t = c.duration > 0 ? c.elapsed / c.duration : 1;
  c.raw = t;
  if (c.apply) c.apply(c.curve ? c.curve->Evaluate(t) : EaseValue(c.ease, t, c.overshoot));
  // apply may run user code, such as a setter or a sequence's callback, that kills this tween;
  // neither OnUpdate nor OnComplete may follow then.
  if (!c.active) return;
  if (c.onUpdate) Guarded("OnUpdate", c.onUpdate);
  if (c.active && c.elapsed >= c.duration) Finish(c);
}

// The running engine's tweens, moved on once a frame after Update.
class TweenRunner {
 public:
  TweenRunner() {
    Engine::Get().AddTicker(Engine::Phase::Update, [this] {
      Tick();
      return true;
    });
  }
  static TweenRunner& Current() { return Engine::Get().Service<TweenRunner>(); }

  void Add(std::shared_ptr<TweenCore> core) {
    core->bornFrame = Engine::Get().frameCount();
    tweens_.push_back(std::move(core));
  }
  std::vector<std::shared_ptr<TweenCore>>& All() { return tweens_; }

 private:
  void Tick() {
    Engine& engine = Engine::Get();
    const int64_t frame = engine.frameCount();
    const float scaled = static_cast<float>(engine.deltaTime());
    const float unscaled = static_cast<float>(engine.unscaledDeltaTime());
    // Tweens added while this runs sit at the end and wait for the next frame.
    for (size_t i = 0; i < tweens_.size(); ++i) {
      // A copied pointer and an index rather than an iterator: callbacks may add tweens and make
      // the vector reallocate.
      std::shared_ptr<TweenCore> c = tweens_[i];
      if (!c->active || c->owned || c->bornFrame >= frame) continue;
      Advance(c, c->unscaled ? unscaled : scaled);
    }
    // Removal waits for the end of the loop, so indices stay valid while callbacks kill tweens or
    // hand them to sequences.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& c) { return !c->active || c->owned; });
  }
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

}  // namespace detail

using detail::TweenCore;

namespace {

std::function<float()>& RandomSource() {
  static std::function<float()> source;
  return source;
}

// Callers scale the result as a number from 0 to 1, so a replacement source must keep to that
// range. The built-in generator has a fixed seed, so the same order of calls gives the same shakes
// on each run.
float Draw() {
  if (auto& source = RandomSource()) return source();
  static std::mt19937 generator(0x5eed);
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

// Creates a live tween and adds it to the runner. A duration that is negative, zero or not finite
// becomes 0, so the tween ends on its first step; requested keeps the raw number, because Begin
// must judge it as a speed.
std::shared_ptr<TweenCore> Make(float duration, Object* target) {
  auto core = std::make_shared<TweenCore>();
  core->requested = duration;
  core->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  if (target) {
    core->hasTarget = true;
    core->target = Ref<Object>(target);
  }
  detail::TweenRunner::Current().Add(core);
  return core;
}

// A dead tween: the handle of a call with no target.
std::shared_ptr<TweenCore> Dead() {
  // Not given to the runner. The handle still has a core, so chained setters work on it but change
  // nothing that runs.
  auto core = std::make_shared<TweenCore>();
  core->active = false;
  return core;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A target value that would write NaN into the transform: the tween completes unmoved.
void RefuseUnless(bool ok, TweenCore& core, const char* what) {
  // Keeps the first reason when several checks fail. Nothing is logged yet: Begin does that when
  // the tween would start.
  if (!ok && core.refused.empty())
    core.refused = std::string("a ") + what + " tween has a target that is not finite";
}

// An unchecked cast: T must be the type of the object that Make was given. The closures test the
// result for null on each use, as the target may go while the tween lives.
template <class T>
T* Alive(const Ref<Object>& ref) {
  return static_cast<T*>(ref.Get());
}

// The waypoints of a shake: zero, then one swing per step, then zero again.
std::vector<Vector3> ShakePoints(float duration, const Vector3& strength, int32_t vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
  // vibrato is steps per second: 10 over 0.5 seconds gives 5 steps, so 6 points, of which the 4
  // inner ones swing. The minimum of 2 leaves one swing even in a very short shake.
  const int32_t steps = std::max(2, static_cast<int32_t>(static_cast<float>(vibrato) * duration));
  std::vector<Vector3> points;
  points.reserve(steps + 1);
  points.push_back(Vector3::zero());
  // A random height z and angle theta pick the first direction evenly over the unit sphere.
  const float theta = Draw() * 2 * base::Mathf::PI;
  const float z = Draw() * 2 - 1;
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vector3 dir{r * std::cos(theta), z, r * std::sin(theta)};
  for (int32_t i = 1; i < steps; ++i) {
    if (i > 1) {
      const Vector3 axis = Vector3(Draw() * 2 - 1, Draw() * 2 - 1, Draw() * 2 - 1).normalized();
      const float angle = (Draw() * 2 - 1) * randomness;
      // Each swing goes back the other way, turned off that line by at most randomness. There is
      // no turning about a zero axis, so then the direction only flips.
      dir = axis.sqrMagnitude() > 0 ? Quaternion::AngleAxis(angle, axis) * (-dir) : -dir;
    }
    // With 5 steps the swings fade to 0.8, 0.6, 0.4 and 0.2 of the strength.
    const float fade = fadeOut ? static_cast<float>(steps - i) / static_cast<float>(steps) : 1.0f;
    Vector3 p = Vector3::Scale(dir, strength) * fade;
    if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
    points.push_back(p);
  }
  points.push_back(Vector3::zero());
  return points;
}

// Reads the points as a polyline: with 6 of them p = 0.5 falls at 2.5, halfway between points 2
// and 3. The early returns keep k + 1 inside the list.
Vector3 ShakeOffset(const std::vector<Vector3>& points, float p) {
  if (points.size() < 2 || p <= 0) return Vector3::zero();
  if (p >= 1) return points.back();
  const float at = p * static_cast<float>(points.size() - 1);
  const size_t k = static_cast<size_t>(at);
  return Vector3::LerpUnclamped(points[k], points[k + 1], at - static_cast<float>(k));
}

}  // namespace

// --- handle

bool Tween::IsActive() const { return core_ && core_->active && !core_->TargetGone(); }

// With complete, jumps to the end: it reads the start values if the tween has not begun, skips
// what is left of the delay, shows the end state and calls OnComplete. Without it, or with the
// target gone, the tween ends where it is and OnComplete is not called.
void Tween::Kill(bool complete) {
  if (!core_ || !core_->active) return;
  // Holds the core while callbacks run, as one of them may destroy or reassign this handle.
  auto keep = core_;
  if (complete && !keep->TargetGone()) {
    if (!keep->started) detail::Begin(*keep);
    keep->delayDone = keep->delay;
    keep->elapsed = keep->duration;
    // A jump reads raw inside apply, so it must be 1 by then.
    keep->raw = 1;
    if (keep->apply && !keep->invalid) keep->apply(1.0f);
    if (keep->active) detail::Finish(*keep);
    return;
  }
  detail::Guarded("kill", [&] {
    keep->active = false;
    if (keep->onKill) keep->onKill();
  });
}

float Tween::Duration() const { return core_ ? core_->duration : 0; }
float Tween::Elapsed() const { return core_ ? core_->elapsed : 0; }

Tween& Tween::SetEase(Ease ease) {
  if (core_) {
    core_->ease = ease;
    // Advance prefers a curve to ease, so an old curve would hide the new ease.
    core_->curve.reset();
  }
  return *this;
}
Tween& Tween::SetEase(std::shared_ptr<const AnimationCurve> curve) {
  if (core_) core_->curve = std::move(curve);
  return *this;
}
Tween& Tween::SetEaseOvershootOrAmplitude(float overshoot) {
  if (core_ && std::isfinite(overshoot)) core_->overshoot = overshoot;
  return *this;
}
Tween& Tween::SetEasePeriod(float period) {
  if (core_ && std::isfinite(period)) core_->period = period;
  return *this;
}
float Tween::EaseOvershootOrAmplitude() const { return core_ ? core_->overshoot : 0; }
float Tween::EasePeriod() const { return core_ ? core_->period : 0; }
bool Tween::HasEaseCurve() const { return core_ && core_->curve; }
Tween& Tween::SetDelay(float seconds) {
  // A negative or non-finite delay counts as none.
  if (core_) core_->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}
// Decides which object KillAll matches and whose loss makes Advance stop the tween. What the tween
// moves stays the same, as its closures captured their own reference at creation.
Tween& Tween::SetTarget(Object* target) {
  if (core_) {
    core_->hasTarget = target != nullptr;
    core_->target = Ref<Object>(target);
  }
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> action) {
  if (core_) core_->onUpdate = std::move(action);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> action) {
  if (core_) core_->onComplete = std::move(action);
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  // Ignored once the tween has begun, as Begin has settled the duration by then.
  if (core_ && !core_->started) core_->speedBased = speedBased;
  return *this;
}

// Without snapStartValue a running move keeps its start and its progress, so the next step puts
// the target on the line to the new end; with it, the move starts again from where the target
// stands.
Tween& Tween::ChangeEndValue(const Vector3& to, bool snapStartValue) {
  if (!core_ || !core_->active || !core_->retarget) return *this;
  if (!Finite(to)) {
    WriteLog(LogLevel::Warning, "Tween: a move cannot be re-aimed at a point that is not finite");
    return *this;
  }
  core_->retarget(to, snapStartValue);
  return *this;
}

// newDuration is taken as a speed if the tween is speed-based, and ignored unless finite and above
// 0. It is stored before the re-aim because retarget computes a duration from requested.
Tween& Tween::ChangeEndValue(const Vector3& to, float newDuration, bool snapStartValue) {
  if (!core_ || !core_->active || !core_->retarget) return *this;
  if (!Finite(to)) return ChangeEndValue(to, snapStartValue);  // refused and logged there
  if (std::isfinite(newDuration) && newDuration > 0) {
    core_->requested = newDuration;
    if (!core_->speedBased) core_->duration = newDuration;
  }
  return ChangeEndValue(to, snapStartValue);
}

// --- moves

Tween Tween::BlendableMoveBy(Transform* target, const Vector3& by, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  auto last = std::make_shared<float>(0.0f);
  Ref<Object> ref = core->target;
  // Adds only the change since the last step, so overlapping moves of one target add up: with by.x
  // = 10, going from p = 0.2 to 0.5 adds 3. last sits behind a pointer because a lambda that is
  // not mutable cannot change its own captures.
  core->apply = [ref, by, last](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    t->SetPosition(t->position() + by * (p - *last));
    *last = p;
  };
  return Tween(core);
}

Tween Tween::BlendableLocalMoveBy(Transform* target, const Vector3& by, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  auto last = std::make_shared<float>(0.0f);
  Ref<Object> ref = core->target;
  // Steps by differences as the world form does, so it can share the target with other local
  // moves.
  core->apply = [ref, by, last](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    t->SetLocalPosition(t->localPosition() + by * (p - *last));
    *last = p;
  };
  return Tween(core);
}

namespace {
// A move of a world or local position from where it stands to `to`, re-aimable.
std::shared_ptr<TweenCore> MakeMove(Transform* target, const Vector3& to, float duration, bool local) {
  if (!target) return Dead();
  auto core = Make(duration, target);
  RefuseUnless(Finite(to), *core, "move");
  struct State {
    Vector3 from, to;
  };
  // Shared by the closures below, so that retarget can change the end that apply and distance
  // read.
  auto state = std::make_shared<State>();
  state->to = to;
  Ref<Object> ref = core->target;
  auto read = [ref, local](Vector3& out) {
    if (auto* t = Alive<Transform>(ref)) out = local ? t->localPosition() : t->position();
  };
  core->start = [read, state] { read(state->from); };
  core->distance = [state] { return Vector3::Distance(state->from, state->to); };
  core->apply = [ref, state, local](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    const Vector3 v = Vector3::LerpUnclamped(state->from, state->to, p);
    if (local) {
      t->SetLocalPosition(v);
    } else {
      t->SetPosition(v);
    }
  };
  TweenCore* self = core.get();
  core->retarget = [self, read, state](const Vector3& newTo, bool snap) {
    state->to = newTo;
    // Before the start there is nothing to snap: Begin will read the start position itself.
    if (!snap || !self->started) return;
    read(state->from);
    self->elapsed = 0;
    // The way to go is new, so a speed-based move needs a new duration: 6 units at speed 3 last 2
    // seconds.
    if (self->speedBased && self->requested > 0 && std::isfinite(self->requested))
      self->duration = Vector3::Distance(state->from, state->to) / self->requested;
  };
  return core;
}
}  // namespace

Tween Tween::Move(Transform* target, const Vector3& to, float duration) {
  return Tween(MakeMove(target, to, duration, false));
}

Tween Tween::LocalMove(Transform* target, const Vector3& to, float duration) {
  return Tween(MakeMove(target, to, duration, true));
}

Tween Tween::LocalMoveAxis(Transform* target, int axis, float to, float duration) {
  if (!target || axis < 0 || axis > 2) return Tween(Dead());
  auto core = Make(duration, target);
  RefuseUnless(std::isfinite(to), *core, "local-axis move");
  auto from = std::make_shared<float>(0.0f);
  Ref<Object> ref = core->target;
  core->start = [ref, from, axis] {
    if (auto* t = Alive<Transform>(ref)) *from = t->localPosition()[axis];
  };
  core->distance = [from, to] { return std::abs(to - *from); };
  core->apply = [ref, from, to, axis](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    // Read afresh on each step so that only one axis is overwritten; tweens of the other axes can
    // run at the same time.
    Vector3 v = t->localPosition();
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = *from + (to - *from) * p;
    t->SetLocalPosition(v);
  };
  return Tween(core);
}

Tween Tween::LocalScale(Transform* target, const Vector3& to, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  RefuseUnless(Finite(to), *core, "scale");
  auto from = std::make_shared<Vector3>();
  Ref<Object> ref = core->target;
  core->start = [ref, from] {
    if (auto* t = Alive<Transform>(ref)) *from = t->localScale();
  };
  core->apply = [ref, from, to](float p) {
    if (auto* t = Alive<Transform>(ref)) t->SetLocalScale(Vector3::LerpUnclamped(*from, to, p));
  };
  return Tween(core);
}

Tween Tween::Scale(Transform* target, float to, float duration) {
  return LocalScale(target, Vector3(to, to, to), duration);
}

// --- rotations

namespace {
std::shared_ptr<TweenCore> MakeRotate(Transform* target, const Vector3& euler, float duration,
                                      Tween::RotateMode mode, bool local) {
  if (!target) return Dead();
  auto core = Make(duration, target);
  RefuseUnless(Finite(euler), *core, "rotation");
  struct State {
    Vector3 from, by;
  };
  auto state = std::make_shared<State>();
  Ref<Object> ref = core->target;
  core->start = [ref, state, euler, mode, local] {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    state->from = local ? t->localEulerAngles() : t->eulerAngles();
    // Fast takes the shorter way round on each axis: 350 to 10 turns by 20. Otherwise the plain
    // difference counts, here -340.
    if (mode == Tween::RotateMode::Fast) {
      state->by = {base::Mathf::DeltaAngle(state->from.x, euler.x),
                   base::Mathf::DeltaAngle(state->from.y, euler.y),
                   base::Mathf::DeltaAngle(state->from.z, euler.z)};
    } else {
      state->by = euler - state->from;
    }
  };
  // The three angles taken as one vector: turns of 30 and 40 on two axes count as 50.
  core->distance = [state] { return state->by.magnitude(); };
  core->apply = [ref, state, local](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    // Interpolates the angles and not the rotations, so a turn of more than half a circle is kept;
    // a slerp between the two ends would lose it.
    const Quaternion q = Quaternion::Euler(state->from + state->by * p);
    if (local) {
      t->SetLocalRotation(q);
    } else {
      t->SetRotation(q);
    }
  };
  return core;
}
}  // namespace

Tween Tween::Rotate(Transform* target, const Vector3& euler, float duration, RotateMode mode) {
  return Tween(MakeRotate(target, euler, duration, mode, false));
}

Tween Tween::LocalRotate(Transform* target, const Vector3& euler, float duration, RotateMode mode) {
  return Tween(MakeRotate(target, euler, duration, mode, true));
}

// Goes from one rotation to the other by slerp. The distance is the angle between them, so a speed
// is an angle per second.
Tween Tween::LocalRotateQuaternion(Transform* target, const Quaternion& to, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  RefuseUnless(std::isfinite(to.x) && std::isfinite(to.y) && std::isfinite(to.z) && std::isfinite(to.w),
               *core, "rotation");
  auto from = std::make_shared<Quaternion>();
  Ref<Object> ref = core->target;
  core->start = [ref, from] {
    if (auto* t = Alive<Transform>(ref)) *from = t->localRotation();
  };
  core->distance = [from, to] { return Quaternion::Angle(*from, to); };
  core->apply = [ref, from, to](float p) {
    if (auto* t = Alive<Transform>(ref)) t->SetLocalRotation(Quaternion::SlerpUnclamped(*from, to, p));
  };
  return Tween(core);
}

// --- jumps and paths

Tween Tween::Jump(Transform* target, const Vector3& to, float power, int32_t numJumps, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  RefuseUnless(Finite(to) && std::isfinite(power), *core, "jump");
  const float jumps = static_cast<float>(std::max(1, numJumps));
  auto from = std::make_shared<Vector3>();
  Ref<Object> ref = core->target;
  core->start = [ref, from] {
    if (auto* t = Alive<Transform>(ref)) *from = t->position();
  };
  core->distance = [from, to] { return Vector3::Distance(*from, to); };
  TweenCore* self = core.get();
  core->apply = [ref, from, to, power, jumps, self](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    // The hops run on the tween's own time, so the ease only carries the move along.
    const float f = self->raw >= 1 ? 0.0f : self->raw * jumps - std::floor(self->raw * jumps);
    // A parabola, 0 at both ends of the hop and 1 at f = 0.5; f = 0.25 gives 0.75 of power.
    const float up = f < 0.5f ? 1 - (1 - 2 * f) * (1 - 2 * f) : 1 - (2 * f - 1) * (2 * f - 1);
    Vector3 v = Vector3::LerpUnclamped(*from, to, p);
    v.y += power * up;
    t->SetPosition(v);
  };
  return Tween(core);
}

namespace {
// Passes through b at t = 0 and c at t = 1; a and d only shape the bend between them.
Vector3 CatmullRom(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (b * 2 + (c - a) * t + (a * 2 - b * 5 + c * 4 - d) * t2 + (b * 3 - a - c * 3 + d) * t3) * 0.5f;
}
}  // namespace

Tween Tween::Path(Transform* target, std::vector<Vector3> waypoints, float duration, PathType type, PathMode,
                  int32_t resolution) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  if (waypoints.empty()) core->refused = "a path tween needs at least one waypoint";
  // Checked here because the list is moved into start below.
  for (const Vector3& w : waypoints) RefuseUnless(Finite(w), *core, "path");
  const int32_t pieces = std::max(1, resolution);
  struct State {
    std::vector<Vector3> samples;
    std::vector<float> at;  // length along the path up to each sample
  };
  auto state = std::make_shared<State>();
  Ref<Object> ref = core->target;
  // Turns the path into a polyline from where the target stands at the start. A curved segment
  // gets as many samples as pieces, a straight one just its end. The code appends to samples, so
  // it relies on Begin running once per tween.
  core->start = [ref, state, waypoints = std::move(waypoints), type, pieces] {
    auto* t = Alive<Transform>(ref);
    if (!t || waypoints.empty()) return;
    std::vector<Vector3> points;
    points.reserve(waypoints.size() + 1);
    points.push_back(t->position());
    points.insert(points.end(), waypoints.begin(), waypoints.end());
    auto& s = state->samples;
    s.push_back(points[0]);
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      if (type == PathType::Linear) {
        s.push_back(points[i + 1]);
        continue;
      }
      // The ends stand in for the missing neighbours of the first and last segments.
      const Vector3& a = points[i == 0 ? 0 : i - 1];
      const Vector3& d = points[std::min(n - 1, i + 2)];
      // The last sample of a segment is the waypoint itself, free of the curve's rounding.
      for (int32_t k = 1; k <= pieces; ++k)
        s.push_back(k == pieces ? points[i + 1]
                                : CatmullRom(a, points[i], points[i + 1], d,
                                             static_cast<float>(k) / static_cast<float>(pieces)));
    }
    // Runs parallel to samples and begins at 0, so its last entry is the length of the whole path.
    state->at.assign(1, 0.0f);
    for (size_t i = 1; i < s.size(); ++i)
      state->at.push_back(state->at.back() + Vector3::Distance(s[i - 1], s[i]));
  };
  core->distance = [state] { return state->at.empty() ? 0.0f : state->at.back(); };
  core->apply = [ref, state](float p) {
    auto* t = Alive<Transform>(ref);
    const auto& s = state->samples;
    // samples is empty if start found no target or no waypoints; at is empty then too, and back()
    // would be undefined.
    if (!t || s.empty()) return;
    const float total = state->at.back();
    // Progress past either end is held there, so an ease that overshoots does not leave the path.
    if (p >= 1 || total <= 0) return t->SetPosition(s.back());
    if (p <= 0) return t->SetPosition(s.front());
    // An even speed along the curve: find the piece that holds this length.
    const float want = p * total;
    // Finds the first sample further along than want. With lengths 0, 3 and 7 and p = 0.5, want is
    // 3.5 and i is 2, so the target stands an eighth of the way from sample 1 to sample 2.
    const size_t k =
        static_cast<size_t>(std::upper_bound(state->at.begin(), state->at.end(), want) - state->at.begin());
    const size_t i = std::clamp<size_t>(k, 1, s.size() - 1);
    const float len = state->at[i] - state->at[i - 1];
    t->SetPosition(Vector3::LerpUnclamped(s[i - 1], s[i], len > 0 ? (want - state->at[i - 1]) / len : 1.0f));
  };
  return Tween(core);
}

// --- shakes

Tween Tween::ShakePosition(Transform* target, float duration, const Vector3& strength, int32_t vibrato,
                           float randomness, bool snapping, bool fadeOut) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  struct State {
    std::vector<Vector3> points;
    Vector3 last;
  };
  auto state = std::make_shared<State>();
  Ref<Object> ref = core->target;
  const float d = core->duration;
  core->start = [state, d, strength, vibrato, randomness, snapping, fadeOut] {
    state->points = ShakePoints(d, strength, vibrato, randomness, snapping, fadeOut);
  };
  core->apply = [ref, state](float p) {
    auto* t = Alive<Transform>(ref);
    if (!t) return;
    const Vector3 offset = ShakeOffset(state->points, p);
    // Adds the change in offset and not the offset, so the shake can ride on another move. The
    // last point is zero, so a completed shake leaves no shift behind.
    t->SetPosition(t->position() + (offset - state->last));
    state->last = offset;
  };
  return Tween(core);
}

Tween Tween::ShakeRotation(Transform* target, float duration, const Vector3& strength, int32_t vibrato,
                           float randomness, bool fadeOut) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  struct State {
    std::vector<Vector3> points;
    Quaternion base;
  };
  auto state = std::make_shared<State>();
  Ref<Object> ref = core->target;
  const float d = core->duration;
  core->start = [ref, state, d, strength, vibrato, randomness, fadeOut] {
    state->points = ShakePoints(d, strength, vibrato, randomness, false, fadeOut);
    // Unlike the position shake, this one writes from a fixed base: rotation set by others
    // meanwhile is overwritten, and the shake ends at the rotation read here.
    if (auto* t = Alive<Transform>(ref)) state->base = t->localRotation();
  };
  core->apply = [ref, state](float p) {
    if (auto* t = Alive<Transform>(ref))
      t->SetLocalRotation(state->base * Quaternion::Euler(ShakeOffset(state->points, p)));
  };
  return Tween(core);
}

// --- values

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
  // Has no target, so KillAll cannot find it unless SetTarget names one. Without a setter it is a
  // plain timer.
  auto core = Make(duration, nullptr);
  if (setter) {
    core->apply = [from, to, setter = std::move(setter)](float p) { setter(from + (to - from) * p); };
  }
  return Tween(core);
}

Tween Tween::Value(const Vector3& from, const Vector3& to, float duration,
                   std::function<void(const Vector3&)> step) {
  auto core = Make(duration, nullptr);
  if (step)
    core->apply = [from, to, step = std::move(step)](float p) { step(Vector3::LerpUnclamped(from, to, p)); };
  return Tween(core);
}

Tween Tween::Value(const Quaternion& from, const Quaternion& to, float duration,
                   std::function<void(const Quaternion&)> step) {
  auto core = Make(duration, nullptr);
  if (step)
    core->apply = [from, to, step = std::move(step)](float p) {
      step(Quaternion::SlerpUnclamped(from, to, p));
    };
  return Tween(core);
}

Tween Tween::Value(const base::Color& from, const base::Color& to, float duration,
                   std::function<void(const base::Color&)> step) {
  auto core = Make(duration, nullptr);
  if (step)
    core->apply = [from, to, step = std::move(step)](float p) {
      step(base::Color::LerpUnclamped(from, to, p));
    };
  return Tween(core);
}

Tween Tween::Color(SpriteRenderer* target, const base::Color& to, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  auto from = std::make_shared<base::Color>();
  Ref<Object> ref = core->target;
  core->start = [ref, from] {
    if (auto* r = Alive<SpriteRenderer>(ref)) *from = r->color;
  };
  core->apply = [ref, from, to](float p) {
    // Writes the whole color, so this and a Fade running on the same renderer override each
    // other's alpha.
    if (auto* r = Alive<SpriteRenderer>(ref)) r->color = base::Color::LerpUnclamped(*from, to, p);
  };
  return Tween(core);
}

Tween Tween::Fade(SpriteRenderer* target, float alpha, float duration) {
  if (!target) return Tween(Dead());
  auto core = Make(duration, target);
  auto from = std::make_shared<float>(0.0f);
  Ref<Object> ref = core->target;
  core->start = [ref, from] {
    if (auto* r = Alive<SpriteRenderer>(ref)) *from = r->color.a;
  };
  core->apply = [ref, from, alpha](float p) {
    // Only alpha is touched; color channels set elsewhere meanwhile stay.
    if (auto* r = Alive<SpriteRenderer>(ref)) r->color.a = *from + (alpha - *from) * p;
  };
  return Tween(core);
}

// Has no apply: it only spends time, alone or as a child of a sequence.
Tween Tween::Interval(float duration) {
  auto core = Make(duration, nullptr);
  core->ease = Ease::Linear;
  return Tween(core);
}

int32_t Tween::KillAll(const Object* target, bool complete) {
  if (!target || !Engine::Current()) return 0;
  // Collected first, because killing runs callbacks that may add tweens to the list being walked.
  // Children are passed over; a sequence is matched by its own target.
  std::vector<std::shared_ptr<TweenCore>> found;
  for (const auto& c : detail::TweenRunner::Current().All()) {
    if (c->active && !c->owned && c->hasTarget && c->target.Get() == target) found.push_back(c);
  }
  for (auto& c : found) Tween(c).Kill(complete);
  return static_cast<int32_t>(found.size());
}

int32_t Tween::ActiveCount() {
  if (!Engine::Current()) return 0;
  int32_t n = 0;
  // A sequence counts as one, whatever it holds. A tween whose target is gone no longer counts,
  // even before Tick drops it.
  for (const auto& c : detail::TweenRunner::Current().All()) n += c->active && !c->owned && !c->TargetGone();
  return n;
}

// An empty function brings the built-in generator back.
void Tween::SetRandomSource(std::function<float()> random) { RandomSource() = std::move(random); }

// --- sequences

namespace {
// Reached through the core's untyped extra, so the casts back must name exactly this type.
struct SequenceState {
  struct Item {
    float at = 0;
    std::shared_ptr<TweenCore> core;  // null for a callback
    std::function<void()> callback;
    float done = 0;  // of the item's own time (delay included)
    bool fired = false;
  };
  std::vector<Item> items;
  // Where the last Append or AppendCallback began; Join starts there.
  float lastAt = 0;

  // A child with delay 1 and duration 2 takes up 3 seconds; a callback takes none.
  float Length(const Item& i) const { return i.core ? i.core->delay + i.core->duration : 0; }
};
}  // namespace

Sequence::Sequence() : Tween(Make(0, nullptr)) {
  auto state = std::make_shared<SequenceState>();
  // Linear, so that the sequence's time passes evenly for its children, which keep eases of their
  // own.
  core_->ease = Ease::Linear;
  TweenCore* self = core_.get();
  core_->apply = [state, self](float p) {
    const float now = p * self->duration;
    // Items run in the order they were added, not by their time: when one frame passes several
    // callbacks, the one added first fires first.
    for (size_t k = 0; k < state->items.size(); ++k) {
      auto& item = state->items[k];
      if (now < item.at) continue;
      if (!item.core) {
        if (!item.fired) {
          item.fired = true;
          if (item.callback) detail::Guarded("callback", item.callback);
        }
        continue;
      }
      // The sequence's end is every item's end, whatever the sums of frame times say.
      const float want = p >= 1 ? state->Length(item) : std::min(now - item.at, state->Length(item));
      // done remembers how much time the child already got: an item at 2 gets 0.5 when now is 2.5
      // and another 0.5 at 3. The child's own unscaled setting plays no part, as the time is the
      // sequence's.
      const float step = want - item.done;
      // A child of no length never has a step above 0; the second test lets it start and finish
      // all the same.
      if (step > 0 || !item.core->started) {
        item.done = want;
        detail::Advance(item.core, std::max(0.0f, step));
      }
      // A child or callback may have killed the sequence, and the later items must not run then.
      if (!self->active) return;
    }
  };
  // The runner no longer moves the children, so they end with the sequence here, without their
  // OnComplete. A child that is a sequence passes the kill on in turn.
  core_->onKill = [state] {
    for (auto& item : state->items) {
      if (item.core && item.core->active) {
        item.core->active = false;
        if (item.core->onKill) item.core->onKill();
      }
    }
  };
  core_->extra = state;
}

Sequence& Sequence::Insert(float at, Tween tween) {
  auto state = std::static_pointer_cast<SequenceState>(core_->extra);
  auto& child = tween.core_;
  // Dead tweens, those another sequence holds and the sequence itself are ignored; holding itself,
  // its apply would advance itself.
  if (!child || !child->active || child->owned || child == core_) return *this;
  if (!std::isfinite(at) || at < 0) at = 0;
  child->owned = true;
  SequenceState::Item item;
  item.at = at;
  item.core = child;
  // Measured now, so a child's delay must be set before it is inserted: a later change does not
  // lengthen the sequence.
  core_->duration = std::max(core_->duration, at + state->Length(item));
  state->items.push_back(std::move(item));
  return *this;
}

Sequence& Sequence::Append(Tween tween) {
  auto state = std::static_pointer_cast<SequenceState>(core_->extra);
  // Noted before Insert lengthens the sequence. After appending tweens of 2 and 1 seconds lastAt
  // is 2, and a Join then runs beside the second.
  state->lastAt = core_->duration;
  return Insert(core_->duration, std::move(tween));
}

Sequence& Sequence::Join(Tween tween) {
  auto state = std::static_pointer_cast<SequenceState>(core_->extra);
  return Insert(state->lastAt, std::move(tween));
}

Sequence& Sequence::AppendInterval(float seconds) {
  // lastAt stays as it was, so a Join after an interval still starts together with the item
  // appended before it.
  if (std::isfinite(seconds) && seconds > 0) core_->duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
  auto state = std::static_pointer_cast<SequenceState>(core_->extra);
  SequenceState::Item item;
  // Fires when the sequence reaches what is its end now; tweens appended later start at that same
  // time.
  item.at = core_->duration;
  item.callback = std::move(action);
  state->lastAt = item.at;
  state->items.push_back(std::move(item));
  return *this;
}

}  // namespace engine
