// The AI hero's roles and their three-step set-up, its status, UI, despawn and AI switch.
#include "battle/heroes/OtherPlayer.h"

#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/SkillController.h"
#include "battle/stats/CoreCards.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"
#include "engine/fsm/StateMachine.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using StageType = GameDefine::StageType;

// Without a stage link the stage counts as Normal, which makes NeedPhoton false and ControlStage
// true.
StageType CurrentStage() { return HeroLinks::stage ? HeroLinks::stage->StageType() : StageType::Normal; }
bool NeedPhoton() {
  const StageType type = CurrentStage();
  return type == StageType::Square || type == StageType::BattleRoyal;
}
// The Normal stage is the only control stage; every other type loads a tile map.
bool ControlStage() { return CurrentStage() == StageType::Normal; }
bool LoadsTileMap() { return !ControlStage(); }
int32_t PlayerTeamIndex() { return HeroLinks::battle ? HeroLinks::battle->PlayerTeamIndex() : 0; }
float SpawnSec() { return HeroLinks::stage ? HeroLinks::stage->SpawnSec() : 0.4f; }

}  // namespace

OtherPlayer::OtherPlayer() = default;
OtherPlayer::~OtherPlayer() = default;

// ---- set-up -----------------------------------------------------------------------------------

void OtherPlayer::Init_Supporter(Player* master, std::function<void()> onComplete) {
  // Stored before BeginSetUp, which reads the master to choose the team and clears it for the
  // other roles.
  masterPlayer = master;
  // Only a supporter of the controlled hero follows the player's assemble setting.
  if (master && HeroLinks::stage && HeroLinks::stage->CheckPlayer(master)) {
    UserSecureDataManager* store = PlayerSources::Current().store;
    ForceFollowMaster = store ? store->GetInGameAssemblePlay() : false;
  }
  BeginSetUp(Role::Supporter, std::move(onComplete));
}

void OtherPlayer::Init_Ally(bool fromUser, bool loadAtSameTime, std::function<void()> onComplete) {
  fromUser_ = fromUser;
  loadAtSameTime_ = loadAtSameTime;
  BeginSetUp(Role::Ally, std::move(onComplete));
}

void OtherPlayer::Init_Enemy(int32_t team, std::function<void()> onComplete) {
  // Must be set first: BeginSetUp passes this field to SetTeamIndex for the roles outside the
  // party.
  teamIndex = team;
  BeginSetUp(Role::Enemy, std::move(onComplete));
}

void OtherPlayer::Init_AllyPlayer(std::function<void()> onComplete) {
  teamIndex = 1;
  BeginSetUp(Role::AllyPlayer, std::move(onComplete));
}

