/*
 * Builds and draws a scrolling catalogue of the costumes in the balance data, each previewed at
 * the highest grade and level it can reach. SetView collects the costumes and hands them to Build,
 * which produces one preview record per shown costume and pairs of cells: a grade heading followed
 * by the block of costumes under it. The scroller then pulls sizes and views by index from
 * CellDataSet, and each block row spawns one view per costume. The same record objects sit in the
 * cells and in mspheroDataList, which lets ReturnHeroDataItem step from one shown hero to its
 * neighbour.
 */
#include "ui/heroes/UI_PopUp_Heroes_Dictionary.h"

#include <algorithm>
#include <utility>

#include "battle/stats/CoreStats.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "core/StaticSet.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Reads the row's two lists as a lookup table: the value at the position where the grade stands in
// Var_1. Positions past the shorter list are ignored, the first match wins when a grade is listed
// twice, and a missing list or grade gives no value.
std::optional<int32_t> DictionaryParallel(const MSP_Hero_Base& row, int32_t grade) {
  if (!row.Var_1 || !row.Var_2) return std::nullopt;
  const auto& keys = *row.Var_1;
  const auto& values = *row.Var_2;
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
    if (keys[i] == grade) return values[i];
  return std::nullopt;
}

}  // namespace

// A listed 0 means the grade is already the end of its line, so the grade itself is returned. With
// Var_1 {3, 4} and Var_2 {5, 0}, grade 3 gives 5, grade 4 gives 4 and grade 6 gives none.
std::optional<int32_t> UI_PopUp_Heroes_Dictionary::MaxGrade(const MSP_Hero_Base& maxUpgrade, int32_t grade) {
  const std::optional<int32_t> to = DictionaryParallel(maxUpgrade, grade);
  if (!to) return std::nullopt;
  return *to == 0 ? grade : *to;
}

std::optional<int32_t> UI_PopUp_Heroes_Dictionary::MaxLevel(const MSP_Hero_Base& maxLevel, int32_t grade) {
  return DictionaryParallel(maxLevel, grade);
}

// Rounds up to whole lines: PerLine costumes take one line, PerLine + 1 take two. Zero is handled
// first because costumes - 1 is unsigned and would wrap to a huge count.
float UI_PopUp_Heroes_Dictionary::BlockHeight(size_t costumes) {
  if (costumes == 0) return LineHeight;
  return static_cast<float>((costumes - 1) / PerLine + 1) * LineHeight;
}

// Returns false at the first costume whose grade or level is not listed, with cells and records
// possibly half filled; a caller must discard both in that case.
bool UI_PopUp_Heroes_Dictionary::Build(const std::vector<RecordPtr<MSP_Costume>>& costumes,
                                       const MSP_Hero_Base& maxUpgrade, const MSP_Hero_Base& maxLevel,
                                       int32_t appVersion, std::vector<ScrollCellData>& cells,
                                       std::vector<RecordPtr<MSP_HeroData>>& records) {
  cells.clear();
  records.clear();
  std::vector<RecordPtr<MSP_Costume>> shown;
  // Drops null costumes here, so the sort and the loop below can dereference freely. A costume
  // with MinVersion 12 is left out at appVersion 11 and shown at 12.
  for (const RecordPtr<MSP_Costume>& costume : costumes)
    if (costume && costume->MinVersion <= appVersion) shown.push_back(costume);
  // Highest starting grade first; the stable sort keeps the incoming order among costumes of equal
  // grade.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a->Grade > b->Grade; });
  Core* core = Core::Instance();
  const std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  std::optional<int32_t> previous;
  for (const RecordPtr<MSP_Costume>& costume : shown) {
    const std::string key = costume->Key.str();
    const std::optional<int32_t> grade = MaxGrade(maxUpgrade, costume->Grade);
    if (!grade) {
      GameUtils::Error("UI_PopUp_Heroes_Dictionary / Hero_Base_MaxUpgrade has no grade " +
                       std::to_string(costume->Grade) + " of " + key);
      return false;
    }
    // The level is looked up for the reached grade, not the costume's own: a grade 3 costume that
    // ends at 5 takes the maximum level of grade 5.
    const std::optional<int32_t> level = MaxLevel(maxLevel, *grade);
    if (!level) {
      GameUtils::Error("UI_PopUp_Heroes_Dictionary / Hero_Base_MaxLevel has no grade " +
                       std::to_string(*grade) + " of " + key);
      return false;
    }
    auto hero = std::make_shared<MSP_HeroData>();
    hero->UniqueID = base::Text("dummy_" + key);
    hero->Key = base::Text(key);
    hero->Grade = *grade;
    hero->Level = *level;
    // Without stats the record still gets an empty status rather than a null one.
    hero->Status = stats ? std::make_shared<MSP_Status>(
                               static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(key, *level, *grade)))
                         : std::make_shared<MSP_Status>();
    records.push_back(hero);
    // Groups by the reached grade and compares only with the costume before, so starting grades 4
    // and 3 that both end at 5 share one block. The heading must be pushed before its block: the
    // lines below append to cells.back(), and GetCellView expects the block right after its
    // heading.
    if (!previous || *previous != *grade) {
      cells.push_back({Type::Boundary, *grade, {}, {}, BoundaryHeight});
      cells.push_back({Type::ItemList, *grade, {}, {}, 120});
      previous = grade;
    }
    cells.back().heroList.push_back(costume);
    cells.back().heroDataList.push_back(hero);
  }
  return true;
}

