// The pause of a running stage: a play pause under a popup (or a busy UI effect layer at the
// start of play), a battle pause that stops only the fighting, and the cool-down freeze both use:
// cool-downs compare the monotonic clock with the time of last use, so a freeze stores how long
// ago each skill was used and the resume moves each last use forward by the pause.
#include <string>

#include "base/Format.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "engine/Time.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// The three popups under which the actors are left as they are (the time scale of 0 holds them).
bool IsPausePopup(std::string_view name) {
  return name == "UI_Pause" || name == "UI_GameOption" || name == "UI_Popup_ReturnToMainMenu";
}

SkillController* Caster(const AIActor* actor) {
  return actor ? dynamic_cast<SkillController*>(actor->skillController.Get()) : nullptr;
}

// A hero's shot set (auto-fire and the normal attack's time), through the hero's own link.
PlayerShotManagerLink* Shots(const AIActor* actor) {
  const auto* hero = dynamic_cast<const Player*>(actor);
  return hero ? hero->playerShotManager.Get() : nullptr;
}

// The hero's fighting: auto-fire and its skills.
void SetHeroBattle(Player* hero, bool on) {
  if (!hero) return;
  if (PlayerShotManagerLink* shots = Shots(hero)) shots->set_autoFire(on);
  if (SkillController* caster = Caster(hero)) caster->CanFireSkill = on;
}

}  // namespace

bool InGame::CheckPause() {
  const InGame* root = Instance();
  return root && (root->IsPause || root->IsPauseBattle);
}

bool InGame::CheckCantPause() {
  const InGame* root = Instance();
  return root && root->enabled() && root->StageType == GameDefine::StageType::BattleRoyal &&
         InGameLoadScreens::Current().RealTimeRoomPlayerCount() > 0;
}

void InGame::InitPlayerCameraRotation() {
  if (auto* party = dynamic_cast<PlayerManager*>(playerManager.Get())) party->InitPlayerCameraRotation();
}

void InGame::Pause() {
  IsPause = !IsPause;
  PauseInGame(IsPause);
}

void InGame::PauseInGame(bool onOff, std::string_view popupName) {
  InGameLog(base::Format("PauseInGame / {0}", onOff));
  auto* hero = dynamic_cast<Player*>(player());
  if (!hero) return;
  if (onOff && (CheckCantTimeScalePause() || CheckCantPause())) return;
  auto* party = dynamic_cast<PlayerManager*>(playerManager.Get());
  auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get());
  InGameLoadScreens& screens = InGameLoadScreens::Current();
  if (onOff) {
    IsPause = true;
    const bool underPausePopup = IsPausePopup(popupName) || screens.IsPopupShown("UI_Pause") ||
                                 screens.IsPopupShown("UI_GameOption") ||
                                 screens.IsPopupShown("UI_Popup_ReturnToMainMenu");
    if (!underPausePopup) {
      if (hero->animationController) hero->animationController->SetParameters_Move(false);
      if (hero->playerController) {
        hero->playerController->SetDestinationHear();
        hero->playerController->SetCanControl(false);
      }
      SetHeroBattle(hero, false);
      if (party) party->SetAIOnOff(false);
      if (monsters) monsters->SetAIOnOff(false);
    }
    PauseSkillCoolTimer(true, false);
    if (gameEffectManager) gameEffectManager->PauseSkillDirecting(true);
  } else {
    // A popup still holds the stage: its manager restores the time scale first.
    if (engine::Time::timeScale() == 0) return;
    IsPause = false;
    if (TransitionType == InGameTransitionType::None) SetHeroControl(true);
    if (!IsPauseBattle) {
      SetHeroBattle(hero, true);
      if (party) party->SetAIOnOff(true);
      if (monsters) monsters->SetAIOnOff(true);
      PauseSkillCoolTimer(false, false);
    }
    if (gameEffectManager) gameEffectManager->PauseSkillDirecting(false);
  }
  InGameLog(base::Format("InGame / PauseInGame() / IsPause: {0}", IsPause));
}

void InGame::PauseInGameBattle(bool onOff) {
  InGameLog(base::Format("PauseInGameBattle / {0}", onOff));
  if (CheckCantTimeScalePause() || CheckCantPause()) return;
  IsPauseBattle = onOff;
  auto* hero = dynamic_cast<Player*>(player());
  auto* party = dynamic_cast<PlayerManager*>(playerManager.Get());
  auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get());
  if (onOff) {
    SetHeroBattle(hero, false);
    if (party) party->SetAIOnOff(false);
    if (monsters) monsters->SetAIOnOff(false);
    PauseSkillCoolTimer(true, false);
  } else if (!IsPause) {
    SetHeroBattle(hero, true);
    if (party) party->SetAIOnOff(true);
    if (monsters) monsters->SetAIOnOff(true);
    PauseSkillCoolTimer(false, false);
  }
  InGameLog(base::Format("InGame / PauseInGameBattle() / IsPauseBattle: {0}", IsPauseBattle));
}

void InGame::PauseInGameBattle_Force(bool onOff) {
  InGameLog(base::Format("PauseInGameBattle_Force / {0}", onOff));
  IsPauseBattle = onOff;
  auto* hero = dynamic_cast<Player*>(player());
  if (!hero) {
    GameUtils::Error("InGame PauseInGameBattle_Force: no controlled hero");
    return;
  }
  auto* party = dynamic_cast<PlayerManager*>(playerManager.Get());
  auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get());
  if (onOff || !IsPause) {
    SetHeroBattle(hero, !onOff);
    if (party) party->SetAIOnOff(!onOff);
    if (monsters) monsters->SetAIOnOff(!onOff);
    PauseSkillCoolTimer(onOff, false);
  }
  InGameLog(base::Format("InGame / PauseInGameBattle() / IsPauseBattle: {0}", IsPauseBattle));
}

