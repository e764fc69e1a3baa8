// A hero's death and what can undo it: the special-gimmick cache, the resurrection gimmick, the
// death itself (sound, ghost, HUD and result bookkeeping, the stage's fail test) and the revive
// used by the revive offer and the reviving cards.
#include <charconv>
#include <exception>

#include "base/Format.h"
#include "base/Quaternion.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/SkillGimmicks.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using StageType = GameDefine::StageType;

// Code run without a stage takes the Normal path.
StageType CurrentStage() { return HeroLinks::stage ? HeroLinks::stage->StageType() : StageType::Normal; }
// These two stage types are played in a room with other clients, where a hero can belong to
// someone else.
bool NeedPhoton() {
  const StageType type = CurrentStage();
  return type == StageType::Square || type == StageType::BattleRoyal;
}

int32_t UseCount(const Data_HeroSkill& skill) {
  UserSecureDataManager* store = PlayerSources::Current().store;
  // Without a store every skill counts as unused, and no use can be recorded either.
  return store ? store->GetExtraSkillGimmickValue(skill.index) : 0;
}

}  // namespace

// ---- special-gimmick cache ------------------------------------------------------------------

std::optional<std::array<float, 4>> Player::GimmickNumbers(const Data_Skill& skill) {
  // Reads the first four entries; further ones are ignored. All four must parse or none are
  // returned.
  std::array<float, 4> numbers{};
  const std::vector<std::string>& vars = skill.skillGimmick_Var;
  bool ok = vars.size() >= numbers.size();
  for (size_t i = 0; ok && i < numbers.size(); ++i) {
    const std::string& text = vars[i];
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, numbers[i]);
    // The whole text has to be a number: "0.5" passes, while "0.5s", an empty entry or one with a
    // leading space fails. The loop ends at the first failure.
    ok = error == std::errc() && at == end;
  }
  if (ok) return numbers;
  // A data error: the gimmick stays off rather than reading past the list or garbage.
  GameUtils::Error(base::Format("Skill {0}: gimmick {1} needs four numbers; the gimmick is off", skill.key,
                                static_cast<int32_t>(skill.skillGimmick_Type)));
  return std::nullopt;
}

// Replaces the cached gimmicks with those of the given skills. Call it again whenever the skill
// list changes, since the cache keeps copies.
void Player::RebuildSpecialGimmicks(const std::vector<Data_HeroSkill>& skills, bool forceHP,
                                    bool withSpawned) {
  // Old gimmicks are cleared before new ones take their place. Map entries stay behind with empty
  // lists, which is why the lookups below test for an empty list as well as a missing key.
  for (auto& [type, gimmick] : _cachingGimmickValue) {
    if (gimmick) gimmick->clear();
  }
  for (auto& [type, list] : _cachingSpecialSkill) list.clear();
  HeroBattleLink* battle = HeroLinks::battle;
  for (const Data_HeroSkill& skill : skills) {
    const GimmickType type = skill.skillGimmick_Type;
    // Skills without a gimmick are not cached; those that launch something have it pooled ahead of
    // use.
    if (type == GimmickType::None) {
      if (skill.skillLaunchType == GameDefine::SkillLaunchType::Launch && battle)
        battle->PrePoolLaunchSkill(skill, withSpawned);
      continue;
    }
    // A kill-count skill names its fired skill in entry 3: the gimmick reads its own values.
    const bool numbered = type == GimmickType::Resurrection || type == GimmickType::HealthConditionBuff;
    // A skill with bad numbers is left out entirely, so CheckSpecialSkill does not report it.
    if (numbered && !GimmickNumbers(skill)) continue;
    std::vector<Data_HeroSkill>& list = _cachingSpecialSkill[type];
    // One skill is kept per type: when two share a type, the later one in the list wins.
    list.clear();
    list.push_back(skill);
    if (type == GimmickType::HealthConditionBuff)
      _cachingGimmickValue[type] = std::make_unique<HealthConditionGimmick>(this, skill, nullptr);
    else if (type == GimmickType::KillCountCondition)
      _cachingGimmickValue[type] = std::make_unique<KillCountConditionGimmick>(this, skill);
  }
  // The events look the gimmick up when raised, so a later rebuild never leaves them dangling.
  engine::Ref<Player> self(this);
  // The event is reset first, so it stays empty when the new skills have no gimmick of this type.
  HpConditionStatusBuffEvent = nullptr;
  if (CheckSpecialSkill(GimmickType::HealthConditionBuff)) {
    // forceHP is fixed at the moment of the rebuild; changing the mode takes another rebuild.
    HpConditionStatusBuffEvent = [self, forceHP](uint8_t trigger) {
      if (!self) return;
      auto it = self->_cachingGimmickValue.find(GimmickType::HealthConditionBuff);
      if (it == self->_cachingGimmickValue.end() || !it->second) return;
      if (forceHP)
        it->second->checkToActionHP_Force(trigger);
      else
        it->second->checkToActionHP(trigger);
    };
  }
  KillCountConditionEvent = nullptr;
  if (CheckSpecialSkill(GimmickType::KillCountCondition)) {
    KillCountConditionEvent = [self] {
      if (!self) return;
      auto it = self->_cachingGimmickValue.find(GimmickType::KillCountCondition);
      if (it != self->_cachingGimmickValue.end() && it->second) it->second->checkToAction();
    };
  }
}

