#pragma once

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

class UIObject3DSetter;

// Turns the model of a UIObject3DSetter by touch: a drag that begins on this UI object sets the
// spin speed from the pointer's movement per frame; on release the smoothed drag speed carries
// on, decaying with inertia or stopping at once, or, with fixedSpeed, the spin keeps its
// strongest speed for good. Code can push the model as a flick would (PushToItem).
class UIObject3DDragRotater final : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

  // A flick from code: from start to last, times power.
  void PushToItem(const base::Vector3& start, const base::Vector3& last, float power);
  void SetSpeed(const base::Vector3& v) { speed = v; }
  UIObject3DSetter* UIObject3D() const { return uiObject3D.Get(); }
  float xMultiplier() const { return InvertX ? -1.0f : 1.0f; }
  float yMultiplier() const { return InvertY ? -1.0f : 1.0f; }

  float RotationSpeed = 10;
  bool fixedSpeed = false;
  bool fixedDir = false;
  bool lockInput = false;
  bool RotateX = true;
  bool InvertX = false;
  bool RotateY = true;
  bool InvertY = false;
  bool TryZoom = false;
  bool UseInertia = false;
  float SlowSpeed = 1;
  engine::Ref<UIObject3DSetter> uiObject3D;
  bool beingDragged = false;
  bool ignoreTimeScale = false;
  base::Vector3 speed;
  base::Vector3 averageSpeed;
  base::Vector2 lastPosition;

 private:
  // The push as the drag and the code both apply it.
  void ApplyPush(const base::Vector3& push);
};

}  // namespace halvane
