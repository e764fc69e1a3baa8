#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Vector2.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/Record.h"
#include "data/balance/SkillSchemas.h"
#include "core/GameUtilsText.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

struct MSP_Costume;

// One row of the hero status list: a title, a value and the shading of every second row.
class Item_Stats final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplateName = "Item_Stats";
  void SetView(std::string_view title, std::string_view description, bool isBlindPanel);

  engine::Ref<engine::TextMeshText> _text_title, _text_description;
  engine::Ref<engine::GameObject> _blind_panel;
};

// "UI_Popup_CharacterStatus": a hero's final stats, one row per stat of the hero status list
// that shows above zero.
class UI_Popup_CharacterStatus final : public UI_PopUp_Request, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_Popup_CharacterStatus";
  static constexpr float RowHeight = 40.0f;
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  // Fills the list from the status and reloads it at the top.
  void SetView(const MSP_Status& status);
  void OnCloseButtonClicked() override { HideSelf(); }

  // A stat's shown value: value x ratio in single precision, rounded to `digits` decimals halves
  // to even, in fixed point with a "%" for a ratio of 100; none unless it shows above zero.
  static std::optional<std::string> ValueText(float value, int32_t ratio, int32_t digits);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  std::string _statText;  // the row's template path
  engine::Ref<engine::RecyclingScroller> _ScrollView;
  std::vector<std::pair<std::string, std::string>> _statusText;
};

// The hero detail's explanation bubble: a plain text next to the class or attack-type icon, or
// the element panel with the hero's element icon at its place and that element's arrow.
class Item_Heroes_DetailDescription final : public engine::Component {
 public:
  void SetView(float pos_x, float pos_y, std::string_view key, TextArgs args = {});
  void SetView_Elemental(const MSP_Costume& costume, float pos_x, float pos_y, std::string_view key,
                         TextArgs args = {});
  void HideElementalArrows();

  engine::Ref<engine::TextMeshText> Text_Description, Text_ElementalDescription;
  engine::Ref<engine::GameObject> Panel_Description, Panel_ElementalDescription;
  engine::Ref<engine::Image> Img_Elemental;
  std::vector<engine::Ref<engine::Image>> Img_ElementalArrows;  // by element value; may be empty
  std::vector<base::Vector2> posList;                           // the icon's place per element
  int32_t elementalType = 0;
};

// A skill icon cell: the skill's icon, its selected frame, the lock and the "new" marks.
class Item_Skill final : public engine::Component {
 public:
  enum class ViewType : int32_t { Base = 0, NewSkill = 1, NewCostume = 2 };
  // With no skill the cell stays as it was.
  void SetView(const RecordPtr<MSP_Hero_Skill>& data, bool isSelected);
  void UpdateViewType(ViewType viewType);
  void SetLock(bool OnOff);
  const RecordPtr<MSP_Hero_Skill>& data() const { return _data; }

  engine::Ref<engine::GameObject> obj_skillLevel, obj_skillSelect, obj_skillLock, obj_skillNew, obj_skillTooltip,
      fx_skillNew;
  engine::Ref<engine::Image> image_skillIcon;

 private:
  RecordPtr<MSP_Hero_Skill> _data;
};

}  // namespace halvane
