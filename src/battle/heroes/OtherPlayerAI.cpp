// The AI hero's mind: its answers to the six-state AI (start, move and finish hooks), its choice
// of target and of the priority skill, and the attack loop that casts it.
#include <cmath>

#include "base/Format.h"
#include "battle/actors/ActorMovement.h"
#include "battle/actors/ActorSearch.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/OtherPlayerSkillController.h"
#include "battle/heroes/PlayerController.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane {

namespace {

// Null counts as not live, so an unset target can be tested directly. FarFrom has no such guard:
// it dereferences its argument, so its callers must first know that the actor is not null.
bool Live(const AIActor* actor) { return actor && actor->CheckActive(); }
// The local-avoidance layer the supporters step aside on.
constexpr int kAvoidLayer = 8;
// A normal attack whose cool-down never ends.
constexpr float kNeverCoolTime = -99;

}  // namespace

// ---- targets and gates ----------------------------------------------------------------------

bool OtherPlayer::CanUseNow(const Data_Skill& skill) const {
  // The two gates are separate: a hero may be barred from skills and still be free to attack, or
  // the other way round. The property of the skill decides which one is asked.
  return skill.skillProperty == GameDefine::SkillProperty::NormalAttack ? CanAttack() : CanSkill();
}

// Measured against normalAttackRange whatever the priority skill is, so "far" in the state hooks
// means beyond the normal attack's reach and not beyond that of the skill about to be cast.
bool OtherPlayer::FarFrom(const AIActor* other) const {
  return ActorSearch::IsFarFrom(transform(), other->transform(), normalAttackRange);
}

// The finish hooks of Follow, FollowEnemy, Attack and RunAway give this for a dead hero: StandBy
// while the stage is in progress, Follow once it is not. With no battle linked the stage counts as
// in progress, so the answer is StandBy.
AIActor::State OtherPlayer::DeadAnswer() const {
  const bool inProgress = !HeroLinks::battle || HeroLinks::battle->CheckStageProgress();
  return inProgress ? State::StandBy : State::Follow;
}

AIActor* OtherPlayer::GetPriorityTarget() {
  // A priority skill that cannot be used now gives null even with enemies in sight. Callers
  // therefore read null as "nothing to act on at this moment", not as "no enemy near". Without a
  // priority skill the nearest live enemy in sight is returned.
  if (prioritySkill && !CanUseNow(*prioritySkill)) return nullptr;
  return NearestLiveEnemy(sight);
}

bool OtherPlayer::HasTarget() const { return Live(target); }
bool OtherPlayer::HasNoTarget() const { return !Live(target); }

bool OtherPlayer::GetPriorityTargetCheck(AIActor*& actor) {
  // The out parameter is overwritten even when the answer is false, so a caller must not count on
  // its earlier value surviving the call.
  actor = GetPriorityTarget();
  return Live(actor);
}

bool OtherPlayer::IsntEqualPriorityTarget() {
  // Without a live current target there is nothing to differ from, so the answer is false. A null
  // priority target also gives false, which means a true answer guarantees that GetPriorityTarget
  // found someone else.
  if (!HasTarget()) return false;
  AIActor* priority = GetPriorityTarget();
  return priority && priority != target;
}

bool OtherPlayer::IsPlayerHasAttacker() const { return masterPlayer && masterPlayer->HadAttacker(); }

bool OtherPlayer::IsPlayerChangedTarget(engine::Transform* changed) {
  // A changed transform is remembered in playerTarget as part of the test, so a second call with
  // the same transform answers false. Without a master under attack nothing is recorded.
  if (!IsPlayerHasAttacker() || changed == playerTarget.Get()) return false;
  playerTarget = changed;
  return true;
}

bool OtherPlayer::CheckForceFollowPlayer() const {
  // IsFollowingMaster is enough in both cases. ForceFollowMaster adds a second trigger: while it
  // is on, a pressed player action also pulls the hero back to its master.
  if (ForceFollowMaster) return PlayerActions::IsPressed() || IsFollowingMaster;
  return IsFollowingMaster;
}

bool OtherPlayer::CheckCanRush() {
  // A rush is for closing a gap, so it needs a live target beyond normal attack range as well as a
  // ready rush and freedom to move.
  return playerSkillController && playerSkillController->CheckRush() && CanMove() && Live(target) &&
         FarFrom(target);
}

