/*
 * Edits the five-slot hero team on a working copy and sends it to the server when the popup is
 * closed. OnEnable fills getList from the stored team, and SetView draws the slots and fetches the
 * inventory size that the hero grid is built from. Tapping a hero remembers it in temp_heroData
 * and temp_heroIndex, and the slot buttons then place, swap or release it in getList. Slots hold
 * indexes into the hub's hero set, with -1 for empty. Closing sends the team, and the user data
 * store takes it over only after the server reports success.
 */
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/stats/StatusPresentation.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/ingame/UI_Top.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "ui/stage_start/StageEntryPopups.h"

namespace halvane {

namespace {

using ResponseCode = NetworkDefine::ResponseCode;

Core* EditorHub() { return Core::Instance(); }
UIPopUpManagerLink* EditorPopUps() { return EditorHub() ? EditorHub()->uiPopUpManager.Get() : nullptr; }
UserSecureDataManager* EditorStore() { return EditorHub() ? EditorHub()->userSecureDataManager.Get() : nullptr; }
SignalRManager* EditorClient() {
  return EditorHub() ? dynamic_cast<SignalRManager*>(EditorHub()->signalRManager.Get()) : nullptr;
}
void EditorSetActive(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

// Slots store indexes and not heroes, so this lookup decides whether a slot is filled. Both -1 and
// the index of a hero no longer owned give null, and callers treat the two alike as empty.
RecordPtr<MSP_HeroData> OwnedHero(int32_t index) {
  Core* core = EditorHub();
  if (!core || index < 0) return nullptr;
  const auto& heroes = core->HeroesDataSet();
  const auto it = heroes.find(index);
  return it != heroes.end() ? it->second : nullptr;
}

// Moves the element's centre to a screen point (pixels), or only its height when alsoAcross is
// off.
void MoveOnScreen(engine::RectTransform& element, base::Vector2 at, bool alsoAcross) {
  // Works by difference, so it does not depend on how the element is anchored: the distance in
  // pixels from its present centre is divided by the scale and added to its anchored position.
  // With a scale of 2, a centre at height 300 and a target of 500, the element rises by 100 units.
  const base::Vector2 now = element.screenRect().center();
  const float scale = element.scaleFactor() > 0 ? element.scaleFactor() : 1.0f;
  if (alsoAcross)
    element.SetAnchoredPosition(
        {element.anchoredPosition().x + ((at.x - now.x) / scale), element.anchoredPosition().y});
  element.SetAnchoredPosition(
      {element.anchoredPosition().x, element.anchoredPosition().y + ((at.y - now.y) / scale)});
}

}  // namespace

// The sum of the hero's three power terms, by which the automatic team is ranked. A hero without
// Status counts as 0.
float UI_PopUp_StageStart_SelectHero::HeroPower(const MSP_HeroData& hero) {
  if (!hero.Status) return 0;
  return GetHeroPower(*hero.Status, 1) + GetHeroPower(*hero.Status, 2) + GetHeroPower(*hero.Status, 3);
}

// ---- rules ----

std::array<int32_t, UI_PopUp_StageStart_SelectHero::TeamSize> UI_PopUp_StageStart_SelectHero::AutoTeam(
    const UI_PopUp_Heroes::HeroSet& heroes, const std::function<float(const MSP_HeroData&)>& power) {
  // Ranks the heroes from strongest to weakest and fills the slots from 0 upwards, skipping a hero
  // whose costume key is already taken. With A at 90, another A at 80 and B at 70, slot 0 gets the
  // first A, slot 1 gets B and the rest stay -1. The sort is stable, so heroes of equal power keep
  // the order of the hero set.
  std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>> ordered;
  for (const auto& [index, hero] : heroes)
    if (hero) ordered.emplace_back(index, hero);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&power](const auto& a, const auto& b) { return power(*a.second) > power(*b.second); });
  std::array<int32_t, TeamSize> team{-1, -1, -1, -1, -1};
  std::vector<std::string> keys;
  size_t next = 0;
  for (const auto& [index, hero] : ordered) {
    if (next >= team.size()) break;
    if (std::find(keys.begin(), keys.end(), hero->Key.str()) != keys.end()) continue;
    keys.push_back(hero->Key.str());
    team[next++] = index;
  }
  return team;
}

