/*
 * Runs two boss popups built on spinning reels: one offers two buff cards, the other spins a blank
 * reel and only passes control on. Awake binds the widgets, SetView settles the offer, fills the
 * cells and starts the spins, and the end of the last spin opens the choice, by auto-select or
 * under a countdown. A button, a number key or the timeout then leads to Select, which clears the
 * saved offer, runs the completion and hides the popup. SetView raises nowAnimating and Select
 * refuses while it is up. Spins read the popup's entry and cell lists through pointers, so SetView
 * kills them before refilling those lists.
 */
#include "ui/ingame/UI_Popup_SelectShot_ClearBoss.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "ui/ingame/UI_Popup_SelectShot.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Null when either the hub or its balance manager is absent, so callers test the result and fall
// back to a default.
MSPManager* BossStore() {
  Core* hub = Core::Instance();
  return hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
}

UserSecureDataManager* BossUserData() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

// Tolerates an unbound label, which lets the popups run on a layout that lacks some of the texts.
void SetBossText(const engine::Ref<engine::TextMeshText>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

engine::TextMeshText* BossTextOf(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* o = parent ? parent->FindChild(name) : nullptr;
  return o ? o->GetComponent<engine::TextMeshText>() : nullptr;
}

// An empty key gives an empty label without going through the text lookup.
std::string LocalisedKey(std::string_view key) {
  return key.empty() ? std::string() : GameUtils::I2Format(key);
}

// The choice's countdown: the whole seconds of the choice row shared with the slot reels.
int32_t ChoiceCountdown(int32_t fallback) {
  MSPManager* store = BossStore();
  if (!store) return fallback;
  const auto& rows = store->ChoiceBuff_Base();
  const auto it = rows.find("ChoiceBuff_Base_Time");
  // The fraction is cut, not rounded: a Var_1 of 7.9 gives 7 seconds. A missing or null row keeps
  // the caller's value.
  return it != rows.end() && it->second ? static_cast<int32_t>(std::trunc(it->second->Var_1)) : fallback;
}

// The two boss buff groups the running chapter's fillers come from, else the default row's.
std::vector<int32_t> FillerGroups() {
  MSPManager* store = BossStore();
  if (!store) return {};
  // Without stage data the lookup uses chapter 1.
  int32_t chapter = 1;
  if (const auto stage = InGame::stageData()) chapter = stage->chapterLevel;
  const auto& rows = store->ChoiceBuff_Base();
  // The chapter's own row is tried first and the default row second. The first row that has a
  // Var_0 wins, even if that list is empty; with neither, the result is empty and the reels repeat
  // their offered card.
  for (const std::string& key :
       {base::Format("ChoiceBuff_Base_Chapter{0}_MiddleBoss_Buff_Choice_Boss", chapter),
        std::string("ChoiceBuff_Base_Default_MiddleBoss_Buff_Choice_Boss")})
    if (const auto it = rows.find(key); it != rows.end() && it->second && it->second->Var_0)
      return std::vector<int32_t>(it->second->Var_0->begin(), it->second->Var_0->end());
  return {};
}

// The cells of a reel's "Cells" folder, in scroll order.
std::vector<engine::Ref<UI_Popup_SelectShot_ClearBoss_SlotItem>> ReelCells(engine::GameObject* reel) {
  std::vector<engine::Ref<UI_Popup_SelectShot_ClearBoss_SlotItem>> cells;
  engine::GameObject* folder = reel ? reel->FindChild("Cells") : nullptr;
  if (!folder) return cells;
  // Children without the cell component are skipped, so an index into the result counts found
  // cells, not children of the folder.
  for (int32_t i = 0; i < folder->transform()->childCount(); ++i)
    if (auto* cell = folder->transform()
                         ->GetChild(i)
                         ->gameObject()
                         ->GetComponent<UI_Popup_SelectShot_ClearBoss_SlotItem>())
      cells.emplace_back(cell);
  return cells;
}

void ShowCells(const std::vector<engine::Ref<UI_Popup_SelectShot_ClearBoss_SlotItem>>& cells,
               const std::vector<UI_Popup_SelectShot_ClearBoss::SlotData>& entries) {
  // Stops at the shorter list: cells beyond the entries keep what they showed before.
  for (size_t i = 0; i < cells.size() && i < entries.size(); ++i)
    if (cells[i]) cells[i]->SetView(entries[i].icon, entries[i].text);
}

// Spins one reel: the scroll bar and the name label follow the spin; at its end the reel shows
// its first entry (the offered one).
engine::Tween SpinBossReel(float duration, float pass, engine::Ease ease, engine::Object* target,
                           engine::Ref<engine::Scrollbar> bar, engine::Ref<engine::TextMeshText> name,
                           engine::Ref<engine::TextMeshText> description,
                           const std::vector<UI_Popup_SelectShot_ClearBoss::SlotData>* entries,
                           const std::vector<engine::Ref<UI_Popup_SelectShot_ClearBoss_SlotItem>>* cells,
                           std::function<void()> onEnd) {
  // entries and cells are captured as raw pointers to the popup's member lists, so the lists must
  // outlive the tween. The name is looked up anew on each step, which is why an empty list has to
  // be ruled out first.
  auto onFraction = [bar, name, entries, cells](float f) {
    if (bar) bar->SetValueWithoutNotify(f);
    if (entries->empty()) return;
    SetBossText(
        name,
        (*entries)[UI_Popup_SelectShot::SpinEntry(f, static_cast<int32_t>(cells->size()), entries->size())]
            .name);
  };
  // The landing doesn't depend on where the last step stopped: the bar is forced to 1 and the
  // first entry is written to the labels and the first cell. The description appears only here, as
  // SetView blanks it for the spin.
  auto end = [bar, name, description, entries, cells, onEnd = std::move(onEnd)] {
    if (bar) bar->SetValueWithoutNotify(1);
    if (!entries->empty()) {
      SetBossText(name, entries->front().name);
      SetBossText(description, entries->front().description);
      if (!cells->empty() && cells->front())
        cells->front()->SetView(entries->front().icon, entries->front().text);
    }
    // Runs last, so the offered card is already on display when the choice opens.
    if (onEnd) onEnd();
  };
  return UI_Popup_SelectShot::SpinTween(duration, pass, ease, target, std::move(onFraction), std::move(end));
}

// Returns a reference, possibly to the fallback itself. With a literal as fallback, the result
// must be used or copied within the same full expression, as Spin does when it passes it on as an
// argument.
template <class T>
const T& ValueAt(const std::vector<T>& list, size_t i, const T& fallback) {
  return i < list.size() ? list[i] : fallback;
}

}  // namespace

