/*
 * Shows one piece of equipment and sends its equip, unequip and lock changes to the game server.
 * SetViewAsync waits for one balance read, fills texts and buttons, builds CellDataSet and looks
 * up _tabIndex and _itemIndex, which the later requests send. The lock buttons change just the
 * display; the new state is sent by the close button. The stat list asks this class for its rows
 * and is loaded twice, once to measure and once to show. Equip and lock answers are written to the
 * hub's records first, and then the inventory and hero detail are refreshed if they are on view.
 */
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_Equipment.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "battle/stats/StatusFuncList.h"
#include "battle/stats/StatusPresentation.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"
#include "ui/stage_start/UI_StatusImproved.h"

namespace halvane {

namespace {

void DetailSetOn(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// Reads the object's own switch, not that of its parents, and counts a missing object as off.
// LockShown rests on this.
bool DetailOn(const engine::Ref<engine::GameObject>& object) { return object.Get() && object->activeSelf(); }

UIPopUpManagerLink* DetailPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// One decimal, so 12.34 gives "12.3". snprintf cuts a longer number to the buffer instead of
// writing past it.
std::string F1(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  return buffer;
}

void Plain(const engine::Ref<engine::TextMeshText>& text, const std::string& value) {
  if (engine::TextMeshText* t = text.Get()) UiText::SetLocalizeText(t, value);
}

void Keyed(const engine::Ref<engine::TextMeshText>& text, std::string_view key) {
  if (engine::TextMeshText* t = text.Get()) UiText::I2Format(t, key);
}

constexpr const char* GradeColorRow = "Game_Base_Common_Grade_Text_Color";
constexpr const char* SellBonusRow = "Item_Grade_Base_SellGoldBonus";
constexpr const char* DropColorRow = "Drop_Base_ItemGrade_PopUpTextColor";

// Null unless the hero detail is on view, so callers refresh it only when the player can see it.
UI_PopUp_Heroes_HeroDescription* ShownHeroDetail() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps || !popUps->CheckIsView(UI_PopUp_Heroes_HeroDescription::Name)) return nullptr;
  return popUps->Get<UI_PopUp_Heroes_HeroDescription>(UI_PopUp_Heroes_HeroDescription::Name);
}

// A key's text; empty for a key without one, so a gap in the texts shows as nothing.
std::string TextOf(const std::string& key) {
  return GameUtils::CheckI2Key(key) ? GameUtils::I2Format(key) : "";
}

// A schema that is neither the weapon one nor among these five leaves the main stat texts
// untouched in SetViewAsync.
bool IsArmourSchema(std::string_view schema) {
  return schema == "Item_Armor_Helmet" || schema == "Item_Armor_Body" || schema == "Item_Armor_Pants" ||
         schema == "Item_Armor_Boot" || schema == "Item_Armor_Glove";
}

}  // namespace

// Does not wait for the result: the texts are filled only once the balance read has finished.
void UI_PopUp_Inventory_ItemDescription_Equipment::SetView(RecordPtr<MSP_ItemData> data, bool isPreview,
                                                           int32_t heroIndex) {
  SetViewAsync(std::move(data), isPreview, heroIndex).Forget();
}

