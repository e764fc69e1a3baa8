/*
 * Sets up the stage-start screen: a five-slot hero team facing a stage's enemies, with the list of
 * owned heroes beneath. StageLineUpHandOver registers the InGamePrepare preview, hides the lobby
 * and opens the pop-up, whose SetViewAsync fills both sides. The preview holds the team as
 * heroIndexList, where -1 marks an empty slot, and writes each change to the save store; the
 * pop-up draws text, power and the leader mark from the same slot numbers. Presses and drags pass
 * through the pop-up, which refuses slots still loading, to the preview. Energy is read from the
 * store and counted up once a second.
 */
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/Format.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/lobby/MainMenu_UI_Top.h"

namespace halvane {

namespace {

// Both keys are looked up in the Game_Base table by PrepareGameBase. The first gives the energy
// count at which charging stops, the second the seconds between two charges.
constexpr const char* PrepareChargeMaxCountKey = "Game_Base_Energy_ChargeMaxCount";
constexpr const char* PrepareChargeDelayKey = "Game_Base_Energy_ChargeDelayTime";

Core* PrepareHub() { return Core::Instance(); }
// Each lookup goes through the hub again and gives null when the hub is absent, so callers test
// the result before using it.
UIPopUpManagerLink* PreparePopUps() { return PrepareHub() ? PrepareHub()->uiPopUpManager.Get() : nullptr; }
UserSecureDataManager* PrepareStore() {
  return PrepareHub() ? PrepareHub()->userSecureDataManager.Get() : nullptr;
}

// A missing hub, table or row gives 0, and a missing row is reported too. UpdateEnergyView relies
// on that 0: a zero interval means no countdown is started.
int32_t PrepareGameBase(std::string_view key) {
  Core* core = PrepareHub();
  if (!core || !core->mspManager) return 0;
  const auto& rows = core->mspManager->Game_Base();
  const auto row = rows.find(std::string(key));
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound(key);
    return 0;
  }
  return row->second->Var_0;
}

// The energy and its last charge moment as the lobby's bar reads them from the store.
int32_t PrepareEnergy() { return MainMenu_UI_Top::StoredEnergy(); }
// This is a tick count, not seconds. A value of 0 or less is taken by UpdateEnergyView to mean
// that no charge moment is stored.
int64_t PrepareChargeTicks() { return MainMenu_UI_Top::StoredChargeTicks(); }

// A hero's power is the sum of its three partial powers. Team heroes and enemy heroes both go
// through here, so the two totals can be compared.
float PrepareStatusPower(const MSP_Status& status) {
  return GetHeroPower(status, 1) + GetHeroPower(status, 2) + GetHeroPower(status, 3);
}

void PrepareSetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Gives null for a negative index as well as for a hero no longer in the set, so the -1 of an
// empty slot can be passed in without a check.
RecordPtr<MSP_HeroData> PrepareOwnedHero(int32_t index) {
  Core* core = PrepareHub();
  if (!core || index < 0) return nullptr;
  auto& heroes = core->HeroesDataSet();
  const auto it = heroes.find(index);
  return it != heroes.end() ? it->second : nullptr;
}

}  // namespace

// ---- pure helpers ----

std::string StageCountdownText(base::TimeSpan span) {
  int64_t ticks = span.Ticks();
  if (ticks < 0) ticks = -ticks;
  const int64_t minutes = ticks / base::TimeSpan::TicksPerMinute;
  const int64_t seconds = (ticks / base::TimeSpan::TicksPerSecond) % 60;
  return base::Format("{0:00}:{1:00}", minutes, seconds);
}

// Blends from white by the ratio of enemy to hero power. Heroes 100 against 150 gives 1.5 and a
// half red {1, 0.5, 0.5}; heroes 200 against 100 gives 0.5 and a half green {0.5, 1, 0.5}. Red is
// full from a ratio of 2 upwards.
base::Color TeamPowerColor(double heroPower, double enemyPower) {
  const double r = enemyPower / heroPower;
  // Two zero totals divide to NaN, which must be caught before the comparisons and shows white.
  // Zero hero power against a real enemy divides to infinity instead, which the clamp below turns
  // into full red.
  if (std::isnan(r) || r == 1) return base::Color::white();
  if (r > 1) {
    const float c = static_cast<float>(std::clamp(r - 1, 0.0, 1.0));
    return {1, 1 - c, 1 - c, 1};
  }
  const float c = static_cast<float>(std::clamp(r, 0.0, 1.0));
  return {c, 1, c, 1};
}

// Uses the same ratio as TeamPowerColor, so the highlight comes on exactly when the text turns
// red. Equal totals, or two zeros, do not ask for a power-up.
bool TeamNeedsPowerUp(double heroPower, double enemyPower) {
  const double r = enemyPower / heroPower;
  return !std::isnan(r) && r > 1;
}

// For grades 4 to 6 the third part counts a tenth. Parts 100, 50 and 200 give 170 at grade 5 but
// 350 at grade 3.
float PreviewMonsterPower(int32_t monsterGrade, float power1, float power2, float power3) {
  const bool boss = monsterGrade >= 4 && monsterGrade <= 6;
  return power1 + power2 + (boss ? power3 / 10 : power3);
}

