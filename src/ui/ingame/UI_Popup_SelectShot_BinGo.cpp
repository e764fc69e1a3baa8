/*
 * Runs a board of spinning card cells from which the player picks several, then hands the picked
 * cards to the card manager and, if line rewards are on, opens a second popup paying one card per
 * completed line. Setting the view restores the saved offer or draws and saves a new one, then
 * starts the cells; the last cell's end unlocks input and starts the countdown. Cells report
 * clicks back to the board, which raises or lowers the other cells showing the same ability. The
 * last pick or the countdown finishes the choice, which clears the saved offer and runs the
 * completion callback before any reward opens.
 */
#include "ui/ingame/UI_Popup_SelectShot_BinGo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// The hub and its managers may be absent, so these lookups can return null and their users test
// the result before going on.
MSPManager* BoardStore() {
  Core* hub = Core::Instance();
  return hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
}

ShotSelectManagerLink* BoardCards() {
  Core* hub = Core::Instance();
  return hub ? hub->shotSelectManager.Get() : nullptr;
}

UserSecureDataManager* BoardUserData() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

void SetBoardText(const engine::Ref<engine::TextMeshText>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

engine::TextMeshText* BoardTextOf(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* o = parent ? parent->FindChild(name) : nullptr;
  return o ? o->GetComponent<engine::TextMeshText>() : nullptr;
}

// A key whose entry holds no row counts as missing. The empty optional keeps "no row" apart from a
// real group 0.
template <class Rows>
std::optional<int32_t> GroupByKey(const Rows& rows, const std::string& key) {
  const auto it = rows.find(key);
  if (it == rows.end() || !it->second) return std::nullopt;
  return it->second->Group;
}

// The Group column of a card's row, looked up by its row key; none without the row.
std::optional<int32_t> CardGroup(int32_t kind, int32_t index) {
  MSPManager* store = BoardStore();
  if (!store) return std::nullopt;
  const std::string suffix = std::to_string(index);
  switch (kind) {
    case 0:
      return GroupByKey(store->Shot_Type(), "Shot_Type_" + suffix);
    case 1:
      return GroupByKey(store->Shot_Flight(), "Shot_Flight_" + suffix);
    case 2:
      return GroupByKey(store->Shot_Bullet(), "Shot_Bullet_" + suffix);
    case 3:
      return GroupByKey(store->Buff_Choice(), "Buff_Choice_" + suffix);
    default:
      return std::nullopt;
  }
}

// The whole seconds of a ChoiceBuff_Base row's Var_1 (fraction dropped), times factor; none
// without the row.
std::optional<int32_t> ChoiceSeconds(std::string_view key, int32_t factor) {
  MSPManager* store = BoardStore();
  if (!store) return std::nullopt;
  const auto& rows = store->ChoiceBuff_Base();
  const auto it = rows.find(std::string(key));
  if (it == rows.end() || !it->second) return std::nullopt;
  // The fraction goes before the factor is applied: a Var_1 of 12.9 with factor 2 gives 24, not
  // 25.
  return static_cast<int32_t>(std::trunc(it->second->Var_1)) * factor;
}

bool InBattleRoyal() {
  InGame* inGame = InGame::Instance();
  return inGame && inGame->StageType == GameDefine::StageType::BattleRoyal;
}

// The saved offer when it holds a card for every cell: a list left by another choice (of
// another length) does not fit the board, and the board draws anew.
bool TakeSavedOffer(size_t cells, std::vector<int32_t>& kinds, std::vector<int32_t>& indexes) {
  UserSecureDataManager* store = BoardUserData();
  if (!store) return false;
  const auto saved = store->GetShotSelectableList();
  if (!saved.first || !saved.second || saved.first->empty()) return false;
  // Both lists must cover the cells. A longer list passes too, so readers bound their own index
  // instead of trusting the list's length. The output lists are written only on success.
  if (saved.first->size() < cells || saved.second->size() < cells) return false;
  kinds = *saved.first;
  indexes = *saved.second;
  return true;
}

void SaveOffer(const std::vector<int32_t>& kinds, const std::vector<int32_t>& indexes) {
  if (UserSecureDataManager* store = BoardUserData()) store->SetShotSelectableList(kinds, indexes);
}

void ClearOffer() {
  if (UserSecureDataManager* store = BoardUserData())
    store->SetShotSelectableList(base::List<int32_t>(), base::List<int32_t>());
}

void TakeBoardCard(int32_t kind, int32_t index) {
  // Cells left without a card by a short draw carry kind -1; they are passed over here without an
  // error.
  if (kind < 0 || kind > 3) return;
  if (ShotSelectManagerLink* cards = BoardCards(); !cards || !cards->SelectCardByIndex(kind, index))
    GameUtils::Error("UI_Popup_SelectShot_BinGo: the card " + std::to_string(kind) + "/" +
                     std::to_string(index) + " could not be taken");
}

// The result may refer to the fallback itself. Callers pass temporaries, so the value has to be
// used within the same expression and not kept as a reference.
template <class T>
const T& At(const std::vector<T>& list, size_t i, const T& fallback) {
  return i < list.size() ? list[i] : fallback;
}

// Every cell under `folder` that carries a board cell, in child order.
std::vector<engine::Ref<UI_Popup_SelectShot_ButtonSlotItem>> CellsUnder(engine::GameObject* folder) {
  std::vector<engine::Ref<UI_Popup_SelectShot_ButtonSlotItem>> cells;
  if (!folder) return cells;
  for (int32_t i = 0; i < folder->transform()->childCount(); ++i)
    if (auto* cell = folder->transform()
                         ->GetChild(i)
                         ->gameObject()
                         ->GetComponent<UI_Popup_SelectShot_ButtonSlotItem>())
      cells.emplace_back(cell);
  return cells;
}

}  // namespace

