/*
 * Runs the heroes window: its four tabs, the sorted hero grid with its slot count, and the ways
 * into the hero detail and the slot purchase. Opening it selects tab 0, whose SetView refreshes
 * the hub's sets and then reads the slot count, sorts, builds the rows and reloads the grid, in
 * that order. The grid asks back through the scroller callbacks, which read CellDataSet. The hero
 * set belongs to the hub and is sorted in place, so the neighbour lookup follows the order on
 * screen.
 */
#include "ui/heroes/UI_PopUp_Heroes.h"

#include <algorithm>
#include <utility>

#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/heroes/UI_PopUp_ExpandSlot.h"
#include "ui/heroes/UI_PopUp_Heroes_Advance.h"
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"
#include "ui/lobby/FooterPage.h"

namespace halvane {

namespace {

void WindowSetOn(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

UIPopUpManagerLink* WindowPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// A closed feature lock tells the player its condition and keeps the tab; no lock is open.
bool LockOpen(UI_Level_Lock* lock) {
  if (!lock) return true;
  SystemOpenInfo* rule = lock->TryGetSystemOpen();
  // A lock without a rule counts as closed, just like one whose condition is not met.
  if (rule && rule->CheckToOpen()) return true;
  lock->TryCheckAndShowAction(true);
  return false;
}

// Started and not awaited, so the tab opens at once and may first draw with the team already
// stored.
void ReadCurrentTeam() {
  Core* core = Core::Instance();
  if (UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr)
    store->GetCurrentHeroTeamAsync().Forget();
}

}  // namespace

// Until the first SetView has bound the hub's set there is an empty one to work on, which spares
// callers a null check.
UI_PopUp_Heroes::HeroSet& UI_PopUp_Heroes::Listed() { return heroDataList ? *heroDataList : empty_; }

void UI_PopUp_Heroes::LateUpdate() {
  if (auto* page = GetComponent<engine::RectTransform>()) FitAboveLobbyFooter(*page);
}

void UI_PopUp_Heroes::ShowCallback() {
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->SetDelegate(this);
  // Closing or disabling resets prevTabIndex to -1, so this call is never taken for a click on the
  // current tab and the list is read again at each opening.
  OnTabButtonClicked(0);
}

void UI_PopUp_Heroes::HideCallback() { prevTabIndex = -1; }

void UI_PopUp_Heroes::OnDisable() { prevTabIndex = -1; }

// ---- tabs ----

void UI_PopUp_Heroes::OnTabButtonClicked(int32_t index) {
  // The lock is tested before anything changes, so a refused click leaves the current tab in
  // place. The team is read because these tabs mark team members, and it is read even on a
  // repeated click.
  if (index == 2 || index == 3) {
    if (!LockOpen(index == 2 ? _btn_levellock_dissolution.Get() : _btn_levellock_upgrade.Get())) return;
    ReadCurrentTeam();
  }
  if (index == prevTabIndex) return;
  prevTabIndex = index;
  // All panels go off before one comes on. Panels that fill themselves on activation thereby get a
  // fresh activation.
  for (auto* panel : {&ui_PopUp_Heroes_Scroll, &ui_PopUp_Heroes_Dictionary, &ui_PopUp_Heroes_Dissolution,
                      &ui_PopUp_Heroes_AdvancePanel})
    WindowSetOn(*panel, false);
  // An index outside 0 to 3 ends with every panel hidden and the tab buttons unchanged.
  if (index < 0 || index > 3) return;
  TabPanelSet(index);
  switch (index) {
    case 0:
      WindowSetOn(ui_PopUp_Heroes_Scroll, true);
      SetView().Forget();
      break;
    case 1:
      WindowSetOn(ui_PopUp_Heroes_Dictionary, true);
      if (dictionarySetView) dictionarySetView();
      break;
    case 2:
      // The dissolution panel fills itself when it becomes active.
      WindowSetOn(ui_PopUp_Heroes_Dissolution, true);
      if (engine::GameObject* panel = ui_PopUp_Heroes_Dissolution.Get())
        if (auto* dissolution = panel->GetComponent<UI_PopUp_Heroes_Dissolution>()) dissolution->SetView_WithOutReload();
      break;
    case 3:
      WindowSetOn(ui_PopUp_Heroes_AdvancePanel, true);
      break;
  }
}

void UI_PopUp_Heroes::TabPanelSet(int32_t index) {
  for (size_t i = 0; i < tabButtonList.size(); ++i)
    WindowSetOn(tabButtonList[i], static_cast<int32_t>(i) == index);
}

// Hides the pointing finger and the cut-out of the tutorial overlay if it is open, then acts as a
// normal click, so the feature lock still applies.
void UI_PopUp_Heroes::OnTabButtonClicked_Tutorial_Advance() {
  if (UIPopUpManagerLink* popUps = WindowPopUps())
    if (engine::GameObject* touch = popUps->GetOpen("Tutorial_ForceTouch"))
      for (const char* path : {"finger", "Block/unMask"})
        if (engine::Transform* part = touch->transform()->Find(path)) part->gameObject()->SetActive(false);
  OnTabButtonClicked(3);
}

void UI_PopUp_Heroes::OnTabButtonClicked_Tutorial_Dissolution() {
  if (UIPopUpManagerLink* popUps = WindowPopUps())
    if (engine::GameObject* touch = popUps->GetOpen("Tutorial_ForceTouch"))
      for (const char* path : {"finger", "Block/unMask"})
        if (engine::Transform* part = touch->transform()->Find(path)) part->gameObject()->SetActive(false);
  OnTabButtonClicked(2);
}

UI_PopUp_Heroes_Advance* UI_PopUp_Heroes::AdvancePanel() const {
  engine::GameObject* panel = ui_PopUp_Heroes_AdvancePanel.Get();
  return panel ? panel->GetComponent<UI_PopUp_Heroes_Advance>() : nullptr;
}

// Opens the advance tab with a given hero as its target. It does the switch itself instead of
// calling OnTabButtonClicked, because it must wait for the panel before it can set the target.
engine::Task<void> UI_PopUp_Heroes::OnTabChanged_AdvanceImmediate(int32_t heroIndex, bool reload) {
  engine::Ref<UI_PopUp_Heroes> self(this);
  if (UI_Level_Lock* lock = _btn_levellock_upgrade.Get()) {
    SystemOpenInfo* rule = lock->TryGetSystemOpen();
    if (!rule || !rule->CheckToOpen()) {
      lock->TryCheckAndShowAction(true);
      co_return;
    }
  }
  // The panel is already up, so the target is set without waiting; the reload flag plays no part
  // on this path.
  if (prevTabIndex == 3) {
    if (UI_PopUp_Heroes_Advance* advance = AdvancePanel()) advance->SetView(heroIndex);
    co_return;
  }
  prevTabIndex = 3;
  for (auto* panel : {&ui_PopUp_Heroes_Scroll, &ui_PopUp_Heroes_Dictionary, &ui_PopUp_Heroes_Dissolution})
    WindowSetOn(*panel, false);
  ReadCurrentTeam();
  TabPanelSet(3);
  WindowSetOn(ui_PopUp_Heroes_AdvancePanel, true);
  // The panel resets itself when it becomes active; the target comes after that.
  for (;;) {
    // Looked up anew on each pass, since the window or the panel can vanish between frames; the
    // wait then ends quietly.
    UI_PopUp_Heroes_Advance* advance = self ? AdvancePanel() : nullptr;
    if (!advance) co_return;
    if (advance->onEnabled) break;
    co_await engine::NextFrame();
  }
  if (UI_PopUp_Heroes_Advance* advance = self ? AdvancePanel() : nullptr) {
    advance->SetView(heroIndex);
    if (reload) advance->ReloadScrollView_Force();
  }
}

// ---- the list ----

engine::Task<void> UI_PopUp_Heroes::SetView() {
  // Checked after each wait, because the window can be destroyed while a read is under way.
  engine::Ref<UI_PopUp_Heroes> self(this);
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client) {
    // A refused read leaves the hub's sets as they were; the list is rebuilt from them.
    auto items = client->Protocol_OutGame_GetItemDataSet();
    co_await std::move(items);
    if (!self) co_return;
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    co_await std::move(heroes);
    if (!self) co_return;
  }
  // The hub is fetched again after the waits instead of trusting the pointer from before them.
  core = Core::Instance();
  if (core) heroDataList = &core->HeroesDataSet();
  auto reading = Protocol_OutGame_GetHeroesSlotCount();
  co_await std::move(reading);
}

// Both table rows are looked up before either member is written, so a failed read keeps the
// previous count and ratio together.
bool UI_PopUp_Heroes::ReadSlotCount() {
  Core* core = Core::Instance();
  MSPManager* store = core ? core->mspManager.Get() : nullptr;
  if (!store) return false;
  const auto& rows = store->Inventory();
  const auto row = rows.find("Inventory_3");
  if (row == rows.end() || !row->second) {
    GameUtils::Error("UI_PopUp_Heroes / mspManager.Inventory Inventory_3 is null");
    return false;
  }
  const auto& warnings = store->Inventory_Base();
  const auto warning = warnings.find("Inventory_Base_FullWarning");
  if (warning == warnings.end() || !warning->second) {
    GameUtils::Error("UI_PopUp_Heroes / mspManager.Inventory_Base Inventory_Base_FullWarning is null");
    return false;
  }
  UserSecureDataManager* data = core->userSecureDataManager.Get();
  const int64_t steps = data ? data->GetData_Int("InventorySlotExpandCount_3", 0) : 0;
  const int64_t count =
      int64_t{row->second->BaseInventoryCount} + steps * int64_t{row->second->BuyInventoryCount};
  // With a base of 50 and 2 steps of 5 this gives 60. The upper bound also limits BuildRows, which
  // adds one entry per slot.
  _slotCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, 100000));
  _slotRatio = warning->second->Var_0;
  return true;
}