void InGame::PauseSkillCoolTimer(bool onOff, bool force) {
  auto* owner = dynamic_cast<StageManager*>(stageManager.Get());
  const bool inProgress = owner && owner->CheckStageProgress();
  const bool inactive = !gameObject()->activeInHierarchy() && inProgress;
  const bool unchanged = onOff == IsPauseSkillCoomTime && !force;
  const bool outsideStage = !inProgress && !onOff;
  if (inactive || unchanged || outsideStage) {
    InGameLog(base::Format("PauseSkillCoolTimer {0} {1} {2} {3} {4}", onOff, force, inactive, unchanged,
                           outsideStage));
    return;
  }
  InGameLog(base::Format("PauseSkillCoolTimer {0} / 강제:{1} 성공!", onOff, force));
  IsPauseSkillCoomTime = onOff;
  InGameLoadScreens& screens = InGameLoadScreens::Current();
  const double now = SkillController::Now();
  AIActor* hero = player();
  if (onOff) {
    for (AIActor* actor : LivePlayers()) {
      actor->SetCanSkill(false);
      if (RemainCoolTimes.contains(CoolTimeOwnerOf(actor))) continue;
      RemainList list;
      if (SkillController* caster = Caster(actor)) list = caster->GetAllSkillCoolTime();
      if (PlayerShotManagerLink* shots = Shots(actor))
        for (const auto& entry : shots->GetNormalAttackCoolTime()) list.push_back(entry);
      RemainCoolTimes.emplace(CoolTimeOwnerOf(actor), std::move(list));
    }
    if (hero && !RemainPotionCoolTimes.contains(hero))
      if (SkillController* caster = Caster(hero))
        RemainPotionCoolTimes.emplace(hero, caster->GetAllPotionCoolTime());
    for (AIActor* monster : LiveMonsters()) {
      if (RemainCoolTimes.contains(CoolTimeOwnerOf(monster))) continue;
      if (SkillController* caster = Caster(monster))
        RemainCoolTimes.emplace(CoolTimeOwnerOf(monster), caster->GetAllSkillCoolTime());
    }
    for (int32_t position = 0; position < screens.DurationItemCount(); ++position)
      if (!DurationItems.contains(position))
        DurationItems.emplace(position, screens.DurationItemRemain(position));
    if (AppliedPotionsTracked())
      if (UserSecureDataManager* store = StageDataLinks::Instance().UserData())
        store->ResetToSecAppliedPotionData();
    screens.StopSpecialSkillTimers();
    return;
  }
  for (AIActor* actor : LivePlayers()) {
    actor->SetCanSkill(true);
    const auto it = RemainCoolTimes.find(CoolTimeOwnerOf(actor));
    if (it == RemainCoolTimes.end()) continue;
    for (const auto& [index, seconds] : it->second) {
      // Index 0 is the normal attack, whose time the shot set keeps (the caster's own entry
      // only for a hero without one).
      PlayerShotManagerLink* shots = index == 0 ? Shots(actor) : nullptr;
      if (shots) {
        shots->SetNormalAttackCoolTime(now - seconds);
      } else if (SkillController* caster = Caster(actor)) {
        caster->SetCoolTime(index, now - seconds);
      }
    }
  }
  if (hero)
    if (const auto it = RemainPotionCoolTimes.find(hero); it != RemainPotionCoolTimes.end())
      if (SkillController* caster = Caster(hero))
        for (const auto& [key, seconds] : it->second) caster->SetPotionCoolTime(key, now - seconds);
  for (AIActor* monster : LiveMonsters()) {
    const auto it = RemainCoolTimes.find(CoolTimeOwnerOf(monster));
    if (it == RemainCoolTimes.end()) continue;
    if (SkillController* caster = Caster(monster))
      for (const auto& [index, seconds] : it->second) caster->SetCoolTime(index, now - seconds);
  }
  for (const auto& [position, seconds] : DurationItems) screens.RestartDurationItem(position, seconds);
  if (AppliedPotionsTracked())
    if (UserSecureDataManager* store = StageDataLinks::Instance().UserData())
      store->ResetToDateTimeAppliedPotionData();
  RemainCoolTimes.clear();
  RemainPotionCoolTimes.clear();
  DurationItems.clear();
  screens.ResetSpecialSkillList();
}

InGame::CoolTimeOwner InGame::CoolTimeOwnerOf(const AIActor* actor) {
  // Actors made outside the pool keep generation 0 for their whole life.
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  return {actor, actor && pools ? pools->SpawnGeneration(actor->transform()) : 0};
}

void InGame::InitSkillCollTimer() {
  RemainCoolTimes.clear();
  DurationItems.clear();
}

// The saved applied-potion record follows the pause only while the root runs and the stage's
// potions were brought back from it (a pause outside that would shift a record nobody applied).
bool InGame::AppliedPotionsTracked() const {
  return gameObject()->activeInHierarchy() && skillManager && skillManager->IsAppliedPotionUpdated();
}

const InGame::RemainList* InGame::GetPlayerRemainCoolTimes() const {
  const AIActor* hero = player();
  if (!hero) return nullptr;
  const auto it = RemainCoolTimes.find(CoolTimeOwnerOf(hero));
  return it == RemainCoolTimes.end() ? nullptr : &it->second;
}

}  // namespace halvane