// ---- one cell ----

void UI_Popup_SelectShot_ButtonSlotItem::Awake() {
  // Children are found by name and each may be missing; the other methods test these references
  // before use. Only children of "Cells" that carry a slot item join the reel, in child order.
  engine::GameObject* self = gameObject();
  if (engine::GameObject* cells = self->FindChild("Cells"))
    for (int32_t i = 0; i < cells->transform()->childCount(); ++i)
      if (auto* cell =
              cells->transform()->GetChild(i)->gameObject()->GetComponent<UI_Popup_SelectShot_SlotItem>())
        slotItems.emplace_back(cell);
  if (engine::GameObject* bar = self->FindChild("Scrollbar"))
    Scrollbar = bar->GetComponent<engine::Scrollbar>();
  if (auto* t = BoardTextOf(self, "Text_Name")) Text_name = t;
  if (auto* t = BoardTextOf(self, "Text_Description")) Text_description = t;
  Obj_CantSelect = self->FindChild("Obj_CantSelect");
  if (auto* button = self->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnClickButton(); });
}

UI_Popup_SelectShot::SlotData UI_Popup_SelectShot_ButtonSlotItem::GetSlotData(int32_t type, int32_t index) {
  return UI_Popup_SelectShot::SlotData(type, index);
}

// Stops a spin left over from an earlier view, so that it does not go on writing into the texts
// and scrollbar.
void UI_Popup_SelectShot_ButtonSlotItem::ResetView() { tweener.Kill(); }

void UI_Popup_SelectShot_ButtonSlotItem::SetView(int32_t buttonIndex, int32_t type, int32_t index,
                                                 float animationDuration, float animationIterPerSec,
                                                 engine::Ease animationCurve,
                                                 std::function<void()> finishAction) {
  ButtonIndex = buttonIndex;
  TypeIndex = type;
  AbilityIndex = index;
  // The real card is entry 0, random fillers follow, and a copy of the card closes the reel, so
  // the reel begins and ends on the same card. With 6 slot items that is 1 card, 4 fillers and 1
  // copy.
  slotDatas.clear();
  slotDatas.push_back(GetSlotData(type, index));
  const int32_t cells = static_cast<int32_t>(slotItems.size());
  UI_Popup_SelectShot::SetRandomSlotData(slotDatas, cells - 2);
  if (cells >= 2) slotDatas.push_back(slotDatas.front());
  for (size_t i = 0; i < slotItems.size() && i < slotDatas.size(); ++i)
    UI_Popup_SelectShot::SetSlotItem(slotItems[i].Get(), slotDatas[i]);
  // A cell may still be barred from the last choice, and its texts may show the old card. Both are
  // reset before the spin; the description then stays empty until the reel stops.
  SetCantSelect(false);
  SetBoardText(Text_name, "");
  SetBoardText(Text_description, "");
  tweener.Kill();
  // Runs through the spin: the scrollbar is moved without raising its change event, and the name
  // text follows the entry passing by.
  auto onFraction = [this](float f) {
    if (Scrollbar) Scrollbar->SetValueWithoutNotify(f);
    if (slotDatas.empty()) return;
    SetBoardText(
        Text_name,
        slotDatas[UI_Popup_SelectShot::SpinEntry(f, static_cast<int32_t>(slotItems.size()), slotDatas.size())]
            .name);
  };
  // Puts the reel at its end position and writes the drawn card's texts and first slot item again,
  // replacing the last filler name. The finish action runs last, so the cell already shows its
  // result when the board reacts.
  auto onEnd = [this, finishAction = std::move(finishAction)] {
    if (Scrollbar) Scrollbar->SetValueWithoutNotify(1);
    if (!slotDatas.empty()) {
      SetBoardText(Text_name, slotDatas.front().name);
      SetBoardText(Text_description, slotDatas.front().description);
      if (!slotItems.empty()) UI_Popup_SelectShot::SetSlotItem(slotItems.front().Get(), slotDatas.front());
    }
    if (finishAction) finishAction();
  };
  tweener = UI_Popup_SelectShot::SpinTween(animationDuration, animationIterPerSec, animationCurve, this,
                                           std::move(onFraction), std::move(onEnd));
}

