// The hero's live status, its stage HP, the derived delays, speed and permissions, its ability
// cards, and its pausable timers.
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "battle/heroes/HeroModelLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/stats/CoreCards.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "hub/Core.h"
#include "save/CurrentShotData.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// Without a linked stage this is false, so pvpAttackDelay then stays out of both attack delays.
bool PvPMode() {
  return HeroLinks::stage && HeroLinks::stage->StageType() == GameDefine::StageType::BattleRoyal;
}
// CanAttack and CanSkill both ask this, CanMove does not: in a pacific stage a hero can still
// walk. Without a stage nothing is pacific.
bool Pacific() { return HeroLinks::stage && HeroLinks::stage->IsPacific(); }

}  // namespace

// ---- status -----------------------------------------------------------------------------------

void Player::InitStatus(bool IsResurrection) {
  CalculatedStatus& live = status();
  live.ResetPools();
  // A hero without a record (a network spawn, an empty team slot) fights on an empty status.
  if (HeroData && HeroData->Status) live.AddStatus(HeroData->Status);
  live.ForceUpdate();
  live.statusOwnerType = GameDefine::StatusOwnerType::Hero;
  // Element and attack rates come from the costume, not from the hero's record, so they are
  // written after the record's status is in. Without a costume the four fields keep what they
  // held.
  if (_CostumeData) {
    live.statusElemetalType = static_cast<GameDefine::ElementalType>(_CostumeData->Elemental);
    live.meleeATK_Rate = _CostumeData->MeleeAttackRatio;
    live.rangeATK_Rate = _CostumeData->RangeAttackRatio;
    live.magicATK_Rate = _CostumeData->MagicAttackRatio;
  }
  // Computed only once the status and the costume values are in place. Every HP value below is cut
  // to this maximum.
  maxHp = CoreStats::GetFinalHP(live, nullptr, 0);
  UserSecureDataManager* store = PlayerSources::Current().store;
  // Only heroes with IsPlayer set carry their HP from room to room through the store. The others
  // start each InitStatus at full HP.
  if (IsPlayer) {
    const bool firstRoom =
        !HeroLinks::stage || (HeroLinks::stage->LineLevel() == 1 && HeroLinks::stage->FloorLevel() == 1);
    if (IsResurrection || firstRoom) {
      // The upper bound is raised to at least 0 because std::clamp is undefined when the upper
      // bound lies below the lower one. A negative maximum therefore gives 0 HP.
      hp = std::clamp(maxHp, 0.0f, std::max(maxHp, 0.0f));
      if (store) store->SetStageHeroCurrentHP(hp, actorIndex);
    } else {
      // Without a store the hero enters at full HP. The saved value may exceed the present maximum
      // and is then cut: 500 saved against a maximum of 400 gives 400.
      const float saved = store ? store->GetStageHeroCurrentHP(actorIndex) : maxHp;
      hp = std::clamp(saved, 0.0f, std::max(maxHp, 0.0f));
      // Less than 0.1 HP counts as dead, so a tiny remainder such as 0.05 does not bring the hero
      // into the room alive.
      if (std::fabs(hp) < 0.1f) {
        // Saved dead: the hero dies, after a running screen transition.
        engine::Ref<Player> self(this);
        if (HeroLinks::stage && HeroLinks::stage->IsTransiting()) {
          // The action holds a Ref instead of a bare this, because the hero may be destroyed
          // before the transition completes. The Ref then reads as none and nothing happens.
          HeroLinks::stage->AddTransitionCompleteAction([self] {
            if (self) self->OnDead(nullptr);
          });
        } else {
          OnDead(nullptr);
        }
      }
    }
    if (HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(actorIndex, hp, maxHp);
  } else {
    hp = maxHp;
  }
  const float eyesight = _CostumeData ? _CostumeData->Eyesight : 0;
  // Kept squared, the form in which NearestLiveEnemy measures distances. An Eyesight of 8 is
  // stored as 64.
  sight = eyesight * eyesight;
  SetCostumeStatus();
  UpdateAvoid();
}

// The common tail of InitStatus and ChangeStatus. For ChangeStatus it is the place where the
// costume's element is written, since that method itself sets only the three rates.
void Player::SetCostumeStatus() {
  if (_CostumeData)
    status().statusElemetalType = static_cast<GameDefine::ElementalType>(_CostumeData->Elemental);
  // Each status change puts the speed back to 7, so any other speed must be set after InitStatus
  // or ChangeStatus. Going through the setter also updates the path follower's limit.
  SetCurrentSpeed(7);
  pvpAttackDelay = _CostumeData ? _CostumeData->PvPAddAttackDelay : 0;
}

// Replaces the whole status and refills HP. Unlike InitStatus it neither adds to the hero's record
// nor reads the saved HP: a hero at 10 of 100 who gets a maximum of 150 stands at 150.
void Player::ChangeStatus(const MSP_Status& newStatus) {
  GameUtils::Log(base::Format("Status Changed {0} && {1}",
                              (newStatus.statusData ? newStatus.statusData->size() : 0),
                              CoreStats::GetFinalHit(newStatus, nullptr, 0)));
  CalculatedStatus& live = status();
  live.ResetPools();
  live.CopyStatusValue(newStatus);
  // Owner type and rates are written after the copy, so the values from newStatus cannot replace
  // them.
  live.statusOwnerType = GameDefine::StatusOwnerType::Hero;
  if (_CostumeData) {
    live.meleeATK_Rate = _CostumeData->MeleeAttackRatio;
    live.rangeATK_Rate = _CostumeData->RangeAttackRatio;
    live.magicATK_Rate = _CostumeData->MagicAttackRatio;
  }
  maxHp = CoreStats::GetFinalHP(live, nullptr, 0);
  hp = maxHp;
  // The refilled HP is saved only for a hero the stage recognises as its own. InitStatus reads
  // that value back in the next room.
  if (HeroLinks::stage && HeroLinks::stage->CheckPlayer(this)) {
    if (UserSecureDataManager* store = PlayerSources::Current().store)
      store->SetStageHeroCurrentHP(hp, actorIndex);
  }
  SetCostumeStatus();
  UpdateAvoid();
}

// The parameter is ignored, so true and false act alike.
void Player::UpdateStatus(bool /*UpdateHP*/) {
  hp = std::clamp(hp, 0.0f, std::max(maxHp, 0.0f));
  // The ratio is cut, not rounded, to three decimals. A hero without HP stays at 0.
  if (maxHp > 0) {
    // 50 HP of 300 gives 166.67, cut to 166, so the hero ends at 49.8. A call can thus cost up to
    // a thousandth of the maximum, and HP below that share becomes 0.
    const float ratio = hp / maxHp * 1000;
    hp = maxHp * static_cast<float>(std::trunc(static_cast<double>(ratio)) / 1000.0);
  } else {
    hp = 0;
  }
  UpdateUI();
  UpdateAvoid();
}

void Player::UpdateHeroStatus() {
  // Always the controlled hero's, whichever hero is asked.
  if (!HeroLinks::stage) return;
  if (Player* controlled = HeroLinks::stage->ControlledPlayer()) controlled->UpdateStatus(false);
}

// ---- debug hooks of the tooling -------------------------------------------------------------

void Player::Test_FixedStatus() {
  GameUtils::Log(base::Format("{0} status : {1} / HP : {2}", name(),
                              status().statusData ? status().statusData->size() : 0,
                              CoreStats::GetFinalHP(status(), nullptr, 0)));
}

void Player::TestBeHit() {
  // A critical hit of 40% of the maximum, through an invincibility that comes back after.
  const bool wasInvincible = isInvincible;
  isInvincible = false;
  // The attacker is the controlled hero, which can be this very hero, or none without a stage.
  // With a maximum of 500 the hit passes 200 to ReduceHP.
  AIActor* from = HeroLinks::stage ? HeroLinks::stage->ControlledPlayer() : nullptr;
  ReduceHP(HitType::Critical, from, maxHp * 0.4f);
  isInvincible = wasInvincible;
  UpdateUI();
}

void Player::Test_StartInvincible() { StartInvincible(5); }

void Player::Test_SetAngleButton() {
  if (!playerController) return;
  if (playerController->Area && playerController->Area->gameObject()->activeSelf()) {
    playerController->SetAreaOnOff(false);
    playerController->Area->gameObject()->SetActive(false);
  } else {
    playerController->SetAreaAngle(Test_AttackAngle);
  }
}

// ---- derived values ---------------------------------------------------------------------------

float Player::AttackDelay() const {
  // The shot type's extra delay counts in the test scene too, while the balance cool time and the
  // PvP delay do not. With a cool time of 1.2, a shot extra of 0.3 and a PvP delay of 0.5, the
  // result is 2.0 in a BattleRoyal stage and 1.5 in other normal stages.
  const float shotAdd = playerShotManager ? playerShotManager->CurrentShotTypeCoolTimeAdd() : 0;
  if (HeroLinks::stage && HeroLinks::stage->IsTestScene())
    return HeroLinks::stage->TestHeroAttackDelay() + shotAdd;
  const float base = Data_NormalAttack ? Data_NormalAttack->coolTime : 0;
  return base + shotAdd + (PvPMode() ? pvpAttackDelay : 0);
}

// The same sum as AttackDelay, but based on movingCoolTime. In the test scene the two give the
// same delay.
float Player::firstAttackDelay() const {
  const float shotAdd = playerShotManager ? playerShotManager->CurrentShotTypeCoolTimeAdd() : 0;
  if (HeroLinks::stage && HeroLinks::stage->IsTestScene())
    return HeroLinks::stage->TestHeroAttackDelay() + shotAdd;
  const float base = Data_NormalAttack ? Data_NormalAttack->movingCoolTime : 0;
  return base + shotAdd + (PvPMode() ? pvpAttackDelay : 0);
}

float Player::totalFirstAttackDelay() {
  // The attack speed rate is a share taken off the delay, not a divisor: a rate of 0.25 turns 2
  // seconds into 1.5.
  return firstAttackDelay() * (1 - status().GetStatus_Type_AttackSpeed_Rate(0));
}

float Player::totalAttackDelay() { return AttackDelay() * (1 - status().GetStatus_Type_AttackSpeed_Rate(0)); }

int32_t Player::Level() const {
  UserSecureDataManager* store = PlayerSources::Current().store;
  // The store caps the saved level at the user-level maximum of the balance data.
  return store ? store->GetHeroLevel() : 1;
}

float Player::exp() const {
  UserSecureDataManager* store = PlayerSources::Current().store;
  return store ? store->GetHeroEXP() : 0;
}

void Player::SetCurrentSpeed(float speed) {
  currentSpeed = speed;
  // The path follower receives finalSpeed(), not the raw argument. Writing currentSpeed directly
  // would leave its limit at the old value.
  if (navigationController) navigationController->SetMaxSpeed(finalSpeed());
}

bool Player::CanMove() const {
  // The hero's own flag and its status must both allow the move. A restriction of 1 or more
  // blocks, a fraction below 1 does not. The cast is there because status() is not callable on a
  // const hero.
  return canMove && const_cast<Player*>(this)->status().GetStatus_Type_Restrict_Move(0) < 1;
}
bool Player::CanAttack() const {
  return canAttack && !Pacific() && const_cast<Player*>(this)->status().GetStatus_Type_Restrict_Attack(0) < 1;
}
bool Player::CanSkill() const {
  return canSkill && !Pacific() && const_cast<Player*>(this)->status().GetStatus_Type_Restrict_Skill(0) < 1;
}

GameDefine::ElementalType Player::HeroElementalType() const {
  return _CostumeData ? static_cast<GameDefine::ElementalType>(_CostumeData->Elemental)
                      : GameDefine::ElementalType::None;
}

void Player::OnReduceHP(HitType /*hitType*/, AIActor* /*from*/, float damage) {
  if (ReduceHPEvent_Indicator) ReduceHPEvent_Indicator(hp, maxHp);
  if (ChangeHPEvent) ChangeHPEvent(hp, maxHp);
  // The argument tells the direction of the change: 0 here for lost HP, 1 in OnBeHealed for a
  // heal.
  if (HpConditionStatusBuffEvent) HpConditionStatusBuffEvent(0);
  if (HeroLinks::stage) HeroLinks::stage->AddDamageReceivedToResult(*this, damage);
}

void Player::OnBeHealed(float heal) {
  if (HpConditionStatusBuffEvent) HpConditionStatusBuffEvent(1);
  // A heal of 0 still raises the event above but is not booked in the stage result.
  if (HeroLinks::stage && heal > 0) HeroLinks::stage->AddHealToResult(*this, heal);
}

// ---- abilities --------------------------------------------------------------------------------

void Player::ApplyAbility(const HeroAbility& ability) {
  // An ability is a pair of card kind and index. Kinds 0 to 2 set the shot's type, flight and
  // bullet, kind 3 is a buff choice for the skill caster: {3, 12} calls UseAbility(12). A hero
  // lacking the component skips the card.
  const auto [kind, index] = ability;
  switch (kind) {
    case 0:
      if (playerShotManager) playerShotManager->SetCurrentShotType(index);
      break;
    case 1:
      if (playerShotManager) playerShotManager->SetCurrentShotFlight(index);
      break;
    case 2:
      if (playerShotManager) playerShotManager->SetCurrentShotBullet(index);
      break;
    case 3:
      if (playerSkillController) playerSkillController->UseAbility(index);
      break;
    default:
      break;  // no such card kind
  }
}

void Player::SetAbilities(const std::string& costumeKey) {
  // Clearing comes before the check for balance rows, so without rows the hero is left with no
  // cards at all.
  ClearAbilities();
  IBalanceRows* rows = PlayerSources::Current().rows;
  if (!rows) return;
  CurrentShotData shots;
  const CoreCards::AbilitySet set = CoreCards(*rows, shots).GetCostumeAbilityDatas(costumeKey);
  // Kinds are applied in rising order, the shot type before its flight and bullet and the buffs
  // last. A kind the costume lacks is skipped.
  for (int32_t kind = 0; kind <= 3; ++kind) {
    auto it = set.find(kind);
    if (it == set.end()) continue;
    for (int32_t index : it->second) ApplyAbility({kind, index});
  }
}

void Player::ResetAbilities(const HeroAbilityList& indexes) {
  // The stage's own hero is reset through the card link, and without that link its cards stay as
  // they are. Any other hero is cleared and given the new list directly.
  if (HeroLinks::stage && HeroLinks::stage->CheckPlayer(this)) {
    if (HeroLinks::cards) HeroLinks::cards->ResetAll(indexes);
    return;
  }
  ClearAbilities();
  AddAbilities(indexes);
}

// Empties both places ApplyAbility writes to, the shot set and the caster's buffs.
void Player::ClearAbilities() {
  if (playerShotManager) playerShotManager->ResetAll();
  if (playerSkillController) playerSkillController->RemoveAllSkillBuff();
}

// Adds on top of the cards already in force. To replace them, ClearAbilities has to run first, as
// ResetAbilities does.
void Player::AddAbilities(const HeroAbilityList& abilities) {
  std::string pairs;
  for (const HeroAbility& ability : abilities) {
    pairs += base::Format("[{0} {1}]", ability.first, ability.second);
    ApplyAbility(ability);
  }
  GameUtils::Log(base::Format("Player AddAbilities {0}", pairs));
}

void Player::AddAbilities(const std::vector<int32_t>& types, const std::vector<int32_t>& indexes) {
  HeroAbilityList list;
  // The lists are paired by position and the longer one's tail is dropped: types 0, 1, 3 with
  // indexes 2, 5 give {0, 2} and {1, 5}.
  for (size_t i = 0; i < types.size() && i < indexes.size(); ++i) list.emplace_back(types[i], indexes[i]);
  AddAbilities(list);
}

// ---- target priority --------------------------------------------------------------------------

AIActor* Player::NearestLiveEnemy(float bound) const {
  AIActor* best = nullptr;
  // The bound is compared with squared distances, so 25 reaches 5 units. The test is strict: an
  // enemy exactly on the bound is not found, and of two equally near the earlier in the array
  // wins.
  float bestDistance = bound;
  const base::Vector3 from = transform()->position();
  for (const engine::Ref<AIActor>& ref : GetAllEnemies_Array()) {
    AIActor* enemy = ref.Get();
    if (!enemy || !enemy->CheckActive()) continue;
    const float distance = (enemy->transform()->position() - from).sqrMagnitude();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = enemy;
    }
  }
  return best;
}

