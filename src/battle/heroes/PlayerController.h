#pragma once

#include <functional>
#include <string_view>

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class OnScreenJoystick;
class Transform;
}  // namespace engine

namespace halvane {

class Player;

// The game's input action set: the on-screen stick that walks the hero.
struct PlayerActions {
  static constexpr std::string_view JoyStick_Move = "Movement";
  // The stick's vector is not zero.
  static bool IsPressed();
  static base::Vector2 Value();
  static void Hide();
  static void Show();
  // Drops a held touch (before a stage starts, when the pause screen closes).
  static void ResetJoyStick();
  static engine::OnScreenJoystick* GetJoyStick();
};

// An empty marker on the hero's body.
class PlayerCollider : public engine::Component {};

// Moves and turns a hero: the stick or the arrow keys in a Normal stage, otherwise (and when
// nothing is held) auto-move: turn to the target, walk into attack range on the path grid,
// walk to the room's exit when no enemy is left, flee from hazard areas.
class PlayerController : public engine::Component {
 public:
  engine::Ref<engine::Transform> Area, DirectionPoint;
  engine::Ref<Player> player;
  bool autoMove = true;
  float checkDist = 0.05f;
  bool IsNavMove = false;
  engine::Ref<engine::Transform> NextTarget;
  base::Vector3 LastLookAtPoint;
  base::Vector2 LastLookAtPoint2D;
  float AngleCheckBackward = 40;
  // The squared distance under which a point counts as reached.
  static constexpr float NearDistance = 0.05f;

  bool canControl() const { return canControl_; }
  // Refused (stays off) while the stage is paused.
  void SetCanControl(bool on);

  void Awake() override;
  virtual void FixedUpdate_Player();
  virtual void OnNavMove(bool onOff, const base::Vector2& input);
  void TryAutoMove();
  void ResetAutoMove() {}
  void Init_Auto() {}
  virtual void SetDestination(const base::Vector3& pos, std::function<void()> onComplete);
  void SetDestinationHear();
  void SetDestinationAndRotate(const base::Vector3& target, std::function<void()> onReach);
  virtual void Rotate(const base::Vector3& lookAt);
  virtual void Rotate(engine::Transform* target);
  void Rotate2D(const base::Vector2& lookAt);
  virtual void Rotate2D(engine::Transform* target);
  void SetArmRotate();
  void SetArmRotate2D();
  bool CheckBackward(const base::Vector3& pos) const;
  void SetForward(bool onOff);
  void SetDirection(bool onOff);
  void SetAreaOnOff(bool onOff) { SetDirection(onOff); }
  void SetAreaAngle(float angle);
  // The last arm angle handed to the model (degrees).
  float armAngle() const { return armAngle_; }

  // ---- wall-slide probes (PlayerWallSlide.cpp; the game itself does not call them) ----
  // The move direction from src slid along the first hero or map object it meets within 0.8:
  // dir without its part along the wall's normal (flat), or zero when the slide meets the same
  // kind of object too; dir itself when it meets none.
  base::Vector3 CheckPositionArea(const base::Vector3& src, const base::Vector3& dir) const;
  static constexpr float WallProbeLength = 0.8f;
  // The same on the 2D plane with probes of checkDist, against the 2D path obstacles.
  base::Vector2 CheckPositionArea2D(const base::Vector2& src, const base::Vector2& dir) const;

 private:
  bool IsControlStage() const;
  void ShowPointer(bool on);
  void StandStill();
  void WalkWithTurning(const base::Vector3& pos);
  void TurnDirPos(const base::Vector3& direction);
  void RefreshIndicator();
  bool HoldOutsideHazard();
  void ForcedFlight();
  bool canControl_ = true;
  float armAngle_ = 0;
};

}  // namespace halvane
