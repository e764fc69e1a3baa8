/*
 * Runs the advance tab of the hero window, where a target hero and the materials it consumes are
 * picked and the grade-up is sent. SetView is the usual redraw: it refills the heroes from the
 * hub, RebuildGrid sorts and filters them into rows, and DrawPanel draws the target, its slots and
 * its consumables. DrawPanel also leaves the slot count, the candidate lists and the consumables
 * flag that grid clicks and the advance button test, so it must run after each change of choice. A
 * confirmed advance goes from the warning popup through the request to ApplyAdvance, which updates
 * the hub and opens the result.
 */
#include "ui/heroes/UI_PopUp_Heroes_Advance.h"

#include <algorithm>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "core/GameSoundManager.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "platform/CrashReporter.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"

namespace halvane {

namespace {

UIPopUpManagerLink* AdvancePopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

MSPManager* AdvanceBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

void AdvanceToast(std::string_view key) {
  if (UIPopUpManagerLink* popUps = AdvancePopUps())
    if (auto* info = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      info->Show(key, UI_PopUp_Heroes_Advance::ToastAlpha);
}

template <class T>
void AdvanceSetOn(const engine::Ref<T>& part, bool on) {
  // Game objects are switched directly, while components are switched through the object that
  // carries them. The test is made at compile time because a game object is used here without a
  // gameObject() call, and an unset reference is skipped.
  if (T* p = part.Get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      p->SetActive(on);
    else
      p->gameObject()->SetActive(on);
  }
}

// Returns null both when the balance data is not loaded and when the key is absent, so callers
// have a single case to test.
RecordPtr<MSP_Hero_Base> HeroBaseRow(const std::string& key) {
  MSPManager* balance = AdvanceBalance();
  if (!balance) return nullptr;
  const auto found = balance->Hero_Base().find(key);
  return found != balance->Hero_Base().end() ? found->second : nullptr;
}

// The value of a Hero_Base row at a grade; none when the row or the grade is missing.
std::optional<int32_t> HeroBaseAt(const std::string& key, int32_t grade) {
  // An empty result means the row or grade is missing, which differs from a stored 0.
  // IsAdvanceable relies on this: it logs the first and quietly refuses the second.
  const RecordPtr<MSP_Hero_Base> row = HeroBaseRow(key);
  return row ? UI_PopUp_Heroes_HeroDescription::ByGrade(*row, grade) : std::nullopt;
}

// Heroes are matched by UniqueID and not by pointer, because the hub can swap in a new record for
// the same hero, as ApplyAdvance does through SetHeroData.
bool SameHero(const RecordPtr<MSP_HeroData>& a, const MSP_HeroData& b) {
  return a && a->UniqueID == b.UniqueID;
}

bool Holds(const std::vector<RecordPtr<MSP_HeroData>>& list, const MSP_HeroData& hero) {
  return std::any_of(list.begin(), list.end(), [&hero](const auto& h) { return SameHero(h, hero); });
}

bool ListsType(const base::List<int32_t>& types, int32_t type) {
  return types && std::find(types->begin(), types->end(), type) != types->end();
}

int32_t HeroIndexOf(const MSP_HeroData& hero) {
  Core* core = Core::Instance();
  return core ? core->GetHeroDataIndex(hero) : -1;
}

// Answers false when the user store is missing or the index is -1, so a hero that the hub cannot
// find never counts as a team member.
bool InTeam(int32_t index) {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  if (!store || index == -1) return false;
  const std::vector<int32_t> team = store->GetCurrentHeroTeam();
  return std::find(team.begin(), team.end(), index) != team.end();
}

RecordPtr<MSP_Costume> CostumeOf(const MSP_HeroData& hero) { return FindCostume(hero.Key.str()); }

// The coloured grade name: "Name_Grade{g}" in the colour the grade-colour row holds at the grade.
std::string GradeName(int32_t grade) {
  // The uncoloured name is the fallback for each missing piece: no balance data, no colour row, no
  // colour list, or a grade outside it. The negative check must come before the cast to size_t,
  // where a negative grade would turn into a huge index.
  std::string text = GameUtils::I2Format("Name_Grade" + std::to_string(grade));
  MSPManager* balance = AdvanceBalance();
  if (!balance) return text;
  const auto row = balance->Game_Base().find("Game_Base_Common_Grade_Text_Color");
  if (row == balance->Game_Base().end() || !row->second || !row->second->Var_3) return text;
  const auto& colours = *row->second->Var_3;
  if (grade < 0 || static_cast<size_t>(grade) >= colours.size()) return text;
  return "<color=#" + colours[static_cast<size_t>(grade)].str() + ">" + text + "</color>";
}

// Power, the grade's maximum level, attack (middle of its pair, by the costume's ratios), defence
// and HP.
void StatColumn(const std::vector<engine::Ref<engine::TextMeshText>>& texts, const MSP_Status& status,
                int32_t maxLevel, const MSP_Costume* costume) {
  // The power shown is the sum of GetHeroPower over kinds 1, 2 and 3.
  float power = 0;
  for (int32_t kind : {1, 2, 3}) power += GetHeroPower(status, kind);
  const float melee = costume ? costume->MeleeAttackRatio : 0,
              range = costume ? costume->RangeAttackRatio : 0,
              magic = costume ? costume->MagicAttackRatio : 0;
  // The two attack figures are averaged as doubles; for example 100 and 140 show as 120.
  const double attack = (static_cast<double>(GetShowStatus_FinalATK(status, melee, range, magic, true)) +
                         GetShowStatus_FinalATK(status, melee, range, magic, false)) *
                        0.5;
  // The order of these values is the order of the text references, so the texts must be wired as
  // power, maximum level, attack, defence, HP. A shorter text list shows only the first values,
  // and texts past the fifth are left alone.
  const std::string values[] = {base::ToString(power, "N0"), std::to_string(maxLevel),
                                base::ToString(attack, "N0"),
                                base::ToString(status.GetStatus_Type_DEF_Base(0), "N0"),
                                base::ToString(status.GetStatus_Type_HP(0), "N0")};
  for (size_t i = 0; i < texts.size() && i < 5; ++i) UiText::SetLocalizeText(texts[i].Get(), values[i]);
}

int32_t MaxLevelOf(int32_t grade) { return HeroBaseAt("Hero_Base_MaxLevel", grade).value_or(0); }

// With onlyWhenOther set, an image that already holds this illustration is left alone. DrawPanel
// asks for that because it runs again on each pick, while the result popup always loads.
void LoadIllustration(engine::Image* image, const MSP_HeroData& hero, bool onlyWhenOther) {
  if (!image) return;
  const RecordPtr<MSP_Costume> costume = CostumeOf(hero);
  if (!costume) return;
  const std::string illust = costume->Illust_Icon.str();
  if (onlyWhenOther && !image->sprite().empty() && image->sprite() == illust) return;
  Core* core = Core::Instance();
  if (core && core->addressableAssetManager)
    core->addressableAssetManager->LoadAndAttachSpriteQueuing(image, illust, 10);
  else
    image->SetSprite(illust);  // no asset delivery: the address names the sprite
}

// The illustration as a square as large as the rectangle it sits in allows.
void SquareIllustration(engine::Image* image, engine::GameObject* frame) {
  if (!image || !frame) return;
  auto* outer = dynamic_cast<engine::RectTransform*>(frame->transform());
  auto* inner = dynamic_cast<engine::RectTransform*>(image->transform());
  if (!outer || !inner) return;
  const engine::Rect r = outer->rect();
  // The shorter side decides, so a frame of 300 by 500 gives a square of 300.
  const float side = std::min(r.width, r.height);
  inner->SetSizeDelta({side, side});
}

}  // namespace

// ---- the rules ----

bool UI_PopUp_Heroes_Advance::GradeOpen(int32_t grade) {
  const std::optional<int32_t> flag = HeroBaseAt("Hero_Base_MaxGrade", grade);
  return flag && *flag != 0;
}

// Decides which heroes the grid lists. Grade 1 is refused outright, then the flag at the hero's
// own grade must be non-zero, and last the hero must be below the top grade allowed for its
// costume. With a top of 6, a grade 5 hero passes and a grade 6 hero does not. Missing balance
// rows are logged and refuse the hero.
bool UI_PopUp_Heroes_Advance::IsAdvanceable(const MSP_HeroData& hero) {
  if (hero.Grade == 1) return false;
  const std::optional<int32_t> flag = HeroBaseAt("Hero_Base_MaxGrade", hero.Grade);
  if (!flag) {
    GameUtils::Error("UI_PopUp_Heroes_Advance / Hero_Base_MaxGrade has no grade " +
                     std::to_string(hero.Grade));
    return false;
  }
  if (*flag == 0) return false;
  const RecordPtr<MSP_Costume> costume = CostumeOf(hero);
  // The limit is looked up by the costume's own grade, not by the hero's current one, so two
  // heroes of equal grade can have different tops.
  const std::optional<int32_t> top =
      costume ? HeroBaseAt("Hero_Base_MaxUpgrade", costume->Grade) : std::optional<int32_t>();
  if (!top) {
    GameUtils::Error("UI_PopUp_Heroes_Advance / Hero_Base_MaxUpgrade has no grade for " + hero.Key.str());
    return false;
  }
  return hero.Grade < *top;
}

// The row is keyed by the grade the hero has now, not the one it will reach: advancing from grade
// 3 reads "Hero_Base_Upgrade_Grade3". A missing row is logged and returned as null, which
// DrawPanel accepts.
RecordPtr<MSP_Hero_Base> UI_PopUp_Heroes_Advance::RequirementRow(int32_t grade) {
  const std::string key = "Hero_Base_Upgrade_Grade" + std::to_string(grade);
  RecordPtr<MSP_Hero_Base> row = HeroBaseRow(key);
  if (!row) GameUtils::Error("UI_PopUp_Heroes_Advance / no " + key);
  return row;
}

// ---- activation and reset ----

void UI_PopUp_Heroes_Advance::Awake() {
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->SetDelegate(this);
  // Keys 1 to 3 are the slot types that SlotList knows, each starting with no picks.
  typeList = {{1, {}}, {2, {}}, {3, {}}};
}

// Starts the capacity request without waiting for it and resets the choice at once. When the
// answer comes, the request rebuilds and reloads the grid itself.
void UI_PopUp_Heroes_Advance::OnEnable() {
  SquareIllustration(standing_Hero.Get(), gameObject());
  Protocol_OutGame_GetHeroesSlotCount(0).Forget();
  InitializeHeroSet_WithOutReload();
  onEnabled = true;
}

void UI_PopUp_Heroes_Advance::OnDisable() {
  // These are the rows clicked since the tab was enabled. Each has its material mark cleared
  // before the list is dropped, since the scroller reuses row objects. A row clicked twice is
  // listed twice.
  for (const engine::Ref<UI_Hero_HeroRow_5>& row : tempCellView)
    if (UI_Hero_HeroRow_5* r = row.Get()) r->ClearMaterialItem();
  tempCellView.clear();
  if (UIPopUpManagerLink* popUps = AdvancePopUps()) popUps->Hide(Name);
  onEnabled = false;
}

// Drops the target, the picks and both candidate lists together, because the lists and picks only
// make sense for one target. The panel is not redrawn here; both callers follow with SetView(-1).
void UI_PopUp_Heroes_Advance::ClearChoiceAndRebuild() {
  AdvanceItem = nullptr;
  indexList.clear();
  canSelectList.clear();
  cantSelectList.clear();
  MaterialList.clear();
  typeList = {{1, {}}, {2, {}}, {3, {}}};
  RebuildGrid();
}

void UI_PopUp_Heroes_Advance::InitializeHeroSet_WithOutReload() {
  ClearChoiceAndRebuild();
  SetView(-1);
}

// Differs from the variant without reload by refreshing the visible rows right after the reset,
// before SetView draws the empty panel.
void UI_PopUp_Heroes_Advance::InitializeHeroSet() {
  ClearChoiceAndRebuild();
  RefreshRows();
  SetView(-1);
}

void UI_PopUp_Heroes_Advance::ReloadScrollView_Force() {
  RebuildGrid();
  ReloadGrid();
}

// Asks the server for the expansion count and the inventory rows, then works out the capacity.
// With no client, no answer or no inventory row, the old capacity stays and the grid is still
// drawn.
engine::Task<void> UI_PopUp_Heroes_Advance::Protocol_OutGame_GetHeroesSlotCount(int32_t tutorialCount) {
  engine::Ref<UI_PopUp_Heroes_Advance> self(this);
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  // Without an answer the grid is still drawn, at the capacity it had.
  const auto drawAsItWas = [this] {
    RebuildGrid();
    ReloadGrid();
  };
  if (!client || !core->mspManager) {
    drawAsItWas();
    co_return;
  }
  // The first flag marks user data, the others balance rows. The answer handler stores only the
  // balance rows; the expansion count is read from the user store further down.
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(true, base::Text(), base::Text("InventorySlotExpandCount_3"));
  list.emplace_back(false, base::Text("Inventory_Base"), base::Text("Inventory_Base_FullWarning"));
  list.emplace_back(false, base::Text("Inventory"), base::Text("Inventory_3"));
  bool answered = false;
  // The handler writes to a local of this coroutine, which stays alive because the request is
  // awaited before the function can return.
  auto reading = client->GetDataAsync(list, [&answered](const RES_General_GetData& answer) {
    answered = true;
    MSPManager* balance = AdvanceBalance();
    if (!balance) return;
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.balanceData && !entry.balanceData->empty())
        balance->SetRowFromBytes(entry.schema.str(), entry.key.str(), *entry.balanceData);
  });
  co_await std::move(reading);
  // The tab may have been destroyed during the wait, so no member may be touched before this
  // check. The balance and core pointers are fetched afresh afterwards for the same reason.
  if (!self) co_return;
  MSPManager* balance = AdvanceBalance();
  RecordPtr<MSP_Inventory> row;
  if (balance)
    if (const auto found = balance->Inventory().find("Inventory_3"); found != balance->Inventory().end())
      row = found->second;
  if (!answered || !row) {
    if (answered) GameUtils::Error("UI_PopUp_Heroes_Advance / mspManager.Inventory Inventory_3 is null");
    drawAsItWas();
    co_return;
  }
  core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  const int64_t steps = store ? store->GetData_Int("InventorySlotExpandCount_3", 0) : 0;
  // A base of 50 with 3 steps of 5 and no tutorial slots gives 65. The sum is made in 64 bits so
  // that large counts reach the clamp instead of wrapping, and the clamp keeps the later cast in
  // range.
  const int64_t slots = int64_t{row->BaseInventoryCount} + steps * row->BuyInventoryCount + tutorialCount;
  _slotCount = static_cast<int32_t>(std::clamp<int64_t>(slots, 0, 100000));
  RebuildGrid();
  ReloadGrid();
}

// ---- the grid ----

void UI_PopUp_Heroes_Advance::OnSortButtonClicked(int32_t type) {
  // The argument is a button number, not a HeroSortType value: 0 means level here, while the
  // enum's 0 is Grade. A cast would swap the two orders.
  _sortType = type == 0 ? HeroSortType::Level : HeroSortType::Grade;
  SetSortButtons();
  RebuildGrid();
  ReloadGrid();
}

void UI_PopUp_Heroes_Advance::SetSortButtons() {
  AdvanceSetOn(Btn_Sort_Grade, _sortType == HeroSortType::Grade);
  AdvanceSetOn(Btn_Sort_Level, _sortType == HeroSortType::Level);
}

// Sorts heroDataList, narrows it to advanceable heroes and builds the rows from it. The narrowing
// replaces the list, so a hero filtered out comes back only when SetView refills it from the hub.
// It also switches the scroller on or off, so it must run before ReloadGrid, which ignores an
// inactive list.
void UI_PopUp_Heroes_Advance::RebuildGrid() {
  // Under the grade order equal heroes stand by level, highest first.
  if (_sortType == HeroSortType::Grade) UI_PopUp_Heroes::SortHeroes(heroDataList, HeroSortType::Level);
  UI_PopUp_Heroes::SortHeroes(heroDataList, _sortType);
  HeroSet advanceable;
  // indexList is filled in the same pass as the filtered set, so it holds the same heroes in the
  // same sorted order.
  indexList.clear();
  for (const auto& [index, hero] : heroDataList)
    if (hero && IsAdvanceable(*hero)) {
      advanceable[index] = hero;
      indexList.push_back(index);
    }
  heroDataList = std::move(advanceable);
  // Shows advanceable heroes against the whole capacity, not all owned heroes: 12 of them with 50
  // slots read as 12/50.
  if (engine::TextMeshText* text = countText.Get())
    UiText::SetLocalizeText(text, std::to_string(indexList.size()) + "/" + std::to_string(_slotCount));
  if (engine::RecyclingScroller* list = ScrollView.Get()) list->gameObject()->SetActive(!indexList.empty());
  AdvanceSetOn(text_inventoryEmpty, indexList.empty());
  UI_PopUp_Heroes::BuildRows(heroDataList, _slotCount, CellDataSet);
}

// Makes the scroller read all its data again, which is needed when rows or their number change.
// RefreshRows only updates the rows now on view.
void UI_PopUp_Heroes_Advance::ReloadGrid() {
  engine::RecyclingScroller* list = ScrollView.Get();
  if (!list || !list->gameObject()->activeInHierarchy()) return;
  list->SetDelegate(this);
  list->ReloadData(0);
}

void UI_PopUp_Heroes_Advance::RefreshRows() {
  engine::RecyclingScroller* list = ScrollView.Get();
  if (list && list->gameObject()->activeInHierarchy()) list->RefreshActiveCellViews();
}

// ---- the chosen hero's panel ----

void UI_PopUp_Heroes_Advance::SetView(int32_t selected) {
  Core* core = Core::Instance();
  if (selected != -1 && core) {
    const auto found = core->HeroesDataSet().find(selected);
    if (found != core->HeroesDataSet().end()) AdvanceItem = found->second;
  }
  // The hub's set is copied entry by entry because RebuildGrid sorts and filters its list, which
  // must not disturb the hub's own.
  heroDataList.clear();
  if (core)
    for (const auto& [index, hero] : core->HeroesDataSet()) heroDataList[index] = hero;
  RebuildGrid();
  DrawPanel();
}

// Returns null for a type outside 1 to 3. The callers dereference the result unchecked, so they
// must pass one of those three.
std::vector<engine::Ref<Item_Hero>>* UI_PopUp_Heroes_Advance::SlotList(int32_t type) {
  switch (type) {
    case 1:
      return &selectedHero_type1;
    case 2:
      return &selectedHero_type2;
    case 3:
      return &selectedHero_type3;
    default:
      return nullptr;
  }
}

// Redraws the panel from the target and picks, and recomputes what the click handlers test: count,
// the candidate lists and isMaterialOn. All cells are hidden first, so slots of an earlier target
// cannot remain.
void UI_PopUp_Heroes_Advance::DrawPanel() {
  // DrawSlots adds to this once per slot type, so it has to restart at zero on each redraw or the
  // advance button would wait for too many picks.
  count = 0;
  for (int32_t type : {1, 2, 3})
    for (const engine::Ref<Item_Hero>& cell : *SlotList(type)) AdvanceSetOn(cell, false);
  for (const engine::Ref<Item_Item>& cell : selectedItem) AdvanceSetOn(cell, false);
  if (!AdvanceItem) {
    AdvanceSetOn(item_AdvanceNull, true);
    AdvanceSetOn(selectedHero, false);
    AdvanceSetOn(standing_Hero, false);
    AdvanceSetOn(text_Warning, false);
    RefreshRows();
    return;
  }
  const RecordPtr<MSP_HeroData> chosen = AdvanceItem;
  const int32_t grade = chosen->Grade;
  AdvanceSetOn(item_AdvanceNull, false);
  engine::Ref<UI_PopUp_Heroes_Advance> self(this);
  if (Item_Hero* cell = selectedHero.Get()) {
    cell->gameObject()->SetActive(true);
    // Tapping the target's own cell cancels the whole choice. The callback holds a reference it
    // checks, since the cell can outlive the tab.
    cell->SetView(chosen, false, false, false, [self](const RecordPtr<MSP_HeroData>&) {
      if (UI_PopUp_Heroes_Advance* tab = self.Get()) {
        tab->InitializeHeroSet();
        tab->ReloadGrid();
      }
      return true;
    });
  }
  AdvanceSetOn(standing_Hero, true);
  LoadIllustration(standing_Hero.Get(), *chosen, true);

  Core* core = Core::Instance();
  const RecordPtr<MSP_Hero_Base> row = RequirementRow(grade);
  if (row) {
    // Splits the hub's heroes into candidates and the rest. A candidate is unlocked, of the
    // target's grade, outside the team and, with sameKey, of the target's key. Both lists are
    // cleared on each call, so when a row lists types 1 and 2, the split made for type 2 is the
    // one that stays.
    const auto rebuild = [&](bool sameKey) {
      canSelectList.clear();
      cantSelectList.clear();
      if (!core) return;
      for (const auto& [index, hero] : core->HeroesDataSet()) {
        if (!hero) continue;
        const bool fits = !hero->IsLocked && hero->Grade == grade && (!sameKey || hero->Key == chosen->Key) &&
                          !InTeam(index);
        (fits ? canSelectList : cantSelectList).push_back(hero);
      }
    };
    if (ListsType(row->Var_1, 1)) {
      // Type 1 takes its slot count from the first entry of Var_2, type 2 from HeroCnt, and type 3
      // from the length of DHeroCnt.
      DrawSlots(1, row->Var_2 && !row->Var_2->empty() ? (*row->Var_2)[0] : 0);
      rebuild(false);
    }
    if (ListsType(row->Var_1, 2)) {
      DrawSlots(2, row->HeroCnt);
      rebuild(true);
    }
    if (ListsType(row->Var_1, 3)) DrawSlots(3, static_cast<int32_t>(base::Items(row->DHeroCnt).size()));
  }

  // Starts as true, so a grade that asks for no consumables never blocks the advance. A single
  // short item turns it off.
  isMaterialOn = true;
  // A first key of "0" means that the grade needs no consumables.
  if (row && row->ItemKey && !row->ItemKey->empty() && (*row->ItemKey)[0].str() != "0") {
    UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
    const auto& keys = *row->ItemKey;
    const auto& counts = base::Items(row->ItemCnt);
    if (keys.size() > selectedItem.size())
      GameUtils::Error("UI_PopUp_Heroes_Advance / " + row->Key.str() +
                       " asks more consumables than the tab shows");
    for (size_t i = 0; i < keys.size(); ++i) {
      const double need = i < counts.size() ? counts[i] : 0;
      const double owned = store ? store->GetData_Double(keys[i].str(), 0) : 0;
      // The shortage is judged before the cell is looked up, so an item with no cell to show it
      // still blocks the advance. Owning exactly the needed amount is enough: 20 of 20 passes and
      // 19 of 20 does not.
      if (owned < need) isMaterialOn = false;
      Item_Item* cell = i < selectedItem.size() ? selectedItem[i].Get() : nullptr;
      if (!cell) continue;
      auto item = std::make_shared<MSP_ItemData>();
      item->Key = keys[i];
      item->Schema = std::string("Item_ETC");
      item->Count = need;
      cell->gameObject()->SetActive(true);
      cell->SetView(item, false, nullptr);
      cell->SetView_isCountPreview({static_cast<float>(owned), static_cast<float>(need)}, "/");
      cell->SetView_isdisablePanelOn(owned < need);
    }
  }

  // Warns when a pick has a higher level than the target, such as a level 25 material for a level
  // 10 hero. It does not stop the advance.
  const bool higher = std::any_of(MaterialList.begin(), MaterialList.end(),
                                  [&chosen](const auto& m) { return m && m->Level > chosen->Level; });
  AdvanceSetOn(text_Warning, higher);
  RefreshRows();
}

// Needs a target, since the empty slots are drawn from it. First each slot is drawn as empty, then
// the picks are drawn over the leading ones: with 3 slots and 2 picks, the third stays empty.
void UI_PopUp_Heroes_Advance::DrawSlots(int32_t type, int32_t slots) {
  std::vector<engine::Ref<Item_Hero>>& cells = *SlotList(type);
  if (slots > static_cast<int32_t>(cells.size()))
    GameUtils::Error("UI_PopUp_Heroes_Advance / grade " + std::to_string(AdvanceItem->Grade) + " asks " +
                     std::to_string(slots) + " slots of type " + std::to_string(type) + ", the tab holds " +
                     std::to_string(cells.size()));
  // Slots beyond the cells the tab has are logged and dropped, and they are not added to count
  // either, so the advance button asks only for picks that can be shown.
  const int32_t drawn = std::clamp(slots, 0, static_cast<int32_t>(cells.size()));
  engine::Ref<UI_PopUp_Heroes_Advance> self(this);
  for (int32_t i = 0; i < drawn; ++i) {
    Item_Hero* cell = cells[static_cast<size_t>(i)].Get();
    // Counted even when the cell reference is unset, so the number of picks needed does not depend
    // on the cell being there.
    ++count;
    if (!cell) continue;
    cell->gameObject()->SetActive(true);
    cell->SetView(AdvanceItem, type, [self](const RecordPtr<MSP_HeroData>&) {
      if (UI_PopUp_Heroes_Advance* tab = self.Get()) tab->DrawPanel();
      return true;
    });
  }
  for (size_t i = 0; i < MaterialList.size() && static_cast<int32_t>(i) < drawn; ++i) {
    Item_Hero* cell = cells[i].Get();
    if (!cell) continue;
    cell->SetView(MaterialList[i], true, false, false, [self](const RecordPtr<MSP_HeroData>& hero) {
      if (UI_PopUp_Heroes_Advance* tab = self.Get()) {
        tab->Unpick(hero);
        tab->SetView(-1);
      }
      return true;
    });
  }
}

// Removes the hero from MaterialList and from the per-type list, which must stay in step: the
// first is what is shown and counted, the second is what MakeRequest sends. The search stops at
// the first match because a pick is filed under one type only.
void UI_PopUp_Heroes_Advance::Unpick(const RecordPtr<MSP_HeroData>& hero) {
  if (!hero) return;
  std::erase_if(MaterialList, [&hero](const auto& m) { return SameHero(m, *hero); });
  for (int32_t type : {1, 2, 3}) {
    HeroList& list = typeList[type];
    const auto at =
        std::find_if(list.begin(), list.end(), [&hero](const auto& m) { return SameHero(m, *hero); });
    if (at != list.end()) {
      list.erase(at);
      break;
    }
  }
}

// ---- picks ----

bool UI_PopUp_Heroes_Advance::OnGridHeroClicked(const RecordPtr<MSP_HeroData>& hero, UI_Hero_HeroRow_5* row) {
  if (!hero) return true;
  // A type is in use when its first cell is active, which DrawPanel set on its last run. The pick
  // is filed under the first such type.
  const auto shown = [this](int32_t type) {
    const std::vector<engine::Ref<Item_Hero>>& cells = *SlotList(type);
    return !cells.empty() && cells[0].Get() && cells[0]->gameObject()->activeSelf();
  };
  if (!AdvanceItem) {
    AdvanceItem = hero;
  } else if (SameHero(AdvanceItem, *hero)) {
    InitializeHeroSet();
  } else if (InTeam(HeroIndexOf(*hero))) {
    AdvanceToast(TeamHeroKey);
  } else if (Holds(MaterialList, *hero)) {
    // SetView at the end of this method redraws the panel, so the slot is emptied without a
    // separate call.
    Unpick(hero);
  } else if (static_cast<int32_t>(MaterialList.size()) >= count) {
    AdvanceToast(SlotsFullKey);
  } else if (Holds(canSelectList, *hero)) {
    MaterialList.push_back(hero);
    if (shown(1))
      typeList[1].push_back(hero);
    else if (shown(2))
      typeList[2].push_back(hero);
    else if (shown(3))
      typeList[3].push_back(hero);
  } else {
    AdvanceToast(hero->IsLocked ? LockedKey : NotSelectableKey);
  }
  if (row) {
    row->SetMaterialItem(AdvanceItem);
    tempCellView.emplace_back(row);
  }
  // Runs for refused taps as well as accepted ones, and brings the panel, count and candidate
  // lists in line with the choice.
  SetView(-1);
  return true;
}

void UI_PopUp_Heroes_Advance::OnSlotButtonClicked(int32_t index) {
  platform::CrashReporter& reporter = platform::CrashReporter::Instance();
  try {
    // The button number packs two values: 21 is type 2, position 1, the second slot of that type.
    const int32_t type = index / 10, position = index % 10;
    // The keys are set before the lists are touched, so a recorded exception carries the values
    // that led to it.
    reporter.SetCustomKey("index", std::to_string(index));
    reporter.SetCustomKey("typeList.Count", std::to_string(typeList.size()));
    reporter.SetCustomKey("(index / 10)", std::to_string(type));
    reporter.SetCustomKey("(index % 10)", std::to_string(position));
    const auto list = typeList.find(type);
    reporter.SetCustomKey("(typeList[index / 10].Count)",
                          std::to_string(list != typeList.end() ? list->second.size() : 0));
    // An unknown type or a position with no pick changes nothing, and the panel is simply redrawn.
    if (list != typeList.end() && position >= 0 && static_cast<size_t>(position) < list->second.size()) {
      // A copy of the pointer is kept because the entry is erased from the list while the hero is
      // still being used.
      const RecordPtr<MSP_HeroData> hero = list->second[static_cast<size_t>(position)];
      if (hero) {
        std::erase_if(MaterialList, [&hero](const auto& m) { return SameHero(m, *hero); });
        list->second.erase(list->second.begin() + position);
      }
    }
    SetView(-1);
  } catch (const std::exception& e) {
    reporter.RecordException("Exception", e.what());
  }
}

// ---- the advance ----

void UI_PopUp_Heroes_Advance::OnAdvanceButtonClicked() {
  if (!AdvanceItem) {
    AdvanceToast(NoTargetKey);
    return;
  }
  if (!isMaterialOn) {
    AdvanceToast(ShortItemsKey);
    return;
  }
  // The picks must fill the slots exactly, with count taken from the last DrawPanel.
  if (static_cast<int32_t>(MaterialList.size()) != count) {
    AdvanceToast(SlotsOpenKey);
    return;
  }
  UIPopUpManagerLink* popUps = AdvancePopUps();
  auto* warning = popUps ? popUps->ShowAndGet<UI_PopUp_Heroes_Advance_Warning>(
                               UI_PopUp_Heroes_Advance_Warning::Name, true)
                         : nullptr;
  if (!warning) return;
  engine::Ref<UI_PopUp_Heroes_Advance> self(this);
  warning->SetView(AdvanceItem, MaterialList, [self] {
    if (self) self->Protocol_OutGame_HeroesAdvance().Forget();
  });
}

REQ_OutGame_Hero_GradeUp UI_PopUp_Heroes_Advance::MakeRequest() {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_GradeUp>();
  // The server is addressed by hub indexes, not by the heroes' UniqueID; -1 stands for no target.
  request.heroIndex = AdvanceItem ? HeroIndexOf(*AdvanceItem) : -1;
  // Each hero once; one no longer in the hub's set (index -1) is left out.
  const auto indexes = [](const HeroList& heroes) {
    std::vector<int32_t> out;
    for (const RecordPtr<MSP_HeroData>& hero : heroes) {
      const int32_t index = hero ? HeroIndexOf(*hero) : -1;
      if (index != -1 && std::find(out.begin(), out.end(), index) == out.end()) out.push_back(index);
    }
    return out;
  };
  request.material_heroIndex_type1 = indexes(typeList[1]);
  request.material_heroIndex_type2 = indexes(typeList[2]);
  return request;
}

engine::Task<void> UI_PopUp_Heroes_Advance::Protocol_OutGame_HeroesAdvance() {
  // One request at a time: a second confirmation during the wait returns here, so the same
  // materials are not sent twice.
  if (!AdvanceItem || sending_) co_return;
  // Checks the grade to be reached, so a grade 5 hero needs grade 6 to be open. It comes before
  // sending_ is set, so returning here does not leave the tab blocked.
  if (!GradeOpen(AdvanceItem->Grade + 1)) {
    AdvanceToast(ComingSoonKey);
    co_return;
  }
  const REQ_OutGame_Hero_GradeUp request = MakeRequest();
  sending_ = true;
  engine::Ref<UI_PopUp_Heroes_Advance> self(this);
  auto sending = CallProtocolAsync<RES_OutGame_Hero_GradeUp>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  // Cleared before the answer is judged, so that the player can try again after a refusal.
  sending_ = false;
  if (code != NetworkDefine::ResponseCode::Success || !body || !body->isSuccess) co_return;
  ApplyAdvance(*body);
}

// Puts the server's answer into the hub. An answer that does not decode is logged and changes
// nothing, so the new hero is never half applied.
void UI_PopUp_Heroes_Advance::ApplyAdvance(const RES_OutGame_Hero_GradeUp& answer) {
  Core* core = Core::Instance();
  if (!core || !AdvanceItem || !answer.heroData) return;
  const std::optional<MSP_HeroData> decoded = serialization::Decode<MSP_HeroData>(*answer.heroData);
  if (!decoded) {
    GameUtils::Error("UI_PopUp_Heroes_Advance / heroData does not decode");
    return;
  }
  // The old record and the picks are held in locals, so the result popup receives them whatever
  // the calls below do to the tab's fields.
  const RecordPtr<MSP_HeroData> before = AdvanceItem;
  const HeroList materials = MaterialList;
  auto now = std::make_shared<MSP_HeroData>(*decoded);
  // The index is looked up through the old record, as the new one is not in the hub yet.
  core->SetHeroData(HeroIndexOf(*before), now);
  if (auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get())) {
    std::vector<REQ_General_GetData_Control> gold;
    gold.emplace_back(true, base::Text(), base::Text("Item_ETC_Gold"));
    client->GetDataAsync(gold, [](const RES_General_GetData&) {}).Forget();
  }
  if (UIPopUpManagerLink* popUps = AdvancePopUps())
    if (auto* result =
            popUps->ShowAndGet<UI_PopUp_Heroes_Advance_Result>(UI_PopUp_Heroes_Advance_Result::Name, true))
      result->SetView(before, now, materials);
  core = Core::Instance();
  if (!core) return;
  // The materials leave the hub only after the result popup has opened, because its SetView looks
  // up their indexes to see whether one was in the team. Removed earlier, they would give -1 and
  // the released camp popup would not show.
  core->RemoveHeroData(answer.removeHeroIndexList);
  for (const auto& [tab, slot, bytes] : answer.EquipmentItemDataset)
    if (bytes) core->SetEquipmentData(tab, slot, *bytes);
  UserSecureDataManager* store = core->userSecureDataManager.Get();
  // Each amount goes to the hub and to the user store; the store is where DrawPanel reads the
  // owned amounts, so without it the next advance would be judged on old numbers.
  for (const auto& [key, amount] : answer.EtcItemDataset) {
    core->SetEquipmentData(key, amount);
    if (store) store->SetData(key, amount);
  }
  if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) bar->UpdateViewAsync();
}