engine::Task<void> UI_PopUp_Heroes::Protocol_OutGame_GetHeroesSlotCount() {
  // The step count is the store's own value first, so a read is not a server round trip.
  if (!ReadSlotCount()) co_return;
  // The order matters: the rows need the new slot count, and the grid must reload after the rows
  // are built. When the count cannot be read, the grid stays as it was.
  SetInventoryItemsWithoutReload();
  GetHeroSlotWarnings();
  ReloadGrid();
  co_return;
}

// Highest level or grade first, equal ranks by Key ascending, and equal keys in their former
// order. Levels 5, 9, 9 with keys "c", "b", "a" come out as a, b, c.
void UI_PopUp_Heroes::SortHeroes(HeroSet& heroes, HeroSortType type) {
  std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>> sorted(heroes.begin(), heroes.end());
  const auto rank = [type](const RecordPtr<MSP_HeroData>& h) -> int64_t {
    // Lower than any 32-bit level or grade, so null records end up last.
    if (!h) return INT64_MIN;
    return type == HeroSortType::Grade ? h->Grade : h->Level;
  };
  std::stable_sort(sorted.begin(), sorted.end(), [&rank](const auto& a, const auto& b) {
    const int64_t ra = rank(a.second), rb = rank(b.second);
    if (ra != rb) return ra > rb;
    const std::string_view ka = a.second ? std::string_view(a.second->Key) : std::string_view();
    const std::string_view kb = b.second ? std::string_view(b.second->Key) : std::string_view();
    return ka < kb;
  });
  // Refilled in sorted order, which relies on the set iterating in insertion order. Each hero
  // keeps its index as the key, so lookups by index still work.
  heroes.clear();
  for (auto& [index, hero] : sorted) heroes.insert_or_assign(index, std::move(hero));
}

