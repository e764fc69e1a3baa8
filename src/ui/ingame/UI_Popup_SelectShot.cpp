/*
 * Runs the ability choice: reels spin, stop on the offered cards, and the player, a countdown or
 * auto-select picks. SetView restores the saved offer or draws and saves a new one, BuildAndSpin
 * fills and starts the reels, and the last reel's stop calls RandomSlotAnimationComplete, which
 * unlocks picking. A pick goes through TakeCard to the card manager, then EndChoice clears the
 * saved offer, reports back and hides the popup. nowAnimating blocks picks and cancelling during
 * the spin, and typeList and indexList hold reel k's card at position k. The two-of-six variant
 * reuses the reels and collects several picks before finishing.
 */
#include "ui/ingame/UI_Popup_SelectShot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Position k selects reel k, so Keypad1 is reel 0. ListenKeys indexes this table without a check,
// so its key count must not exceed the nine entries.
constexpr engine::Key DigitKeys[] = {engine::Key::Keypad1, engine::Key::Keypad2, engine::Key::Keypad3,
                                     engine::Key::Keypad4, engine::Key::Keypad5, engine::Key::Keypad6,
                                     engine::Key::Keypad7, engine::Key::Keypad8, engine::Key::Keypad9};

MSPManager* Store() {
  Core* hub = Core::Instance();
  return hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
}

ShotSelectManagerLink* Cards() {
  Core* hub = Core::Instance();
  return hub ? hub->shotSelectManager.Get() : nullptr;
}

UserSecureDataManager* UserData() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

// A key without text shows nothing rather than the missing-key line.
std::string Localised(std::string_view key) { return key.empty() ? std::string() : GameUtils::I2Format(key); }

// Works for all four card tables because their rows share these three fields.
template <class T>
UI_Popup_SelectShot::SlotData FromRow(const T& row) {
  return UI_Popup_SelectShot::SlotData(row.NameText_Key.str(), row.DescriptionText_Key.str(), row.Icon.str());
}

// Calls fn with the kind's rows; false for an unknown kind or without a store.
template <class F>
bool WithRows(int32_t kind, F&& fn) {
  // The kind is known only at run time, so fn must be a generic callable that compiles against all
  // four row tables. The case order has to match the prefixes in KindPrefix.
  MSPManager* store = Store();
  if (!store) return false;
  switch (kind) {
    case 0:
      fn(store->Shot_Type());
      return true;
    case 1:
      fn(store->Shot_Flight());
      return true;
    case 2:
      fn(store->Shot_Bullet());
      return true;
    case 3:
      fn(store->Buff_Choice());
      return true;
    default:
      return false;
  }
}

// Row keys are the prefix plus a number: kind 2 with index 14 gives "Shot_Bullet_14". An unknown
// kind gives null, which callers must test before building a key.
const char* KindPrefix(int32_t kind) {
  static constexpr const char* prefixes[] = {"Shot_Type_", "Shot_Flight_", "Shot_Bullet_", "Buff_Choice_"};
  return kind >= 0 && kind < 4 ? prefixes[kind] : nullptr;
}

// Compares the Index field, not the map key, in a linear pass. Null rows are skipped, and the
// result is null only when the table holds no row at all.
template <class Rows>
auto FindByIndex(const Rows& rows, int32_t index) -> typename Rows::mapped_type {
  for (const auto& [key, row] : rows)
    if (row && row->Index == index) return row;
  // A card without a row of its own shows, and takes, the kind's first card.
  for (const auto& [key, row] : rows)
    if (row) return row;
  return nullptr;
}

engine::TextMeshText* TextOf(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* o = parent ? parent->FindChild(name) : nullptr;
  return o ? o->GetComponent<engine::TextMeshText>() : nullptr;
}

void SetText(const engine::Ref<engine::TextMeshText>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

}  // namespace

// ---- the card view record ----