// First of three steps. It resets what an earlier use left, fills in data, status and weapon, and
// requests the model. OnLoadStep goes on once the model is there, and OnFinishStep ends the
// set-up, after the spawn effect where one is played.
void OtherPlayer::BeginSetUp(Role role, std::function<void()> onComplete) {
  role_ = role;
  onComplete_ = std::move(onComplete);
  // A wait left from an earlier set-up would otherwise still call StartAppear on this one.
  masterWait_.Dispose();
  despawnTimer_.Dispose();
  const bool partyMember = role == Role::Supporter || role == Role::Ally;
  if (role != Role::Supporter) masterPlayer = nullptr;
  fromSpawner = false;
  IsInitialized = false;
  IsPlayerSupporter = false;
  // Stays false until OnLoadStep has run, as a supporter following this hero polls the flag in
  // WaitForMaster.
  if (partyMember) readyToSpawn = false;
  SetModelColor();
  // The type is a set of bits: Enemy and AllyPlayer carry both the Hero and the Enemy bit, party
  // roles only Hero.
  actorType =
      partyMember
          ? GameDefine::AiActorType::Hero
          : static_cast<GameDefine::AiActorType>(static_cast<int32_t>(GameDefine::AiActorType::Hero) |
                                                 static_cast<int32_t>(GameDefine::AiActorType::Enemy));
  const PlayerSources sources = PlayerSources::Current();
  if (sources.store) Key = sources.store->GetHeroJob();
  SizeOfSkill = Data_HeroJob::sizeOfSkill;
  if (!partyMember) SetTeamIndex(teamIndex);
  ResetModel();
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCutoffMax();
  // A supporter joins its master's team, or the player's team when it has no master.
  if (role == Role::Supporter) SetTeamIndex(masterPlayer ? masterPlayer->teamIndex : PlayerTeamIndex());
  if (role == Role::Ally) SetTeamIndex(PlayerTeamIndex());

  if (!OtherPlayerData) OtherPlayerData = std::make_shared<::halvane::OtherPlayerData>();
  // The hero record has two sources: a party member's comes from the player's own hero set by
  // HeroDataIndex, while an enemy or another user's hero has one built from OtherPlayerData.
  if (partyMember && !OtherUserHero) {
    RecordPtr<MSP_HeroData> hero;
    if (sources.heroes) {
      if (auto it = sources.heroes->find(HeroDataIndex); it != sources.heroes->end()) hero = it->second;
    }
    HeroData = hero;
    if (hero) {
      SetCostumeKey(std::string(hero->Key));
    } else {
      // A slot whose hero left the set: the base costume and an empty status, not a crash.
      GameUtils::Error(
          base::Format("OtherPlayer: no hero {0} in the hero set; the base costume is used", HeroDataIndex));
      SetCostumeKey(CoreCards::BaseCostumeKey);
    }
  } else if (role == Role::Enemy || OtherUserHero) {
    // Wrapping the other player's values in a hero record lets InitStatus read HeroData->Status
    // without asking where the hero came from.
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Key = base::Text(OtherPlayerData->HeroKey);
    hero->Grade = OtherPlayerData->Grade;
    hero->Level = OtherPlayerData->Level;
    hero->Status = OtherPlayerData->HeroStatus;
    HeroData = hero;
    SetCostumeKey(OtherPlayerData->HeroKey);
  } else {
    // Reached only by an AllyPlayer that is not another user's hero: it takes the costume key and
    // leaves HeroData as it was.
    SetCostumeKey(OtherPlayerData->HeroKey);
  }
  if (playerEffect) {
    playerEffect->Init(OtherPlayerData->HeroKey);
    playerEffect->ViewFootPrint(false);
  }
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  TakeOtherHPSlider();
  // The status comes before the model request so that a loader answering at once finds it.
  SetDestinationHear();
  InitStatus(false);
  InitWeapon();
  if (playerCharacterModelSetter) {
    // The model may arrive after this hero is gone; the reference then tests false and the load
    // step is skipped.
    engine::Ref<OtherPlayer> self(this);
    playerCharacterModelSetter->LoadModel(CostumeKey(), [self](engine::GameObject*) {
      if (self) self->OnLoadStep();
    });
  }
}

void OtherPlayer::TakeOtherHPSlider() {
  // A bar is requested only when none is held. Init_OnDespawn gives a non-main bar back and
  // empties the slot, so a reused hero comes through here again.
  if (!hpSlider && HeroLinks::battle) {
    if (HPSliderLink* bar = HeroLinks::battle->GetOtherPlayerHPSlider(teamIndex)) {
      bar->transform()->SetParent(transform(), false);
      bar->transform()->SetLocalScale(HPSliderLink::scale_Hero);
      if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(bar->transform(), 0);
      hpSlider = bar;
    }
  }
  if (!hpSlider) return;
  // Runs for a bar already held too, because the nickname and the role may differ from the last
  // set-up.
  hpSlider->SetNickname(OtherPlayerData ? OtherPlayerData->Nickname : std::string());
  if (role_ == Role::Supporter || role_ == Role::Ally)
    hpSlider->SetGauge_AllyPlayer();
  else
    hpSlider->SetGauge_EnemyPlayer();
  // OnFinishStep makes the matching call with true once the hero has appeared.
  hpSlider->SetHPBar(false, false);
}

void OtherPlayer::FaceOnLoad() {
  // Only costumes of dimension 3 are turned; the others keep their rotation.
  if (!CostumeData() || CostumeData()->Dimension != 3 || !playerController) return;
  if (!ControlStage()) {
    // Outside the Normal stage the sides face each other along x: enemies look to -x, the other
    // roles to +x.
    playerController->Rotate(role_ == Role::Enemy ? base::Vector3(-1, 0, 0) : base::Vector3(1, 0, 0));
    return;
  }
  const bool fromBehind = LoadsTileMap() || teamIndex != PlayerTeamIndex();
  // In the Normal stage a hero of the player's team looks to +z and one of another team to -z.
  playerController->Rotate(fromBehind ? base::Vector3(0, 0, -1) : base::Vector3(0, 0, 1));
}

