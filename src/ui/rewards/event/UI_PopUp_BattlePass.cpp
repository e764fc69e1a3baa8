/*
 * Shows the battle pass season as a recycled list with one row per level and three reward tracks,
 * and claims single rewards through Core. BattlePassRules turns kills and dates into levels and
 * open days; the cells and the popup share these rules. The popup's Load refreshes the user
 * record, computes the player's level and reloads the scroller, which calls back into GetCellView
 * to fill each row. A cell reads the claimed flags from Core whenever it refreshes, so a claim
 * needs no more than a redraw afterwards. The lobby button does its own lookup and opens the
 * popup.
 */
#include "ui/rewards/event/UI_PopUp_BattlePass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/NumberFormat.h"
#include "common/GameDefine.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "hub/BattlePassDataSet.h"
#include "hub/Core.h"
#include "hub/SystemOpenInfo.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/lobby/MainMenu.h"
#include "ui/rewards/daily/RewardViews.h"
#include "ui/rewards/event/UI_PopUp_EventReward.h"

namespace halvane {

// Named apart: the library is built in unity batches.
namespace battle_pass_view {
namespace {

constexpr std::string_view TitleKey = "UI_PopUp_BattlePass_Title";
constexpr std::string_view OpenDayKey = "UI_PopUp_BattlePass_OpenDay";
constexpr std::string_view MissionKey = "UI_PopUp_BattlePass_Mission_Description";
constexpr std::string_view RemainTimeKey = "UI_PopUp_BattlePass_SeasonRemainTime";
constexpr std::string_view DaysKey = "DurationInfo_Days";
constexpr float ContentsBottom = 60;

// Indexed by track number, so the order must match the track constants of Item_BattlePass.
const char* const TrackNodes[3] = {"Free", "Pass", "Royal"};

// Points into the season's own lists and owns nothing, so it must not outlive the
// BattlePassDataSet it came from.
struct TrackList {
  const base::List<base::Text>* ids;
  const base::List<float>* counts;
};

TrackList ListsOf(const BattlePassDataSet& season, int32_t track) {
  if (track == Item_BattlePass::Pass) return {&season.ItemIds_BattlePass, &season.ItemCounts_BattlePass};
  if (track == Item_BattlePass::RoyalPass) return {&season.ItemIds_RoyalPass, &season.ItemCounts_RoyalPass};
  return {&season.ItemIds, &season.ItemCounts};
}

// The pointer leads into the given record; callers keep that record in a local while they use it.
// A track other than the two passes counts as free.
const std::vector<bool>* FlagsOf(const BattlePassData& record, int32_t track) {
  if (track == Item_BattlePass::Pass) return &record.receivedPassReward;
  if (track == Item_BattlePass::RoyalPass) return &record.receivedRoyalPassReward;
  return &record.receivedFreeReward;
}

// The flags may be shorter than the level list: an index past the end, or a negative one, counts
// as not taken.
bool Taken(const std::vector<bool>& flags, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)];
}

std::optional<BattlePassData> Progress() {
  Core* core = Core::Instance();
  return core ? core->GetBattlePassUserData() : std::nullopt;
}

// Turns negative once the moment has passed.
float MinutesUntil(base::DateTime when) {
  return static_cast<float>((when - GameUtils::GetGameTime()).TotalMinutes());
}

}  // namespace
}  // namespace battle_pass_view

using namespace battle_pass_view;
using namespace reward_views;

// ---- the rules ----

int32_t BattlePassRules::PlayerLevel(const BattlePassDataSet& season, int32_t kills) {
  const int32_t reached = season.LevelExp > 0 ? std::max(0, kills) / season.LevelExp + 1 : 1;
  return std::clamp(reached, 1, std::max(1, season.currentOpenLevel));
}

