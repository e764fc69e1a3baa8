// The hero's answers to the AI state machine of auto-combat: its start, move and finish hooks.
// The walking itself is the controller's auto-move, which reads state and target.
#include "base/Format.h"
#include "battle/actors/ActorLists.h"
#include "battle/actors/ActorMovement.h"
#include "battle/actors/ActorSearch.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/fsm/StateMachine.h"

namespace halvane {

namespace {

// Null counts as not live, so the hooks can pass a search result or the target straight in without
// a test of their own.
bool Live(const AIActor* actor) { return actor && actor->CheckActive(); }

}  // namespace

// Sets the destination first, then hooks position updates so the hero turns as it walks: the
// direction handed on is the reported point minus the hero's own position. Without a
// navigationController the destination is still set, but no turning is hooked.
void Player::WalkTurning(const base::Vector3& pos) {
  SetDestination(pos, nullptr);
  if (!navigationController) return;
  // The callback fires after this method has returned, so it holds a Ref and tests it, and the
  // controller, on each update.
  engine::Ref<Player> self(this);
  navigationController->SetOnUpdatePosAction([self](const base::Vector3& p) {
    if (self && self->playerController) self->playerController->Rotate(p - self->transform()->position());
  });
}

// Only asks whether a rush could start: the actor found is dropped and target stays as it was.
// RushReady is tested first, so no search runs while the rush is not ready.
bool Player::RushWithTarget() {
  AIActor* rushTarget = nullptr;
  return RushReady() && GetPriorityRushTargetCheck(rushTarget);
}

// ---- switching the AI ---------------------------------------------------------------------------

void Player::EnableAIAgent(bool onOff) {
  ActorStageLink* actorStage = ActorLinks::stage;
  // On a network stage only the side that owns the hero's view may switch its AI. Elsewhere the
  // request is dropped, on or off alike, and logged if there is a stage link.
  if (IsNetworkStage() && !OwnsView()) {
    if (actorStage) {
      actorStage->InGameLog(base::Format("{0} EnableAIAgent {1} Failed {2}/{3}", name(), onOff,
                                         IsNetworkStage(), actorStage->IsMasterClient()));
    }
    return;
  }
  if (AppSwitch::IsLog() && actorStage)
    actorStage->InGameLog(base::Format("{0} EnableAIAgent {1}", name(), onOff));
  const bool paused =
      (actorStage && actorStage->CheckPause()) ||
      (HeroLinks::stage && (HeroLinks::stage->IsPause() || HeroLinks::stage->IsPauseBattle()));
  // Pause and death block only switching on. Switching off still goes through, so a paused or dead
  // hero can be stopped.
  if (onOff && (paused || !isAlive)) return;
  if (aiAgent) aiAgent->SetEnabled(onOff);
  // Unlike the base, the path follower stays on: auto-move keeps walking with it.
  if (!onOff && navigationController) SetDestinationHear();
}

void Player::StartAI() { EnableAIAgent(true); }

// ---- target priority ----------------------------------------------------------------------------

AIActor* Player::GetPriorityActiveTarget() {
  if (!Data_ActiveSkillTarget) return nullptr;
  AIActor* best = nullptr;
  float bestDistance = activeAttackRange;
  const base::Vector3 from = transform()->position();
  for (AIActor* actor : ActorLists::GetAllActor(this, *Data_ActiveSkillTarget)) {
    if (!Live(actor)) continue;
    const float distance = (actor->transform()->position() - from).sqrMagnitude();
    // The comparison is strict, so of two actors equally far away the one earlier in the list
    // wins. If nobody passes, the result stays null.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = actor;
    }
  }
  return best;
}

// The out parameter is written even when the answer is false, and may then be null or an actor
// that is not live. Use it only after true.
bool Player::GetPriorityRushTargetCheck(AIActor*& actor) {
  actor = GetPriorityRushTarget();
  return Live(actor);
}

// ---- start hooks --------------------------------------------------------------------------------

void Player::FollowStart() {
  SetState(State::Follow);
  ResetAITimers();
}

// State and timers are set before the target test, because FollowToEnemy also calls this when its
// search finds nobody.
void Player::FollowEnemyStart() {
  SetState(State::FollowEnemy);
  ResetAITimers();
  if (!target) return;
  const base::Vector3 at = target->transform()->position();
  if (DirPos) ActorMovement::Rotate(DirPos.Get(), at - transform()->position(), rotSpeed);
  WalkTurning(at);
}

