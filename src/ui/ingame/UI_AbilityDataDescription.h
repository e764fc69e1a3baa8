#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/UI_Popup_SelectShot.h"

namespace halvane {

// One icon cell of the ability catalogue: an ability with all its levels, tapped to describe it.
class UI_AbilityData : public engine::Component {
 public:
  using SlotData = UI_Popup_SelectShot::SlotData;
  using AbilityAction = std::function<void(int32_t)>;

  void Awake() override;

  // The catalogue's form: the levels of one ability, its first level shown.
  void initAbilityData(std::vector<SlotData> levels, int32_t inIndex);
  // One level shown; the level list stays as it was.
  void initAbilityData(const SlotData& inData, int32_t inIndex);
  // The levels of a card group (kind 0 to 3); a group without levels changes only the list.
  void initAbilityData(int32_t inIndex, int32_t buffGroup, int32_t buffType);
  void onClickEvent();

  engine::Event<int32_t> abilityEvent;
  int32_t index = 0;
  SlotData data;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> icon;
  std::vector<SlotData> levelDatas;
};

// The description panel ("UI_AbilityDataDescription") of a tapped catalogue cell: the ability's
// icon, name and description, its neighbours with previous and next buttons, and a slider over
// its levels.
class UI_AbilityDataDescription : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_AbilityDataDescription";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void ShowCallback() override {}
  void HideCallback() override {}

  void setData(const std::vector<engine::Ref<UI_AbilityData>>* list, int32_t chapter, int32_t currentIndex);
  void setData(int32_t currentIndex);
  void moveLeft() { setData(_currentIndex - 1); }
  void moveRight() { setData(_currentIndex + 1); }
  void setSliderValue();
  void hideView();

  std::string maxLevelKey;
  engine::Ref<engine::TextMeshText> abilityTitle, abilityDescription;
  engine::Ref<engine::Image> abilityPreviousIcon, abilityPreviousIconBG, abilityPreviousBtnBG;
  engine::Ref<engine::Image> abilityCurrentIcon;
  engine::Ref<engine::Image> abilityNextIcon, abilityNextIconBG, abilityNextBtnBG;
  base::Color selectIconColor = base::Color::white();
  base::Color notSelectIconColor{0.5f, 0.5f, 0.5f, 1};
  std::string notNullBtnBG = "UI_Ability_Button_On", nullBtnBG = "UI_Ability_Button_Off";
  engine::Ref<engine::Button> prevButton, nextButton;
  engine::Ref<engine::Image> prevButtonBG, nextButtonBG;
  engine::Ref<engine::Slider> slider;
  int32_t _currentIndex = -1;
  std::vector<engine::Ref<UI_AbilityData>> _abilityDatsList;
  int32_t _curChapter = -1;

 private:
  UI_AbilityData* Entry(int32_t at) const;
  void ShowNeighbour(int32_t at, engine::Image* iconImage, engine::Image* frame, engine::Image* buttonBG);
};

}  // namespace halvane