engine::Task<void> UI_PopUp_Inventory_ItemDescription_Equipment::SetViewAsync(RecordPtr<MSP_ItemData> data,
                                                                              bool isPreview,
                                                                              int32_t heroIndex) {
  engine::Ref<UI_PopUp_Inventory_ItemDescription_Equipment> self(this);
  _data = std::move(data);
  _isPreview = isPreview;
  _heroIndex = heroIndex;
  _dropData = _data ? _data->ItemCommonData() : nullptr;
  // Reset before the wait, so closing the popup during the read cannot send a lock request with
  // the previous item's place.
  _tabIndex = -1;
  _itemIndex = -1;
  // An earlier preview may have switched these off. They are switched off again at the end if this
  // is a preview too.
  for (auto& object : ButtonList_NoPreview) DetailSetOn(object, true);
  auto reading = Protocol_GetDropBaseDB();
  co_await std::move(reading);
  // The popup may be gone after the wait, or another call may have replaced _data with nothing.
  if (!self || !_data) co_return;
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  // A reference into _data, valid because no wait follows in this method. With a wait added below,
  // another SetView could replace the record under it.
  const MSP_ItemData& item = *_data;

  // Grade, bound, type.
  const int32_t grade = _dropData ? _dropData->SpecialType_Grade : item.Grade;
  std::string colour = "FFFFFF";
  if (balance) {
    // Var_3 holds one colour per grade, with the grade as index: grade 3 takes the fourth entry. A
    // missing row or a grade outside the list keeps FFFFFF, so the text is still shown.
    const auto row = balance->Game_Base().find(GradeColorRow);
    if (row != balance->Game_Base().end() && row->second && row->second->Var_3 && grade >= 0 &&
        static_cast<size_t>(grade) < row->second->Var_3->size())
      colour = (*row->second->Var_3)[static_cast<size_t>(grade)].str();
  }
  Plain(Text_Grade, "<color=#" + colour + ">" + TextOf("Name_Grade" + std::to_string(grade)) + "</color>");
  Keyed(Text_Bound, "UI_Popup_Item_Description_Text_Bound");
  if (core) {
    const auto [group, detail] = core->Skins().GetItemI2Key_ItemType_N_DetailType(item);
    Plain(Text_GroupType, TextOf(group));
    Plain(Text_DetailType, TextOf(detail));
  }

  // The cell, without the equipped mark and the wearer's portrait.
  if (!Item && itemHolder)
    if (engine::Transform* piece = SpawnRowCell(itemHolder.Get(), Item_Item::TemplateName))
      Item = piece->GetComponent<Item_Item>();
  // The cell is spawned on the first opening and reused later. If it could not be made, the rest
  // of the popup is still filled.
  if (Item_Item* cell = Item.Get()) {
    cell->SetView(_data, false, nullptr);
    cell->SetView_isHeroEquipped(false, false, item.EquippedHeroIndex);
  }

  // Name, with the reinforce level in front.
  std::string name = _dropData ? TextOf(_dropData->NameText_Key.str()) : std::string();
  // An item without a name text shows its key, so the title is not blank.
  if (name.empty()) name = item.Key.str();
  // Reinforce 3 gives "+3 " before the name; 0 gives the name alone.
  Plain(Text_Name, item.Reinforce < 1 ? name : "+" + std::to_string(item.Reinforce) + " " + name);

  // Main stat. Stats the store's stat tables do not know leave the texts as they were, logged.
  const std::string_view schema = item.Schema.str();
  try {
    if (schema == Core::WeaponSchema && item.Status) {
      const float low = GetItemATKMin_Reinforced(*item.Status);
      const float high = GetItemATKMax_Reinforced(*item.Status);
      // The large number is the middle of the range: 10 and 15 show 12.5, with 10.0 and 15.0 in
      // the line below.
      Plain(Text_BasicStat, F1((low + high) * 0.5f));
      Keyed(Text_StatType, "Final_ATK_Base");
      if (engine::TextMeshText* t = Text_Stat0.Get())
        UiText::I2Format(t, "UI_Popup_Item_Description_Text_Stat0", {F1(low), F1(high)});
      Plain(Text_Stat1, "");
    } else if (IsArmourSchema(schema) && item.Status) {
      Plain(Text_BasicStat, F1(GetItemDEF_Reinforced(*item.Status)));
      Keyed(Text_StatType, "UI_Popup_Item_Description_Text_StatType_Armor");
      Plain(Text_Stat0, "");
      Plain(Text_Stat1, "");
    }
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("UI_PopUp_Inventory_ItemDescription_Equipment / main stat / ") + e.what());
  }

  // Lock: shown only where it can be sent, from the hero detail or over the inventory.
  DetailSetOn(Btn_Locked, item.IsLocked);
  // One of the pair is on and the other off. Btn_Locked doubles as the record of what the player
  // has chosen, which LockShown reads later.
  DetailSetOn(Btn_Unlocked, !item.IsLocked);
  UIPopUpManagerLink* popUps = DetailPopUps();
  if (_heroIndex == -1 && !(popUps && popUps->CheckIsView(UI_PopUp_Inventory::Name)))
    SetLockButtonEnable(false);

  // Equip.
  if (item.EquippedHeroIndex == _heroIndex) {
    DetailSetOn(Btn_Equip, false);
    DetailSetOn(Btn_Unequip, true);
    DetailSetOn(Btn_CannotEquip, false);
  } else {
    DetailSetOn(Btn_Unequip, false);
    // For an item this hero does not wear, the hero level decides between the equip button and its
    // blocked twin.
    const bool can = IsInventoryCanEquipItem();
    DetailSetOn(Btn_Equip, can);
    DetailSetOn(Btn_CannotEquip, !can);
  }

  // BuildStatRows clears the rows first and adds them one by one, so after an exception the rows
  // made so far are still listed.
  try {
    BuildStatRows(item, CellDataSet);
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("UI_PopUp_Inventory_ItemDescription_Equipment / stat rows / ") + e.what());
  }

  engine::RecyclingScroller* list = _isPreview ? Scroll_Status_Preview.Get() : Scroll_Status.Get();
  // The parent frames are switched, not just the lists, and this has to happen before
  // ReloadScroller, which loads nothing while its list is inactive.
  if (engine::RecyclingScroller* normal = Scroll_Status.Get())
    if (engine::Transform* frame = normal->transform()->parent()) frame->gameObject()->SetActive(!_isPreview);
  if (engine::RecyclingScroller* preview = Scroll_Status_Preview.Get())
    if (engine::Transform* frame = preview->transform()->parent()) frame->gameObject()->SetActive(_isPreview);

  // The item's place among the player's own records; a reward shown in a list has none.
  if (core) {
    for (auto& [tab, slots] : core->EquipmentDataSet())
      for (auto& [slot, record] : slots)
        if (record.get() == _data.get()) _tabIndex = tab;
    // An item not found among the player's records falls back to tab 0 for a weapon and 1 for the
    // rest. Its _itemIndex stays -1, which keeps Click_CloseButton from sending a lock request.
    if (_tabIndex == -1) _tabIndex = schema == Core::WeaponSchema ? 0 : 1;
    const auto tab = core->EquipmentDataSet().find(_tabIndex);
    if (tab != core->EquipmentDataSet().end())
      for (auto& [slot, record] : tab->second)
        if (record.get() == _data.get()) _itemIndex = slot;
  }
  // Comes last so that it overrides the lock and equip choices above for buttons that are in this
  // list.
  if (_isPreview)
    for (auto& object : ButtonList_NoPreview) DetailSetOn(object, false);
  ReloadScroller(list);
}

