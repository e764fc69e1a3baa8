/*
 * Drives the in-stage skill bar: the hero skill icons with their cool-downs, and the auto,
 * assemble and speed buttons. Enabling the bar fills the icons from the saved hero team, brings
 * back the saved switches and picks the guide to show. Each running icon then polls its hero's
 * skill controller on a short timer, while a tap goes from the button to that same controller.
 * Icons, skill data and heroes are matched by actorIndex, so both skill lists must keep the same
 * order. The button handlers change the mode on the InGame root and then call a SetCurrent method,
 * which saves it and updates actors and button faces.
 */
#include "ui/ingame/UI_SkillAndPotion.h"

#include <string>
#include <utility>

#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/DPadManager.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "world/stage/flow/EffectSwitchesLink.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// The in-stage guides' states, each an int in the user data under "InGameTutorial_" + its name
// (the tutorial's own InGameTutorialType names).
namespace Tutorial {
constexpr std::string_view MoveGuide = "MoveGuide";
constexpr std::string_view SkillFirstUseGuide = "SkillFirstUseGuide";
// Has three states: 0 until the assemble button is first tapped, 1 while the stick touch that
// should follow is awaited, 2 once that is done. The other guides only go from 0 to 1.
constexpr std::string_view AssembleButton = "AssembleButton";
constexpr std::string_view AutoSkillButton = "AutoSkillButton";
}  // namespace Tutorial

// Null when there is no Core, so callers check the result and fall back to a default or skip the
// write.
UserSecureDataManager* BarStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

MSPManager* BarBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

// Without a store the state reads as 0, the same as a guide the player has not finished yet.
int32_t BarTutorialState(std::string_view name) {
  UserSecureDataManager* store = BarStore();
  return store ? store->GetInGameTutorial(name) : 0;
}

void BarSetTutorialState(std::string_view name, int32_t value) {
  if (UserSecureDataManager* store = BarStore()) store->SetInGameTutorial(name, value);
}

PlayerManager* BarParty() {
  InGame* root = InGame::Instance();
  return root ? dynamic_cast<PlayerManager*>(root->playerManager.Get()) : nullptr;
}

PlayerSkillController* BarCasterOf(Player* hero) {
  return hero ? dynamic_cast<PlayerSkillController*>(hero->skillController.Get()) : nullptr;
}

void BarSetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// A feature of the stage (auto skill, assemble, speed) the player has opened.
bool BarFeatureOpen(bool (CoreStats::*check)() const) {
  Core* core = Core::Instance();
  // Missing stats count as a closed feature, so a button never opens just because the Core is not
  // there.
  std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  return stats && ((*stats).*check)();
}

// The stage is one the player steers (or there is no stage root, as on a test bench).
bool BarControlStageOrNone() {
  InGame* root = InGame::Instance();
  return !root || StageDataUtils::CheckControlStage(root->StageType);
}

void BarPlaySound(std::string_view key) {
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(key);
}

UI_Information* BarTopToast() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  return popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::TopName, true) : nullptr;
}

// The joystick's next touch runs action once.
void BarOnNextStickTouch(std::function<void()> action) {
  // Without a stage root or a DPadManager the action is dropped and does not run later.
  InGame* root = InGame::Instance();
  if (auto* pad = root ? dynamic_cast<DPadManager*>(root->dPadManager.Get()) : nullptr)
    pad->SetPressedAction(std::move(action));
}

}  // namespace

// ---- a skill icon ----

void Item_SkillIcon::Awake() {
  if (Image_Cooldown) Image_Cooldown->gameObject()->SetActive(false);
}

// Switching the icon's object off ends its timer, cover and shine. Switching it on again restarts
// nothing by itself; one of the StartCooldownTimer or RestartCooldownTimer calls has to follow.
void Item_SkillIcon::OnDisable() { StopCooldownTimer(); }

void Item_SkillIcon::OnDestroy() { disposable.Dispose(); }

// Looks the key up in the Hero_Skill table and gives the icon its own Data_HeroSkill built from
// that row. On a missing row it returns false before touching anything, so the icon would still
// show its former skill; ShowSkill switches it off in that case.
bool Item_SkillIcon::SetSkillWithoutLevel(const std::string& key) {
  MSPManager* balance = BarBalance();
  // Binding to a const reference keeps a temporary dictionary alive until the method ends, so the
  // iterator found below stays valid while the row is read.
  const auto& rows = balance ? balance->Hero_Skill() : SchemaDictionary<MSP_Hero_Skill>{};
  const auto it = balance ? rows.find(key) : rows.end();
  if (!balance || it == rows.end() || !it->second) {
    GameUtils::Error("Item_SkillIcon: no Hero_Skill row " + key);
    return false;
  }
  index = 0;
  skillData = std::make_shared<Data_HeroSkill>(*it->second);
  if (Image_Cooldown) Image_Cooldown->gameObject()->SetActive(false);
  gameObject()->SetActive(true);
  if (Image_SkillImage) Image_SkillImage->SetSprite(skillData->Icon);
  if (Text_SkillName) UiText::I2Format(Text_SkillName.Get(), skillData->Text_NameKey);
  SetTooptip(*skillData);
  return true;
}