// ---- the reel cell ----

void UI_Popup_SelectShot_ClearBoss_SlotItem::Awake() {
  if (engine::GameObject* icon = gameObject()->FindChild("Image_Icon"))
    Image_Icon = icon->GetComponent<engine::Image>();
  if (auto* t = BossTextOf(gameObject(), "Text")) Text = t;
}

void UI_Popup_SelectShot_ClearBoss_SlotItem::SetView(const std::string& icon, const std::string& text) {
  if (Image_Icon) Image_Icon->SetSprite(icon);
  SetBossText(Text, text);
}

// ---- the middle-boss choice ----

std::shared_ptr<const MSP_Buff_Choice_Boss> UI_Popup_SelectShot_ClearBoss::GetBuffChoiceData_Boss(
    int32_t index) {
  // Looks for an exact Index first, then settles for the first non-null row in table order. An
  // index that matches nothing, such as -1 when no card could be drawn, therefore still gives a
  // card if the table has one. The reel and Select both resolve through here, so the card shown is
  // the card applied. Null means no store or no usable row.
  MSPManager* store = BossStore();
  if (!store) return nullptr;
  const auto& rows = store->Buff_Choice_Boss();
  for (const auto& [key, row] : rows)
    if (row && row->Index == index) return row;
  for (const auto& [key, row] : rows)
    if (row) return row;
  return nullptr;
}