// Rebuilds the list from the top: a line, the ability heading and the base stats, then the same
// pattern for additional stats if there are some. The ability heading is added even when the item
// has no base status.
void UI_PopUp_Inventory_ItemDescription_Equipment::BuildStatRows(const MSP_ItemData& item,
                                                                 ScrollCellDataSet& rows) {
  rows.Clear();
  const auto row = [](ScrollCellData::Type type, std::optional<std::string> text = std::nullopt) {
    ScrollCellData data;
    data.type = type;
    data.text = std::move(text);
    return data;
  };
  rows.Add(row(ScrollCellData::Type::Line));
  rows.Add(row(ScrollCellData::Type::Type,
               GameUtils::I2Format("UI_Popup_Item_Description_Scroll_Status_Ability")));
  if (item.BaseStatus)
    for (std::string& line : GetAllLocalizedStatus(*item.BaseStatus))
      rows.Add(row(ScrollCellData::Type::Text, std::move(line)));
  if (!item.AdditionalStatus || item.AdditionalStatus->empty()) return;
  // One status with a stat the formulas do not know hides the whole section.
  for (const RecordPtr<MSP_Status>& status : *item.AdditionalStatus)
    if (!status || !GetStatusCanUse(*status)) return;
  // The statuses were checked as a whole before this heading is added, so the section appears
  // complete or not at all.
  rows.Add(row(ScrollCellData::Type::Line));
  rows.Add(row(ScrollCellData::Type::Type,
               GameUtils::I2Format("UI_Popup_Item_Description_Scroll_Status_Additional")));
  for (const RecordPtr<MSP_Status>& status : *item.AdditionalStatus)
    for (std::string& line : GetAllLocalizedStatus(*status))
      rows.Add(row(ScrollCellData::Type::Text, std::move(line)));
}

// The state on display, which differs from the item's IsLocked between a click and the server's
// answer.
bool UI_PopUp_Inventory_ItemDescription_Equipment::LockShown() const { return DetailOn(Btn_Locked); }

void UI_PopUp_Inventory_ItemDescription_Equipment::Click_LockedButton() {
  // Read before the buttons change, because switching Btn_Locked changes what LockShown returns.
  const bool locked = LockShown();
  DetailSetOn(Btn_Locked, !locked);
  DetailSetOn(Btn_Unlocked, locked);
  // The icon on the cell follows the buttons, though nothing has been sent yet.
  if (Item_Item* cell = Item.Get()) DetailSetOn(cell->lockObj, !locked);
}

// The same toggle serves both buttons, since the result depends on the state shown and not on
// which one was pressed.
void UI_PopUp_Inventory_ItemDescription_Equipment::Click_UnlockedButton() { Click_LockedButton(); }