// Maps the range 0.25 to 1 linearly onto 0.25 to scaler. A match of 0.25 stays as it is and 1
// becomes scaler. With a scaler of 0.75, a match of 0.625 gives 0.25 + 0.5 * 0.375 / 0.75 = 0.5.
float UI_PopUp_StageStart_SelectHero::ShownMatch(float scaler, float m) {
  return 0.25f + (scaler - 0.25f) * (m - 0.25f) / 0.75f;
}

// ---- lifecycle ----

void UI_PopUp_StageStart_SelectHero::Awake() {
  PopUpScript::Awake();
  if (ScrollView) ScrollView->SetDelegate(this);
}

void UI_PopUp_StageStart_SelectHero::OnEnable() {
  // The working team starts from the stored one at every showing.
  getList.clear();
  // A stored team of {12, 7} becomes 12, 7, -1, -1, -1, and entries past the fifth are ignored.
  // Edits from an earlier showing that were never sent are lost here.
  UserSecureDataManager* store = EditorStore();
  const std::vector<int32_t> stored = store ? store->GetCurrentHeroTeam() : std::vector<int32_t>{};
  for (int32_t i = 0; i < TeamSize; ++i)
    getList[i] = static_cast<size_t>(i) < stored.size() ? stored[static_cast<size_t>(i)] : -1;
}

void UI_PopUp_StageStart_SelectHero::ShowCallback() {
  // The new match is computed from the one it overwrites, so running this twice without
  // HideCallback in between would scale an already scaled value.
  auto* popUps = dynamic_cast<UIPopUpManager*>(EditorPopUps());
  if (popUps && popUps->CanvasScaler)
    popUps->CanvasScaler->matchWidthOrHeight = ShownMatch(canvasScaler, popUps->CanvasScaler->matchWidthOrHeight);
}

void UI_PopUp_StageStart_SelectHero::HideCallback() {
  auto* popUps = dynamic_cast<UIPopUpManager*>(EditorPopUps());
  if (popUps && popUps->canvasScalerHelper) popUps->canvasScalerHelper->SetMatch();
}

// ---- openings ----

void UI_PopUp_StageStart_SelectHero::SetView(std::function<void()> onComplete) {
  // The slots are drawn at once from getList, while the grid follows when the slot count has been
  // fetched, since that task runs on its own and reloads the scroller at its end.
  _onComplete = std::move(onComplete);
  SetView_TopHeroes();
  SetSortButtons();
  Protocol_OutGame_GetHeroesSlotCount().Forget();
}

engine::Task<void> UI_PopUp_StageStart_SelectHero::SetView_Tutorial(std::string key,
                                                                    std::function<void()> onComplete) {
  engine::Ref<UI_PopUp_StageStart_SelectHero> self(this);
  _onComplete = std::move(onComplete);
  SetView_TopHeroes();
  SetSortButtons();
  if (UIPopUpManagerLink* popUps = EditorPopUps())
    if (engine::GameObject* touch = popUps->GetOpen("Tutorial_ForceTouch"))
      for (const char* path : {"finger", "Block/unMask"})
        if (engine::Transform* part = touch->transform()->Find(path)) part->gameObject()->SetActive(false);
  auto fetching = Protocol_OutGame_GetHeroesSlotCount();
  co_await std::move(fetching);
  if (!self) co_return;
  // Empties the highest slot whose hero has this costume key. The hero then counts as outside the
  // team, so tapping its cell offers btn_Select instead of btn_Release. This waits for the fetch,
  // and the popup may have gone in the meantime, hence the check before it.
  for (int32_t slot = TeamSize - 1; slot >= 0; --slot) {
    const RecordPtr<MSP_HeroData> hero = TeamHero(slot);
    if (hero && hero->Key.str() == key) {
      getList[slot] = -1;
      break;
    }
  }
}

// ---- team slots ----

int32_t UI_PopUp_StageStart_SelectHero::Slot(int32_t slot) const {
  // A missing slot reads as empty. Using find keeps the lookup const, where the map's index
  // operator would insert an entry.
  const auto it = getList.find(slot);
  return it != getList.end() ? it->second : -1;
}

