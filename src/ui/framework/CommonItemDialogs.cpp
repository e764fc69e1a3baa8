/*
 * Fills and runs two shared popups, a yes/no dialog and a list of received items, and opens the
 * detail popup that fits a tapped item. The SetData forms that take items lay them out as rows in
 * CellDataSet and reload the scroller, which asks the dialog, as its delegate, for the row count,
 * height and cells. A tap on a cell goes to OpenItemDetail. Both dialogs close through Hide, which
 * tells the popup manager first and lets a due tutorial start last. The registration functions at
 * the end bind the component types and their fields to the names used by templates.
 */
#include "ui/framework/CommonItemDialogs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "data/balance/BalanceRecords.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "hub/Core.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Looked up on each use and not kept; null while there is no Core or no popup manager, which each
// caller checks.
UIPopUpManagerLink* DialogPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// With no popup left open, the tutorial director may have one due.
void CheckTutorialWhenIdle() {
  // Without a popup manager nothing counts as open, so the tutorial check still runs.
  UIPopUpManagerLink* popUps = DialogPopUps();
  if (popUps && popUps->IsViewPopUps()) return;
  if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance()) tutorial->CheckAndPlayTutorialAsync(false);
}

// The result is never null: without a core or its stats an empty status is returned, so a hero
// record built here always carries one.
std::shared_ptr<MSP_Status> HeroStatusAt(const std::string& key, int32_t grade) {
  Core* core = Core::Instance();
  std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  if (!stats) return std::make_shared<MSP_Status>();
  return std::make_shared<MSP_Status>(
      static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(key, 1, grade)));
}

std::vector<TextValue> ToValues(const std::vector<std::string>& args) {
  return std::vector<TextValue>(args.begin(), args.end());
}

// Climbs the given number of parents, so 1 gives the parent and 2 the grandparent. A null start or
// a chain that ends too early gives null, which lets callers pass references that may be unset.
engine::GameObject* Up(engine::Component* from, int levels) {
  if (!from) return nullptr;
  engine::Transform* t = from->transform();
  for (int i = 0; i < levels && t; ++i) t = t->parent();
  return t ? t->gameObject() : nullptr;
}

// A path that leads nowhere, or to an object without a Button, is passed over silently, so the
// paths given in the Awake methods have to match the template's hierarchy.
void SubscribeButton(engine::GameObject& root, std::string_view path, std::function<void()> action) {
  engine::Transform* t = root.transform()->Find(path);
  auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
  if (button) button->onClick.Subscribe(std::move(action));
}

}  // namespace

// The popup manager is told to hide a popup by its template name, while an instantiated object
// carries a suffix: "UI_PopUp_Common_YesNo(Clone)" becomes "UI_PopUp_Common_YesNo". A name without
// the suffix is returned as it is, and only one suffix is removed.
std::string PopUpNameOf(const engine::GameObject& object) {
  std::string name = object.name();
  if (constexpr std::string_view clone = "(Clone)"; name.ends_with(clone))
    name.resize(name.size() - clone.size());
  return name;
}

// The schema picks the popup: Item_ETC goes to the consumable's, Costume to the hero's, and
// everything else falls through to the equipment's, so another kind of item needs its own branch
// before the last one. Nothing happens without a popup manager.
void OpenItemDetail(const MSP_ItemData& item, bool heroGradeFromDefinition) {
  UIPopUpManagerLink* popUps = DialogPopUps();
  if (!popUps) return;
  // The popup gets a shared copy, so what it shows does not depend on the caller's record staying
  // alive.
  auto record = std::make_shared<MSP_ItemData>(item);
  if (item.Schema == "Item_ETC") {
    if (auto* detail = popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true))
      detail->SetView(record, {item.Count});
    return;
  }
  if (item.Schema == "Costume") {
    // The hero popup takes a hero record and not an item, so one is built at level 1; a key K
    // gives it the id "dummy_K".
    auto hero = std::make_shared<MSP_HeroData>();
    hero->UniqueID = "dummy_" + item.Key.str();
    hero->Key = item.Key;
    hero->Grade = item.Grade;
    // Must come before the status is worked out, which uses the grade chosen here. When the
    // definition is missing, the item's own grade stays.
    if (heroGradeFromDefinition)
      if (RecordPtr<MSP_Costume> row = item.Costume()) hero->Grade = row->Grade;
    hero->Level = 1;
    hero->Status = HeroStatusAt(item.Key.str(), hero->Grade);
    if (auto* detail = popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true))
      detail->SetView(hero, true, 0);
    return;
  }
  if (auto* detail = popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true))
    detail->SetView(record, true, -1);
}