void UI_PopUp_Inventory_ItemDescription_Equipment::SetLockButtonEnable(bool isOn) {
  DetailSetOn(Btn_Locked, isOn);
  DetailSetOn(Btn_Unlocked, isOn);
}

bool UI_PopUp_Inventory_ItemDescription_Equipment::IsInventoryCanEquipItem() const {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // Without a store the hero counts as level 1, and without a drop row the item asks for level 1,
  // so such an item can be equipped. With a required level of 20, level 19 fails and 20 passes.
  const int32_t level = store ? store->GetHeroLevel() : 1;
  return level >= (_dropData ? _dropData->UseHeroLV_Equip : 1);
}

void UI_PopUp_Inventory_ItemDescription_Equipment::Click_CloseButton() {
  // An index of -1 means the item has no place among the player's records, so there is nothing to
  // lock. The request is started before the popup hides.
  if (_itemIndex != -1 && _tabIndex != -1) Protocol_LockItemData().Forget();
  HideSelf();
}

engine::Task<void> UI_PopUp_Inventory_ItemDescription_Equipment::Protocol_LockItemData() {
  engine::Ref<UI_PopUp_Inventory_ItemDescription_Equipment> self(this);
  // Held locally, so the answer reaches this record even if the popup has moved on to another
  // item.
  const RecordPtr<MSP_ItemData> item = _data;
  const bool locked = LockShown();
  // Two clicks cancel out: when the state shown equals the stored one, no request is sent.
  if (!item || locked == item->IsLocked) co_return;
  REQ_OutGame_Inventory_SetLock request = RequestBase::GetRequest<REQ_OutGame_Inventory_SetLock>();
  request.tabIndex = _tabIndex;
  request.itemIndex = _itemIndex;
  request.isLock = locked;
  auto sending = CallProtocolAsync<RES_OutGame_Inventory_SetLock>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // A failed request leaves the record as it was, and the views are not refreshed.
  if (code == NetworkDefine::ResponseCode::Success && body) {
    // The hub's record itself: every list shows the new state.
    item->IsLocked = body->isLock;
    if (UIPopUpManagerLink* popUps = DetailPopUps(); popUps && popUps->CheckIsView(UI_PopUp_Inventory::Name))
      if (auto* inventory = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name))
        inventory->SetViewUpdate();
    if (UI_PopUp_Heroes_HeroDescription* detail = ShownHeroDetail()) detail->OnTabButtonClicked(2);
  }
  // Hides whatever the answer was, provided the popup still exists.
  if (self) self->HideSelf();
}

void UI_PopUp_Inventory_ItemDescription_Equipment::Click_EquipButton() {
  engine::Ref<UI_PopUp_Inventory_ItemDescription_Equipment> self(this);
  const int32_t heroIndex = _heroIndex;
  // Reads the hero's stats from the hub at the moment of the call, so the same function serves
  // before and after the request. The index is captured by value and keeps naming the same hero. A
  // hero without a record or status gives empty lists.
  const auto stats = [heroIndex]() -> StatusValueLists {
    Core* core = Core::Instance();
    if (!core) return {};
    const auto hero = core->HeroesDataSet().find(heroIndex);
    if (hero == core->HeroesDataSet().end() || !hero->second || !hero->second->Status) return {};
    return GetAllAvailableStatusDictionary(*hero->second->Status);
  };
  // The coroutine lambda has no captures: its parameters are copied into the coroutine and outlast
  // the wait, while the closure does not. The stats() argument is evaluated on the call, before
  // the request can change the hub.
  [](engine::Ref<UI_PopUp_Inventory_ItemDescription_Equipment> detail, StatusValueLists before,
     auto after) -> engine::Task<void> {
    if (UI_PopUp_Inventory_ItemDescription_Equipment* d = detail.Get()) {
      auto sending = d->Protocol_EquipItemData(true);
      co_await std::move(sending);
    }
    // Whatever the answer: with no change the popup gets no line.
    UI_StatusImproved::ShowStatusChanges(before, after());
  }(self, stats(), stats)
                        .Forget();
}

void UI_PopUp_Inventory_ItemDescription_Equipment::Click_UnequipButton() {
  // Unlike equipping, this hides the popup without waiting and compares no stats.
  Protocol_EquipItemData(false).Forget();
  HideSelf();
}

