#include "ui/ingame/DPadManager.h"

#include "battle/heroes/PlayerController.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Widgets.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Below the HUD's canvas, so the HUD's buttons take a touch first.
constexpr int32_t ControlCanvasSortingOrder = 5;
constexpr float StickRadius = 100;
constexpr float KnobSize = 80;
// How plainly the stick shows at rest and under a finger.
constexpr float RestAlpha = 0.35f;
constexpr float HeldAlpha = 0.9f;

}  // namespace

void DPadManager::OnPressed(bool onOff) {
  if (!onOff || !OnTouchAction) return;
  // One shot: the action runs from a copy, so the field may be cleared while it runs.
  const std::function<void()> action = OnTouchAction;
  action();
  OnTouchAction = nullptr;
}

void DPadManager::ResetJoyStick() {
  // Off and on again: a held drag is dropped and the knob centred.
  if (stick) {
    stick->SetEnabled(false);
    stick->SetEnabled(true);
  }
}

void DPadManager::SetUIControl_CanvasOnOff(bool onOff) {
  ResetJoyStick();
  if (UIControl_Canvas_) UIControl_Canvas_->SetActive(onOff);
}

void DPadManager::SetDpadAlphyValue(bool onOff) {
  if (onOff == IsAlphaDPad) return;
  IsAlphaDPad = onOff;
  for (auto& [image, colour] : baseDPadColor) {
    if (!image) continue;
    base::Color shown = colour;
    if (onOff) shown.a = 0;
    image->color = shown;
  }
}

void DPadManager::AddTo(InGame& root) {
  if (root.dPadManager) return;
  engine::GameObject* canvasObject = engine::GameObject::Create(std::string(CanvasName), root.gameObject());
  canvasObject->AddComponent<engine::RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = ControlCanvasSortingOrder;
  canvasObject->AddComponent<CanvasScalerHelper_Portrait>();

  // The stick takes a touch anywhere between the party bar and the upper third of the screen;
  // its knob rests faintly in the middle of that area.
  engine::GameObject* control = engine::GameObject::Create(std::string(ControlName), canvasObject);
  auto* area = control->AddComponent<engine::RectTransform>();
  area->SetAnchorMin({0, 0.2f});
  area->SetAnchorMax({1, 0.66f});
  area->SetSizeDelta({0, 0});
  auto* hit = control->AddComponent<engine::Image>();
  hit->color = base::Color{1, 1, 1, 0};
  // The ring the knob moves in, as wide as the stick reaches.
  engine::GameObject* ring = engine::GameObject::Create("Ring", control);
  ring->AddComponent<engine::RectTransform>()->SetSizeDelta(
      {2 * StickRadius + KnobSize, 2 * StickRadius + KnobSize});
  auto* ringImage = ring->AddComponent<engine::Image>();
  ringImage->SetSprite("UI/InGame/Img_JoyStick_Ring");
  ringImage->color = base::Color{1, 1, 1, 0};
  ringImage->raycastTarget = false;
  engine::GameObject* knob = engine::GameObject::Create("Knob", control);
  auto* knobRect = knob->AddComponent<engine::RectTransform>();
  knobRect->SetSizeDelta({KnobSize, KnobSize});
  auto* knobImage = knob->AddComponent<engine::Image>();
  knobImage->SetSprite("UI/InGame/Img_JoyStick_Knob");
  knobImage->color = base::Color{1, 1, 1, RestAlpha};
  knobImage->raycastTarget = false;
  auto* onScreen = control->AddComponent<engine::OnScreenStick>();
  onScreen->joystickName = std::string(PlayerActions::JoyStick_Move);
  onScreen->radius = StickRadius;
  onScreen->knob = knobRect;

  auto* manager = canvasObject->AddComponent<DPadManager>();
  manager->UIControl_Canvas_ = canvasObject;
  manager->UIControl_ = control;
  manager->stick = onScreen;
  manager->ringImage = ringImage;
  manager->knobImage = knobImage;
  root.dPadManager = manager;
}

void DPadManager::LateUpdate() {
  // While a drag moves the hero, the ring shows around the rest point and the knob plainly
  // where the finger pulls it; at rest only the faint knob remains. A faded pad stays faded.
  const engine::OnScreenStick* onScreen = stick.Get();
  const engine::OnScreenJoystick* held =
      onScreen ? engine::InputActions::Current().FindJoystick(onScreen->joystickName) : nullptr;
  const bool holding = held && held->held();
  if (engine::Image* knob = knobImage.Get(); knob && !IsAlphaDPad)
    knob->color = base::Color{1, 1, 1, holding ? HeldAlpha : RestAlpha};
  if (engine::Image* ring = ringImage.Get(); ring && !IsAlphaDPad)
    ring->color = base::Color{1, 1, 1, holding ? HeldAlpha * 0.6f : 0};
}

}  // namespace halvane