bool OtherPlayer::CheckCanRunAway() {
  // A hero below RunAwayHPRatio may flee whatever its target's state. Otherwise it may flee only
  // from a target that is slightly healthier: with RunAwayHPRatio_Target at 0.2, a hero at 0.3
  // flees a target at 0.45 (gap 0.15) but not one at 0.6 (gap 0.3). The zero checks keep both
  // divisions defined.
  const float mine = maxHp > 0 ? hp / maxHp : 0;
  if (mine < RunAwayHPRatio) return true;
  if (!Live(target) || target->maxHp <= 0) return false;
  const float theirs = target->hp / target->maxHp;
  return theirs > mine && theirs - mine < RunAwayHPRatio_Target;
}

bool OtherPlayer::RushCheck() {
  AIActor* priority = nullptr;
  // More than a query: on success it replaces the priority skill with the rush, so the finish
  // hooks that get true answer Attack at once, where the rush can be cast. GetPriorityTargetCheck
  // still judges by the old priority skill, because the replacement comes after it.
  if (!CheckCanRush() || !GetPriorityTargetCheck(priority)) return false;
  SetRushPrioritySkill();
  return true;
}

void OtherPlayer::Turn(const base::Vector3& at) {
  if (playerController) playerController->Rotate(at - transform()->position());
}

void OtherPlayer::TurnToTarget() {
  if (playerController && target) playerController->Rotate(target->transform());
}

void OtherPlayer::ResetAITimers() {
  Log(std::string(name()) + " ResetAITimers");
  // Clears the target along with the timers. Start hooks that need a target must therefore choose
  // it after this call, as AttackStart, KitingStart and StandByStart_Again do.
  target = nullptr;
  // Read before the loop, which disposes behaviourTimer and would make the answer useless. The
  // presentation is told only if that timer was still running.
  const bool marked = !behaviourTimer.IsDisposed();
  for (engine::Subscription* timer :
       {&standByTimer, &attackInterval, &followUpdate, &attackMoveTimer, &runAwayUpdate, &behaviourTimer}) {
    timer->Dispose();
    *timer = engine::Subscription();
  }
  if (marked && ActorLinks::presentation) ActorLinks::presentation->DesposeTimer(this, true);
}

// ---- StandBy ----------------------------------------------------------------------------------

void OtherPlayer::StandByStart() {
  SetState(State::StandBy);
  ResetAITimers();
  // For a hero with a master the avoidance layer is switched on in the start hooks of StandBy,
  // FollowEnemy, Attack, Kiting and RunAway, and off in FollowStart. A new state has to choose
  // one, or it inherits the setting of the state before.
  if (HasMaster() && navigationController) navigationController->SetCollideWith(kAvoidLayer, true);
  SetDestinationHear();
}

base::Vector3 OtherPlayer::GetNewRandomPos() {
  return HeroLinks::battle ? HeroLinks::battle->GetCurrentMapRandomPosition_ExceptObstacles(12)
                           : transform()->position();
}

void OtherPlayer::StandByStart_Again() {
  SetState(State::StandBy);
  ResetAITimers();
  target = GetPriorityTarget();
  RoamPeriod = GameUtils::RandomRange(RoamPeriod_Min, RoamPeriod_Max);
  // The timer's callbacks can run after the hero is gone, so they hold a Ref and test it instead
  // of capturing a bare this. The other hooks that hand out callbacks follow the same rule.
  engine::Ref<OtherPlayer> self(this);
  standByTimer = AIActor::StandByTo(
      this, RoamPeriod, [self] { return self ? self->GetNewRandomPos() : base::Vector3(); },
      [self](const base::Vector3& at) {
        if (self) self->StandByTo(at);
      });
}

void OtherPlayer::StandByTo(const base::Vector3& pos) {
  // Roaming is a loop: after each RoamPeriod the hero either walks to the given point or, when the
  // roll fails or its destination is forced, just waits for another period. On a walk the loop
  // goes on from the reach action, so the method returns without starting a new timer.
  if (!ForcedSetDestination() && GameUtils::RandomBoolFromPercent(RoamChance)) {
    if (CanRotate()) WalkTurning(pos);
    if (navigationController) {
      engine::Ref<OtherPlayer> self(this);
      navigationController->SetReachAction([self] {
        if (!self) return;
        self->SetDestinationHear();
        // The hero may have left StandBy while walking. Restarting the roam then would reset the
        // timers of the state it is now in and put it back into StandBy.
        if (self->state == State::StandBy) self->StandByStart_Again();
      });
    }
    return;
  }
  if (state == State::StandBy) StandByStart_Again();
}