// The theme is a JSON list whose first number, counted from 0, picks the land: "[2,5]" gives
// Ingame_Land_03. Text that can't be read that way is logged and falls back to Ingame_Land_01.
std::string PreviewLandName(const std::string& floorTheme) {
  int32_t first = 0;
  // With exceptions turned off, broken text yields a discarded value rather than a throw. That
  // value is not an array, so the test below sends it to the fallback.
  const nlohmann::json list = nlohmann::json::parse(floorTheme, nullptr, false);
  if (list.is_array() && !list.empty() && list[0].is_number_integer()) {
    first = list[0].get<int32_t>();
  } else {
    GameUtils::Log("InGamePrepare / unreadable FloorTheme \"" + floorTheme + "\": the first land");
  }
  return "Ingame_Land_0" + std::to_string(first + 1);
}

// Maps match from 0.25..1 onto a from 0..1. At 0.25 the size is 15.5 and z is -7.7; at 1 they are
// 12.3 and about -4.5. The input is not clamped, so values outside the range extrapolate.
PreviewCameraFit FitPreviewCamera(float match) {
  const float a = (match - 0.25f) / 0.75f;
  PreviewCameraFit fit;
  fit.size = (1 - a) * 3.2f + 12.3f;
  // The two pieces meet at a = 0.35, where both come to about -4.70, so the camera does not jump
  // there. Changing a constant in one piece means adjusting the other.
  fit.z = a < 0.35f ? a * 8.5714f - 7.7f : (a - 0.35f) / 0.65f * 0.2f - 4.7002f;
  return fit;
}

base::Color PreviewPlateColor(const std::vector<std::string>& codes, int32_t grade, base::Color current) {
  // The range check must come first, because the last test indexes the list. A grade outside the
  // list and an empty entry are treated alike: the plate keeps the colour passed in.
  if (grade < 0 || grade >= static_cast<int32_t>(codes.size()) || codes[static_cast<size_t>(grade)].empty()) {
    GameUtils::Log("InGamePrepare / no plate colour for grade " + std::to_string(grade) +
                   ": the plate keeps its own");
    return current;
  }
  const std::string& code = codes[static_cast<size_t>(grade)];
  const bool hex = code.size() == 6 || code.size() == 8;
  // Codes are stored without the leading #, which is added on return. Six or eight hex digits
  // pass, so "FF8800" is handed on as "#FF8800", while "#FF8800" itself has seven characters and
  // is refused.
  if (!hex || code.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    GameUtils::Log("InGamePrepare / unreadable plate colour \"" + code + "\" for grade " +
                   std::to_string(grade));
    return current;
  }
  return GameUtils::GetColorFromHtmlString("#" + code);
}

// Turns the flat table row into five slots. In each slot a hero id wins over a monster id, and a
// slot with neither keeps its default-built entry. Levels are the table's maximum less one, so
// LvMax 30 becomes 29.
std::array<PreviewEnemy, 5> PreviewEnemyLayout(const MSP_MapTool_Mob& m) {
  const auto hero = [](const base::Text& id, int32_t grade, int32_t lvMax) {
    return PreviewEnemy{PreviewEnemy::Kind::Hero, id.str(), grade, lvMax - 1};
  };
  const auto monster = [](const base::Text& id, int32_t lvMax) {
    return PreviewEnemy{PreviewEnemy::Kind::Monster, id.str(), 0, lvMax - 1};
  };
  // An id counts as absent when it is empty or the text "0".
  const auto set = [](const base::Text& id) { return !id.str().empty() && id.str() != "0"; };
  // The ids are references into the table row, so a Slot must not outlive this call's argument.
  struct Slot {
    const base::Text& heroId;
    int32_t heroGrade, heroLv;
    const base::Text& mobId;
    int32_t mobLv;
  };
  const std::array<Slot, 5> slots{Slot{m.Floor_1_Hero0_ID, m.Floor_1_Hero0_Grade, m.Floor_1_Hero0_LvMax,
                                       m.Floor_1_Mob0_ID, m.Floor_1_Mob0_LvMax},
                                  Slot{m.Floor_1_Hero1_ID, m.Floor_1_Hero1_Grade, m.Floor_1_Hero1_LvMax,
                                       m.Floor_1_Mob1_ID, m.Floor_1_Mob1_LvMax},
                                  Slot{m.Floor_1_Hero2_ID, m.Floor_1_Hero2_Grade, m.Floor_1_Hero2_LvMax,
                                       m.Floor_1_Mob2_ID, m.Floor_1_Mob2_LvMax},
                                  Slot{m.Floor_1_Hero3_ID, m.Floor_1_Hero3_Grade, m.Floor_1_Hero3_LvMax,
                                       m.Floor_1_Mob3_ID, m.Floor_1_Mob3_LvMax},
                                  Slot{m.Floor_1_Hero4_ID, m.Floor_1_Hero4_Grade, m.Floor_1_Hero4_LvMax,
                                       m.Floor_1_Mob4_ID, m.Floor_1_Mob4_LvMax}};
  std::array<PreviewEnemy, 5> layout{};
  for (size_t i = 0; i < slots.size(); ++i) {
    // The fourth slot is also the boss's place. The order there is boss hero, boss monster, then
    // the slot's own hero and monster, so a row that names a boss hides whatever else it lists for
    // that slot.
    if (i == 3 && set(m.Floor_1_BossHero_ID)) {
      layout[i] = hero(m.Floor_1_BossHero_ID, m.Floor_1_BossHero_Grade, m.Floor_1_BossHero_LvMax);
    } else if (i == 3 && set(m.Floor_1_BossMob_ID)) {
      layout[i] = monster(m.Floor_1_BossMob_ID, m.Floor_1_BossMob_LvMax);
    } else if (set(slots[i].heroId)) {
      layout[i] = hero(slots[i].heroId, slots[i].heroGrade, slots[i].heroLv);
    } else if (set(slots[i].mobId)) {
      layout[i] = monster(slots[i].mobId, slots[i].mobLv);
    }
  }
  return layout;
}

