/*
 * Runs the talk box by switching its template nodes on and off and filling them from the script's
 * data. Awake finds the nodes and subscribes to the touch area's button; the script then sets
 * pictures, brightness and line in separate calls. SetOnTouchArea opens the box for a tap, with or
 * without a timer, and tap and timer both end in OnTouch, which closes the area before asking
 * TutorialManager for the next action.
 */
#include "tutorial/UI_Tutorial_Talk.h"

#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "platform/Resources.h"
#include "tutorial/TutorialManager.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// A missing node and a node without the component give the same logged error and null, so later
// code has to check the field before using it.
template <class T>
T* TalkNode(engine::GameObject* root, std::string_view path) {
  engine::Transform* child = root->transform()->Find(path);
  T* found = child ? child->GetComponent<T>() : nullptr;
  if (!found) GameUtils::Error("UI_Tutorial_Talk: the template has no " + std::string(path));
  return found;
}

void ShowPart(engine::Component* part, bool shown) {
  if (part) part->gameObject()->SetActive(shown);
}

}  // namespace

void UI_Tutorial_Talk::Awake() {
  PopUpScript::Awake();
  engine::GameObject* root = gameObject();
  if (!leftTalker) leftTalker = TalkNode<engine::Image>(root, LeftTalkerPath);
  if (!rightTalker) rightTalker = TalkNode<engine::Image>(root, RightTalkerPath);
  if (!talkName) talkName = TalkNode<engine::TextMeshText>(root, NamePath);
  if (!talkText) talkText = TalkNode<engine::TextMeshText>(root, TextPath);
  if (!textTouch) textTouch = TalkNode<engine::TextMeshText>(root, TouchHintPath);
  if (textTouch) UiText::I2Format(textTouch.Get(), TouchHintKey);
  if (!touchArea) {
    if (engine::Transform* area = root->transform()->Find(TouchAreaPath)) touchArea = area->gameObject();
  }
  if (engine::Button* button = touchArea ? touchArea->GetComponent<engine::Button>() : nullptr) {
    button->onClick.Subscribe([this] { OnTouch(); });
  } else {
    GameUtils::Error("UI_Tutorial_Talk: the touch area has no button");
  }
}

void UI_Tutorial_Talk::Reset() {
  for (engine::Image* talker : {leftTalker.Get(), rightTalker.Get()}) {
    if (!talker) continue;
    talker->gameObject()->SetActive(false);
    // Undoes the grey of ImageColorAdjustment; sprite, size and mirroring stay as the last
    // TurnOnImage left them.
    talker->color = base::Color::white();
  }
  ShowPart(talkName.Get(), false);
  ShowPart(talkText.Get(), false);
  if (touchArea) touchArea->SetActive(false);
  ShowPart(textTouch.Get(), false);
}

void UI_Tutorial_Talk::OnTouch() {
  // The area closes before the director is called, because the next action may open it again
  // through SetOnTouchArea and hiding it afterwards would undo that.
  if (touchArea) touchArea->SetActive(false);
  ShowPart(textTouch.Get(), false);
  // Stopped on a tap too, or the timer would later move the script on a second time.
  touchTimer.Dispose();
  touchTimer = {};
  if (TutorialManager* director = TutorialManager::Instance()) director->NextTutorialAction();
}

void UI_Tutorial_Talk::SetOnTouchArea(float endTime) {
  if (touchArea) touchArea->SetActive(true);
  ShowPart(textTouch.Get(), true);
  if (endTime > 0) {
    touchTimer.Dispose();
    // Bound to the talk box: hidden (parked in the pool) it never touches for the player.
    touchTimer = engine::Timer(
        endTime, [this] { OnTouch(); }, engine::TimeKind::Scaled);
    touchTimer.AddTo(this, engine::EndOn::Disable);
  }
}

void UI_Tutorial_Talk::SetTalkText(std::string_view textKey) {
  if (!talkText) return;
  talkText->gameObject()->SetActive(true);
  UiText::I2Format(talkText.Get(), textKey);
}

// Any side but "0" and "1" gives null, which makes the calling action do nothing.
engine::Image* UI_Tutorial_Talk::Talker(std::string_view side) const {
  if (side == "0") return leftTalker.Get();
  if (side == "1") return rightTalker.Get();
  return nullptr;
}

void UI_Tutorial_Talk::ImageColorAdjustment(const std::vector<std::string>& datas) {
  if (datas.size() < 2) return;
  engine::Image* talker = Talker(datas[0]);
  if (!talker) return;
  const std::optional<double> brightness = base::ParseDouble(datas[1]);
  if (!brightness) {
    GameUtils::Error("UI_Tutorial_Talk: \"" + datas[1] + "\" is not a brightness");
    return;
  }
  // The brightness is a threshold and not a scale: 100 gives white, while 99 and 10 both give the
  // same grey of 75/255, about 0.29 per channel, fully opaque.
  talker->color =
      *brightness >= 100 ? base::Color::white() : base::Color{DimmedChannel, DimmedChannel, DimmedChannel, 1};
}

void UI_Tutorial_Talk::TurnOnImage(const std::vector<std::string>& datas) {
  if (datas.size() < 2) return;
  engine::Image* talker = Talker(datas[0]);
  if (!talker) return;
  if (datas[1] == "None") {
    talker->gameObject()->SetActive(false);
    return;
  }
  talker->gameObject()->SetActive(true);
  // A picture that cannot be loaded is only logged; the path, size and facing are still applied.
  if (!platform::Resources::Instance().LoadSprite(datas[1]))
    GameUtils::Error("UI_Tutorial_Talk: no picture " + datas[1]);
  talker->SetSprite(datas[1]);
  SetSpriteSize(talker, datas);
  if (datas.size() > 2) {
    if (datas[2] == "0") {
      // The scale is set outright, not flipped, so repeating "1" keeps the mirroring. A missing or
      // different third value keeps the earlier facing.
      talker->transform()->SetLocalScale({1, 1, 1});
    } else if (datas[2] == "1") {
      talker->transform()->SetLocalScale({-1, 1, 1});
    }
  }
}

void UI_Tutorial_Talk::SetSpriteSize(engine::Image* talker, const std::vector<std::string>& datas) {
  if (!talker || datas.size() < 2) return;
  engine::RectTransform* rect = talker->GetComponent<engine::RectTransform>();
  if (!rect) return;
  // A path holding neither name keeps the size the previous picture had.
  if (datas[1].find(HeroPicture) != std::string::npos) {
    rect->SetSizeDelta({HeroPictureSize, HeroPictureSize});
  } else if (datas[1].find(RobotPicture) != std::string::npos) {
    rect->SetSizeDelta({RobotPictureSize, RobotPictureSize});
  }
}

}  // namespace halvane