AIActor::State OtherPlayer::StandByFinish() {
  // Tested before death and enemies: while a destination is forced, the hero stays in StandBy with
  // its move animation on and does not go after a target.
  if (ForcedSetDestination()) {
    if (animationController) animationController->SetParameters_Move(true);
    return State::StandBy;
  }
  if (!isAlive) return State::StandBy;
  if (GetPriorityTarget()) return State::FollowEnemy;
  return FollowOrStandBy();
}

// ---- Follow -----------------------------------------------------------------------------------

void OtherPlayer::FollowStart() {
  SetState(State::Follow);
  // Without a master only the state changes: running timers and the current target are left as
  // they are.
  if (!HasMaster()) return;
  ResetAITimers();
  if (navigationController) navigationController->SetCollideWith(kAvoidLayer, false);
  // The place beside the master depends on whether enemies exist at this moment. It is chosen once
  // for this follow, so enemies that appear later change it only when FollowStart runs again.
  const base::Vector3 offset = GetAllEnemies_Array().empty() ? positionFromPlayer : followPositionFromPlayer;
  engine::Ref<OtherPlayer> self(this);
  followUpdate =
      AIActor::FollowTo(masterPlayer.Get(), offset, this, currentSpeed, [self](const base::Vector3& at) {
        if (self) self->FollowTo(at);
      });
}

void OtherPlayer::FollowTo(const base::Vector3& pos) {
  if (!CanMove()) return;
  // Compared as squares, so the hero stops once it is within 1 unit of the point instead of
  // walking on the spot around it.
  if ((pos - transform()->position()).sqrMagnitude() <= 1) {
    SetDestinationHear();
    return;
  }
  Turn(pos);
  WalkTurning(pos);
}

AIActor::State OtherPlayer::FollowFinish() {
  if (isOnAir) return State::Follow;
  // A running return to the master outranks death, fleeing and fighting: the hero stays in Follow
  // until it is near the point beside its master, and only then is the flag cleared and the rest
  // considered.
  if (IsFollowingMaster && masterPlayer) {
    const base::Vector3 point = masterPlayer->transform()->position() + followPositionFromPlayer;
    if ((transform()->position() - point).sqrMagnitude() > distanceFromPlayer) return State::Follow;
    IsFollowingMaster = false;
  }
  if (!isAlive) return DeadAnswer();
  if (CheckForceFollowPlayer()) return State::Follow;
  if (CheckForceRunAway()) return State::RunAway;
  target = GetPriorityTarget();
  if (RushCheck()) return State::Attack;
  if (Live(target)) return FarFrom(target) ? State::FollowEnemy : State::Attack;
  // No live priority target may only mean that the priority skill cannot be used yet. Enemies
  // within normal attack range are therefore looked for directly, and one in reach still leads to
  // Attack, where the attack timer keeps trying.
  std::vector<AIActor*> enemies;
  for (const engine::Ref<AIActor>& enemy : GetAllEnemies())
    if (Live(enemy.Get())) enemies.push_back(enemy.Get());
  if (ActorSearch::IsThereTargetInArea(enemies, transform()->position(), normalAttackRange))
    return State::Attack;
  return State::Follow;
}

// ---- FollowEnemy ------------------------------------------------------------------------------

void OtherPlayer::FollowEnemyStart() {
  SetState(State::FollowEnemy);
  ResetAITimers();
  if (HasMaster() && navigationController) navigationController->SetCollideWith(kAvoidLayer, true);
  engine::Ref<OtherPlayer> self(this);
  // When spacing out has begun, the chase waits for it, and the callback runs this hook again from
  // the top. The state test there keeps a late callback from pulling the hero back into
  // FollowEnemy.
  if (TrySpaceOut([self] {
        if (self && self->state == State::FollowEnemy) self->FollowEnemyStart();
      })) {
    return;
  }
  AIActor* priority = GetPriorityTarget();
  // With no priority target the hero follows itself, which keeps the update running in place;
  // FollowToEnemy looks for a target each time it is called.
  engine::Component* followed = priority ? static_cast<engine::Component*>(priority) : this;
  followUpdate =
      AIActor::FollowTo(followed, base::Vector3(), this, currentSpeed, [self](const base::Vector3& at) {
        if (self) self->FollowToEnemy(at);
      });
}

