/*
 * Fills a recycled row of hero cells for several screens. Each SetData variant stores its click
 * handler and passes a small mark function to Fill, which switches the slots on or off, finds or
 * spawns a cell under each anchor, sets its basic view and then runs the mark. The row also keeps
 * its data index and the advance tab's target and lists. RefreshCellView uses that state to repeat
 * the fill with row data taken fresh from whichever screen is open.
 */
#include "ui/heroes/UI_Hero_HeroRow_5.h"

#include <algorithm>
#include <utility>

#include "engine/Templates.h"
#include "engine/ui/Layout.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemCells.h"

namespace halvane {

// The team is a list of indexes into the hub's hero set, so the record is first turned into its
// index. A hero the set does not hold (-1), a missing hub or a missing store all answer false.
bool IsTeamMember(const MSP_HeroData& hero) {
  Core* core = Core::Instance();
  if (!core) return false;
  const int32_t index = core->GetHeroDataIndex(hero);
  if (index == -1) return false;
  UserSecureDataManager* store = core->userSecureDataManager.Get();
  if (!store) return false;
  const std::vector<int32_t> team = store->GetCurrentHeroTeam();
  return std::find(team.begin(), team.end(), index) != team.end();
}

namespace {

// Compares addresses, so another record with the same UniqueID does not match. A null list holds
// nothing.
bool HoldsRecord(const UI_Hero_HeroRow_5::HeroList* list, const MSP_HeroData* hero) {
  return list && std::any_of(list->begin(), list->end(), [hero](const auto& h) { return h.get() == hero; });
}

// Compares ids, so a different record object for the same hero still matches. Null entries are
// skipped.
bool HoldsUniqueId(const UI_Hero_HeroRow_5::HeroList& list, const MSP_HeroData& hero) {
  return std::any_of(list.begin(), list.end(),
                     [&hero](const auto& h) { return h && h->UniqueID == hero.UniqueID; });
}

}  // namespace

void UI_Hero_HeroRow_5::Awake() { ResolvePaths(); }

// The advance target belongs to the screen that filled the row, not to the recycled view.
void UI_Hero_HeroRow_5::OnDisable() { _materialItem = nullptr; }

void UI_Hero_HeroRow_5::ResolvePaths() {
  // Runs from Awake and again from every fill, so a row filled before its Awake still has its
  // slots. Once either list is filled, later calls change nothing.
  if (!Slots.empty() || !ItemParents.empty()) return;
  for (const std::string& path : slotPaths) {
    engine::Transform* t = transform()->Find(path);
    // A path that is not found still adds a null entry. Slots, ItemParents and the row's heroes
    // are matched by position, so leaving one out would shift every later column.
    Slots.emplace_back(t ? t->gameObject() : nullptr);
  }
  for (const std::string& path : parentPaths) ItemParents.emplace_back(transform()->Find(path));
}

// Reuses the first hero cell already under the anchor, so repeated fills do not stack cells. Null
// means there is no anchor, no cell could be spawned, or the spawned piece has no Item_Hero.
Item_Hero* UI_Hero_HeroRow_5::SpawnPiece(engine::Transform* parent, std::string_view cellTemplate) {
  if (!parent) return nullptr;
  for (int32_t i = 0; i < parent->childCount(); ++i)
    if (auto* cell = parent->GetChild(i)->GetComponent<Item_Hero>()) {
      cell->gameObject()->SetActive(true);
      return cell;
    }
  engine::Transform* piece = SpawnRowCell(parent, cellTemplate);
  return piece ? piece->GetComponent<Item_Hero>() : nullptr;
}

void UI_Hero_HeroRow_5::DespawnPiece(engine::Transform* parent) {
  if (!parent) return;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (!child->GetComponent<Item_Hero>()) continue;
    ReturnRowCell(child);
    // Stops at the first cell: SpawnPiece takes a new one only when the anchor has none, and the
    // child list may have changed after the return.
    return;
  }
}