AIActor* Player::GetPriorityAllTarget() { return NearestLiveEnemy(SearchBound); }
AIActor* Player::GetPriorityTarget() { return NearestLiveEnemy(normalAttackRange); }
AIActor* Player::GetPriorityRushTarget() { return NearestLiveEnemy(rushAttackRange); }

// Returns true only when the hero had a target and now has none. An unchanged target and a switch
// to another enemy both return false, so the result does not mean "changed".
bool Player::SetPriorityTarget() {
  AIActor* found = GetPriorityTarget();
  if (found == target) return false;
  // The aim mark moves with the target.
  if (target) target->SetAimed(false, nullptr);
  if (!found) {
    target = nullptr;
    return true;
  }
  target = found;
  found->SetAimed(true, this);
  return false;
}

bool Player::CheckCurrentTarget() const { return target && target->CheckActive(); }

bool Player::IsntEqualPriorityTarget() {
  // Without a live current target the answer is false, even if an enemy stands in range. It is
  // also false when no enemy is within attack range.
  if (!CheckCurrentTarget()) return false;
  AIActor* found = GetPriorityTarget();
  return found && found != target;
}

bool Player::RushReady() const {
  return HasRushAttack && playerSkillController && playerSkillController->CheckRush();
}

std::optional<base::Vector3> Player::CheckPriorityTargetVector3() {
  if (AIActor* found = GetPriorityTarget(); found && found->CheckActive())
    return found->transform()->position();
  // With nobody in attack range, the nearest enemy within the wider search bound supplies the
  // position.
  if (AIActor* nearest = NearestLiveEnemy(SearchBound)) return nearest->transform()->position();
  return std::nullopt;
}

