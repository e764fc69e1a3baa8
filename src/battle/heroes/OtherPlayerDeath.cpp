// The AI hero's forms of death and resurrection: its gimmick cache, the resurrection granted
// only in rooms, its death (a despawn for enemy heroes, a ghost for the others) and the revive.
#include <exception>

#include "base/Format.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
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

// Without a stage link the stage counts as Normal, which also makes NeedPhoton false.
StageType CurrentStage() { return HeroLinks::stage ? HeroLinks::stage->StageType() : StageType::Normal; }
bool NeedPhoton() {
  const StageType type = CurrentStage();
  return type == StageType::Square || type == StageType::BattleRoyal;
}
bool IsEnemyHero(GameDefine::AiActorType type) {
  // Enemy is tested as a bit, so a combined type that contains it counts as well.
  return (static_cast<int32_t>(type) & static_cast<int32_t>(GameDefine::AiActorType::Enemy)) != 0;
}

}  // namespace

// A supporter's skills are looked up by HeroDataIndex, another hero's by the key and level in its
// OtherPlayerData. With neither, or without stats, the rebuild still runs, on an empty list.
void OtherPlayer::RefreshSpecialGimmicType() {
  std::vector<Data_HeroSkill> skills;
  if (std::optional<CoreStats> stats = PlayerSources::Current().Stats()) {
    if (IsPlayerSupporter)
      skills = stats->GetCurrentHeroSkillList(HeroDataIndex);
    else if (OtherPlayerData)
      skills = stats->GetCurrentHeroSkillList(OtherPlayerData->HeroKey, OtherPlayerData->Level);
  }
  RebuildSpecialGimmicks(skills, true, false);
}