void Item_SkillIcon::SetTooptip(const Data_Skill& skill) {
  if (!tooltip) return;
  if (Text_Tooltip_Name) UiText::I2Format(Text_Tooltip_Name.Get(), skill.Text_NameKey);
  if (Text_Tooltip_Description) UiText::I2Format(Text_Tooltip_Description.Get(), skill.Text_DescriptionKey);
}

// Records the index only and leaves skillData alone. An index of -1 hides the cover but does not
// switch the object off; other values switch it on.
void Item_SkillIcon::SetSkill(int32_t skillIndex) {
  index = skillIndex;
  if (Image_Cooldown) Image_Cooldown->gameObject()->SetActive(false);
  if (skillIndex == -1) return;
  gameObject()->SetActive(true);
}

void Item_SkillIcon::StartCooldownTimer() { StartCooldownTimer(dynamic_cast<Player*>(InGame::player())); }

// Remembers the hero even when no timer starts, because RestartCooldownTimer and Tick work from
// that stored hero. The old timer goes first, so an icon never has two refreshes running.
void Item_SkillIcon::StartCooldownTimer(Player* hero) {
  player = hero;
  disposable.Dispose();
  StopShinyEffect();
  // A view type other than 0 stays static: no cover and no refresh.
  if (viewType != 0) return;
  if (Image_Cooldown) Image_Cooldown->gameObject()->SetActive(true);
  // The callback holds a Ref and tests it instead of using this directly, since the icon may be
  // gone when a tick arrives.
  engine::Ref<Item_SkillIcon> self = this;
  disposable = engine::Interval(0.02, [self](int64_t) {
    if (self) self->Tick();
  });
  disposable.AddTo(gameObject());
}

// Needs a hero from an earlier start. With none stored, or with a fallen one, the icon is left
// just as it is.
void Item_SkillIcon::RestartCooldownTimer() {
  if (player && player->isAlive) StartCooldownTimer(player.Get());
}

void Item_SkillIcon::StopCooldownTimer() {
  if (Image_Cooldown) Image_Cooldown->gameObject()->SetActive(false);
  disposable.Dispose();
  StopShinyEffect();
}

// Ends the refresh but leaves cover and shine as they stand, so the icon freezes at its last look.
// StopCooldownTimer clears both.
void Item_SkillIcon::StopCooldownTimer_WithoutEffect() { disposable.Dispose(); }

// Also empties the skill gauge on the HP bar. It uses the hero passed in, not the stored one, so
// it works on an icon whose timer was never started.
void Item_SkillIcon::StopCooldownTimer_Force(Player* hero) {
  if (Image_Cooldown) Image_Cooldown->gameObject()->SetActive(false);
  disposable.Dispose();
  SetHpBarSkillGauge(hero, 0);
  StopShinyEffect();
}

void Item_SkillIcon::StartShinyEffect() {
  if (Effect_UIShiny && !EffectSwitchesLink::SkillEffectHidden()) Effect_UIShiny->Play();
}

void Item_SkillIcon::StopShinyEffect() {
  if (!Effect_UIShiny || EffectSwitchesLink::SkillEffectHidden()) return;
  Effect_UIShiny->Stop();
  Effect_UIShiny->effectFactor = 0;
}

void Item_SkillIcon::ShowTooltip() {
  BarSetActive(tooltip, true);
  // One timer field serves both: a running cool-down refresh stops until the next start.
  disposable.Dispose();
  engine::Ref<Item_SkillIcon> self = this;
  // Hides the tooltip after 2 seconds of unscaled time, so a faster or halted game clock does not
  // change how long it can be read.
  disposable = engine::Timer(
      2,
      [self] {
        if (self) self->HideTooltip();
      },
      engine::TimeKind::Unscaled);
  // Tied to the tooltip being disabled, so hiding it early by another way also ends this timer.
  if (tooltip) disposable.AddTo(tooltip.Get(), engine::EndOn::Disable);
}

void Item_SkillIcon::HideTooltip() { BarSetActive(tooltip, false); }

void Item_SkillIcon::MoveTooltip(float xPos) {
  auto* rect = tooltip ? tooltip->GetComponent<engine::RectTransform>() : nullptr;
  if (rect) rect->SetAnchoredPosition({xPos, rect->anchoredPosition().y});
}

// A skipped tick does not end the timer: it keeps firing and picks up again once a stage root and
// a hero are there.
bool Item_SkillIcon::SkipTick() const { return !InGame::Instance() || !player; }

void Item_SkillIcon::SetHpBarSkillGauge(Player* hero, float share) {
  if (HPSliderLink* bar = hero ? hero->hpSlider.Get() : nullptr) bar->UpdateGauge_Skill(share);
}

