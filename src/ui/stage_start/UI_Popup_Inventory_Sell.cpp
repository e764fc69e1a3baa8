/*
 * Sells equipment in bulk by kind and grade, and lets a level range be chosen. The toggle marks
 * are the filter state: each tap rebuilds the selection from a snapshot of the equipment set, then
 * its count and price. If the bonus row needed for pricing is not stored, it is fetched and the
 * price is drawn afterwards. A sell tap hands (tab, slot) pairs to the confirmation, which sends
 * them to the server. On success it replaces the local equipment with the answer's set before the
 * other screens redraw. The level range window is separate and reports through its callback.
 */
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/GradeSchemas.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/NetworkOverlayLink.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"

namespace halvane {

namespace {

UIPopUpManagerLink* SellPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// An empty reference counts as switched off, so a mark that is not wired up never adds its kind or
// grade to the filter.
bool Shown(const engine::Ref<engine::GameObject>& mark) { return mark && mark->activeSelf(); }

void Flip(const engine::Ref<engine::GameObject>& mark) {
  if (engine::GameObject* m = mark.Get()) m->SetActive(!m->activeSelf());
}

void SetText(const engine::Ref<engine::TextMeshText>& text, const std::string& value) {
  if (engine::TextMeshText* t = text.Get()) t->SetText(value);
}

// The bonus list of the store's row; none while the store lacks the row.
std::optional<std::vector<float>> StoredBonus() {
  // Two kinds of "nothing" are kept apart. No row gives nullopt, which makes the caller fetch it;
  // a row without a list gives an empty vector, which prices every item at its plain gold with no
  // fetch.
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return std::nullopt;
  const auto row = balance->Item_Grade_Base().find(UI_Popup_Inventory_Sell::BonusRowKey);
  if (row == balance->Item_Grade_Base().end() || !row->second) return std::nullopt;
  return row->second->Var_0 ? *row->second->Var_0 : std::vector<float>{};
}

}  // namespace

// ---- the rules ----

UI_Popup_Inventory_Sell::EquipmentSet UI_Popup_Inventory_Sell::SelectItems(
    const EquipmentSet& items, const std::vector<InventoryTabType>& types,
    const std::vector<int32_t>& grades) {
  // Both tabs are put in first, even if they stay empty, so the find(tab).value() below has an
  // entry to write to.
  EquipmentSet selected;
  selected.insert_or_assign(0, base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>{});
  selected.insert_or_assign(1, base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>{});
  for (const InventoryTabType type : types) {
    const int32_t tab = static_cast<int32_t>(type);
    if (tab != 0 && tab != 1) continue;
    const auto found = items.find(tab);
    if (found == items.end()) continue;
    for (const auto& [slot, item] : found->second) {
      // Locked items and items worn by a hero are never selected; an EquippedHeroIndex of -1 means
      // nobody wears the item.
      if (!item || item->IsLocked || item->EquippedHeroIndex != -1) continue;
      if (std::find(grades.begin(), grades.end(), item->Grade) == grades.end()) continue;
      selected.find(tab).value().insert_or_assign(slot, item);
    }
  }
  return selected;
}

// Sums SellGold * (1 + rate), where the item's grade indexes the bonus list directly. With
// SellGold 100, grade 2 and a list of {0, 0.2, 0.5}, the rate is 0.5 and the item adds 150. A
// grade outside the list gets rate 0 and adds its plain 100; an item without common data adds
// nothing.
float UI_Popup_Inventory_Sell::Price(const EquipmentSet& selected, const std::vector<float>& bonus) {
  float price = 0;
  for (const int32_t tab : {0, 1}) {
    const auto found = selected.find(tab);
    if (found == selected.end()) continue;
    for (const auto& [slot, item] : found->second) {
      if (!item) continue;
      const std::shared_ptr<CommonItemDropData> common = item->ItemCommonData();
      const float gold = common ? common->SellGold : 0;
      const float rate = item->Grade >= 0 && static_cast<size_t>(item->Grade) < bonus.size()
                             ? bonus[static_cast<size_t>(item->Grade)]
                             : 0.0f;
      price += gold * (rate + 1);
    }
  }
  return price;
}

// Flattens the selection to (tab, slot) pairs, tab 0 before tab 1. These pairs, not the item
// records, are what the sale request carries.
std::vector<std::pair<int32_t, int32_t>> UI_Popup_Inventory_Sell::Places(const EquipmentSet& selected) {
  std::vector<std::pair<int32_t, int32_t>> places;
  for (const int32_t tab : {0, 1})
    if (const auto found = selected.find(tab); found != selected.end())
      for (const auto& [slot, item] : found->second) places.emplace_back(tab, slot);
  return places;
}

// ---- the sale ----

bool UI_Popup_Inventory_Sell::Open() {
  UIPopUpManagerLink* popUps = SellPopUps();
  auto* popup = popUps ? popUps->ShowAndGet<UI_Popup_Inventory_Sell>(Name, true) : nullptr;
  if (!popup) {
    GameUtils::Log("UI_Popup_Inventory_Sell / the bulk sale cannot be shown");
    return false;
  }
  // The window may have been shown before, so the view is filled on every opening.
  popup->SetView();
  return true;
}

void UI_Popup_Inventory_Sell::SetView() {
  Core* core = Core::Instance();
  // This is a copy: slots later added to or removed from the core's set appear here only after
  // another SetView. Without a core the window works on an empty set.
  _itemDatas = core ? core->EquipmentDataSet() : EquipmentSet{};
  SetTargetItems();
}

// Rebuilds filter, selection and count from the marks, so no earlier tap leaves anything behind.
// It must run after any change to a mark.
void UI_Popup_Inventory_Sell::SetTargetItems() {
  _types.clear();
  _grades.clear();
  _count = 0;
  for (size_t i = 0; i < Obj_SelectedType.size(); ++i)
    if (Shown(Obj_SelectedType[i]) && i < 2) _types.push_back(static_cast<InventoryTabType>(i));
  // Grades start at 1 while marks start at 0, so marks 0 and 2 select grades 1 and 3.
  for (size_t i = 0; i < Obj_SelectedGrade.size(); ++i)
    if (Shown(Obj_SelectedGrade[i])) _grades.push_back(static_cast<int32_t>(i) + 1);
  _selectedDatas = SelectItems(_itemDatas, _types, _grades);
  for (const auto& [tab, slots] : _selectedDatas) _count += static_cast<int32_t>(slots.size());
  // Without the bonus row both texts read 0 until the fetch brings it and ShowPrice runs again.
  if (!ShowPrice()) {
    SetText(Text_Count, "0");
    SetText(Text_Price, "0");
    FetchBonusRow().Forget();
  }
}

// Returns false and leaves the texts and _cost untouched when the bonus row is not stored, which
// is the caller's cue to fetch it.
bool UI_Popup_Inventory_Sell::ShowPrice() {
  const std::optional<std::vector<float>> bonus = StoredBonus();
  if (!bonus) return false;
  _cost = Price(_selectedDatas, *bonus);
  SetText(Text_Count, std::to_string(_count));
  SetText(Text_Price, CurrencyUtils::ToCostString(_cost));
  return true;
}

engine::Task<void> UI_Popup_Inventory_Sell::FetchBonusRow() {
  // The window can be destroyed while the request is under way; this reference is tested after the
  // wait, before any member is used.
  engine::Ref<UI_Popup_Inventory_Sell> self(this);
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(false, base::Text("Item_Grade_Base"), base::Text(BonusRowKey));
  bool stored = false;
  auto reading = client->GetDataAsync(list, [&stored](const RES_General_GetData& answer) {
    Core* hub = Core::Instance();
    MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
    if (!balance) return;
    // Only a balance entry for exactly this schema and key, with bytes in it, is stored. The store
    // call stands left of the ||, so it runs for each match, and one success is not undone by a
    // later failure.
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.schema.str() == "Item_Grade_Base" && entry.key.str() == BonusRowKey &&
          entry.balanceData && !entry.balanceData->empty())
        stored = balance->SetRowFromBytes("Item_Grade_Base", entry.key.str(), *entry.balanceData) || stored;
  });
  co_await std::move(reading);
  // ShowPrice reads the current selection, so toggles tapped during the wait are already in the
  // price.
  if (self && stored) self->ShowPrice();
}