// ---- the preview's team ----

void InGamePrepare::OnEnable() {
  // A paused stage left behind must not freeze the preview's models.
  engine::Time::SetTimeScale(1);
  // The scale may be lowered again after the reset above, so it is checked each second. The timer
  // runs on unscaled time, since a scaled one would stand still at a scale of 0, just when it is
  // needed.
  _timeScaleGuard = engine::Interval(
      1.0,
      [](int64_t) {
        if (engine::Time::timeScale() < 1) engine::Time::SetTimeScale(1);
      },
      engine::TimeKind::Unscaled);
  _timeScaleGuard.AddTo(this, engine::EndOn::Disable);
}

void InGamePrepare::OnDestroy() {
  // Compared first so that destroying an older preview does not unregister a newer one.
  if (_instance.Get() == this) _instance = nullptr;
}

UI_PopUp_StageStartPrepare* InGamePrepare::Ui() {
  UIPopUpManagerLink* popUps = PreparePopUps();
  return popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr;
}

// Brings the scene to an empty state before a stage is set. The initialized flag goes down first,
// so SetHeroUpdate ignores list presses until SetHeroViewAsync has loaded the stored team.
void InGamePrepare::InitializeView() {
  GameUtils::Log("InGamePrepare / InitializeView");
  initialized = false;
  FitCamera();
  heroIndexList.fill(-1);
  for (int32_t i = 0; i < SlotCount; ++i) ClearHeroSlot(i);
  for (int32_t i = 0; i < SlotCount; ++i) ClearEnemyPosition(i);
}

void InGamePrepare::ClearHeroSlot(int32_t index) {
  if (UI_PopUp_StageStartPrepare* ui = Ui()) ui->SetInfo_Hero(index, nullptr);
  ClearHeroModel(index);
}

// The old model is removed before the new one is spawned, so a slot does not hold two. Info and
// power go to the pop-up when it is there; the model is spawned either way.
void InGamePrepare::ShowHero(int32_t index, const RecordPtr<MSP_HeroData>& hero) {
  ClearHeroModel(index);
  if (UI_PopUp_StageStartPrepare* ui = Ui()) {
    ui->SetInfo_Hero(index, hero);
    ui->SetPower_Hero(index, hero);
  }
  SpawnHeroModel(index, hero);
}

// Loads the stored team into the slots. A stored team shorter than the slot count is padded with
// -1, and entries beyond it are ignored. Without a store the list stays as it was.
engine::Task<void> InGamePrepare::SetHeroViewAsync() {
  for (int32_t i = 0; i < SlotCount; ++i) ClearHeroSlot(i);
  if (UserSecureDataManager* store = PrepareStore()) {
    const std::vector<int32_t> team = store->GetCurrentHeroTeam();
    for (int32_t i = 0; i < SlotCount; ++i)
      heroIndexList[static_cast<size_t>(i)] =
          i < static_cast<int32_t>(team.size()) ? team[static_cast<size_t>(i)] : -1;
  }
  // An index the player no longer owns keeps its place in the list and shows an empty slot.
  for (int32_t i = 0; i < SlotCount; ++i)
    if (RecordPtr<MSP_HeroData> hero = PrepareOwnedHero(heroIndexList[static_cast<size_t>(i)]))
      ShowHero(i, hero);
  // Raised last, because from here on SetHeroUpdate may change the list and write it back to the
  // store.
  initialized = true;
  co_return;
}

// Shows the stage's land and enemies. It has to run after the pop-up's ResetView, which would zero
// the enemy powers set here, and before SetHeroViewAsync, because the power colour and highlight
// are worked out in SetPower_Hero from the enemy total at that moment.
void InGamePrepare::SetStageView(const MSP_MapTool_Mob& mob) {
  GameUtils::Log("InGamePrepare / SetViewAsync / " + mob.Key.str());
  landName = PreviewLandName(mob.FloorTheme.str());
  ShowLand();
  enemies = PreviewEnemyLayout(mob);
  UI_PopUp_StageStartPrepare* ui = Ui();
  Core* core = PrepareHub();
  std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  for (size_t i = 0; i < enemies.size(); ++i) {
    const PreviewEnemy& enemy = enemies[i];
    // Hero enemies get their power from this loop. Monsters and empty slots are passed over, as
    // are all slots when the pop-up or the stats are unavailable.
    if (!ui || enemy.kind != PreviewEnemy::Kind::Hero || !stats) continue;
    ui->SetEnemyPower(static_cast<int32_t>(i),
                      PrepareStatusPower(stats->GetLocalHeroStatus(enemy.key, enemy.level, enemy.grade)));
  }
  SpawnEnemies();
}

void InGamePrepare::RefreshHeroView() {
  GameUtils::Log("InGamePrepare / RefreshHeroView");
  initialized = false;
  heroIndexList.fill(-1);
  for (int32_t i = 0; i < SlotCount; ++i) ClearHeroSlot(i);
}