RecordPtr<MSP_HeroData> UI_PopUp_StageStart_SelectHero::TeamHero(int32_t slot) const {
  return OwnedHero(Slot(slot));
}

void UI_PopUp_StageStart_SelectHero::SetView_TopHeroes() {
  // Besides drawing, this cleans the working team: the slot is emptied before the cell is tested,
  // so it happens even where no cell exists. An empty slot hides its cell.
  for (int32_t i = 0; i < static_cast<int32_t>(heroList.size()); ++i) {
    Item_Hero* cell = heroList[static_cast<size_t>(i)].Get();
    const RecordPtr<MSP_HeroData> hero = TeamHero(i);
    // A hero no longer owned is an empty slot from now on.
    if (!hero) getList[i] = -1;
    if (!cell) continue;
    EditorSetActive(cell->gameObject(), static_cast<bool>(hero));
    if (hero) cell->SetView(hero, false, false, true, nullptr);
  }
}

void UI_PopUp_StageStart_SelectHero::SetSortButtons() {
  EditorSetActive(Btn_Sort_Grade.Get(), _sortType == HeroSortType::Grade);
  EditorSetActive(Btn_Sort_Level.Get(), _sortType == HeroSortType::Level);
}

// ---- the grid ----

engine::Task<void> UI_PopUp_StageStart_SelectHero::Protocol_OutGame_GetHeroesSlotCount() {
  engine::Ref<UI_PopUp_StageStart_SelectHero> self(this);
  SignalRManager* client = EditorClient();
  Core* core = EditorHub();
  if (!client || !core || !core->mspManager) co_return;
  // Asks for one user value, the number of expansions bought, and for the two balance rows. The
  // answer's balance rows are written into the balance manager below, while the user value is read
  // from the store.
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(true, base::Text(), base::Text("InventorySlotExpandCount_3"));
  list.emplace_back(false, base::Text("Inventory_Base"), base::Text("Inventory_Base_FullWarning"));
  list.emplace_back(false, base::Text("Inventory"), base::Text("Inventory_3"));
  bool answered = false, sent = false;
  // The callback captures just the flag, which lives in this coroutine's frame while it waits, and
  // looks the hub up afresh. Entries that are user data or carry no bytes are passed over.
  auto asking = client->GetDataAsync(list, [&answered](const RES_General_GetData& answer) {
    answered = true;
    Core* hub = Core::Instance();
    MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
    if (!balance) return;
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.balanceData && !entry.balanceData->empty())
        balance->SetRowFromBytes(entry.schema.str(), entry.key.str(), *entry.balanceData);
  });
  // An exception is logged and leaves sent false, so unless the callback has already run the
  // method ends below without touching the grid.
  try {
    sent = co_await std::move(asking);
  } catch (const std::exception& e) {
    GameUtils::Log(std::string("UI_PopUp_StageStart_SelectHero / slot count: ") + e.what());
  }
  if (!self) co_return;
  // Nothing sent (every row held) counts as answered; a failed read leaves the grid as it was.
  if (!answered && !sent) co_return;
  const auto& rows = core->mspManager->Inventory();
  const auto row = rows.find("Inventory_3");
  if (row == rows.end() || !row->second) {
    GameUtils::Error("UI_PopUp_StageStart_SelectHero / mspManager.Inventory Inventory_3 is null");
    co_return;
  }
  UserSecureDataManager* store = EditorStore();
  const int64_t steps = store ? store->GetData_Int("InventorySlotExpandCount_3", 0) : 0;
  // Inventory size is the base count plus one purchase size per expansion: a base of 100 with 3
  // expansions of 10 gives 130. The sum is done in 64 bits so that it cannot overflow before the
  // clamp, and the clamp bounds the number of cells the grid will build.
  const int64_t count = int64_t{row->second->BaseInventoryCount} + steps * int64_t{row->second->BuyInventoryCount};
  _slotCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, 100000));
  if (text_count)
    text_count->SetText(
        base::Format("{0}/{1}", static_cast<int32_t>(core->HeroesDataSet().size()), _slotCount));
  SetInventoryItemsWithoutReload();
  // Passes the current sort back in, so the order does not change. The call serves to close the
  // hero panel, refresh the sort buttons and reload the scroller.
  OnSortButtonClicked(_sortType == HeroSortType::Level ? 1 : 0);
}