UI_Popup_SelectShot::SlotData::SlotData(int32_t kind, int32_t index) {
  // This looks a row up by its key, unlike FindByIndex, so a card is found when the number in its
  // key equals the index passed in. An unknown kind or a missing row leaves the record as
  // default-constructed.
  const char* prefix = KindPrefix(kind);
  if (!prefix) return;
  WithRows(kind, [&](const auto& rows) {
    const auto it = rows.find(prefix + std::to_string(index));
    if (it != rows.end() && it->second) *this = FromRow(*it->second);
  });
}

UI_Popup_SelectShot::SlotData::SlotData(std::string_view nameKey, std::string_view descriptionKey,
                                        std::string inIcon)
    : name(Localised(nameKey)), description(Localised(descriptionKey)), icon(std::move(inIcon)) {}

std::vector<UI_Popup_SelectShot::SlotData> UI_Popup_SelectShot::SlotData::GetGroupDatas(int32_t kind,
                                                                                        int32_t group) {
  // Index is kept beside the record because SlotData does not carry it and the sort below needs
  // it. Rows with an ObtainType other than 0 are left out. Rows found with Index 12, 10 and 11
  // come back as 10, 11, 12.
  std::vector<std::pair<int32_t, SlotData>> found;
  WithRows(kind, [&](const auto& rows) {
    for (const auto& [key, row] : rows)
      if (row && row->Group == group && row->ObtainType == 0) found.emplace_back(row->Index, FromRow(*row));
  });
  // The levels of one ability, lowest first: its first entry is the ability's picture.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SlotData> datas;
  for (auto& [index, data] : found) datas.push_back(std::move(data));
  return datas;
}

// ---- the reel cell ----

void UI_Popup_SelectShot_SlotItem::Awake() {
  // Children are looked up by name and missing ones leave their reference empty, which the setters
  // below test, so a template may omit parts of the cell.
  engine::GameObject* self = gameObject();
  if (engine::GameObject* icon = self->FindChild("Image_Icon"))
    Image_Icon = icon->GetComponent<engine::Image>();
  if (auto* t = TextOf(self, "Text_Name")) Text_Name = t;
  tooltip = self->FindChild("Tooltip");
  if (tooltip) {
    if (auto* t = TextOf(tooltip.Get(), "Text_Tooltip_Name")) Text_Tooltip_Name = t;
    if (auto* t = TextOf(tooltip.Get(), "Text_Tooltip_Description")) Text_Tooltip_Description = t;
    tooltip->SetActive(false);
  }
  Img_Selected = self->FindChild("Img_Selected");
}

void UI_Popup_SelectShot_SlotItem::SetView(const UI_Popup_SelectShot::SlotData& data) {
  SetText(Text_Name, data.name);
  SetText(Text_Tooltip_Name, data.name);
  SetText(Text_Tooltip_Description, data.description);
  if (Image_Icon) Image_Icon->SetSprite(data.icon);
}

void UI_Popup_SelectShot_SlotItem::SetSelected(bool on) {
  if (Img_Selected) Img_Selected->SetActive(on);
}

bool UI_Popup_SelectShot_SlotItem::GetSelected() const { return Img_Selected && Img_Selected->activeSelf(); }

void UI_Popup_SelectShot_SlotItem::ShowTooltip() {
  if (!tooltip) return;
  tooltip->SetActive(true);
  // Ends the earlier hide timer, so showing the tooltip again after 1.5 s gives it a full 2 s more
  // instead of closing it 0.5 s later. Unscaled time lets it close while the game is paused.
  timer.Dispose();
  engine::GameObject* panel = tooltip.Get();
  timer = engine::Timer(
      2.0, [panel] { panel->SetActive(false); }, engine::TimeKind::Unscaled);
  // The hide timer ends with the tooltip.
  timer.AddTo(panel, engine::EndOn::Disable);
}

void UI_Popup_SelectShot_SlotItem::HideTooltip() {
  if (tooltip) tooltip->SetActive(false);
}