// Writes the whole list, the -1 entries included, because the position in the list is the slot
// number. Callers must update heroIndexList first.
void InGamePrepare::StoreTeam() {
  UserSecureDataManager* store = PrepareStore();
  if (!store) return;
  store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(),
                            std::vector<int32_t>(heroIndexList.begin(), heroIndexList.end()));
}

// One press on a list card toggles the hero. If it is in the team it is taken out; otherwise, if
// another copy with the same Key is in the team, a toast refuses it; otherwise it takes the first
// empty slot. With no empty slot nothing happens.
void InGamePrepare::SetHeroUpdate(const RecordPtr<MSP_HeroData>& heroData) {
  if (!initialized || !heroData) return;
  UI_PopUp_StageStartPrepare* ui = Ui();
  for (int32_t i = 0; i < SlotCount; ++i) {
    if (heroIndexList[static_cast<size_t>(i)] != heroData->Index) continue;
    // A slot whose model is still loading is left alone.
    if (ui && ui->heroLoading[static_cast<size_t>(i)]) return;
    ClearHeroSlot(i);
    if (ui) ui->SetPower_Hero(i, nullptr);
    heroIndexList[static_cast<size_t>(i)] = -1;
    // The list must be stored before UpdateLeader_Hero runs, since that reads the team from the
    // store. Removing the leader from slot 0 of {4, 7, -1, -1, -1} stores {-1, 7, -1, -1, -1}, and
    // the mark then moves to slot 1.
    StoreTeam();
    if (ui) ui->UpdateLeader_Hero();
    return;
  }
  for (int32_t index : heroIndexList) {
    const RecordPtr<MSP_HeroData> member = PrepareOwnedHero(index);
    // Index tells owned heroes apart, while Key names the kind of hero. The first loop has already
    // dealt with the same Index, so a match here is a second copy.
    if (member && member->Key == heroData->Key) {
      UIPopUpManagerLink* popUps = PreparePopUps();
      if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
        toast->Show("UI_PopUp_StageStart_SelectHero_Warning_Text_0", 0.8f);
      return;
    }
  }
  for (int32_t i = 0; i < SlotCount; ++i) {
    if (heroIndexList[static_cast<size_t>(i)] != -1) continue;
    if (ui && ui->heroLoading[static_cast<size_t>(i)]) return;
    ShowHero(i, heroData);
    heroIndexList[static_cast<size_t>(i)] = heroData->Index;
    StoreTeam();
    return;
  }
}

// A tap on a filled slot makes it the leader. The choice is stored before the marks are redrawn,
// because UpdateLeader_Hero reads it back from the store.
void InGamePrepare::OnPointerClick(int32_t index) {
  if (index < 0 || index >= SlotCount || heroIndexList[static_cast<size_t>(index)] == -1) return;
  if (UserSecureDataManager* store = PrepareStore()) store->SetCurrentTeamLeader(index);
  if (UI_PopUp_StageStartPrepare* ui = Ui()) ui->UpdateLeader_Hero();
}

// Swaps two slots. The dragged slot, index1, must hold a hero, but index2 may be empty, in which
// case the swap is a move. False tells the caller that nothing changed.
bool InGamePrepare::OnHeroSlotChanged(int32_t index1, int32_t index2) {
  if (index1 < 0 || index1 >= SlotCount || index2 < 0 || index2 >= SlotCount || index1 == index2)
    return false;
  if (heroIndexList[static_cast<size_t>(index1)] == -1) return false;
  std::swap(heroIndexList[static_cast<size_t>(index1)], heroIndexList[static_cast<size_t>(index2)]);
  // List and model holders have to change places together, or later actions on a slot would reach
  // a different model from the one shown there.
  SwapHolders(index1, index2);
  StoreTeam();
  if (UserSecureDataManager* store = PrepareStore()) {
    // The leader is stored as a slot number, so it must follow its hero. With leader 0, swapping
    // slots 0 and 3 stores 3; a leader in neither slot stays put.
    const int32_t leader = store->GetCurrentTeamLeader();
    if (leader == index1) {
      store->SetCurrentTeamLeader(index2);
    } else if (leader == index2) {
      store->SetCurrentTeamLeader(index1);
    }
  }
  if (UI_PopUp_StageStartPrepare* ui = Ui()) {
    for (int32_t i : {index1, index2})
      ui->SetInfo_Hero(i, PrepareOwnedHero(heroIndexList[static_cast<size_t>(i)]));
    ui->UpdateLeader_Hero();
  }
  return true;
}

// ---- the line-up ----

void UI_PopUp_StageStartPrepare::Awake() {
  if (scroller) scroller->SetDelegate(this);
}

void UI_PopUp_StageStartPrepare::OnEnable() {
  // A showing after an entry takes presses again.
  if (btn_StartButton) btn_StartButton->interactable = true;
  // An empty key means SetViewAsync has not chosen a stage yet. On later showings the countdown
  // has to be started again here, since it ends when the screen is disabled.
  if (_key.empty()) return;
  UpdateEnergyView();
}