void UI_PopUp_StageStart_SelectHero::SetInventoryItemsWithoutReload() {
  Core* core = EditorHub();
  std::vector<RecordPtr<MSP_HeroData>> heroes;
  if (core)
    for (const auto& [index, hero] : core->HeroesDataSet()) {
      if (!hero) continue;
      // The map key is copied into the hero record, because heroIndexList below is filled from
      // Index after sorting has lost the key.
      hero->Index = index;
      heroes.push_back(hero);
    }
  // Highest level or grade first. Ties keep the order of the hero set, so equal heroes do not jump
  // about between rebuilds.
  const bool byLevel = _sortType == HeroSortType::Level;
  std::stable_sort(heroes.begin(), heroes.end(), [byLevel](const auto& a, const auto& b) {
    return byLevel ? a->Level > b->Level : a->Grade > b->Grade;
  });
  heroIndexList.clear();
  for (const auto& hero : heroes) heroIndexList.push_back(hero->Index);
  EditorSetActive(text_inventoryEmpty.Get(), heroes.empty());
  CellDataSet.Clear();
  // There is one cell per inventory slot, not per hero: 130 slots with 120 heroes end in 10 null
  // cells, which are the empty ones.
  for (int32_t p = 0; p < _slotCount; ++p)
    CellDataSet.GetLastOrAdd().Add(static_cast<size_t>(p) < heroes.size() ? heroes[static_cast<size_t>(p)] : nullptr);
}

void UI_PopUp_StageStart_SelectHero::OnSortButtonClicked(int32_t type) {
  // Any type other than 0 means Level. The data set is rebuilt before the reload, since the
  // scroller asks for its rows from CellDataSet.
  _sortType = type != 0 ? HeroSortType::Level : HeroSortType::Grade;
  HideHeroPanel();
  SetSortButtons();
  SetInventoryItemsWithoutReload();
  ReloadGrid();
}

void UI_PopUp_StageStart_SelectHero::ReloadGrid() {
  // The scroller is reloaded only while it is active in the hierarchy. CellDataSet is kept up to
  // date regardless of that.
  if (ScrollView && ScrollView->gameObject() && ScrollView->gameObject()->activeInHierarchy())
    ScrollView->ReloadData();
}

// Steps to the neighbour in grid order and wraps at both ends. Going left adds count - 1 rather
// than subtracting 1, which keeps the remainder from turning negative: in {4, 9, 2}, left of 4 is
// (0 + 2) % 3 = 2, the hero with index 2. An unknown index is returned unchanged, and that also
// covers an empty list before the division.
int32_t UI_PopUp_StageStart_SelectHero::ReturnHeroIndex(int32_t index, bool isRight) const {
  const auto it = std::find(heroIndexList.begin(), heroIndexList.end(), index);
  if (it == heroIndexList.end()) return index;
  const auto at = static_cast<int64_t>(it - heroIndexList.begin());
  const auto count = static_cast<int64_t>(heroIndexList.size());
  return heroIndexList[static_cast<size_t>((at + (isRight ? 1 : count - 1)) % count)];
}

const UI_PopUp_Heroes::ScrollCellData* UI_PopUp_StageStart_SelectHero::GetRowData(int32_t dataIndex) {
  // The pointer leads into CellDataSet, which SetInventoryItemsWithoutReload clears, so it must
  // not be kept across a rebuild.
  return dataIndex >= 0 && dataIndex < CellDataSet.Count() ? &CellDataSet.Item(dataIndex) : nullptr;
}

int32_t UI_PopUp_StageStart_SelectHero::GetNumberOfCells(engine::RecyclingScroller&) {
  return CellDataSet.Count();
}

float UI_PopUp_StageStart_SelectHero::GetCellViewSize(engine::RecyclingScroller&, int32_t dataIndex) {
  return dataIndex == CellDataSet.Count() - 1 ? LastRowSize : RowSize;
}