void UI_PopUp_Heroes_Dictionary::Awake() {
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->SetDelegate(this);
}

void UI_PopUp_Heroes_Dictionary::SetView() {
  dataList.clear();
  mspheroDataList.clear();
  CellDataSet.clear();
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return;
  const auto& base = balance->Hero_Base();
  const auto upgrade = base.find("Hero_Base_MaxUpgrade");
  const auto level = base.find("Hero_Base_MaxLevel");
  if (upgrade == base.end() || !upgrade->second || level == base.end() || !level->second) {
    GameUtils::Error(
        "UI_PopUp_Heroes_Dictionary / mspManager.Hero_Base Hero_Base_MaxUpgrade or MaxLevel is null");
    return;
  }
  for (const auto& [key, costume] : balance->Costume()) dataList.push_back(costume);
  // Build works on locals, so a failed build leaves CellDataSet and mspheroDataList empty instead
  // of half filled.
  std::vector<ScrollCellData> cells;
  std::vector<RecordPtr<MSP_HeroData>> records;
  if (!Build(dataList, *upgrade->second, *level->second, StaticSet::AppVersionCode, cells, records)) return;
  CellDataSet = std::move(cells);
  mspheroDataList = std::move(records);
  if (engine::RecyclingScroller* list = ScrollView.Get()) {
    // Set again ahead of the reload, so the reload does not depend on Awake having run.
    list->SetDelegate(this);
    list->ReloadData(0);
  }
}

// Finds the record itself in the list, not one with the same key, and wraps at both ends; a record
// that is not listed gives null.
RecordPtr<MSP_HeroData> UI_PopUp_Heroes_Dictionary::ReturnHeroDataItem(const RecordPtr<MSP_HeroData>& nowData,
                                                                       bool isNext) const {
  const auto found = std::find(mspheroDataList.begin(), mspheroDataList.end(), nowData);
  if (found == mspheroDataList.end() || !nowData) return nullptr;
  const auto size = static_cast<std::ptrdiff_t>(mspheroDataList.size());
  const std::ptrdiff_t at = found - mspheroDataList.begin();
  // Adding size before the modulo keeps the step back from going negative: with 3 records,
  // previous of 0 is (0 + 2) % 3 = 2, and next of 2 is 0.
  return mspheroDataList[static_cast<size_t>(isNext ? (at + 1) % size : (at + size - 1) % size)];
}

int32_t UI_PopUp_Heroes_Dictionary::GetNumberOfCells(engine::RecyclingScroller&) {
  return static_cast<int32_t>(CellDataSet.size());
}

float UI_PopUp_Heroes_Dictionary::GetCellViewSize(engine::RecyclingScroller&, int32_t dataIndex) {
  if (dataIndex < 0 || dataIndex >= static_cast<int32_t>(CellDataSet.size())) return 0;
  const ScrollCellData& cell = CellDataSet[static_cast<size_t>(dataIndex)];
  // The height follows the current number of costumes; the figure stored in the cell by Build is
  // not read here.
  return cell.type == Type::Boundary ? BoundaryHeight : BlockHeight(cell.heroList.size());
}