engine::Task<void> UI_PopUp_StageStartPrepare::SetViewAsync(int32_t chapter, int32_t stage,
                                                            std::function<void()> onComplete) {
  // The check also guards the table lookup below: stage 1 to 10 maps to entries 0 to 9.
  if (chapter == 1 && stage >= 1 && stage <= 10) {
    using Step = AppEventLink::UserFlowBeginningType;
    static constexpr std::array<Step, 10> steps{
        Step::Stage_1_1_Prepare, Step::Stage_1_2_Prepare, Step::Stage_1_3_Prepare, Step::Stage_1_4_Prepare,
        Step::Stage_1_5_Prepare, Step::Stage_1_6_Prepare, Step::Stage_1_7_Prepare, Step::Stage_1_8_Prepare,
        Step::Stage_1_9_Prepare, Step::Stage_1_10_Prepare};
    if (AppEventLink* events = AppEventLink::Instance())
      events->LogEvent_UserFlow_Beginning(steps[static_cast<size_t>(stage - 1)]);
  }
  // The double-speed button waits for the triple-speed check at the end of the set-up.
  if (x2speed_button) x2speed_button->SetActive(false);
  _onComplete = std::move(onComplete);
  _chapter = chapter;
  _stage = stage;
  // The key selects both table rows for the stage. Chapter 2, stage 5 gives Chapter2_Stage5 for
  // the ticket cost and Chapter2_Stage5_MapTool_Mob for the enemies.
  _key = base::Format("Chapter{0}_Stage{1}", chapter, stage);
  UiText::I2Format(text_Chapter.Get(), "UI_PopUp_StageStart_Title", {chapter, stage});
  Core* core = PrepareHub();
  if (core && core->mspManager && text_Energy) {
    const auto& stages = core->mspManager->NormalStage();
    const auto row = stages.find(_key);
    if (row != stages.end() && row->second)
      text_Energy->SetText(base::Format("X {0}", row->second->UseTicket));
  }
  UpdateEnergyView();
  ResetView();
  InGamePrepare* preview = InGamePrepare::Instance();
  if (preview) {
    preview->InitializeView();
    // The touch areas and the power panel stand over the preview's slots.
    for (const auto& area : HeroDragHanderList)
      if (area) area->SetPosition_Hero();
    for (const auto& area : MonsterDragHanderList)
      if (area) area->SetPosition_Monster();
    if (core && core->mspManager) {
      const auto& mobs = core->mspManager->MapTool_Mob();
      const auto mob = mobs.find(_key + "_MapTool_Mob");
      if (mob != mobs.end() && mob->second) preview->SetStageView(*mob->second);
    }
  }
  heroDataList.clear();
  if (core)
    for (const auto& [index, hero] : core->HeroesDataSet())
      if (hero) heroDataList.push_back(hero);
  SetSortButtons();
  SetHeroListView(true);
  UpdateLeader_Hero();
  if (preview) preview->SetHeroViewAsync().Forget();
  SetX2SpeedViewAsync().Forget();
  co_return;
}

void UI_PopUp_StageStartPrepare::ShowEnergy(int32_t energy) {
  if (energy_text) energy_text->SetText(base::Format("{0:N0}", energy));
}

// Time left is the last charge plus one interval, less the game time now. A charge 100 seconds ago
// with an interval of 300 leaves 200 seconds, shown as 03:20.
void UI_PopUp_StageStartPrepare::UpdateTickView() {
  const int64_t interval =
      static_cast<int64_t>(PrepareGameBase(PrepareChargeDelayKey)) * base::TimeSpan::TicksPerSecond;
  if (text_EnergyTimer)
    text_EnergyTimer->SetText(StageCountdownText(
        base::TimeSpan(PrepareChargeTicks() + interval - GameUtils::GetGameTime().Ticks())));
}

void UI_PopUp_StageStartPrepare::UpdateEnergyView() {
  ShowEnergy(PrepareEnergy());
  UpdateTickView();
  // The running countdown is ended before the checks below, so repeated calls do not leave two
  // timers each adding energy.
  energyTimer.Dispose();
  energyTimer = engine::Subscription();
  const int32_t cap = PrepareGameBase(PrepareChargeMaxCountKey);
  const int32_t interval = PrepareGameBase(PrepareChargeDelayKey);
  // Without a stored charge moment there is nothing to count from: counting from year 1 would
  // hand out energy the server never gave, so the screen waits for the server's next answer.
  if (PrepareEnergy() >= cap || interval <= 0 || PrepareChargeTicks() <= 0) {
    PrepareSetActive(Obj_EnergyTimer, false);
    return;
  }
  PrepareSetActive(Obj_EnergyTimer, true);
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  const int64_t intervalTicks = static_cast<int64_t>(interval) * base::TimeSpan::TicksPerSecond;
  energyTimer = engine::Interval(
      1.0,
      [self, cap, intervalTicks](int64_t) {
        UI_PopUp_StageStartPrepare* screen = self.Get();
        UserSecureDataManager* store = PrepareStore();
        if (!screen || !store) return;
        // Each firing starts from the stored values, so a purchase or a server answer made
        // meanwhile is taken up and never overwritten with an older count.
        int32_t energy = PrepareEnergy();
        screen->ShowEnergy(energy);
        if (energy >= cap) {
          PrepareSetActive(screen->Obj_EnergyTimer, false);
          screen->energyTimer.Dispose();
          return;
        }
        int64_t next = PrepareChargeTicks() + intervalTicks;
        const int64_t now = GameUtils::GetGameTime().Ticks();
        // One firing adds at most one energy. After a long absence the count therefore catches up
        // one step per second: 750 seconds at an interval of 300 is made good over two firings.
        if (now >= next) {
          ++energy;
          screen->ShowEnergy(energy);
          store->SetData(MainMenu_UI_Top::EnergyKey, energy);
          // The due moment is stored, not the current time, so the part of an interval already
          // waited is kept. If 310 seconds have passed at an interval of 300, the next charge is
          // due in 290.
          store->SetData(MainMenu_UI_Top::ChargeTicksKey, next);
          if (energy >= cap) {
            PrepareSetActive(screen->Obj_EnergyTimer, false);
            screen->energyTimer.Dispose();
            return;
          }
          next += intervalTicks;
        }
        if (screen->text_EnergyTimer)
          screen->text_EnergyTimer->SetText(StageCountdownText(base::TimeSpan(next - now)));
      },
      engine::TimeKind::Unscaled);
  energyTimer.AddTo(this, engine::EndOn::Disable);
}