// Asks the caster for the elapsed and total time instead of counting ticks, so a late or skipped
// tick causes no drift. With 3 of 12 seconds elapsed the share is 0.25: the cover is filled to
// 0.75, the slider and the HP bar gauge to 0.25.
void Item_SkillIcon::Tick() {
  if (SkipTick()) return;
  Player* hero = player.Get();
  PlayerSkillController* caster = BarCasterOf(hero);
  // Without a caster or a skill the pair is 0 of 1, which never counts as ready: the cover stays
  // full and the gauge empty.
  const auto [elapsed, total] =
      caster && skillData ? caster->GetSkillCoolTime_Paused(*skillData) : std::pair<double, double>(0, 1);
  // A skill with a total of 0 is ready on its first tick, so the division below is not reached for
  // it.
  if (elapsed >= total) {
    // Must come before StartShinyEffect, because stopping the timer also stops the shine; the
    // other way round the ready effect would be switched off at once.
    StopCooldownTimer();
    StartShinyEffect();
    // Where the icon does not fill the gauge, the HP bar keeps the share written by the previous
    // tick, a little short of full.
    if (FillsGaugeWhenReady()) SetHpBarSkillGauge(hero, 1);
    return;
  }
  const float share = total > 0 ? static_cast<float>(elapsed / total) : 0;
  if (Image_Cooldown) Image_Cooldown->SetFillAmount(1 - share);
  if (Slider_HeroSkill) Slider_HeroSkill->SetValue(share);
  SetHpBarSkillGauge(hero, share);
}

// ---- the HUD's hero icon ----

void Item_HeroSkillIcon::StartCooldownTimer(Player* hero) { Item_SkillIcon::StartCooldownTimer(hero); }

// Stricter than the base check: it also waits for skill data and for the stage's pause flag. While
// the flag is set the cover and gauge hold their values, and they move on without a restart once
// it clears.
bool Item_HeroSkillIcon::SkipTick() const {
  InGame* root = InGame::Instance();
  return !root || !player || !skillData || root->IsPauseSkillCoomTime;
}

// The sound and the hero card's effect come even when skill effects are hidden; only the shine
// obeys that switch.
void Item_HeroSkillIcon::StartShinyEffect() {
  BarPlaySound("Sfx_Inagame_SkillChargeComplete");
  if (Effect_UIShiny && !EffectSwitchesLink::SkillEffectHidden()) Effect_UIShiny->Play();
  if (Item_HeroInfoView) Item_HeroInfoView->CanUseSkillEffect(true);
  // Stays 0 until a skill is used successfully for the first time, so the guide returns with each
  // finished cool-down until then.
  BarSetActive(Guide_SkillUse, BarTutorialState(Tutorial::SkillFirstUseGuide) == 0);
}

void Item_HeroSkillIcon::StopShinyEffect() {
  if (Effect_UIShiny && !EffectSwitchesLink::SkillEffectHidden()) {
    Effect_UIShiny->Stop();
    Effect_UIShiny->effectFactor = 0;
  }
  // Outside the switch check on purpose of state: the card effect and the guide must go off even
  // while skill effects are hidden, since StartShinyEffect turns them on regardless.
  if (Item_HeroInfoView) Item_HeroInfoView->CanUseSkillEffect(false);
  BarSetActive(Guide_SkillUse, false);
}

void Item_HeroSkillIcon::StartUseSkillEffect() {
  if (Item_HeroInfoView) Item_HeroInfoView->StartUseSkillEffect();
}

// ---- the skill-set row ----

void UI_SlotSetList::Init(int32_t slots) {
  maxSlot = slots;
  // Closes every cell before opening the first ones, so a smaller count leaves no old cell open.
  // With 5 cells and 3 slots, cells 0 to 2 open; with 8 slots all 5 open and the rest of the count
  // is ignored.
  for (const auto& cell : SlotSetList)
    if (cell) cell->Close();
  for (int32_t i = 0; i < maxSlot && i < static_cast<int32_t>(SlotSetList.size()); ++i)
    if (const auto& cell = SlotSetList[static_cast<size_t>(i)]) cell->Open();
  SelectSlot(UI_SkillAndPotion::skillSetIndex());
}

// The index is stored even when it is out of range; in that case no cell is selected.
void UI_SlotSetList::SelectSlot(int32_t slot) {
  currentSlot = slot;
  if (slot >= 0 && slot < static_cast<int32_t>(SlotSetList.size()))
    if (const auto& cell = SlotSetList[static_cast<size_t>(slot)]) cell->Select();
}

void UI_SlotSetList::OnSlotSetButtonClicked(int32_t slot) {
  // Saved before Init runs, because Init reads the selection back from the store.
  UI_SkillAndPotion::set_skillSetIndex(slot);
  Init(maxSlot);
}

// ---- the bar ----

int32_t UI_SkillAndPotion::skillSetIndex() {
  UserSecureDataManager* store = BarStore();
  return store ? store->GetSelectedSkillSetIndex() : 0;
}

