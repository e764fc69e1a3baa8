/*
 * Lets the player pick grade-1 heroes from a grid, sends their indices to the game server and
 * applies the answer to the local data, with popups to confirm and to show results. The grid works
 * on heroDataList, a copy of the core's hero set that is sorted and narrowed to candidates, while
 * the picks live apart in selectedList and become selectedList_index just before the confirmation
 * opens. Coroutines hold the panel through a Ref and test it again after the wait, since it may be
 * gone by then. The automatic-dissolution switch only moves buttons until the panel is disabled.
 */
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"

namespace halvane {

namespace {

// Null while there is no core or no popup manager. The callers here check for it, so a toast is
// then simply dropped.
UIPopUpManagerLink* DissolutionPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

void DissolutionToast(std::string_view key, float alpha) {
  if (UIPopUpManagerLink* popUps = DissolutionPopUps())
    if (auto* info = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true)) info->Show(key, alpha);
}

void DissolutionSetOn(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// Builds a fresh record for display: key, schema and count are set and the other fields keep their
// defaults.
RecordPtr<MSP_ItemData> EtcRecord(const std::string& key, double count) {
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = key;
  item->Schema = std::string("Item_ETC");
  item->Count = count;
  return item;
}

}  // namespace

bool OpenConsumablePreview(const RecordPtr<MSP_ItemData>& item, double count) {
  UIPopUpManagerLink* popUps = DissolutionPopUps();
  // The result is true in every case, so the tap handlers built on this answer the same whether or
  // not a detail opened.
  if (!item || !popUps) return true;
  if (auto* detail = popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true))
    detail->SetView(item, {count});
  return true;
}

// ---- the panel ----

bool UI_PopUp_Heroes_Dissolution::IsCandidate(const MSP_HeroData& hero) {
  // A hero whose costume row is missing is refused, and so is every hero while the balance data is
  // not there. Absent data can hide a hero but not offer one.
  if (hero.IsLocked || hero.Grade != 1) return false;
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return false;
  const auto costume = balance->Costume().find(hero.Key.str());
  return costume != balance->Costume().end() && costume->second && costume->second->Dissolution_Protect == 0;
}

void UI_PopUp_Heroes_Dissolution::Awake() {
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->SetDelegate(this);
  // _slotCount starts at 0 and this request is what sets it, so it goes out as soon as the panel
  // wakes.
  Protocol_OutGame_GetHeroesSlotCount(0).Forget();
}

void UI_PopUp_Heroes_Dissolution::OnEnable() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // Only the exact text True counts as on, matching what Protocol_HeroesAutoDissolution_Async
  // stores. No store or any other text reads as off.
  isAutoDissolutionOn = store && store->GetData(AutoDissolutionKey).str() == "True";
  DissolutionSetOn(Btn_AutoDissolution_On, isAutoDissolutionOn);
  DissolutionSetOn(Btn_AutoDissolution_Off, !isAutoDissolutionOn);
  selectedList.clear();
  heroDataList.clear();
  // Refilled from the core on each opening because the filter removes non-candidates from this
  // list. Without the refill, a hero unlocked in the meantime would not come back.
  if (core)
    for (const auto& [index, hero] : core->HeroesDataSet()) heroDataList[index] = hero;
  SetView_WithOutReload();
  UIPopUpManagerLink* popUps = DissolutionPopUps();
  auto* window = popUps ? popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
  // When the hero window holds the same capacity, the grid is drawn at once. A different capacity,
  // or no window, leads to a new request, which redraws when it is answered.
  if (window && window->_slotCount == _slotCount) {
    SetInventoryItemsWithoutReload();
    if (!indexList.empty()) ReloadGrid();
  } else {
    Protocol_OutGame_GetHeroesSlotCount(0).Forget();
  }
}