// Moves the tooltip sideways only; its height stays as the template set it.
void UI_Popup_SelectShot_SlotItem::MoveTooltip(float xPos) {
  if (!tooltip) return;
  if (auto* rect = tooltip->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({xPos, rect->anchoredPosition().y});
}

// ---- the one-of-three choice ----

void UI_Popup_SelectShot::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  if (auto* t = TextOf(root, "Text_CountDown")) Text_countdown = t;
  // All per-reel lists get exactly reelCount_ entries here, which is why the spin code can index
  // Text_name, Scrollbar, slotItems and slotDatas without range checks. A reel missing from the
  // template keeps empty references and no cells.
  const size_t reels = static_cast<size_t>(reelCount_);
  Text_name.assign(reels, {});
  Text_description.assign(reels, {});
  Scrollbar.assign(reels, {});
  slotItems.assign(reels, {});
  slotDatas.assign(reels, {});
  SelectAutos.assign(reels, {});
  // Reel k stops 0.4 s after reel k - 1: the last reel ends the spin.
  animationDurations.resize(reels);
  // One pass over the reel's cells takes 0.25 s before easing, despite the name: SpinTween reads
  // this value as seconds per pass.
  animationIterPerSec.assign(reels, 0.25f);
  animationCurves.assign(reels, engine::Ease::OutCubic);
  // Three reels spin for 1.2, 1.6 and 2.0 s; with six the last one takes 3.2 s.
  for (size_t k = 0; k < reels; ++k) animationDurations[k] = 1.2f + 0.4f * static_cast<float>(k);
  for (int32_t k = 0; k < reelCount_; ++k) {
    engine::GameObject* reel = root->FindChild("Reel_" + std::to_string(k));
    if (!reel) continue;
    const size_t r = static_cast<size_t>(k);
    if (auto* t = TextOf(reel, "Text_Name")) Text_name[r] = t;
    if (auto* t = TextOf(reel, "Text_Description")) Text_description[r] = t;
    if (engine::GameObject* bar = reel->FindChild("Scrollbar"))
      Scrollbar[r] = bar->GetComponent<engine::Scrollbar>();
    // Child order becomes cell order, and the first cell matters: it shows the offered card after
    // the stop and carries the selection mark.
    if (engine::GameObject* cells = reel->FindChild("Cells"))
      for (int32_t i = 0; i < cells->transform()->childCount(); ++i)
        if (auto* cell =
                cells->transform()->GetChild(i)->gameObject()->GetComponent<UI_Popup_SelectShot_SlotItem>())
          slotItems[r].emplace_back(cell);
    if (engine::GameObject* select = reel->FindChild("Button_Select")) {
      if (auto* button = select->GetComponent<engine::Button>())
        button->onClick.Subscribe([this, k] { Select(k); });
      if (engine::GameObject* badge = select->FindChild("SelectAuto"))
        SelectAutos[r] = badge->GetComponent<Item_SelectAuto>();
    }
  }
  if (engine::GameObject* cancel = root->FindChild("Button_Cancel"))
    if (auto* button = cancel->GetComponent<engine::Button>())
      button->onClick.Subscribe([this] { Click_CancelButton(); });
  // The countdown's length: the whole seconds of the choice's balance row.
  if (MSPManager* store = Store()) {
    // A value of 10.9 gives a countdown of 10. Without the row, countdown keeps the value it had.
    const auto& rows = store->ChoiceBuff_Base();
    if (const auto it = rows.find("ChoiceBuff_Base_Time"); it != rows.end() && it->second)
      countdown = static_cast<int32_t>(std::trunc(it->second->Var_1));
  }
}

// Stops everything that could still act on a hidden popup: the countdown, the key listener and the
// spins.
void UI_Popup_SelectShot::OnDisable() {
  _disposable.Dispose();
  keys_.Dispose();
  KillSpins();
}

void UI_Popup_SelectShot::KillSpins() {
  for (engine::Tween& tween : _tweeners) tween.Kill();
  _tweeners.clear();
}

// Automatic combat alone is not enough; the mode must also include selecting.
bool UI_Popup_SelectShot::IsAutoSelect() {
  InGame* inGame = InGame::Instance();
  return inGame && inGame->AutoType == GameDefine::AutomaticCombatType::CombatAndSelect;
}