void UI_SkillAndPotion::set_skillSetIndex(int32_t value) {
  if (UserSecureDataManager* store = BarStore()) store->SetSelectedSkillSetIndex(value);
}

void UI_SkillAndPotion::Awake() {
  for (size_t i = 0; i < SpecialSkillIconList.size(); ++i)
    if (const auto& icon = SpecialSkillIconList[i])
      if (auto* button = icon->gameObject()->GetComponent<engine::Button>()) {
        // A copy for each pass of the loop, so every button reports its own position when it is
        // tapped later.
        const auto actorIndex = static_cast<int32_t>(i);
        button->onClick.Subscribe([this, actorIndex] { OnSkillButtonClicked_0(actorIndex); });
      }
  // Pairs each object with its handler; an object that is unset or has no Button is passed over.
  const std::pair<engine::GameObject*, void (UI_SkillAndPotion::*)()> buttons[] = {
      {Btn_Auto.Get(), &UI_SkillAndPotion::OnAutoPlayButtonClicked},
      {Btn_TimesFaster.Get(), &UI_SkillAndPotion::OnFasterButtonClicked},
      {Btn_Assemble.Get(), &UI_SkillAndPotion::OnAssembleButtonClicked}};
  for (const auto& [object, clicked] : buttons)
    if (auto* button = object ? object->GetComponent<engine::Button>() : nullptr)
      button->onClick.Subscribe([this, action = clicked] { (this->*action)(); });
}

// Rebuilds the whole bar from saved data each time it is shown. The icons come first, then the
// assemble and auto switches, then the guide; the speed button follows by itself when CheckFaster
// finishes.
void UI_SkillAndPotion::OnEnable() {
  SetSpecialSkillList();
  InGame* root = InGame::Instance();
  const bool control = BarControlStageOrNone();
  BarSetActive(Btn_Assemble, control);
  const bool assembleOpen = BarFeatureOpen(&CoreStats::CheckAssemblePlay);
  const bool autoOpen = BarFeatureOpen(&CoreStats::CheckAutoSkill);
  BarSetActive(Guide_Assemble, control && assembleOpen && BarTutorialState(Tutorial::AssembleButton) == 0);
  BarSetActive(Guide_AutoSkill, autoOpen && BarTutorialState(Tutorial::AutoSkillButton) == 0);

  UserSecureDataManager* store = BarStore();
  // A saved switch counts only while its feature is open. The result is written back, so a closed
  // feature also turns the saved value off.
  const bool assemble = assembleOpen && store && store->GetInGameAssemblePlay();
  SetCurrentAssemble(assemble);
  // The root has to agree with the button face, as OnAssembleButtonClicked flips whatever type the
  // root holds.
  if (root)
    root->AssembleType = assemble ? GameDefine::AssembleType::Assemble : GameDefine::AssembleType::Deploy;
  if (store) store->SetInGameAssemblePlay(assemble);

  const bool autoOn = autoOpen && store && store->GetInGameAutoPlay();
  SetCurrentAutoView(autoOn);
  if (store) store->SetInGameAutoPlay(autoOn);

  // One guide object serves two steps. The movement step comes first; the assemble step is shown
  // again only in state 1, when the button was tapped but no stick touch followed.
  if (BarTutorialState(Tutorial::MoveGuide) == 0 && control) {
    BarSetActive(Guide_AssemblePlay, true);
    // The callback captures the guide and not the bar, so a later touch can finish the step
    // without reaching into the bar.
    engine::Ref<engine::GameObject> guide = Guide_AssemblePlay;
    BarOnNextStickTouch([guide] {
      BarSetTutorialState(Tutorial::MoveGuide, 1);
      BarSetActive(guide, false);
    });
  } else if (BarTutorialState(Tutorial::AssembleButton) == 1 && control) {
    BarSetActive(Guide_AssemblePlay, true);
    engine::Ref<engine::GameObject> guide = Guide_AssemblePlay;
    BarOnNextStickTouch([guide] {
      BarSetTutorialState(Tutorial::AssembleButton, 2);
      BarSetActive(guide, false);
    });
  } else {
    BarSetActive(Guide_AssemblePlay, false);
  }
  // Not awaited: the answer may take a while, and the rest of the bar is usable meanwhile.
  CheckFaster().Forget();
}

