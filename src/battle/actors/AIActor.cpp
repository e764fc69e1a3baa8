/*
 * Runs a combatant's health: hits, misses, healing, regeneration, death, timed invincibility and
 * the timers behind them. A hit is rolled by the stage, goes through AfterBeHit to a miss or a
 * loss of health, and then lets the attacker recover from it. On a network stage the ordinary
 * entry points send a message and change nothing here, while the variants ending in _Only apply a
 * result without sending it again. Stage, presentation and aggro are reached through ActorLinks,
 * whose pointers may be null and are tested before use.
 */
#include "battle/actors/AIActor.h"

#include <algorithm>
#include <cmath>

#include "battle/actors/ActorSides.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "hub/HubLinks.h"
#include "hub/InGamePools.h"

namespace halvane {

namespace {

using GameDefine::AiActorType;
using GameDefine::HitType;

// From the shared generator, so that a seeded stage steals life on the same hits every run.
float Draw() {
  // A hook, when set, replaces the generator, so the outcome can be fixed from outside.
  if (AIActor::RandomValue) return AIActor::RandomValue();
  return static_cast<float>(GameUtils::SysRand().NextDouble());
}

void Reset(engine::Subscription& handle) {
  handle.Dispose();
  handle = engine::Subscription();
}

// An actor the pool did not hand out (the room service's network actors, actors a tool or test
// builds) keeps the volumes and marks linked to it: they end on their own or leave when the actor
// is despawned, where sending them back at once would cancel every attack the actor casts.
[[maybe_unused]] const bool aiActorKeepsOutsideLinks = [] {
  // Set by a static initialiser, so no install call is needed; the constant exists only to run it.
  InGamePools::OutsideParentKeepsLinks() = [](engine::GameObject& parent) {
    return parent.GetComponent<AIActor>() != nullptr;
  };
  return true;
}();

}  // namespace

std::string ShownNumber(float value) {
  // Rounds up, so a small remainder never shows as 0: 0.2 shows 1 and 12.3 shows 13.
  return std::to_string(static_cast<long long>(std::ceil(static_cast<double>(value))));
}

AIActor::~AIActor() = default;

// A rate of 0.25 shortens a delay of 2 to 1.5.
float AIActor::totalAttackDelay() { return attackDelay * (1 - status().GetStatus_Type_AttackSpeed_Rate(0)); }

float AIActor::finalSpeed() { return currentSpeed * (1 + status().GetStatus_Type_MoveSpeed_Rate(0)); }

CalculatedStatus& AIActor::status() {
  // Created on first use, so callers always get a valid reference.
  if (!status_) status_ = std::make_shared<CalculatedStatus>();
  return *status_;
}

const std::string& AIActor::InteractionKey() {
  // Cached only once a stage has answered. Without a stage the key stays empty and the next call
  // asks again.
  if (!hasInteractionKey_ && ActorLinks::stage) {
    interactionKey_ = ActorLinks::stage->GetInteractionKey(this);
    hasInteractionKey_ = true;
  }
  return interactionKey_;
}

// ---------------------------------------------------------------- life cycle

void AIActor::Initialization() {
  isAlive = true;
  isActive = true;
  // Forgets the cached key, so an actor that is used again asks the stage for a new one.
  hasInteractionKey_ = false;
  interactionKey_.clear();
  forceAvoidStand = false;
  FromForceRunAway = false;
  // Handlers left from an earlier use must not hear about this one.
  ReduceHPEvent_Indicator = nullptr;
  ChangeHPEvent = nullptr;
  HitDamageEvent = nullptr;
  DeadEvent = nullptr;
  UpdateAllies();
  UpdateEnemies();
}

void AIActor::OnDisable() {
  ResetTimersOnDisable();
  killCount = 0;
}

void AIActor::OnDestroy() { ResetTimers(); }

void AIActor::ResetTimers() {
  Reset(deadTimer);
  Reset(spawnTimer);
  Reset(hpRecoverInterval);
  Reset(speechInterval);
  // A running timed invincibility ends with its own end step: a pooled actor must not come
  // back with the flags set and its shield still attached.
  if (!invincibleTimer.IsDisposed()) EndTimedInvincible();
  Reset(invincibleTimer);
  Reset(moveControlTimer);
  Reset(ignorePhysicsTimer);
  Reset(behaviourTimer);
  if (ActorLinks::presentation) ActorLinks::presentation->DesposeTimer(this, false);
  ResetAITimers();
}

// Unlike ResetTimers, this leaves the spawn, invincibility and move control timers running while
// the actor is disabled.
void AIActor::ResetTimersOnDisable() {
  Reset(deadTimer);
  Reset(hpRecoverInterval);
  Reset(speechInterval);
  Reset(ignorePhysicsTimer);
  Reset(behaviourTimer);
  if (ActorLinks::presentation) ActorLinks::presentation->DesposeTimer(this, false);
  ResetAITimers();
}

void AIActor::ResetAITimers() {
  Reset(standByTimer);
  Reset(attackInterval);
  Reset(followUpdate);
  Reset(attackMoveTimer);
  Reset(runAwayUpdate);
  Reset(behaviourTimer);
  if (ActorLinks::presentation) ActorLinks::presentation->DesposeTimer(this, true);
}

void AIActor::ResetBuffTimers() {
  for (auto& t : buffTimer) t.Dispose();
  buffTimer.clear();
}

// ---------------------------------------------------------------- stage questions

bool AIActor::IsNetworkStage() const {
  // With no stage linked, the global in-game link answers instead.
  return ActorLinks::stage ? ActorLinks::stage->CheckNeedPhoton() : InGameLink::CheckNeedPhoton();
}

bool AIActor::OnHeroesSide() const { return ActorSides::CheckAlliesActorType(actorType, AiActorType::Hero); }

bool AIActor::OwnsView() const { return photonView && photonView->IsMine(); }

void AIActor::ShowHitText(HitType hitType, float damage) {
  auto* p = ActorLinks::presentation;
  if (!p) return;
  // The presentation's switch hides numbers for the other side only; actors on the heroes' side
  // still show theirs.
  if (!p->CantShowHitText() || OnHeroesSide()) {
    if (ActorTextLink* text = p->Spawn_HitText2D(this, hitType)) text->SetText(ShownNumber(damage));
  }
}

void AIActor::ShowHealText(float heal) {
  auto* p = ActorLinks::presentation;
  if (!p) return;
  if (ActorTextLink* text = p->Spawn_HealText2D(this)) text->SetText(ShownNumber(heal));
}

// ---------------------------------------------------------------- damage intake

void AIActor::BeHit(HitType hitType, int skill, const MSP_Status*, AIActor* from, float rate) {
  if (!CheckActive() || !ActorLinks::stage) return;
  AfterBeHit(from, ActorLinks::stage->GetDamage(hitType, skill, from, this, rate));
}

void AIActor::BeHit_Skill(HitType hitType, int skill, const MSP_Status*, AIActor* from, float rate) {
  if (!CheckActive() || !ActorLinks::stage) return;
  AfterBeHit(from, ActorLinks::stage->GetSkillDamage(hitType, skill, from, this, rate));
}

// The ratio is of maximum health: 0.1 of 2000 is a hit of 200. An invincible actor passes 0 on
// rather than stopping here.
void AIActor::BeHitRatio(HitType hitType, float ratio) { BeHit(hitType, (isInvincible ? 0 : ratio) * maxHp); }

void AIActor::BeHitRatio(HitType hitType, float ratio, AIActor* from) {
  BeHit(hitType, (isInvincible ? 0 : ratio) * maxHp, from);
}

void AIActor::AfterBeHit(AIActor* from, RolledDamage result) {
  const auto [type, damage] = result;
  // A roll of zero counts as a miss whatever its type. All other rolls that are not critical are
  // reported as Range.
  if (damage == 0) {
    MissEvent(HitType::Miss, from, 0);
  } else if (type == HitType::Critical) {
    ReduceHP(HitType::Critical, from, damage);
    // The player feels the critical hits of its own heroes and supporters.
    if (from && (from->IsPlayer || from->IsPlayerSupporter) && ActorLinks::stage) {
      ActorLinks::stage->ShakePlayerCamera_Critical();
    }
  } else {
    ReduceHP(HitType::Range, from, damage);
  }
  // Runs after misses too, with 0, so the attacker's flat recovery per hit and its HitDamageEvent
  // do not depend on the damage.
  if (from) from->HPRecoverAfterHitEnemy(damage);
}

void AIActor::RestartRegeneration() {
  // Needs the health after the hit: a full actor, or one without recovery per second, starts no
  // interval.
  if (hp < maxHp && status().GetStatus_Type_HP_SecondRecover(0) > 0) HPRecoverPerSec();
}

void AIActor::MissEvent(HitType hitType, AIActor* from, float damage) {
  if (IsNetworkStage()) {
    // Only the owner of the view reports a miss, so the other machines do not send it again.
    if (OwnsView()) SendBeHitRpc(hitType, from, damage);
    return;
  }
  ShowHitText(hitType, damage);
  RestartRegeneration();
  if (from) AddAttacker(from, damage);
  // A miss takes no health, but it still finishes an actor already at 0.
  if (hp == 0) {
    if (from) from->HPRecoverAfterKillEnemy();
    OnDead(from);
  }
}

void AIActor::MissEvent_Only(HitType hitType, AIActor* from, float damage) {
  ShowHitText(hitType, damage);
  RestartRegeneration();
  if (from) AddAttacker(from, damage);
}

void AIActor::ReduceHP(HitType hitType, AIActor* from, float damage) {
  auto* stage = ActorLinks::stage;
  // The hit still goes through with 0: its text, events and attacker record follow as usual.
  if (isInvincible || (stage && stage->CheckSafeZone())) damage = 0;
  if (IsNetworkStage()) {
    SendBeHitRpc(hitType, from, damage);
    return;
  }
  ShowHitText(hitType, damage);
  // The test mode's reduction affects only the health lost. Text, events and aggro keep the full
  // damage.
  float taken = damage;
  if (ActorLinks::autoTest && ActorLinks::autoTest->TestModeOnOff() && stage && stage->CheckPlayer(this)) {
    taken *= 1 - ActorLinks::autoTest->damageReduced();
  }
  // The lower bound makes a killing blow land on exactly 0, which the test below relies on: 30
  // less 50 gives 0. The upper bound keeps negative damage from healing.
  hp = std::clamp(hp - taken, 0.0f, std::max(hp, 0.0f));
  RestartRegeneration();
  if (ActorLinks::presentation) ActorLinks::presentation->SetParameters_Hit(this);
  OnReduceHP(hitType, from, damage);
  UpdateUI();
  StartBeHitEffect();
  if (from) AddAttacker(from, damage);
  if (hp != 0) return;
  if (from) from->HPRecoverAfterKillEnemy();
  if (stage && stage->IsTest()) {
    // On a test stage the actor is refilled instead of dying.
    BeHealed(maxHp, true);
  } else if (!CheckCanResurrect()) {
    OnDead(from);
  }
}

void AIActor::ReduceHP_Only(HitType hitType, AIActor* from, float damage) {
  ShowHitText(hitType, damage);
  // Takes the damage as given: invincibility and safe zones are not looked at again here.
  hp = std::clamp(hp - damage, 0.0f, std::max(hp, 0.0f));
  RestartRegeneration();
  OnReduceHP(hitType, from, damage);
  UpdateUI();
  StartBeHitEffect();
  if (from) AddAttacker(from, damage);
  if (hp == 0 && IsNetworkStage() && OwnsView() && !sendingDeadState && isAlive) {
    // Set before the resurrection check, so further hits at 0 health neither ask again nor send a
    // second death while it stands.
    sendingDeadState = true;
    if (!CheckCanResurrect()) SendDeadRpc(from);
  }
}

// Does not look at health: the caller has already settled that the actor is to die.
void AIActor::DeadCheck_Only(AIActor* from) {
  if (from) from->HPRecoverAfterKillEnemy();
  if (ActorLinks::stage && ActorLinks::stage->IsTest()) {
    BeHealed(maxHp, true);
  } else if (!CheckCanResurrect()) {
    OnDead(from);
  }
}

void AIActor::OnReduceHP(HitType, AIActor*, float) {
  if (ReduceHPEvent_Indicator) ReduceHPEvent_Indicator(hp, maxHp);
}

void AIActor::SetHP(float toHP) {
  // Fills up first, then takes the difference as a critical hit, so bars and events follow the
  // usual path. With a maximum of 100, a wish for 30 becomes a hit of 70.
  hp = maxHp;
  if (toHP > maxHp) {
    BeHealed(0, true);
    return;
  }
  ReduceHP(HitType::Critical, nullptr, maxHp - std::clamp(toHP, 0.0f, maxHp));
}

void AIActor::OnDeadEvent(AIActor* from) {
  if (from) from->AddKillcount();
}

void AIActor::AddKillcount() {
  ++killCount;
  if (KillCountConditionEvent) KillCountConditionEvent();
}

void AIActor::AddAttacker(AIActor* from, float damage) {
  if (ActorLinks::aggro) ActorLinks::aggro->AddAggroData(from, this, damage);
}

void AIActor::UpdateHPSlider() {
  // The maximum always follows the status, also while the bar is hidden, so a later heal
  // or bar refresh never works from a stale maximum.
  const float oldMax = maxHp;
  maxHp = CoreStats::GetFinalHP(status(), nullptr, 0);
  hp = std::clamp(hp, 0.0f, maxHp);
  // A raised maximum gives the same amount of health: 50 of 100 becomes 100 of 150. A lowered one
  // only cuts off what no longer fits.
  if (maxHp > oldMax) hp = std::clamp(hp + (maxHp - oldMax), hp, maxHp);
  if (maxHp == oldMax) return;
  auto* p = ActorLinks::presentation;
  if (p && p->HasActiveHPSlider(this)) p->UpdateGauge(this, hp, maxHp);
}

// ---------------------------------------------------------------- healing

void AIActor::BeHealed(float heal, bool forceView) {
  if (IsNetworkStage()) {
    if (OwnsView()) SendBeHealedRpc(heal);
    return;
  }
  hp = std::clamp(hp, 0.0f, maxHp);
  // Reports what really arrives, before health changes: at 90 of 100 a heal of 30 counts as 10,
  // though the text shows 30.
  OnBeHealed(std::clamp(hp + heal, hp, maxHp) - hp);
  auto* p = ActorLinks::presentation;
  if (p && maxHp - hp > 0.1f && (!p->CantShowHitText() || (OnHeroesSide() && forceView))) {
    ShowHealText(heal);
  }
  hp = std::clamp(hp + heal, hp, maxHp);
  if (ChangeHPEvent) ChangeHPEvent(hp, maxHp);
  UpdateUI();
}

void AIActor::BeHealed_Only(float heal) {
  // The upper bound is never below hp, as std::clamp requires, even if health stands above the
  // maximum.
  OnBeHealed(std::clamp(hp + heal, hp, std::max(hp, maxHp)) - hp);
  auto* p = ActorLinks::presentation;
  if (p && maxHp - hp > 0.1f && (!p->CantShowHitText() || OnHeroesSide())) {
    ShowHealText(heal);
  }
  hp = std::clamp(hp + heal, hp, std::max(hp, maxHp));
  UpdateUI();
}

// Skips OnBeHealed, so the amount is not reported there, and heals locally on a network stage too.
void AIActor::BeHealedRatio_ExceptStatistics(float ratio) {
  const float heal = maxHp * ratio;
  auto* p = ActorLinks::presentation;
  if (p && maxHp - hp > 0.1f && (!p->CantShowHitText() || OnHeroesSide())) {
    ShowHealText(heal);
  }
  hp = std::clamp(hp + heal, hp, std::max(hp, maxHp));
  UpdateUI();
  if (ChangeHPEvent) ChangeHPEvent(hp, maxHp);
}

void AIActor::HPRecoverAfterHitEnemy(float damage) {
  const float hitRecover = status().GetStatus_Type_HP_HitRecover(0);
  if (hitRecover > 0) BeHealed(hitRecover, false);
  // No chance, no draw: a party without life steal leaves the generator's stream as it was.
  if (const float chance = status().GetStatus_Type_Vampire(0); chance > 0 && Draw() <= chance)
    BeHealed(status().GetStatus_Type_Vampire(1) * damage, false);
  if (HitDamageEvent) HitDamageEvent(damage);
}

void AIActor::HPRecoverAfterKillEnemy() {
  const float killRecover = status().GetStatus_Type_HP_killRecover(0);
  if (killRecover > 0) BeHealed(killRecover, true);
}

void AIActor::HPRecoverPerSec() {
  // Drops the running interval first, so repeated hits never stack several regenerations.
  Reset(hpRecoverInterval);
  engine::Subscription interval = engine::Interval(1.0, [this](int64_t) {
    // Read on every tick, so a changed recovery value counts without a restart. At full health the
    // tick does nothing.
    const float perSecond = status().GetStatus_Type_HP_SecondRecover(0);
    if (hp < maxHp && perSecond > 0) BeHealed(perSecond, true);
  });
  interval.AddTo(this);
  hpRecoverInterval = interval;
}

// ---------------------------------------------------------------- invincibility and respawn

void AIActor::EndTimedInvincible() {
  isInvincible = false;
  cantQuitInvincible = false;
  if (shield_ && ActorLinks::presentation) ActorLinks::presentation->DespawnEffect(shield_);
  shield_ = nullptr;
}

void AIActor::StartInvincible(float second) {
  // A running one gives its shield back first, so restarting never leaks an effect.
  if (shield_ && ActorLinks::presentation) ActorLinks::presentation->DespawnEffect(shield_);
  shield_ = nullptr;
  // Without this the earlier timer would fire in the middle of the new period and end it early.
  Reset(invincibleTimer);
  isInvincible = true;
  // Makes TryInvincibleQuit do nothing until EndTimedInvincible clears it.
  cantQuitInvincible = true;
  if (ActorLinks::presentation) {
    shield_ = ActorLinks::presentation->SpawnEffect("FX_InvincibleShield_01");
    if (shield_) {
      shield_->SetParent(transform(), false);
      shield_->SetLocalPosition(base::Vector3{});
      if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(shield_, 0);
    }
  }
  invincibleTimer = engine::Timer(second, [this] { EndTimedInvincible(); });
  invincibleTimer.AddTo(this);
}

void AIActor::TryInvincibleQuit() {
  if (ActorLinks::stage && ActorLinks::stage->TestInvincible()) return;
  if (cantQuitInvincible) return;
  isInvincible = false;
}

engine::Subscription AIActor::StartRespawnTimer(engine::Object* from, float seconds,
                                                std::function<bool()> condition,
                                                std::function<void()> action) {
  // The action runs once at most, however the timer's fire and completion are reported.
  auto done = std::make_shared<bool>(false);
  engine::Subscription timer = engine::Timer(seconds, [condition, action, done] {
    if (*done) return;
    // A refused condition leaves the flag unset, and an empty one never runs the action.
    if (condition && condition()) {
      *done = true;
      if (action) action();
    }
  });
  // Without an owner, ending the timer is up to the caller through the returned handle.
  if (from) timer.AddTo(from);
  return timer;
}

std::function<bool()> AIActor::CheckRespawnStart() {
  // Used as the condition of StartRespawnTimer, this keeps the action from ever running.
  static const std::function<bool()> never = [] { return false; };
  return never;
}

void AIActor::Test_SetHPRatio() {
  // Writes the health directly, so no damage, death or event follows; only a visible bar is
  // updated.
  hp = maxHp * Test_HPRatio;
  auto* p = ActorLinks::presentation;
  if (p && p->HasActiveHPSlider(this)) p->UpdateGauge(this, hp, maxHp);
}

}  // namespace halvane