// Shows and starts the badge of one reel without taking the card itself. An index out of range or
// a reel without a badge does nothing.
void UI_Popup_SelectShot::StartAuto(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(SelectAutos.size())) return;
  if (Item_SelectAuto* badge = SelectAutos[static_cast<size_t>(index)].Get()) {
    badge->gameObject()->SetActive(true);
    badge->StartAuto(-1);
  }
}

void UI_Popup_SelectShot::ResetAutos() {
  for (const auto& badge : SelectAutos)
    if (badge) badge->gameObject()->SetActive(false);
}

void UI_Popup_SelectShot::ListenKeys(int32_t keys) {
  // Drops the earlier listener first, so showing the popup again does not leave two listeners that
  // both react to one key press.
  keys_.Dispose();
  keys_ = engine::EveryUpdate([this, keys](int64_t) {
    engine::InputActions& input = engine::InputActions::Current();
    for (int32_t k = 0; k < keys; ++k)
      if (input.GetKeyDown(DigitKeys[k])) {
        // Leaves after the first pressed key: Select may already have ended the choice, and two
        // keys pressed in the same frame must not make two picks.
        Select(k);
        return;
      }
  });
  keys_.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_SelectShot::ShowCallback() {
  ResetAutos();
  ListenKeys(3);
}

// Resolves the index the same way TakeCard does, so the card shown is the card taken. If index 99
// has no row, both use the kind's first row. With an unknown kind or an empty table the index is
// passed on unchanged and the record stays blank.
UI_Popup_SelectShot::SlotData UI_Popup_SelectShot::GetSlotData(int32_t kind, int32_t index) {
  const int32_t found = FindRowIndex(kind, index);
  return SlotData(kind, found < 0 ? index : found);
}

int32_t UI_Popup_SelectShot::FindRowIndex(int32_t kind, int32_t index) {
  int32_t found = -1;
  WithRows(kind, [&](const auto& rows) {
    if (const auto row = FindByIndex(rows, index)) found = row->Index;
  });
  return found;
}

// Appends count decorative cards behind the offered card, which the caller has already placed at
// the front. The offered card serves as filler wherever nothing can be drawn, so with a non-empty
// list the result holds at least count + 1 entries. A count of zero or less, from a reel with two
// cells or fewer, adds nothing.
void UI_Popup_SelectShot::SetRandomSlotData(std::vector<SlotData>& entries, int32_t count) {
  if (count <= 0) return;
  ShotSelectManagerLink* cards = Cards();
  const std::array<std::vector<int32_t>, 4> allowed =
      cards ? cards->AppearAbilityGroups() : std::array<std::vector<int32_t>, 4>{};
  // Per kind with allowed groups: the Index of every row in one of them.
  std::vector<std::pair<int32_t, std::vector<int32_t>>> candidates;
  for (int32_t kind = 0; kind < 4; ++kind) {
    const std::vector<int32_t>& groups = allowed[static_cast<size_t>(kind)];
    if (groups.empty()) continue;
    std::vector<int32_t> indexes;
    WithRows(kind, [&](const auto& rows) {
      for (const auto& [key, row] : rows)
        if (row && std::find(groups.begin(), groups.end(), row->Group) != groups.end())
          indexes.push_back(row->Index);
    });
    candidates.emplace_back(kind, std::move(indexes));
  }
  // The kind is drawn first and a row within it second, so a kind with 5 rows turns up as often as
  // one with 50. Draws are independent, so the same card may appear more than once.
  for (int32_t i = 0; i < count; ++i) {
    if (candidates.empty()) break;
    const auto& [kind, indexes] =
        candidates[static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(candidates.size())))];
    // A kind whose groups hold no row cannot decorate: the offered card fills in for it.
    if (indexes.empty()) {
      entries.push_back(entries.empty() ? SlotData() : entries.front());
      continue;
    }
    entries.push_back(GetSlotData(kind, GameUtils::RandomItem(indexes)));
  }
  // Nothing at all to draw from: the offered card fills the remaining cells.
  while (static_cast<int32_t>(entries.size()) < count + 1 && !entries.empty())
    entries.push_back(entries.front());
}