void Player::RefreshSpecialGimmicType() {
  std::vector<Data_HeroSkill> skills;
  // Without stats the list stays empty, and the rebuild then removes all special gimmicks.
  if (std::optional<CoreStats> stats = PlayerSources::Current().Stats())
    skills = stats->GetCurrentHeroSkillList(HeroDataIndex);
  RebuildSpecialGimmicks(skills, false, true);
}

bool Player::CheckSpecialSkill(GimmickType type) const {
  auto it = _cachingSpecialSkill.find(type);
  return it != _cachingSpecialSkill.end() && !it->second.empty();
}

const Data_HeroSkill* Player::GetSpecialSkill(GimmickType type) const {
  auto it = _cachingSpecialSkill.find(type);
  // The pointer leads into the cache and is invalid after the next rebuild. Copy the skill to keep
  // it longer.
  return it == _cachingSpecialSkill.end() || it->second.empty() ? nullptr : &it->second.front();
}

bool Player::CheckCanUseSpecialSkill(GimmickType type) const {
  auto it = _cachingSpecialSkill.find(type);
  if (it == _cachingSpecialSkill.end()) return false;
  for (const Data_HeroSkill& skill : it->second) {
    // This is the same test as in GetCanUseSpecialSkill, as the count is a whole number; keep the
    // two in step.
    if (UseCount(skill) < 1) return true;
  }
  return false;
}

std::optional<Data_HeroSkill> Player::GetCanUseSpecialSkill(GimmickType type) const {
  auto it = _cachingSpecialSkill.find(type);
  if (it == _cachingSpecialSkill.end()) return std::nullopt;
  for (const Data_HeroSkill& skill : it->second) {
    // Returns a copy, so the caller may hold it across a rebuild.
    if (UseCount(skill) <= 0) return skill;
  }
  return std::nullopt;
}

// ---- resurrection gimmick -------------------------------------------------------------------