// Button clicks and number keys both come through here, so the overlay blocks either way of
// picking. The board sets itself as owner in its Awake; without an owner a click does nothing.
void UI_Popup_SelectShot_ButtonSlotItem::OnClickButton() {
  if (GetCantSelect()) return;
  if (UI_Popup_SelectShot_BinGo* owner = board.Get()) owner->Select(ButtonIndex);
}

// Redraws the cell after its card changed level. With keepMark only the icon of the first slot
// item is replaced, instead of refilling the whole item, so that a picked cell keeps its selected
// mark.
void UI_Popup_SelectShot_ButtonSlotItem::ShowCard(bool keepMark) {
  const UI_Popup_SelectShot::SlotData data = GetSlotData(TypeIndex, AbilityIndex);
  SetBoardText(Text_name, data.name);
  SetBoardText(Text_description, data.description);
  if (!slotItems.empty() && slotItems.front()) {
    UI_Popup_SelectShot_SlotItem* first = slotItems.front().Get();
    if (keepMark) {
      if (first->Image_Icon) first->Image_Icon->SetSprite(data.icon);
    } else {
      UI_Popup_SelectShot::SetSlotItem(first, data);
    }
  }
}

// Moves the cell to the next level of its card, because a twin was picked or a picked twin gave
// its level back. A negative kind from the manager means there is no next level; the cell then
// keeps its present card under the overlay.
void UI_Popup_SelectShot_ButtonSlotItem::LevelUp() {
  ShotSelectManagerLink* cards = BoardCards();
  const auto next =
      cards ? cards->GetNextLevelCard(TypeIndex, AbilityIndex) : std::pair<int32_t, int32_t>{-1, -1};
  if (next.first < 0) {
    // The card is at its highest level: a twin of it can no longer be picked.
    SetCantSelect(true);
    return;
  }
  TypeIndex = next.first;
  AbilityIndex = next.second;
  ShowCard(false);
  SetCantSelect(false);
}

// The reverse step, used when a twin's pick is taken back. The overlay is cleared after a
// successful step, since the cell once again holds a card that can be taken.
void UI_Popup_SelectShot_ButtonSlotItem::LevelDown() {
  ShotSelectManagerLink* cards = BoardCards();
  const auto previous =
      cards ? cards->GetPreviousLevelCard(TypeIndex, AbilityIndex) : std::pair<int32_t, int32_t>{-1, -1};
  if (previous.first < 0) {
    SetCantSelect(true);
    return;
  }
  TypeIndex = previous.first;
  AbilityIndex = previous.second;
  // A picked cell that is lowered stays picked.
  ShowCard(true);
  SetCantSelect(false);
}

// True when both cards are of one kind and their rows share a Group, that is, when they are levels
// of the same ability. A card without a row matches nothing, not even itself.
bool UI_Popup_SelectShot_ButtonSlotItem::CheckGroup(int32_t type, int32_t index) const {
  if (type != TypeIndex) return false;
  const auto mine = CardGroup(TypeIndex, AbilityIndex);
  const auto theirs = CardGroup(type, index);
  return mine && theirs && *mine == *theirs;
}

void UI_Popup_SelectShot_ButtonSlotItem::SetCantSelect(bool on) {
  if (Obj_CantSelect) Obj_CantSelect->SetActive(on);
}

// The overlay's own active flag is the stored state; there is no separate field. A cell built
// without the overlay object can therefore not be barred.
bool UI_Popup_SelectShot_ButtonSlotItem::GetCantSelect() const {
  return Obj_CantSelect && Obj_CantSelect->activeSelf();
}

// The mark on the first slot item is the cell's only record of being picked. SetSelectView reads
// it back to decide between picking and taking back.
void UI_Popup_SelectShot_ButtonSlotItem::SetSelected(bool on) {
  if (!slotItems.empty() && slotItems.front()) slotItems.front()->SetSelected(on);
}

bool UI_Popup_SelectShot_ButtonSlotItem::GetSelected() const {
  return !slotItems.empty() && slotItems.front() && slotItems.front()->GetSelected();
}

// Asks the card manager whether a further level exists and ignores the overlay, so the answer can
// differ from GetCantSelect. Without a manager it is true.
bool UI_Popup_SelectShot_ButtonSlotItem::CantSelect() const {
  ShotSelectManagerLink* cards = BoardCards();
  return !cards || cards->GetNextLevelCard(TypeIndex, AbilityIndex).first < 0;
}