// An index outside the marks flips nothing, but the selection is still rebuilt.
void UI_Popup_Inventory_Sell::OnTypeButtonClicked(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < Obj_SelectedType.size())
    Flip(Obj_SelectedType[static_cast<size_t>(index)]);
  SetTargetItems();
}

void UI_Popup_Inventory_Sell::OnGradeButtonClicked(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < Obj_SelectedGrade.size())
    Flip(Obj_SelectedGrade[static_cast<size_t>(index)]);
  SetTargetItems();
}

// Resetting the filter means everything on, not off. It goes through SetView, so unlike a toggle
// it also takes a new snapshot of the equipment.
void UI_Popup_Inventory_Sell::OnFilterInitButtonClicked() {
  for (const auto& mark : Obj_SelectedType)
    if (engine::GameObject* m = mark.Get()) m->SetActive(true);
  for (const auto& mark : Obj_SelectedGrade)
    if (engine::GameObject* m = mark.Get()) m->SetActive(true);
  SetView();
}

void UI_Popup_Inventory_Sell::OnSellButtonClicked() {
  UIPopUpManagerLink* popUps = SellPopUps();
  if (!popUps) return;
  std::vector<std::pair<int32_t, int32_t>> places = Places(_selectedDatas);
  const auto on = [](const std::vector<engine::Ref<engine::GameObject>>& marks) {
    return std::count_if(marks.begin(), marks.end(), [](const auto& mark) { return Shown(mark); });
  };
  // This test comes before the count: with no kind or no grade marked the count is 0 too, and the
  // player would be told that nothing matched instead of being asked to mark a filter.
  if (on(Obj_SelectedType) == 0 || on(Obj_SelectedGrade) == 0) {
    popUps->Show(UI_Popup_Inventory_Sell_NeedCheck::Name);
    return;
  }
  if (_count == 0) {
    popUps->Show(UI_Popup_Inventory_Sell_NoSelectedItem::Name);
    return;
  }
  if (auto* warning =
          popUps->ShowAndGet<UI_Popup_Inventory_Sell_Warning>(UI_Popup_Inventory_Sell_Warning::Name, true))
    warning->SetData(std::move(places), _cost);
}