void UI_PopUp_Heroes::BuildRows(const HeroSet& heroes, int32_t capacity, ScrollCellDataSet& rows) {
  rows.Clear();
  auto it = heroes.begin();
  // Goes by capacity, not by heroes: 7 heroes in 10 slots give ten entries, the last three null,
  // which the row draws as empty slots. Heroes beyond the capacity get no entry.
  for (int32_t i = 0; i < capacity; ++i) {
    if (it != heroes.end()) {
      rows.GetLastOrAdd().Add(it->second);
      ++it;
    } else {
      rows.GetLastOrAdd().Add(nullptr);
    }
  }
}

// The two marks exclude each other. With 60 slots and a ratio of 0.5, 30 to 59 heroes set nearFull
// and 60 or more set full.
UI_PopUp_Heroes::SlotMarks UI_PopUp_Heroes::Marks(int32_t heroCount, int32_t slotCount, float slotRatio) {
  SlotMarks marks;
  marks.full = heroCount >= slotCount;
  marks.nearFull = !marks.full && static_cast<double>(slotRatio) * slotCount <= heroCount;
  return marks;
}

// Sorts and rebuilds CellDataSet but leaves the scroller alone; callers follow with ReloadGrid to
// show the result. With no heroes the list is hidden and the empty text shown instead.
void UI_PopUp_Heroes::SetInventoryItemsWithoutReload() {
  const HeroSortType type = _sortType;
  const int32_t capacity = _slotCount;
  HeroSet& heroes = Listed();
  SortHeroes(heroes, type);
  const bool any = !heroes.empty();
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->gameObject()->SetActive(any);
  WindowSetOn(text_inventoryEmpty, !any);
  BuildRows(heroes, capacity, CellDataSet);
}

