#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "base/Color.h"
#include "engine/Object.h"
#include "battle/heroes/InGameOwners.h"

namespace engine {
class GameObject;
class Image;
class OnScreenStick;
}  // namespace engine

namespace halvane {

class InGame;

// The host of the on-screen move stick (the in-game control canvas): switches the canvas, and
// runs a one-shot action at the first stick touch that moves the hero (the movement guides).
class DPadManager final : public DPadManagerLink {
 public:
  static constexpr std::string_view CanvasName = "UIControl_Canvas";
  static constexpr std::string_view ControlName = "UIControl";

  engine::Ref<engine::GameObject> UIControl_Canvas_;
  engine::Ref<engine::GameObject> UIControl_;
  engine::Ref<engine::OnScreenStick> stick;
  float alphaValue = 0.6f;
  std::map<engine::Image*, base::Color> baseDPadColor;
  bool IsAlphaDPad = false;
  std::function<void()> OnTouchAction;
  // The stick as drawn: its ring and knob rest faintly and show plainly while a drag holds it.
  engine::Ref<engine::Image> ringImage, knobImage;

  engine::GameObject* UIControl() const override { return UIControl_.Get(); }
  engine::GameObject* UIControl_Canvas() const override { return UIControl_Canvas_.Get(); }
  // With true and an action pending, runs it once; every physics step the hero can move.
  void OnPressed(bool onOff);
  void SetPressedAction(std::function<void()> action) { OnTouchAction = std::move(action); }
  void SetUIControl_CanvasOnOff(bool onOff) override;
  void SetDpadAlphyValue(bool onOff);
  void LateUpdate() override;
  void CheckDPadView() override {}
  void ResetJoyStick() override;

  // The control canvas with its stick, made on an in-game root that has none, and wired into
  // the root's d-pad slot.
  static void AddTo(InGame& root);
};

}  // namespace halvane