void UI_Popup_Inventory_Sell::OnCloseButtonClicked() { HideSelf(); }

// ---- the confirmation ----

void UI_Popup_Inventory_Sell_Warning::SetData(std::vector<std::pair<int32_t, int32_t>> itemList,
                                              double gold) {
  // The pairs are kept for the request, while the gold is only displayed. The amount shown after
  // the sale comes from the server's answer.
  _itemList = std::move(itemList);
  if (engine::TextMeshText* text = _text.Get()) text->SetText(CurrencyUtils::ToCostString(gold));
}

void UI_Popup_Inventory_Sell_Warning::OnSellButtonClicked() { Protocol_SellItems().Forget(); }

void UI_Popup_Inventory_Sell_Warning::OnCloseButtonClicked() { HideSelf(); }

engine::Task<void> UI_Popup_Inventory_Sell_Warning::Protocol_SellItems() {
  engine::Ref<UI_Popup_Inventory_Sell_Warning> self(this);
  Core* core = Core::Instance();
  // The overlay covers the screen from the tap on: the sale goes out on the next frame.
  if (core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(true);
  co_await engine::NextFrame();
  auto request = RequestBase::GetRequest<REQ_OutGame_Inventory_SellItem>();
  request.itemList = _itemList;
  auto sending = CallProtocolAsync<RES_OutGame_Inventory_SellItem>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // The core is looked up again because it may have gone during the wait. The overlay is lifted
  // before any early return, so a failed sale does not leave the screen covered.
  core = Core::Instance();
  if (core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(false);
  UIPopUpManagerLink* popUps = SellPopUps();
  if (!popUps) co_return;
  // These windows close whether or not the sale succeeded. From here on the code uses only locals
  // and the core, not this window's members.
  for (std::string_view name : {UI_Popup_Inventory_Sell_Warning::Name, UI_Popup_Inventory_Sell::Name,
                                EquipmentDescriptionLink::PopUpName, ETCDescriptionLink::PopUpName})
    popUps->Hide(name);
  const auto refreshInventory = [popUps] {
    if (popUps->CheckIsView(UI_PopUp_Inventory::Name))
      if (auto* inventory = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name))
        inventory->SetViewAfterSellExtract();
  };
  // On failure the stored gold and equipment stay as they were; only an open inventory is redrawn.
  if (code != NetworkDefine::ResponseCode::Success || !body || !core) {
    refreshInventory();
    co_return;
  }
  if (auto* complete =
          popUps->ShowAndGet<UI_Popup_Inventory_Sell_Complete>(UI_Popup_Inventory_Sell_Complete::Name, true))
    complete->SetView(body->sellGold);
  // The answer's gold is stored as the new value rather than added, and before the currency bar is
  // told to update.
  if (UserSecureDataManager* store = core->userSecureDataManager.Get())
    store->SetData("Item_ETC_Gold", body->Item_ETC_Gold);
  if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) bar->UpdateCurrencyView();
  // The set becomes exactly what the server kept.
  auto& equipment = core->EquipmentDataSet();
  equipment.clear();
  // Both tabs exist even when the answer has none for them, so a tab that was sold out is empty
  // rather than absent.
  equipment.insert_or_assign(0, base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>{});
  equipment.insert_or_assign(1, base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>{});
  for (const int32_t tab : {0, 1}) {
    const auto found = body->EquipmentItemDataset.find(tab);
    if (found == body->EquipmentItemDataset.end()) continue;
    for (const auto& [slot, bytes] : found->second) {
      // An entry without bytes or one that fails to decode is logged and skipped; the rest of the
      // set still loads.
      if (!bytes || !core->SetEquipmentData(tab, slot, *bytes))
        GameUtils::Log("UI_Popup_Inventory_Sell_Warning / an item of the answer that does not decode");
    }
  }
  // The redraws come last because the screens must see the rebuilt set.
  refreshInventory();
  if (popUps->CheckIsView(UI_PopUp_Heroes_HeroDescription::Name))
    if (auto* detail = popUps->Get<UI_PopUp_Heroes_HeroDescription>(UI_PopUp_Heroes_HeroDescription::Name)) {
      detail->SetInventoryItemsWithoutReload();
      detail->ReloadItemList();
    }
}