// ---- the board ----

void UI_Popup_SelectShot_BinGo::Awake() {
  PopUpScript::Awake();
  engine::GameObject* root = gameObject();
  if (auto* t = BoardTextOf(root, "Text_Title")) Text_Title = t;
  if (auto* t = BoardTextOf(root, "Text_CountDown")) Text_Countdown = t;
  if (auto* t = BoardTextOf(root, "Text_RemainAbilities")) Text_RemainAbilities = t;
  ButtonSlotItems = CellsUnder(root->FindChild("Board"));
  for (const auto& cell : ButtonSlotItems) cell->board = this;
  // The layout decides the board's size: one card is drawn per cell.
  if (!ButtonSlotItems.empty()) cardCount = static_cast<int32_t>(ButtonSlotItems.size());
  // One spin group per row of cells; each row stops a little after the one above it.
  const size_t groups =
      (ButtonSlotItems.size() + static_cast<size_t>(groupSize) - 1) / static_cast<size_t>(groupSize);
  // The group count is rounded up so that a partly filled row still gets its timing: with a
  // groupSize of 3, 9 cells make 3 groups and 10 cells make 4. The durations then run 0.8, 1.0,
  // 1.2 seconds and so on.
  animationDurations.resize(groups);
  animationIterPerSec.assign(groups, 0.2f);
  animationCurves.assign(groups, engine::Ease::OutCubic);
  for (size_t g = 0; g < groups; ++g) animationDurations[g] = 0.8f + 0.2f * static_cast<float>(g);
  if (engine::GameObject* cancel = root->FindChild("Button_Cancel"))
    if (auto* button = cancel->GetComponent<engine::Button>())
      button->onClick.Subscribe([this] { Click_CancelButton(); });
}

void UI_Popup_SelectShot_BinGo::OnDisable() {
  _disposable.Dispose();
  keys_.Dispose();
}

// Line effects are borrowed from the pool and hang under this popup, so they are given back when
// it is destroyed.
void UI_Popup_SelectShot_BinGo::OnDestroy() { DespawnAllBingoEffects(); }

