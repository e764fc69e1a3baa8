#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class EventSystem;
}

namespace halvane {

// The touch drag threshold of the scene's event system, kept as a physical length so a drag
// starts after the same finger travel on every screen density: one for the lobby's and the
// popups' UI, one for play. It also switches all touch input off and on (the tutorial blocks
// touches while it prepares a forced touch). It sits on the object "EventSystem" the boot
// creates, and applies the UI threshold as soon as it is made.
class DragThresholdController final : public engine::Component {
 public:
  static constexpr const char* ObjectName = "EventSystem";
  static constexpr float CentimetresPerInch = 2.54f;

  engine::Ref<engine::EventSystem> eventSystem;
  float dragThresholdCM_ForUI = 0.5f;
  float dragThresholdCM_ForInGame = 0.5f;

  // The controller of the object "EventSystem", looked up when none is recorded (a missing
  // controller is logged); null without either.
  static DragThresholdController* Instance();

  void Awake() override;
  void OnDestroy() override;

  void SetDragThreshold_ForUI() { Apply(dragThresholdCM_ForUI); }
  void SetDragThreshold_ForInGame() { Apply(dragThresholdCM_ForInGame); }
  void SetEventEnabled();
  void SetEventDisabled();

  // Whole pixels (toward zero) of a length at a density; 0 for a density the device does not
  // report (0 or less).
  static int32_t ThresholdPixels(float centimetres, float dpi);

 private:
  void Apply(float centimetres);
  static engine::Ref<DragThresholdController> _instance;
};

}  // namespace halvane
