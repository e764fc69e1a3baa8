/*
 * Fills and closes the stage-failed, stage-cleared and chapter-opened notices. Awake hooks a
 * notice's close button once, SetView fills the notice for a showing, and HideCallback does what
 * is left to do when it goes: running the close action or checking for a tutorial. The cleared
 * notice also owns reward cells and a close timer, which it gives up before its action runs. The
 * registration at the end ties field names used by the content's templates to the members.
 */
#include "ui/ingame/StageNotices.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "engine/Templates.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

// ---- the stage-failed notice ----

void UI_Popup_StageNotice_ClearFail::Awake() {
  UI_PopUp_Notice::Awake();
  // A repeated Awake must not hook the button again, or one tap would run the close handler twice.
  if (hooked_) return;
  hooked_ = true;
  WireButton(gameObject(), "Panel/Btn_Close", [this] { OnCloseButtonClicked(); });
}

void UI_Popup_StageNotice_ClearFail::SetView(GameDefine::StageType stageType,
                                             std::function<void()> closeAction) {
  // The type's name goes in as the parameter before Sync is called on the same text.
  if (Text_ClearFail)
    GameUtils::I2SetLocalizeParam(&UITextLocalize::Of(Text_ClearFail.Get())->textObject,
                                  {TextValue(Core::GetStageTypeName(stageType))});
  if (Text_ClearFail) UITextLocalize::Of(Text_ClearFail.Get())->Sync();
  OnCloseAction = std::move(closeAction);
}

void UI_Popup_StageNotice_ClearFail::HideCallback() {
  HideSelf();
  // The action runs once: a second hide of the same showing finds none.
  std::function<void()> action = std::move(OnCloseAction);
  // A moved-from std::function is not guaranteed to be empty. It is cleared before the call, so
  // that an action which sets the notice up again does not lose its new close action.
  OnCloseAction = nullptr;
  if (action) action();
}

// ---- the stage-cleared notice ----

void UI_Popup_StageNotice_ClearResult::Awake() {
  UI_PopUp_Notice::Awake();
  if (hooked_) return;
  hooked_ = true;
  WireButton(gameObject(), "Panel/Btn_Close", [this] { OnCloseButtonClicked(); });
}

void UI_Popup_StageNotice_ClearResult::SetView(std::vector<MSP_ItemData> inRewardList,
                                               std::function<void()> closeAction) {
  rewardList = std::move(inRewardList);
  OnCloseAction = std::move(closeAction);
  // The order matters: ResetItems takes away the cells of the earlier showing, SetData builds new
  // ones from the rewardList stored above, and the timer then starts with its full time.
  ResetItems();
  SetData();
  SetCloseTimer();
}

void UI_Popup_StageNotice_ClearResult::Despawn(Item_Item* cell) {
  if (cell) ReturnRowCell(cell->transform());
}

void UI_Popup_StageNotice_ClearResult::ResetItems() {
  if (!scrollContent) return;
  // The cells are collected first because returning one can take it out of the content, which
  // would shift the indices of the children still to be visited.
  std::vector<Item_Item*> cells;
  for (int32_t i = 0; i < scrollContent->childCount(); ++i)
    if (auto* cell = scrollContent->GetChild(i)->GetComponent<Item_Item>()) cells.push_back(cell);
  for (Item_Item* cell : cells) Despawn(cell);
  despawnList.clear();
  cellData_.clear();
}

void UI_Popup_StageNotice_ClearResult::SetData() {
  if (!scrollContent) return;
  for (const MSP_ItemData& item : rewardList) {
    engine::Transform* piece = SpawnRowCell(scrollContent.Get(), Item_Item::TemplateName);
    Item_Item* cell = piece ? piece->GetComponent<Item_Item>() : nullptr;
    // A reward whose cell cannot be made is skipped; the others are still shown.
    if (!cell) continue;
    // The cell gets a record of its own, and cellData_ holds it for as long as the cell is on
    // show.
    auto record = std::make_shared<MSP_ItemData>(item);
    cellData_.push_back(record);
    despawnList.emplace_back(cell);
    // Each cell shows its reward; a tap opens nothing (the notice closes by itself).
    cell->SetView(record, true, [](const MSP_ItemData&) { return true; });
  }
}

void UI_Popup_StageNotice_ClearResult::SetCloseTimer() {
  // Setting the notice up again restarts the wait, so an older timer cannot close the newer
  // showing early.
  closeTimer_.Dispose();
  engine::Ref<UI_Popup_StageNotice_ClearResult> self(this);
  // On real time: an open popup stops the game's clock, this notice's own showing included, so a
  // timer on it would never close the notice.
  closeTimer_ = engine::Timer(
      CloseSeconds,
      [self] {
        if (self) self->OnCloseButtonClicked();
      },
      engine::TimeKind::Unscaled);
}

