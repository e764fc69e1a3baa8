#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/Object.h"
#include "engine/animation/Animator.h"
#include "ui/shop/model3d/UIObject3DSpecificObject.h"

namespace halvane {

// The settings of the hero-box globe "RandomBox_InteractionObject_0": its effects (0 the
// fast-spin glow, 1 the opening), its animator, whose "Zoom" clip calls PreAction and
// CompleteAction by name, and the pose of its camera as the template made it.
class UIObject3DSpecificObject_RandomBoxCostume final : public UIObject3DSpecificObject {
 public:
  static constexpr const char* TemplateName = "RandomBox_InteractionObject_0";

  // Remembers the camera's pose as created.
  void Awake() override;

  void Init(std::function<void()> onComplete_) { onComplete = std::move(onComplete_); }
  void SetPreEvent(std::function<void()> preEvent_) { preEvent = std::move(preEvent_); }
  // The camera back to the pose it was created with.
  void SetFieldOfView();
  void SetTriggerAnimator();
  void AcitveEffect(int32_t idx);
  void ClearEffect();
  bool IsActiveEffect(int32_t idx) const;
  void PreAction();
  void CompleteAction();

  std::vector<engine::Ref<engine::GameObject>> effects;
  engine::Ref<engine::Animator> animator;
  base::Vector3 setLocalPos;
  base::Quaternion setLocalRot;
  float setFieldView = 20;
  std::function<void()> onComplete, preEvent;
  int32_t curIdx = 0;
};

// Builds the globe's settings on its template's objects.
void RegisterRandomBoxGlobe();

}  // namespace halvane