// Without a row the entry keeps its default fields, which callers show like any other entry.
UI_Popup_SelectShot_ClearBoss::SlotData UI_Popup_SelectShot_ClearBoss::MakeSlotData(int32_t index) {
  SlotData data;
  const auto row = GetBuffChoiceData_Boss(index);
  if (!row) return data;
  data.name = LocalisedKey(row->NameText_Key.str());
  data.description = LocalisedKey(row->DescriptionText_Key.str());
  // The status value is a fraction shown as a whole percentage: 0.15 reads as plus 15 percent.
  data.text = base::Format("+ {0:P0}", row->StatusControl0_Var0);
  data.icon = row->Icon.str();
  return data;
}

void UI_Popup_SelectShot_ClearBoss::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  if (auto* t = BossTextOf(root, "Text_CountDown")) Text_countdown = t;
  // The per-reel lists get both slots before the lookups below. Spin indexes them directly, so a
  // missing reel or widget must leave an empty reference, not a shorter list.
  Text_name.assign(2, {});
  Text_description.assign(2, {});
  Scrollbar.assign(2, {});
  SelectAutos.assign(2, {});
  // The second reel must stop last, because its end opens the choice for both: 1.6 seconds against
  // 1.2 for the first.
  animationDurations = {1.2f, 1.6f};
  animationIterPerSec = {0.25f, 0.25f};
  animationCurves = {engine::Ease::OutCubic, engine::Ease::OutCubic};
  for (int32_t k = 0; k < 2; ++k) {
    engine::GameObject* reel = root->FindChild("Reel_" + std::to_string(k));
    if (!reel) continue;
    const size_t r = static_cast<size_t>(k);
    if (auto* t = BossTextOf(reel, "Text_Name")) Text_name[r] = t;
    if (auto* t = BossTextOf(reel, "Text_Description")) Text_description[r] = t;
    if (engine::GameObject* bar = reel->FindChild("Scrollbar"))
      Scrollbar[r] = bar->GetComponent<engine::Scrollbar>();
    (k == 0 ? slotItem_0 : slotItem_1) = ReelCells(reel);
    if (engine::GameObject* select = reel->FindChild("Button_Select")) {
      // k is captured by value, so each button keeps its own reel number after the loop has moved
      // on.
      if (auto* button = select->GetComponent<engine::Button>())
        button->onClick.Subscribe([this, k] { Select(k); });
      if (engine::GameObject* badge = select->FindChild("SelectAuto"))
        SelectAutos[r] = badge->GetComponent<Item_SelectAuto>();
    }
  }
  // The current field value is the fallback, so it stays in force when the balance data has no
  // usable row.
  countdown = ChoiceCountdown(countdown);
}

// Ends the countdown, the key polling and the spins together, since their callbacks all work on
// this popup.
void UI_Popup_SelectShot_ClearBoss::OnDisable() {
  _disposable.Dispose();
  keys_.Dispose();
  KillSpins();
}

void UI_Popup_SelectShot_ClearBoss::KillSpins() {
  for (engine::Tween& tween : _tweeners) tween.Kill();
  _tweeners.clear();
}

bool UI_Popup_SelectShot_ClearBoss::IsAutoSelect() { return UI_Popup_SelectShot::IsAutoSelect(); }

// An index without a badge is ignored. The badge's object is switched on before it starts, because
// ResetAutos leaves it inactive.
void UI_Popup_SelectShot_ClearBoss::StartAuto(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(SelectAutos.size())) return;
  if (Item_SelectAuto* badge = SelectAutos[static_cast<size_t>(index)].Get()) {
    badge->gameObject()->SetActive(true);
    badge->StartAuto(-1);
  }
}

void UI_Popup_SelectShot_ClearBoss::ResetAutos() {
  for (const auto& badge : SelectAutos)
    if (badge) badge->gameObject()->SetActive(false);
}

