/*
 * Shows one stat record in a recycled list row and handles the tooltips of its clickable form.
 * SetData fills the plain rows and can write the measured height back into the record, while
 * SetData_Icon_Clickable fills a skill or ability card. Both keep a pointer to the record, which
 * OnClick later reads to choose the tooltip. Update watches for a new press and hides the tooltips
 * again.
 */
#include "ui/heroes/UI_Inventory_ItemStatRow_CellView.h"

#include <algorithm>

#include "battle/stats/SkillRecords.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Skips the call when the state already matches, so a refill does not toggle the object
// needlessly. A null part is ignored.
void Show(engine::Component* part, bool on) {
  if (part && part->gameObject()->activeSelf() != on) part->gameObject()->SetActive(on);
}

}  // namespace

namespace {

bool AnyPointerDown() {
  const engine::EventSystem* events = engine::EventSystem::current();
  return events && !events->HeldPointers().empty();
}

}  // namespace

void UI_Inventory_ItemStatRow_CellView::OnEnable() {
  // A pointer already down when the row comes up is not a new press.
  pointerWasDown_ = AnyPointerDown();
  // The template's size, read once, is what a recycled row goes back to.
  if (!defaultFontSize)
    if (engine::TextMeshText* text = Text.Get())
      defaultFontSize = text->enableAutoSizing() ? text->fontSizeMax() : text->fontSize();
}

// Both sizes are restored, because the maximum is what counts with auto sizing and the plain size
// without it.
void UI_Inventory_ItemStatRow_CellView::OnDisable() {
  if (!defaultFontSize) return;
  if (engine::TextMeshText* text = Text.Get()) {
    text->SetFontSizeMax(*defaultFontSize);
    text->SetFontSize(*defaultFontSize);
  }
}

void UI_Inventory_ItemStatRow_CellView::Update() {
  const bool down = AnyPointerDown();
  // Only the change from no pointer to some pointer counts. A finger held for three frames hides
  // the tooltips on the first, and a second finger added meanwhile does nothing.
  if (down && !pointerWasDown_) HideAllTooltips();
  pointerWasDown_ = down;
}

void UI_Inventory_ItemStatRow_CellView::SetData(ItemStatRowData& data, bool calculateLayout) {
  // The row does not own the record: it must stay alive and in place for as long as this row can
  // be clicked.
  _data = &data;
  if (engine::Image* icon = Icon.Get()) {
    Show(icon, data.iconPrefab.has_value());
    if (data.iconPrefab) icon->SetSprite(*data.iconPrefab);
  }
  // Without a colour the background becomes fully transparent, which also clears the colour of the
  // row's previous record.
  if (engine::Image* bg = BG.Get()) bg->color = data.bgColor.value_or(base::Color(1, 1, 1, 0));
  if (engine::TextMeshText* sub = Text_Sub.Get()) UiText::SetLocalizeText(sub, data.text_sub.value_or(""));
  engine::TextMeshText* text = Text.Get();
  if (!data.text) {
    // No text: nothing to measure, and the row keeps the height it had.
    if (text) UiText::SetLocalizeText(text, "");
    return;
  }
  if (text) {
    UiText::SetLocalizeText(text, *data.text);
    // The size is set before measuring, since the preferred height depends on it.
    if (data.fontSize) {
      text->SetFontSizeMax(*data.fontSize);
      text->SetFontSize(*data.fontSize);
    }
  }
  // The layout is rebuilt first so that the text wraps at its final width. The taller text
  // decides: 24 for the main and 40 for the sub text store 40.
  if (!calculateLayout || !text) return;
  if (auto* rect = GetComponent<engine::RectTransform>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  float height = text->preferredHeight();
  if (engine::TextMeshText* sub = Text_Sub.Get()) height = std::max(height, sub->preferredHeight());
  data.cellSize = height;
}

void UI_Inventory_ItemStatRow_CellView::SetData_Icon_Clickable(ItemStatRowData& data) {
  _data = &data;
  Item_SkillIcon* skill = item_SkillIcon.Get();
  UI_Popup_SelectShot_SlotItem* card = SelectShot_SlotItem.Get();
  // A skill key wins over ability data. A record with neither leaves both parts as they were.
  if (data.skillKey) {
    Show(skill, true);
    if (skill && skill->SetSkillWithoutLevel(*data.skillKey) && skill->GetSkillData())
      if (engine::TextMeshText* text = Text.Get())
        UiText::SetLocalizeText(text, GameUtils::I2Format(skill->GetSkillData()->Text_NameKey));
    Show(card, false);
    return;
  }
  if (data.abilitySlotData) {
    Show(skill, false);
    Show(card, true);
    if (card) card->SetView(*data.abilitySlotData);
  }
}

// Tests the skill key first, as the fill does, so the tooltip belongs to the part that is showing.
void UI_Inventory_ItemStatRow_CellView::OnClick() {
  if (!_data || _data->type != ItemStatRowData::Type::Icon_Clickable) return;
  if (_data->skillKey) {
    if (Item_SkillIcon* skill = item_SkillIcon.Get()) skill->ShowTooltip();
  } else if (_data->abilitySlotData) {
    if (UI_Popup_SelectShot_SlotItem* card = SelectShot_SlotItem.Get()) card->ShowTooltip();
  }
}

void UI_Inventory_ItemStatRow_CellView::HideAllTooltips() {
  if (Item_SkillIcon* skill = item_SkillIcon.Get()) skill->HideTooltip();
  if (UI_Popup_SelectShot_SlotItem* card = SelectShot_SlotItem.Get()) card->HideTooltip();
}

}  // namespace halvane
