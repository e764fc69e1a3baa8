#pragma once

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace halvane {

// Where a world point shows inside a canvas rectangle: projected through the world camera to the
// screen, then into the rectangle's own units (pixels divided by the canvas's scale, from the
// rectangle's pivot). Without a world camera the point is taken as a screen point already.
base::Vector2 WorldToCanvasLocal(const base::Vector3& world, const engine::Camera* worldCamera,
                                 const engine::RectTransform& canvasRect);

// Keeps a UI element over an actor: each frame after all movement it is placed where the target
// shows on the canvas, plus offset; with once set it is placed one time and then stays.
class UIFollowTarget final : public engine::Component {
 public:
  bool once = false;
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Camera> worldCamera;
  engine::Ref<engine::RectTransform> uiCanvas;
  engine::Ref<engine::Camera> uiCamera;
  base::Vector2 offset{0, 65};
  engine::Ref<engine::RectTransform> rectTransform;
  bool update = true;

  void Awake() override;
  void LateUpdate() override;
};

// Places an element over a target once, by the same projection (without offset).
class GamePlayUIHelper final : public engine::Component {
 public:
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Camera> worldCamera;
  engine::Ref<engine::RectTransform> uiCanvas;

  void UIFollowTarget(engine::RectTransform* uiObjectRectTransform, engine::Transform* target);
};

}  // namespace halvane