void UI_PopUp_Heroes_Dissolution::OnDisable() {
  selectedList.clear();
  heroDataList.clear();
  // With both lists empty, these two calls clear the rows and hide the selection cells, so no pick
  // of this visit is left behind.
  SetInventoryItemsWithoutReload();
  SetView_Top();
  const bool shown = Btn_AutoDissolution_On.Get() && Btn_AutoDissolution_On->activeSelf();
  // Compares the visible switch with the last confirmed state. Switching on and off again leaves
  // both false and sends nothing; a single switch to on compares true with false and sends.
  if (shown != isAutoDissolutionOn) Protocol_HeroesAutoDissolution_Async().Forget();
}

// Narrows heroDataList in place and derives indexList, the count text and the rows from it, so
// these stay in step. The scroller is not told; ReloadGrid has to follow for the new rows to show.
void UI_PopUp_Heroes_Dissolution::SetInventoryItemsWithoutReload() {
  const HeroSortType order = _sortType;
  const int32_t capacity = _slotCount;
  indexList.clear();
  // Sorting comes before the filter, so indexList is collected in the chosen order.
  UI_PopUp_Heroes::SortHeroes(heroDataList, order);
  HeroSet candidates;
  for (const auto& [index, hero] : heroDataList)
    if (hero && IsCandidate(*hero)) {
      candidates[index] = hero;
      indexList.push_back(index);
    }
  heroDataList = std::move(candidates);
  // Counts the candidates, not all heroes owned: 12 candidates with a capacity of 100 read 12/100.
  if (engine::TextMeshText* text = countText.Get())
    UiText::SetLocalizeText(text, std::to_string(indexList.size()) + "/" + std::to_string(capacity));
  // The scroller and the empty notice exclude each other. This must happen before ReloadGrid,
  // which skips an inactive scroller.
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->gameObject()->SetActive(!indexList.empty());
  DissolutionSetOn(text_inventoryEmpty, indexList.empty());
  UI_PopUp_Heroes::BuildRows(heroDataList, capacity, CellDataSet);
}

void UI_PopUp_Heroes_Dissolution::SetView_Top() {
  // All cells are hidden first; otherwise, after a pick is removed, the last cell would keep
  // showing its old hero.
  for (const engine::Ref<Item_Hero>& cell : itemList)
    if (Item_Hero* c = cell.Get()) c->gameObject()->SetActive(false);
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  for (size_t i = 0; i < selectedList.size() && i < itemList.size(); ++i) {
    Item_Hero* cell = itemList[i].Get();
    if (!cell) continue;
    cell->gameObject()->SetActive(true);
    // Tapping a selection cell takes its hero out of the picks and redraws the panel. The handler
    // holds a Ref because the cell may keep it longer than the panel lives.
    cell->SetView(selectedList[i], true, false, true, [self](const RecordPtr<MSP_HeroData>& hero) {
      UI_PopUp_Heroes_Dissolution* panel = self.Get();
      if (!panel) return true;
      std::erase(panel->selectedList, hero);
      panel->Rebuild();
      return true;
    });
  }
}

void UI_PopUp_Heroes_Dissolution::Rebuild() {
  SetInventoryItemsWithoutReload();
  SetView_Top();
  ReloadGrid();
}

void UI_PopUp_Heroes_Dissolution::ReloadGrid() {
  engine::RecyclingScroller* list = ScrollView.Get();
  if (!list || !list->gameObject()->activeInHierarchy()) return;
  list->SetDelegate(this);
  // The scroller reads its rows back through GetNumberOfCells and GetCellView, so CellDataSet must
  // already be rebuilt here.
  list->ReloadData(0);
}

// Toggles the hero in the picks. Team members are refused with a toast, while a pick made when all
// selection cells are taken is ignored silently, so the picks do not outnumber itemList.
bool UI_PopUp_Heroes_Dissolution::OnHeroPicked(const RecordPtr<MSP_HeroData>& hero) {
  if (!hero) return true;
  if (IsTeamMember(*hero)) {
    DissolutionToast(TeamPickKey, 0.8f);
    return true;
  }
  // Tested before the check for room, so a hero can still be unpicked when the selection is full.
  if (std::find(selectedList.begin(), selectedList.end(), hero) != selectedList.end()) {
    std::erase(selectedList, hero);
  } else if (selectedList.size() < itemList.size()) {
    selectedList.push_back(hero);
  } else {
    return true;
  }
  Rebuild();
  return true;
}