void UI_Popup_SelectShot::SetSlotItems(const std::vector<engine::Ref<UI_Popup_SelectShot_SlotItem>>& cells,
                                       const std::vector<SlotData>& entries) {
  // Stops at the shorter list; surplus cells keep their old picture.
  for (size_t i = 0; i < cells.size() && i < entries.size(); ++i) SetSlotItem(cells[i].Get(), entries[i]);
}

// Sets only the picture and clears the mark, because the name and description belong to the reel's
// own texts during a choice.
void UI_Popup_SelectShot::SetSlotItem(UI_Popup_SelectShot_SlotItem* cell, const SlotData& entry) {
  if (!cell) return;
  if (cell->Image_Icon) cell->Image_Icon->SetSprite(entry.icon);
  cell->SetSelected(false);
}

// Shared start of both choices. The old countdown and spins must end before the cards change, or a
// late countdown could pick from the new offer. nowAnimating goes up here and comes down in
// RandomSlotAnimationComplete. A callback still waiting from an earlier choice is replaced without
// being called.
void UI_Popup_SelectShot::BeginSetView(std::function<void()> onComplete) {
  _onComplete = std::move(onComplete);
  _disposable.Dispose();
  KillSpins();
  nowAnimating = true;
  if (Text_countdown) Text_countdown->gameObject()->SetActive(false);
  for (const auto& text : Text_description) SetText(text, "");
}

void UI_Popup_SelectShot::SetView(std::function<void()> onComplete) {
  BeginSetView(std::move(onComplete));
  UserSecureDataManager* store = UserData();
  const auto saved = store ? store->GetShotSelectableList() : UserSecureDataManager::ShotSelectableList{};
  // Both lists must exist and hold exactly three cards, one per reel; a six-card list left by the
  // other choice is not reused.
  if (saved.first && saved.second && saved.first->size() == 3 && saved.second->size() == 3) {
    typeList = *saved.first;
    indexList = *saved.second;
  } else {
    typeList.clear();
    indexList.clear();
    if (ShotSelectManagerLink* cards = Cards())
      for (const auto& [kind, index] : cards->GetRandomCardPairs_Three()) {
        typeList.push_back(kind);
        indexList.push_back(index);
      }
    // Saved before the spin starts, so a choice interrupted at any point offers the same cards
    // again instead of a new draw.
    if (store) store->SetShotSelectableList(typeList, indexList);
  }
  BuildAndSpin();
}

// Fills all reels before any of them spins. With 6 cells a reel gets the offered card, 4 random
// cards and the offered card again. Equal first and last cells hide the jump when the scrollbar
// wraps from its end back to its start.
void UI_Popup_SelectShot::BuildAndSpin() {
  for (int32_t k = 0; k < reelCount_; ++k) {
    const size_t r = static_cast<size_t>(k);
    std::vector<SlotData>& entries = slotDatas[r];
    entries.clear();
    // The card manager may be absent or deliver fewer cards than there are reels; such a reel gets
    // a blank record.
    const bool offered = r < typeList.size() && r < indexList.size();
    entries.push_back(offered ? GetSlotData(typeList[r], indexList[r]) : SlotData());
    const int32_t cells = static_cast<int32_t>(slotItems[r].size());
    SetRandomSlotData(entries, cells - 2);
    if (cells >= 2) entries.push_back(entries.front());
    SetSlotItems(slotItems[r], entries);
  }
  for (int32_t k = 0; k < reelCount_; ++k) SpinReel(k);
}