void UI_SkillAndPotion::OnDisable() {
  _disposable.Dispose();
  // The movement guide belongs to the stage it shows in: a stage that ended without a touch of
  // the stick (auto play) ends its step too, so the guide does not stay for every later stage.
  InGame* root = InGame::Instance();
  auto* stage = root ? dynamic_cast<StageManager*>(root->stageManager.Get()) : nullptr;
  if (!Guide_AssemblePlay || !Guide_AssemblePlay->activeSelf() || !stage) return;
  using Condition = GameDefine::StageProgressCondition;
  // The bar may be hidden while the stage is still loading or running. The step is then kept, and
  // OnEnable offers it again.
  if (stage->StageProgressCondition == Condition::Load ||
      stage->StageProgressCondition == Condition::Progress)
    return;
  // Tested in the same order as in OnEnable, so the step that is closed is the one that was being
  // shown.
  if (BarTutorialState(Tutorial::MoveGuide) == 0) {
    BarSetTutorialState(Tutorial::MoveGuide, 1);
  } else if (BarTutorialState(Tutorial::AssembleButton) == 1) {
    BarSetTutorialState(Tutorial::AssembleButton, 2);
  }
  BarSetActive(Guide_AssemblePlay, false);
  // Takes back the pending touch action, which would otherwise run on a later touch for a step
  // that is already over. The root is not null here, because stage was read from it.
  if (auto* pad = dynamic_cast<DPadManager*>(root->dPadManager.Get())) pad->SetPressedAction(nullptr);
}

void UI_SkillAndPotion::SetPotionAlignLeft(bool left) {
  if (verticalLayoutGroup)
    verticalLayoutGroup->SetChildAlignment(left ? engine::TextAnchor::LowerLeft
                                                : engine::TextAnchor::LowerRight);
}

// Stops the timer as well as hiding the icon; an index outside the list is ignored.
void UI_SkillAndPotion::SetOff(int32_t actorIndex) {
  if (actorIndex < 0 || actorIndex >= static_cast<int32_t>(SpecialSkillIconList.size())) return;
  if (const auto& icon = SpecialSkillIconList[static_cast<size_t>(actorIndex)]) {
    icon->StopCooldownTimer();
    icon->gameObject()->SetActive(false);
  }
}

void UI_SkillAndPotion::SetSpecialSkillList() {
  // Cleared up front so that a slot left empty by the new team keeps no skill a tap could still
  // use.
  for (auto& entry : SpecialSkillDataList) entry.reset();
  UserSecureDataManager* store = BarStore();
  const std::vector<int32_t> team = store ? store->GetCurrentHeroTeam() : std::vector<int32_t>{};
  for (int32_t i = 0; i < static_cast<int32_t>(SpecialSkillIconList.size()); ++i) {
    // Slots beyond the saved team count as empty. With 5 icons and a team of 3, icons 3 and 4 are
    // switched off.
    const int32_t heroIndex = i < static_cast<int32_t>(team.size()) ? team[static_cast<size_t>(i)] : -1;
    // An empty slot's icon would keep showing the hero who stood there before a team change
    // (and its tap would find nobody): it is switched off instead.
    if (heroIndex == -1) {
      SetOff(i);
      continue;
    }
    SetSpecialSkillList(i, heroIndex);
  }
}

// The shared end of both SetSpecialSkillList overloads. The hero may be null: the icon then shows
// its skill without a timer, and ResetSpecialSkillList can attach the hero later.
void UI_SkillAndPotion::ShowSkill(int32_t actorIndex, const Data_CurrentHeroSkill& skills, Player* hero) {
  if (actorIndex < 0 || actorIndex >= static_cast<int32_t>(SpecialSkillIconList.size())) return;
  Item_SkillIcon* icon = SpecialSkillIconList[static_cast<size_t>(actorIndex)].Get();
  if (!icon) return;
  // A hero without an active skill at its level has nothing to show or tap.
  if (!skills.ActiveSkill || skills.ActiveSkill->empty() ||
      !icon->SetSkillWithoutLevel(*skills.ActiveSkill)) {
    SetOff(actorIndex);
    return;
  }
  // Read from the icon only after the lookup succeeded; this entry is what OnSkillButtonClicked_0
  // hands to the caster.
  if (actorIndex < static_cast<int32_t>(SpecialSkillDataList.size()))
    SpecialSkillDataList[static_cast<size_t>(actorIndex)] = icon->GetSkillData();
  if (hero) icon->StartCooldownTimer(hero);
}

// Looks among the allies first, then at the leader and the leader's supporters, and returns null
// when nobody has that index. For allies the team is compared too, since actorIndex alone may
// match someone on another team.
Player* UI_SkillAndPotion::TeamHero(int32_t actorIndex) {
  PlayerManager* party = BarParty();
  if (!party) return nullptr;
  for (Player* ally : party->GetPlayerAllies())
    if (ally && ally->actorIndex == actorIndex && ally->teamIndex == InGame::PlayerTeamIndex) return ally;
  auto* leader = dynamic_cast<Player*>(party->player().Get());
  if (!leader) return nullptr;
  if (leader->actorIndex == actorIndex) return leader;
  for (Player* supporter : party->GetPlayerSupporters(leader))
    if (supporter && supporter->actorIndex == actorIndex) return supporter;
  return nullptr;
}