engine::RecyclingCellView* UI_PopUp_Heroes_Dictionary::GetCellView(engine::RecyclingScroller& scroller,
                                                                   int32_t dataIndex, int32_t) {
  if (dataIndex < 0 || dataIndex >= static_cast<int32_t>(CellDataSet.size())) return nullptr;
  const ScrollCellData& cell = CellDataSet[static_cast<size_t>(dataIndex)];
  if (cell.type == Type::ItemList) {
    auto* row = dynamic_cast<Item_HeroDictionaryRow*>(scroller.GetCellView(RowTemplate));
    if (!row) return nullptr;
    const bool any = !cell.heroList.empty();
    if (any) row->SetView(cell.heroList, cell.heroDataList);
    // Set both ways because the scroller reuses row views, and one hidden earlier must be shown
    // again.
    row->gameObject()->SetActive(any);
    return row;
  }
  auto* heading = dynamic_cast<Item_HeroDictionaryBoundary*>(scroller.GetCellView(BoundaryTemplate));
  if (!heading) return nullptr;
  // A heading has no costumes of its own, so it looks at the cell after it and hides when that
  // block is empty.
  const size_t next = static_cast<size_t>(dataIndex) + 1;
  const bool any = next < CellDataSet.size() && !CellDataSet[next].heroList.empty();
  if (any) heading->SetView(cell.grade);
  heading->gameObject()->SetActive(any);
  return heading;
}

void Item_HeroDictionaryBoundary::SetView(int32_t grade) {
  if (engine::Image* image = bg.Get()) image->color = GameUtils::GetBGColor(grade);
  UiText::I2Format(text.Get(), "Name_Grade" + std::to_string(grade));
}

void Item_HeroDictionaryRow::SetView(const std::vector<RecordPtr<MSP_Costume>>& costumes,
                                     const std::vector<RecordPtr<MSP_HeroData>>& records) {
  OutGamePools* pool = OutGamePools::Find();
  // A reused row still holds the pieces of its last block. Each goes back to the pool if the pool
  // spawned it and is destroyed otherwise, before the new ones are made.
  for (const engine::Ref<engine::GameObject>& item : itemList) {
    engine::GameObject* object = item.Get();
    if (!object) continue;
    if (pool && pool->IsSpawned(object->transform())) {
      pool->Despawn(object->transform());
    } else {
      engine::Destroy(object);
    }
  }
  itemList.clear();
  engine::Transform* parent = itemParent.Get() ? itemParent.Get() : transform();
  for (size_t i = 0; i < costumes.size(); ++i) {
    if (!costumes[i]) continue;
    engine::Transform* piece = nullptr;
    if (pool) {
      piece = pool->Spawn(ViewTemplate, true, parent);
    } else if (engine::GameObject* made =
                   engine::Instantiate("PopUpPools/" + std::string(ViewTemplate), parent)) {
      piece = made->transform();
    }
    auto* view = piece ? piece->GetComponent<Item_HeroDictionaryView>() : nullptr;
    if (!view) continue;
    piece->SetLocalScale(base::Vector3(1.1f, 1.1f, 1.1f));
    view->SetHeroData(*costumes[i]);
    // Costumes and records are paired by index, so a skipped null costume does not shift the rest.
    // A missing record becomes null, and a tap on a view without a record does nothing.
    view->SetMSPData(i < records.size() ? records[i] : nullptr);
    itemList.emplace_back(piece->gameObject());
  }
}

void Item_HeroDictionaryView::SetHeroData(const MSP_Costume& data) {
  Core* core = Core::Instance();
  const std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  // Falls back to the costume's own grade when there are no stats.
  maxGrade = stats ? stats->GetHeroMaxGrade(data.Key.str()) : data.Grade;
  MSP_HeroData shown;
  shown.Key = data.Key;
  shown.Grade = maxGrade;
  Item_HeroInfoView::SetHeroData(shown, data);
  // Darkened until the costume's first acquisition, owned now or not.
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // A missing store or a missing count reads as 0 and leaves the view dark; 1 or more lights it.
  const int32_t acquired = store ? store->GetData_Int("HeroAcquisitionCount_" + data.Key.str(), 0) : 0;
  SetDead(acquired <= 0);
}

engine::Task<void> Item_HeroDictionaryView::OnClickItem() {
  engine::Ref<Item_HeroDictionaryView> self(this);
  // The record is copied before the wait, because the view may be given another hero while the
  // fetch runs; the popup then still shows the one that was tapped.
  RecordPtr<MSP_HeroData> hero = heroData;
  if (!hero) co_return;
  Core* core = Core::Instance();
  if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    // A failed fetch still previews with what the balance store holds.
    auto fetching = client->GetPackageData_IngameHeroDataAsync({hero->Key.str()});
    co_await std::move(fetching);
  }
  // Fetched again after the wait, since the earlier pointer may no longer hold once the coroutine
  // resumes.
  core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (auto* detail =
          popUps ? popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true) : nullptr)
    detail->SetView(hero, true, 0);
  else
    GameUtils::Error("Item_HeroDictionaryView / no " + std::string(HeroDescriptionLink::PopUpName));
}

}  // namespace halvane