void Player::AttackStart() {
  SetState(State::Attack);
  // Allows kiting again: KitingStart clears this flag once a kite begins, and AttackFinish asks
  // for it before choosing Kiting.
  SetCanKiting(true);
  StampKiting();
  StampRunAway();
  if (playerController) playerController->SetDestinationHear();
  ResetAITimers();
}

void Player::KitingStart() {
  SetState(State::Kiting);
  // A failed roll raises the end flag, so KitingFinish leaves at once for Attack, or for Follow
  // without a live target. The permission to kite is not used up.
  if (!GameUtils::RandomBoolFromPercent(KitingChance)) {
    SetCheckKitingEnd(true);
    return;
  }
  StampKiting();
  SetCheckKitingEnd(false);
  SetCanKiting(false);
  engine::Ref<Player> self(this);
  // When this returns true the hero is spacing out instead: the callback raises the end flag that
  // KitingFinish waits for, and the new cool time, timer reset and target search below are
  // skipped.
  if (TrySpaceOut([self] {
        if (self) self->SetCheckKitingEnd(true);
      })) {
    return;
  }
  KitingCoolTime = GameUtils::RandomRange(KitingCoolTime_Min, KitingCoolTime_Max);
  ResetAITimers();
  target = GetPriorityTarget();
  // Without a target the hero's own transform stands in, so the position search gets a transform
  // either way.
  const engine::Transform* from = target ? target->transform() : transform();
  const base::Vector3 point = ActorMovement::GetKitingPosition(transform(), from, normalAttackRange,
                                                               KitingMoveRange, KitingOutOfAttackRange);
  attackMoveTimer = AIActor::KitingTo(target, point, [self](const base::Vector3& p) {
    if (self) self->KitingTo(p);
  });
}

void Player::RunAwayStart() {
  SetState(State::RunAway);
  // A forced escape skips the roll. Otherwise a failed roll marks the run as ended, which lets
  // RunAwayFinish move on to picking a target.
  if (!CheckForceRunAway() && !GameUtils::RandomBoolFromPercent(RunAwayChance)) {
    SetCheckRunAwayEnd(true);
    return;
  }
  // Remembers who was the priority target when the escape was forced. RunAwayFinish compares the
  // nearest threat with it before letting the hero return.
  if (CheckForceRunAway()) {
    FromForceRunAway = true;
    forceRunAwayTarget = GetPriorityTarget();
  }
  SetCanRunAway(false);
  SetCheckRunAwayEnd(false);
  StampRunAway();
  RunAwayCoolTime = GameUtils::RandomRange(RunAwayCoolTime_Min, RunAwayCoolTime_Max);
  ResetAITimers();
}

// ---- move hooks ---------------------------------------------------------------------------------

void Player::FollowTo(const base::Vector3& pos) {
  if ((pos - transform()->position()).sqrMagnitude() <= PlayerController::NearDistance) {
    SetDestinationHear();
    return;
  }
  WalkTurning(pos);
}

// The given position is ignored: the target is searched afresh on each call, so the walk follows a
// moving enemy or switches to a new one.
void Player::FollowToEnemy(const base::Vector3& /*pos*/) {
  target = GetPriorityTarget();
  if (!target) {
    FollowEnemyStart();
    return;
  }
  WalkTurning(target->transform()->position());
}

void Player::KitingTo(const base::Vector3& pos) {
  if (CanRotate()) WalkTurning(pos);
  if (!navigationController) return;
  engine::Ref<Player> self(this);
  // Arrival is what ends a kite: it stops the walk and raises the flag KitingFinish reads. It is
  // hooked even when CanRotate refused the new walk above.
  navigationController->SetReachAction([self] {
    if (!self) return;
    self->SetDestinationHear();
    self->SetCheckKitingEnd(true);
  });
}

// ---- finish hooks -------------------------------------------------------------------------------

AIActor::State Player::FollowFinish() {
  target = GetPriorityAllTarget();
  if (!Live(target)) return State::Follow;
  // A ready rush is tested before the range, since it may start from beyond normalAttackRange.
  if (RushWithTarget()) return State::Attack;
  return ActorSearch::IsFarFrom(transform(), target->transform(), normalAttackRange) ? State::FollowEnemy
                                                                                     : State::Attack;
}