void UI_Popup_SelectShot_BinGo::ShowCallback() {
  const bool royal = InBattleRoyal();
  // A missing row leaves the countdown at its earlier value.
  if (auto seconds =
          royal ? ChoiceSeconds("ChoiceBuff_BattleRoyal_Time", 2) : ChoiceSeconds("ChoiceBuff_Raid_Time", 1))
    countdown = *seconds;
  keys_.Dispose();
  keys_ = engine::EveryUpdate([this](int64_t) {
    static constexpr engine::Key keys[] = {engine::Key::Keypad1, engine::Key::Keypad2, engine::Key::Keypad3};
    engine::InputActions& input = engine::InputActions::Current();
    // The keys map to the first three cells in order, and at most one press is handled per update.
    for (size_t k = 0; k < std::size(keys); ++k)
      if (input.GetKeyDown(keys[k])) {
        // A key presses the cell as its button does: a cell whose overlay is on stays unpicked.
        if (k < ButtonSlotItems.size() && ButtonSlotItems[k]) ButtonSlotItems[k]->OnClickButton();
        return;
      }
  });
  keys_.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_SelectShot_BinGo::SetView(int32_t count, std::function<void()> onComplete) {
  GetBingoAbilities = true;
  SetView_Detail(count, std::move(onComplete));
}

void UI_Popup_SelectShot_BinGo::SetView_WithoutBingo(int32_t count, std::function<void()> onComplete) {
  GetBingoAbilities = false;
  SetView_Detail(count, std::move(onComplete));
}

void UI_Popup_SelectShot_BinGo::ShowRemain() {
  if (Text_RemainAbilities)
    UiText::I2Format(Text_RemainAbilities.Get(), "UI_Popup_SelectShot_BinGo_Remain",
                     {TextValue(selectCount - static_cast<int32_t>(selectList.size()))});
}

void UI_Popup_SelectShot_BinGo::SetView_Detail(int32_t count, std::function<void()> onComplete) {
  // This clears the grid of picks as well as the effects, so a board shown again does not begin
  // with lines from the last choice.
  DespawnAllBingoEffects();
  selectCount = count;
  _onComplete = std::move(onComplete);
  _disposable.Dispose();
  nowAnimating = true;
  // ShowRemain works from selectCount and selectList, so both are set before it is called.
  selectList.clear();
  ShowRemain();
  if ((selectCount == 12 || selectCount == 9) && Text_Title)
    UiText::I2Format(Text_Title.Get(), "UI_Popup_SelectShot_BinGo_Title");
  if (Text_Countdown) Text_Countdown->gameObject()->SetActive(false);
  for (const auto& cell : ButtonSlotItems)
    if (cell) {
      cell->ResetView();
      cell->SetSelected(false);
    }
  if (!TakeSavedOffer(ButtonSlotItems.size(), typeList, indexList)) {
    typeList.clear();
    indexList.clear();
    if (ShotSelectManagerLink* cards = BoardCards())
      for (const auto& [kind, index] : cards->GetRandomCardPairs_Overlapped(cardCount)) {
        typeList.push_back(kind);
        indexList.push_back(index);
      }
    // Saved before the spin starts, so that the same cards are found again if the choice is
    // interrupted at any later point.
    SaveOffer(typeList, indexList);
  }
  const size_t cells = ButtonSlotItems.size();
  // With no cells, no spin would ever report its end, so the countdown is started directly.
  if (cells == 0) {
    RandomSlotAnimationComplete();
    return;
  }
  for (size_t i = 0; i < cells; ++i) {
    const size_t group = i / static_cast<size_t>(groupSize);
    std::function<void()> finish;
    // Only the last cell reports back. It belongs to the last group, whose spin is the longest, so
    // one callback is enough to tell that the board has stopped.
    if (i + 1 == cells) finish = [this] { RandomSlotAnimationComplete(); };
    // A short draw leaves its last cells without a card: they show the empty card.
    ButtonSlotItems[i]->SetView(static_cast<int32_t>(i), At(typeList, i, -1), At(indexList, i, -1),
                                At(animationDurations, group, 1.0f), At(animationIterPerSec, group, 0.2f),
                                At(animationCurves, group, engine::Ease::OutCubic), std::move(finish));
  }
}

void UI_Popup_SelectShot_BinGo::RandomSlotAnimationComplete() {
  if (Text_Countdown) {
    Text_Countdown->gameObject()->SetActive(true);
    Text_Countdown->SetText(std::to_string(countdown));
  }
  // The interval ticks once a second on unscaled time, so the countdown goes on while the stage is
  // paused. From 3 it shows 3, 2, 1, 0 and finishes on the third tick, with whatever has been
  // picked by then, possibly nothing.
  timer = static_cast<float>(countdown);
  _disposable.Dispose();
  _disposable = engine::Interval(
      1.0,
      [this](int64_t) {
        timer -= 1;
        if (Text_Countdown) Text_Countdown->SetText(std::to_string(static_cast<int32_t>(std::ceil(timer))));
        if (timer <= 0) {
          _disposable.Dispose();
          SelectFinish();
        }
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(this, engine::EndOn::Disable);
  nowAnimating = false;
}

// Toggles a pick. selectList has to change before SetSelectView, which refreshes the remaining
// count from it. Reaching selectCount finishes at once, so the last pick cannot be taken back.
void UI_Popup_SelectShot_BinGo::Select(int32_t index) {
  if (nowAnimating || index < 0 || index >= static_cast<int32_t>(ButtonSlotItems.size())) return;
  if (const auto it = std::find(selectList.begin(), selectList.end(), index); it != selectList.end()) {
    SetBingoEffect(index, false);
    selectList.erase(it);
    SetSelectView(index);
    return;
  }
  selectList.push_back(index);
  SetSelectView(index);
  SetBingoEffect(index, true);
  if (static_cast<int32_t>(selectList.size()) >= selectCount) SelectFinish();
}

void UI_Popup_SelectShot_BinGo::SetSelectView(int32_t index) {
  UI_Popup_SelectShot_ButtonSlotItem* c = ButtonSlotItems[static_cast<size_t>(index)].Get();
  if (!c) return;
  // The card is read before any cell changes, because all comparisons below are against the level
  // this cell holds now.
  const int32_t type = c->TypeIndex, ability = c->AbilityIndex;
  const bool was = c->GetSelected();
  c->SetSelected(!was);
  if (!was) {
    // Twins of the picked card go up one level, so picking one of them next gives the following
    // level and not the same card twice.
    for (const auto& p : ButtonSlotItems)
      if (p && p.Get() != c && p->CheckAbility(type, ability)) p->LevelUp();
  } else {
    // Example with cells A, B and C all at level 1 and higher levels free: picking A moves B and C
    // to 2, picking B moves C to 3. Taking back A lowers B to 1 and C to 2; B is picked, so raised
    // is 1 and A goes up to 2, level with C.
    int32_t raised = 0;
    for (const auto& p : ButtonSlotItems) {
      if (!p || p.Get() == c) continue;
      // Relies on AbilityIndex growing with the level inside one group: a larger index marks a
      // cell that stands above the card taken back.
      if (p->CheckGroup(type, ability) && p->AbilityIndex > ability) {
        p->LevelDown();
        if (p->GetSelected()) ++raised;
      } else if (p->CheckAbility(type, ability)) {
        // A twin at the highest level could not go up and was barred with its card unchanged. It
        // still equals this card, so freeing it is enough.
        p->SetCantSelect(false);
      }
    }
    // Each picked cell above the taken-back one gave back its level: the taken-back cell keeps it.
    for (int32_t i = 0; i < raised; ++i) c->LevelUp();
  }
  ShowRemain();
}

void UI_Popup_SelectShot_BinGo::SelectFinish() {
  // The marks are removed directly and not through SetSelectView, which would shift the levels of
  // the cells just before their cards are taken.
  for (const auto& cell : ButtonSlotItems)
    if (cell) cell->SetSelected(false);
  DespawnAllBingoEffects();
  // The copy keeps the line count right even if the completion callback starts a new view, which
  // empties selectList. Cards are taken in the order of picking, so a lower level comes before the
  // higher one of its twin.
  const std::vector<int32_t> picked = selectList;
  for (int32_t index : picked)
    if (const auto& cell = ButtonSlotItems[static_cast<size_t>(index)])
      TakeBoardCard(cell->TypeIndex, cell->AbilityIndex);
  // The saved offer has to be gone before the reward opens: the reward looks for a saved offer as
  // well and would otherwise give out the board's first cards.
  EndChoice();
  if (GetBingoAbilities) {
    const int32_t lines = CountLines(picked);
    if (lines > 0) {
      Core* hub = Core::Instance();
      auto* manager = hub ? dynamic_cast<UIPopUpManager*>(hub->uiPopUpManager.Get()) : nullptr;
      if (auto* reward = manager
                             ? manager->ShowAndGet<UI_Popup_GetShot_BinGo>(UI_Popup_GetShot_BinGo::Name, true)
                             : nullptr)
        reward->SetView(lines, nullptr);
      else
        GameUtils::Error("UI_Popup_SelectShot_BinGo: no reward popup for " + std::to_string(lines) +
                         " lines");
    }
  }
  HideSelf();
}

void UI_Popup_SelectShot_BinGo::EndChoice() {
  ClearOffer();
  _disposable.Dispose();
  // The callback is moved out before it runs, so it fires once at most, and a new callback set
  // while it runs is not lost.
  if (auto action = std::exchange(_onComplete, nullptr)) action();
}

// Ignored while the cells spin. Open picks are dropped without taking any card, but the completion
// callback still runs.
void UI_Popup_SelectShot_BinGo::Click_CancelButton() {
  if (nowAnimating) return;
  EndChoice();
  HideSelf();
}

void UI_Popup_SelectShot_BinGo::ResetSelectable() {
  // Without this first step SetView would find the saved offer and show the same cards again.
  ClearOffer();
  SetView(selectCount, nullptr);
}

// The pairs come from the offer as it was drawn, while SelectFinish takes the cards the cells hold
// after level changes.
std::vector<std::pair<int32_t, int32_t>> UI_Popup_SelectShot_BinGo::GetSelectedList() const {
  std::vector<std::pair<int32_t, int32_t>> list;
  for (int32_t cell : selectList) {
    const size_t i = static_cast<size_t>(cell);
    if (i < typeList.size() && i < indexList.size()) list.emplace_back(typeList[i], indexList[i]);
  }
  return list;
}

// Counts full lines from cell numbers alone: each straight line in both directions plus the two
// diagonals. With a bingoCheck of 3, picks 0, 1, 2, 4, 6 give 2 lines (0-1-2 and 2-4-6), and a
// full grid gives 8. Cells outside the grid are ignored.
int32_t UI_Popup_SelectShot_BinGo::CountLines(const std::vector<int32_t>& picked) {
  bool grid[bingoCheck][bingoCheck] = {};
  for (int32_t cell : picked)
    if (cell >= 0 && cell < bingoCheck * bingoCheck) grid[cell / bingoCheck][cell % bingoCheck] = true;
  // Walks one line from a start cell by a fixed step; (0, bingoCheck - 1) with step (1, -1) is the
  // second diagonal.
  auto full = [&](int32_t x0, int32_t y0, int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < bingoCheck; ++i)
      if (!grid[x0 + dx * i][y0 + dy * i]) return false;
    return true;
  };
  int32_t lines = 0;
  for (int32_t i = 0; i < bingoCheck; ++i) {
    lines += full(i, 0, 0, 1) ? 1 : 0;
    lines += full(0, i, 1, 0) ? 1 : 0;
  }
  lines += full(0, 0, 1, 1) ? 1 : 0;
  lines += full(0, bingoCheck - 1, 1, -1) ? 1 : 0;
  return lines;
}

int32_t UI_Popup_SelectShot_BinGo::BingoCheck() const { return CountLines(selectList); }

// ---- line effects ----

bool UI_Popup_SelectShot_BinGo::Full(int32_t x0, int32_t y0, int32_t dx, int32_t dy) const {
  for (int32_t i = 0; i < bingoCheck; ++i)
    if (bingo[static_cast<size_t>(x0 + dx * i)][static_cast<size_t>(y0 + dy * i)] != 1) return false;
  return true;
}

void UI_Popup_SelectShot_BinGo::SetBingoEffect(int32_t index, bool on) {
  if (!GetBingoAbilities) return;
  // The grid is built on first use, since DespawnAllBingoEffects empties it. Full indexes it
  // without a check, so it must have its size before any line is tested.
  if (bingo.size() != static_cast<size_t>(bingoCheck))
    bingo.assign(bingoCheck, std::vector<int32_t>(bingoCheck, 0));
  const int32_t x = index / bingoCheck, y = index % bingoCheck;
  // The three-pick board's cells past the grid mark nothing.
  if (x >= bingoCheck) return;
  bingo[static_cast<size_t>(x)][static_cast<size_t>(y)] = on ? 1 : 0;
  const int32_t centre = bingoCheck / 2;
  if (on)
    StartSpawnBingoEffect(x, y, centre);
  else
    StartDespawnBingoEffect(x, y, centre);
}

void UI_Popup_SelectShot_BinGo::StartSpawnBingoEffect(int32_t x, int32_t y, int32_t centre) {
  if (Full(0, y, 1, 0)) SpawnBingoEffect(centre, y, BingoDirection::Horizontal);
  if (Full(x, 0, 0, 1)) SpawnBingoEffect(x, centre, BingoDirection::Vertical);
  // The centre cell of an odd-sized grid lies on both diagonals, so both are tested. A diagonal
  // that already has its effect is not given a second one, as SpawnBingoEffect skips known keys.
  if (x == y || x + y == bingoCheck - 1) {
    if (Full(0, 0, 1, 1)) SpawnBingoEffect(centre, centre, BingoDirection::Cross);
    if (Full(0, bingoCheck - 1, 1, -1)) SpawnBingoEffect(centre, centre, BingoDirection::ReverseCross);
  }
}

// Removing a cell breaks each line through it, so no test for fullness is needed; lines that had
// no effect are simply not found.
void UI_Popup_SelectShot_BinGo::StartDespawnBingoEffect(int32_t x, int32_t y, int32_t centre) {
  DespawnBingoEffect(centre, y, BingoDirection::Horizontal);
  DespawnBingoEffect(x, centre, BingoDirection::Vertical);
  if (x == y) DespawnBingoEffect(centre, centre, BingoDirection::Cross);
  if (x + y == bingoCheck - 1) DespawnBingoEffect(centre, centre, BingoDirection::ReverseCross);
}

void UI_Popup_SelectShot_BinGo::SpawnBingoEffect(int32_t x, int32_t y, BingoDirection direction) {
  const EffectKey key{x, y, direction};
  if (BingoEffectDic.contains(key)) return;
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  if (!pools) return;
  const bool diagonal = direction == BingoDirection::Cross || direction == BingoDirection::ReverseCross;
  engine::Transform* effect = pools->Spawn(diagonal ? DiagonalEffect : LineEffect, true, nullptr);
  if (!effect) return;
  // Recorded under its line's centre and direction, the key by which DespawnBingoEffect finds it
  // later.
  BingoEffectDic[key] = effect;
  // Turns the grid position back into a cell number, the inverse of the split in SetBingoEffect:
  // with a bingoCheck of 3, (1, 2) is cell 5.
  const size_t anchor = static_cast<size_t>(x * bingoCheck + y);
  if (anchor < ButtonSlotItems.size() && ButtonSlotItems[anchor]) {
    effect->SetParent(ButtonSlotItems[anchor]->transform(), false);
    effect->SetLocalPosition(base::Vector3(0, -52, 0));
    effect->SetLocalScale(base::Vector3(1, 1, 1));
  }
  // The effect is first placed relative to its anchor cell and then moved under the popup. The
  // angle is set after the move, so it is relative to the popup.
  effect->SetParent(transform(), true);
  const float angle = direction == BingoDirection::Vertical       ? 90.0f
                      : direction == BingoDirection::ReverseCross ? 100.0f
                                                                  : 0.0f;
  effect->SetLocalEulerAngles(base::Vector3(0, 0, angle));
}

void UI_Popup_SelectShot_BinGo::DespawnBingoEffect(int32_t x, int32_t y, BingoDirection direction) {
  const auto it = BingoEffectDic.find(EffectKey{x, y, direction});
  if (it == BingoEffectDic.end()) return;
  engine::Transform* effect = it->second.Get();
  BingoEffectDic.erase(it);
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  // The pool is asked first, so an effect it has already taken back is not returned twice.
  if (effect && pools && pools->IsSpawned(effect)) pools->Despawn(effect);
}

void UI_Popup_SelectShot_BinGo::DespawnAllBingoEffects() {
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  for (auto& [key, effect] : BingoEffectDic)
    if (effect && pools && pools->IsSpawned(effect.Get())) pools->Despawn(effect.Get());
  BingoEffectDic.clear();
  bingo.clear();
}

// ---- the three-pick board ----

void UI_Popup_SelectShot_Tripple::SetView(int32_t count, std::function<void()> onComplete) {
  if (InBattleRoyal())
    if (auto seconds = ChoiceSeconds("ChoiceBuff_BattleRoyal_Time", 1)) countdown = *seconds;
  // Goes straight to the shared setup and so leaves GetBingoAbilities as it is. The countdown is
  // set beforehand because it is read when the spins end.
  SetView_Detail(count, std::move(onComplete));
}

// ---- the line reward ----

void UI_Popup_GetShot_BinGo::Awake() {
  UI_PopUp_Notice::Awake();
  engine::GameObject* root = gameObject();
  ButtonSlotItems = CellsUnder(root->FindChild("RewardCells"));
  const size_t cells = ButtonSlotItems.size();
  animationDurations.resize(cells);
  animationIterPerSec.assign(cells, 0.2f);
  animationCurves.assign(cells, engine::Ease::OutCubic);
  for (size_t i = 0; i < cells; ++i) animationDurations[i] = 0.8f + 0.15f * static_cast<float>(i);
  if (engine::GameObject* close = root->FindChild("Button_Close"))
    if (auto* button = close->GetComponent<engine::Button>())
      button->onClick.Subscribe([this] { OnCloseButtonClicked(); });
}

void UI_Popup_GetShot_BinGo::OnDisable() { _disposable.Dispose(); }

void UI_Popup_GetShot_BinGo::SetView(int32_t GetCount, std::function<void()> onComplete) {
  _onComplete = std::move(onComplete);
  _disposable.Dispose();
  nowAnimating = true;
  // No more cards are given than there are cells to show them: 8 lines on 5 cells give 5 cards.
  cardCount = std::clamp(GetCount, 0, static_cast<int32_t>(ButtonSlotItems.size()));
  for (const auto& cell : ButtonSlotItems)
    if (cell) {
      cell->ResetView();
      cell->gameObject()->SetActive(false);
    }
  if (!TakeSavedOffer(static_cast<size_t>(cardCount), typeList, indexList)) {
    typeList.clear();
    indexList.clear();
    if (ShotSelectManagerLink* cards = BoardCards())
      for (const auto& [kind, index] : cards->GetRandomCardPairs_RemoveOverlap(cardCount)) {
        typeList.push_back(kind);
        indexList.push_back(index);
      }
    SaveOffer(typeList, indexList);
  }
  // The cards are taken before the spin begins; the animation only reveals them, so closing the
  // popup does not decide whether they are received.
  GetAbilities();
  const int32_t cells = static_cast<int32_t>(ButtonSlotItems.size());
  const int32_t shown = std::min(cardCount, static_cast<int32_t>(typeList.size()));
  // With nothing to show, no spin will end and run the finish step, so the flag and the offer are
  // cleared here.
  if (shown <= 0) {
    nowAnimating = false;
    ClearOffer();
    return;
  }
  for (int32_t i = 0; i < shown; ++i) {
    const size_t c = static_cast<size_t>(i);
    UI_Popup_SelectShot_ButtonSlotItem* cell = ButtonSlotItems[c].Get();
    cell->gameObject()->SetActive(true);
    std::function<void()> finish;
    if (i + 1 == shown)
      finish = [this] {
        nowAnimating = false;
        ClearOffer();
      };
    // The durations are taken from the end of the list, so fewer cards still use the longest
    // spins. With 8 cells and 3 cards the entries are 5, 6 and 7, or 1.55, 1.70 and 1.85 seconds,
    // and the last shown cell stops last.
    cell->SetView(i, typeList[c], indexList[c],
                  At(animationDurations, static_cast<size_t>(i + cells - cardCount), 1.0f),
                  At(animationIterPerSec, c, 0.2f), At(animationCurves, c, engine::Ease::OutCubic),
                  std::move(finish));
  }
}

void UI_Popup_GetShot_BinGo::GetAbilities() {
  // Bounded by cardCount as well, because a restored offer may be longer than the number of cards
  // earned.
  for (size_t i = 0; i < typeList.size() && i < indexList.size() && i < static_cast<size_t>(cardCount); ++i)
    TakeBoardCard(typeList[i], indexList[i]);
}

void UI_Popup_GetShot_BinGo::OnCloseButtonClicked() {
  if (!nowAnimating) HideSelf();
  if (auto action = std::exchange(_onComplete, nullptr)) action();
}

}  // namespace halvane