engine::Task<void> UI_PopUp_Inventory_ItemDescription_Equipment::Protocol_EquipItemData(bool equip) {
  engine::Ref<UI_PopUp_Inventory_ItemDescription_Equipment> self(this);
  // Copied before the wait, so the answer is stored under the same places the request named, even
  // if the popup shows another item by then.
  const int32_t heroIndex = _heroIndex, tabIndex = _tabIndex, itemIndex = _itemIndex;
  REQ_OutGame_Hero_EquipItem request = RequestBase::GetRequest<REQ_OutGame_Hero_EquipItem>();
  request.heroIndex = heroIndex;
  request.itemTabIndex = tabIndex;
  request.itemIndex = itemIndex;
  request.equip = equip;
  auto sending = CallProtocolAsync<RES_OutGame_Hero_EquipItem>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  Core* core = Core::Instance();
  if (code == NetworkDefine::ResponseCode::Success && body && core) {
    // The answer brings whole records for up to two heroes and two items, and those present
    // replace the hub's. They are written before the views below refresh, so no view draws half of
    // an exchange.
    if (body->heroData) core->SetHeroData(heroIndex, *body->heroData);
    if (body->itemData) core->SetEquipmentData(tabIndex, itemIndex, *body->itemData);
    // An index of -1 means there is no earlier wearer to update; the item check below works in the
    // same way.
    if (body->prevHeroIndex != -1 && body->prevHeroData)
      core->SetHeroData(body->prevHeroIndex, *body->prevHeroData);
    if (body->prevItemIndex != -1 && body->prevItemData)
      core->SetEquipmentData(body->prevItemTabIndex, body->prevItemIndex, *body->prevItemData);
    if (UIPopUpManagerLink* popUps = DetailPopUps(); popUps && popUps->CheckIsView(UI_PopUp_Inventory::Name))
      if (auto* inventory = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name))
        inventory->SetViewContentUpdate();
    // The hero detail under it shows the hero's places and list as they are now.
    if (UI_PopUp_Heroes_HeroDescription* detail = ShownHeroDetail()) {
      detail->SetView_Top_Equipment();
      detail->OnTabButtonClicked(2);
    }
  }
  if (self) self->HideSelf();
}

void UI_PopUp_Inventory_ItemDescription_Equipment::Click_SellButton() {
  UIPopUpManagerLink* popUps = DetailPopUps();
  if (!_data || !popUps) return;
  const auto toast = [popUps](const char* key) {
    if (auto* info = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true)) info->Show(key, 0.8f);
  };
  // Tests the stored lock, not the button: a lock just switched off here still stops the sale
  // until the server has confirmed it.
  if (_data->IsLocked) {
    toast("UI_PopUp_Heroes_ItemDescription_Warning_Text_0");
    return;
  }
  // Hero index 0 is a valid wearer, hence the comparison with zero; an item nobody wears has a
  // negative index.
  if (_data->EquippedHeroIndex >= 0) {
    toast("UI_PopUp_Heroes_ItemDescription_Warning_Text_1");
    return;
  }
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return;
  const auto row = balance->Item_Grade_Base().find(SellBonusRow);
  // No price can be worked out without the bonus row, so the sale stops here without a message.
  if (row == balance->Item_Grade_Base().end() || !row->second) return;
  // The one item at the price the bulk sale would give it.
  UI_Popup_Inventory_Sell::EquipmentSet one;
  // Price takes a set of tabs holding items by index, so the single item is wrapped as one tab
  // with one entry.
  one.insert_or_assign(_tabIndex, base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>{});
  one.find(_tabIndex).value().insert_or_assign(_itemIndex, _data);
  const std::vector<float> bonus = row->second->Var_0 ? *row->second->Var_0 : std::vector<float>{};
  // Nothing is sold here: the warning popup receives the item's place and the price.
  if (auto* warning =
          popUps->ShowAndGet<UI_Popup_Inventory_Sell_Warning>(UI_Popup_Inventory_Sell_Warning::Name, true))
    warning->SetData({{_tabIndex, _itemIndex}}, UI_Popup_Inventory_Sell::Price(one, bonus));
}