void UI_SkillAndPotion::SetSpecialSkillList(int32_t actorIndex, int32_t heroIndex) {
  PlayerManager* party = BarParty();
  Core* core = Core::Instance();
  std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  // Without a party or stats the icon is left untouched, not switched off.
  if (!party || !stats) return;
  ShowSkill(actorIndex, stats->GetCurrentHeroSkill(heroIndex), TeamHero(actorIndex));
}

// Takes the skill from an explicit key and level instead of the saved team. Slot 0 means the
// leader; other slots are searched among the leader's supporters only.
void UI_SkillAndPotion::SetSpecialSkillList(int32_t actorIndex, const std::string& key, int32_t level) {
  PlayerManager* party = BarParty();
  Core* core = Core::Instance();
  std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  if (!party || !stats) return;
  auto* leader = dynamic_cast<Player*>(party->player().Get());
  Player* hero = actorIndex == 0 ? leader : nullptr;
  if (actorIndex != 0 && leader)
    for (Player* supporter : party->GetPlayerSupporters(leader))
      if (supporter && supporter->actorIndex == actorIndex) hero = supporter;
  ShowSkill(actorIndex, stats->GetCurrentHeroSkill(key, level), hero);
}

void UI_SkillAndPotion::ResetSpecialSkillList() {
  for (size_t i = 0; i < SpecialSkillIconList.size(); ++i) {
    Item_SkillIcon* icon = SpecialSkillIconList[i].Get();
    if (!icon) continue;
    // An icon set up before its hero was in the party takes the hero now.
    if (!icon->player && icon->GetSkillData() && icon->gameObject()->activeSelf())
      if (Player* hero = TeamHero(static_cast<int32_t>(i)); hero && hero->isAlive) {
        // The loop goes on from here, as RestartCooldownTimer below would only repeat the start
        // just made.
        icon->StartCooldownTimer(hero);
        continue;
      }
    icon->RestartCooldownTimer();
  }
}

void UI_SkillAndPotion::StopSpecialSkillTimers() {
  for (const auto& icon : SpecialSkillIconList)
    if (icon) icon->StopCooldownTimer_WithoutEffect();
}

// An icon that is switched off is reported as null, just like an index outside the list.
Item_SkillIcon* UI_SkillAndPotion::IconAt(int32_t actorIndex) const {
  if (actorIndex < 0 || actorIndex >= static_cast<int32_t>(SpecialSkillIconList.size())) return nullptr;
  Item_SkillIcon* icon = SpecialSkillIconList[static_cast<size_t>(actorIndex)].Get();
  return icon && icon->gameObject()->activeSelf() ? icon : nullptr;
}

// Turns a tap into a skill use. It refuses after the stage has ended, during a transition and for
// a fallen hero, then leaves the decision to the caster's UseSkill. It starts no cool-down display
// itself.
void UI_SkillAndPotion::OnSkillButtonClicked_0(int32_t actorIndex) {
  InGame* root = InGame::Instance();
  if (!root) return;
  auto* owner = dynamic_cast<StageManager*>(root->stageManager.Get());
  using Progress = GameDefine::StageProgressCondition;
  if (owner &&
      (owner->StageProgressCondition == Progress::Clear || owner->StageProgressCondition == Progress::Fail)) {
    GameUtils::Log("UI_SkillAndPotion: skill tapped after the stage ended");
    return;
  }
  if (root->IsTransiting()) {
    GameUtils::Log("UI_SkillAndPotion: skill tapped during a transition");
    return;
  }
  PlayerManager* party = BarParty();
  Player* hero = nullptr;
  // Slot 0 is the party's current leader, whatever actorIndex that hero carries; the other slots
  // need a match on both team and index.
  if (party && actorIndex == 0) {
    hero = dynamic_cast<Player*>(party->player().Get());
  } else if (party) {
    for (Player* ally : party->GetPlayerAllies())
      if (ally && ally->teamIndex == InGame::PlayerTeamIndex && ally->actorIndex == actorIndex) {
        hero = ally;
        break;
      }
  }
  if (!hero || !hero->isAlive) {
    GameUtils::Error("UI_SkillAndPotion: no living hero at " + std::to_string(actorIndex));
    return;
  }
  PlayerSkillController* caster = BarCasterOf(hero);
  const std::shared_ptr<Data_HeroSkill> skill =
      actorIndex >= 0 && actorIndex < static_cast<int32_t>(SpecialSkillDataList.size())
          ? SpecialSkillDataList[static_cast<size_t>(actorIndex)]
          : nullptr;
  // A refused use ends here, so neither the sound nor the first-use guide reacts to it.
  if (!caster || !skill || !caster->UseSkill(skill)) return;
  // The caster counts the use in the running result as it shows it on this icon.
  BarPlaySound("Sfx_Inagame_SkillUse");
  if (BarTutorialState(Tutorial::SkillFirstUseGuide) == 0)
    BarSetTutorialState(Tutorial::SkillFirstUseGuide, 1);
}