void UI_PopUp_Heroes::GetHeroSlotWarnings() {
  const int32_t count = static_cast<int32_t>(Listed().size());
  if (engine::TextMeshText* text = Text_SlotCount.Get())
    text->SetText(std::to_string(count) + "/" + std::to_string(_slotCount));
  const SlotMarks marks = Marks(count, _slotCount, _slotRatio);
  WindowSetOn(Tab_Button_Full, marks.full);
  WindowSetOn(Tab_Button_Warning, marks.nearFull);
}

void UI_PopUp_Heroes::SetSortButtons() {
  WindowSetOn(Btn_Sort_Grade, _sortType == HeroSortType::Grade);
  WindowSetOn(Btn_Sort_Level, _sortType == HeroSortType::Level);
}

// 0 sorts by level, any other value by grade. Nothing is read from the server, and the slot count
// and warnings do not depend on the order.
void UI_PopUp_Heroes::OnSortButtonClicked(int32_t type) {
  _sortType = type == 0 ? HeroSortType::Level : HeroSortType::Grade;
  SetSortButtons();
  SetInventoryItemsWithoutReload();
  ReloadGrid();
}

void UI_PopUp_Heroes::OnInventoryExpandButtonClicked() {
  UIPopUpManagerLink* popUps = WindowPopUps();
  auto* expand = popUps ? popUps->ShowAndGet<UI_PopUp_ExpandSlot>(UI_PopUp_ExpandSlot::Name, true) : nullptr;
  if (!expand) {
    GameUtils::Error("UI_PopUp_Heroes / no " + std::string(UI_PopUp_ExpandSlot::Name));
    return;
  }
  // The completion captures nothing and finds the window by name when it runs, since the window
  // may be closed by then. The toast shows either way; an open window runs its full SetView to
  // pick up the new slot count.
  expand->SetView(HeroSlotTab, [] {
    UIPopUpManagerLink* shown = WindowPopUps();
    if (!shown) return;
    if (auto* toast = shown->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(ExpandToastKey, 1.0f);
    if (shown->CheckIsView(Name))
      if (auto* window = shown->Get<UI_PopUp_Heroes>(Name)) window->SetView().Forget();
  });
}

void UI_PopUp_Heroes::OnCloseButtonClicked() { HideSelf(); }

// The next or previous hero in the order last sorted. An unbound or empty set or an unknown index
// gives null, and a set of one gives back the same hero.
RecordPtr<MSP_HeroData> UI_PopUp_Heroes::ReturnHeroDataItem(int32_t index, bool isNext) const {
  if (!heroDataList || heroDataList->empty()) return nullptr;
  const HeroSet& heroes = *heroDataList;
  const auto found = heroes.find(index);
  if (found == heroes.end()) return nullptr;
  const auto position = found - heroes.begin();
  const auto size = static_cast<std::ptrdiff_t>(heroes.size());
  // Adding size keeps the left side from going negative. With 4 heroes, next from position 3 is 4
  // % 4 = 0 and previous from 0 is 3 % 4 = 3.
  const std::ptrdiff_t next = isNext ? (position + 1) % size : (position + size - 1) % size;
  return (heroes.begin() + next)->second;
}

// Answers true whether or not the detail could be opened; a failure is only logged.
bool UI_PopUp_Heroes::OpenHeroDetail(const RecordPtr<MSP_HeroData>& hero) {
  UIPopUpManagerLink* popUps = WindowPopUps();
  auto* detail =
      popUps ? popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true) : nullptr;
  if (!detail) {
    GameUtils::Error("UI_PopUp_Heroes / no " + std::string(HeroDescriptionLink::PopUpName));
    return true;
  }
  detail->SetView(hero, false, 0);
  return true;
}

