#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// The forced-touch overlay (popup "Tutorial_ForceTouch"): a full-screen block over the popups
// with one hole, the engine's hole mask, fitted to the control a step tagged with its step key.
// The hole either takes the tap itself (its button runs ClickTutorialTouch, which forwards the
// tap to the target's touch add-on) or lets it through to the real control below, marked by a
// drag finger. An optional reward text and bar stand at the hole.
class Tutorial_ForceTouch final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "Tutorial_ForceTouch";
  // The nodes of its template the fields are wired from; the hole is a child of the block.
  static constexpr std::string_view BlockPath = "Block";
  static constexpr std::string_view HolePath = "Block/unMask";
  static constexpr std::string_view FingerPath = "finger";
  static constexpr std::string_view FingerUpPath = "finger_up";
  static constexpr std::string_view FingerDownPath = "finger_down";
  static constexpr std::string_view RewardTextPath = "text_Reward";
  static constexpr std::string_view RewardSliderPath = "slider_Reward";
  // The hero level-up request, during which the level-up steps' taps wait.
  static constexpr int32_t HeroLevelUpProtocol = 3203;

  std::string_view PopUpName() const override { return Name; }
  // Wires the fields from the template's nodes and the hole's button to ClickTutorialTouch.
  void Awake() override;

  // Points at the control tagged `tag`, the hole taking the tap; with isReward the reward text
  // and bar stand at the hole. A tag no object bears keeps the hole where it was. False (logged)
  // when the overlay cannot be fitted.
  bool FindTutorialObj_Tag(std::string_view tag, bool isReward);
  // Fits the hole to the control tagged `tag` but lets touches through to it, marked by the
  // pressing (isDown) or lifting drag finger, which the caller places. False when it fails.
  bool FindTutorialObj_Tag_CanOperation(std::string_view tag, bool isDown);
  // The hole takes the target's place and size, and its picture (the target button's picture,
  // else the target's own).
  void SetUnmaskFitTarget(engine::RectTransform* target);
  // The player's tap on the hole: the target's touch add-on fires, the overlay hides and the
  // script moves on. A level-up step's tap while a level-up request is under way does nothing.
  void ClickTutorialTouch();

  // Whether a request of the protocol may be sent now (none under way that blocks it); the
  // game-server client's answer, true without one. Replaceable for tests.
  static std::function<bool(int32_t protocol)>& ProtocolGate();
  // Whether a tap with the step key waits for the level-up request.
  static bool WaitsForLevelUp(std::string_view tag);

  std::string _tag;
  engine::Ref<engine::HoleMask> unMask;
  engine::Ref<engine::RectTransform> finger;
  engine::Ref<engine::RectTransform> finger_up;
  engine::Ref<engine::RectTransform> finger_down;
  engine::Ref<engine::RectTransform> text_Reward;
  engine::Ref<engine::RectTransform> slider_Reward;

 private:
  // Shows the hole, its picture and button taking touches or letting them through.
  void ShowHole(bool takesTouch);
  // Fits the hole to the object tagged `tag`, when one bears it.
  void FitToTagged(std::string_view tag);
  // Puts the element where the hole's centre is, as a child of the overlay drawn over the rest.
  void PlaceAtHole(engine::RectTransform* element);
  // Moves a pointing picture placed at the hole's centre back along the way it points, so its tip
  // (its pivot) touches the hole's edge from outside and the hand lies beside the control instead
  // of over its label.
  void PointFromOutside(engine::RectTransform* element);
  static void SetShown(const engine::Ref<engine::RectTransform>& element, bool shown);
};

}  // namespace halvane