void UI_PopUp_StageStartPrepare::SetSortButtons() {
  PrepareSetActive(Btn_Sort_Grade, _sortType == HeroSortType::Grade);
  PrepareSetActive(Btn_Sort_Level, _sortType == HeroSortType::Level);
}

// Type 0 sorts by level and any other value by grade.
void UI_PopUp_StageStartPrepare::OnSortButtonClicked(int32_t type) {
  _sortType = type == 0 ? HeroSortType::Level : HeroSortType::Grade;
  SetSortButtons();
  SetHeroListView(true);
}

// Sorts highest first, with equal values ordered by Key, then rebuilds the rows from the sorted
// list. The stable sort keeps copies that match in both in their previous order.
void UI_PopUp_StageStartPrepare::SetHeroListView(bool reload) {
  const bool byGrade = _sortType == HeroSortType::Grade;
  std::stable_sort(heroDataList.begin(), heroDataList.end(),
                   [byGrade](const RecordPtr<MSP_HeroData>& a, const RecordPtr<MSP_HeroData>& b) {
                     const int32_t va = byGrade ? a->Grade : a->Level;
                     const int32_t vb = byGrade ? b->Grade : b->Level;
                     if (va != vb) return va > vb;
                     return a->Key.str() < b->Key.str();
                   });
  // Switched on before the reload below, which is skipped while the scroller is inactive. An empty
  // list hides the scroller.
  if (scroller && scroller->gameObject()) scroller->gameObject()->SetActive(!heroDataList.empty());
  CellDataSet.Clear();
  for (const auto& hero : heroDataList) CellDataSet.GetLastOrAdd().Add(hero);
  if (reload && scroller && scroller->gameObject() && scroller->gameObject()->activeInHierarchy())
    scroller->ReloadData();
}

// Clears what the previous stage left behind. Both power lists must be zeroed, since the totals
// are summed over every slot and an old value would count towards the new stage.
void UI_PopUp_StageStartPrepare::ResetView() {
  heroPowers.fill(0);
  enemyPowers.fill(0);
  if (text_hero_power) text_hero_power->SetText("0");
  if (text_monster_power) text_monster_power->SetText("0");
  PrepareSetActive(obj_powerUpHighlight, false);
  PrepareSetActive(obj_powerUp, true);
  for (const auto& mark : obj_heroLeader) PrepareSetActive(mark, false);
}

// Null hides the slot's inner info and leaves its parent object as it is. Each widget list is
// checked for its own length, so a shorter list skips that widget and not the rest.
void UI_PopUp_StageStartPrepare::SetInfo_Hero(int32_t index, const RecordPtr<MSP_HeroData>& heroData) {
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  if (heroData && i < obj_heroInfo_parent.size()) PrepareSetActive(obj_heroInfo_parent[i], true);
  if (i < obj_heroInfo_child.size()) PrepareSetActive(obj_heroInfo_child[i], heroData != nullptr);
  if (heroData && i < text_heroLevel.size() && text_heroLevel[i])
    text_heroLevel[i]->SetText(base::Format("Lv. {0}", heroData->Level));
  Core* core = Core::Instance();
  if (!heroData || i >= img_heroPropertyIcon.size() || !core || !core->mspManager) return;
  const auto& costumes = core->mspManager->Costume();
  if (const auto row = costumes.find(heroData->Key.str()); row != costumes.end() && row->second)
    SetElementIcon(img_heroPropertyIcon[i].Get(), row->second->Elemental);
}

// Makes sure the leader points at a filled slot before drawing the marks. If the stored slot is
// empty or out of range, the first filled slot takes over and is stored; if the whole team is
// empty, the stored leader is kept.
void UI_PopUp_StageStartPrepare::UpdateLeader_Hero() {
  UserSecureDataManager* store = PrepareStore();
  if (!store) return;
  int32_t leader = store->GetCurrentTeamLeader();
  const std::vector<int32_t> team = store->GetCurrentHeroTeam();
  const auto at = [&team](int32_t slot) {
    return slot >= 0 && slot < static_cast<int32_t>(team.size()) ? team[static_cast<size_t>(slot)] : -1;
  };
  if (at(leader) == -1) {
    for (int32_t slot = 0; slot < static_cast<int32_t>(team.size()); ++slot) {
      if (team[static_cast<size_t>(slot)] == -1) continue;
      leader = slot;
      store->SetCurrentTeamLeader(slot);
      break;
    }
  }
  for (size_t slot = 0; slot < obj_heroLeader.size(); ++slot)
    PrepareSetActive(obj_heroLeader[slot], static_cast<int32_t>(slot) == leader);
}

