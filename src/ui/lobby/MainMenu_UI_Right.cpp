/*
 * Lays out the lobby's side menu, folds and unfolds it, and keeps its red dots and highlights up
 * to date. Layout registers the entries by object name in SideMenuObj, which OpenOrClose then
 * walks to show or hide them and to size the menu. The isOpen flag holds the current state, true
 * when unfolded, and decides whether the expand button may carry a highlight: only a folded menu
 * needs one, to hint at entries out of sight. Highlight checks therefore have to run after the
 * fold state has changed.
 */
#include "ui/lobby/MainMenu_UI_Right.h"

#include <exception>
#include <string>

#include "base/Quaternion.h"
#include "common/GameUtilsLog.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "ui/lobby/LobbyOpeningLinks.h"

namespace halvane {

namespace {

void SetShown(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

bool HighlightShown(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.Get();
  return o && o->activeSelf();
}

// A rect's position as both the UI layout and the plain transform read it.
void PlaceAt(engine::Transform* node, float x, float y) {
  // Sets x and y both ways but keeps the node's depth by reading z back first.
  if (!node) return;
  if (auto* rect = node->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({x, y});
  const base::Vector3 local = node->localPosition();
  node->SetLocalPosition({x, y, local.z});
}

}  // namespace

void MainMenu_UI_Right::Awake() {
  // With size 70 and spacing 20, five entries come to 350 + 80 + 10 = 440, the height OpenOrClose
  // sets when unfolded.
  ToolTip = "size " + std::to_string(static_cast<int>(size)) + ", spacing " +
            std::to_string(static_cast<int>(spacing)) +
            ": n entries are size x n + spacing x (n - 1) + 10 high";
  engine::Ref<MainMenu_UI_Right> self(this);
  if (engine::Transform* expand = transform()->Find("ExpandButton"))
    if (auto* button = expand->GetComponent<engine::Button>())
      button->onClick.Subscribe([self] {
        if (MainMenu_UI_Right* menu = self.Get()) menu->Click_ExpandButton();
      });
}

void MainMenu_UI_Right::Start() { Layout(); }

void MainMenu_UI_Right::Layout() {
  // The lobby's set-up and Start both call this. A second pass would fold a menu the player had
  // already opened.
  if (laidOut_) return;
  laidOut_ = true;
  // Claims the menu is unfolded so that OpenOrClose below takes its folding branch and leaves
  // isOpen false.
  isOpen = true;
  SideMenuObj.clear();
  engine::Transform* menu = transform();
  for (int32_t k = 0; k < menu->childCount(); ++k) {
    engine::Transform* child = menu->GetChild(k);
    if (!child) continue;
    const std::string& name = child->gameObject()->name();
    // These two are skipped for layout but still use up an index, so an entry's place depends on
    // its position among all the children.
    if (name == "BG" || name == "ExpandButton") continue;
    if (auto* rect = child->GetComponent<engine::RectTransform>()) {
      // Anchor and pivot sit at the top centre, so entries keep their distance from the menu's top
      // edge when OpenOrClose changes its height.
      rect->SetAnchorMin({0.5f, 1.0f});
      rect->SetAnchorMax({0.5f, 1.0f});
      rect->SetPivot({0.5f, 1.0f});
      rect->SetSizeDelta({size, size});
    }
    // Steps down 90 per child: index 1 lands at 0, index 2 at -90, index 3 at -180. Reordering the
    // template's children moves the buttons.
    PlaceAt(child, 0, static_cast<float>(1 - k) * (size + spacing));
    // Names must be unique: a later child of the same name replaces the earlier one, which would
    // then no longer be shown or hidden with the menu.
    SideMenuObj.insert_or_assign(name, engine::Ref<engine::GameObject>(child->gameObject()));
  }
  OpenOrClose();
}

// Toggles: the branch taken is for the state being left, and isOpen flips at the end. There is no
// way to ask for a given state except by setting isOpen first, as Layout does.
void MainMenu_UI_Right::OpenOrClose() {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Image* expand = ExpandButton.Get();
  // The image itself only turns; its parent is the node that moves.
  engine::Transform* expandParent = expand && expand->transform() ? expand->transform()->parent() : nullptr;
  if (isOpen) {
    for (auto& [name, entry] : SideMenuObj) SetShown(entry.Get(), name == MailEntry);
    // One entry of 70 plus 20 gives a height of 90.
    if (rect) rect->SetSizeDelta({88, size + 20});
    if (expand) expand->transform()->SetLocalRotation(base::Quaternion::Euler(0, 0, 0));
    PlaceAt(expandParent, -44, -75);
  } else {
    for (auto& [name, entry] : SideMenuObj) SetShown(entry.Get(), true);
    if (expand) expand->transform()->SetLocalRotation(base::Quaternion::Euler(180, 0, 0));
    const float n = static_cast<float>(SideMenuObj.size());
    // For five entries y is -350 - 80 - 20 = -450, so the button travels further down as entries
    // are added.
    PlaceAt(expandParent, -44, -(size * n) - spacing * (n - 1) - 20);
    if (rect) rect->SetSizeDelta({88, spacing * (n - 1) + size * n + 10});
  }
  isOpen = !isOpen;
}

void MainMenu_UI_Right::UpdateView() {
  if (BonusRewardButtonLink* bonus = UI_BonusRewardButton.Get())
    bonus->StartAppear_MainMenu();
  else
    LobbyButtonsStandIn::Instance().BonusReward_StartAppear_MainMenu();
}

void MainMenu_UI_Right::Click_ExpandButton() {
  // Comes first because both checks below read the new isOpen.
  OpenOrClose();
  CheckGrowthHighlight_ExpandButton();
  HotTimeButtonLink* hotTime = UI_Button_HotTime_Reward.Get();
  // Runs after the daily bonus check, which sets the highlight outright; this one can add the
  // highlight to a folded menu but won't clear it there.
  CheckGrowthHighlight_HotTimeExpandButton(hotTime && hotTime->IsHighlightShown());
}

void MainMenu_UI_Right::SetRedDot(std::string_view key, bool active) {
  auto found = SideMenuObj.find(std::string(key));
  engine::Transform* entry = nullptr;
  // An entry whose object has since been destroyed also falls through to the search by name.
  if (found != SideMenuObj.end() && found->second) {
    entry = found->second->transform();
  } else {
    // Before the first layout the entries are not registered yet: the child of that name.
    entry = transform()->Find(key);
  }
  if (!entry) {
    GameUtils::Error("MainMenu_UI_Right / SetRedDot / no entry " + std::string(key));
    return;
  }
  // An entry without a RedDot child is ignored quietly, unlike an unknown key, which is logged.
  if (engine::Transform* dot = entry->Find("RedDot")) SetShown(dot->gameObject(), active);
}

void MainMenu_UI_Right::CheckGrowthHighlight() {
  Core* core = Core::Instance();
  // Stays false when there is no hub or the check throws, so a failure hides the highlight.
  bool checkIn = false;
  try {
    checkIn = core && core->CheckCanGetDailyBonus();
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("MainMenu_UI_Right / CheckGrowthHighlight / ") + e.what());
  }
  SetShown(GrowHighlight_DailyBonus_Reward.Get(), checkIn);
  // Reads the daily bonus highlight just set above, so the two can't be swapped.
  CheckGrowthHighlight_ExpandButton();
  if (HotTimeButtonLink* hotTime = UI_Button_HotTime_Reward.Get())
    hotTime->CheckHighLightAsync();
  else
    LobbyButtonsStandIn::Instance().HotTime_CheckHighLightAsync();
}

// Drives the event highlight and its animation from one answer, so they start and stop together; a
// failed check stops both.
void MainMenu_UI_Right::CheckEventHighlight() {
  Core* core = Core::Instance();
  bool event = false;
  try {
    event = core && core->CheckCanGetEventReward();
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("MainMenu_UI_Right / CheckEventHighlight / ") + e.what());
  }
  SetShown(GrowHighlight_EventReward.Get(), event);
  if (engine::Animator* animator = Animator_EventReward.Get()) animator->SetBool("Start", event);
}

// Tests the bonus highlight's own active flag, which still answers correctly while the fold hides
// the entry around it.
void MainMenu_UI_Right::CheckGrowthHighlight_ExpandButton() {
  if (isOpen)
    SetShown(GrowHighlight_ExpandButton.Get(), false);
  else
    SetShown(GrowHighlight_ExpandButton.Get(), HighlightShown(GrowHighlight_DailyBonus_Reward));
}

// A false value on a folded menu changes nothing, which preserves a highlight raised for the daily
// bonus.
void MainMenu_UI_Right::CheckGrowthHighlight_HotTimeExpandButton(bool on) {
  if (isOpen)
    SetShown(GrowHighlight_ExpandButton.Get(), false);
  else if (on)
    SetShown(GrowHighlight_ExpandButton.Get(), true);
}

// ---- the template's component type ----

void RegisterMainMenuRightComponentType() {
  using R = MainMenu_UI_Right;
  // The entry map, tooltip and isOpen are not bound here, since Awake and Layout fill them at run
  // time.
  engine::ComponentTypes::Global()
      .Register<R>("MainMenu_UI_Right")
      .ComponentRef("ExpandButton", &R::ExpandButton)
      .Reference("GrowHighlight_ExpandButton", &R::GrowHighlight_ExpandButton)
      .Reference("GrowHighlight_DailyBonus_Reward", &R::GrowHighlight_DailyBonus_Reward)
      .Reference("GrowHighlight_EventReward", &R::GrowHighlight_EventReward)
      .ComponentRef("UI_Button_HotTime_Reward", &R::UI_Button_HotTime_Reward)
      .Reference("UI_Button_ConnectionReward", &R::UI_Button_ConnectionReward)
      .ComponentRef("UI_BonusRewardButton", &R::UI_BonusRewardButton)
      .ComponentRef("Animator_EventReward", &R::Animator_EventReward);
}

}  // namespace halvane
