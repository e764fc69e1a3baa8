/*
 * Runs the inventory popup, from reading capacities to answering taps on its cells. Opening starts
 * a chain: ask the server for slot data, read capacities into _count_Tab, download the item sets,
 * then draw the tab marks and the list. Sorting works on the hub's own sets, and the result is
 * laid out in CellDataSet, which the scroller reads through the delegate methods and a tap
 * searches again. Capacities must be read before rows are built, because without them the list
 * step returns early. The coroutines hold a Ref to the popup and test it after waiting, before
 * they touch its members.
 */
#include "ui/stage_start/UI_PopUp_Inventory.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/GameUtils.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/UI_PopUp_ExpandSlot.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"

namespace halvane {

namespace {

// An empty reference is skipped, so a template without one of the marks or buttons still has the
// others updated.
void SetOn(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// Null when there is no hub or no popup manager; callers test it before use.
UIPopUpManagerLink* InventoryPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// Tab 2 gives "Inventory_2", the key ReadCapacities looks up in the balance store.
std::string TabRowKey(int32_t tab) { return "Inventory_" + std::to_string(tab); }

}  // namespace

void UI_PopUp_Inventory::ShowCallback() {
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->SetDelegate(this);
  // Started without waiting: the popup is already on show while the answer is on its way, and the
  // list is rebuilt when it comes.
  _Protocol_OutGame_GetInventorySlotCount().Forget();
}

void UI_PopUp_Inventory::HideCallback() {
  // The details belong to the inventory: they go with it.
  if (UIPopUpManagerLink* popUps = InventoryPopUps()) {
    popUps->Hide(ETCDescriptionLink::PopUpName);
    popUps->Hide(EquipmentDescriptionLink::PopUpName);
  }
}

// ---- refresh ----

engine::Task<void> UI_PopUp_Inventory::_Protocol_OutGame_GetInventorySlotCount() {
  // Taken before the first wait. The popup can be destroyed while the request is out, and only
  // this reference can tell afterwards.
  engine::Ref<UI_PopUp_Inventory> self(this);
  Core* core = Core::Instance();
  // With no hub, or a manager of another type, client is null; the server read is then skipped and
  // the values already in the store are used.
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client) {
    // Four entries in one request: the player's InventorySlotExpandCount_0 to _2, then the balance
    // row with the near-full ratio.
    std::vector<REQ_General_GetData_Control> list;
    for (int32_t tab = 0; tab < TabCount; ++tab)
      list.emplace_back(true, base::Text(), base::Text("InventorySlotExpandCount_" + std::to_string(tab)));
    list.emplace_back(false, base::Text("Inventory_Base"), base::Text(FullWarningKey));
    bool answered = false;
    auto reading = client->GetDataAsync(list, [&answered](const RES_General_GetData& answer) {
      answered = true;
      Core* hub = Core::Instance();
      MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
      if (!balance) return;
      // Only the warning row is stored here. An entry with missing or empty bytes is passed over,
      // so the row already in the store stays.
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == "Inventory_Base" && entry.key.str() == FullWarningKey &&
            entry.balanceData && !entry.balanceData->empty())
          balance->SetRowFromBytes("Inventory_Base", entry.key.str(), *entry.balanceData);
    });
    const bool sent = co_await std::move(reading);
    if (!self) co_return;
    // A refused read calls nothing back: the list keeps what it showed.
    if (!sent && !answered) co_return;
  }
  // If a needed row is missing, the refresh ends here and the item sets are not downloaded.
  if (!ReadCapacities()) co_return;
  auto viewing = SetView();
  co_await std::move(viewing);
}

bool UI_PopUp_Inventory::ReadCapacities() {
  Core* core = Core::Instance();
  MSPManager* store = core ? core->mspManager.Get() : nullptr;
  if (!store) return false;
  // Both this loop and the warning lookup run before a member is written, so a missing row leaves
  // the earlier capacities and ratio whole. The tab rows are only checked for presence; the
  // numbers come from the hub below.
  for (int32_t tab = 0; tab < TabCount; ++tab) {
    const auto row = store->Inventory().find(TabRowKey(tab));
    if (row == store->Inventory().end() || !row->second) {
      GameUtils::Error("UI_PopUp_Inventory / mspManager.Inventory " + TabRowKey(tab) + " is null");
      return false;
    }
  }
  const auto warning = store->Inventory_Base().find(FullWarningKey);
  if (warning == store->Inventory_Base().end() || !warning->second) {
    GameUtils::Error(std::string("UI_PopUp_Inventory / mspManager.Inventory_Base ") + FullWarningKey +
                     " is null");
    return false;
  }
  _count_Tab.clear();
  // Pushed in tab order, so the index into _count_Tab is the tab number.
  for (int32_t tab = 0; tab < TabCount; ++tab) _count_Tab.push_back(core->GetInventorySlotCount(tab));
  warningCount = warning->second->Var_0;
  return true;
}

