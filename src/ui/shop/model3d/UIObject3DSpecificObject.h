#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace halvane {

class UIObject3DSetter;

// Sits on the root of a model shown in a UI image and tells the renderer what the model brings
// with it: its own camera, its own lights, the part the drag turns, and an object that copies
// that part's rotation.
class UIObject3DSpecificObject : public engine::Component {
 public:
  void Set3DSetter(UIObject3DSetter* setter);
  UIObject3DSetter* uiObject3DSetter() const { return uiObject3DSetter_.Get(); }

  engine::Camera* camera() const { return camera_.Get(); }
  engine::GameObject* specificObject() const { return specificObject_.Get(); }
  bool ispreSetLight() const { return ispreSetLight_; }
  engine::GameObject* OtherDragRotateSpeedInteraction() const {
    return otherDragRotateSpeedInteraction_.Get();
  }

  // After every change of the spin speed: the follower takes the turned part's rotation.
  void SpeedChangeAction();

  // What the model's template wires.
  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::GameObject> specificObject_;
  bool ispreSetLight_ = false;
  engine::Ref<engine::GameObject> otherDragRotateSpeedInteraction_;

 private:
  engine::Ref<UIObject3DSetter> uiObject3DSetter_;
};

}  // namespace halvane