void OtherPlayer::FollowToEnemy(const base::Vector3& /*pos*/) {
  // The passed position is ignored and the target chosen anew, so the chase turns to whichever
  // enemy is nearest now, even if it began with another one.
  target = GetPriorityTarget();
  if (!target) {
    SetDestinationHear();
    return;
  }
  WalkTurning(target->transform()->position());
}

AIActor::State OtherPlayer::FollowEnemyFinish() {
  if (!isAlive) return DeadAnswer();
  if (CheckForceFollowPlayer()) return State::Follow;
  if (CheckForceRunAway()) return State::RunAway;
  if (HasNoTarget()) {
    // Having lost its target, the hero takes up a new one here only if its master has an attacker.
    // A hero without a master goes to StandBy instead.
    AIActor* priority = IsPlayerHasAttacker() ? GetPriorityTarget() : nullptr;
    if (!priority) return FollowOrStandBy();
    if (!FarFrom(priority)) return State::Attack;
    return RushCheck() ? State::Attack : State::FollowEnemy;
  }
  if (!FarFrom(target)) return State::Attack;
  return RushCheck() ? State::Attack : State::FollowEnemy;
}

// ---- Attack -----------------------------------------------------------------------------------

void OtherPlayer::AttackStart() {
  SetState(State::Attack);
  if (HasMaster() && navigationController) navigationController->SetCollideWith(kAvoidLayer, true);
  SetCanKiting(true);
  StampKiting();
  StampRunAway();
  if (playerController) SetDestinationHear();
  ResetAITimers();
  target = GetPriorityTarget();
  // The first cast happens at once if no skill animation is playing and the priority skill may be
  // used. In the other cases the timer tries again after 0.3.
  if (animationEventManager && !animationEventManager->IsSkillAnimating() && CanMove() && prioritySkill &&
      CanUseNow(*prioritySkill)) {
    UseSkillAndStartTimer();
    return;
  }
  ArmAttackTimer(0.3f);
}

AIActor::State OtherPlayer::AttackFinish() {
  if (!isAlive) return DeadAnswer();
  if (CheckForceFollowPlayer()) return State::Follow;
  if (CheckForceRunAway()) return State::RunAway;
  // The kiting test sits after death, forced follow and running away, and before any target is
  // chosen, so those three outrank it and it can pass with no target.
  if (CanKiting() && CheckCanKiting()) return State::Kiting;
  if (!HasTarget()) {
    target = GetPriorityTarget();
    if (!target) return FollowOrStandBy();
  }
  if (RushCheck()) return State::Attack;
  return FarFrom(target) ? State::FollowEnemy : State::Attack;
}

void OtherPlayer::ArmAttackTimer(float delay) {
  // attackInterval holds the one timer that keeps the attack loop alive. Each path through
  // AttackTick ends by arming it again, directly or through UseSkillAndStartTimer; a new path that
  // forgets to do so would stop the hero attacking until AttackStart runs again. ResetAITimers
  // ends the loop by disposing it.
  attackInterval = AIActor::AttackTimer(delay, this, AttackTo());
}

std::function<void()> OtherPlayer::AttackTo() {
  engine::Ref<OtherPlayer> self(this);
  return [self] {
    if (self) self->AttackTick();
  };
}

void OtherPlayer::AttackTick() {
  target = GetPriorityTarget();
  if (!Live(target) || !prioritySkill || !CheckActive()) {
    ArmAttackTimer(0.3f);
    return;
  }
  const bool normal = CheckPriorityNormalAttack();
  // A skill waits until the model is in its Idle or Walk clip, so it does not cut into another
  // animation. A normal attack skips this test and is held back only by the skill animation check
  // below.
  if (!normal && animationController) {
    const std::string clip = animationController->CurrentAnimation();
    if (clip != "Idle" && clip != "Walk") {
      ArmAttackTimer(0.3f);
      return;
    }
  }
  if (animationEventManager && animationEventManager->IsSkillAnimating()) {
    ArmAttackTimer(0.3f);
    return;
  }
  if (CanUseNow(*prioritySkill)) {
    UseSkillAndStartTimer();
    return;
  }
  ArmAttackTimer(0.3f);
}

