#pragma once

#include <optional>
#include <string>

#include "base/Color.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/ingame/UI_Popup_SelectShot.h"
#include "ui/ingame/UI_SkillAndPotion.h"

namespace halvane {

// One row of an item's stat list as the equipment detail builds it: a heading, a separator, a
// text or an icon row, or a clickable skill or ability-card row.
struct ItemStatRowData {
  enum class Type : int32_t {
    Type = 0,
    Line = 1,
    Text = 2,
    Icon = 3,
    Icon_Clickable = 4,
    Text_Sub_Horizontal = 5,
    Icon_Sub_Horizontal = 6,
    Empty = 7,
    Text_Fade = 8,
    Icon_Fade = 9,
  };
  Type type = Type::Text;
  std::optional<std::string> iconPrefab;
  std::optional<std::string> text;
  std::optional<std::string> text_sub;
  std::optional<base::Color> bgColor;
  std::optional<float> fontSize;
  bool fadeComplete = false;
  float cellSize = 0;
  std::optional<UI_Popup_SelectShot::SlotData> abilitySlotData;
  std::optional<std::string> skillKey;
};

// A recycled row of that list: fills itself from a row record and, when the list measures,
// stores its text's preferred height in the record. A size one record gives the main text goes
// back to the template's size when the row is recycled. While active it watches for a press
// anywhere on the screen, which hides the tooltips a tap on a clickable row showed.
class UI_Inventory_ItemStatRow_CellView final : public engine::RecyclingCellView {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void SetData(ItemStatRowData& data, bool calculateLayout);
  void SetData_Icon_Clickable(ItemStatRowData& data);
  void OnClick();
  void HideAllTooltips();

  engine::Ref<engine::Image> BG, Icon;
  engine::Ref<engine::TextMeshText> Text, Text_Sub;
  engine::Ref<Item_SkillIcon> item_SkillIcon;
  engine::Ref<UI_Popup_SelectShot_SlotItem> SelectShot_SlotItem;
  ItemStatRowData* _data = nullptr;
  std::optional<float> defaultFontSize;

 private:
  // Whether a pointer was held down last frame: a press is the frame one goes down.
  bool pointerWasDown_ = false;
};

}  // namespace halvane