void UI_Popup_StageNotice_ClearResult::HideCallback() {
  // The timer goes first, so it cannot fire into a later showing. The cells go back before the
  // action runs, since the action may open this notice again.
  closeTimer_.Dispose();
  for (const engine::Ref<Item_Item>& cell : despawnList) Despawn(cell.Get());
  despawnList.clear();
  cellData_.clear();
  std::function<void()> action = std::move(OnCloseAction);
  OnCloseAction = nullptr;
  if (action) action();
}

// ---- the chapter-opened notice ----

void UI_PopUp_ChapterOpened::Awake() {
  UI_PopUp_Notice::Awake();
  if (hooked_) return;
  hooked_ = true;
  WireButton(gameObject(), "Panel/Btn_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_ChapterOpened::SetView(int32_t value) {
  ChapterNum = value;
  // The chapter number becomes part of the text key: chapter 3 asks for
  // NormalStage_Chapter_3_Name.
  if (Text_ChapterName)
    UiText::I2Format(Text_ChapterName.Get(), base::Format("NormalStage_Chapter_{0}_Name", ChapterNum));
  if (Image_ChapterIcon) {
    // The maps are numbered from 00 with two digits: chapter 1 shows map 00, chapter 10 map 09.
    char number[16];
    // Sixteen characters hold any 32-bit number with its sign and the closing zero.
    std::snprintf(number, sizeof number, "%02d", ChapterNum - 1);
    Image_ChapterIcon->SetSprite(std::string("Icons/WorldMap/Img_Map_") + number);
  }
  SetShotInfoView();
}

void UI_PopUp_ChapterOpened::SetShotInfoView() {
  // No chapter brings new abilities yet: the chapter block sits lower without their row.
  const bool abilities = !itemList.empty();
  if (Obj_ChapterInfo)
    Obj_ChapterInfo->transform()->SetLocalPosition(base::Vector3(0, abilities ? 80.0f : 33.0f, 0));
  if (Obj_NewAbilities) Obj_NewAbilities->SetActive(abilities);
}

void UI_PopUp_ChapterOpened::HideAllTooltips() {
  for (const auto& item : itemList)
    if (item) item->HideTooltip();
}

void UI_PopUp_ChapterOpened::OnShotItemButtonClicked(int32_t index) {
  // Hiding all of them first leaves at most one tooltip open. An index outside the list, or an
  // empty entry, just closes the open one.
  HideAllTooltips();
  if (index >= 0 && static_cast<size_t>(index) < itemList.size() && itemList[static_cast<size_t>(index)])
    itemList[static_cast<size_t>(index)]->ShowTooltip();
}

void UI_PopUp_ChapterOpened::HideCallback() {
  // The notice is told to hide before the tutorial check, which may start something of its own.
  HideSelf();
  if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance()) tutorial->CheckAndPlayTutorialAsync(false);
}

void RegisterStageNoticeComponentTypes() {
  // The strings are the names by which templates refer to the types and fields, so renaming a
  // member here does not rename it in the content.
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_Popup_StageNotice_ClearFail>("UI_Popup_StageNotice_ClearFail")
      .ComponentRef("Text_Description", &UI_Popup_StageNotice_ClearFail::Text_Description)
      .ComponentRef("Text_ClearFail", &UI_Popup_StageNotice_ClearFail::Text_ClearFail);
  types.Register<UI_Popup_StageNotice_ClearResult>("UI_Popup_StageNotice_ClearResult")
      .ComponentRef("Text_Description", &UI_Popup_StageNotice_ClearResult::Text_Description)
      .ComponentRef("scrollContent", &UI_Popup_StageNotice_ClearResult::scrollContent)
      .ComponentRef("Text_Exp", &UI_Popup_StageNotice_ClearResult::Text_Exp);
  auto opened = types.Register<UI_PopUp_ChapterOpened>("UI_PopUp_ChapterOpened");
  opened.ComponentRef("Text_Description", &UI_PopUp_ChapterOpened::Text_Description)
      .ComponentRef("Image_ChapterIcon", &UI_PopUp_ChapterOpened::Image_ChapterIcon)
      .ComponentRef("Text_ChapterName", &UI_PopUp_ChapterOpened::Text_ChapterName)
      .Reference("Obj_ChapterInfo", &UI_PopUp_ChapterOpened::Obj_ChapterInfo)
      .Reference("Obj_NewAbilities", &UI_PopUp_ChapterOpened::Obj_NewAbilities);
  ComponentListField(opened, "itemList", &UI_PopUp_ChapterOpened::itemList);
}

}  // namespace halvane