// Zero-based: a season that began exactly three days before today's floored time is on day 3.
// Division drops the fraction toward zero, so the result is negative only when the start lies at
// least one full day ahead of that time. The clamp keeps the narrowing cast in range.
int32_t BattlePassRules::DayOfSeason(const BattlePassDataSet& season) {
  const int64_t ticks = GameUtils::GetFlooredGameTime_Day().Ticks() - season.seasonStartDate.Ticks();
  const int64_t days = ticks / base::TimeSpan::TicksPerDay;  // toward zero
  return static_cast<int32_t>(
      std::clamp<int64_t>(days, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// LevelOpen holds, per day, the highest level open on it. With {5, 10}, day 0 opens levels up to
// 5, day 1 up to 10, and from day 2 on each level is open. The negative test has to come first,
// because the cast to size_t would turn -1 into a huge index that reads as past the table.
bool BattlePassRules::IsOpenByDay(const BattlePassDataSet& season, int32_t level, int32_t day) {
  if (day < 0) return false;
  const size_t count = season.LevelOpen ? season.LevelOpen->size() : 0;
  return static_cast<size_t>(day) >= count || (*season.LevelOpen)[static_cast<size_t>(day)] >= level;
}

// The answer is a day number counted from 1, unlike the zero-based index of DayOfSeason. With {5,
// 10}, level 7 opens on day 2 and level 12 on day 3. The search stops at the first match, which
// relies on the table rising.
int32_t BattlePassRules::OpeningDay(const BattlePassDataSet& season, int32_t level) {
  const size_t count = season.LevelOpen ? season.LevelOpen->size() : 0;
  for (size_t i = 0; i < count; ++i)
    if ((*season.LevelOpen)[i] >= level) return static_cast<int32_t>(i) + 1;
  // A level the table never reaches opens on the first day past it, day index `count`.
  return static_cast<int32_t>(count) + 1;
}

// ---- Item_BattlePass ----

void Item_BattlePass::Awake() {
  engine::GameObject* root = gameObject();
  Text_Level = ComponentAt<engine::TextMeshText>(root, "Level/Text_Level");
  Text_Level_Shadow = ComponentAt<engine::TextMeshText>(root, "Level/Text_Level_Shadow");
  Obj_RoyalPass = NodeAt(root, "Royal");
  Obj_DayLock = NodeAt(root, "DayLock");
  Text_DayLock = ComponentAt<engine::TextMeshText>(root, "DayLock/Text");
  for (int32_t t = 0; t < 3; ++t) {
    const std::string base = TrackNodes[t];
    // The track number is also captured by value in the tap handler, so each button claims for its
    // own track.
    TrackWidgets& w = tracks[static_cast<size_t>(t)];
    w.icon = ComponentAt<engine::Image>(root, base + "/Icon");
    w.countBox = NodeAt(root, base + "/CountBox");
    w.count = ComponentAt<engine::TextMeshText>(root, base + "/CountBox/Text");
    w.lock = NodeAt(root, base + "/Lock");
    w.claimed = NodeAt(root, base + "/Claimed");
    w.button = NodeAt(root, base + "/Btn_Get");
    w.effect = NodeAt(root, base + "/Effect");
    OnTap(root, base + "/Btn_Get", [this, t] { OnClickGetRewardButton(t); });
  }
}

// Runs again when the scroller hands a used cell to another level, so it has to overwrite what the
// earlier level left behind. The three fields are set first because the drawing and checks below
// read them.
void Item_BattlePass::SetView(int32_t UserPassLevel, std::shared_ptr<BattlePassDataSet> battlepassData,
                              int32_t level) {
  userPassLevel = UserPassLevel;
  season = std::move(battlepassData);
  passLevel = level;
  for (engine::TextMeshText* text : {Text_Level.Get(), Text_Level_Shadow.Get()})
    if (text) UiText::SetLocalizeText(text, std::to_string(level));
  SetViewFree();
  SetViewPass();
  SetViewRoyalPass();
  CheckItems();
}

void Item_BattlePass::SetViewRoyalPass() {
  SetViewTrack(RoyalPass);
  SetShown(Obj_RoyalPass, true);
}

void Item_BattlePass::SetViewTrack(int32_t track) {
  if (!season) return;
  TrackWidgets& w = tracks[static_cast<size_t>(track)];
  const TrackList lists = ListsOf(*season, track);
  // Levels count from 1 and the lists from 0: level 1 reads entry 0.
  const size_t at = static_cast<size_t>(std::max(0, passLevel - 1));
  const std::string id = TextAt(*lists.ids, at);
  const float count = FloatAt(*lists.counts, at);
  Core* core = Core::Instance();
  if (engine::Image* icon = w.icon.Get()) {
    // Cleared first, so a reused cell does not keep the previous level's icon when the item is not
    // found.
    icon->SetSprite("");
    if (MSPManager* balance = core ? core->mspManager.Get() : nullptr) {
      const auto row = balance->Item_ETC().find(id);
      if (row != balance->Item_ETC().end() && row->second)
        icon->SetSprite("Icons/" + row->second->ItemIcon.str());
    }
  }
  engine::RectTransform* rect =
      w.icon ? w.icon->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  // The label is hidden for a count of exactly 1; 0 shows it just as 5 does.
  const bool one = count == 1;
  SetShown(w.countBox, !one);
  if (!one && w.count) UiText::SetLocalizeText(w.count.Get(), CurrencyUtils::ToCostString(count));
  if (rect) {
    // A count label takes the bottom of the cell; a single item sits centred.
    rect->SetOffsetMin({rect->offsetMin().x, one ? 15.6f : 25.0f});
    rect->SetOffsetMax({rect->offsetMax().x, one ? -15.6f : -6.2f});
  }
}

// CheckLevelOpen is called directly although the button checks reach it too: TryGetReward returns
// before it when the player's level is too low or the reward is taken, and the day lock would then
// stay as the last level left it.
void Item_BattlePass::CheckItems() {
  CheckLevelOpen();
  CheckLock();
  CheckGetReward();
}

int32_t Item_BattlePass::GetOpenDay() const {
  return season ? BattlePassRules::OpeningDay(*season, passLevel) : 0;
}

// Answers whether the level's day has come and also draws the day lock, so calling it has a
// visible effect. The lock is hidden first and comes back only if the level is still closed.
bool Item_BattlePass::CheckLevelOpen() {
  SetShown(Obj_DayLock, false);
  if (!season) return false;
  const int32_t day = BattlePassRules::DayOfSeason(*season);
  if (day >= 0 && BattlePassRules::IsOpenByDay(*season, passLevel, day)) return true;
  SetShown(Obj_DayLock, true);
  if (Text_DayLock) {
    // GetOpenDay counts from 1 and day from 0, hence the extra 1. For a level that opens on day 2,
    // seen on day 0, this is 2 - 0 - 1 = 1 day to wait.
    const int32_t days = GetOpenDay() - day - 1;
    UiText::I2Format(Text_DayLock.Get(), OpenDayKey, {GameUtils::I2Format(DaysKey, {days})});
  }
  return false;
}

// Unlocking needs both the player's level and the level's day. The same result goes to the three
// tracks.
void Item_BattlePass::CheckLock() {
  const bool open =
      season && BattlePassRules::IsOpenByDay(*season, passLevel, BattlePassRules::DayOfSeason(*season));
  const bool unlocked = userPassLevel >= passLevel && open;
  for (TrackWidgets& w : tracks) SetShown(w.lock, !unlocked);
  SetButtons();
}

// Without a user record no track is marked as claimed, and SetButtons then offers none either,
// since TryGetReward demands a record.
void Item_BattlePass::CheckGetReward() {
  const std::optional<BattlePassData> record = Progress();
  for (int32_t t = 0; t < 3; ++t)
    SetShown(tracks[static_cast<size_t>(t)].claimed, record && Taken(*FlagsOf(*record, t), passLevel - 1));
  SetButtons();
}

void Item_BattlePass::SetButtons() {
  for (int32_t t = 0; t < 3; ++t) {
    const bool can = TryGetReward(t);
    SetShown(tracks[static_cast<size_t>(t)].button, can);
    SetShown(tracks[static_cast<size_t>(t)].effect, can);
  }
}

// The cheap tests come first and CheckLevelOpen last, as it also redraws the day lock. Both
// SetButtons and the tap handler use this, so a button that was drawn earlier is checked again
// when tapped.
bool Item_BattlePass::TryGetReward(int32_t track) {
  if (!season || userPassLevel < passLevel) return false;
  const std::optional<BattlePassData> record = Progress();
  if (!record || Taken(*FlagsOf(*record, track), passLevel - 1)) return false;
  return CheckLevelOpen();
}

void Item_BattlePass::OnClickGetRewardButton(int32_t track) {
  // A tap while a claim is on its way would only be refused as a duplicate.
  if (claiming_ || !TryGetReward(track)) return;
  Claim(track).Forget();
}

engine::Task<void> Item_BattlePass::Claim(int32_t track) {
  engine::Ref<Item_BattlePass> self(this);
  Core* core = Core::Instance();
  // Returns before the flag is raised; otherwise the cell would refuse taps from then on.
  if (!core) co_return;
  claiming_ = true;
  // Free 1, pass 2, royal pass 3.
  auto claiming = core->GetBattlePassRewardAsync(track + 1, passLevel - 1);
  co_await std::move(claiming);
  // The cell may have been destroyed during the wait. If it has been given another level instead,
  // CheckGetReward draws that level, because it reads passLevel afresh.
  if (!self) co_return;
  self->claiming_ = false;
  self->CheckGetReward();
}

// ---- UI_PopUp_BattlePass ----

void UI_PopUp_BattlePass::Awake() {
  engine::GameObject* root = gameObject();
  Slider_Progress = ComponentAt<engine::Slider>(root, "Panel/Slider_Progress");
  Text_CurrentLevel = ComponentAt<engine::TextMeshText>(root, "Panel/LevelBadge/Text_CurrentLevel");
  Text_Title = ComponentAt<engine::TextMeshText>(root, "Panel/Text_Title");
  Text_RemainTime = ComponentAt<engine::TextMeshText>(root, "Panel/Text_RemainTime");
  Text_Percent = ComponentAt<engine::TextMeshText>(root, "Panel/Text_Percent");
  Text_Goal = ComponentAt<engine::TextMeshText>(root, "Panel/Text_Goal");
  Obj_Waiting = NodeAt(root, "Panel/Waiting");
  Text_Waiting = ComponentAt<engine::TextMeshText>(root, "Panel/Waiting/Text");
  Obj_RoyalBGContainer = NodeAt(root, "Panel/RoyalBGContainer");
  Obj_RoyalBG = NodeAt(root, "Panel/RoyalBGContainer/RoyalBG");
  Obj_Contents = NodeAt(root, "Panel/Contents");
  scroller = ComponentAt<engine::RecyclingScroller>(root, "Panel/Contents/ScrollView");
  // From here on the scroller asks this popup for the row count, the row size and the cells.
  if (scroller) scroller->SetDelegate(this);
  OnTap(root, "Panel/btn_close", [this] { Hide(); });
}

void UI_PopUp_BattlePass::SetView() { Load().Forget(); }

engine::Task<void> UI_PopUp_BattlePass::Load() {
  engine::Ref<UI_PopUp_BattlePass> self(this);
  SetShown(Obj_RoyalBGContainer, false);
  Core* core = Core::Instance();
  if (!core) co_return;
  // Taken before the wait, while the user record is read after it, once the lookup has refreshed
  // it.
  season = core->GetBattlePassDataset();
  auto lookingUp = core->UpdateBattlePassUserDataAsync();
  co_await std::move(lookingUp);
  // Core is fetched again because the instance may have gone during the wait, and so may the
  // popup.
  core = Core::Instance();
  if (!self || !core) co_return;
  self->progress = core->GetBattlePassUserData();
  const std::shared_ptr<BattlePassDataSet>& held = self->season;
  const int32_t kills = self->progress ? self->progress->MonsterKillCount : 0;
  // Must be set before ReloadData, since GetCellView passes it to the cells.
  self->playerPassLevel = held ? BattlePassRules::PlayerLevel(*held, kills) : 1;

  SetShown(self->Obj_RoyalBGContainer, true);
  SetShown(self->Obj_RoyalBG, true);
  if (engine::GameObject* contents = self->Obj_Contents.Get())
    if (auto* rect = contents->GetComponent<engine::RectTransform>())
      rect->SetOffsetMin({rect->offsetMin().x, ContentsBottom});
  // Without a season the list is still reloaded: GetNumberOfCells then returns 0, which empties
  // rows left from an earlier load.
  if (!held) {
    if (engine::RecyclingScroller* list = self->scroller.Get()) list->ReloadData();
    co_return;
  }
  const base::DateTime now = GameUtils::GetGameTime();
  const bool waiting = held->seasonStartDate > now;
  SetShown(self->Obj_Waiting, waiting);
  if (waiting && self->Text_Waiting)
    UiText::I2Format(self->Text_Waiting.Get(), OpenDayKey,
                     {GameUtils::GetDurationLocalization_Min(MinutesUntil(held->seasonStartDate))});
  if (self->Text_Title) UiText::I2Format(self->Text_Title.Get(), TitleKey, {held->currentSeasonKey});
  // At least 1, so the remainder and the ratio below never divide by zero. With LevelExp 100 and
  // 250 kills, inLevel is 50, the goal text asks for 50 more and the bar stands at 0.5.
  const int32_t levelExp = std::max(1, held->LevelExp);
  const int32_t inLevel = std::max(0, kills) % levelExp;
  if (self->Text_Goal) UiText::I2Format(self->Text_Goal.Get(), MissionKey, {levelExp - inLevel});
  const float ratio = static_cast<float>(inLevel) / static_cast<float>(levelExp);
  if (engine::Slider* slider = self->Slider_Progress.Get()) slider->SetValueWithoutNotify(ratio);
  if (self->Text_Percent) UiText::SetLocalizeText(self->Text_Percent.Get(), base::ToString(ratio, "P1"));
  if (self->Text_CurrentLevel)
    UiText::SetLocalizeText(self->Text_CurrentLevel.Get(), std::to_string(self->playerPassLevel));
  self->WriteRemainTime();
  // Once more half a minute later, while the popup stays open.
  self->remainTimer_.Dispose();
  // Disposing of the earlier timer first keeps repeated loads from leaving several running. The
  // callback holds a Ref and tests it, so it does nothing once the popup is gone.
  self->remainTimer_ = engine::Timer(
      RemainTimeRewriteSeconds,
      [self] {
        if (UI_PopUp_BattlePass* popup = self.Get()) popup->WriteRemainTime();
      },
      engine::TimeKind::Unscaled);
  self->remainTimer_.AddTo(self.Get(), engine::EndOn::Disable);
  // The reload comes before the jump, so that the jump's index refers to the rows of the season
  // just loaded.
  if (engine::RecyclingScroller* list = self->scroller.Get()) list->ReloadData();
  self->GoToCurrentLevel();
}

void UI_PopUp_BattlePass::WriteRemainTime() {
  if (!season || !Text_RemainTime) return;
  UiText::I2Format(Text_RemainTime.Get(), RemainTimeKey,
                   {GameUtils::GetDurationLocalization_Min(MinutesUntil(season->seasonEndDate))});
}

void UI_PopUp_BattlePass::GoToCurrentLevel() {
  engine::RecyclingScroller* list = scroller.Get();
  if (!list || !season) return;
  const int32_t kills = progress ? progress->MonsterKillCount : 0;
  const int32_t open = season->currentOpenLevel;
  // The zero-based row of the player's level, one less than PlayerLevel gives. With LevelExp 100,
  // 250 kills and 10 open levels this is min(9, 2) = 2, the row of level 3. The outer max covers a
  // season with no open level, where open - 1 is -1.
  const int32_t index = std::max(0, std::min(open - 1, season->LevelExp > 0 ? kills / season->LevelExp : 0));
  list->JumpToDataIndex(index);
}

void UI_PopUp_BattlePass::Hide() {
  if (MainMenu* lobby = MainMenu::Instance())
    if (auto* button = dynamic_cast<UI_Button_BattlePass*>(lobby->ui_Button_BattlePass.Get()))
      button->CheckGrowthHighlight();
  // Instantiated objects carry the suffix "(Clone)", 7 characters long, while the popup is hidden
  // by its plain name.
  std::string name = gameObject()->name();
  if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(name);
}

// The free track's list sets the number of rows; no season or no list gives an empty scroller.
int32_t UI_PopUp_BattlePass::GetNumberOfCells(engine::RecyclingScroller&) {
  return season && season->ItemIds ? static_cast<int32_t>(season->ItemIds->size()) : 0;
}

float UI_PopUp_BattlePass::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return CellSize; }

engine::RecyclingCellView* UI_PopUp_BattlePass::GetCellView(engine::RecyclingScroller& list,
                                                            int32_t dataIndex, int32_t) {
  // Yields null if the template's cell is of another type, and null is then returned to the
  // scroller. Rows count from 0 and levels from 1, hence dataIndex + 1.
  auto* cell = dynamic_cast<Item_BattlePass*>(list.GetCellView(CellTemplate));
  if (cell) cell->SetView(playerPassLevel, season, dataIndex + 1);
  return cell;
}

// ---- UI_Button_BattlePass ----

void UI_Button_BattlePass::Awake() {
  engine::GameObject* root = gameObject();
  if (!Text_Level) Text_Level = ComponentAt<engine::TextMeshText>(root, "Text_Level");
  if (!Text_Season) Text_Season = ComponentAt<engine::TextMeshText>(root, "Text_Season");
  if (!obj_highlight) obj_highlight = NodeAt(root, "Highlight");
  if (!ui_Level_Lock) ui_Level_Lock = ComponentAt<UI_Level_Lock>(root, "Lock");
  OnTap(root, "", [this] { OnButtonClicked(); });
  // Hidden until its first refresh decides.
  SetShown(obj_highlight, false);
  root->SetActive(false);
}

engine::Task<void> UI_Button_BattlePass::SetViewAsync() {
  engine::Ref<UI_Button_BattlePass> self(this);
  // Only a system that is still closed and marked UnVisible hides the button and skips the lookup.
  // A closed one with another display type goes on and is shown.
  if (UI_Level_Lock* lock = ui_Level_Lock.Get()) {
    const SystemOpenInfo* info = lock->TryGetSystemOpen();
    const bool open = info && info->CheckToOpen();
    if (!open && info && info->data &&
        info->data->DisplayType == static_cast<int32_t>(GameDefine::SystemDisplyType::UnVisible)) {
      gameObject()->SetActive(false);
      co_return;
    }
  }
  Core* core = Core::Instance();
  if (!core) co_return;
  // A local shared pointer keeps the season alive across the wait.
  const std::shared_ptr<BattlePassDataSet> held = core->GetBattlePassDataset();
  auto lookingUp = core->UpdateBattlePassUserDataAsync();
  co_await std::move(lookingUp);
  core = Core::Instance();
  if (!self || !core) co_return;
  const std::optional<BattlePassData> record = core->GetBattlePassUserData();
  if (held) {
    if (self->Text_Level)
      UiText::SetLocalizeText(self->Text_Level.Get(), std::to_string(BattlePassRules::PlayerLevel(
                                                          *held, record ? record->MonsterKillCount : 0)));
    if (self->Text_Season)
      UiText::SetLocalizeText(self->Text_Season.Get(), "Season " + held->currentSeasonKey);
  }
  // Reached even without a season: the texts then stay as they were, but the button appears.
  self->gameObject()->SetActive(true);
  self->CheckGrowthHighlight();
}

void UI_Button_BattlePass::CheckGrowthHighlight() {
  Core* core = Core::Instance();
  SetShown(obj_highlight, core && core->CheckBattlePassGrowthHighlight());
}

void UI_Button_BattlePass::OnButtonClicked() {
  // Cleared at once on the tap; the popup's Hide asks Core again through CheckGrowthHighlight.
  SetShown(obj_highlight, false);
  UIPopUpManagerLink* popUps = PopUps();
  if (auto* popup =
          popUps ? popUps->ShowAndGet<UI_PopUp_BattlePass>(UI_PopUp_BattlePass::Name, true) : nullptr)
    popup->SetView();
}

// ---- the templates' component types ----

void RegisterEventRewardComponentTypes() {
  // The keys are plain strings, so renaming a class does not rename its key. The event reward
  // types are registered here together with those of the battle pass.
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_EventReward>("UI_PopUp_EventReward");
  types.Register<Item_EventReward>("Item_EventReward");
  types.Register<Item_EventCheckStage>("Item_EventCheckStage");
  types.Register<UI_Button_EventReward>("UI_Button_EventReward");
  types.Register<UI_PopUp_BattlePass>("UI_PopUp_BattlePass");
  types.Register<Item_BattlePass>("Item_BattlePass");
  types.Register<UI_Button_BattlePass>("UI_Button_BattlePass");
  // The back key closes the event popup through its own close, which runs the lobby's tutorial
  // check after the opening chain.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_EventReward::Name), "Click_Close",
                                    [](engine::GameObject& popup) {
                                      if (auto* rewards = popup.GetComponent<UI_PopUp_EventReward>())
                                        rewards->Click_Close();
                                    });
}

}  // namespace halvane