// Sets one slot's power, 0 for null or a hero without status, then recomputes both totals. The
// colour and the choice between the two power-up objects are refreshed here, not in SetEnemyPower.
void UI_PopUp_StageStartPrepare::SetPower_Hero(int32_t index, const RecordPtr<MSP_HeroData>& heroData) {
  if (index < 0 || index >= static_cast<int32_t>(heroPowers.size())) return;
  heroPowers[static_cast<size_t>(index)] =
      heroData && heroData->Status ? PrepareStatusPower(*heroData->Status) : 0.0f;
  float hero = 0, enemy = 0;
  for (float p : heroPowers) hero += p;
  for (float p : enemyPowers) enemy += p;
  if (text_hero_power) {
    text_hero_power->SetText(CurrencyUtils::ToPowerString(hero));
    text_hero_power->color = TeamPowerColor(hero, enemy);
  }
  const bool highlight = TeamNeedsPowerUp(hero, enemy);
  PrepareSetActive(obj_powerUpHighlight, highlight);
  PrepareSetActive(obj_powerUp, !highlight);
}

void UI_PopUp_StageStartPrepare::SetEnemyPower(int32_t index, float power) {
  if (index < 0 || index >= static_cast<int32_t>(enemyPowers.size())) return;
  enemyPowers[static_cast<size_t>(index)] = power;
  float enemy = 0;
  for (float p : enemyPowers) enemy += p;
  if (text_monster_power) text_monster_power->SetText(CurrencyUtils::ToPowerString(enemy));
}

void UI_PopUp_StageStartPrepare::OnEnergyButtonClicked() {
  UIPopUpManagerLink* popUps = PreparePopUps();
  if (auto* shop = popUps ? popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(
                                UI_Popup_MiniShop_HalvaneLink::Name, true)
                          : nullptr)
    shop->SetView_HeartShop(true);
}

// Opens the details of the first team hero that can gain a level. If none can, the first owned
// team hero is used, and a team without owned heroes opens nothing.
void UI_PopUp_StageStartPrepare::OnPowerUpButtonClicked() {
  InGamePrepare* preview = InGamePrepare::Instance();
  Core* core = PrepareHub();
  if (!preview || !core) return;
  RecordPtr<MSP_HeroData> pick, first;
  std::optional<CoreStats> stats = core->Stats();
  for (int32_t index : preview->heroIndexList) {
    RecordPtr<MSP_HeroData> hero = PrepareOwnedHero(index);
    if (!hero) continue;
    if (!first) first = hero;
    if (stats && stats->GetHeroAvailableLevel(*hero, index) > 0) {
      pick = hero;
      break;
    }
  }
  if (!pick) pick = first;
  if (!pick) return;
  UIPopUpManagerLink* popUps = PreparePopUps();
  if (auto* detail =
          popUps ? popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true) : nullptr)
    detail->SetView(pick, false, 0);
}

// Undoes what StageLineUpHandOver changed: the lobby and its 3D viewer come back and the preview
// is switched off. The preview object is kept, so the next opening can reuse it.
void UI_PopUp_StageStartPrepare::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = PreparePopUps()) popUps->Hide(Name);
  if (MainMenuLink* lobby = MainMenuLink::Instance()) {
    if (lobby->gameObject()) lobby->gameObject()->SetActive(true);
    if (lobby->HasAutoPlayActorsViewer()) lobby->AutoPlayViewer_Set3DViewActive(true);
  }
  // Energy may have been counted up or bought on this screen, so the lobby's bar reads it afresh.
  if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) bar->UpdateEnergyView();
  if (InGamePrepare* preview = InGamePrepare::Instance())
    if (preview->gameObject()) preview->gameObject()->SetActive(false);
}

// The pointer leads into CellDataSet, which SetHeroListView clears and refills, so it must not be
// kept across a sort.
const UI_PopUp_Heroes::ScrollCellData* UI_PopUp_StageStartPrepare::GetRowData(int32_t dataIndex) {
  return dataIndex >= 0 && dataIndex < CellDataSet.Count() ? &CellDataSet.Item(dataIndex) : nullptr;
}

int32_t UI_PopUp_StageStartPrepare::GetNumberOfCells(engine::RecyclingScroller&) {
  return CellDataSet.Count();
}

float UI_PopUp_StageStartPrepare::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowSize; }

engine::RecyclingCellView* UI_PopUp_StageStartPrepare::GetCellView(engine::RecyclingScroller& list,
                                                                   int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Hero_HeroRow_5*>(list.GetCellView("PopUpPools/UI_Hero_HeroRow_5"));
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  // The row's callback can run long after this call, so it holds a reference and checks it when
  // pressed. The visible rows are refreshed whether or not the preview accepted the hero.
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  row->SetData_StageStartPrepare(dataIndex, CellDataSet.Item(dataIndex),
                                 [self](const RecordPtr<MSP_HeroData>& hero) {
                                   if (InGamePrepare* preview = InGamePrepare::Instance())
                                     preview->SetHeroUpdate(hero);
                                   if (UI_PopUp_StageStartPrepare* screen = self.Get())
                                     if (screen->scroller) screen->scroller->RefreshActiveCellViews();
                                   return true;
                                 });
  if (row->gameObject()) row->gameObject()->SetActive(true);
  return row;
}