engine::Task<void> UI_PopUp_Inventory::SetView() {
  engine::Ref<UI_PopUp_Inventory> self(this);
  // With no shop link the download is skipped and the list is built from what the hub holds.
  if (ShopProtocolLink* client = ShopProtocolLink::Instance()) {
    // A failed download leaves the hub's sets as they were; the list is built from them.
    auto reload = client->Protocol_OutGame_InitItemDataSet();
    co_await std::move(reload);
    if (!self) co_return;
  }
  Core* core = Core::Instance();
  if (!core) co_return;
  // These point at the hub's sets themselves, so later changes to the sets are seen through them.
  equipmentItemList = &core->EquipmentDataSet();
  etcItemList = &core->ETCDataSet();
  SetSortButtons();
  GetInventoryWarnings();
  SetInventoryItems();
  // Passing the stored tab keeps the player on the tab they were on, and brings the tab buttons
  // into line with the list.
  OnInventoryTabButtonClicked(latestSelectedTab);
}

void UI_PopUp_Inventory::SetViewContentUpdate() {
  // Rebuilds the rows from the hub's sets without a download, then refreshes the visible cells
  // instead of jumping to the top.
  SetInventoryItemsWithoutReload(latestSelectedTab);
  ReloadList(false);
}

void UI_PopUp_Inventory::SetViewUpdate() {
  // Redraws the visible cells from the rows as they are. This is enough when a record has changed
  // but none was added, removed or moved, since the rows hold the hub's records.
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->RefreshActiveCellViews();
}

// ---- marks, rows and order ----

UI_PopUp_Inventory::TabMarks UI_PopUp_Inventory::Marks(int32_t count, int32_t capacity, float warningCount) {
  TabMarks marks;
  marks.full = count >= capacity;
  // The near-full test is strict and stops above capacity. With capacity 40 and ratio 0.75 the
  // limit is 30: 30 items give no mark, 31 give nearFull, 40 give both marks, and 41 give full
  // alone.
  marks.nearFull = count <= capacity && warningCount * static_cast<float>(capacity) < static_cast<float>(count);
  return marks;
}

void UI_PopUp_Inventory::GetInventoryWarnings() {
  Core* core = Core::Instance();
  // One zero per full mark in the template, so the counts have the right length even when there is
  // no hub.
  count_tab.assign(TabButtons_Full.size(), 0);
  if (!core) return;
  // Counted before the consumable rows take out the hero coin, so it counts here.
  const auto tabSize = [core](int32_t tab) {
    const auto found = core->EquipmentDataSet().find(tab);
    return found == core->EquipmentDataSet().end() ? 0 : static_cast<int32_t>(found->second.size());
  };
  // Tabs 0 and 1 are separate maps inside the equipment set, while tab 2 is the whole consumable
  // set.
  const int32_t counts[TabCount] = {tabSize(0), tabSize(1), static_cast<int32_t>(core->ETCDataSet().size())};
  for (size_t j = 0; j < count_tab.size() && j < TabCount; ++j) count_tab[j] = counts[j];
  // Bounded by the shortest list. Until capacities have been read _count_Tab is empty, so no mark
  // is touched.
  for (size_t j = 0; j < TabButtons_Full.size() && j < _count_Tab.size() && j < count_tab.size(); ++j) {
    const TabMarks marks = Marks(count_tab[j], _count_Tab[j], warningCount);
    SetOn(TabButtons_Full[j], marks.full);
    if (j < TabButtons_Warning.size()) SetOn(TabButtons_Warning[j], marks.nearFull);
  }
}

void UI_PopUp_Inventory::SortEquipment(base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>& tab,
                                       InventorySortType type) {
  // The copy holds the record pointers with their slot keys, so the records are still there after
  // the map is cleared below.
  std::vector<std::pair<int32_t, RecordPtr<MSP_ItemData>>> sorted(tab.begin(), tab.end());
  const auto rank = [type](const RecordPtr<MSP_ItemData>& item) -> int64_t {
    // An empty record ranks lowest and goes to the end, as does an item without a definition when
    // sorting by class.
    if (!item) return INT64_MIN;
    if (type == InventorySortType::Grade) return item->Grade;
    const std::shared_ptr<CommonItemDropData> common = item->ItemCommonData();
    return common ? common->TypeIndex : INT64_MIN;
  };
  // Ties keep their present order: slots 7, 3 and 9 with grades 2, 5 and 2 become 3, 7, 9. As the
  // sorted order stays in the map, sorting by class after grade leaves items of one class in grade
  // order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&rank](const auto& a, const auto& b) { return rank(a.second) > rank(b.second); });
  // The map must be emptied first: assigning to a key that is still present would change its value
  // and not its place.
  tab.clear();
  for (auto& [slot, item] : sorted) tab.insert_or_assign(slot, std::move(item));
}