engine::RecyclingCellView* UI_PopUp_StageStart_SelectHero::GetCellView(engine::RecyclingScroller& list,
                                                                       int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Hero_HeroRow_5*>(list.GetCellView("PopUpPools/UI_Hero_HeroRow_5"));
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  // The heroes now in the team are collected for each row as it is built, which is why a change to
  // the team needs a grid reload to show. The list is local, so the pointer given to SetData is
  // good only during that call.
  HeroList selected;
  for (int32_t i = 0; i < TeamSize; ++i)
    if (RecordPtr<MSP_HeroData> hero = TeamHero(i)) selected.push_back(std::move(hero));
  engine::Ref<UI_PopUp_StageStart_SelectHero> self(this);
  engine::Ref<UI_Hero_HeroRow_5> rowRef(row);
  row->SetData(
      dataIndex, CellDataSet.Item(dataIndex),
      [self, rowRef](const RecordPtr<MSP_HeroData>& hero) {
        // The callback can be called after the popup or the row has gone, so both are held as
        // references and tested. The tapped cell is found by comparing hero records within this
        // row, and it stays null if the row no longer shows that hero.
        UI_PopUp_StageStart_SelectHero* editor = self.Get();
        if (!editor) return false;
        Item_Hero* tapped = nullptr;
        if (UI_Hero_HeroRow_5* shown = rowRef.Get())
          for (Item_Hero* cell : shown->gameObject()->GetComponentsInChildren<Item_Hero>())
            if (cell->data() == hero) tapped = cell;
        return editor->OnHeroCellClicked(hero, tapped);
      },
      &selected, 4);
  if (row->gameObject()) row->gameObject()->SetActive(true);
  return row;
}

bool UI_PopUp_StageStart_SelectHero::OnHeroCellClicked(const RecordPtr<MSP_HeroData>& hero, Item_Hero* cell) {
  // An empty inventory cell carries no hero; tapping it just closes the panel.
  if (!hero) {
    HideHeroPanel();
    return true;
  }
  Core* core = EditorHub();
  temp_heroData = hero;
  temp_heroIndex = core ? core->GetHeroDataIndex(*hero) : hero->Index;
  EditorSetActive(obj_SelectHeroPanel.Get(), true);
  if (obj_SelectHeroItem) obj_SelectHeroItem->SetView(hero, false, false, true, nullptr);
  // The panel and the highlight stand at the tapped cell; the panel keeps to the grid's middle
  // so it never leaves the screen.
  if (auto* from = cell ? cell->GetComponent<engine::RectTransform>() : nullptr) {
    const base::Vector2 at = from->screenRect().center();
    if (auto* mark = obj_Highlight ? obj_Highlight->GetComponent<engine::RectTransform>() : nullptr)
      MoveOnScreen(*mark, at, true);
    if (auto* panel = obj_SelectHeroPanel ? obj_SelectHeroPanel->GetComponent<engine::RectTransform>() : nullptr)
      MoveOnScreen(*panel, at, false);
  }
  // Membership is judged by hero index, so a second hero with the same costume key still counts as
  // outside the team and gets the select button.
  bool inTeam = false;
  for (int32_t i = 0; i < TeamSize; ++i) inTeam = inTeam || Slot(i) == temp_heroIndex;
  EditorSetActive(btn_Select.Get(), !inTeam);
  EditorSetActive(btn_Release.Get(), inTeam);
  return true;
}

void UI_PopUp_StageStart_SelectHero::HideHeroPanel() { EditorSetActive(obj_SelectHeroPanel.Get(), false); }

void UI_PopUp_StageStart_SelectHero::OnPointerDown(engine::PointerEventData&) { HideHeroPanel(); }

// ---- placing ----

bool UI_PopUp_StageStart_SelectHero::CheckSelect() const {
  // The active state of obj_SelectHero is itself the record that a hero is being placed; there is
  // no separate flag to keep in step.
  return obj_SelectHero && obj_SelectHero->activeSelf();
}

void UI_PopUp_StageStart_SelectHero::SelectCancel() { SelectObjectOnOff(false); }