void UI_PopUp_Heroes_Dissolution::OnSortButtonClicked(int32_t type) {
  _sortType = type == 0 ? HeroSortType::Level : HeroSortType::Grade;
  // The picks survive a new order, and the selection cells need no redraw because they follow the
  // order of picking.
  SetInventoryItemsWithoutReload();
  ReloadGrid();
}

void UI_PopUp_Heroes_Dissolution::OnAllSelectButtonClicked() {
  if (indexList.empty()) return;
  // Tops up the picks in list order: with 10 cells and 3 heroes picked, at most 7 are added. Team
  // members are passed over without the toast a single tap gives.
  for (const auto& [index, hero] : heroDataList) {
    if (selectedList.size() >= itemList.size()) break;
    if (!hero || IsTeamMember(*hero)) continue;
    if (std::find(selectedList.begin(), selectedList.end(), hero) == selectedList.end()) selectedList.push_back(hero);
  }
  Rebuild();
}

void UI_PopUp_Heroes_Dissolution::DissolutionButtonClicked() {
  if (selectedList.empty()) {
    DissolutionToast(EmptyPickKey, 1.0f);
    return;
  }
  Core* core = Core::Instance();
  // This snapshot of core indices is what gets sent, not selectedList itself. A pick without an
  // index (-1) is left out and a repeated index is kept once.
  selectedList_index.clear();
  for (const RecordPtr<MSP_HeroData>& hero : selectedList) {
    const int32_t index = hero && core ? core->GetHeroDataIndex(*hero) : -1;
    if (index != -1 && std::find(selectedList_index.begin(), selectedList_index.end(), index) == selectedList_index.end())
      selectedList_index.push_back(index);
  }
  UIPopUpManagerLink* popUps = DissolutionPopUps();
  auto* warning = popUps ? popUps->ShowAndGet<UI_PopUp_Heroes_Dissolution_Warning>(
                               UI_PopUp_Heroes_Dissolution_Warning::Name, true)
                         : nullptr;
  if (!warning) return;
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  warning->SetView(selectedList_index, [self] {
    if (self) self->Protocol_HeroesDissolution().Forget();
  });
}

engine::Task<void> UI_PopUp_Heroes_Dissolution::Protocol_HeroesDissolution() {
  // A second confirm while the first is on its way sends nothing.
  if (sending_) co_return;
  // Set before the wait and cleared after it for success and failure alike; left set, it would
  // block every later dissolution of this panel.
  sending_ = true;
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_Dissolution>();
  request.heroIndexList = selectedList_index;
  auto sending = CallProtocolAsync<RES_OutGame_Hero_Dissolution>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  sending_ = false;
  // A failed call leaves the warning open and selectedList_index untouched, so the player can
  // confirm again.
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  if (UIPopUpManagerLink* popUps = DissolutionPopUps()) popUps->Hide(UI_PopUp_Heroes_Dissolution_Warning::Name);
  ApplyDissolution(*body);
}

void UI_PopUp_Heroes_Dissolution::ApplyDissolution(const RES_OutGame_Hero_Dissolution& answer) {
  Core* core = Core::Instance();
  if (!core) return;
  // Removal comes before the refill, or the dissolved heroes would return to the list. The
  // refilled list stays unfiltered until done calls Rebuild.
  core->RemoveHeroData(answer.heroIndexList);
  heroDataList.clear();
  for (const auto& [index, hero] : core->HeroesDataSet()) heroDataList[index] = hero;
  for (const auto& [tab, slot, bytes] : answer.EquipmentItemDataset)
    if (bytes) core->SetEquipmentData(tab, slot, *bytes);
  // The store keeps what the player owns: the data set's amounts. The reward amounts are the
  // gains, which only the reward list shows.
  UserSecureDataManager* store = core->userSecureDataManager.Get();
  for (const auto& [key, count] : answer.EtcItemDataset) {
    core->SetEquipmentData(key, count);
    if (store) store->SetData(key, count);
  }
  // The coin is left out of the shown rewards only; an amount for it in the data set has already
  // been stored above.
  std::vector<MSP_ItemData> rewards;
  for (const auto& [key, amount] : answer.rewardItems)
    if (key != HeroCoinKey) rewards.push_back(*EtcRecord(key, amount));
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  // Handed to the reward list, or run at once when that popup is unavailable, so the picks are
  // cleared in that case too.
  const auto done = [self] {
    UI_PopUp_Heroes_Dissolution* panel = self.Get();
    if (!panel) return;
    panel->selectedList.clear();
    panel->selectedList_index.clear();
    panel->Rebuild();
  };
  UIPopUpManagerLink* popUps = DissolutionPopUps();
  if (auto* list = popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                          : nullptr)
    list->SetData(rewards, done);
  else
    done();
}