// Tells the player which stage opens the feature. If the SystemOpen row is missing, the toast
// still appears, with an empty place name.
void UI_SkillAndPotion::ShowFeatureClosed(const char* toastKey, const char* systemOpenKey) {
  MSPManager* balance = BarBalance();
  std::string where;
  if (balance) {
    const auto& rows = balance->SystemOpen();
    if (const auto it = rows.find(systemOpenKey); it != rows.end() && it->second) {
      // The first number is the chapter and the second the stage: 2 and 5 give chapter 2, stage 5,
      // while a lone 2 gives chapter 2, stage 0.
      const auto& levels = base::Items(it->second->StageLV);
      const int32_t chapter = !levels.empty() ? levels[0] : 0;
      const int32_t stage = levels.size() > 1 ? levels[1] : 0;
      where = GameUtils::I2Format("UI_Top_StageInfo", {TextValue(chapter), TextValue(stage)});
    }
  }
  if (UI_Information* toast = BarTopToast()) toast->Show_Top(toastKey, 0.7f, {TextValue(where)});
}

void UI_SkillAndPotion::OnAutoPlayButtonClicked() {
  if (!BarFeatureOpen(&CoreStats::CheckAutoSkill)) {
    ShowFeatureClosed("UI_Tooltip_AutoSkillFuncOpen", "SystemOpen_Ingame_001");
    return;
  }
  // The first tap shows the hint and still goes on to flip the mode below.
  if (BarTutorialState(Tutorial::AutoSkillButton) == 0) {
    if (UI_Information* toast = BarTopToast()) toast->Show_Top("UI_Tooltip_AutoSkillTutorial", 0.7f);
    BarSetTutorialState(Tutorial::AutoSkillButton, 1);
    BarSetActive(Guide_AutoSkill, false);
  }
  InGame* root = InGame::Instance();
  if (!root) return;
  using Auto = GameDefine::AutomaticCombatType;
  // A type other than CombatAndSelect, not just Combat, turns into CombatAndSelect.
  root->AutoType = root->AutoType == Auto::CombatAndSelect ? Auto::Combat : Auto::CombatAndSelect;
  SetCurrentAutoView(root->AutoType == Auto::CombatAndSelect);
}

void UI_SkillAndPotion::OnAssembleButtonClicked() {
  if (!BarFeatureOpen(&CoreStats::CheckAssemblePlay)) {
    ShowFeatureClosed("UI_Tooltip_AssembleFuncOpen", "SystemOpen_Ingame_002");
    return;
  }
  // Moves the guide from the button to the stick: state 1 now, state 2 on the next touch. If the
  // stage is left in between, OnEnable or OnDisable picks up from state 1.
  if (BarTutorialState(Tutorial::AssembleButton) == 0) {
    BarSetTutorialState(Tutorial::AssembleButton, 1);
    BarSetActive(Guide_Assemble, false);
    BarSetActive(Guide_AssemblePlay, true);
    engine::Ref<engine::GameObject> guide = Guide_AssemblePlay;
    BarOnNextStickTouch([guide] {
      BarSetTutorialState(Tutorial::AssembleButton, 2);
      BarSetActive(guide, false);
    });
  }
  InGame* root = InGame::Instance();
  if (!root) return;
  using Assemble = GameDefine::AssembleType;
  root->AssembleType = root->AssembleType == Assemble::Assemble ? Assemble::Deploy : Assemble::Assemble;
  const bool on = root->AssembleType == Assemble::Assemble;
  SetCurrentAssemble(on);
  if (UI_Information* toast = BarTopToast())
    toast->Show_Top(on ? "UI_Button_AssembleOn" : "UI_Button_AssembleOff", 0.7f);
}

void UI_SkillAndPotion::OnFasterButtonClicked() {
  InGame* root = InGame::Instance();
  if (!root) return;
  using Faster = GameDefine::TimeFasterType;
  // Switching the speed-up on needs one of the two grants; switching it off is possible without
  // any.
  if (!checkCanFaster3x && !checkCanFaster2x && root->TimeFasterType != Faster::TimeFaster) return;
  // Changed before the call below, because SetCurrentFasterType takes the speed from the root and
  // not from its argument.
  root->TimeFasterType = root->TimeFasterType == Faster::TimeFaster ? Faster::Normal : Faster::TimeFaster;
  SetCurrentFasterType(static_cast<int32_t>(root->TimeFasterType));
}

// The argument is only saved. Scale and button face follow the root's TimeFasterType and the two
// grant flags, so those must be set beforehand. The 3x grant wins over 2x; with neither, a faster
// type leaves scale and face unchanged.
void UI_SkillAndPotion::SetCurrentFasterType(int32_t current) {
  if (UserSecureDataManager* store = BarStore()) store->SetInGameTimeFaster(current);
  InGame* root = InGame::Instance();
  if (!root) return;
  const auto showFace = [this](size_t face) {
    for (size_t i = 0; i < Obj_FasterButtons.size(); ++i) BarSetActive(Obj_FasterButtons[i], i == face);
  };
  if (root->TimeFasterType != GameDefine::TimeFasterType::TimeFaster) {
    InGameLink::TimeScale = 1;
    showFace(0);
  } else if (checkCanFaster3x) {
    InGameLink::TimeScale = InGame::TimeScale_3TImesFaster;
    showFace(2);
  } else if (checkCanFaster2x) {
    InGameLink::TimeScale = InGame::TimeScale_Faster;
    showFace(1);
  }
  if (Core* core = Core::Instance()) core->SetTimeScale(GameDefine::TimeScaleType::InGame, 1);
}