void UI_Hero_HeroRow_5::SetSpacing(int32_t spacing) {
  if (spacing == -1) return;
  auto* layout = gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
  if (!layout) layout = gameObject()->GetComponentInChildren<engine::HorizontalLayoutGroup>();
  if (layout) layout->SetSpacing(static_cast<float>(spacing));
}

// Slots follow the count of entries, cells follow the heroes. With 5 entries of which the last 2
// are null, five slots show, three get a cell and two stay empty.
template <class Mark>
void UI_Hero_HeroRow_5::Fill(int32_t index, const UI_PopUp_Heroes::ScrollCellData& scrollData, Mark mark) {
  ResolvePaths();
  dataIndex = index;
  const int32_t count = scrollData.Count();
  for (size_t i = 0; i < Slots.size(); ++i)
    if (Slots[i]) Slots[i]->SetActive(static_cast<int32_t>(i) < count);
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(ItemParents.size()); ++i) {
    engine::Transform* parent = ItemParents[static_cast<size_t>(i)].Get();
    const RecordPtr<MSP_HeroData>& hero = scrollData.Item(i);
    if (!hero) {
      // A recycled row may still carry the cell of the hero it showed before, so an empty entry
      // has to send it back.
      DespawnPiece(parent);
      continue;
    }
    Item_Hero* cell = SpawnPiece(parent, cellTemplate);
    if (!cell) continue;
    const bool member = IsTeamMember(*hero);
    cell->SetView(hero, true, member, true, _onClickExcept);
    // Marks go on after SetView, so a mark function only changes what differs from the basic view.
    // Team membership is worked out once and handed on.
    mark(*cell, hero, member);
  }
}

void UI_Hero_HeroRow_5::SetData(int32_t index, const UI_PopUp_Heroes::ScrollCellData& scrollData,
                                Item_Hero::ClickHandler onClickExcept, const HeroList* selectedList,
                                int32_t spacing) {
  _onClickExcept = std::move(onClickExcept);
  SetSpacing(spacing);
  Fill(index, scrollData, [selectedList](Item_Hero& cell, const RecordPtr<MSP_HeroData>& hero, bool) {
    // With a null or empty list the mark is not touched at all, and the cell keeps what SetView
    // gave it.
    if (selectedList && !selectedList->empty())
      cell.SetView_isSelected(HoldsRecord(selectedList, hero.get()));
  });
}

void UI_Hero_HeroRow_5::SetData_Dissolution(int32_t index, const UI_PopUp_Heroes::ScrollCellData& scrollData,
                                            Item_Hero::ClickHandler onClickExcept,
                                            const HeroList* selectedList, int32_t spacing) {
  _onClickExcept = std::move(onClickExcept);
  SetSpacing(spacing);
  Fill(index, scrollData, [selectedList](Item_Hero& cell, const RecordPtr<MSP_HeroData>& hero, bool member) {
    if (member) cell.SetView_isCantSelect_Equipped(true);
    if (selectedList && !selectedList->empty())
      cell.SetView_isSelected(HoldsRecord(selectedList, hero.get()));
  });
}

// Leaves the spacing alone and takes the selection from team membership, so it needs no list from
// the caller.
void UI_Hero_HeroRow_5::SetData_StageStartPrepare(int32_t index,
                                                  const UI_PopUp_Heroes::ScrollCellData& scrollData,
                                                  Item_Hero::ClickHandler onClickExcept) {
  _onClickExcept = std::move(onClickExcept);
  Fill(index, scrollData,
       [](Item_Hero& cell, const RecordPtr<MSP_HeroData>&, bool member) { cell.SetView_isSelected(member); });
}