void UI_PopUp_StageStart_SelectHero::SelectObjectOnOff(bool isOn) {
  EditorSetActive(obj_SelectHero.Get(), isOn);
  EditorSetActive(obj_Highlight.Get(), isOn);
  // While placing, a filled slot offers a change and an empty one offers a set; switched off, all
  // three kinds of button are hidden. The size tests allow for button lists shorter than the team.
  // Callers change getList first, because the buttons and the reloaded rows read the team from it.
  for (int32_t i = 0; i < TeamSize; ++i) {
    const bool filled = static_cast<bool>(TeamHero(i));
    const auto at = static_cast<size_t>(i);
    if (at < btn_HeroRelease.size()) EditorSetActive(btn_HeroRelease[at].Get(), false);
    if (at < btn_HeroChange.size()) EditorSetActive(btn_HeroChange[at].Get(), isOn && filled);
    if (at < btn_HeroSet.size()) EditorSetActive(btn_HeroSet[at].Get(), isOn && !filled);
  }
  ReloadGrid();
}

// Starts placing the remembered hero. The team itself does not change until
// OnHeroSetButtonClicked.
void UI_PopUp_StageStart_SelectHero::SelectHeroItem() {
  SelectObjectOnOff(true);
  HideHeroPanel();
}

void UI_PopUp_StageStart_SelectHero::ReleaseHeroItem() {
  if (temp_heroData) {
    int32_t last = -1;
    for (int32_t i = 0; i < TeamSize; ++i) {
      const RecordPtr<MSP_HeroData> hero = TeamHero(i);
      // Heroes are matched by UniqueID, so releasing one does not touch a different hero of the
      // same costume.
      if (hero && hero->UniqueID == temp_heroData->UniqueID) last = i;
    }
    if (last >= 0) getList[last] = -1;
  }
  HideHeroPanel();
  SelectObjectOnOff(false);
  SetView_TopHeroes();
}

void UI_PopUp_StageStart_SelectHero::OnHeroReleaseButtonOnOff(int32_t index) {
  if (CheckSelect()) return;
  const RecordPtr<MSP_HeroData> hero = TeamHero(index);
  if (!hero) return;
  // The hero of the slot becomes the remembered one, so OnHeroSetButtonClicked can move it to
  // another slot. For index 1 in a team of {5, 8, -1, -1, -1}, slot 1 shows release, slot 0 shows
  // change and slots 2 to 4 show set.
  temp_heroData = hero;
  temp_heroIndex = Slot(index);
  HideHeroPanel();
  EditorSetActive(obj_SelectHero.Get(), true);
  EditorSetActive(obj_Highlight.Get(), false);
  for (int32_t i = 0; i < TeamSize; ++i) {
    const bool filled = static_cast<bool>(TeamHero(i));
    const auto at = static_cast<size_t>(i);
    if (at < btn_HeroRelease.size()) EditorSetActive(btn_HeroRelease[at].Get(), i == index);
    if (at < btn_HeroChange.size()) EditorSetActive(btn_HeroChange[at].Get(), i != index && filled);
    if (at < btn_HeroSet.size()) EditorSetActive(btn_HeroSet[at].Get(), !filled);
  }
  ReloadGrid();
}