bool Player::CheckCanResurrect() {
  if (!HeroLinks::stage || !HeroLinks::stage->CheckPlayer(this)) return false;
  if (!CheckCanUseSpecialSkill(GimmickType::Resurrection)) return false;
  // The request is logged before the chance is rolled, so failed rolls are logged too. Room stages
  // do not log it.
  if (HeroLinks::battle && !NeedPhoton()) HeroLinks::battle->LogEvent_RessurrectionRequest("RESURRECT_SKILL");
  const std::optional<Data_HeroSkill> skill = GetCanUseSpecialSkill(GimmickType::Resurrection);
  if (!skill) return false;
  const std::optional<std::array<float, 4>> numbers = GimmickNumbers(*skill);
  if (!numbers) return false;
  // Entry 1 is the chance in percent, entry 2 the share of HP given back and entry 3 the
  // invincible time. With 30, 0.5 and 2, three deaths in ten bring the hero back at half HP,
  // invincible for a time of 2.
  if (!GameUtils::RandomBoolFromPercent((*numbers)[1])) return false;
  // The hero counts as dead until the timer's callback sets this back.
  isAlive = false;
  const float ratio = (*numbers)[2];
  const float invincibleTime = (*numbers)[3];
  UserSecureDataManager* store = PlayerSources::Current().store;
  // The stored HP is already that of the revived hero: a ratio of 0.5 with 200 maximum HP stores
  // 100.
  if (store && (IsPlayer || IsPlayerSupporter)) store->SetStageHeroCurrentHP(ratio * maxHp, actorIndex);
  // One use per stage entry: the hub clears the counters when a stage is entered.
  if (store) store->SetExtraSkillGimmickValue(skill->index, UseCount(*skill) + 1);
  // In a room the remote call brings the hero back on every client; until it is there, this
  // client runs the same steps the call's receiver runs.
  if (NeedPhoton() && photonView)
    SendResurrectionRpc(skill->key, ratio, invincibleTime);
  else if (NeedPhoton())
    StartResurrectionSkill(skill->key, ratio, invincibleTime);
  else
    StartResurrectionSkill(*skill, ratio, invincibleTime);
  return true;
}

void Player::ShowDeadAnimation(float time, std::function<void()> OnComplete) {
  if (animationController) animationController->SetParameters_Die(true);
  // Only one death timer runs at a time. Starting another drops the earlier callback, including a
  // revival that was still waiting in it.
  deadTimer.Dispose();
  // An empty callback is allowed: OnDead passes none when only the animation is wanted.
  deadTimer = engine::Timer(time, [done = std::move(OnComplete)] {
    if (done) done();
  });
  deadTimer.AddTo(this);
}

void Player::StartResurrectionSkill(const Data_HeroSkill& resurrectionSkill, float ratio,
                                    float invincibleTime) {
  engine::Ref<Player> self(this);
  // The skill is captured by value, because the cached one may be replaced during the wait.
  ShowDeadAnimation(2, [self, resurrectionSkill, ratio, invincibleTime] {
    if (!self) return;
    if (self->animationController) self->animationController->SetParameters_Die(false);
    if (self->playerSkillController)
      self->playerSkillController->UseSkill_ForceWithoutAnim(resurrectionSkill, -1);
    // The heal comes before isAlive is set, in both versions of this method.
    self->BeHealedRatio(ratio);
    self->isAlive = true;
    self->StartInvincible(invincibleTime);
  });
}

void Player::StartResurrectionSkill(const std::string& resurrectionSkillKey, float ratio,
                                    float invincibleTime) {
  engine::Ref<Player> self(this);
  // This version takes the key, as sent to other clients, and looks the skill up only when the
  // timer ends.
  ShowDeadAnimation(2, [self, resurrectionSkillKey, ratio, invincibleTime] {
    if (!self) return;
    if (self->animationController) self->animationController->SetParameters_Die(false);
    // A key missing from the table skips the effect; the hero still comes back.
    if (IBalanceRows* rows = PlayerSources::Current().rows) {
      auto& table = rows->Rows<MSP_Hero_Skill>();
      if (auto it = table.find(resurrectionSkillKey); it != table.end() && it->second) {
        if (self->playerSkillController)
          self->playerSkillController->UseSkill_ForceWithoutAnim(Data_HeroSkill(*it->second), -1);
      }
    }
    // HP is lifted just above zero before the heal, so that the heal does not start from an empty
    // bar.
    self->hp = 0.01f;
    self->BeHealedRatio(ratio);
    self->StartInvincible(invincibleTime);
    self->isAlive = true;
  });
}

// ---- death ------------------------------------------------------------------------------------

void Player::ResetFrontModelRotation() {
  // Applies to 3D heroes with a single model: the front model may have been turned by the aim and
  // is set straight again.
  if (Check3D() && !BackModelActor && FrontModelActor)
    FrontModelActor->transform()->SetLocalRotation(base::Quaternion::identity());
}