// ---- the tutorial's finders ----

void UI_PopUp_Heroes_Advance::JumpScrollByItemKey(int32_t index) {
  for (int32_t row = 0; row < CellDataSet.Count(); ++row) {
    const auto& cells = CellDataSet.Item(row);
    for (int32_t i = 0; i < cells.Count(); ++i)
      if (cells.Item(i) && HeroIndexOf(*cells.Item(i)) == index) {
        if (engine::RecyclingScroller* list = ScrollView.Get()) list->JumpToDataIndex(row);
        return;
      }
  }
}

// Looks only at active cells, so a hero scrolled out of view gives null until JumpScrollByItemKey
// has brought its row in.
Item_Hero* UI_PopUp_Heroes_Advance::GetInventoryItemUIByItemKey(int32_t index) {
  engine::RecyclingScroller* list = ScrollView.Get();
  if (!list) return nullptr;
  for (Item_Hero* cell : list->gameObject()->GetComponentsInChildren<Item_Hero>(false))
    if (cell->gameObject()->activeInHierarchy() && cell->data() && HeroIndexOf(*cell->data()) == index)
      return cell;
  return nullptr;
}

// ---- the grid's source ----

int32_t UI_PopUp_Heroes_Advance::GetNumberOfCells(engine::RecyclingScroller&) { return CellDataSet.Count(); }