std::optional<Data_HeroSkill> OtherPlayer::GetCanUseSpecialSkill_AI(GimmickType type) const {
  auto it = _cachingSpecialSkill.find(type);
  // A type that was never cached and one with an empty list give the same answer, so front() is
  // not reached on an empty list.
  if (it == _cachingSpecialSkill.end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

bool OtherPlayer::CheckCanResurrect() {
  // Only a room's owner grants an AI hero's resurrection; elsewhere it dies.
  if (!NeedPhoton() || !OwnsView() || !CheckSpecialSkill(GimmickType::Resurrection)) return false;
  const std::optional<Data_HeroSkill> skill = GetCanUseSpecialSkill_AI(GimmickType::Resurrection);
  if (!skill) return false;
  const std::optional<std::array<float, 4>> numbers = GimmickNumbers(*skill);
  if (!numbers) return false;
  // The skill's four numbers are, in order, the maximum count, the chance in percent, the ratio
  // and the invincible time. The maximum is cut to a whole number, so 2.9 allows 2.
  const int32_t maximum = static_cast<int32_t>((*numbers)[0]);
  // With a maximum of 2, counts 0 and 1 can pass and 2 is refused. The roll comes first, so a hero
  // at its maximum still uses up a random draw.
  if (!GameUtils::RandomBoolFromPercent((*numbers)[1]) || resurrectionCount >= maximum) return false;
  // Set before the calls below, so that nothing they do to isAlive is overwritten here.
  isAlive = false;
  // The remote call reaches every client, this one included, which all count the resurrection.
  if (photonView) {
    SendResurrectionRpc(skill->key, (*numbers)[2], (*numbers)[3]);
  } else {
    ResurrectionRpc(skill->key, (*numbers)[2], (*numbers)[3]);
  }
  return true;
}

void OtherPlayer::ResurrectionRpc(const std::string& skillKey, float ratio, float invincibleTime) {
  ++resurrectionCount;
  sendingDeadState = false;
  StartResurrectionSkill(skillKey, ratio, invincibleTime);
}

// Runs the shut-down common to these heroes, then splits: an enemy hero drops its items and
// despawns after a delay, while another hero goes through the retreat bubble and becomes a ghost.
// An exception on the way is logged and skips the remaining steps.
void OtherPlayer::OnDead(AIActor* from) {
  if (!CheckActive()) return;
  try {
    HeroBattleLink* battle = HeroLinks::battle;
    if (battle) battle->PlaySound("Sfx_Inagame_HeroDeath");
    ResetFrontModelRotation();
    if (playerController) playerController->SetForward(true);
    Log(base::Format("{0} OnDead - Init {1}", name(), from ? from->name() : std::string_view("none")));
    if (animationController) animationController->SetParameters_Die(true);
    UserSecureDataManager* store = PlayerSources::Current().store;
    if (IsPlayerSupporter) {
      if (store) store->SetStageHeroCurrentHP(hp, actorIndex);
      if (battle) battle->AddHeroDeadCount(actorIndex);
      if (HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(actorIndex, 0, maxHp);
    }
    // Control stays off until afterRetreat gives it back; the enemy branch does not give it back.
    if (playerController) playerController->SetCanControl(false);
    Init_OnDespawn();
    ResetAITimers();
    ResetTimers();
    OnDeadEvent(from);
    if (battle) battle->UpdateAllActorList();
    if (CheckSupporterPlayer() && store) store->SetCurrentNormalStageStartMemberHPRatio(0);
    if (battle && battle->HasSpecialSkillIcon(actorIndex)) battle->StopCooldownTimer_Force(actorIndex);
    // The callbacks below can run after this call has ended, so they hold a Ref and test it in
    // case the hero is gone by then.
    engine::Ref<OtherPlayer> self(this);
    if (IsEnemyHero(actorType)) {
      if (fromSpawner && battle) battle->ItemsDropped(this);
      // Cleared with the first death, so the same object does not drop items again unless
      // something marks it as spawned anew.
      fromSpawner = false;
      // A timer left from an earlier death is dropped first, so one despawn at most is pending.
      // The party manager does the despawn when there is one, and the battle link otherwise.
      despawnTimer_.Dispose();
      despawnTimer_ = engine::Timer(1.2, [self] {
        if (!self) return;
        self->SpawnDeathEffect();
        if (PlayerManager* party = PlayerManager::Current())
          party->DespawnPlayer(self.Get(), false);
        else if (HeroLinks::battle)
          HeroLinks::battle->DespawnPlayer(self.Get(), false);
      });
      // Tied to Disable, so a hero put away early is not despawned a second time by this timer.
      despawnTimer_.AddTo(this, engine::EndOn::Disable);
      return;
    }
    auto afterRetreat = [self] {
      if (!self) return;
      self->UpdateAvoidForce();
      if (self->playerController) self->playerController->SetCanControl(true);
      self->EnableAIAgent(true);
      self->SpawnDeathEffect();
      // If CheckActive holds again by now, the hero gets no ghost and the stage is not tested for
      // failure.
      if (self->CheckActive()) return;
      self->ShowGhost();
      if (CurrentStage() != StageType::Normal) return;
      HeroBattleLink* link = HeroLinks::battle;
      // The cooldown was already stopped at death; this second stop catches one started during the
      // retreat.
      if (link && link->HasSpecialSkillIcon(self->actorIndex))
        link->StopCooldownTimer_Force(self->actorIndex);
      if (link) link->TryFail_Player();
    };
    // Without a battle link, or when the bubble is not taken, the same steps run at once, so the
    // hero still gets its ghost.
    if (!battle || !battle->AddRetreatBubble(this, 1.2f, afterRetreat)) afterRetreat();
  } catch (...) {
    // This covers the work done within the call itself; the despawn timer's callback runs later,
    // outside this try.
    GameUtils::LogException(std::current_exception());
  }
}

// Holds a death back until the hero is initialized, testing IsInitialized on each update; an
// initialized hero dies at once. A new call replaces the pending wait, so the last killer given is
// the one reported. The killer is kept as a Ref because it may be gone before the wait ends, and
// OnDead accepts null.
void OtherPlayer::OnDead_InitAsync(AIActor* from) {
  initWait_.Dispose();
  engine::Ref<OtherPlayer> self(this);
  engine::Ref<AIActor> killer(from);
  auto run = [self, killer] {
    if (!self) return;
    // The wait ends before OnDead runs, so the next update cannot deliver the same death again.
    self->initWait_.Dispose();
    self->Log(base::Format("OtherPlayer {0} OnDead_AsyncInit {1}", self->name(), self->IsInitialized));
    self->OnDead(killer.Get());
  };
  if (IsInitialized) {
    run();
    return;
  }
  initWait_ = engine::EveryUpdate([self, run](int64_t) {
    if (self && self->IsInitialized) run();
  });
  initWait_.AddTo(this, engine::EndOn::Disable);
}

void OtherPlayer::TakeRevivedHPSlider() {
  HeroBattleLink* battle = HeroLinks::battle;
  // A bar the hero still holds is only reset; its nickname and gauge stay as they were.
  if (hpSlider) {
    hpSlider->SetHPBar(false, false);
    return;
  }
  if (!battle) return;
  // The team picks both the prefab and the gauge, so the revives settle teamIndex before they call
  // this method. HasMaster then picks the supporter form of the gauge over the player form.
  const bool ownTeam = teamIndex == battle->PlayerTeamIndex();
  HPSliderLink* bar = battle->SpawnHPSlider(ownTeam ? "HPSlider_AllyHero" : "HPSlider_EnemyHero");
  if (!bar) return;
  bar->transform()->SetLocalScale(HPSliderLink::scale_Hero);
  bar->transform()->SetParent(transform(), false);
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(bar->transform(), 0);
  hpSlider = bar;
  bar->SetNickname(OtherPlayerData ? OtherPlayerData->Nickname : std::string());
  bar->SetHPBar(true, false);
  if (ownTeam)
    HasMaster() ? bar->SetGauge_Supporter() : bar->SetGauge_AllyPlayer();
  else
    HasMaster() ? bar->SetGauge_SupporterEnemy() : bar->SetGauge_EnemyPlayer();
}

// Sets the hero up again in place and leaves it alive with 1 HP. The order matters: Initialization
// clears earlier set-up, so the state, controllers, bar and listeners are restored after it.
void OtherPlayer::Resurrection_ForceHP() {
  Log(std::string("OtherPlayer ") + std::string(name()) + " Resurrection_ForceHP");
  if (FrontModelActor) SetModelActor(FrontModelActor.Get());
  if (animationController) animationController->SetParameters_Die(false);
  Initialization();
  SetModelColor();
  isAlive = true;
  if (playerController) playerController->SetCanControl(true);
  actorType = GameDefine::AiActorType::Hero;
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (store) Key = store->GetHeroJob();
  // Outside rooms the hero comes back on team 0; in a room it keeps its team.
  if (!NeedPhoton()) teamIndex = 0;
  InitVirtualTargetPos();
  if (playerShotManager) playerShotManager->Init();
  if (playerSkillController) playerSkillController->Init(this, true);
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  if (playerController) playerController->SetAreaOnOff(false);
  HeroBattleLink* battle = HeroLinks::battle;
  TakeRevivedHPSlider();
  PlaceHPSlider();
  if (hpSlider) hpSlider->SetHPBar(true, false);
  if (store) store->SetStageHeroCurrentHP(hp, actorIndex);
  InitStatus(true);
  // InitStatus refills HP, so the 1 must be set after it, and before UpdateStatus shows the value.
  hp = 1;
  UpdateStatus(false);
  IsInitialized = true;
  SetCanSkill(true);
  if (battle) battle->UpdateAllActorList();
  // Initialization cleared the party row's listeners; a revived party member's row follows its
  // HP again.
  if (role() == Role::Supporter || role() == Role::Ally) AttachHudListeners();
  if (IsPlayerSupporter && battle && battle->HasSpecialSkillIcon(actorIndex))
    battle->StartCooldownTimer(actorIndex);
}

// The older revive (no flow of the game calls it; the debug panel does): the status set-up
// refills HP after the status is shown, nothing is saved for the slot, and a hero following the
// controlled hero becomes its supporter again.
void OtherPlayer::Resurrection() {
  Log("OtherPlayer Resurrection");
  if (FrontModelActor) SetModelActor(FrontModelActor.Get());
  if (animationController) animationController->SetParameters_Die(false);
  Initialization();
  SetModelColor();
  isAlive = true;
  if (playerController) playerController->SetCanControl(true);
  actorType = GameDefine::AiActorType::Hero;
  // Without a store the hero keeps the Key it had.
  if (UserSecureDataManager* store = PlayerSources::Current().store) Key = store->GetHeroJob();
  if (!NeedPhoton()) teamIndex = 0;
  InitVirtualTargetPos();
  if (playerShotManager) playerShotManager->Init();
  if (playerSkillController) playerSkillController->Init(this, true);
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  if (playerController) playerController->SetAreaOnOff(false);
  TakeRevivedHPSlider();
  PlaceHPSlider();
  if (hpSlider) hpSlider->SetHPBar(true, false);
  UpdateStatus(false);
  InitStatus(true);
  IsInitialized = true;
  SetCanSkill(true);
  HeroBattleLink* battle = HeroLinks::battle;
  if (battle) battle->UpdateAllActorList();
  Player* controlled = HeroLinks::stage ? HeroLinks::stage->ControlledPlayer() : nullptr;
  // The controlled hero's AI is started only when its autoMove is on.
  if (controlled && controlled->playerController && controlled->playerController->autoMove)
    controlled->StartAI();
  // Settled before the HUD and cooldown lines below, which test the flag. The null test keeps a
  // hero without a master from matching a missing controlled hero.
  if (controlled && masterPlayer.Get() == controlled) IsPlayerSupporter = true;
  if (IsPlayerSupporter && HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(actorIndex, hp, maxHp);
  // As after the forced revive: a party member's row follows its HP again.
  if (role() == Role::Supporter || role() == Role::Ally) AttachHudListeners();
  if (IsPlayerSupporter && battle && battle->HasSpecialSkillIcon(actorIndex))
    battle->StartCooldownTimer(actorIndex);
}

}  // namespace halvane
