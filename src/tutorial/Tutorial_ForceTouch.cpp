#include "tutorial/Tutorial_ForceTouch.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <numbers>

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "tutorial/TutorialManager.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"

namespace halvane {

namespace {

template <class T>
T* OverlayNode(engine::GameObject* root, std::string_view path) {
  engine::Transform* child = root->transform()->Find(path);
  T* found = child ? child->GetComponent<T>() : nullptr;
  if (!found) GameUtils::Error("Tutorial_ForceTouch: the template has no " + std::string(path));
  return found;
}

// The number after the prefix, when the whole rest is one.
std::optional<int32_t> StepNumber(std::string_view tag, std::string_view prefix) {
  if (!tag.starts_with(prefix)) return std::nullopt;
  tag.remove_prefix(prefix.size());
  int32_t value = 0;
  const auto [end, error] = std::from_chars(tag.data(), tag.data() + tag.size(), value);
  if (error != std::errc() || end != tag.data() + tag.size() || tag.empty()) return std::nullopt;
  // "Tutorial_004_v2_05" is no step key.
  if (tag.size() > 1 && tag.front() == '0') return std::nullopt;
  return value;
}

}  // namespace

std::function<bool(int32_t)>& Tutorial_ForceTouch::ProtocolGate() {
  static std::function<bool(int32_t)> gate = [](int32_t protocol) {
    Core* core = Core::Instance();
    const auto* client = core ? dynamic_cast<const SignalRManager*>(core->signalRManager.Get()) : nullptr;
    return !client || client->CanCallProtocol(static_cast<SignalRManager::Protocol>(protocol));
  };
  return gate;
}

bool Tutorial_ForceTouch::WaitsForLevelUp(std::string_view tag) {
  const std::optional<int32_t> step = StepNumber(tag, "Tutorial_004_v2_");
  return step && ((*step >= 5 && *step <= 13) || (*step >= 16 && *step <= 25));
}

void Tutorial_ForceTouch::Awake() {
  PopUpScript::Awake();
  engine::GameObject* root = gameObject();
  if (!unMask) unMask = OverlayNode<engine::HoleMask>(root, HolePath);
  if (!finger) finger = OverlayNode<engine::RectTransform>(root, FingerPath);
  if (!finger_up) finger_up = OverlayNode<engine::RectTransform>(root, FingerUpPath);
  if (!finger_down) finger_down = OverlayNode<engine::RectTransform>(root, FingerDownPath);
  if (!text_Reward) text_Reward = OverlayNode<engine::RectTransform>(root, RewardTextPath);
  if (!slider_Reward) slider_Reward = OverlayNode<engine::RectTransform>(root, RewardSliderPath);
  if (engine::Button* button = unMask ? unMask->GetComponent<engine::Button>() : nullptr) {
    button->onClick.Subscribe([this] { ClickTutorialTouch(); });
  } else {
    GameUtils::Error("Tutorial_ForceTouch: the hole has no button");
  }
}

void Tutorial_ForceTouch::SetShown(const engine::Ref<engine::RectTransform>& element, bool shown) {
  if (element) element->gameObject()->SetActive(shown);
}

void Tutorial_ForceTouch::ShowHole(bool takesTouch) {
  if (!unMask) throw std::runtime_error("Tutorial_ForceTouch has no hole");
  unMask->gameObject()->SetActive(true);
  if (auto* picture = unMask->GetComponent<engine::Image>()) picture->raycastTarget = takesTouch;
  if (auto* button = unMask->GetComponent<engine::Button>()) button->interactable = takesTouch;
}

void Tutorial_ForceTouch::FitToTagged(std::string_view tag) {
  engine::GameObject* tagged = engine::GameObject::FindWithTag(tag);
  if (!tagged) return;
  if (auto* rect = tagged->GetComponent<engine::RectTransform>()) SetUnmaskFitTarget(rect);
}

void Tutorial_ForceTouch::PlaceAtHole(engine::RectTransform* element) {
  if (!element || !unMask) return;
  auto* hole = unMask->GetComponent<engine::RectTransform>();
  auto* overlay = GetComponent<engine::RectTransform>();
  if (!hole || !overlay) return;
  // Where the element's pivot stands at anchored position (0, 0) inside the hole, kept on screen
  // as a child of the overlay drawn over the rest of it.
  const base::Vector2 reference =
      element->anchorMin() +
      base::Vector2::Scale(element->anchorMax() - element->anchorMin(), element->pivot());
  const engine::Rect inHole = hole->canvasRect();
  const engine::Rect inOverlay = overlay->canvasRect();
  const base::Vector2 pivotAt = inHole.min() + base::Vector2::Scale(reference, inHole.size());
  element->transform()->SetParent(transform(), false);
  element->transform()->SetAsLastSibling();
  element->SetAnchoredPosition(pivotAt -
                               (inOverlay.min() + base::Vector2::Scale(reference, inOverlay.size())));
}

void Tutorial_ForceTouch::PointFromOutside(engine::RectTransform* element) {
  if (!element || !unMask) return;
  auto* hole = unMask->GetComponent<engine::RectTransform>();
  auto* overlay = GetComponent<engine::RectTransform>();
  if (!hole || !overlay) return;
  const engine::Rect inHole = hole->canvasRect();
  const engine::Rect screen = overlay->canvasRect();
  const base::Vector2 from = element->anchoredPosition();
  const float length = element->rect().height;
  engine::Transform* turn = element->transform();
  // Puts the hand's tip at the hole's edge it points at; whether all of it stays on the screen.
  const auto place = [&] {
    // The picture points up at rest; turned by its angle it points along `along`.
    const float radians = turn->localEulerAngles().z * std::numbers::pi_v<float> / 180;
    const base::Vector2 along(-std::sin(radians), std::cos(radians));
    const base::Vector2 back = base::Vector2(along.x * inHole.width, along.y * inHole.height) * 0.5f;
    element->SetAnchoredPosition(from - back);
    return screen.Contains(inHole.center() - back - along * length);
  };
  if (place()) return;
  // A hand that would reach off the screen (a button along its edge) points from the other side,
  // unless it does not fit there either.
  const base::Vector3 angles = turn->localEulerAngles();
  turn->SetLocalEulerAngles({angles.x, angles.y, angles.z + 180});
  if (place()) return;
  turn->SetLocalEulerAngles(angles);
  place();
}

bool Tutorial_ForceTouch::FindTutorialObj_Tag(std::string_view tag, bool isReward) {
  try {
    _tag = std::string(tag);
    SetShown(text_Reward, isReward);
    SetShown(slider_Reward, isReward);
    ShowHole(true);
    SetShown(finger_up, false);
    SetShown(finger_down, false);
    SetShown(finger, true);
    FitToTagged(tag);
    PlaceAtHole(finger.Get());
    PointFromOutside(finger.Get());
    if (isReward) {
      PlaceAtHole(text_Reward.Get());
      PlaceAtHole(slider_Reward.Get());
    }
    return true;
  } catch (...) {
    GameUtils::LogException(std::current_exception());
    return false;
  }
}

bool Tutorial_ForceTouch::FindTutorialObj_Tag_CanOperation(std::string_view tag, bool isDown) {
  try {
    SetShown(text_Reward, false);
    SetShown(slider_Reward, false);
    ShowHole(false);
    SetShown(finger_down, isDown);
    SetShown(finger_up, !isDown);
    SetShown(finger, false);
    FitToTagged(tag);
    return true;
  } catch (...) {
    return false;
  }
}

void Tutorial_ForceTouch::SetUnmaskFitTarget(engine::RectTransform* target) {
  if (!unMask) return;
  unMask->fitTarget = target;
  unMask->Fit();
  auto* picture = unMask->GetComponent<engine::Image>();
  if (!picture || !target) return;
  if (auto* button = target->GetComponent<engine::Button>()) {
    if (auto* drawn = dynamic_cast<engine::Image*>(button->targetGraphic.Get())) {
      picture->SetSprite(drawn->sprite());
      return;
    }
  }
  if (auto* own = target->GetComponent<engine::Image>()) picture->SetSprite(own->sprite());
}

void Tutorial_ForceTouch::ClickTutorialTouch() {
  if (WaitsForLevelUp(_tag) && !ProtocolGate()(HeroLevelUpProtocol)) return;
  // A target that fails on the tap must not leave the player under an overlay nothing moves on:
  // the failure is logged and the script goes on as after any tap.
  try {
    engine::RectTransform* target = unMask ? unMask->fitTarget.Get() : nullptr;
    if (target) {
      engine::GameObject* object = target->gameObject();
      // Objects and components go at the end of the frame, so a receiver that closes the
      // target's screen leaves the others to run.
      for (IClickTutorialTouch* receiver : object->GetComponents<IClickTutorialTouch>())
        receiver->ClickTutorialTouch();
    }
  } catch (...) {
    GameUtils::LogException(std::current_exception());
    GameUtils::Error("Tutorial_ForceTouch / ClickTutorialTouch failed: the script moves on");
  }
  TutorialManager::HidePopUp(Name);
  if (TutorialManager* director = TutorialManager::Instance()) director->NextTutorialAction();
}

}  // namespace halvane