void UI_Popup_Inventory_Sell_Complete::SetView(double price) {
  if (engine::TextMeshText* text = Text_Price.Get()) text->SetText(CurrencyUtils::ToCostString(price));
}

// ---- the level range ----

int32_t UI_Popup_Inventory_Sell_SelectLevel::Snap(float value, int32_t realmin, int32_t realmax) {
  // Rounds down to a multiple of Step, then clamps. If Step were 10 with a range of 5 to 50, 37
  // would give 30, and 7 would give 0 and be raised to 5. The bounds are ordered first because
  // std::clamp requires low <= high.
  const auto snapped = static_cast<int32_t>(std::floor(value / Step)) * Step;
  return std::clamp(snapped, std::min(realmin, realmax), std::max(realmin, realmax));
}

void UI_Popup_Inventory_Sell_SelectLevel::SetView(int32_t realmin, int32_t realmax, int32_t min, int32_t max,
                                                  Completion onComplete) {
  realMin = realmin;
  realMax = realmax;
  minLevel = min;
  maxLevel = max;
  _onComplete = std::move(onComplete);
  // The range is set on both sliders before their values, so each value lands in the new range.
  // Setting without notifying keeps the change handlers from running and snapping the levels
  // passed in.
  for (engine::Slider* slider : {Slider_Min.Get(), Slider_Max.Get()}) {
    if (!slider) continue;
    slider->minValue = static_cast<float>(realmin);
    slider->maxValue = static_cast<float>(realmax);
  }
  if (engine::Slider* slider = Slider_Min.Get()) slider->SetValueWithoutNotify(static_cast<float>(min));
  if (engine::Slider* slider = Slider_Max.Get()) slider->SetValueWithoutNotify(static_cast<float>(max));
  Redraw();
}

// Only the level and its text snap; the slider's handle is not written back.
void UI_Popup_Inventory_Sell_SelectLevel::OnMinSliderChanged(float value) {
  minLevel = Snap(value, realMin, realMax);
  Redraw();
}

void UI_Popup_Inventory_Sell_SelectLevel::OnMaxSliderChanged(float value) {
  maxLevel = Snap(value, realMin, realMax);
  Redraw();
}

void UI_Popup_Inventory_Sell_SelectLevel::OnMinButtonClicked(bool up) {
  // The step is added first and clamped after, so near the end it shortens: if Step were 10 and
  // realMax 50, going up from 45 would give 50. The slider is then moved silently to match.
  minLevel = std::clamp(minLevel + (up ? Step : -Step), realMin, realMax);
  if (engine::Slider* slider = Slider_Min.Get()) slider->SetValueWithoutNotify(static_cast<float>(minLevel));
  Redraw();
}

void UI_Popup_Inventory_Sell_SelectLevel::OnMaxButtonClicked(bool up) {
  maxLevel = std::clamp(maxLevel + (up ? Step : -Step), realMin, realMax);
  if (engine::Slider* slider = Slider_Max.Get()) slider->SetValueWithoutNotify(static_cast<float>(maxLevel));
  Redraw();
}

void UI_Popup_Inventory_Sell_SelectLevel::OnOkButtonClicked() {
  // The two levels move independently and can cross. A crossed range is not accepted and the
  // window stays open; equal levels pass as a range of one level.
  if (maxLevel < minLevel) return;
  if (_onComplete) _onComplete(minLevel, maxLevel);
  HideSelf();
}

void UI_Popup_Inventory_Sell_SelectLevel::Redraw() {
  if (engine::TextMeshText* text = Text_Min.Get()) text->SetText("Lv " + std::to_string(minLevel));
  if (engine::TextMeshText* text = Text_Max.Get()) text->SetText("Lv " + std::to_string(maxLevel));
}

}  // namespace halvane