void OtherPlayer::UseSkillAndStartTimer() {
  // Read before the cast, because UsePrioritySkill usually picks the next priority skill and
  // rewrites priorityDelay. If a pattern goes on, patternSkillIndex already points at the next
  // step, so that step's own start delay replaces this value: after step 0 the wait is
  // SkillStartDelay[1].
  float delay = totalPriorityDelay();
  if (UsePrioritySkill()) {
    const Data_SkillPattern* pattern = PriorityPattern();
    if (pattern && patternSkillIndex >= 0 &&
        static_cast<size_t>(patternSkillIndex) < pattern->SkillStartDelay.size())
      delay = pattern->SkillStartDelay[static_cast<size_t>(patternSkillIndex)];
  }
  ArmAttackTimer(delay);
}

Data_SkillPattern* OtherPlayer::PriorityPattern() const {
  if (!prioritySkill) return nullptr;
  // Pattern indexes count from 1: index 3 is read from SkillPatterns[2]. The normal attack's index
  // 0 becomes -1 and so matches no pattern.
  const int32_t at = prioritySkill->index - 1;
  if (at < 0 || static_cast<size_t>(at) >= SkillPatterns.size()) return nullptr;
  return SkillPatterns[static_cast<size_t>(at)].get();
}

bool OtherPlayer::UsePrioritySkill() {
  if (!target) target = GetPriorityTarget();
  if (!target) return false;
  if (!modelAnimator && !animationController) return false;
  if (!prioritySkill) return false;
  if (CheckPriorityNormalAttack()) {
    // Out of reach nothing is fired and the priority skill is kept, so a later tick tries the same
    // attack again.
    if (FarFrom(target)) return false;
    TurnToTarget();
    // In a room the owner's attack travels to every client; the choice stays until it lands.
    if (IsNetworkStage()) return false;
    if (playerShotManager) playerShotManager->Fire(target);
    UpdatePrioritySkill();
    return false;
  }
  if (prioritySkill->IsPattern) {
    // A plain pointer to an entry held by SkillPatterns. UpdatePrioritySkill can erase entries
    // from that list, so the pointer must not be read after it; both calls below are followed
    // directly by a return.
    Data_SkillPattern* pattern = PriorityPattern();
    const size_t steps = pattern ? pattern->SkillDatas.size() : 0;
    // A pattern the hero does not have, or whose step lists are shorter than its skills, is a
    // data error: the hero falls back to its normal attack instead of reading past the lists.
    if (!pattern || steps == 0 || pattern->SkillStartChance.size() < steps ||
        pattern->SkillStartDelay.size() < steps) {
      GameUtils::Error(base::Format("OtherPlayer {0}: pattern {1} cannot be played; normal attack instead",
                                    name(), prioritySkill->index));
      // Range and delay are worked out again because they belong to the replaced pattern. Nothing
      // is cast in this call; the attack follows on a later tick.
      prioritySkill = NormalAttackSkill();
      patternSkillIndex = 0;
      UpdatePriorityRange();
      UpdatePriorityDelay();
      return false;
    }
    if (patternSkillIndex < 0 || static_cast<size_t>(patternSkillIndex) >= steps) patternSkillIndex = 0;
    const size_t at = static_cast<size_t>(patternSkillIndex);
    // A failed roll skips one step, and the next one is cast without a roll of its own. With three
    // steps at index 0, a failure casts step 1 and leaves the index at 2.
    if (!GameUtils::RandomBoolFromPercent(pattern->SkillStartChance[at])) {
      ++patternSkillIndex;
      if (static_cast<size_t>(patternSkillIndex) >= steps) {
        // The last step's chance failed: the pattern record itself is cast.
        patternSkillIndex = 0;
        if (CanRotate()) TurnToTarget();
        if (playerSkillController) playerSkillController->UseSkill(*prioritySkill);
        UpdatePrioritySkill();
        return false;
      }
    }
    if (CanRotate()) TurnToTarget();
    const int32_t patternAt = prioritySkill->index - 1;
    std::shared_ptr<Data_Skill> step;
    // The hero's own caster is asked for the step by pattern position and step. With another kind
    // of caster, or none, the step comes straight from the pattern's list.
    if (auto* casts = dynamic_cast<OtherPlayerSkillController*>(CoolTimes()))
      step = casts->GetPatternSkill(patternAt, patternSkillIndex);
    else
      step = pattern->SkillDatas[static_cast<size_t>(patternSkillIndex)];
    if (step && playerSkillController)
      playerSkillController->UseSkill_Force(Data_HeroSkill(*step), prioritySkill->index);
    // The cool-downs are touched at each step of the pattern, not just the last: patterns are
    // passed over by this one's priority, and key 0, the normal attack, goes on cool-down too.
    if (SkillController* casts = CoolTimes()) {
      casts->SetLowPrioritySkillsOnCoolTime(SkillPatterns, pattern->SkillPriority);
      casts->SetSkillOnCoolTime(0);
    }
    // While steps remain, true is returned and the priority skill stays, so the next tick carries
    // on with the same pattern. After the last step the index goes back to 0 and a new skill is
    // chosen.
    ++patternSkillIndex;
    if (static_cast<size_t>(patternSkillIndex) < steps) return true;
    patternSkillIndex = 0;
    UpdatePrioritySkill();
    return false;
  }
  TurnToTarget();
  if (playerSkillController) playerSkillController->UseSkill(*prioritySkill);
  UpdatePrioritySkill();
  return false;
}