void Player::SetModelForward(bool onOff) {
  ModelActorLink* show = onOff ? FrontModelActor.Get() : BackModelActor.Get();
  ModelActorLink* hide = onOff ? BackModelActor.Get() : FrontModelActor.Get();
  if (show) {
    show->gameObject()->SetActive(true);
    CurrentModelActor = show;
  }
  // The other side is hidden even when the wanted model is missing. In that case CurrentModelActor
  // and the animator stay unchanged.
  if (hide) hide->gameObject()->SetActive(false);
  if (!show) return;
  // The model on show drives the hero: a hidden model's animator stands still, so the clip
  // frames an attack waits for (its fire frame) would never come from it.
  auto* holder = dynamic_cast<PlayerModelHolderLink*>(ModelActor.Get());
  // When the shown model is the holder itself there is nothing to hand over. Otherwise the fire
  // position is copied along, so that it belongs to the model on show.
  if (holder && ModelActor.Get() != show) {
    holder->TakeModelReferences(*show);
    ModelActor->firePos = show->firePos;
  }
  engine::Animator* animator =
      holder ? holder->HolderAnimator() : show->gameObject()->GetComponentInChildren<engine::Animator>(true);
  // The same animator needs no new binding. Past this line the animation controller is initialised
  // again, because it would otherwise keep driving the previous animator.
  if (!animator || animator == modelAnimator.Get()) return;
  modelAnimator = animator;
  if (auto* contract = dynamic_cast<ModelAnimationController*>(animationController.Get()))
    contract->Init(animator, this);
}