// Second step, run when the model has loaded. It finishes what needs the model, reports
// completion, and then starts the hero's appearance in the way its role asks for.
void OtherPlayer::OnLoadStep() {
  FaceOnLoad();
  Initialization();
  // The flag has been false since BeginSetUp and stays so for Enemy and AllyPlayer. While it is
  // set, UpdateUI_Force also sends the hero's HP to the HUD.
  if (role_ == Role::Supporter)
    IsPlayerSupporter = masterPlayer && HeroLinks::stage && HeroLinks::stage->CheckPlayer(masterPlayer.Get());
  else if (role_ == Role::Ally)
    IsPlayerSupporter = fromUser_;
  // A supporter steps aside for the hero it follows and never the other way round: sharing the
  // avoiding, a party standing round its leader could hold it where it stands.
  if (navigationController)
    navigationController->GiveWayTo(
        role_ == Role::Supporter && masterPlayer ? masterPlayer->navigationController : nullptr);
  PlaceHPSlider();
  if (playerShotManager) {
    playerShotManager->Init();
    playerShotManager->InitManager(true);
  }
  // The Square and BattleRoyal stages skip both this call and the speech below.
  if (!NeedPhoton()) SetAbilities(OtherPlayerData ? OtherPlayerData->HeroKey : CostumeKey());
  if (playerSkillController) playerSkillController->Init(this, true);
  RefreshSpecialGimmicType();
  if (role_ == Role::AllyPlayer) StartAppear();
  if (!NeedPhoton()) StartSpeech();
  UpdateStatus(false);
  Init_EffectsTransform();
  InitWeaponCostume();
  if (onComplete_) {
    // The callback is moved out and the member cleared before it runs, so a callback that begins
    // another set-up can store a new one without it being wiped or run here.
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    done();
  }
  // Returns without effect as long as IsInitialized is false; OnFinishStep tries again right after
  // setting it.
  TryStartAI();
  UpdatePrioritySkill();
  if (role_ == Role::Supporter || role_ == Role::Ally) {
    AttachHudListeners();
    // From here on a supporter waiting for this hero may appear.
    readyToSpawn = true;
  }
  Log("PlayerInitializer PlayerLoadComplete");
  switch (role_) {
    case Role::Supporter:
      WaitForMaster();
      break;
    case Role::Ally:
      // A party loaded together only reports each hero as ready here; the appearance then waits
      // for OnLoadFinishedAtSameTime. A hero loaded alone appears at once.
      if (loadAtSameTime_) {
        SetDestinationHear();
        if (PlayerManager* party = PlayerManager::Current())
          party->HeroReadyToSpawn(this, actorIndex);
        else if (HeroLinks::battle)
          HeroLinks::battle->HeroReadyToSpawn(this, actorIndex);
      } else {
        StartAppear();
      }
      break;
    case Role::Enemy:
      if (LoadsTileMap()) {
        StartAppear();
      } else {
        // In the Normal stage an enemy skips the spawn effect and goes straight to the last step.
        SetDestinationHear();
        OnFinishStep();
      }
      break;
    // AllyPlayer needs nothing here, since its appearance was started earlier in this step.
    default:
      break;
  }
}

void OtherPlayer::WaitForMaster() {
  masterWait_.Dispose();
  engine::Ref<OtherPlayer> self(this);
  // The wait holds its own reference, so a change of masterPlayer during the wait does not move it
  // to another hero.
  engine::Ref<Player> master = masterPlayer;
  // Returns true when the wait is over, whether or not the hero was told to appear, and false to
  // be asked again on the next update.
  auto check = [self, master] {
    if (!self) return true;
    // A master despawned or destroyed before it was ready ends the wait: nothing to follow in.
    if (!master || !master->gameObject()->activeInHierarchy() || !master->isActiveAndEnabled()) return true;
    if (!master->readyToSpawn) return false;
    self->StartAppear();
    return true;
  };
  // Asked once right away, so a master that is already ready costs no update subscription.
  if (check()) return;
  // The wait also ends when this hero is despawned (disabled) or destroyed.
  masterWait_ = engine::EveryUpdate([self, check](int64_t) {
    if (check() && self) self->masterWait_.Dispose();
  });
  masterWait_.AddTo(this, engine::EndOn::Disable);
}