void UI_Popup_SelectShot_ClearBoss::ShowCallback() {
  ResetAutos();
  // Drops the polling of an earlier show, so that one key press doesn't reach Select twice.
  keys_.Dispose();
  keys_ = engine::EveryUpdate([this](int64_t) {
    engine::InputActions& input = engine::InputActions::Current();
    // If both keys go down in the same frame, the first reel wins. Presses during the spin do
    // arrive, but Select turns them away.
    if (input.GetKeyDown(engine::Key::Keypad1))
      Select(0);
    else if (input.GetKeyDown(engine::Key::Keypad2))
      Select(1);
  });
  keys_.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_SelectShot_ClearBoss::SetView(std::function<void()> onComplete) {
  _onComplete = std::move(onComplete);
  // The old countdown and spins must end before the lists are rebuilt: a live countdown could pick
  // from the new offer, and a live spin would read lists that are being refilled.
  _disposable.Dispose();
  KillSpins();
  // Blocks Select until the second reel has stopped.
  nowAnimating = true;
  if (Text_countdown) Text_countdown->gameObject()->SetActive(false);
  for (const auto& text : Text_description) SetBossText(text, "");
  UserSecureDataManager* store = BossUserData();
  const std::pair<int32_t, int32_t> saved = store ? store->GetBuffChoiceBossList() : std::pair{-1, -1};
  // A first value of -1 means that no offer is pending, which also covers a missing store. Only
  // the first of the pair is tested.
  if (saved.first == -1) {
    Core* hub = Core::Instance();
    ShotSelectManagerLink* cards = hub ? hub->shotSelectManager.Get() : nullptr;
    const auto drawn = cards ? cards->GetRandomCardsClearBoss() : std::pair{-1, -1};
    index_boss_0 = drawn.first;
    index_boss_1 = drawn.second;
    // Saved before the reels spin, so opening the popup again before a pick brings back the same
    // two cards, not a new draw.
    if (store) store->SetBuffChoiceBossList(index_boss_0, index_boss_1);
  } else {
    index_boss_0 = saved.first;
    index_boss_1 = saved.second;
  }
  const std::vector<int32_t> groups = FillerGroups();
  MSPManager* balance = BossStore();
  for (int32_t k = 0; k < 2; ++k) {
    std::vector<SlotData>& entries = k == 0 ? slotData_0 : slotData_1;
    const auto& cells = k == 0 ? slotItem_0 : slotItem_1;
    entries.clear();
    // Entry 0 is the offered card; the landing code relies on that position.
    entries.push_back(MakeSlotData(k == 0 ? index_boss_0 : index_boss_1));
    std::vector<int32_t> pool;
    // Reel k draws its fillers from group k. With fewer groups than reels the pool stays empty.
    if (balance && static_cast<size_t>(k) < groups.size())
      for (const auto& [key, row] : balance->Buff_Choice_Boss())
        if (row && row->Group == groups[static_cast<size_t>(k)]) pool.push_back(row->Index);
    // Leaves room for the offered card at both ends: six cells get four fillers, six entries in
    // all. Fillers are drawn independently, so a card may repeat. The signed comparison makes zero
    // or one cell yield no filler.
    for (int32_t i = 0; i + 2 < static_cast<int32_t>(cells.size()); ++i)
      // A group without rows shows the offered buff between its two ends.
      entries.push_back(pool.empty() ? entries.front() : MakeSlotData(GameUtils::RandomItem(pool)));
    if (cells.size() >= 2) entries.push_back(entries.front());
    ShowCells(cells, entries);
  }
  // Spins start in a second loop, once both reels have their entries and cells filled.
  for (int32_t k = 0; k < 2; ++k) Spin(k);
}

void UI_Popup_SelectShot_ClearBoss::Spin(int32_t reel) {
  const size_t r = static_cast<size_t>(reel);
  std::function<void()> onEnd;
  // The second reel's stop opens the choice.
  if (reel == 1) onEnd = [this] { SpinsEnded(); };
  // The handles are kept so that KillSpins can stop both reels. The lists go in by address, which
  // works because they are members of this popup.
  _tweeners.push_back(SpinBossReel(ValueAt(animationDurations, r, 1.0f),
                                   ValueAt(animationIterPerSec, r, 0.25f),
                                   ValueAt(animationCurves, r, engine::Ease::OutCubic), this, Scrollbar[r],
                                   Text_name[r], Text_description[r], reel == 0 ? &slotData_0 : &slotData_1,
                                   reel == 0 ? &slotItem_0 : &slotItem_1, std::move(onEnd)));
}

void UI_Popup_SelectShot_ClearBoss::SpinsEnded() {
  if (IsAutoSelect()) {
    // Has to fall before the badge starts, since Select refuses while it is up. No countdown runs
    // on this path.
    nowAnimating = false;
    StartAuto(GameUtils::RandomRange(0, 2));
    return;
  }
  if (Text_countdown) {
    Text_countdown->gameObject()->SetActive(true);
    Text_countdown->SetText(std::to_string(countdown));
  }
  // The countdown runs on a copy, so the configured seconds stay intact for the next show.
  timer = static_cast<float>(countdown);
  _disposable.Dispose();
  // Unscaled time keeps the countdown going when the game's time scale is zero. With 3 seconds the
  // label shows 3, then 2, 1 and 0 on the ticks, and the third tick picks a reel at random.
  _disposable = engine::Interval(
      1.0,
      [this](int64_t) {
        timer -= 1;
        if (Text_countdown) Text_countdown->SetText(std::to_string(static_cast<int32_t>(std::ceil(timer))));
        if (timer <= 0) {
          // Stops the interval before the pick, so no further tick can follow.
          _disposable.Dispose();
          Select(GameUtils::RandomRange(0, 2));
        }
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(this, engine::EndOn::Disable);
  nowAnimating = false;
}

void UI_Popup_SelectShot_ClearBoss::Select(int32_t index) {
  if (nowAnimating) return;
  ResetAutos();
  // Any other index applies no card but still finishes the popup below. The row's own Index is
  // applied, which differs from the stored one when the lookup fell back to another row.
  if (index == 0 || index == 1)
    if (const auto row = GetBuffChoiceData_Boss(index == 0 ? index_boss_0 : index_boss_1))
      UI_AbilityPopup::ApplyBossCard(row->Index, true);
  // Marks the offer as used, so the next SetView draws a new pair.
  if (UserSecureDataManager* store = BossUserData()) store->SetBuffChoiceBossList(-1, -1);
  _disposable.Dispose();
  // The member is emptied before the call, so a completion runs at most once, even if it leads
  // back into Select.
  if (auto action = std::exchange(_onComplete, nullptr)) action();
  HideSelf();
}

// Moves only the first reel's bar and leaves the labels and entries as they are.
void UI_Popup_SelectShot_ClearBoss::Test_ScrollValue(float value) {
  if (!Scrollbar.empty() && Scrollbar[0]) Scrollbar[0]->SetValueWithoutNotify(value);
}

void UI_Popup_SelectShot_ClearBoss::ResetSelectable() {
  // The saved pair has to go first, or SetView would load it again and show the same cards.
  if (UserSecureDataManager* store = BossUserData()) store->SetBuffChoiceBossList(-1, -1);
  SetView(nullptr);
}

// ---- the final-boss choice ----

void UI_Popup_SelectShot_ClearFinalBoss::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  if (auto* t = BossTextOf(root, "Text_CountDown")) Text_countdown = t;
  if (engine::GameObject* reel = root->FindChild("Reel_0")) {
    if (auto* t = BossTextOf(reel, "Text_Name")) Text_name = t;
    if (auto* t = BossTextOf(reel, "Text_Description")) Text_description = t;
    if (engine::GameObject* bar = reel->FindChild("Scrollbar"))
      Scrollbar = bar->GetComponent<engine::Scrollbar>();
    slotItem = ReelCells(reel);
    if (engine::GameObject* select = reel->FindChild("Button_Select"))
      if (auto* button = select->GetComponent<engine::Button>())
        button->onClick.Subscribe([this] { Select(); });
  }
  // As in the two-card popup, the field's own value stands when the balance row is absent.
  countdown = ChoiceCountdown(countdown);
}

void UI_Popup_SelectShot_ClearFinalBoss::OnDisable() {
  _disposable.Dispose();
  keys_.Dispose();
  for (engine::Tween& tween : _tweeners) tween.Kill();
  _tweeners.clear();
}

void UI_Popup_SelectShot_ClearFinalBoss::ShowCallback() {
  // Ends any earlier polling first, so a repeated show leaves a single key listener.
  keys_.Dispose();
  keys_ = engine::EveryUpdate([this](int64_t) {
    if (engine::InputActions::Current().GetKeyDown(engine::Key::Keypad1)) Select();
  });
  keys_.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_SelectShot_ClearFinalBoss::SetView(std::function<void()> onComplete) {
  _onComplete = std::move(onComplete);
  _disposable.Dispose();
  // Stops spins that still point at slotData and slotItem before the entries are replaced.
  for (engine::Tween& tween : _tweeners) tween.Kill();
  _tweeners.clear();
  nowAnimating = true;
  if (Text_countdown) Text_countdown->gameObject()->SetActive(false);
  SetBossText(Text_description, "");
  UserSecureDataManager* store = BossUserData();
  index_boss = store ? store->GetBuffChoiceFinalBossList() : -1;
  if (index_boss == -1 && store) store->SetBuffChoiceFinalBossList(-1);
  // The final boss offers nothing to choose: two blank entries, so the reel shows nothing.
  slotData.assign(2, SlotData{});
  ShowCells(slotItem, slotData);
  // The blank reel still has to spin, because its end is what opens the choice or selects
  // automatically.
  _tweeners.push_back(SpinBossReel(animationDuration, animationIterPerSec, animationCurve, this, Scrollbar,
                                   Text_name, Text_description, &slotData, &slotItem, [this] {
                                     if (IsAutoSelect()) {
                                       // Lowered before the call, or Select would return at once
                                       // and the popup would stay open.
                                       nowAnimating = false;
                                       Select();
                                       return;
                                     }
                                     if (Text_countdown) {
                                       Text_countdown->gameObject()->SetActive(true);
                                       Text_countdown->SetText(std::to_string(countdown));
                                     }
                                     timer = static_cast<float>(countdown);
                                     _disposable.Dispose();
                                     // One tick per real second, independent of the time scale. A
                                     // countdown of 2 shows 2, 1, 0 and selects on the second
                                     // tick.
                                     _disposable = engine::Interval(
                                         1.0,
                                         [this](int64_t) {
                                           timer -= 1;
                                           if (Text_countdown)
                                             Text_countdown->SetText(
                                                 std::to_string(static_cast<int32_t>(std::ceil(timer))));
                                           if (timer <= 0) {
                                             _disposable.Dispose();
                                             Select();
                                           }
                                         },
                                         engine::TimeKind::Unscaled);
                                     _disposable.AddTo(this, engine::EndOn::Disable);
                                     // From here the button and the key are accepted as well as
                                     // the timeout.
                                     nowAnimating = false;
                                   }));
}

void UI_Popup_SelectShot_ClearFinalBoss::Select() {
  // Applies no card: past this gate it only clears the saved value, stops the countdown, runs the
  // completion and hides the popup.
  if (nowAnimating) return;
  // A second press while the popup closes (or a key in the same frame) finds no completion.
  if (UserSecureDataManager* store = BossUserData()) store->SetBuffChoiceFinalBossList(-1);
  _disposable.Dispose();
  // Taking the completion out of the member first keeps a repeated call from running it again.
  if (auto action = std::exchange(_onComplete, nullptr)) action();
  HideSelf();
}

void UI_Popup_SelectShot_ClearFinalBoss::Test_ScrollValue(float value) {
  if (Scrollbar) Scrollbar->SetValueWithoutNotify(value);
}

void UI_Popup_SelectShot_ClearFinalBoss::ResetSelectable() {
  if (UserSecureDataManager* store = BossUserData()) store->SetBuffChoiceFinalBossList(-1);
  SetView(nullptr);
}

}  // namespace halvane