// Asks for the expansion count and for those of two balance rows not yet loaded, then computes the
// capacity and redraws. Without a client, an answer or the Inventory_3 row it stops early and
// _slotCount keeps its value.
engine::Task<void> UI_PopUp_Heroes_Dissolution::Protocol_OutGame_GetHeroesSlotCount(int32_t tutorialCount) {
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client || !core->mspManager) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(true, base::Text(), base::Text("InventorySlotExpandCount_3"));
  if (!core->mspManager->Inventory_Base().contains("Inventory_Base_FullWarning"))
    list.emplace_back(false, base::Text("Inventory_Base"), base::Text("Inventory_Base_FullWarning"));
  if (!core->mspManager->Inventory().contains("Inventory_3"))
    list.emplace_back(false, base::Text("Inventory"), base::Text("Inventory_3"));
  // Lives in the coroutine's frame, so the callback can set it by reference during the wait. It
  // tells a real answer from a wait that ended without one.
  bool answered = false;
  auto reading = client->GetDataAsync(list, [&answered](const RES_General_GetData& answer) {
    answered = true;
    Core* hub = Core::Instance();
    MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
    if (!balance) return;
    // Only balance rows with content are stored here; the user-data entry is passed over.
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.balanceData && !entry.balanceData->empty())
        balance->SetRowFromBytes(entry.schema.str(), entry.key.str(), *entry.balanceData);
  });
  co_await std::move(reading);
  if (!self || !answered) co_return;
  core = Core::Instance();
  if (!core || !core->mspManager) co_return;
  const auto row = core->mspManager->Inventory().find("Inventory_3");
  if (row == core->mspManager->Inventory().end() || !row->second) co_return;
  UserSecureDataManager* store = core->userSecureDataManager.Get();
  const int32_t steps = store ? store->GetData_Int("InventorySlotExpandCount_3", 0) : 0;
  // With a base of 100, 3 steps of 5 and a tutorialCount of 0, the capacity is 100 + 3 * 5 + 0 =
  // 115.
  _slotCount = row->second->BaseInventoryCount + steps * row->second->BuyInventoryCount + tutorialCount;
  SetInventoryItemsWithoutReload();
  ReloadGrid();
}

// isAutoDissolutionOn must keep the confirmed state here: OnDisable detects a change by comparing
// it with the active button, and the request sends its opposite.
void UI_PopUp_Heroes_Dissolution::AutoDissolutionButtonClicked(bool isOn) {
  if (isOn) DissolutionToast(AutoOnKey, 0.8f);
  DissolutionSetOn(Btn_AutoDissolution_On, isOn);
  DissolutionSetOn(Btn_AutoDissolution_Off, !isOn);
}

engine::Task<void> UI_PopUp_Heroes_Dissolution::Protocol_HeroesAutoDissolution_Async() {
  if (sendingSwitch_) co_return;
  sendingSwitch_ = true;
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetAutoDissolution>();
  request.autoDissolution = !isAutoDissolutionOn;
  auto sending =
      CallProtocolAsync<RES_OutGame_Hero_SetAutoDissolution>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  sendingSwitch_ = false;
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  // The server's value is taken, not the one asked for. On failure neither field nor store
  // changes, so the next OnEnable shows the old state again.
  isAutoDissolutionOn = body->autoDissolution;
  Core* core = Core::Instance();
  if (UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr)
    store->SetData(AutoDissolutionKey, isAutoDissolutionOn ? "True" : "False");
}