void OtherPlayer::StartAppear() {
  engine::Ref<OtherPlayer> self(this);
  // Without an effect component nothing would call back, so the last step runs directly.
  if (!playerEffect) {
    OnFinishStep();
    return;
  }
  playerEffect->SpawnPlayerEffect(SpawnSec(), [self] {
    if (self) self->OnFinishStep();
  });
}

void OtherPlayer::OnLoadFinishedAtSameTime() { StartAppear(); }

// Last step: the bar is switched on, the hero counts as initialized, and the AI and the actions
// queued by TryInitAction are let go.
void OtherPlayer::OnFinishStep() {
  if (hpSlider) hpSlider->SetHPBar(true, false);
  if (role_ == Role::Enemy && hpSlider) {
    engine::Ref<OtherPlayer> self(this);
    // The bar keeps this function, so it looks up the hero, its skill and its caster anew on each
    // call and answers the pair 0 and 1 when one of them is missing.
    hpSlider->StartSkillCooltimer([self]() -> std::pair<double, double> {
      if (!self || !self->Data_ActiveSkill) return {0, 1};
      SkillController* casts = self->CoolTimes();
      return casts ? casts->GetSkillCoolTime_Paused(*self->Data_ActiveSkill)
                   : std::pair<double, double>{0, 1};
    });
  }
  SetHPSliderHeight();
  // Set before TryStartAI and before the queued actions: the AI start checks this flag, and an
  // action that calls TryInitAction now runs at once instead of joining a queue that is already
  // being emptied.
  IsInitialized = true;
  SetCanSkill(true);
  TryStartAI();
  // The list is taken out and cleared first, so the loop walks a local list that no action can
  // change, and each action runs once.
  auto waiting = std::move(heroLoadComplete);
  heroLoadComplete.clear();
  for (auto& action : waiting) {
    if (action) action();
  }
  if (HeroLinks::battle) HeroLinks::battle->UpdateAllActorList();
}

// Runs the action now if set-up is complete, otherwise keeps it for OnFinishStep, which runs them
// in the order they came. An empty action is dropped.
void OtherPlayer::TryInitAction(std::function<void()> action) {
  if (!action) return;
  if (IsInitialized) {
    action();
    return;
  }
  heroLoadComplete.push_back(std::move(action));
}

void OtherPlayer::SetAIDatas(const std::optional<OtherPlayerAIData>& aiData) {
  // Without data of its own the hero gets the AI values built from 2.
  aiData.value_or(OtherPlayerAIData(2)).ApplyTo(*this);
}

// ---- queries ----------------------------------------------------------------------------------

bool OtherPlayer::CheckSupporterPlayer() const {
  if (!OtherPlayerData) return false;
  UserSecureDataManager* store = PlayerSources::Current().store;
  return store && OtherPlayerData->UniqueID == store->GetCurrentNormalStageStartMember().first;
}

void OtherPlayer::SetCostumeKey(const std::string& key) {
  // The key is kept both in OtherPlayerData and in the base class, and this is the place that sets
  // the two together. BeginSetUp may pass in the record's own HeroKey, in which case the
  // assignment changes nothing.
  if (!OtherPlayerData) OtherPlayerData = std::make_shared<::halvane::OtherPlayerData>();
  OtherPlayerData->HeroKey = key;
  Player::SetCostumeKey(key);
}

float OtherPlayer::AttackDelay() const {
  // The parts add up: a cool time of 1.0 with a shot addition of 0.25 gives 1.25, and BattleRoyal
  // puts pvpAttackDelay on top. Without a normal attack the sum starts from 0.
  float delay = Data_NormalAttack ? Data_NormalAttack->coolTime : 0;
  if (playerShotManager) delay += playerShotManager->CurrentShotTypeCoolTimeAdd();
  if (CurrentStage() == StageType::BattleRoyal) delay += pvpAttackDelay;
  return delay;
}

void OtherPlayer::FixedUpdate() {
  // No stick, skill or fire drive: the AI acts through its hooks. The gimmick timers still run.
  RunTimeStatLoop();
}

// ---- status and UI ----------------------------------------------------------------------------