// ---- priority skill ---------------------------------------------------------------------------

std::shared_ptr<Data_Skill> OtherPlayer::NormalAttackSkill() const {
  // A new record is built on each call, so callers may change theirs freely. Without
  // Data_NormalAttack the cool time and distance keep the record's defaults.
  auto normal = std::make_shared<Data_HeroSkill>();
  normal->key = "NormalAttack";
  normal->index = 0;
  normal->skillProperty = GameDefine::SkillProperty::NormalAttack;
  if (Data_NormalAttack) {
    normal->coolTime = Data_NormalAttack->coolTime;
    normal->AttackDistance = Data_NormalAttack->AttackDistance;
  }
  return normal;
}

SkillController* OtherPlayer::CoolTimes() const {
  // The skill controller's own tables come first, then a component on the same object. The result
  // can be null, and callers test it.
  if (playerSkillController) {
    if (SkillController* own = playerSkillController->CoolTimes()) return own;
  }
  return gameObject()->GetComponent<SkillController>();
}

float OtherPlayer::GetRange(const Data_Skill& skill) const {
  // Squared, so it can be compared with squared distances without a root: an AttackDistance of 3
  // gives 9.
  return skill.AttackDistance * skill.AttackDistance;
}

void OtherPlayer::UpdatePriorityRange() {
  if (prioritySkill) priorityAttackRange = GetRange(*prioritySkill);
}

bool OtherPlayer::CheckPriorityNormalAttack() const {
  return prioritySkill && prioritySkill->skillProperty == GameDefine::SkillProperty::NormalAttack;
}

std::shared_ptr<Data_Skill> OtherPlayer::GetPrioritySkill() {
  if (SkillPatterns.empty()) return NormalAttackSkill();
  // This query can change the list it reads from: with a live target out of reach, the rush
  // pattern is erased from SkillPatterns before the choice is made.
  if (Data_RushAttack && Live(target) && FarFrom(target)) {
    // Out of reach the rush serves instead: its pattern leaves the list until the caster
    // rebuilds it.
    const int32_t rush = Data_RushAttack->index;
    std::erase_if(SkillPatterns,
                  [rush](const std::shared_ptr<Data_SkillPattern>& p) { return p && p->index == rush; });
  }
  SkillController* casts = CoolTimes();
  std::shared_ptr<Data_SkillPattern> pattern = casts ? casts->GetPrioritySkill(SkillPatterns) : nullptr;
  if (!pattern) return NormalAttackSkill();
  std::shared_ptr<Data_Skill> normal = NormalAttackSkill();
  // casts cannot be null here, since a null one leaves pattern empty and has already returned. The
  // normal attack wins only if the cool time comparison favours it and its cool time is not within
  // 0.1 of -99, the mark for one that never ends.
  if (casts->CompareCoolTimes(*normal, *pattern) && std::fabs(normal->coolTime - kNeverCoolTime) > 0.1f)
    return normal;
  return pattern;
}

void OtherPlayer::UpdatePrioritySkill() {
  const std::shared_ptr<Data_Skill> source = GetPrioritySkill();
  // The copy is a Data_HeroSkill, so the step lists of a pattern are not carried over;
  // UsePrioritySkill gets them back through PriorityPattern by index. Range and delay are worked
  // out from prioritySkill, so they must be updated after it is set.
  auto copy = std::make_shared<Data_HeroSkill>(*source);
  copy->index = source->index;
  copy->IsPattern = source->IsPattern;
  copy->AttackDistance = source->AttackDistance;
  prioritySkill = copy;
  if (prioritySkill->IsPattern) patternSkillIndex = 0;
  UpdatePriorityRange();
  UpdatePriorityDelay();
}