// ---- UI_PopUp_Common_YesNo ----

std::pair<std::string_view, std::string_view> UI_PopUp_Common_YesNo::Captions(int32_t mode) {
  // The pair holds localisation keys, the yes side first, which SetButtonMode turns into captions.
  // A new mode needs its own case, because the default has no captions to give.
  switch (mode) {
    case Yes_No:
      return {"UI_Common_Button_Yes", "UI_Common_Button_No"};
    case Confirm_Close:
      return {"UI_Common_Button_Confirm", "UI_Common_Button_Close"};
    case Select_Cancel:
      return {"UI_Common_Button_Select", "UI_Common_Button_Cancel"};
    case Get_Close:
      return {"UI_Common_Button_Get", "UI_Common_Button_Close"};
    default:
      return {"", ""};
  }
}

void UI_PopUp_Common_YesNo::Awake() {
  SubscribeButton(*gameObject(), "Panel/Buttons/ButtonRow/Button_Yes", [this] { Click_Yes(); });
  SubscribeButton(*gameObject(), "Panel/Buttons/ButtonRow/Button_No", [this] { Click_No(); });
  // The scroller gets its row count, heights and cells from its delegate, so this has to be set
  // before a ReloadData can show anything.
  if (_itemScroller) _itemScroller->SetDelegate(this);
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetData(const std::string& title,
                                                      const std::string& description, bool yesNo) {
  return SetData(title, description, yesNo, {});
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetData(const std::string& title,
                                                      const std::string& description, bool yesNo,
                                                      const std::vector<std::string>& args) {
  // The same dialog may last have shown an item list, so the panels of that layout are switched
  // back before the text goes in.
  if (DescriptionPanel) DescriptionPanel->SetActive(true);
  if (ItemRowPanel) ItemRowPanel->SetActive(false);
  if (ItemViewPanel) ItemViewPanel->SetActive(false);
  // Callbacks left from an earlier question would otherwise run on this one's buttons.
  // SetYesCallBack and SetNoCallBack therefore have to be called after SetData.
  yes_CallbackFunction.clear();
  No_CallbackFunction.clear();
  UiText::I2Format(Title.Get(), title);
  // Kept in a local because TextArgs receives only a pointer and a size, so the values have to
  // live until the format call returns.
  const std::vector<TextValue> values = ToValues(args);
  UiText::I2Format(Description.Get(), description, TextArgs(values.data(), values.size()));
  // A long description grows with its text; a short one fills its panel, so it sits centred.
  if (Description && DescriptionPanel) {
    auto* text = Description->gameObject()->GetComponent<engine::RectTransform>();
    auto* panel = DescriptionPanel->GetComponent<engine::RectTransform>();
    auto* fitter = Description->gameObject()->GetComponent<engine::ContentSizeFitter>();
    if (text && panel) {
      const float panelHeight = panel->rect().height;
      // In a panel 200 high, a text that prefers 260 has its fitter switched on and grows, while
      // one that prefers 200 or less is set to exactly 200.
      if (Description->preferredHeight() > panelHeight) {
        if (fitter) fitter->SetEnabled(true);
      } else {
        // Switched off before the height is set, as an active fitter would size the text back to
        // its content.
        if (fitter) fitter->SetEnabled(false);
        text->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, panelHeight);
      }
    }
  }
  // The single-item row starts hidden. SetItem shows it again, so it has to follow this call.
  if (engine::GameObject* itemRow = Up(Item_Image.Get(), 2)) itemRow->SetActive(false);
  if (NoBtn) NoBtn->SetActive(yesNo);
  // Reapplies the mode the dialog already holds, so a mode chosen for an earlier question stays
  // until SetButtonMode is called with another.
  SetButtonMode(ButtonMode);
  if (engine::GameObject* titleParent = Up(Title.Get(), 1)) titleParent->SetActive(true);
  // If NoBtn is the Button_No wired in Awake, one step up is ButtonRow and the second is Buttons,
  // whose layout group gets the padding.
  if (engine::GameObject* buttons = NoBtn ? Up(NoBtn->transform(), 2) : nullptr)
    if (auto* group = buttons->GetComponent<engine::VerticalLayoutGroup>()) group->SetPaddingTop(3);
  return *this;
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetData(
    const std::vector<std::shared_ptr<MSP_ItemData>>& itemData, const std::string& title, bool isNoButtonOn) {
  yes_CallbackFunction.clear();
  No_CallbackFunction.clear();
  UiText::I2Format(Title.Get(), title);
  // FillItemRows comes after the clear, so rows of an earlier list do not stay in front of the new
  // ones.
  CellDataSet.Clear();
  FillItemRows(CellDataSet, itemData);
  if (DescriptionPanel) DescriptionPanel->SetActive(false);
  if (ItemRowPanel) ItemRowPanel->SetActive(false);
  if (ItemViewPanel) ItemViewPanel->SetActive(true);
  // Exactly as asked: a confirm-only dialog after a yes/no one must not keep a No that runs
  // nothing.
  if (NoBtn) NoBtn->SetActive(isNoButtonOn);
  if (_itemScroller) {
    // CellDataSet counts rows and not items: a single row is centred, and two or more line up at
    // the left. The search includes inactive children.
    if (auto* group = _itemScroller->gameObject()->GetComponentInChildren<engine::VerticalLayoutGroup>(true))
      group->SetChildAlignment(CellDataSet.Count() >= 2 ? engine::TextAnchor::MiddleLeft
                                                        : engine::TextAnchor::MiddleCenter);
    // The rows have to be in CellDataSet by now, because the reload asks GetNumberOfCells for
    // them.
    _itemScroller->ReloadData(0);
    engine::ScrollRect* view = _itemScroller->scrollRect();
    engine::RectTransform* content = view ? view->content.Get() : nullptr;
    auto* panel = ItemViewPanel ? ItemViewPanel->GetComponent<engine::RectTransform>() : nullptr;
    if (content && panel) {
      auto* group = content->gameObject()->GetComponent<engine::VerticalLayoutGroup>();
      // The layout group is off while the content is resized and back on afterwards, so that it
      // arranges the rows against the final height. The content becomes at least as high as the
      // panel: 120 in a panel of 300 becomes 300, while 480 stays 480.
      if (group) group->SetEnabled(false);
      content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                         std::max(content->rect().height, panel->rect().height));
      if (group) group->SetEnabled(true);
    }
  }
  return *this;
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetButtonMode(int32_t mode) {
  ButtonMode = mode;
  const auto [yes, no] = Captions(mode);
  UiText::I2Format(YesBtn_text.Get(), yes);
  UiText::I2Format(NoBtn_text.Get(), no);
  return *this;
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetYesCallBack(std::function<void()> action) {
  // Callbacks add up and run in the order they were added. An empty function is dropped here,
  // because calling one in Run would throw.
  if (action) yes_CallbackFunction.push_back(std::move(action));
  return *this;
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetNoCallBack(std::function<void()> action) {
  if (action) No_CallbackFunction.push_back(std::move(action));
  return *this;
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::SetItem(const std::string& sprite,
                                                      const std::string& description) {
  SetItem(sprite, description, {});
  return *this;
}

void UI_PopUp_Common_YesNo::SetItem(const std::string& sprite, const std::string& description,
                                    const std::vector<std::string>& args) {
  if (engine::GameObject* itemRow = Up(Item_Image.Get(), 2)) itemRow->SetActive(true);
  if (Item_Image) Item_Image->SetSprite(sprite);
  const std::vector<TextValue> values = ToValues(args);
  UiText::I2Format(ItemDescription.Get(), description, TextArgs(values.data(), values.size()));
}

CommonYesNoDialogLink& UI_PopUp_Common_YesNo::AppendDescriptionText(std::string_view inAppendText) {
  if (!Description) return *this;
  // The text's localiser puts its own text back every frame: the addition goes into that text.
  if (UITextLocalize* localize = UITextLocalize::Of(Description.Get())) {
    // The addition goes onto the text as it is shown now, so this has to follow the SetData that
    // writes the description.
    localize->textObject.text = Description->text() + std::string(inAppendText);
    localize->Sync();
  } else {
    Description->SetText(Description->text() + std::string(inAppendText));
  }
  return *this;
}

void UI_PopUp_Common_YesNo::Run(std::vector<std::function<void()>>& actions) {
  // A copy: an action may open this dialog again and fill it anew.
  const std::vector<std::function<void()>> run = actions;
  for (const auto& action : run) action();
}

void UI_PopUp_Common_YesNo::Click_Yes() {
  Run(yes_CallbackFunction);
  Hide();
}

void UI_PopUp_Common_YesNo::Click_No() {
  Run(No_CallbackFunction);
  Hide();
}

void UI_PopUp_Common_YesNo::Hide() {
  if (UIPopUpManagerLink* popUps = DialogPopUps()) popUps->Hide(PopUpNameOf(*gameObject()));
  // Checked after the hide, since this popup would otherwise count as open itself and hold the
  // tutorial back.
  CheckTutorialWhenIdle();
}

int32_t UI_PopUp_Common_YesNo::GetNumberOfCells(engine::RecyclingScroller&) { return CellDataSet.Count(); }

float UI_PopUp_Common_YesNo::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowHeight; }

engine::RecyclingCellView* UI_PopUp_Common_YesNo::GetCellView(engine::RecyclingScroller& list,
                                                              int32_t dataIndex, int32_t) {
  // Null when the list hands out no cell or one of another type. A cell asked for with an index
  // outside the rows is returned unfilled.
  auto* row = dynamic_cast<UI_Item_ItemRow_5*>(list.GetCellView(ItemPrefab));
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  // Cells are recycled between rows, so the alignment and the data are set again on every request.
  if (auto* group = row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>())
    group->SetChildAlignment(CellDataSet.Count() >= 2 ? engine::TextAnchor::UpperLeft
                                                      : engine::TextAnchor::MiddleCenter);
  row->SetData(dataIndex, CellDataSet.Item(dataIndex), nullptr, [](const MSP_ItemData& item) {
    // True takes a hero's grade from its definition, because this dialog lists the items just as
    // its caller gave them.
    OpenItemDetail(item, true);
    return true;
  });
  row->gameObject()->SetActive(true);
  return row;
}

// ---- UI_PopUp_Common_GetItems ----

void UI_PopUp_Common_GetItems::Awake() {
  SubscribeButton(*gameObject(), "Panel/Button_Close", [this] { Hide(); });
  // The title key is a field the template can set, while the close caption is the same for every
  // use.
  UiText::I2Format(Text_Title.Get(), titleKey);
  UiText::I2Format(Text_Close.Get(), "UI_Common_Button_Close");
  if (scroller) scroller->SetDelegate(this);
}

void UI_PopUp_Common_GetItems::SetData(const std::vector<MSP_ItemData>& data,
                                       std::function<void()> onComplete) {
  // Both lists are cleared before the early return below, so an empty result leaves no rows from
  // an earlier one to be counted.
  _itemData.clear();
  CellDataSet.Clear();
  hideAction = std::move(onComplete);
  for (const MSP_ItemData& item : data) {
    if (item.Schema == "Costume") {
      // A hero won shows as its definition at level 1 of its definition's grade.
      auto hero = std::make_shared<MSP_ItemData>();
      hero->Schema = "Costume";
      hero->Key = item.Key;
      RecordPtr<MSP_Costume> row = item.Costume();
      // Without a definition the hero keeps the grade the item came with.
      hero->Grade = row ? row->Grade : item.Grade;
      hero->Status = HeroStatusAt(item.Key.str(), 1);
      _itemData.push_back(std::move(hero));
    } else {
      _itemData.push_back(std::make_shared<MSP_ItemData>(item));
    }
  }
  // An empty list ends here, without a sort or a reload. The completion action is already stored,
  // so it still runs when the popup is hidden.
  if (_itemData.empty()) return;
  if (MainMenuUITopLink* top = MainMenuUITopLink::Instance()) top->UpdateViewAsync();
  // Consumables first as given, then the rest by grade, highest first, and key.
  std::stable_sort(_itemData.begin(), _itemData.end(), [](const auto& a, const auto& b) {
    const bool etcA = a->Schema == "Item_ETC", etcB = b->Schema == "Item_ETC";
    // Two consumables compare as equal, and only a stable sort then keeps them in the given order.
    // For example, equipment of grade 2, consumable X, a hero of grade 4 and consumable A come out
    // as X, A, the hero, the equipment.
    if (etcA || etcB) return etcA && !etcB;
    if (a->Grade != b->Grade) return a->Grade > b->Grade;
    // Keys compare as text, so within one grade "10" comes before "9".
    return a->Key.str() < b->Key.str();
  });
  FillItemRows(CellDataSet, _itemData);
  if (scroller) scroller->ReloadData(0);
}

void UI_PopUp_Common_GetItems::SetData(int32_t beforeLv, int32_t afterLv,
                                       const std::vector<MSP_ItemData>& data) {
  if (LV_Before) LV_Before->SetText(std::to_string(beforeLv));
  if (LV_After) LV_After->SetText(std::to_string(afterLv));
  // Passing no action also drops one stored by an earlier SetData, so Hide runs nothing left over.
  SetData(data, nullptr);
}

void UI_PopUp_Common_GetItems::SetData(std::vector<std::string> autoDissolutionRewardIndex,
                                       DissolutionResultLink::Rewards autoDissolutionRewardItems) {
  // Only stores the result; Hide shows it once this list is closed. The item form of SetData
  // leaves both fields alone, so the two calls can come in either order.
  _autoDissolutionRewardIndex = std::move(autoDissolutionRewardIndex);
  _autoDissolutionRewardItems = std::move(autoDissolutionRewardItems);
}

void UI_PopUp_Common_GetItems::Hide() {
  UIPopUpManagerLink* popUps = DialogPopUps();
  // Hidden before the action runs, so that a popup opened by the action, this one included, is not
  // closed again by this call.
  if (popUps) popUps->Hide(PopUpNameOf(*gameObject()));
  // Taken before it runs: the action may open this dialog again with an action of its own.
  if (std::function<void()> action = std::exchange(hideAction, nullptr)) action();
  // The index list alone decides whether a dissolution result is due. It is cleared afterwards, so
  // the result is shown for one closing only and the next Hide skips it.
  if (!_autoDissolutionRewardIndex.empty()) {
    if (popUps)
      if (auto* result = popUps->ShowAndGet<DissolutionResultLink>(DissolutionResultLink::PopUpName, true))
        result->SetView(_autoDissolutionRewardItems, _autoDissolutionRewardIndex, nullptr);
    _autoDissolutionRewardIndex.clear();
  }
  if (MainMenuUITopLink* top = MainMenuUITopLink::Instance()) top->UpdateCurrencyView();
  // Comes last, so that a popup opened by the action or the dissolution result above counts as
  // open and keeps the tutorial waiting.
  CheckTutorialWhenIdle();
}

int32_t UI_PopUp_Common_GetItems::GetNumberOfCells(engine::RecyclingScroller&) {
  // The condition covers both tests: if either the rows or the items are empty the answer is 0,
  // otherwise it is the number of rows.
  return CellDataSet.Count() == 0 || _itemData.empty() ? 0 : CellDataSet.Count();
}

float UI_PopUp_Common_GetItems::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowHeight; }

engine::RecyclingCellView* UI_PopUp_Common_GetItems::GetCellView(engine::RecyclingScroller& list,
                                                                 int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Item_ItemRow_5*>(list.GetCellView(itemPrefab));
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  // Decided by the number of items and not of rows, so all rows of one list are aligned alike: 5
  // items are centred, 6 start at the left.
  if (auto* group = row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>())
    group->SetChildAlignment(_itemData.size() < 6 ? engine::TextAnchor::UpperCenter
                                                  : engine::TextAnchor::UpperLeft);
  row->SetData(dataIndex, CellDataSet.Item(dataIndex), nullptr, [](const MSP_ItemData& item) {
    // False is enough here, because SetData has already given won heroes their definition's grade
    // where there is one.
    OpenItemDetail(item, false);
    return true;
  });
  return row;
}

// ---- component types ----

void UI_PopUp_Common_GetItems::RegisterBackKeyOperations() {
  // The equipment box's back key closes a reward list over it with the list's own close.
  BackKeyManager::RegisterOperation(std::string(Name), "Hide", [](engine::GameObject& popup) {
    auto* list = popup.GetComponent<UI_PopUp_Common_GetItems>();
    // An object without the script raises an error, so the key press is not taken for a completed
    // close.
    if (!list) throw std::runtime_error("UI_PopUp_Common_GetItems has no script");
    // Closing through the list's own Hide, and not through the popup manager alone, keeps the
    // completion action, the dissolution result and the tutorial check.
    list->Hide();
  });
}

void RegisterCommonItemDialogTypes() {
  // Brings in the cell types as well, so one call covers the dialogs and the rows they list.
  RegisterItemCellTypes();
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  // The strings are the names templates use and are separate from the C++ members, so renaming a
  // member must leave its string unchanged.
  types.Register<UI_PopUp_Common_YesNo>("UI_PopUp_Common_YesNo")
      .Reference("DescriptionPanel", &UI_PopUp_Common_YesNo::DescriptionPanel)
      .Reference("ItemRowPanel", &UI_PopUp_Common_YesNo::ItemRowPanel)
      .Reference("ItemViewPanel", &UI_PopUp_Common_YesNo::ItemViewPanel)
      .Reference("NoBtn", &UI_PopUp_Common_YesNo::NoBtn)
      .ComponentRef("Title", &UI_PopUp_Common_YesNo::Title)
      .ComponentRef("Description", &UI_PopUp_Common_YesNo::Description)
      .ComponentRef("ItemDescription", &UI_PopUp_Common_YesNo::ItemDescription)
      .ComponentRef("NoBtn_text", &UI_PopUp_Common_YesNo::NoBtn_text)
      .ComponentRef("YesBtn_text", &UI_PopUp_Common_YesNo::YesBtn_text)
      .ComponentRef("Item_Image", &UI_PopUp_Common_YesNo::Item_Image)
      .ComponentRef("_itemScroller", &UI_PopUp_Common_YesNo::_itemScroller)
      .Int("ButtonMode", &UI_PopUp_Common_YesNo::ButtonMode)
      .Text("ItemPrefab", &UI_PopUp_Common_YesNo::ItemPrefab);
  types.Register<UI_PopUp_Common_GetItems>("UI_PopUp_Common_GetItems")
      .ComponentRef("LV_Before", &UI_PopUp_Common_GetItems::LV_Before)
      .ComponentRef("LV_After", &UI_PopUp_Common_GetItems::LV_After)
      .ComponentRef("Text_Title", &UI_PopUp_Common_GetItems::Text_Title)
      .ComponentRef("Text_Close", &UI_PopUp_Common_GetItems::Text_Close)
      .Text("titleKey", &UI_PopUp_Common_GetItems::titleKey)
      .ComponentRef("scroller", &UI_PopUp_Common_GetItems::scroller)
      .Text("itemPrefab", &UI_PopUp_Common_GetItems::itemPrefab);
}

void RegisterItemCellTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  // Registered by name only, with no fields for a template to fill.
  types.Register<OutGamePools>("OutGamePools");
  types.Register<Item_Item>("Item_Item")
      .ComponentRef("equipmentGrade", &Item_Item::equipmentGrade)
      .ComponentRef("equipmentIcon", &Item_Item::equipmentIcon)
      .ComponentRef("equipHeroIcon", &Item_Item::equipHeroIcon)
      .ComponentRef("equipHeroGradeIcon", &Item_Item::equipHeroGradeIcon)
      .ComponentRef("equipElementalIcon", &Item_Item::equipElementalIcon)
      .Reference("equipHeroObj", &Item_Item::equipHeroObj)
      .Reference("equipObj", &Item_Item::equipObj)
      .Reference("lockObj", &Item_Item::lockObj)
      .Reference("improveObj", &Item_Item::improveObj)
      .Reference("firstrewardObj", &Item_Item::firstrewardObj)
      .Reference("disablePanel", &Item_Item::disablePanel)
      .Reference("countPanel", &Item_Item::countPanel)
      .ComponentRef("itemCount", &Item_Item::itemCount);
  // The slots and parents arrive as lists of text paths and the cell template as text, unlike the
  // direct references of Item_Item. The template names differ from the members here: Slots fills
  // slotPaths, and Items fills cellTemplate.
  types.Register<UI_Item_ItemRow_5>("UI_Item_ItemRow_5")
      .TextList("Slots", &UI_Item_ItemRow_5::slotPaths)
      .TextList("ItemParents", &UI_Item_ItemRow_5::parentPaths)
      .Text("Items", &UI_Item_ItemRow_5::cellTemplate);
  types.Register<Item_ItemDetail>("Item_ItemDetail")
      .ComponentRef("item_Item", &Item_ItemDetail::item_Item)
      .ComponentRef("Text_Name", &Item_ItemDetail::Text_Name)
      .ComponentRef("Text_Description", &Item_ItemDetail::Text_Description);
  types.Register<Item_Tab>("Item_Tab")
      .Bool("isOpened", &Item_Tab::isOpened)
      .Reference("Obj_Normal", &Item_Tab::Obj_Normal)
      .Reference("Obj_Selected", &Item_Tab::Obj_Selected)
      .ComponentRef("Text_Normal", &Item_Tab::Text_Normal)
      .ComponentRef("Text_Selected", &Item_Tab::Text_Selected);
  types.Register<UI_Tab>("UI_Tab")
      .TextList("TabList", &UI_Tab::tabPaths)
      .Int("currentTab", &UI_Tab::currentTab);
  types.Register<Item_SlotSet>("Item_SlotSet")
      .Reference("Obj_Normal", &Item_SlotSet::Obj_Normal)
      .Reference("Obj_Selected", &Item_SlotSet::Obj_Selected);
}

}  // namespace halvane