// The lists come by value, which lets RefreshCellView pass this row's own members: they are copied
// before the moves below overwrite them.
void UI_Hero_HeroRow_5::SetData_Advance(int32_t index, const UI_PopUp_Heroes::ScrollCellData& scrollData,
                                        Item_Hero::ClickHandler onClickExcept,
                                        RecordPtr<MSP_HeroData> advanceItem, HeroList selectedList,
                                        HeroList canSelectList, HeroList cantSelectList) {
  _onClickExcept = std::move(onClickExcept);
  _materialItem = std::move(advanceItem);
  _selectedList = std::move(selectedList);
  _canselectedList = std::move(canSelectList);
  _cantselectedList = std::move(cantSelectList);
  Fill(index, scrollData, [this](Item_Hero& cell, const RecordPtr<MSP_HeroData>& hero, bool member) {
    const MSP_HeroData& h = *hero;
    // The hero being advanced shows as selected but not selectable, and returns early so that none
    // of the list marks below reach it.
    if (_materialItem && _materialItem->UniqueID == h.UniqueID) {
      cell.SetView_isSelected(true);
      cell.SetView_isCanSelect(false);
      return;
    }
    const bool chosen = HoldsUniqueId(_selectedList, h);
    if (!_selectedList.empty()) cell.SetView_isSelected(chosen);
    // The can-select mark is set only once something is selected, and only on heroes not yet
    // chosen.
    if (!_canselectedList.empty() && !_selectedList.empty() && !chosen)
      cell.SetView_isCanSelect(HoldsUniqueId(_canselectedList, h));
    // Without a refusal list the only mark left is the small team sign.
    if (_cantselectedList.empty()) {
      if (member) cell.SetView_isCanSelect_EquippedSmall(true);
      return;
    }
    // Both refusal marks are cleared first, as only one of them is set again below.
    cell.SetView_isCantSelect(false);
    cell.SetView_isCantSelect_Equipped(false);
    const bool refused = HoldsUniqueId(_cantselectedList, h);
    // The order decides which mark wins: a refused hero that is both locked and in the team gets
    // the plain refusal, not the team one. A chosen hero that is neither locked nor in the team
    // gets no refusal even when the list holds it.
    if (h.IsLocked) {
      cell.SetView_isCantSelect(refused);
    } else if (member) {
      cell.SetView_isCantSelect_Equipped(refused);
    } else if (!chosen) {
      cell.SetView_isCantSelect(refused);
    }
  });
}

void UI_Hero_HeroRow_5::RefreshCellView() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps) return;
  // The heroes window comes first and ends the search while it is open, even if it has no advance
  // source or no row for this index. The row then stays as it is.
  if (popUps->CheckIsView(UI_PopUp_Heroes::Name)) {
    auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
    HeroRowSource* advance = window ? window->ui_PopUp_Heroes_Advance : nullptr;
    if (const UI_PopUp_Heroes::ScrollCellData* row = advance ? advance->GetRowData(dataIndex) : nullptr)
      SetData_Advance(dataIndex, *row, _onClickExcept, _materialItem, _selectedList, _canselectedList,
                      _cantselectedList);
    return;
  }
  if (popUps->CheckIsView(SelectHeroPopUp)) {
    auto* team = popUps->Get<HeroRowSource>(SelectHeroPopUp);
    // No selection list and -1 for the spacing: the refresh renews the cells and leaves the layout
    // untouched.
    if (const UI_PopUp_Heroes::ScrollCellData* row = team ? team->GetRowData(dataIndex) : nullptr)
      SetData(dataIndex, *row, _onClickExcept, nullptr, -1);
    return;
  }
  if (popUps->CheckIsView(StageStartPreparePopUp)) {
    auto* lineUp = popUps->Get<HeroRowSource>(StageStartPreparePopUp);
    if (const UI_PopUp_Heroes::ScrollCellData* row = lineUp ? lineUp->GetRowData(dataIndex) : nullptr)
      SetData_StageStartPrepare(dataIndex, *row, _onClickExcept);
  }
}

}  // namespace halvane