void UI_PopUp_Inventory_ItemDescription_Equipment::Click_ReinforceButton() {
  // Reinforcing is not offered yet: the lock over the button is brought up to date and the
  // player is told it is coming.
  if (UI_Level_Lock* lock = levelInfo.Get()) lock->CheckEnable();
  if (UIPopUpManagerLink* popUps = DetailPopUps())
    if (auto* info = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      info->Show(ComingSoonKey, 1.0f);
}

// Fetches the Drop_Base colour row and stores it in the balance tables. Without a client it
// returns at once, so SetViewAsync carries on with the rows already loaded.
engine::Task<void> UI_PopUp_Inventory_ItemDescription_Equipment::Protocol_GetDropBaseDB() {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(false, base::Text("Drop_Base"), base::Text(DropColorRow));
  auto reading = client->GetDataAsync(list, [](const RES_General_GetData& answer) {
    Core* hub = Core::Instance();
    MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
    if (!balance) return;
    // Entries for other rows, user data and empty answers are passed over, so a stored row is not
    // replaced by nothing.
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.schema.str() == "Drop_Base" && entry.key.str() == DropColorRow &&
          entry.balanceData && !entry.balanceData->empty())
        balance->SetRowFromBytes("Drop_Base", entry.key.str(), *entry.balanceData);
  });
  co_await std::move(reading);
}

// ---- the stat list ----

void UI_PopUp_Inventory_ItemDescription_Equipment::ReloadScroller(engine::RecyclingScroller* list) {
  if (!list) return;
  // Set before the first reload, because the scroller asks its delegate for the count, sizes and
  // cells.
  list->SetDelegate(this);
  auto* rect = list->GetComponent<engine::RectTransform>();
  const auto size = rect ? rect->sizeDelta() : base::Vector2{};
  // The measuring pass: every text row stores its height at a size where nothing is cut.
  if (rect) rect->SetSizeDelta({size.x, MeasureHeight});
  // While this is set, GetCellView tells the text rows to measure themselves. A row that stores a
  // height of 48 in this pass is given 48 by GetCellViewSize in the next.
  _calculateLayout = true;
  if (list->gameObject()->activeInHierarchy()) list->ReloadData(0);
  // The real size is restored and the flag dropped before the second load, which lays the rows out
  // with the stored heights. An inactive list skips both loads but still gets its size back.
  if (rect) rect->SetSizeDelta(size);
  _calculateLayout = false;
  if (list->gameObject()->activeInHierarchy()) list->ReloadData(0);
}

int32_t UI_PopUp_Inventory_ItemDescription_Equipment::GetNumberOfCells(engine::RecyclingScroller&) {
  return CellDataSet.Count();
}

float UI_PopUp_Inventory_ItemDescription_Equipment::GetCellViewSize(engine::RecyclingScroller&,
                                                                    int32_t dataIndex) {
  // An index outside the rows takes no space, matching the null cell that GetCellView returns for
  // it.
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return 0;
  const ScrollCellData& row = CellDataSet[dataIndex];
  switch (row.type) {
    case ScrollCellData::Type::Type:
    case ScrollCellData::Type::Icon_Clickable:
      return HeadingHeight;
    case ScrollCellData::Type::Line:
      return LineHeight;
    default:
      // Text and plain icon rows use their stored height, which is only meaningful after the
      // measuring pass; headings, clickable icons and lines have fixed ones.
      return row.cellSize;
  }
}

engine::RecyclingCellView* UI_PopUp_Inventory_ItemDescription_Equipment::GetCellView(
    engine::RecyclingScroller& scroller, int32_t dataIndex, int32_t) {
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return nullptr;
  ScrollCellData& row = CellDataSet[dataIndex];
  // Types without a case of their own use the text template.
  const std::string* view = &TextCellView;
  switch (row.type) {
    case ScrollCellData::Type::Type:
      view = &TypeCellView;
      break;
    case ScrollCellData::Type::Line:
      view = &LineCellView;
      break;
    case ScrollCellData::Type::Icon:
      view = &IconCellView;
      break;
    case ScrollCellData::Type::Icon_Clickable:
      view = &Icon_ClickableCellView;
      break;
    default:
      break;
  }
  engine::RecyclingCellView* cell = scroller.GetCellView(*view);
  if (!cell) return nullptr;
  // Lines carry no data, so their cell is used as it comes. Clickable icons have their own setter
  // without the measuring flag, as their height is fixed.
  if (auto* statRow = dynamic_cast<UI_Inventory_ItemStatRow_CellView*>(cell)) {
    if (row.type == ScrollCellData::Type::Icon_Clickable) {
      statRow->SetData_Icon_Clickable(row);
    } else if (row.type != ScrollCellData::Type::Line) {
      statRow->SetData(row, _calculateLayout);
    }
  }
  // A recycled cell may come back switched off, so it is turned on each time.
  cell->gameObject()->SetActive(true);
  return cell;
}

}  // namespace halvane
