/*
 * Fills the small display pieces of the hero detail: the stat rows, the explanation bubble and the
 * skill cell. The status popup does its work once in SetView, which turns a status into finished
 * title and value strings; the scroller's later calls for count, height and cells read just that
 * list. The bubble and the skill cell keep no such list and write straight into their linked
 * objects. A missing link is skipped, so a template may leave pieces out.
 */
#include "ui/heroes/HeroDetailCells.h"

#include <cmath>

#include "base/Mathf.h"
#include "base/NumberFormat.h"
#include "battle/stats/StatusPresentation.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StatusSchemas.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Calls SetActive on a real change alone, so a part already in the wanted state is not switched
// again.
void ShowCellPart(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

std::string CellIconSprite(const std::string& path) {
  if (const GameUtils::SpritePtr sprite = GameUtils::GetIcon(path)) return sprite->path;
  return path;  // no picture in the content: the path names the sprite
}

}  // namespace

// ---- Item_Stats ----

void Item_Stats::SetView(std::string_view title, std::string_view description, bool isBlindPanel) {
  ShowCellPart(_blind_panel.Get(), isBlindPanel);
  UiText::SetLocalizeText(_text_title.Get(), title);
  UiText::SetLocalizeText(_text_description.Get(), description);
}

// ---- UI_Popup_CharacterStatus ----

void UI_Popup_CharacterStatus::Awake() {
  UI_PopUp_Request::Awake();
  if (engine::RecyclingScroller* list = _ScrollView.Get()) list->SetDelegate(this);
}

// For example 0.1234 with ratio 100 and 1 digit: x is 12.34, scaled by 10 to 123.4, rounded to
// 123, back to 12.3, shown as "12.3%".
std::optional<std::string> UI_Popup_CharacterStatus::ValueText(float value, int32_t ratio, int32_t digits) {
  const float x = value * static_cast<float>(ratio);
  const int32_t places = std::max(digits, 0);
  const double scale = std::pow(10.0, places);
  const float r = static_cast<float>(base::RoundHalfToEven(static_cast<double>(x) * scale) / scale);
  // Tested after the rounding, so 0.5 with ratio 1 and no decimals becomes 0 and gets no row. The
  // negated form also turns a NaN away.
  if (!(r > 0)) return std::nullopt;
  std::string text = base::ToString(r, "F" + std::to_string(places));
  if (ratio == 100) text += "%";
  return text;
}

// Rows follow the order of the names in Hero_Base_0_StatusList. The old rows are cleared first, so
// a missing balance or list leaves an empty popup and not the last hero's stats.
void UI_Popup_CharacterStatus::SetView(const MSP_Status& status) {
  _statusText.clear();
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (balance) {
    const auto& lists = balance->Hero_Base();
    const auto found = lists.find("Hero_Base_0_StatusList");
    const auto& rules = balance->Status_Calculation();
    if (found != lists.end() && found->second && found->second->Var_0) {
      for (const base::Text& name : *found->second->Var_0) {
        const auto rule = rules.find(name.str());
        // A listed stat without a calculation rule has no ratio or digits to format with, so it
        // gets no row.
        if (rule == rules.end() || !rule->second) continue;
        float raw = 0;
        try {
          raw = GetFinalStatus_ForUI(status, name.str());
        } catch (const StatusKeyNotFound& e) {
          // A stat whose parts the catalogue lacks cannot be worked out: it is left out, not
          // shown as a made-up number.
          GameUtils::Error(std::string("UI_Popup_CharacterStatus / ") + name.str() + ": " + e.what());
          continue;
        }
        const std::optional<std::string> value =
            ValueText(raw, rule->second->UIMultiplicationRatio, rule->second->RoundingDigit);
        if (!value) continue;
        _statusText.emplace_back(GameUtils::I2Format(name.str()), *value);
      }
    } else {
      GameUtils::Error("UI_Popup_CharacterStatus / no Hero_Base_0_StatusList");
    }
  }
  // The reload also runs when nothing was collected, since the scroller has to learn that the
  // count is now 0.
  if (engine::RecyclingScroller* list = _ScrollView.Get()) {
    list->SetDelegate(this);
    list->ReloadData(0);
  }
}