void OtherPlayer::SetRushPrioritySkill() {
  if (!Data_RushAttack) return;
  // Unlike UpdatePrioritySkill this shares the rush record instead of copying it, so a change made
  // through prioritySkill would change the hero's rush data.
  prioritySkill = Data_RushAttack;
  UpdatePriorityRange();
  UpdatePriorityDelay();
}

void OtherPlayer::UpdatePriorityDelay() {
  if (!prioritySkill) return;
  // Used only in the log lines below; the delay itself comes from the remaining cool time or from
  // totalAttackDelay().
  const float speedRate = status().GetStatus_Type_AttackSpeed_Rate(0);
  if (!CheckPriorityNormalAttack()) {
    SkillController* casts = CoolTimes();
    priorityDelay = casts ? static_cast<float>(casts->GetSkillRemainCoolTime(*prioritySkill)) : 0;
    Log(base::Format("OtherPlayer {0} PriorityAttackDelay : Skill {1} -> {2}",
                     static_cast<int32_t>(actorType), prioritySkill->key, priorityDelay));
  } else {
    // A normal attack waits its full attack delay, whereas a skill waits what is left of its
    // cool-down. In a battle-royal stage the reload time is added: a delay of 1.2 with 0.8 left to
    // reload gives 2.0.
    priorityDelay = totalAttackDelay();
    // A battle-royal hero out of ammunition waits for its next loaded shot as well.
    const bool reloadStage =
        HeroLinks::stage && HeroLinks::stage->StageType() == GameDefine::StageType::BattleRoyal;
    if (reloadStage && playerShotManager && playerShotManager->HasReloadManager())
      priorityDelay += playerShotManager->ReloadRemainTimeLeastOne();
    Log(base::Format("OtherPlayer {0} PriorityAttackDelay : NormalAttack {1} -> {2} X {3} -> {4}",
                     static_cast<int32_t>(actorType), prioritySkill->key, AttackDelay(), speedRate,
                     priorityDelay));
  }
  Log(base::Format("OtherPlayer TotalAttackDelay : {0} X {1} -> {2}", AttackDelay(), speedRate,
                   totalAttackDelay()));
}

// ---- Kiting -----------------------------------------------------------------------------------

void OtherPlayer::KitingStart() {
  SetState(State::Kiting);
  // A failed roll leaves before ResetAITimers, so the target survives. With the end already
  // marked, KitingFinish then answers Attack if that target is live.
  if (!GameUtils::RandomBoolFromPercent(KitingChance)) {
    SetCheckKitingEnd(true);
    return;
  }
  StampKiting();
  SetCheckKitingEnd(false);
  SetCanKiting(false);
  if (HasMaster() && navigationController) navigationController->SetCollideWith(kAvoidLayer, true);
  engine::Ref<OtherPlayer> self(this);
  if (TrySpaceOut([self] {
        if (self) self->SetCheckKitingEnd(true);
      })) {
    return;
  }
  KitingCoolTime = GameUtils::RandomRange(KitingCoolTime_Min, KitingCoolTime_Max);
  ResetAITimers();
  target = GetPriorityTarget();
  // With no target the hero's own transform stands in, so the position helper still gets a valid
  // point to measure from.
  const engine::Transform* from = target ? target->transform() : transform();
  const base::Vector3 point = ActorMovement::GetKitingPosition(transform(), from, normalAttackRange,
                                                               KitingMoveRange, KitingOutOfAttackRange);
  attackMoveTimer = AIActor::KitingTo(target, point, [self](const base::Vector3& at) {
    if (self) self->KitingTo(at);
  });
}

void OtherPlayer::KitingStart_Again() {
  SetState(State::Kiting);
  StampKiting();
  SetCheckKitingEnd(false);
  SetCanKiting(false);
  KitingCoolTime = GameUtils::RandomRange(KitingCoolTime_Min, KitingCoolTime_Max);
  ResetAITimers();
  AIActor* priority = GetPriorityTarget();
  // Kept as a Ref because the position is worked out later, inside the callback, when the enemy
  // may already be gone; the callback then gives a zero vector.
  engine::Ref<engine::Transform> from = priority ? priority->transform() : transform();
  engine::Ref<OtherPlayer> self(this);
  attackMoveTimer = AIActor::KitingTo(
      priority,
      [self, from] {
        if (!self || !from) return base::Vector3();
        return ActorMovement::GetKitingPosition(self->transform(), from.Get(), self->normalAttackRange,
                                                self->KitingMoveRange, self->KitingOutOfAttackRange);
      },
      [self](const base::Vector3& at) {
        if (self) self->KitingTo(at);
      });
}

