#pragma once

#include <string_view>

#include "base/Vector3.h"
#include "battle/heroes/HeroLinks.h"
#include "engine/Object.h"

namespace engine {
class Camera2DController;
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

class StageMap;

// The free camera of spectator mode: touch pan and zoom over the room that was current when it
// was spawned, kept inside that room and half a screen beyond.
class SpectateCamera final : public SpectateCameraLink {
 public:
  static constexpr std::string_view PoolName = "SpectateCamera";
  // The camera target sits this far above the room's centre.
  static constexpr float TargetRaise = 6;

  struct Boundaries {
    float top = 0, bottom = 0, left = 0, right = 0;
  };

  engine::Ref<engine::Camera2DController> camera;
  Boundaries cameraBoundaries;
  engine::Ref<engine::Transform> Target;
  float size = 0;

  // The bounds of a room centred at centre, width wide (x) and height high (z), for a screen
  // size of size.
  static Boundaries BoundsFor(const base::Vector3& centre, float width, float height, float size);
  void Init(StageMap* stageMap);
  void InitWithCurrentRoom() override;
  void SetScreenSize();

  // The pooled template "InGamePools/SpectateCamera".
  static void RegisterTemplate();
};

// A camera that follows its target from a fixed direction and looks at it.
class CameraLookAtTarget final : public engine::Component {
 public:
  engine::Ref<engine::Transform> camera;  // the moved transform; the object's own when none
  engine::Ref<engine::Transform> TargetObject;
  float followDistance = 5;
  float followHeight = 2;
  bool smoothedFollow = false;
  float smoothSpeed = 5;
  base::Vector3 fixedLookDirection{1, 1, 1};

  void Update() override;
  void Step(float dt);
};

// An editor aid that draws a box cast in the editor; the game has no editor drawing, so it does
// nothing here.
class BoxCaster final : public engine::Component {
 public:
  void OnCreate() {}
  void OnUpdate() {}
};

}  // namespace halvane