float UI_PopUp_Heroes_Advance::GetCellViewSize(engine::RecyclingScroller&, int32_t) {
  return UI_PopUp_Heroes::RowHeight;
}

// The pointer leads into CellDataSet, which RebuildGrid fills anew, so it must not be kept past
// the next rebuild.
const UI_PopUp_Heroes::ScrollCellData* UI_PopUp_Heroes_Advance::GetRowData(int32_t dataIndex) {
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return nullptr;
  return &CellDataSet.Item(dataIndex);
}

// Binds a reused row to its data and to the current choice. An index outside the grid returns the
// row unfilled, and a template of another type returns null.
engine::RecyclingCellView* UI_PopUp_Heroes_Advance::GetCellView(engine::RecyclingScroller& scroller,
                                                                int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Hero_HeroRow_5*>(scroller.GetCellView(rowTemplate));
  const UI_PopUp_Heroes::ScrollCellData* data = GetRowData(dataIndex);
  if (!row || !data) return row;
  engine::Ref<UI_PopUp_Heroes_Advance> self(this);
  engine::Ref<UI_Hero_HeroRow_5> heldRow(row);
  row->SetData_Advance(
      dataIndex, *data,
      [self, heldRow](const RecordPtr<MSP_HeroData>& hero) {
        return self ? self->OnGridHeroClicked(hero, heldRow.Get()) : true;
      },
      AdvanceItem, MaterialList, canSelectList, cantSelectList);
  row->gameObject()->SetActive(true);
  return row;
}