// ---- touches on the team slots ----

namespace {
UI_PopUp_StageStartPrepare* OpenLineUp() {
  UIPopUpManagerLink* popUps = PreparePopUps();
  return popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr;
}
// An index outside the slots counts as loading, so the callers below turn away bad and busy slots
// with one test.
bool Loading(const UI_PopUp_StageStartPrepare& screen, int32_t index) {
  return index < 0 || index >= static_cast<int32_t>(screen.heroLoading.size()) ||
         screen.heroLoading[static_cast<size_t>(index)];
}
}  // namespace

void UI_PopUp_StageStartPrepare::OnPointerClick(int32_t index) {
  if (Loading(*this, index)) return;
  if (InGamePrepare* preview = InGamePrepare::Instance()) preview->OnPointerClick(index);
}

void UI_PopUp_StageStartPrepare::OnHeroEndDrag(int32_t index) {
  if (Loading(*this, index)) return;
  if (InGamePrepare* preview = InGamePrepare::Instance()) preview->OnHeroEndDrag(index);
}

// Both slots must be done loading, as a swap moves the model holders of both. On false the drag
// handler falls back to OnHeroEndDrag.
bool UI_PopUp_StageStartPrepare::OnHeroSlotChanged(int32_t index1, int32_t index2) {
  if (Loading(*this, index1) || Loading(*this, index2)) return false;
  UIPopUpManagerLink* popUps = PreparePopUps();
  if (popUps && popUps->CheckIsView("Tutorial_ForceTouch")) {
    // The drag was the step: its hand and hole go with it, as a tap on a hole closes the overlay,
    // so the next line is not read under a hand still pressing the slot.
    popUps->Hide("Tutorial_ForceTouch");
    if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance()) tutorial->NextTutorialAction_NoReturn();
  }
  InGamePrepare* preview = InGamePrepare::Instance();
  return preview && preview->OnHeroSlotChanged(index1, index2);
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnPointerDown(float time, base::Vector2 position) {
  _downTime = time;
  _downPosition = position;
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnPointerUp(float time, base::Vector2 position) {
  if (isDummy) return;
  // While a tutorial is showing, a tap does not choose a leader. Drags are not stopped here,
  // because a tutorial step can ask for one.
  if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance(); tutorial && tutorial->IsShowTutorial())
    return;
  const float dx = position.x - _downPosition.x, dy = position.y - _downPosition.y;
  // A tap must be both short and nearly still. The distance is the straight line from the press: 3
  // across and 4 down counts as 5 pixels.
  if (time - _downTime >= TapSeconds || std::sqrt(dx * dx + dy * dy) >= TapPixels) return;
  if (UI_PopUp_StageStartPrepare* screen = OpenLineUp()) screen->OnPointerClick(index);
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnEndDrag(
    UI_PopUp_StageStartPrepare_HeroDragHandler* under) {
  if (isDummy) return;
  UI_PopUp_StageStartPrepare* screen = OpenLineUp();
  if (!screen) return;
  // A drop on another slot that is accepted ends here. A drop on nothing, on the same slot, or one
  // that was refused goes on to OnHeroEndDrag.
  if (under && under != this && screen->OnHeroSlotChanged(index, under->index)) return;
  screen->OnHeroEndDrag(index);
}

// ---- the card's hand-over ----

StageLineUpHandOver& StageLineUpHandOver::Instance() {
  static StageLineUpHandOver handOver;
  return handOver;
}

engine::Task<void> StageLineUpHandOver::SetViewAsync(int32_t chapter, int32_t stage,
                                                     std::function<void()> completion) {
  if (!InGamePrepare::Instance()) {
    // An existing scene object is looked for by name before a new one is made. The new object is
    // given that same name, so a later search can find it.
    engine::GameObject* scene = engine::GameObject::Find(InGamePrepare::Name);
    if (!scene) {
      scene = engine::Instantiate(InGamePrepare::TemplatePath);
      if (scene) scene->SetName(std::string(InGamePrepare::Name));
    }
    if (scene) {
      InGamePrepare* preview = scene->GetComponent<InGamePrepare>();
      if (!preview) preview = scene->AddComponent<InGamePrepare>();
      InGamePrepare::SetInstance(preview);
    }
  }
  if (MainMenuLink* lobby = MainMenuLink::Instance()) {
    if (lobby->HasAutoPlayActorsViewer()) lobby->AutoPlayViewer_Set3DViewActive(false);
    if (lobby->gameObject()) lobby->gameObject()->SetActive(false);
  }
  // The preview has to be registered and active before the line-up's SetViewAsync runs, because
  // that fetches it through Instance() and skips the enemies and the team when there is none.
  if (InGamePrepare* preview = InGamePrepare::Instance())
    if (preview->gameObject()) preview->gameObject()->SetActive(true);
  UIPopUpManagerLink* popUps = PreparePopUps();
  auto* lineUp = popUps
                     ? popUps->ShowAndGet<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name, true)
                     : nullptr;
  if (!lineUp) {
    GameUtils::Log("StageLineUp / the line-up could not be shown");
    co_return;
  }
  auto setting = lineUp->SetViewAsync(chapter, stage, std::move(completion));
  co_await std::move(setting);
}

}  // namespace halvane