void UI_PopUp_Inventory::SortConsumables(ConsumableSet& items) {
  std::vector<std::pair<std::string, RecordPtr<MSP_ItemData>>> sorted(items.begin(), items.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    // An empty record counts as 0, so it goes after the items that have a positive count.
    const double ca = a.second ? a.second->Count : 0, cb = b.second ? b.second->Count : 0;
    return ca > cb;
  });
  items.clear();
  for (auto& [key, item] : sorted) items.insert_or_assign(key, std::move(item));
}

void UI_PopUp_Inventory::BuildRows(const std::vector<RecordPtr<MSP_ItemData>>& items, int32_t capacity,
                                   ScrollCellDataSet& rows) {
  rows.Clear();
  // Runs over capacity and not over the items. With 7 items and capacity 12 the rows hold 5, 5 and
  // 2 cells, the last five of them empty; items past the capacity get no cell.
  for (int32_t i = 0; i < capacity; ++i)
    rows.GetLastOrAdd().Add(static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)] : nullptr);
}

void UI_PopUp_Inventory::SetInventoryItemsWithoutReload(int32_t tab) {
  if (latestSelectedTab < 0 || static_cast<size_t>(latestSelectedTab) >= _count_Tab.size()) return;
  // Capacity comes from latestSelectedTab but the items come from tab, so a caller must have both
  // naming the same tab.
  const int32_t capacity = _count_Tab[static_cast<size_t>(latestSelectedTab)];
  Core* core = Core::Instance();
  if (!core) return;
  std::vector<RecordPtr<MSP_ItemData>> shown;
  if (tab == static_cast<int32_t>(InventoryTabType::Etc)) {
    ConsumableSet& items = core->ETCDataSet();
    // Erased from the hub's own set, not just from the view, so other readers of that set no
    // longer find it either.
    items.erase(HeroCoinKey);  // never listed
    SortConsumables(items);
    for (const auto& [key, item] : items) shown.push_back(item);
  } else {
    EquipmentSet& equipment = core->EquipmentDataSet();
    if (tab < 0 || static_cast<size_t>(tab) >= equipment.size()) {
      // An unknown tab leaves no rows at all, unlike a known but empty tab, which still gets its
      // empty slots.
      CellDataSet.Clear();
      return;
    }
    auto found = equipment.find(tab);
    if (found == equipment.end()) {
      CellDataSet.Clear();
      return;
    }
    // Sorts the hub's map in place, so the loop below reads the items in their new order.
    SortEquipment(found.value(), _sortType);
    for (const auto& [slot, item] : found->second) shown.push_back(item);
  }
  if (engine::TextMeshText* text = text_SlotCount.Get())
    text->SetText(std::to_string(shown.size()) + " / " + std::to_string(capacity));
  // The list and the empty text are opposites: one is shown when there are items, the other when
  // there are none.
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->gameObject()->SetActive(!shown.empty());
  SetOn(text_inventoryEmpty, shown.empty());
  BuildRows(shown, capacity, CellDataSet);
}

void UI_PopUp_Inventory::SetInventoryItems(int32_t tab) {
  SetInventoryItemsWithoutReload(tab);
  ReloadList(true);
}

void UI_PopUp_Inventory::ReloadList(bool fromTop) {
  engine::RecyclingScroller* list = ScrollView.Get();
  if (!list) return;
  // Set again before each refresh, because the scroller asks its delegate for the row count, sizes
  // and cells.
  list->SetDelegate(this);
  if (fromTop) {
    // A new tab or order starts at the first row; the other branch updates the visible cells where
    // they stand.
    list->ReloadData(0);
  } else {
    list->RefreshActiveCellViews();
  }
}

void UI_PopUp_Inventory::SetSortButtons() {
  SetOn(Btn_Sort_Grade, _sortType == InventorySortType::Grade);
  SetOn(Btn_Sort_Class, _sortType == InventorySortType::Class);
}

void UI_PopUp_Inventory::OnInventoryTabButtonClicked(int32_t index) {
  // Must be stored before SetInventoryItems, which takes the capacity from this field.
  latestSelectedTab = index;
  // Every tab is first put in its unselected state, so the previous one needs no tracking. An
  // index outside the button lists leaves none selected.
  for (auto& selected : TabButtons_Selected) SetOn(selected, false);
  for (auto& normal : TabButtons_Normal) SetOn(normal, true);
  if (index >= 0 && static_cast<size_t>(index) < TabButtons_Selected.size())
    SetOn(TabButtons_Selected[static_cast<size_t>(index)], true);
  if (index >= 0 && static_cast<size_t>(index) < TabButtons_Normal.size())
    SetOn(TabButtons_Normal[static_cast<size_t>(index)], false);
  SetInventoryItems(index);
}