// ---- the confirmation ----

void UI_PopUp_Heroes_Advance_Warning::SetView(const RecordPtr<MSP_HeroData>& nowHeroData,
                                              const std::vector<RecordPtr<MSP_HeroData>>& heroList,
                                              std::function<void()> onComplete) {
  // Callback and materials are stored before the null check, so they are replaced even when there
  // is no hero to draw.
  _onComplete = std::move(onComplete);
  _heroList = heroList;
  if (!nowHeroData) return;
  const int32_t grade = nowHeroData->Grade;
  // Builds a stand-alone record for the preview, with the same key and level one grade up, so the
  // real hero is untouched until the server answers. Without stats its Status stays unset, and the
  // right column is drawn from an empty status.
  nextHeroData = std::make_shared<MSP_HeroData>();
  nextHeroData->Key = nowHeroData->Key;
  nextHeroData->Level = nowHeroData->Level;
  nextHeroData->Grade = grade + 1;
  nextHeroData->IsLocked = false;
  Core* core = Core::Instance();
  if (std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt)
    nextHeroData->Status = std::make_shared<MSP_Status>(
        stats->GetLocalHeroStatus(nowHeroData->Key.str(), nowHeroData->Level, grade + 1));
  const auto none = [](const RecordPtr<MSP_HeroData>&) { return true; };
  if (Item_Hero* cell = nowHero.Get()) cell->SetView(nowHeroData, false, false, false, none);
  if (Item_Hero* cell = nextHero.Get()) cell->SetView(nextHeroData, false, false, false, none);
  UiText::SetLocalizeText(nowHeroGrade.Get(), GradeName(grade));
  UiText::SetLocalizeText(nextHeroGrade.Get(), GradeName(grade + 1));

  // Old material cells go back to the pool before the new ones come.
  for (const engine::Ref<Item_Hero>& cell : itemList)
    if (Item_Hero* c = cell.Get()) ReturnRowCell(c->transform());
  itemList.clear();
  for (const RecordPtr<MSP_HeroData>& material : _heroList) {
    engine::Transform* piece =
        heroParentsPrefab.Get() ? SpawnRowCell(heroParentsPrefab.Get(), Item_Hero::TemplateName) : nullptr;
    Item_Hero* cell = piece ? piece->GetComponent<Item_Hero>() : nullptr;
    // Without a parent or a usable cell the material is skipped in the display only; _heroList
    // still holds it.
    if (!cell) continue;
    piece->gameObject()->SetActive(true);
    piece->SetLocalScale(engine::Vector3(1, 1, 1));
    itemList.emplace_back(cell);
    cell->SetView(material, true, false, false, none);
  }

  const RecordPtr<MSP_Costume> costume = CostumeOf(*nowHeroData);
  // The present hero is shown from its BaseStatus, while the preview has only the Status computed
  // above.
  StatColumn(statusList, nowHeroData->BaseStatus ? *nowHeroData->BaseStatus : MSP_Status{}, MaxLevelOf(grade),
             costume.get());
  StatColumn(statusList_Next, nextHeroData->Status ? *nextHeroData->Status : MSP_Status{},
             MaxLevelOf(grade + 1), costume.get());
}