// Runs one eased value from 0 to 1 and cuts it into repeated passes, handing onFraction the
// position within the current pass. With duration 1.2 and pass 0.25 a step is about 0.208, so at
// value 0.5 two passes are done and the fraction is 0.4. As the easing acts on the whole value,
// OutCubic makes the passes slower towards the stop.
engine::Tween UI_Popup_SelectShot::SpinTween(float duration, float pass, engine::Ease ease,
                                             engine::Object* target, std::function<void(float)> onFraction,
                                             std::function<void()> onEnd) {
  // The lower limit keeps the division below away from zero. A pass of zero or less means one
  // single pass, and a pass longer than the duration is cut to one as well.
  duration = std::max(0.01f, duration);
  if (pass <= 0) pass = duration;
  const float step = std::min(1.0f, pass / duration);
  engine::Tween tween =
      engine::Tween::Float(0, 1, duration, [step, onFraction = std::move(onFraction)](float v) {
        if (onFraction) onFraction(std::fmod(v, step) / step);
      });
  tween.SetUpdate(true).SetEase(ease).SetTarget(target).OnComplete(std::move(onEnd));
  return tween;
}

size_t UI_Popup_SelectShot::SpinEntry(float fraction, int32_t cells, size_t entries) {
  if (entries == 0) return 0;
  return static_cast<size_t>(
      std::clamp(static_cast<int32_t>(std::nearbyint(fraction * static_cast<float>(cells))), 0,
                 static_cast<int32_t>(entries) - 1));
}

void UI_Popup_SelectShot::SpinReel(int32_t reel) {
  const size_t r = static_cast<size_t>(reel);
  const float duration = r < animationDurations.size() ? animationDurations[r] : 1.0f;
  const float pass = r < animationIterPerSec.size() ? animationIterPerSec[r] : 0;
  auto onFraction = [this, r](float f) {
    if (Scrollbar[r]) Scrollbar[r]->SetValueWithoutNotify(f);
    const std::vector<SlotData>& entries = slotDatas[r];
    if (entries.empty()) return;
    SetText(Text_name[r],
            entries[SpinEntry(f, static_cast<int32_t>(slotItems[r].size()), entries.size())].name);
  };
  auto onEnd = [this, r, reel] {
    // The last pass can break off anywhere: a 1.2 s reel with 0.25 s passes ends at fraction 0.8.
    // The scrollbar, the name and the first cell are therefore set explicitly to the final state.
    if (Scrollbar[r]) Scrollbar[r]->SetValueWithoutNotify(1);
    const std::vector<SlotData>& entries = slotDatas[r];
    if (!entries.empty()) {
      SetText(Text_name[r], entries.front().name);
      SetText(Text_description[r], entries.front().description);
      if (!slotItems[r].empty()) {
        SetSlotItem(slotItems[r].front().Get(), entries.front());
      }
    }
    // Only the last reel's stop opens the choice, whichever reel spins longest.
    if (reel == reelCount_ - 1) RandomSlotAnimationComplete();
  };
  _tweeners.push_back(SpinTween(duration, pass,
                                r < animationCurves.size() ? animationCurves[r] : engine::Ease::OutCubic,
                                this, std::move(onFraction), std::move(onEnd)));
}

