#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

// The small card of one hero that every hero grid of the game draws: grade frame, costume icon,
// element, level and the marks a screen puts on it (selected, cannot select, team member, first
// clear reward, leader, lock). Cells are pooled and shared by every grid, so each fill resets
// every mark a previous screen may have left. The record and the handlers stay the screen's.
class Item_Hero final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "Item_Hero";
  // Icons are loaded by address through the queued loader, given up after this long.
  static constexpr double IconTimeoutSeconds = 10.0;
  using ClickHandler = std::function<bool(const RecordPtr<MSP_HeroData>&)>;

  void Awake() override;

  // Shows the hero. The three flags draw nothing (the content is the hero's, the button the
  // handler's); the button is enabled exactly when onClickExcept is set. A hero without a key or
  // without a costume row empties the cell and keeps the previous hero and handlers.
  void SetView(RecordPtr<MSP_HeroData> data, bool clickEnabled, bool equipInfoEnabled, bool gradeEnabled,
               ClickHandler onClickExcept);
  // The advance screen's material slot: 2 a chosen material hero, 1 an open slot asking for the
  // record's grade; every dimming overlay is on.
  void SetView(RecordPtr<MSP_HeroData> data, int32_t advanceType, ClickHandler onClickExcept);
  // Level plate, grade, hero image, element, leader and lock marks together.
  void SetObjectActive(bool isOn);

  void SetView_isSelected(bool isOn);
  void SetView_isCanSelect(bool isOn);
  // Both cannot-select marks share the dimming overlays: switching either off removes them.
  void SetView_isCantSelect(bool isOn);
  void SetView_isCantSelect_Equipped(bool isOn);
  void SetView_isCanSelect_EquippedSmall(bool isOn);
  void SetView_isFirstReward(bool isOn);
  void SetLeaderIcon(bool isOn);
  // A count in place of the level (the dissolution result).
  void SetView_HeroCount(int32_t count);

  void OnButtonClicked();

  const RecordPtr<MSP_HeroData>& data() const { return _data; }
  const RecordPtr<MSP_Costume>& costume() const { return _costume; }
  bool clickable() const;

  engine::Ref<engine::TextMeshText> heroLevel;
  engine::Ref<engine::GameObject> heroLevelPanel, leaderIcon, lockIcon, firstrewardObj;
  std::vector<engine::Ref<engine::GameObject>> lockedBG;
  std::vector<std::string> lockedBGPaths;  // below the cell, resolved into lockedBG on Awake
  engine::Ref<engine::GameObject> selectedIcon, cantSelectIcon, cantSelectIcon_Equipped,
      cantSelectIcon_EquippedSmall, canSelectIcon;
  engine::Ref<engine::Image> heroBg, heroGrade, heroImage, heroProperty, plusImage;

 private:
  static void Show(engine::GameObject* object, bool on);
  static void Show(engine::Component* part, bool on);
  void SetLockedBG(bool on);
  void SetGrade(int32_t grade);
  void SetIcon();
  void SetButton(bool enabled);

  RecordPtr<MSP_Costume> _costume;
  RecordPtr<MSP_HeroData> _data;
  ClickHandler _onClickExcept;
  ClickHandler _onClickExcept_Advance;
  std::string _requestedIcon;  // the icon asked of the loader, so it is never asked twice
};

// The costume row of a key; none for an empty key or one the table does not hold.
RecordPtr<MSP_Costume> FindCostume(std::string_view key);

}  // namespace halvane