// ---- the result ----

void UI_PopUp_Heroes_Advance_Result::SetView(const RecordPtr<MSP_HeroData>& prevHeroData,
                                             const RecordPtr<MSP_HeroData>& nowHeroData,
                                             const std::vector<RecordPtr<MSP_HeroData>>& materialList) {
  Core* core = Core::Instance();
  if (core && core->gameSoundManager)
    core->gameSoundManager->PlayFx(GameSoundManager::FX::Sfx_Outgame_HeroUpgrade);
  if (core)
    if (auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get()))
      client->Protocol_OutGame_InitHeroDataset().Forget();
  UIPopUpManagerLink* popUps = AdvancePopUps();
  if (popUps) popUps->Hide(UI_PopUp_Heroes_Advance_Warning::Name);
  SquareIllustration(standing_Hero.Get(), standingParent.Get());
  // Picking refuses team heroes, so this holds when a material joined the team after it was
  // picked. It relies on the materials still being in the hub.
  const bool fromTeam = std::any_of(materialList.begin(), materialList.end(),
                                    [](const auto& m) { return m && InTeam(HeroIndexOf(*m)); });
  if (fromTeam && popUps)
    if (auto* camp = popUps->ShowAndGet<UI_PopUp_Heroes_Advance_ReleasedCamp>(
            UI_PopUp_Heroes_Advance_ReleasedCamp::Name, true))
      camp->SetView(materialList);
  if (!prevHeroData || !nowHeroData) return;
  if (Item_Hero* cell = prevHero.Get()) cell->SetView(prevHeroData, false, false, false, nullptr);
  if (Item_Hero* cell = NowHero.Get()) cell->SetView(nowHeroData, false, false, false, nullptr);
  LoadIllustration(standing_Hero.Get(), *nowHeroData, false);
  if (MSPManager* balance = AdvanceBalance()) {
    const auto row = balance->Game_Base().find("Game_Base_Common_Grade_JewelImage");
    if (row != balance->Game_Base().end() && row->second && row->second->Var_2 && row->second->Var_3) {
      const auto& grades = *row->second->Var_2;
      // Var_2 and Var_3 are parallel lists: with grades 4, 5, 6, a grade 5 hero takes the second
      // name. The loop stops at the shorter list, and a grade that is not listed leaves the image
      // as it was.
      for (size_t i = 0; i < grades.size() && i < row->second->Var_3->size(); ++i)
        if (grades[i] == nowHeroData->Grade)
          if (engine::Image* image = jewelImage.Get()) {
            const std::string name = (*row->second->Var_3)[i].str();
            const GameUtils::SpritePtr icon = GameUtils::GetPropertyIcon(name);
            // If no icon is found, the name itself is used as the sprite.
            image->SetSprite(icon ? icon->path : name);
          }
    }
  }
  UiText::SetLocalizeText(prevHeroGrade.Get(), GradeName(prevHeroData->Grade));
  UiText::SetLocalizeText(nowHeroGrade.Get(), GradeName(nowHeroData->Grade));
  const RecordPtr<MSP_Costume> costume = CostumeOf(*nowHeroData);
  StatColumn(statusList, nowHeroData->BaseStatus ? *nowHeroData->BaseStatus : MSP_Status{},
             MaxLevelOf(nowHeroData->Grade), costume.get());
  StatColumn(statusList_prev, prevHeroData->BaseStatus ? *prevHeroData->BaseStatus : MSP_Status{},
             MaxLevelOf(prevHeroData->Grade), costume.get());
}

void UI_PopUp_Heroes_Advance_Result::OnCloseButtonClicked() {
  if (!Core::Instance()) return;
  UIPopUpManagerLink* popUps = AdvancePopUps();
  if (popUps) {
    popUps->Hide(UI_PopUp_Heroes_Advance::Name);
    // Leaving the tab and coming back rebuilds it from the reset state with the new data.
    if (auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name)) {
      window->OnTabButtonClicked(0);
      window->OnTabButtonClicked(3);
    }
  }
  // Comes last, after the tab behind has been rebuilt, so the new state is already in place when
  // the result goes away.
  HideSelf();
}

// ---- the released camp ----

void UI_PopUp_Heroes_Advance_ReleasedCamp::SetView(const std::vector<RecordPtr<MSP_HeroData>>& heroData) {
  // There is one cell, so each hero replaces the one before and the last in the list stays on
  // view. An empty list leaves the cell unchanged.
  for (const RecordPtr<MSP_HeroData>& hero : heroData)
    if (Item_Hero* cell = releasedHero.Get()) cell->SetView(hero, false, false, false, nullptr);
}

}  // namespace halvane