void Player::RunAwayTo(const base::Vector3& pos) {
  target = GetPriorityTarget();
  // A forced run with no current point left has arrived. With forceAvoidStand and a remaining
  // runAwayPoint the hero is sent to SetDestinationHear and the run stays open; otherwise the run
  // ends, and a stand order also drops its three force fields first.
  if (FromForceRunAway && currentRunAwayPoint.empty()) {
    if (forceAvoidStand) {
      if (!runAwayPoint.empty()) {
        SetDestinationHear();
        return;
      }
      forceAvoidStand = false;
      FromForceRunAway = false;
      forceRunAwayTarget = nullptr;
    }
    SetCheckRunAwayEnd(true);
    return;
  }
  if (!FromForceRunAway && target && !target->CheckActive()) {
    SetCheckRunAwayEnd(true);
    return;
  }
  if (!playerController) return;
  SetDestination(pos, nullptr);
  if (navigationController) {
    engine::Ref<Player> self(this);
    // On each position update the hero turns towards the offset from where it stands to the
    // reported point. The Ref guards against the follower outliving the hero.
    navigationController->SetOnUpdatePosAction([self](const base::Vector3& p) {
      if (self && self->playerController) self->playerController->Rotate(p - self->transform()->position());
    });
  }
}

// ---- pausable timers --------------------------------------------------------------------------