void UI_Popup_SelectShot::StartCountdown(std::function<void()> onZero) {
  if (Text_countdown) {
    Text_countdown->gameObject()->SetActive(true);
    Text_countdown->SetText(std::to_string(countdown));
  }
  // With countdown 10 the text shows 10, then falls by one each second, and onZero runs on the
  // tenth tick. Unscaled time keeps it running while the stage is paused.
  timer = static_cast<float>(countdown);
  _disposable.Dispose();
  _disposable = engine::Interval(
      1.0,
      [this, onZero = std::move(onZero)](int64_t) {
        timer -= 1;
        if (Text_countdown) Text_countdown->SetText(std::to_string(static_cast<int32_t>(std::ceil(timer))));
        if (timer <= 0) {
          // Ended before onZero runs, so the interval cannot tick again and pick a second time.
          _disposable.Dispose();
          onZero();
        }
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_SelectShot::RandomSlotAnimationComplete() {
  if (IsAutoSelect()) {
    // Must be cleared before the badge starts, because Select ignores picks while it is set. No
    // countdown runs in this mode.
    nowAnimating = false;
    StartAuto(GameUtils::RandomRange(0, reelCount_));
    return;
  }
  StartCountdown([this] { Select(GameUtils::RandomRange(0, reelCount_)); });
  nowAnimating = false;
}

// Gives the reel's card to the card manager. The stored index is resolved again, since the offer
// may name a card without a row of its own. A refused card is only logged and the choice still
// ends, so the player is not held in the popup.
void UI_Popup_SelectShot::TakeCard(int32_t reel) {
  const size_t r = static_cast<size_t>(reel);
  if (reel < 0 || r >= typeList.size() || r >= indexList.size()) return;
  const int32_t kind = typeList[r];
  const int32_t index = FindRowIndex(kind, indexList[r]);
  if (kind < 0 || kind > 3 || index < 0) return;
  if (ShotSelectManagerLink* cards = Cards(); !cards || !cards->SelectCardByIndex(kind, index))
    GameUtils::Error("UI_Popup_SelectShot: the card " + std::to_string(kind) + "/" + std::to_string(index) +
                     " could not be taken");
}

// Common end for a pick and a cancel. Clearing the saved offer makes the next choice draw new
// cards. The callback is moved out before it runs, so it is called at most once per SetView and
// may safely be empty.
void UI_Popup_SelectShot::EndChoice() {
  if (UserSecureDataManager* store = UserData())
    store->SetShotSelectableList(base::List<int32_t>(), base::List<int32_t>());
  _disposable.Dispose();
  if (auto action = std::exchange(_onComplete, nullptr)) action();
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(HiddenName());
}

void UI_Popup_SelectShot::Select(int32_t index) {
  if (nowAnimating || index < 0 || index >= reelCount_) return;
  ResetAutos();
  // Set before EndChoice, so the callback it runs can already read the pick through
  // GetSelectedList.
  selectedIndex = index;
  TakeCard(index);
  EndChoice();
}

// Cancelling takes no card and still clears the saved offer, so the same cards do not come back.
void UI_Popup_SelectShot::Click_CancelButton() {
  if (nowAnimating) return;
  EndChoice();
}

std::vector<std::pair<int32_t, int32_t>> UI_Popup_SelectShot::GetSelectedList() const {
  // A negative selectedIndex becomes a very large size_t, fails the range test and yields an empty
  // list.
  const size_t r = static_cast<size_t>(selectedIndex);
  if (r >= typeList.size() || r >= indexList.size()) return {};
  return {{typeList[r], indexList[r]}};
}

void UI_Popup_SelectShot::Test_ScrollValue(float value) {
  if (!Scrollbar.empty() && Scrollbar[0]) Scrollbar[0]->SetValueWithoutNotify(value);
}

// Clears the saved offer first, as SetView would otherwise restore the same three cards. The new
// choice has no callback, and one still waiting is dropped.
void UI_Popup_SelectShot::ResetSelectable() {
  if (UserSecureDataManager* store = UserData())
    store->SetShotSelectableList(base::List<int32_t>(), base::List<int32_t>());
  SetView(nullptr);
}

// ---- the two-of-six choice ----

void UI_Popup_SelectShot_Twice::Awake() {
  UI_Popup_SelectShot::Awake();
  if (auto* t = TextOf(gameObject(), "Text_RemainAbilities")) text_RemainAbilities = t;
}

// One key per reel of this choice: Keypad1 to Keypad6.
void UI_Popup_SelectShot_Twice::ShowCallback() { ListenKeys(6); }

void UI_Popup_SelectShot_Twice::ShowRemain() {
  if (text_RemainAbilities)
    UiText::I2Format(text_RemainAbilities.Get(), "UI_Popup_SelectShot_Twice_Remain",
                     {TextValue(selectCount - static_cast<int32_t>(selectList.size()))});
}

void UI_Popup_SelectShot_Twice::SetView(std::function<void()> onComplete) {
  BeginSetView(std::move(onComplete));
  // Emptied before ShowRemain, which counts the picks still open from this list.
  selectList.clear();
  ShowRemain();
  UserSecureDataManager* store = UserData();
  const auto saved = store ? store->GetShotSelectableList() : UserSecureDataManager::ShotSelectableList{};
  // An interrupted two-of-six choice is offered again card for card; a list of another length
  // (left by another choice) does not fit the six reels, so six cards are drawn anew.
  if (saved.first && saved.second && saved.first->size() == 6 && saved.second->size() == 6) {
    typeList = *saved.first;
    indexList = *saved.second;
  } else {
    typeList.clear();
    indexList.clear();
    if (ShotSelectManagerLink* cards = Cards())
      for (const auto& [kind, index] : cards->GetRandomCardPairs(6)) {
        typeList.push_back(kind);
        indexList.push_back(index);
      }
    if (store) store->SetShotSelectableList(typeList, indexList);
  }
  BuildAndSpin();
}

void UI_Popup_SelectShot_Twice::PickOpenAtRandom() {
  // Counted once up front because Select changes selectList inside the loop. If the player has
  // picked one of two cards when time runs out, one more is drawn and their own pick stays.
  const int32_t open = selectCount - static_cast<int32_t>(selectList.size());
  for (int32_t i = 0; i < open; ++i) {
    if (static_cast<int32_t>(selectList.size()) >= ReelCount()) break;
    // The index must be a reel not yet picked, as Select would otherwise undo that pick. The break
    // above covers the case where no such reel is left.
    Select(GameUtils::GetNewIndex(ReelCount(), selectList));
  }
}

void UI_Popup_SelectShot_Twice::RandomSlotAnimationComplete() {
  if (IsAutoSelect()) {
    nowAnimating = false;
    PickOpenAtRandom();
    return;
  }
  StartCountdown([this] { PickOpenAtRandom(); });
  nowAnimating = false;
}

// Picking works as a toggle: reel 1 twice leaves nothing picked, while reels 1 and 4 complete a
// choice of two. The pick that reaches selectCount finishes at once and cannot be undone.
void UI_Popup_SelectShot_Twice::Select(int32_t index) {
  if (nowAnimating || index < 0 || index >= ReelCount()) return;
  if (const auto it = std::find(selectList.begin(), selectList.end(), index); it != selectList.end())
    selectList.erase(it);
  else
    selectList.push_back(index);
  SetSelectView();
  if (static_cast<int32_t>(selectList.size()) >= selectCount) SelectFinish();
}

void UI_Popup_SelectShot_Twice::ResetSelectView() {
  for (const auto& cells : slotItems)
    if (!cells.empty() && cells.front()) cells.front()->SetSelected(false);
}

// Clears all marks and sets them again from selectList, so a deselected reel loses its mark too.
// Select has range-checked the reels in the list, which makes the direct index into slotItems
// valid.
void UI_Popup_SelectShot_Twice::SetSelectView() {
  ResetSelectView();
  for (int32_t reel : selectList) {
    const auto& cells = slotItems[static_cast<size_t>(reel)];
    if (!cells.empty() && cells.front()) cells.front()->SetSelected(true);
  }
  ShowRemain();
}

void UI_Popup_SelectShot_Twice::SelectFinish() {
  ResetSelectView();
  // Works on a copy, so the loop does not depend on selectList staying unchanged while cards are
  // taken. Cards are taken in the order they were picked, and selectList stays filled for
  // GetSelectedList.
  const std::vector<int32_t> picked = selectList;
  for (int32_t reel : picked) TakeCard(reel);
  EndChoice();
}

// Picks already marked are not taken, as cards change hands only in SelectFinish.
void UI_Popup_SelectShot_Twice::Click_CancelButton() {
  if (nowAnimating) return;
  EndChoice();
}

// Returns kind and index pairs in picking order, leaving out a reel that had no offered card.
std::vector<std::pair<int32_t, int32_t>> UI_Popup_SelectShot_Twice::GetSelectedList() const {
  std::vector<std::pair<int32_t, int32_t>> list;
  for (int32_t reel : selectList) {
    const size_t r = static_cast<size_t>(reel);
    if (r < typeList.size() && r < indexList.size()) list.emplace_back(typeList[r], indexList[r]);
  }
  return list;
}

}  // namespace halvane