// ---- the tutorial's finders ----

void UI_PopUp_Heroes::JumpScrollByItemKey(int32_t index) {
  Core* core = Core::Instance();
  if (!core) return;
  for (int32_t row = 0; row < CellDataSet.Count(); ++row) {
    const ScrollCellData& cells = CellDataSet.Item(row);
    for (int32_t i = 0; i < cells.Count(); ++i) {
      const RecordPtr<MSP_HeroData>& hero = cells.Item(i);
      if (hero && core->GetHeroDataIndex(*hero) == index) {
        if (engine::RecyclingScroller* list = ScrollView.Get()) list->JumpToDataIndex(row);
        return;
      }
    }
  }
}

// Looks only at cells that exist and are active. A recycling list has none for rows out of view,
// so the hero should first be brought in with JumpScrollByItemKey.
Item_Hero* UI_PopUp_Heroes::GetInventoryItemUIByItemKey(int32_t index) {
  engine::RecyclingScroller* list = ScrollView.Get();
  Core* core = Core::Instance();
  if (!list || !core) return nullptr;
  for (Item_Hero* cell : list->gameObject()->GetComponentsInChildren<Item_Hero>(false))
    if (cell->gameObject()->activeInHierarchy() && cell->data() &&
        core->GetHeroDataIndex(*cell->data()) == index)
      return cell;
  return nullptr;
}

// ---- the grid's source ----

int32_t UI_PopUp_Heroes::GetNumberOfCells(engine::RecyclingScroller&) { return CellDataSet.Count(); }

float UI_PopUp_Heroes::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowHeight; }

engine::RecyclingCellView* UI_PopUp_Heroes::GetCellView(engine::RecyclingScroller& scroller,
                                                        int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Hero_HeroRow_5*>(scroller.GetCellView(rowTemplate));
  const ScrollCellData* data = GetRowData(dataIndex);
  // Without data for the index the row goes back unfilled, and without a row the result is null.
  if (!row || !data) return row;
  // The recycled row keeps the click handler and can outlive the window, so the handler holds a
  // weak reference and checks it at each click.
  engine::Ref<UI_PopUp_Heroes> self(this);
  row->SetData(
      dataIndex, *data,
      [self](const RecordPtr<MSP_HeroData>& hero) {
        UI_PopUp_Heroes* window = self.Get();
        return window ? window->OpenHeroDetail(hero) : true;
      },
      nullptr, -1);
  row->gameObject()->SetActive(true);
  return row;
}

// The pointer leads into CellDataSet and is good only until BuildRows clears it, so callers use it
// at once and do not keep it.
const UI_PopUp_Heroes::ScrollCellData* UI_PopUp_Heroes::GetRowData(int32_t dataIndex) const {
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return nullptr;
  return &CellDataSet.Item(dataIndex);
}

void UI_PopUp_Heroes::ReloadGrid() {
  if (engine::RecyclingScroller* list = ScrollView.Get()) {
    // Set again before each reload, because the scroller asks its delegate for the row count and
    // views.
    list->SetDelegate(this);
    list->ReloadData(0);
  }
}

}  // namespace halvane