void OtherPlayer::KitingTo(const base::Vector3& pos) {
  if (CanRotate()) WalkTurning(pos);
  if (!navigationController) return;
  engine::Ref<OtherPlayer> self(this);
  // Arriving is what ends the kiting: the mark set here is the first thing KitingFinish looks at.
  navigationController->SetReachAction([self] {
    if (!self) return;
    self->SetDestinationHear();
    self->SetCheckKitingEnd(true);
  });
}

AIActor::State OtherPlayer::KitingFinish() {
  if (CheckKitingEnd()) return Live(target) ? State::Attack : FollowOrStandBy();
  // A supporter whose master is under attack changes to the nearer enemy in mid-kite.
  // IsntEqualPriorityTarget has already found one, so the target is set before FarFrom reads it.
  const bool switchTarget = IsPlayerHasAttacker() && IsntEqualPriorityTarget();
  if (switchTarget) target = GetPriorityTarget();
  if (switchTarget || HasTarget()) {
    if (RushCheck()) return State::Attack;
    return FarFrom(target) ? State::FollowEnemy : State::Kiting;
  }
  if (GetPriorityTarget()) return State::Kiting;
  return FollowOrStandBy();
}

// ---- RunAway ----------------------------------------------------------------------------------

void OtherPlayer::RunAwayStart() {
  SetState(State::RunAway);
  if (HasMaster() && navigationController) navigationController->SetCollideWith(kAvoidLayer, true);
  // If running away is no longer called for, the end is marked at once and no movement starts,
  // which leaves RunAwayFinish to choose the next state.
  if (!CheckForceRunAway()) {
    SetCheckRunAwayEnd(true);
    return;
  }
  FromForceRunAway = true;
  // Remembers whom the hero fled from, so RunAwayFinish can tell whether the same enemy is still
  // its target when the run ends.
  forceRunAwayTarget = GetPriorityTarget();
  SetCanRunAway(false);
  SetCheckRunAwayEnd(false);
  StampRunAway();
  RunAwayCoolTime = GameUtils::RandomRange(RunAwayCoolTime_Min, RunAwayCoolTime_Max);
  ResetAITimers();
  engine::Ref<OtherPlayer> self(this);
  followUpdate = AIActor::RunAwayTo(
      this,
      [self] {
        if (!self) return base::Vector3();
        return ActorMovement::GetRunAwayPosition(self->transform()->position(), self->GetRunAwayPos(),
                                                 self->RunAwayRange);
      },
      currentSpeed,
      [self](const base::Vector3& at) {
        if (self) self->RunAwayTo(at);
      });
}

AIActor::State OtherPlayer::RunAwayFinish() {
  if (!isAlive) return DeadAnswer();
  if (CheckForceFollowPlayer()) return State::Follow;
  if (CheckForceRunAway()) return State::RunAway;
  if (CheckRunAwayEnd()) {
    FromForceRunAway = false;
    if (HasNoTarget()) target = GetPriorityTarget();
    if (!Live(target)) return State::Follow;
    // A finished run is extended only if the target is still the enemy fled from, the final
    // run-away check agrees and that enemy is out of normal attack range. Any other live target is
    // rushed, chased or attacked.
    if (forceRunAwayTarget && forceRunAwayTarget.Get() == target && CheckForceFinalRunAway() &&
        FarFrom(target)) {
      forceAvoidStand = true;
      FromForceRunAway = true;
      return State::RunAway;
    }
    if (RushCheck()) return State::Attack;
    return FarFrom(target) ? State::FollowEnemy : State::Attack;
  }
  if (!HasNoTarget()) return State::RunAway;
  FromForceRunAway = false;
  if (IsPlayerHasAttacker() && GetPriorityTarget()) return State::FollowEnemy;
  return FollowOrStandBy();
}

void OtherPlayer::Rotate2D(const base::Vector3& pos) {
  // Facing is set by the sign of the model's x scale. A point straight above or below, with equal
  // x, gives -1.
  SetModelScaleX(pos.x > transform()->position().x ? 1 : -1);
}

}  // namespace halvane