void UI_PopUp_Inventory::OnSortButtonClicked(int32_t type) {
  // The argument is the order in force, not the one wanted: 0 (Grade) turns to Class, and another
  // value turns to Grade.
  _sortType = type == static_cast<int32_t>(InventorySortType::Grade) ? InventorySortType::Class
                                                                     : InventorySortType::Grade;
  SetSortButtons();
  SetInventoryItems(latestSelectedTab);
}

void UI_PopUp_Inventory::OnInventoryExpandButtonClicked() {
  UIPopUpManagerLink* popUps = InventoryPopUps();
  auto* expand = popUps ? popUps->ShowAndGet<UI_PopUp_ExpandSlot>(UI_PopUp_ExpandSlot::Name, true) : nullptr;
  if (!expand) {
    GameUtils::Error("UI_PopUp_Inventory / no " + std::string(UI_PopUp_ExpandSlot::Name));
    return;
  }
  // The callback captures nothing and finds the popups again by name, since the inventory may have
  // been closed before the expansion finishes. It is refreshed only if it is still on view.
  expand->SetView(latestSelectedTab, [] {
    UIPopUpManagerLink* shown = InventoryPopUps();
    if (!shown) return;
    if (auto* toast = shown->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(ExpandToastKey, 1.0f);
    if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) bar->UpdateCurrencyView();
    // The new room: capacities and list read again.
    if (shown->CheckIsView(Name))
      if (auto* inventory = shown->Get<UI_PopUp_Inventory>(Name))
        inventory->_Protocol_OutGame_GetInventorySlotCount().Forget();
  });
}

void UI_PopUp_Inventory::OnItemSellButtonClicked() { UI_Popup_Inventory_Sell::Open(); }

void UI_PopUp_Inventory::OnCloseButtonClicked() {
  // The lobby button's warning is updated before the popup hides; with no lobby menu or button,
  // closing goes on without it.
  if (MainMenu* menu = MainMenu::Instance())
    if (MainMenu_UI_InventoryButton* button = menu->ui_Inventory.Get()) button->SetWarningObj();
  HideSelf();
}

bool UI_PopUp_Inventory::OnItemClicked(const MSP_ItemData& tapped) {
  // The cell gives the record itself; the detail is handed the hub's shared record of it.
  RecordPtr<MSP_ItemData> item;
  // Compares addresses, not contents, so two items with equal data are still told apart. Empty
  // cells cannot match, and a record no longer in the rows leaves item null and opens nothing.
  for (int32_t r = 0; r < CellDataSet.Count() && !item; ++r)
    for (const RecordPtr<MSP_ItemData>& cell : CellDataSet.Item(r)._data)
      if (cell.get() == &tapped) item = cell;
  UIPopUpManagerLink* popUps = InventoryPopUps();
  if (!item || !popUps) return true;
  // The record's schema picks the dialog, not the selected tab: "Item_ETC" opens the consumable
  // detail, and the rest open the equipment detail.
  if (item->Schema.str() == "Item_ETC") {
    if (auto* detail = popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true))
      detail->SetView(item, {});
    return true;
  }
  if (auto* detail = popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true))
    detail->SetView(item, true, -1);
  return true;
}

// ---- the list's source ----

const ItemRowData* UI_PopUp_Inventory::GetRowData(int32_t index) {
  // Null for an index outside the rows, which GetCellView tests before it fills a row.
  if (index < 0 || index >= CellDataSet.Count()) return nullptr;
  return &CellDataSet.Item(index);
}

int32_t UI_PopUp_Inventory::GetNumberOfCells(engine::RecyclingScroller&) { return CellDataSet.Count(); }

// Rows share one height, so the index is not needed.
float UI_PopUp_Inventory::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowHeight; }

engine::RecyclingCellView* UI_PopUp_Inventory::GetCellView(engine::RecyclingScroller& scroller,
                                                           int32_t dataIndex, int32_t) {
  // Null when the scroller returns no cell for rowTemplate or one of another type.
  auto* row = dynamic_cast<UI_Item_ItemRow_5*>(scroller.GetCellView(rowTemplate));
  const ItemRowData* data = GetRowData(dataIndex);
  // A row without data is returned as it came, neither filled nor activated.
  if (!row || !data) return row;
  engine::Ref<UI_PopUp_Inventory> self(this);
  // The row keeps this handler, so it holds a Ref and not a bare pointer. Once the popup is gone,
  // a tap is reported as handled and does nothing.
  row->SetData(dataIndex, *data, nullptr, [self](const MSP_ItemData& item) {
    UI_PopUp_Inventory* inventory = self.Get();
    return inventory ? inventory->OnItemClicked(item) : true;
  });
  row->gameObject()->SetActive(true);
  return row;
}

}  // namespace halvane
