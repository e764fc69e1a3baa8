/*
 * Links a model's settings to the renderer that shows it, and lets a follower object copy the
 * turned part's rotation.
 */
#include "ui/shop/model3d/UIObject3DSpecificObject.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/shop/model3d/UIObject3DSetter.h"

namespace halvane {

void UIObject3DSpecificObject::Set3DSetter(UIObject3DSetter* setter) { uiObject3DSetter_ = setter; }

void UIObject3DSpecificObject::SpeedChangeAction() {
  UIObject3DSetter* setter = uiObject3DSetter_.Get();
  engine::GameObject* follower = otherDragRotateSpeedInteraction_.Get();
  engine::GameObject* turned = specificObject_.Get();
  // Until a setter with a drag rotater is linked, the follower keeps its own rotation.
  if (!setter || !setter->DragRotater() || !follower || !turned) return;
  follower->transform()->SetRotation(turned->transform()->rotation());
}

}  // namespace halvane