void OtherPlayer::InitStatus(bool IsResurrection) {
  CalculatedStatus& live = status();
  // The same status object can be initialized more than once, so the pools are emptied before the
  // hero's values are added.
  live.ResetPools();
  if (HeroData && HeroData->Status) live.AddStatus(HeroData->Status);
  live.statusOwnerType = GameDefine::StatusOwnerType::OtherHero;
  if (CostumeData()) {
    live.statusElemetalType = static_cast<GameDefine::ElementalType>(CostumeData()->Elemental);
    live.meleeATK_Rate = CostumeData()->MeleeAttackRatio;
    live.rangeATK_Rate = CostumeData()->RangeAttackRatio;
    live.magicATK_Rate = CostumeData()->MagicAttackRatio;
  }
  live.ForceUpdate();
  const float eyesight = CostumeData() ? CostumeData()->Eyesight : 0;
  // Stored squared: an eyesight of 6 becomes 36, so sight must be compared with squared distances.
  sight = eyesight * eyesight;
  maxHp = CoreStats::GetFinalHP(live, nullptr, 0);
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (IsPlayerSupporter) {
    const bool firstRoom =
        !HeroLinks::stage || (HeroLinks::stage->LineLevel() == 1 && HeroLinks::stage->FloorLevel() == 1);
    if (IsResurrection || firstRoom) {
      hp = maxHp;
      if (store) store->SetStageHeroCurrentHP(hp, actorIndex);
    } else {
      const float saved = store ? store->GetStageHeroCurrentHP(actorIndex) : maxHp;
      // A saved 500 against a maximum of 300 becomes 300. The inner max keeps the upper bound from
      // falling below 0, which std::clamp requires.
      hp = std::clamp(saved, 0.0f, std::max(maxHp, 0.0f));
      // Less than 0.1 HP counts as dead. During a room transition the death is put off until the
      // transition completes, and the reference covers a hero that is gone by then.
      if (hp < 0.1f) {
        engine::Ref<OtherPlayer> self(this);
        auto die = [self] {
          if (self) self->OnDead_InitAsync(nullptr);
        };
        if (HeroLinks::stage && HeroLinks::stage->IsTransiting())
          HeroLinks::stage->AddTransitionCompleteAction(die);
        else
          die();
      }
    }
    if (HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(actorIndex, hp, maxHp);
  } else {
    hp = maxHp;
  }
  SetCostumeStatus();
  resurrectionCount = 0;
  UpdateAvoid();
  UpdateUI_Force();
}

// Replaces the hero's values with the given status and refills HP to the new maximum, whatever had
// been lost. For the player or its supporter the full value is also saved, so the next room does
// not bring back the old one.
void OtherPlayer::ChangeStatus(const MSP_Status& newStatus) {
  CalculatedStatus& live = status();
  live.ResetPools();
  live.CopyStatusValue(newStatus);
  live.statusOwnerType = GameDefine::StatusOwnerType::OtherHero;
  if (CostumeData()) {
    live.meleeATK_Rate = CostumeData()->MeleeAttackRatio;
    live.rangeATK_Rate = CostumeData()->RangeAttackRatio;
    live.magicATK_Rate = CostumeData()->MagicAttackRatio;
  }
  maxHp = CoreStats::GetFinalHP(live, nullptr, 0);
  hp = maxHp;
  if (IsPlayer || IsPlayerSupporter) {
    if (UserSecureDataManager* store = PlayerSources::Current().store)
      store->SetStageHeroCurrentHP(hp, actorIndex);
  }
  SetCostumeStatus();
  UpdateAvoid();
}

void OtherPlayer::UpdateUI() {
  // Inactive heroes are skipped here; InitStatus calls the forced variant directly to draw
  // regardless of that.
  if (!CheckActive()) return;
  UpdateUI_Force();
}

void OtherPlayer::UpdateUI_Force() {
  // The cap is written back to hp itself, not just to the bar, so a lowered maximum takes the
  // excess for good.
  if (hp > maxHp) hp = maxHp;
  if (hpSlider) hpSlider->UpdateGauge(hp, maxHp);
  if (IsPlayerSupporter && HeroLinks::hud && HeroLinks::hud->HasHud())
    HeroLinks::hud->UpdateHeroHP(actorIndex, hp, maxHp);
}

// ---- despawn and the AI switch ---------------------------------------------------------------

void OtherPlayer::Init_OnDespawn() {
  // The pending waits go first, so none of them can act on a hero that is being taken apart.
  masterWait_.Dispose();
  initWait_.Dispose();
  retreat_.Dispose();
  SetStatus(std::make_shared<CalculatedStatus>());
  RemoveAllBuff();
  if (playerShotManager) playerShotManager->ResetAll();
  if (playerSkillController) playerSkillController->RemoveAllSkillBuff();
  SetAimed(false, nullptr);
  EnableAIAgent(false);
  isAlive = false;
  isInvincible = false;
  if (playerEffect) playerEffect->DespawnPlayerEffect();
  if (HeroLinks::battle) HeroLinks::battle->RemoveBubble(this);
  if (AIObjectManager* summons = AIObjectManager::registered) summons->RemoveSummonList(this);
  if (playerShotManager) {
    playerShotManager->RemoveGuideLines();
    playerShotManager->Init_OnComplete();
  }
  if (animationEventManager) animationEventManager->ResetEvent();
  SetDestinationHear();
  if (playerEffect) playerEffect->ViewFootPrint(false);
  if (ActorLinks::aggro) ActorLinks::aggro->RemoveAggroData(this);
  ResetAITimers();
  ResetTimers();
  // The main bar stays with its hero. Other bars are detached before being handed back, so they do
  // not remain children of a despawned hero, and the slot is emptied for the next set-up.
  if (hpSlider && !hpSlider->IsMain()) {
    HPSliderLink* bar = hpSlider.Get();
    bar->transform()->SetParent(nullptr);
    if (HeroLinks::battle)
      HeroLinks::battle->DespawnHPSlider(bar);
    else
      bar->gameObject()->SetActive(false);
    hpSlider = nullptr;
  }
  SetCurrentColor(baseColor);
  if (ModelActor) {
    ModelActor->ResetBaseColor();
    ModelActor->ResetAddColor();
  }
}

void OtherPlayer::ReadyToMove(bool /*FromTransition*/) {
  // A hero whose death animation is still current is despawned instead of moving on to the next
  // room.
  if (!isAlive && animationController && animationController->CurrentAnimation() == "Die") {
    if (PlayerManager* party = PlayerManager::Current())
      party->DespawnPlayer(this, true);
    else if (HeroLinks::battle)
      HeroLinks::battle->DespawnPlayer(this, true);
    return;
  }
  if (CheckSupporterPlayer()) {
    // With 150 of 600 HP the stored ratio is 0.25; a maximum of 0 gives 0 rather than a division
    // by zero.
    const float ratio = maxHp > 0 ? std::clamp(hp / maxHp, 0.0f, 1.0f) : 0.0f;
    if (UserSecureDataManager* store = PlayerSources::Current().store)
      store->SetCurrentNormalStageStartMemberHPRatio(ratio);
  }
}

// Shared gate for starting the AI: it needs a finished set-up, no transition and no pause, and
// otherwise does nothing, so callers may call it early and again later.
void OtherPlayer::TryStartAI() {
  if (!IsInitialized) return;
  if (HeroLinks::stage && (HeroLinks::stage->IsTransiting() || HeroLinks::stage->IsPause())) return;
  if (ActorLinks::stage && ActorLinks::stage->CheckPause()) return;
  StartAI();
}

void OtherPlayer::EnableAIAgent(bool OnOff) {
  ActorStageLink* actorStage = ActorLinks::stage;
  // In the Square and BattleRoyal stages only the side that owns the hero's view may switch its
  // agent; elsewhere the call is logged and ignored, for on and off alike.
  if (NeedPhoton() && !OwnsView()) {
    if (actorStage) {
      actorStage->InGameLog(base::Format("{0} EnableAIAgent {1} Failed {2}/{3}", name(), OnOff, NeedPhoton(),
                                         actorStage->IsMasterClient()));
    }
    return;
  }
  Log(base::Format("{0} EnableAIAgent {1}", name(), OnOff));
  const bool paused =
      (actorStage && actorStage->CheckPause()) || (HeroLinks::stage && HeroLinks::stage->IsPause());
  // A pause blocks switching on only; switching off still goes through.
  if (OnOff && paused) return;
  if (aiAgent) aiAgent->SetEnabled(OnOff);
  if (navigationController) {
    // The destination is reset while the agent is still on, before it is switched off.
    if (!OnOff) SetDestinationHear();
    navigationController->OnOffNavAgent(OnOff);
  }
}

void OtherPlayer::Reset() {
  if (!CurrentModelActor) return;
  // Switches the agent off before trying to start again, so when a pause or transition holds
  // TryStartAI back, the hero is left with its AI off.
  EnableAIAgent(false);
  actorType = GameDefine::AiActorType::Hero;
  TryStartAI();
}

}  // namespace halvane