AIActor::State Player::FollowEnemyFinish() {
  if (CheckForceRunAway()) return State::RunAway;
  if (Live(target)) {
    // Auto-move halts the walk once a ready rush reaches the target, and the rush starts only
    // from Attack: without this the hero would stand there, out of its normal reach, for good.
    if (RushWithTarget()) return State::Attack;
    return ActorSearch::IsFarFrom(transform(), target->transform(), normalAttackRange) ? State::FollowEnemy
                                                                                       : State::Attack;
  }
  // The new candidate is not stored here. AttackFinish finds the old target not live and searches
  // again itself.
  if (Live(GetPriorityTarget())) return State::Attack;
  return RushWithTarget() ? State::Attack : State::Follow;
}

AIActor::State Player::AttackFinish() {
  // The order sets the priority: kiting beats a forced escape, and both beat carrying on with the
  // target.
  if (CanKiting() && CheckCanKiting()) return State::Kiting;
  if (CheckForceRunAway()) return State::RunAway;
  if (Live(target)) {
    if (RushWithTarget()) return State::Attack;
    return ActorSearch::IsFarFrom(transform(), target->transform(), normalAttackRange) ? State::FollowEnemy
                                                                                       : State::Attack;
  }
  target = GetPriorityTarget();
  return target ? State::Attack : State::Follow;
}

AIActor::State Player::KitingFinish() {
  if (CheckKitingEnd()) return Live(target) ? State::Attack : State::Follow;
  // The priority may shift during a kite, so the target is brought up to date before it is judged.
  if (IsntEqualPriorityTarget()) target = GetPriorityTarget();
  if (Live(target)) return RushWithTarget() ? State::Attack : State::Kiting;
  return GetPriorityTarget() ? State::Kiting : State::Follow;
}

AIActor::State Player::RunAwayFinish() {
  if (CheckForceRunAway()) return State::RunAway;
  // An unforced run goes on until its end flag is raised, dropping to StandBy if there is nobody
  // to run from. A forced one skips this and ends as soon as CheckForceRunAway turns false.
  if (!FromForceRunAway && !CheckRunAwayEnd()) {
    return (Live(target) || GetPriorityTarget()) ? State::RunAway : State::StandBy;
  }
  FromForceRunAway = false;
  AIActor* nearest = GetPriorityAllTarget();
  if (!Live(nearest)) return State::Follow;
  // The threat that drove the hero out still stands beyond reach beside the hazard: hold still
  // outside instead of walking back in.
  if (nearest == forceRunAwayTarget.Get() && CheckForceFinalRunAway() &&
      ActorSearch::IsFarFrom(transform(), nearest->transform(), normalAttackRange)) {
    forceAvoidStand = true;
    FromForceRunAway = true;
    return State::RunAway;
  }
  target = GetPriorityTarget();
  // Having no target also gives Attack. If there is still none by then, AttackFinish falls through
  // to Follow.
  if (RushWithTarget() || !target) return State::Attack;
  return ActorSearch::IsFarFrom(transform(), target->transform(), normalAttackRange) ? State::FollowEnemy
                                                                                     : State::Attack;
}

// ---- facing -------------------------------------------------------------------------------------

void Player::Rotate(const base::Vector3& pos, bool /*checkTarget*/, std::function<void()> onComplete) {
  // The limit is on the squared distance, so it means 0.1 units: an offset of (0.06, 0.06) gives
  // 0.0072 and counts as standing still, which hides the footprints. onComplete is not called on
  // this path.
  if ((pos - transform()->position()).sqrMagnitude() <= 0.01f) {
    if (playerEffect) playerEffect->ViewFootPrint(false);
    return;
  }
  if (playerEffect) playerEffect->ViewFootPrint(true);
  const bool hasModel = Check2D() ? static_cast<bool>(modelPos) : static_cast<bool>(FrontModelActor);
  if (!hasModel || !playerController) return;
  // Forward or backward is settled from the point before the turn is made.
  playerController->SetForward(!playerController->CheckBackward(pos));
  playerController->Rotate(pos - transform()->position());
  if (onComplete) onComplete();
}

}  // namespace halvane