void UI_PopUp_StageStart_SelectHero::OnHeroSetButtonClicked(int32_t index) {
  if (!temp_heroData || index < 0 || index >= TeamSize) return;
  Core* core = EditorHub();
  // Slots need the hero's index in the hub's set, so it is searched again by UniqueID. If the hero
  // is no longer owned, nothing changes.
  int32_t picked = -1;
  if (core)
    for (const auto& [key, hero] : core->HeroesDataSet())
      if (hero && hero->UniqueID == temp_heroData->UniqueID) picked = key;
  if (picked < 0) return;
  std::optional<int32_t> from;
  for (int32_t i = 0; i < TeamSize && !from; ++i)
    if (Slot(i) == picked) from = i;
  // The hero's own slot is emptied for now, so that the costume check below does not find the hero
  // itself. A refused move puts it back.
  if (from) getList[*from] = -1;
  // Read after the hero's old slot was emptied. Dropping a hero on its own slot therefore finds no
  // target, and the last assignment simply restores it.
  const RecordPtr<MSP_HeroData> target = TeamHero(index);
  bool keyInTeam = false;
  for (int32_t i = 0; i < TeamSize; ++i)
    if (const RecordPtr<MSP_HeroData> member = TeamHero(i)) keyInTeam = keyInTeam || member->Key == temp_heroData->Key;
  // A second hero of a costume only replaces its twin.
  if (keyInTeam && !(target && target->Key == temp_heroData->Key)) {
    if (from) getList[*from] = picked;
    if (UIPopUpManagerLink* popUps = EditorPopUps())
      if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
        toast->Show(DuplicateToast, 0.8f);
    return;
  }
  // When both slots were filled the two heroes trade places: moving 8 to slot 0 in {5, 8, -1, -1,
  // -1} gives {8, 5, -1, -1, -1}. A hero coming from the grid has no old slot, so the hero it
  // replaces leaves the team.
  if (from && target) getList[*from] = Slot(index);
  getList[index] = picked;
  SelectObjectOnOff(false);
  SetView_TopHeroes();
}

void UI_PopUp_StageStart_SelectHero::OnHeroReleaseButtonClicked(int32_t index) {
  // The index must be a team slot, since the map would accept any other number as a new entry.
  getList[index] = -1;
  SelectObjectOnOff(false);
  SetView_TopHeroes();
}

void UI_PopUp_StageStart_SelectHero::OnAutoSelectButtonClicked() {
  Core* core = EditorHub();
  // Replaces the whole working team; without a hub it becomes empty. Like the other edits, this is
  // not sent until the popup is closed.
  const std::array<int32_t, TeamSize> team =
      core ? AutoTeam(core->HeroesDataSet(), HeroPower) : std::array<int32_t, TeamSize>{-1, -1, -1, -1, -1};
  getList.clear();
  for (int32_t i = 0; i < TeamSize; ++i) getList[i] = team[static_cast<size_t>(i)];
  // SetView takes the callback by value, so it receives a copy before it overwrites _onComplete
  // with the same function.
  SetView(_onComplete);
}

void UI_PopUp_StageStart_SelectHero::OnInfoButtonClicked() {
  // The hero is looked up again by index, so one that is no longer owned opens no description.
  const RecordPtr<MSP_HeroData> hero = OwnedHero(temp_heroIndex);
  UIPopUpManagerLink* popUps = EditorPopUps();
  if (!hero || !popUps) return;
  HideHeroPanel();
  if (auto* detail = popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true))
    detail->SetView(hero, false, 0);
}

void UI_PopUp_StageStart_SelectHero::SetHeroCampButtonClicked() {
  std::vector<RecordPtr<MSP_HeroData>> heroes;
  // Empty slots are left out, so a hero's order on the camp is its place among the filled slots
  // and not its slot number: {5, -1, 8, -1, -1} gives hero 5 order 0 and hero 8 order 1.
  for (int32_t i = 0; i < TeamSize; ++i)
    if (RecordPtr<MSP_HeroData> hero = TeamHero(i)) heroes.push_back(std::move(hero));
  UIPopUpManagerLink* popUps = EditorPopUps();
  if (auto* camp = popUps ? popUps->ShowAndGet<UI_PopUp_StageStart_SelectCamp>(UI_PopUp_StageStart_SelectCamp::Name,
                                                                               true)
                          : nullptr)
    camp->SetView(std::move(heroes));
}

// ---- closing ----

void UI_PopUp_StageStart_SelectHero::OnCloseButtonClicked() {
  Core* core = EditorHub();
  const bool ownsHeroes = core && !core->HeroesDataSet().empty();
  // Slot 0 must be filled before the team can be sent, and the popup stays open behind the
  // warning. A player who owns no heroes at all could never meet that rule, so closing is allowed
  // then.
  if (!TeamHero(0) && ownsHeroes) {
    if (UIPopUpManagerLink* popUps = EditorPopUps()) popUps->Show(UI_PopUp_StageStart_MainHeroWarning::Name);
    return;
  }
  Protocol_SetHeroTeamData().Forget();
}