// Saves the switch, passes it to the leader's supporters and updates the button face. It does not
// set the root's AssembleType; callers keep that in step.
void UI_SkillAndPotion::SetCurrentAssemble(bool current) {
  if (UserSecureDataManager* store = BarStore()) store->SetInGameAssemblePlay(current);
  if (PlayerManager* party = BarParty())
    if (AIActor* leader = party->player().Get())
      for (Player* supporter : party->GetPlayerSupporters(leader))
        if (auto* follower = dynamic_cast<OtherPlayer*>(supporter)) follower->ForceFollowMaster = current;
  BarSetActive(Obj_AssembleButtonOn, current);
}

// Applies the switch to the casters of all party allies, then to the button face and the store.
// The root's AutoType is left to the caller.
void UI_SkillAndPotion::SetCurrentAutoView(bool currentAuto) {
  if (PlayerManager* party = BarParty())
    for (Player* ally : party->GetPlayerAllies())
      if (PlayerSkillController* caster = BarCasterOf(ally)) {
        caster->autoSkill = currentAuto;
        caster->UpdateSkillPatternsActiveSkill(currentAuto);
      }
  BarSetActive(Obj_AutoButtonOn, currentAuto);
  if (UserSecureDataManager* store = BarStore()) store->SetInGameAutoPlay(currentAuto);
}

bool UI_SkillAndPotion::CheckLevel(int32_t needLevel) {
  UserSecureDataManager* store = BarStore();
  return store && store->GetHeroMaxReachedLevel() >= needLevel;
}

void UI_SkillAndPotion::ShowFasterButton(int32_t spriteIndex) {
  InGame* root = InGame::Instance();
  UserSecureDataManager* store = BarStore();
  // Loads the saved speed into the root first, as SetCurrentFasterType reads it from there.
  if (root && store)
    root->TimeFasterType = static_cast<GameDefine::TimeFasterType>(store->GetInGameTimeFaster());
  const bool open = BarFeatureOpen(&CoreStats::CheckTimeFasterPlay);
  SetCurrentFasterType(open && root ? static_cast<int32_t>(root->TimeFasterType)
                                    : static_cast<int32_t>(GameDefine::TimeFasterType::Normal));
  // CheckFaster passes 1 for 2x and 2 for 3x; when the sprite list is too short, the old sprite
  // stays.
  if (Image_TimesFasterOff && spriteIndex < static_cast<int32_t>(Sprite_FasterButtons.size()))
    Image_TimesFasterOff->SetSprite(Sprite_FasterButtons[static_cast<size_t>(spriteIndex)]);
  BarSetActive(Btn_TimesFaster, true);
}

// Decides which speed-up the player has and shows or hides the button to match. The flags are set
// before ShowFasterButton, which depends on them for scale and face.
engine::Task<void> UI_SkillAndPotion::CheckFaster() {
  engine::Ref<UI_SkillAndPotion> self = this;
  UserSecureDataManager* store = BarStore();
  const bool bought = store ? co_await store->CheckCanFaster3Times() : false;
  // The bar may have been destroyed during the wait, so no member may be touched before this test.
  if (!self) co_return;
  checkCanFaster3x = bought;
  checkCoolTime = GameUtils::GetLocalTime();
  // A bought 3x settles the matter, and the timed 2x grant is not looked at.
  if (checkCanFaster3x) {
    ShowFasterButton(2);
    co_return;
  }
  double minutes = 0;
  if (MSPManager* balance = BarBalance()) {
    const auto& rows = balance->Game_Base();
    if (const auto it = rows.find(X2SpeedAdKey); it != rows.end() && it->second) minutes = it->second->Var_0;
  }
  // Fetched again, because the pointer taken before the wait may no longer be valid.
  UserSecureDataManager* now = BarStore();
  const int64_t granted = now ? now->GetLatestGetX2SpeedTicks() : 0;
  // Ticks of 0 mean no grant. Otherwise the grant lasts Var_0 minutes: given at 12:00 with 30
  // minutes it holds at 12:29 and is over at exactly 12:30. Without the table row the length is 0,
  // so a past grant has already run out.
  checkCanFaster2x = granted > 0 && base::DateTime(granted).AddMinutes(minutes) > GameUtils::GetGameTime();
  if (checkCanFaster2x) {
    ShowFasterButton(1);
  } else {
    BarSetActive(Btn_TimesFaster, false);
  }
}

}  // namespace halvane