int32_t UI_Popup_CharacterStatus::GetNumberOfCells(engine::RecyclingScroller&) {
  return static_cast<int32_t>(_statusText.size());
}

float UI_Popup_CharacterStatus::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowHeight; }

engine::RecyclingCellView* UI_Popup_CharacterStatus::GetCellView(engine::RecyclingScroller& scroller,
                                                                 int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<Item_Stats*>(scroller.GetCellView(_statText));
  // An index outside the list returns the row unfilled; a template without Item_Stats gives null.
  if (!row || dataIndex < 0 || dataIndex >= GetNumberOfCells(scroller)) return row;
  const auto& [title, value] = _statusText[static_cast<size_t>(dataIndex)];
  row->SetView(title, value, dataIndex % 2 == 1);
  row->gameObject()->SetActive(true);
  return row;
}

// ---- Item_Heroes_DetailDescription ----

void Item_Heroes_DetailDescription::SetView(float pos_x, float pos_y, std::string_view key, TextArgs args) {
  ShowCellPart(Panel_Description.Get(), true);
  ShowCellPart(Panel_ElementalDescription.Get(), false);
  if (engine::GameObject* panel = Panel_Description.Get()) panel->transform()->SetPosition({pos_x, pos_y, 0});
  UiText::I2Format(Text_Description.Get(), key, args);
}

void Item_Heroes_DetailDescription::SetView_Elemental(const MSP_Costume& costume, float pos_x, float pos_y,
                                                      std::string_view key, TextArgs args) {
  // The bubble is used again for other heroes, so the arrow of the last element has to go before
  // the new one is lit.
  HideElementalArrows();
  elementalType = costume.Elemental;
  if (engine::Image* icon = Img_Elemental.Get()) {
    icon->SetSprite(CellIconSprite("Icons/Items/" + costume.Icon_Hero_Element.str()));
    // The value indexes posList, so it is checked at both ends; one without a place leaves the
    // icon where it was.
    if (elementalType >= 0 && static_cast<size_t>(elementalType) < posList.size()) {
      const base::Vector2& at = posList[static_cast<size_t>(elementalType)];
      icon->transform()->SetLocalPosition({at.x, at.y, 0});
    }
  }
  if (elementalType >= 0 && static_cast<size_t>(elementalType) < Img_ElementalArrows.size())
    if (engine::Image* arrow = Img_ElementalArrows[static_cast<size_t>(elementalType)].Get())
      ShowCellPart(arrow->gameObject(), true);
  ShowCellPart(Panel_Description.Get(), false);
  ShowCellPart(Panel_ElementalDescription.Get(), true);
  if (engine::GameObject* panel = Panel_ElementalDescription.Get())
    panel->transform()->SetPosition({pos_x, pos_y, 0});
  UiText::I2Format(Text_ElementalDescription.Get(), key, args);
}

void Item_Heroes_DetailDescription::HideElementalArrows() {
  for (const auto& arrow : Img_ElementalArrows)
    if (engine::Image* image = arrow.Get()) ShowCellPart(image->gameObject(), false);
}

// ---- Item_Skill ----

void Item_Skill::SetView(const RecordPtr<MSP_Hero_Skill>& data, bool isSelected) {
  if (!data) return;
  _data = data;
  ShowCellPart(obj_skillSelect.Get(), isSelected);
  if (engine::Image* icon = image_skillIcon.Get()) icon->SetSprite(CellIconSprite(data->Icon.str()));
  // SetView puts out the "new" mark, so UpdateViewType has to come after it for the mark to show.
  ShowCellPart(fx_skillNew.Get(), false);
}

// NewCostume alone lights the mark; Base and NewSkill put it out. The lock is cleared as well, so
// a SetLock(true) made before this call is lost.
void Item_Skill::UpdateViewType(ViewType viewType) {
  ShowCellPart(fx_skillNew.Get(), viewType == ViewType::NewCostume);
  ShowCellPart(obj_skillLock.Get(), false);
}

void Item_Skill::SetLock(bool OnOff) { ShowCellPart(obj_skillLock.Get(), OnOff); }

}  // namespace halvane
