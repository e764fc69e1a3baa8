#pragma once

#include <functional>
#include <string_view>

#include "base/Vector2.h"
#include "base/Vector3.h"

namespace engine {
class Transform;
}

// The movement and placement helpers of controllers and AI behaviours: step-wise turning,
// the remembered look direction, one physics step of movement with a short slide test
// against monsters and map objects, a falling step, the kiting and run-away destinations and
// random roaming points. No state of their own; steps are the engine's fixed step length.
namespace halvane {

struct ActorMovement {
  using Vector3 = base::Vector3;
  using Vector2 = base::Vector2;

  // ---- turning ----
  // Slerps the rotation toward the look rotation of the direction by step length x speed; a
  // zero direction leaves it.
  static void Rotate(engine::Transform* transform, const Vector3& lookAt, float speed);
  // About z toward atan2(y, x); a zero direction turns toward 0.
  static void Rotate2D(engine::Transform* transform, const Vector2& lookAt, float speed);
  // The Euler angles of the same turn from the given angles; (1, 1, 1) for a zero direction.
  static Vector3 Rotate(const Vector3& eulerAngles, const Vector3& lookAt, float speed);
  // Keeps the flattened direction in remembered when it is new and not zero; answers whether
  // remembered is non-zero (so an actor keeps facing its last way when the input stops).
  static bool IsRotate(const Vector3& lookAt, Vector3& remembered);
  static bool IsRotate2D(const Vector2& lookAt, Vector2& remembered);

  // ---- one physics step ----
  static void Move(engine::Transform* transform, const Vector3& movement, float speed);
  static void MoveForward(engine::Transform* transform, float speed);
  static void Move2D(engine::Transform* transform, const Vector2& movement, float speed);
  static void Move2DForward(engine::Transform* transform, float speed);
  // The step to take: unchanged with nothing tagged "Monster" or "MapObject" within 0.8 along
  // it, else slid along the hit surface, or zero when the slid step meets the same tag.
  static Vector3 CheckPositionArea(const Vector3& position, const Vector3& step);
  // Raises the transform by one frame of the fall; the caller keeps its own velocity.
  static void StartFalling(engine::Transform* transform, const Vector3& velocity, float gravityFactor);

  // ---- input ----
  static bool IsPressed(const Vector2& stick);
  // A bound button of the running input actions is held.
  static bool IsPressed(std::string_view button);
  // A two-axis action (the move keys and stick) of the running input actions is on.
  struct TwoAxisAction {
    std::string_view name;
  };
  static bool IsPressed(TwoAxisAction action);

  // ---- destinations ----
  static Vector3 GetKitingPosition(const engine::Transform* from, const engine::Transform* target,
                                   float attackRange, float moveRange, bool outOfRange);
  static Vector3 GetKitingPosition(const Vector3& from, const Vector3& target, float attackRange,
                                   float moveRange, bool outOfRange);
  static Vector3 GetRunAwayPosition(const engine::Transform* from, const engine::Transform* target,
                                    float range);
  static Vector3 GetRunAwayPosition(const Vector3& from, const Vector3& target, float range);

  // ---- roaming (ranges squared) ----
  static Vector2 GetRandomPoint2D(const Vector2& current, float stepDistance);
  static Vector3 GetRandomPoint3D(const Vector3& current, float stepDistance);
  static Vector2 GetRandomMovement2D(const Vector2& home, const Vector2& current, float roamRange,
                                     float stepDistance);
  static Vector3 GetRandomMovement3D(const Vector3& home, const Vector3& current, float roamRange,
                                     float stepDistance);
  static void StartRandomMovement(const Vector2& home, const Vector2& current, float roamRange,
                                  float stepDistance, const std::function<void(const Vector2&)>& onPoint);
  static void ViewEffect() {}
};

}  // namespace halvane
