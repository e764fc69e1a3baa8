#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Color.h"
#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class SpriteRenderer;

namespace detail {
struct TweenCore;
}

// A running animation of a value over a duration, advanced once a frame after Update by the
// running engine's tween runner. A tween made during a frame first moves on the next one. It
// runs on engine time (standing still at time scale 0) unless SetUpdate(true) puts it on real
// time. The handle is cheap to copy; the empty handle is inactive and every call on it does
// nothing. A tween with a target (the transform or renderer it moves, or SetTarget) dies with
// the target, without completing. Setters return the handle so calls chain; set them before
// the first frame of the tween. A tween of 0 s completes at its first update.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // Stops the tween; with complete, it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);
  float Duration() const;  // without the delay
  float Elapsed() const;   // time run past the delay

  Tween& SetEase(Ease ease);  // OutQuad unless set (Linear for sequences)
  // Eases by a drawn curve instead, read at the tween's progress; null puts back the named ease.
  Tween& SetEase(std::shared_ptr<const AnimationCurve> curve);
  // The overshoot of the Back eases (1.70158 unless set) and the period kept with it; a drawn
  // curve ignores both.
  Tween& SetEaseOvershootOrAmplitude(float overshoot);
  Tween& SetEasePeriod(float period);
  float EaseOvershootOrAmplitude() const;
  float EasePeriod() const;
  bool HasEaseCurve() const;
  Tween& SetDelay(float seconds);
  Tween& SetUpdate(bool unscaled);
  Tween& SetTarget(Object* target);  // the tween dies with it
  Tween& OnUpdate(std::function<void()> action);
  Tween& OnComplete(std::function<void()> action);
  // The duration given to the tween becomes a speed (units, or degrees, per second): the
  // duration is the distance to cover divided by it, fixed when the tween starts. Moves,
  // local-axis moves and rotations honour it. A speed that is 0, negative or not finite
  // would never end: such a tween completes at its first update where it started, logged.
  Tween& SetSpeedBased(bool speedBased = true);
  // Re-aims a running move (Move, LocalMove) at a new end. With snapStartValue the move starts
  // over from where the target is now (a speed-based one re-measures its duration); without,
  // only the end changes and the time runs on. A non-finite end is refused, logged.
  Tween& ChangeEndValue(const base::Vector3& to, bool snapStartValue = true);
  // The same with a new duration: a speed for a speed-based move (re-measured from its new
  // start with snapStartValue), seconds for a timed one. A duration that is not finite and
  // positive keeps the old one.
  Tween& ChangeEndValue(const base::Vector3& to, float newDuration, bool snapStartValue);

  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween& o) const { return core_ == o.core_; }

  // --- moves
  // Moves by `by` in world space, adding to whatever else moves the transform meanwhile, so
  // two blendable moves at once add up.
  static Tween BlendableMoveBy(Transform* target, const base::Vector3& by, float duration);
  static Tween BlendableLocalMoveBy(Transform* target, const base::Vector3& by, float duration);
  static Tween Move(Transform* target, const base::Vector3& to, float duration);
  static Tween LocalMove(Transform* target, const base::Vector3& to, float duration);
  // One local axis (0 x, 1 y, 2 z) to a value; the other two are left alone.
  static Tween LocalMoveAxis(Transform* target, int axis, float to, float duration);
  static Tween LocalMoveX(Transform* t, float to, float d) { return LocalMoveAxis(t, 0, to, d); }
  static Tween LocalMoveY(Transform* t, float to, float d) { return LocalMoveAxis(t, 1, to, d); }
  static Tween LocalMoveZ(Transform* t, float to, float d) { return LocalMoveAxis(t, 2, to, d); }
  static Tween LocalScale(Transform* target, const base::Vector3& to, float duration);
  // The same local scale on every axis.
  static Tween Scale(Transform* target, float to, float duration);

  // --- rotations
  // Fast turns each Euler angle its shortest way (350 to 10 turns 20 degrees); FastBeyond360
  // turns by the plain difference of the angles.
  enum class RotateMode { Fast, FastBeyond360 };
  static Tween Rotate(Transform* target, const base::Vector3& euler, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* target, const base::Vector3& euler, float duration,
                           RotateMode mode = RotateMode::Fast);
  // To a local rotation, along the shortest arc.
  static Tween LocalRotateQuaternion(Transform* target, const base::Quaternion& to, float duration);

  // --- jumps and paths
  // Hops from the world position to `to` in numJumps hops of `power` height, each hop up on
  // an out-quad and down on an in-quad over the tween's own time, while the ease carries the
  // move along the line; it lands on `to`.
  static Tween Jump(Transform* target, const base::Vector3& to, float power, int32_t numJumps,
                    float duration);
  enum class PathType { Linear, CatmullRom };
  // How a path orients what it moves; the position follows the same path in every mode.
  enum class PathMode { Full3D, TopDown2D, Sidescroller2D };
  // Along the waypoints from the world position, at an even speed along the curve (each
  // segment measured in `resolution` pieces), ending on the last waypoint. Empty or
  // non-finite waypoints complete at the first update where the target started, logged.
  static Tween Path(Transform* target, std::vector<base::Vector3> waypoints, float duration,
                    PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                    int32_t resolution = 10);

  // --- shakes: `vibrato` swings a second, each turned up to `randomness` degrees from the
  // reverse of the last, scaled by `strength` per axis; with fadeOut the swings shrink to
  // nothing. Both shakes end where they began. The position shake adds to other moves.
  static Tween ShakePosition(Transform* target, float duration, const base::Vector3& strength,
                             int32_t vibrato = 10, float randomness = 90, bool snapping = false,
                             bool fadeOut = true);
  // Strength in degrees per axis, on the local rotation.
  static Tween ShakeRotation(Transform* target, float duration, const base::Vector3& strength,
                             int32_t vibrato = 10, float randomness = 90, bool fadeOut = true);

  // --- values
  static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
  // A vector or a rotation (shortest arc) from one value to another, each step handed to step.
  static Tween Value(const base::Vector3& from, const base::Vector3& to, float duration,
                     std::function<void(const base::Vector3&)> step);
  static Tween Value(const base::Quaternion& from, const base::Quaternion& to, float duration,
                     std::function<void(const base::Quaternion&)> step);
  // A colour, channel by channel (a material's colour property, say).
  static Tween Value(const base::Color& from, const base::Color& to, float duration,
                     std::function<void(const base::Color&)> step);
  static Tween Color(SpriteRenderer* target, const base::Color& to, float duration);
  static Tween Fade(SpriteRenderer* target, float alpha, float duration);
  // Nothing but time: completes after the duration (a timer that sequences can hold).
  static Tween Interval(float duration);

  // Kills every running tween of the target (see SetTarget); returns how many.
  static int32_t KillAll(const Object* target, bool complete = false);
  static int32_t ActiveCount();
  // The draws of the shakes, uniform in [0, 1); null puts back the seeded default.
  static void SetRandomSource(std::function<float()> random);

 protected:
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core_;
  friend class Sequence;
};

// Tweens one after another (Append), at once with the last appended (Join), or at a time
// (Insert), with pauses and callbacks. The sequence drives its tweens; their own delays
// count inside it. Killing the sequence kills what it holds; completing it completes them.
class Sequence : public Tween {
 public:
  Sequence();
  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float at, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> action);
};

}  // namespace engine
