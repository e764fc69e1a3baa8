#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// The tutorial's talk box (popup "UI_Tutorial_Talk"): two speakers' pictures, a name, a line, a
// touch hint and a full-screen touch area whose touch moves the script on. The script's talk
// actions drive it; `datas` below is an action's ActionData.
class UI_Tutorial_Talk final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Tutorial_Talk";
  // The nodes of its template the fields are wired from.
  static constexpr std::string_view LeftTalkerPath = "Talker_Left";
  static constexpr std::string_view RightTalkerPath = "Talker_Right";
  static constexpr std::string_view NamePath = "Panel/Text_Name";
  static constexpr std::string_view TextPath = "Panel/Text_Talk";
  static constexpr std::string_view TouchHintPath = "Panel/Text_Touch";
  static constexpr std::string_view TouchAreaPath = "TouchArea";
  // The hint's text.
  static constexpr std::string_view TouchHintKey = "UI_Tutorial_Touch";
  // A picture whose path holds one of these takes that size (the hero's wins over the robot's).
  static constexpr std::string_view HeroPicture = "Img_Tutorial_Hero";
  static constexpr std::string_view RobotPicture = "Img_Tutorial_Robot";
  static constexpr float HeroPictureSize = 256;
  static constexpr float RobotPictureSize = 170;
  // The speaker darkened while the other one talks.
  static constexpr float DimmedChannel = 75.0f / 255.0f;

  std::string_view PopUpName() const override { return Name; }
  // Wires the fields from the template's nodes and the touch area's button to OnTouch.
  void Awake() override;

  // Both pictures hidden and white again; name, line, touch area and hint hidden.
  void Reset();
  // The touch area and the hint hidden, the timer stopped, and the script's next action.
  void OnTouch();
  // Shows the touch area and the hint; above 0 seconds also a one-shot timer on the game clock
  // (bound to the talk box's life) that touches for the player.
  void SetOnTouchArea(float endTime);
  // Shows the line, bound to the localisation key.
  void SetTalkText(std::string_view textKey);
  // Side "0" left, "1" right; a brightness of 100 or more white, lower the dimmed grey.
  void ImageColorAdjustment(const std::vector<std::string>& datas);
  // Side, picture path or "None" (hides that side), facing "0" as drawn or "1" mirrored.
  void TurnOnImage(const std::vector<std::string>& datas);
  void SetSpriteSize(engine::Image* talker, const std::vector<std::string>& datas);

  engine::Ref<engine::Image> leftTalker;
  engine::Ref<engine::Image> rightTalker;
  engine::Ref<engine::TextMeshText> talkName;
  engine::Ref<engine::TextMeshText> talkText;
  engine::Ref<engine::TextMeshText> textTouch;
  engine::Ref<engine::GameObject> touchArea;
  engine::Subscription touchTimer;

 private:
  engine::Image* Talker(std::string_view side) const;
};

}  // namespace halvane