void Player::AddTimeStat(std::unique_ptr<PlayerTimeStat> entry) {
  if (!entry) return;
  // An entry without an object of its own watches the hero's object. OnLoopPass would otherwise
  // drop it as gone.
  if (!entry->Target) entry->Target = gameObject();
  // Stored before the loop is started, because starting it runs a first pass at once and that pass
  // should already see the entry.
  _timeStats.push_back(std::move(entry));
  RunTimeStatFixedUpdate();
}

void Player::AddTimeStat(engine::GameObject* target, float maxTime, std::function<void()> onComplete) {
  AddTimeStat(std::make_unique<PlayerTimeStat>(target, maxTime, std::move(onComplete)));
}

void Player::AddTimeStat(float maxTime, std::function<void()> onComplete) {
  AddTimeStat(gameObject(), maxTime, std::move(onComplete));
}

void Player::RunTimeStatFixedUpdate() {
  // An inactive hero does not start the loop; its entries wait until a later call finds it active.
  // While the loop runs, a call only resets the idle time below.
  if (!_isRun && gameObject() && gameObject()->activeInHierarchy()) {
    _isRun = true;
    _timeStatLoop = true;
    // The first pass runs at once; the physics steps run the others.
    if (!OnLoopPass()) _timeStatLoop = false;
  }
  if (_notTaskTime > 0) _notTaskTime = 0;
}

