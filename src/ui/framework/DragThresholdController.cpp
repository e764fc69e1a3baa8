/*
 * Turns a drag distance in centimetres into the event system's pixel threshold, and switches that
 * event system on and off. Both threshold setters go through Apply, which reads the screen density
 * at each call, so the last setter called decides the value in force. Awake looks for the event
 * system first because Apply does nothing without one.
 */
#include "ui/framework/DragThresholdController.h"

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "platform/DeviceInfo.h"

namespace halvane {

engine::Ref<DragThresholdController> DragThresholdController::_instance;

DragThresholdController* DragThresholdController::Instance() {
  if (DragThresholdController* recorded = _instance.Get()) return recorded;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  if (!object) return nullptr;
  DragThresholdController* found = object->GetComponent<DragThresholdController>();
  if (!found) {
    GameUtils::Log("DragThresholdController Instance Null");
    return nullptr;
  }
  _instance = found;
  return found;
}

void DragThresholdController::Awake() {
  if (!eventSystem) eventSystem = GetComponent<engine::EventSystem>();
  SetDragThreshold_ForUI();
}

void DragThresholdController::OnDestroy() {
  // Destroying a duplicate leaves the recorded controller in place.
  if (_instance == this) _instance.Reset();
}

int32_t DragThresholdController::ThresholdPixels(float centimetres, float dpi) {
  // The negated test also turns a NaN density into 0.
  if (!(dpi > 0)) return 0;
  const float pixels = centimetres * dpi / CentimetresPerInch;
  if (!(pixels > 0)) return 0;
  // 0.5 cm at 320 dpi is 62.99 pixels, cut to 62. Converting a float beyond the int32_t range is
  // undefined, so large results become INT32_MAX.
  return pixels < 2147483520.0f ? static_cast<int32_t>(pixels) : INT32_MAX;
}

void DragThresholdController::Apply(float centimetres) {
  engine::EventSystem* system = eventSystem.Get();
  if (!system) return;
  system->pixelDragThreshold =
      ThresholdPixels(centimetres, static_cast<float>(platform::DeviceInfo::Instance().ScreenDpi()));
}

void DragThresholdController::SetEventEnabled() {
  engine::EventSystem* system = eventSystem.Get();
  if (!system || system->enabled()) return;
  GameUtils::Log("DragThresholdController / SetEventEnabled");
  system->SetEnabled(true);
}

void DragThresholdController::SetEventDisabled() {
  engine::EventSystem* system = eventSystem.Get();
  if (!system || !system->enabled()) return;
  GameUtils::Log("DragThresholdController / SetEventDisabled");
  system->SetEnabled(false);
}

}  // namespace halvane