void UI_PopUp_Heroes_Dissolution::JumpScrollByItemKey(int32_t index) {
  Core* core = Core::Instance();
  if (!core) return;
  // A row's position in CellDataSet is also its data index in the scroller, so it can be jumped to
  // directly. Empty places are skipped, and a hero not in the grid leaves the scroll where it is.
  for (int32_t row = 0; row < CellDataSet.Count(); ++row) {
    const auto& cells = CellDataSet.Item(row);
    for (int32_t i = 0; i < cells.Count(); ++i)
      if (cells.Item(i) && core->GetHeroDataIndex(*cells.Item(i)) == index) {
        if (engine::RecyclingScroller* list = ScrollView.Get()) list->JumpToDataIndex(row);
        return;
      }
  }
}

// Searches the scroller's active cells, not the data, so a hero whose row has no cell at the
// moment yields null. JumpScrollByItemKey can bring that row in first.
Item_Hero* UI_PopUp_Heroes_Dissolution::GetInventoryItemUIByItemKey(int32_t index) {
  engine::RecyclingScroller* list = ScrollView.Get();
  Core* core = Core::Instance();
  if (!list || !core) return nullptr;
  for (Item_Hero* cell : list->gameObject()->GetComponentsInChildren<Item_Hero>(false))
    if (cell->gameObject()->activeInHierarchy() && cell->data() && core->GetHeroDataIndex(*cell->data()) == index)
      return cell;
  return nullptr;
}

int32_t UI_PopUp_Heroes_Dissolution::GetNumberOfCells(engine::RecyclingScroller&) { return CellDataSet.Count(); }

float UI_PopUp_Heroes_Dissolution::GetCellViewSize(engine::RecyclingScroller&, int32_t) {
  return UI_PopUp_Heroes::RowHeight;
}

engine::RecyclingCellView* UI_PopUp_Heroes_Dissolution::GetCellView(engine::RecyclingScroller& scroller,
                                                                    int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Hero_HeroRow_5*>(scroller.GetCellView(rowTemplate));
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  engine::Ref<UI_PopUp_Heroes_Dissolution> self(this);
  // The row receives the address of the panel's own selectedList, so that vector must outlive the
  // row's use of it.
  row->SetData_Dissolution(
      dataIndex, CellDataSet.Item(dataIndex),
      [self](const RecordPtr<MSP_HeroData>& hero) { return self ? self->OnHeroPicked(hero) : true; },
      &selectedList, -1);
  row->gameObject()->SetActive(true);
  return row;
}

// ---- the confirmation ----

void UI_PopUp_Heroes_Dissolution_Warning::SetView(const std::vector<int32_t>& heroList,
                                                  std::function<void()> onComplete) {
  // Stored before the early returns below, so confirming still works when the yields cannot be
  // shown.
  _onComplete = std::move(onComplete);
  for (const engine::Ref<Item_Item>& cell : rewardList)
    if (Item_Item* c = cell.Get()) c->gameObject()->SetActive(false);
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return;
  const auto row = balance->Hero_Base().find("Hero_Base_Dissolution_Coin");
  if (row == balance->Hero_Base().end() || !row->second) return;
  const auto& keys = base::Items(row->second->Var_0);
  const auto& counts = base::Items(row->second->Var_1);
  const double heroes = static_cast<double>(heroList.size());
  // Keys, counts and cells are paired by position, up to the shortest of the three. Counts are per
  // hero: a yield of 5 with 3 heroes shows 15.
  for (size_t i = 0; i < keys.size() && i < counts.size() && i < rewardList.size(); ++i) {
    if (keys[i].str() == HeroCoinKey) continue;
    Item_Item* cell = rewardList[i].Get();
    if (!cell) continue;
    const double count = counts[i] * heroes;
    RecordPtr<MSP_ItemData> item = EtcRecord(keys[i].str(), count);
    cell->gameObject()->SetActive(true);
    cell->SetView(item, true, [item, count](const MSP_ItemData&) { return OpenConsumablePreview(item, count); });
  }
}

