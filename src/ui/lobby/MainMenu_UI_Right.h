#pragma once

// The lobby's side menu: a column of entry buttons on the right (mail, daily bonus, events, hot
// time, play time, bonus box and the like) that collapses to the mail entry alone, with red dots
// and attention highlights. Entries are the menu object's children other than "BG" and
// "ExpandButton", registered under their object names.

#include <string>
#include <string_view>

#include "base/OrderedMap.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace halvane {

class HotTimeButtonLink;
class BonusRewardButtonLink;

class MainMenu_UI_Right final : public engine::Component {
 public:
  static constexpr float size = 70;
  static constexpr float spacing = 20;
  static constexpr std::string_view MailEntry = "Mail";

  std::string ToolTip;
  base::OrderedMap<std::string, engine::Ref<engine::GameObject>> SideMenuObj;
  engine::Ref<engine::Image> ExpandButton;
  bool isOpen = false;
  engine::Ref<engine::GameObject> GrowHighlight_ExpandButton, GrowHighlight_DailyBonus_Reward,
      GrowHighlight_EventReward;
  engine::Ref<HotTimeButtonLink> UI_Button_HotTime_Reward;
  engine::Ref<engine::GameObject> UI_Button_ConnectionReward;
  engine::Ref<BonusRewardButtonLink> UI_BonusRewardButton;
  engine::Ref<engine::Animator> Animator_EventReward;

  void Awake() override;
  void Start() override;

  // Lays the entries out and collapses the menu (the lobby starts with it collapsed). Start runs
  // it once; the lobby runs it at its set-up so the layout is there before the first frame.
  void Layout();
  void UpdateView();
  void Click_ExpandButton();
  void OpenOrClose();
  void SetRedDot(std::string_view key, bool active);
  void CheckGrowthHighlight();
  void CheckEventHighlight();
  void CheckGrowthHighlight_ExpandButton();
  void CheckGrowthHighlight_HotTimeExpandButton(bool on);

 private:
  bool laidOut_ = false;
};

// Registers the side menu's component type for the lobby's template.
void RegisterMainMenuRightComponentType();

}  // namespace halvane