engine::Task<void> UI_PopUp_StageStart_SelectHero::Protocol_SetHeroTeamData() {
  engine::Ref<UI_PopUp_StageStart_SelectHero> self(this);
  setList.clear();
  // The five slots are sent in order with -1 kept for the empty ones, so the position in the list
  // is the slot number.
  for (int32_t i = 0; i < TeamSize; ++i) setList.push_back(Slot(i));
  SignalRManager* client = EditorClient();
  UserSecureDataManager* store = EditorStore();
  if (!client || !store) {
    GameUtils::Error("UI_PopUp_StageStart_SelectHero / no game-server client for the hero team");
    HideSelf();
    co_return;
  }
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLineup>();
  request.teamIndex = co_await store->GetSelectedHeroTeamAsync();
  request.equipIndex = setList;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) {
    if (UIPopUpManagerLink* popUps = EditorPopUps()) popUps->Hide(Name);
    co_return;
  }
  // Team, index and completion are copied into the coroutine before the long wait, so the steps
  // after the answer do not need the popup to be alive.
  const int32_t teamIndex = request.teamIndex;
  const std::vector<int32_t> team = setList;
  const std::function<void()> onComplete = self ? _onComplete : nullptr;
  ResponseCode answered = ResponseCode::Fail;
  auto pending = client->CallProtocolAsync<RES_OutGame_Hero_SetLineup>(
      *root, [&answered](ResponseCode code, std::optional<RES_OutGame_Hero_SetLineup>) { answered = code; },
      NetworkDefine::LoadingType::Full);
  co_await std::move(pending);
  UIPopUpManagerLink* popUps = EditorPopUps();
  // On a failure the completion does not run and the store keeps its old team, which the next
  // OnEnable reads again.
  if (answered != ResponseCode::Success) {
    if (popUps) popUps->Hide(Name);
    co_return;
  }
  // The team is kept before the caller's completion runs, so the completion reads the new team.
  if (UserSecureDataManager* keys = EditorStore()) keys->SetCurrentHeroTeam(teamIndex, team);
  if (onComplete) onComplete();
  if (popUps) popUps->Hide(Name);
  // The lobby's refreshes come last, after the store has the new team. Outside the lobby there is
  // no MainMenu and nothing more to do.
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) co_return;
  if (lobby->HasAutoPlayActorsViewer()) lobby->AutoPlay_RefreshToAotoPlayActor();
  if (lobby->ui_Top)
    if (auto* profile = dynamic_cast<UI_Top_Profile*>(lobby->ui_Top->ui_top_profile.Get())) profile->SetView();
}

// ---- the tutorial's finders ----

void UI_PopUp_StageStart_SelectHero::JumpScrollByItemKey(const std::string& key) {
  // Searches in the grid's present order, so the sort decides which of several heroes with this
  // key is found first. The row number is also the scroller's data index. Without a match the
  // scroller does not move.
  for (int32_t row = 0; row < CellDataSet.Count(); ++row) {
    const UI_PopUp_Heroes::ScrollCellData& cells = CellDataSet.Item(row);
    for (int32_t i = 0; i < cells.Count(); ++i) {
      const RecordPtr<MSP_HeroData>& hero = cells.Item(i);
      if (hero && hero->Key.str() == key) {
        if (ScrollView) ScrollView->JumpToDataIndex(row);
        return;
      }
    }
  }
}

Item_Hero* UI_PopUp_StageStart_SelectHero::GetInventoryItemUIByItemKey(const std::string& key) {
  // Looks through live cells and not the data set, so a hero whose row is scrolled out of view is
  // not found; JumpScrollByItemKey brings the row in first. Inactive cells are skipped, as they
  // may still hold the data of an earlier row.
  if (!ScrollView || !ScrollView->gameObject()) return nullptr;
  for (Item_Hero* cell : ScrollView->gameObject()->GetComponentsInChildren<Item_Hero>())
    if (cell->gameObject()->activeInHierarchy() && cell->data() && cell->data()->Key.str() == key) return cell;
  return nullptr;
}

}  // namespace halvane