void Player::SpawnDeathEffect() {
  HeroBattleLink* battle = HeroLinks::battle;
  if (battle && !battle->CantShowETCEffect())
    battle->SpawnEffect(DeathEffectName, transform()->position(), 1);
}

void Player::ShowGhost() {
  // The ghost is loaded once and used again for later deaths.
  if (TempModel) {
    SetModelActor(TempModel.Get());
    return;
  }
  if (!playerCharacterModelSetter) return;
  engine::Ref<Player> self(this);
  playerCharacterModelSetter->LoadTempModel("Hero_Ghost_01", [self](ModelActorLink* model) {
    // The loaded model is only stored here; this callback does not put it on the hero.
    if (self && model) self->TempModel = model;
  });
}

void Player::OnDead(AIActor* from) {
  if (!CheckActive()) return;  // a second death report changes nothing
  // An exception in any step is logged below, and the steps after it are skipped.
  try {
    HeroBattleLink* battle = HeroLinks::battle;
    if (battle) battle->PlaySound("Sfx_Inagame_HeroDeath");
    ResetFrontModelRotation();
    // The front side is chosen while the hero still has its normal model, before the ghost may
    // replace it.
    if (playerController) playerController->SetForward(true);
    Log(base::Format("Player OnDead {0}", name()));
    Init_OnDespawn();
    OnDeadEvent(from);
    StopAI();
    if (battle) battle->UpdateAllActorList();
    UserSecureDataManager* store = PlayerSources::Current().store;
    // The player's own hero stays in the party with 0 HP, so it can be revived. Other heroes leave
    // the list, and their shots and skill buffs are dropped.
    if (IsPlayer) {
      if (store) store->SetStageHeroCurrentHP(0, actorIndex);
      if (battle) battle->AddHeroDeadCount(actorIndex);
      if (HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(actorIndex, 0, maxHp);
    } else {
      // The party manager has the first claim on the removal; the battle link does it only when
      // there is no manager.
      if (PlayerManager* party = PlayerManager::Current())
        party->RemovePlayerFromList(*this);
      else if (battle)
        battle->RemovePlayerFromList(this);
      if (playerShotManager) playerShotManager->ResetAll();
      if (playerSkillController) playerSkillController->RemoveAllSkillBuff();
    }
    // On a client that does not own this hero, the death is only shown. Failing the stage is left
    // to the owner.
    if (NeedPhoton() && !OwnsView()) {
      ShowDeadAnimation(2, nullptr);
      return;
    }
    if (battle && battle->HasSpecialSkillIcon(actorIndex)) battle->StopCooldownTimer_Force(actorIndex);
    // Outside Normal stages this death fails the stage at once, and no ghost appears.
    if (CurrentStage() != StageType::Normal) {
      if (battle) battle->FailStage();
      return;
    }
    // The ghost: the player goes on moving the dead hero.
    UpdateAvoidForce();
    // FixedUpdate_Player needs this flag to move the ghost. The call is refused while the stage is
    // paused.
    if (playerController) playerController->SetCanControl(true);
    EnableAIAgent(true);
    SpawnDeathEffect();
    ShowGhost();
    // The fail test comes last, when the death has been counted and the actor list is up to date.
    if (battle) battle->TryFail_Player();
  } catch (...) {
    GameUtils::LogException(std::current_exception());
  }
}

// ---- revive ---------------------------------------------------------------------------------

void Player::Resurrection_ForceHP() {
  // Puts the front model back in place of a ghost before the animator is told that the hero is no
  // longer dead.
  if (FrontModelActor) SetModelActor(FrontModelActor.Get());
  if (animationController) animationController->SetParameters_Die(false);
  Initialization();
  SetModelColor();
  if (playerController) playerController->SetCanControl(true);
  actorType = GameDefine::AiActorType::Hero;
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (store) Key = store->GetHeroJob();
  // Room stages keep the team the hero was given; elsewhere it returns to team 0.
  if (!NeedPhoton()) teamIndex = 0;
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCameraTarget(virtualTarget.Get());
  if (playerShotManager) playerShotManager->Init();
  // The HP left by Initialization is stored before the status set-up runs.
  if (store) store->SetStageHeroCurrentHP(hp, actorIndex);
  InitStatus(true);
  if (playerSkillController) playerSkillController->Init(this, false);
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  if (playerController) playerController->SetAreaOnOff(false);
  if (hpSlider) {
    // The bar is switched off, placed and then switched on, so it does not show at its old
    // position.
    hpSlider->SetHPBar(false, false);
  } else {
    TakeHPSlider(false);
    if (hpSlider) hpSlider->SetHPBar(true, false);
  }
  PlaceHPSlider();
  if (hpSlider) hpSlider->SetHPBar(true, false);
  UpdateStatus(false);
  // From here FixedUpdate_Player accepts the hero even while it is inactive, so the set-up above
  // has to be complete.
  IsInitialized = true;
  SetCanSkill(true);
  if (HeroLinks::battle) {
    HeroLinks::battle->UpdateAllActorList();
    HeroLinks::battle->Update_BuffSkill();
  }
  // Initialization cleared the party row's listeners: without them the revived hero's row would
  // stand still.
  AttachHudListeners();
  // The controlled hero need not be the revived one. Its AI is started again if it was on
  // auto-move.
  if (Player* controlled = HeroLinks::stage ? HeroLinks::stage->ControlledPlayer() : nullptr) {
    if (controlled->playerController && controlled->playerController->autoMove) controlled->StartAI();
  }
  // Only the player's own heroes with a skill icon have their cooldown started again; OnDead had
  // stopped it.
  if (IsPlayer && HeroLinks::battle && HeroLinks::battle->HasSpecialSkillIcon(actorIndex))
    HeroLinks::battle->StartCooldownTimer(actorIndex);
}

// The older revive (no flow of the game calls it; the debug panel does). Unlike the forced one
// the front model stays as it is, the hero restarts from 1 HP that the status set-up refills, a
// bar it takes keeps its pool style, and its party row is told the new HP at once.
void Player::Resurrection() {
  if (animationController) animationController->SetParameters_Die(false);
  Initialization();
  SetModelColor();
  if (playerController) playerController->SetCanControl(true);
  actorType = GameDefine::AiActorType::Hero;
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (store) Key = store->GetHeroJob();
  if (!NeedPhoton()) teamIndex = 0;
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCameraTarget(virtualTarget.Get());
  if (playerShotManager) playerShotManager->Init();
  // InitStatus must find a hero with HP above zero, so this comes before it.
  hp = 1;
  InitStatus(true);
  if (playerSkillController) playerSkillController->Init(this, false);
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  if (playerController) playerController->SetAreaOnOff(false);
  if (hpSlider) {
    hpSlider->SetHPBar(false, false);
  } else {
    TakeHPSlider(false, false);
    if (hpSlider) hpSlider->SetHPBar(true, false);
  }
  PlaceHPSlider();
  if (hpSlider) hpSlider->SetHPBar(true, false);
  UpdateStatus(false);
  IsInitialized = true;
  SetCanSkill(true);
  if (HeroLinks::battle) {
    HeroLinks::battle->UpdateAllActorList();
    HeroLinks::battle->Update_BuffSkill();
  }
  // The HP is sent to the HUD directly here, while the store is not given the new value.
  if (HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(actorIndex, hp, maxHp);
  // As after the forced revive: the row's listeners were cleared by Initialization.
  AttachHudListeners();
  if (Player* controlled = HeroLinks::stage ? HeroLinks::stage->ControlledPlayer() : nullptr) {
    if (controlled->playerController && controlled->playerController->autoMove) controlled->StartAI();
  }
  // The cooldown restarts for any hero with a skill icon; IsPlayer is not asked for as in the
  // forced revive.
  if (HeroLinks::battle && HeroLinks::battle->HasSpecialSkillIcon(actorIndex))
    HeroLinks::battle->StartCooldownTimer(actorIndex);
}

}  // namespace halvane