// Bypasses _onComplete and starts the request on the panel inside the open hero window. It sends
// whatever DissolutionButtonClicked last left in selectedList_index.
void UI_PopUp_Heroes_Dissolution_Warning::OnDissolutionButtonClicked_Tutorial() {
  UIPopUpManagerLink* popUps = DissolutionPopUps();
  engine::GameObject* window = popUps ? popUps->GetOpen(UI_PopUp_Heroes::Name) : nullptr;
  if (!window) return;
  if (auto* panel = window->GetComponentInChildren<UI_PopUp_Heroes_Dissolution>(true))
    panel->Protocol_HeroesDissolution().Forget();
}

// ---- the result ----

void UI_PopUp_Heroes_Dissolution_Result::SetView(const Rewards& rewardItems,
                                                 const std::vector<std::string>& heroIndexList,
                                                 std::function<void()> onComplete) {
  _onComplete = std::move(onComplete);
  // Cells of an earlier showing are returned before the list is cleared, since the list holds the
  // references needed to return them.
  for (const engine::Ref<Item_Hero>& cell : heroList)
    if (Item_Hero* c = cell.Get()) ReturnRowCell(c->transform());
  heroList.clear();
  std::vector<std::pair<std::string, int32_t>> kinds;
  // The entries are hero keys, counted in order of first appearance: A, B, A gives A with 2 and B
  // with 1.
  for (const std::string& key : heroIndexList) {
    auto at = std::find_if(kinds.begin(), kinds.end(), [&key](const auto& kind) { return kind.first == key; });
    if (at == kinds.end())
      kinds.emplace_back(key, 1);
    else
      ++at->second;
  }
  // Up to three kinds go into the plain container, four or more into the scrolling one.
  engine::Transform* container = kinds.size() < 4 ? parentsItem_notScroll.Get() : parentsItem_Scroll.Get();
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  for (const auto& [key, count] : kinds) {
    engine::Transform* piece = container ? SpawnRowCell(container, Item_Hero::TemplateName) : nullptr;
    Item_Hero* cell = piece ? piece->GetComponent<Item_Hero>() : nullptr;
    if (!cell) continue;
    piece->gameObject()->SetActive(true);
    piece->SetLocalScale(engine::Vector3(1, 1, 1));
    heroList.emplace_back(cell);
    // A display record at level 1 with the costume's base grade; without a costume row the grade
    // keeps its default.
    auto shown = std::make_shared<MSP_HeroData>();
    shown->Key = key;
    shown->Level = 1;
    if (balance)
      if (const auto costume = balance->Costume().find(key); costume != balance->Costume().end() && costume->second)
        shown->Grade = costume->second->Grade;
    cell->SetView(shown, false, false, true, nullptr);
    cell->SetView_HeroCount(count);
  }
  for (const engine::Ref<Item_Item>& cell : rewardList)
    if (Item_Item* c = cell.Get()) c->gameObject()->SetActive(false);
  // Items are packed without a gap for the coin, unlike in the warning, where entry and cell share
  // a position. Items beyond the last cell are not shown.
  size_t next = 0;
  for (const auto& [key, amount] : rewardItems) {
    if (key == HeroCoinKey || next >= rewardList.size()) continue;
    Item_Item* cell = rewardList[next++].Get();
    if (!cell) continue;
    RecordPtr<MSP_ItemData> item = EtcRecord(key, amount);
    // Drops any fraction for the detail view, so 12.5 would open it with 12, while the cell's
    // record keeps the full amount.
    const double count = static_cast<double>(static_cast<int64_t>(amount));
    cell->gameObject()->SetActive(true);
    cell->SetView(item, true, [item, count](const MSP_ItemData&) { return OpenConsumablePreview(item, count); });
  }
}

void UI_PopUp_Heroes_Dissolution_Result::OnCloseButtonClicked() {
  // Moved to a local first, so a SetView made from inside the callback cannot replace the function
  // while it runs. The callback finishes before the window hides.
  if (std::function<void()> done = std::move(_onComplete)) done();
  HideSelf();
}

}  // namespace halvane
