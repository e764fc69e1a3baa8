/*
 * Drives the hero-box globe: its camera pose, its glow effects and the callbacks fired by its
 * animation. RegisterRandomBoxGlobe wires the template's camera, lights, effects and animation
 * events, then calls Awake to record the starting pose. A caller sets the callbacks, starts the
 * clip with SetTriggerAnimator, and the clip's events come back through PreAction and
 * CompleteAction. SetFieldOfView puts back the recorded pose.
 */
#include "ui/shop/reveal/UIObject3DSpecificObject_RandomBoxCostume.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
#include "ui/framework/ChildParts.h"
#include "ui/shop/model3d/UIObject3DSetter.h"

namespace halvane {

// Reads camera_, so it has to run after the camera is assigned. Without a camera the pose fields
// keep their declared defaults.
void UIObject3DSpecificObject_RandomBoxCostume::Awake() {
  if (engine::Camera* eye = camera()) {
    setLocalPos = eye->transform()->localPosition();
    setLocalRot = eye->transform()->localRotation();
    setFieldView = eye->fieldOfView;
  }
}

void UIObject3DSpecificObject_RandomBoxCostume::SetFieldOfView() {
  engine::Camera* eye = camera();
  if (!eye) return;
  eye->transform()->SetLocalPosition(setLocalPos);
  eye->transform()->SetLocalRotation(setLocalRot);
  eye->fieldOfView = setFieldView;
}

void UIObject3DSpecificObject_RandomBoxCostume::SetTriggerAnimator() {
  if (animator) animator->SetTrigger("Zoom");
}

void UIObject3DSpecificObject_RandomBoxCostume::AcitveEffect(int32_t idx) {
  if (idx < 0 || static_cast<size_t>(idx) >= effects.size()) return;
  // Both checks are needed: ClearEffect switches effects off but leaves curIdx as it was, so
  // asking for the same index afterwards must start the effect again.
  if (idx == curIdx && IsActiveEffect(curIdx)) return;
  // At most one effect is switched off here, the one at curIdx. Going from 0 to 1 hides effect 0,
  // shows effect 1 and stores 1.
  if (curIdx >= 0 && static_cast<size_t>(curIdx) < effects.size())
    if (engine::GameObject* was = effects[static_cast<size_t>(curIdx)].Get()) was->SetActive(false);
  if (engine::GameObject* now = effects[static_cast<size_t>(idx)].Get()) now->SetActive(true);
  curIdx = idx;
}

void UIObject3DSpecificObject_RandomBoxCostume::ClearEffect() {
  for (const auto& effect : effects)
    if (engine::GameObject* on = effect.Get(); on && on->activeSelf()) on->SetActive(false);
}

bool UIObject3DSpecificObject_RandomBoxCostume::IsActiveEffect(int32_t idx) const {
  if (idx < 0 || static_cast<size_t>(idx) >= effects.size()) return false;
  const engine::GameObject* effect = effects[static_cast<size_t>(idx)].Get();
  return effect && effect->activeSelf();
}

void UIObject3DSpecificObject_RandomBoxCostume::PreAction() {
  if (preEvent) preEvent();
}

void UIObject3DSpecificObject_RandomBoxCostume::CompleteAction() {
  if (onComplete) onComplete();
}

void RegisterRandomBoxGlobe() {
  engine::TemplateRegistry::Global().Extend(
      std::string("Model3D/") + UIObject3DSpecificObject_RandomBoxCostume::TemplateName, "ui_shop_reveal",
      [](engine::GameObject& root) {
        auto* globe = root.GetComponent<UIObject3DSpecificObject_RandomBoxCostume>();
        if (!globe) globe = root.AddComponent<UIObject3DSpecificObject_RandomBoxCostume>();
        if (engine::Transform* eye = root.transform()->Find("Camera")) {
          auto* camera = eye->GetComponent<engine::Camera>();
          if (!camera) camera = eye->gameObject()->AddComponent<engine::Camera>();
          camera->orthographic = false;
          globe->camera_ = camera;
        }
        globe->specificObject_ = Child(root, "Globe");
        // The globe brings its own light, which lights only the models' layer.
        globe->ispreSetLight_ = true;
        // The true argument includes lights on inactive children, so one that is switched on later
        // already has the right mask.
        for (engine::Light* light : root.GetComponentsInChildren<engine::Light>(true))
          light->cullingMask = UIObject3DSetter::LayerMaskBit();
        // An entry is added even when the child is missing, which keeps index 1 pointing at
        // Effect_1.
        for (int i = 0; i < 2; ++i)
          globe->effects.emplace_back(Child(root, "Effects/Effect_" + std::to_string(i)));
        globe->animator = root.GetComponent<engine::Animator>();
        // The "Zoom" clip's events call the settings by name.
        auto* events = root.GetComponent<engine::AnimationEventReceiver>();
        if (!events) events = root.AddComponent<engine::AnimationEventReceiver>();
        // The event handlers hold a checked reference, so an event that arrives after the globe is
        // destroyed does nothing.
        engine::Ref<UIObject3DSpecificObject_RandomBoxCostume> self(globe);
        events->Bind("PreAction", [self](const engine::AnimationEvent&) {
          if (self) self->PreAction();
        });
        events->Bind("CompleteAction", [self](const engine::AnimationEvent&) {
          if (self) self->CompleteAction();
        });
        // Comes last because it records the pose of the camera assigned above.
        globe->Awake();
      });
}

}  // namespace halvane