bool Player::OnLoopPass() {
  // The idle branch below only clears _isRun; the following pass ends the loop here. An entry
  // added in between starts it again.
  if (!_isRun) {
    _timeStatLoop = false;
    StopLoop();
    return false;
  }
  // With entries waiting and the stage paused or absent, neither branch below runs, so every timer
  // keeps its time.
  const bool running = HeroLinks::stage && HeroLinks::stage->HasStage() && !HeroLinks::stage->IsPause();
  const float step = engine::Time::fixedDeltaTime();
  if (running && !_timeStats.empty() && (Core::Instance() || PlayerSources::registered)) {
    // Only the entries present at the start are visited. If the first of three completes and its
    // action adds one, n falls to 2 and the new entry at index 2 waits.
    size_t n = _timeStats.size();
    size_t i = 0;
    while (i < n) {
      PlayerTimeStat* entry = _timeStats[i].get();
      engine::GameObject* watched = entry ? entry->Target.Get() : nullptr;
      if (!entry) {
        _timeStats.erase(_timeStats.begin() + static_cast<std::ptrdiff_t>(i));
        --n;
      } else if (!watched || !watched->activeInHierarchy()) {
        // A timer whose object is destroyed or inactive is dropped without running its action.
        entry->Dispose();
        _timeStats.erase(_timeStats.begin() + static_cast<std::ptrdiff_t>(i));
        --n;
      } else if (entry->CurrentTime < entry->MaxTime) {
        // The time is tested before it is raised, so completion comes one pass after the limit is
        // reached. With a step of 0.02 and a limit of 0.04, two passes count and the third
        // completes. A limit of 0 completes in its first pass, which can be inside the AddTimeStat
        // call itself.
        entry->CurrentTime += step;
        ++i;
      } else {
        // Taken out first: the action may add entries (they wait for the next pass).
        std::unique_ptr<PlayerTimeStat> done = std::move(_timeStats[i]);
        _timeStats.erase(_timeStats.begin() + static_cast<std::ptrdiff_t>(i));
        --n;
        if (done->OnComplete) {
          auto action = done->OnComplete;
          action();
        }
        done->Dispose();
      }
    }
  } else if (_timeStats.empty()) {
    // The loop stays alive for a while without entries, so timers added in quick succession do not
    // restart it each time.
    if (_notTaskTime < notTaskTimeLimit) {
      _notTaskTime += step;
    } else {
      _notTaskTime = 0;
      _isRun = false;
    }
  }
  return true;
}

// Drops the waiting timers without running their actions.
void Player::StopLoop() {
  _isRun = false;
  _timeStatLoop = false;
  for (auto& entry : _timeStats) {
    if (entry) entry->Dispose();
  }
  _timeStats.clear();
  _notTaskTime = 0;
}

void Player::ResetTimersOnDisable() {
  AIActor::ResetTimersOnDisable();
  // Disabling the hero therefore cancels its pending timers, they do not resume when it is enabled
  // again.
  StopLoop();
}

}  // namespace halvane
