// The monster's answers to the AI state machine: whom it targets, how it roams around its base,
// chases, runs its attack loop, walks, turns and takes pushes and shakes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/actors/ActorMotionLinks.h"
#include "battle/actors/ActorMovement.h"
#include "battle/actors/ActorSearch.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/PathGrid.h"
#include "engine/physics/Collider.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterTestSceneLink.h"
#include "world/monsters/NavigationController.h"

namespace halvane {

namespace {

using Vector3 = base::Vector3;

// Null-safe, so a stored target can be tested directly; the functions below rely on this test
// before they read a target's transform.
bool Live(const AIActor* actor) { return actor && actor->CheckActive(); }

// Squared distance, which spares the square root, so every limit it is compared with is squared
// too: a roamMaxdistance of 1000 is about 31.6 units, a priorityAttackRange of 9 is 3 units.
float Sqr(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }

// The squared leash of a chase or an attack.
constexpr float AttackedSearchBound = 1000;

}  // namespace

// ---- target -----------------------------------------------------------------------------------

AIActor* Monster::GetPriorityTarget() {
  std::vector<AIActor*> enemies;
  for (const auto& enemy : GetAllEnemies_Array()) {
    if (Live(enemy.Get())) enemies.push_back(enemy.Get());
  }
  // Having been attacked makes any attack type aggressive. An unprovoked monster that is not
  // AttackFirst gets null here, however near an enemy stands.
  const bool attacked = HadAttacker();
  const bool aggressive = monsterAttackType == MonsterAttackType::AttackFirst || attacked;
  AIActor* found = aggressive ? ActorSearch::GetNearestEnemy(enemies, transform(), sight) : nullptr;
  // Runs only when the search within sight came back empty, so a visible enemy wins over a farther
  // one.
  if (!found && attacked) found = ActorSearch::GetNearestEnemy(enemies, transform(), AttackedSearchBound);
  return found;
}

// Not a pure query: it stores the target it finds.
bool Monster::CheckStandByFinish() {
  target = GetPriorityTarget();
  return Live(target);
}

// The same three tests, in the same order, decide the next state in AttackFinish. The live test
// has to come first because the last one reads the target's transform.
bool Monster::CheckAttackFinish() {
  if (!Live(target)) return true;
  if (Sqr(transform()->position(), attackPosition) > roamMaxdistance) return true;
  return Sqr(transform()->position(), target->transform()->position()) > priorityAttackRange;
}

// ---- speed and permissions ---------------------------------------------------------------------

void Monster::SetCurrentSpeed(float speed) {
  currentSpeed = speed;
  if (navigationController) navigationController->SetMaxSpeed(finalSpeed());
}

bool Monster::CanMove() const {
  // A restriction value of 0 permits the action, 1 or more forbids it. The const_cast is there
  // because these are const overrides while status() is reached through a non-const monster.
  return AIActor::CanMove() && const_cast<Monster*>(this)->status().GetStatus_Type_Restrict_Move(0) < 1;
}
bool Monster::CanAttack() const {
  return AIActor::CanAttack() && const_cast<Monster*>(this)->status().GetStatus_Type_Restrict_Attack(0) < 1;
}
bool Monster::CanSkill() const {
  return AIActor::CanSkill() && const_cast<Monster*>(this)->status().GetStatus_Type_Restrict_Skill(0) < 1;
}

// StandByTo and FollowTo ask this before they set a path, so a model in the middle of another
// animation starts no new walk either.
bool Monster::CanRotate() const {
  if (!animationController || !_canRotate || !CanMove()) return false;
  const engine::Animator* animator = modelAnimator.Get();
  if (!animator) return true;
  return animator->IsName("Idle") || animator->IsName("Walk") || animator->IsName("Run");
}

// ---- roaming ----------------------------------------------------------------------------------

namespace {

// Stand-by with a roam to a random point near the base after the given wait; the first roam
// and the later ones differ only in that wait.
void StartRoaming(Monster& m, float period) {
  m.state = Monster::State::StandBy;
  m.ResetAITimers();
  m.target = m.GetPriorityTarget();
  // The callbacks run after this call has returned, so they hold a Ref and test it instead of
  // trusting a raw pointer.
  engine::Ref<Monster> self(&m);
  m.standByTimer = m.AIActor::StandByTo(
      &m, period,
      [self] {
        return self
                   ? ActorMovement::GetRandomMovement3D(self->BasePosition, self->transform()->position(),
                                                        self->RoamMaxDistance_FromBase, self->RoamMinDistance)
                   : base::Vector3();
      },
      [self](const base::Vector3& point) {
        if (self) self->StandByTo(point);
      });
}

}  // namespace

void Monster::StandByStart() { StartRoaming(*this, roamStartPeriod); }

// Keeps roaming going: the timer leads to StandByTo, whose arrival callback comes back here for
// the next wait.
void Monster::StandByStart_Again() { StartRoaming(*this, roamPeriod); }

void Monster::StandByTo(const Vector3& pos) {
  // A forced destination is not overwritten by a roam point; the wait is armed again so that
  // roaming resumes later.
  if (navigationController && navigationController->ForcedSetDestination()) {
    if (state == State::StandBy) StandByStart_Again();
    return;
  }
  if (!CanRotate()) return;
  // Roaming has its own speed: a MoveSpeed of 3 with a roamAddSpeed of 2 gives 5, while a chase
  // uses the plain 3.
  SetCurrentSpeed((MonsterData ? MonsterData->MoveSpeed : 0) + static_cast<float>(roamAddSpeed));
  engine::Ref<Monster> self(this);
  SetDestination(pos, [self] {
    if (!self) return;
    self->SetDestinationHear();
    // The state may have changed during the walk. Without this test, a late arrival would pull a
    // chasing or attacking monster back to StandBy, since StartRoaming sets that state.
    if (self->state == State::StandBy) self->StandByStart_Again();
  });
  Rotate(pos, true, nullptr);
}

AIActor::State Monster::StandByFinish() {
  SetRestrictAnimation();
  // A forced walk is finished first: the monster stays in StandBy even with an enemy in sight.
  if (navigationController && navigationController->ForcedSetDestination()) return State::StandBy;
  target = GetPriorityTarget();
  return Live(target) ? State::Follow : State::StandBy;
}

// ---- chasing ----------------------------------------------------------------------------------

void Monster::FollowStart() {
  state = State::Follow;
  if (!target) return;
  ResetAITimers();
  // A monster with no speed enters Follow but gets no chase updates; FollowFinish can still move
  // it to Attack when a target is in range.
  if (!MonsterData || MonsterData->MoveSpeed == 0) return;
  engine::Ref<Monster> self(this);
  followUpdate = AIActor::FollowTo(
      this,
      [self] {
        if (!self) return Vector3();
        // With the target gone, the monster's own position is the goal, so it does not run on to
        // an old spot.
        return Live(self->target) ? self->target->transform()->position() : self->transform()->position();
      },
      [self](const Vector3& point) {
        if (self) self->FollowTo(point);
      });
}

void Monster::FollowTo(const Vector3& pos) {
  if (!CanRotate()) return;
  const bool live = Live(target);
  // Once in range no further path is set; FollowFinish makes the change to Attack.
  if (live && Sqr(transform()->position(), target->transform()->position()) <= priorityAttackRange) return;
  SetCurrentSpeed(MonsterData ? MonsterData->MoveSpeed : 0);
  SetDestination(pos, nullptr);
  Rotate(pos, true, nullptr);
}

AIActor::State Monster::FollowFinish() {
  SetRestrictAnimation();
  if (Live(target)) {
    AIActor* next = GetPriorityTarget();
    if (next) {
      // The nearest enemy may have changed during the chase. If the search finds none, the present
      // target is kept.
      target = next;
      if (Sqr(transform()->position(), next->transform()->position()) <= priorityAttackRange)
        return State::Attack;
    }
  }
  // The leash is measured from the base, and only after the range test, so a target within reach
  // is attacked even beyond it. With a limit of 1000, 30 units away (900) continues the chase and
  // 40 units (1600) ends it.
  if (!target || Sqr(transform()->position(), BasePosition) > roamMaxdistance) return State::StandBy;
  return Live(target) ? State::Follow : State::StandBy;
}

// ---- attack loop ------------------------------------------------------------------------------

bool Monster::WalkBackToGrid(float limit) {
  const engine::PathGrid* grid = engine::PathGrid::Active();
  if (!grid) return false;
  const engine::NearestNode nearest = grid->GetNearest(transform()->position());
  if (!nearest.found || Sqr(transform()->position(), nearest.position) <= limit) return false;
  const Vector3 point = nearest.position;
  // Passing false makes the monster face the grid point it walks to, not its target.
  Rotate(point, false, nullptr);
  engine::Ref<Monster> self(this);
  SetDestination(point, [self] {
    if (!self) return;
    self->SetDestinationHear();
    // Arrival re-enters the attack loop, which is why callers return at once when this function
    // reports true; going on would run a second step beside it.
    self->AttackStep();
  });
  return true;
}

void Monster::AttackStart() {
  state = State::Attack;
  SetDestinationHear();
  // Recorded before any walk back to the grid: CheckAttackFinish and AttackFinish measure the
  // attack's leash from this spot, not from the base.
  attackPosition = transform()->position();
  ResetAITimers();
  target = GetPriorityTarget();
  const bool patterns = MonsterData && !MonsterData->skillData.SkillPatterns.empty();
  if (!normalAttack && !patterns) return;
  if (WalkBackToGrid(0.05f)) return;
  const bool normal =
      prioritySkill && prioritySkill->skillProperty == GameDefine::SkillProperty::NormalAttack;
  if (Live(target) && prioritySkill && (normal ? CanAttack() : CanSkill())) {
    UseSkillAndStartTimer();
    return;
  }
  engine::Ref<Monster> self(this);
  // Armed even without a live target; the AttackStep it runs searches again and ends the loop if
  // there is still none.
  attackInterval = AttackTimer(AttackRetrySeconds, this, [self] {
    if (self) self->AttackStep();
  });
}

std::function<void()> Monster::AttackTo() {
  engine::Ref<Monster> self(this);
  return [self] {
    if (self) self->AttackStep();
  };
}

void Monster::AttackStep() {
  if (WalkBackToGrid(ActorMotionLinks::Get().MapBoundaryOffset())) return;
  target = GetPriorityTarget();
  // No timer is armed here, so the loop stops, and CheckAttackFinish then reports true for the
  // missing target.
  if (!Live(target)) return;
  engine::Ref<Monster> self(this);
  // The raw this serves only the direct calls within this step; the delayed callback uses the Ref.
  // The old timer is disposed first so that two never run side by side.
  const auto retry = [this, self] {
    attackInterval.Dispose();
    attackInterval = AttackTimer(AttackRetrySeconds, this, [self] {
      if (self) self->AttackStep();
    });
  };
  if (modelAnimator && !modelAnimator->IsName("Idle")) {
    retry();
    return;
  }
  // Handled apart because the permission test below reads the skill's property.
  if (!prioritySkill) {
    UseSkillAndStartTimer();
    return;
  }
  const bool normal = prioritySkill->skillProperty == GameDefine::SkillProperty::NormalAttack;
  // Normal attacks and skills are restricted separately: with attacks forbidden and skills
  // allowed, a normal attack waits 0.3 s and tries again, while a skill goes ahead.
  if (normal ? CanAttack() : CanSkill()) {
    UseSkillAndStartTimer();
  } else {
    retry();
  }
}

AIActor::State Monster::AttackFinish() {
  SetRestrictAnimation();
  if (!Live(target)) return State::StandBy;
  // Straying is tested before range, so a monster drawn too far gives up instead of following.
  if (Sqr(transform()->position(), attackPosition) > roamMaxdistance) return State::StandBy;
  if (Sqr(transform()->position(), target->transform()->position()) > priorityAttackRange)
    return State::Follow;
  return State::Attack;
}

// ---- moving and stopping ------------------------------------------------------------------------

void Monster::SetDestination(const Vector3& pos, std::function<void()> onComplete) {
  // A monster that may not move keeps its present path, and onComplete is not called.
  if (!CanMove()) return;
  if (Check3D() && monsterAnimation) monsterAnimation->SetParameters_Move(true);
  if (!navigationController) return;
  navigationController->SetDestination(pos, std::move(onComplete));
  // Needed on each new path because SetDestinationHear leaves the maximum speed at 0.
  navigationController->SetMaxSpeed(finalSpeed());
}

void Monster::SetDestinationHear() {
  // Ordinary stops, such as the one in AttackStart, must not cut a forced walk short.
  if (navigationController && navigationController->ForcedSetDestination()) return;
  if (Check3D() && monsterAnimation) monsterAnimation->SetParameters_Move(false);
  if (!navigationController) return;
  navigationController->SetDestinationHear();
  navigationController->SetMaxSpeed(0);
}

// ---- turning ------------------------------------------------------------------------------------

void Monster::Rotate(const Vector3& point, bool checkTarget, std::function<void()> onComplete) {
  // A monster that never turns counts as already facing the point, so the callback still runs.
  if (RotateSpeed() == 0) {
    if (onComplete) onComplete();
    return;
  }
  // With checkTarget set, a live target takes precedence over the point, so a roaming or chasing
  // monster looks at its enemy while it walks.
  const Vector3 toward = checkTarget && Live(target) ? target->transform()->position() : point;
  engine::Transform* fire = Check2D() ? firePos() : nullptr;
  const Vector3 from = fire ? fire->position() : transform()->position();
  Vector3 direction = toward - from;
  // Turning stays on the ground plane: (3, 2, 4) becomes (3, 0, 4), so height differences do not
  // tilt the model.
  direction.y = 0;
  if (!ActorMovement::IsRotate(direction, LastLookAtPoint)) return;
  if (rotationPos) ActorMovement::Rotate(rotationPos.Get(), LastLookAtPoint, RotateSpeed());
  if (Check2D()) {
    if (modelPos) {
      Vector3 scale = modelPos->localScale();
      // A 2D model faces by mirroring: an x of -0.5 gives scale 1, while zero or above gives -1.
      scale.x = LastLookAtPoint.x < 0 ? 1.0f : -1.0f;
      modelPos->SetLocalScale(scale);
    }
    return;
  }
  if (modelPos) modelPos->SetLocalScale(Vector3(1, 1, 1));
  if (CurrentModelActor && rotationPos) CurrentModelActor->transform()->SetRotation(rotationPos->rotation());
  if (onComplete) onComplete();
}

// ---- forces -----------------------------------------------------------------------------------

void Monster::BeAppliedPushForce(float power, const Vector3& direction) {
  // The test scene's panel sets the strength, whatever came in and whatever the data resists.
  if (MonsterTestSceneLink* test = MonsterTestSceneLink::Active()) {
    AIActor::BeAppliedPushForce(test->PushPower(), direction);
    return;
  }
  const float resist = MonsterData ? MonsterData->ResistPush : 0;
  // Full resistance ends here, which also keeps the factor below from turning negative and
  // reversing the push. A resistance of 0.25 turns a power of 8 into 6.
  if (resist >= 1) return;
  AIActor::BeAppliedPushForce((1 - resist) * power, direction);
}

void Monster::BeAppliedHorizontalForce(float power, const Vector3& direction) {
  // The test scene's panel sets the strength, whatever came in and whatever the data resists.
  if (MonsterTestSceneLink* test = MonsterTestSceneLink::Active()) {
    AIActor::BeAppliedHorizontalForce(test->HorizontalPower(), direction);
    return;
  }
  const float resist = MonsterData ? MonsterData->ResistShakeHorizontal : 0;
  // Shakes have their own resistance for each axis, so a monster can ignore one and still take the
  // other.
  if (resist >= 1) return;
  AIActor::BeAppliedHorizontalForce((1 - resist) * power, direction);
}

void Monster::BeAppliedVerticalForce(float power, const Vector3& direction) {
  // The test scene's panel sets the strength, whatever came in and whatever the data resists.
  if (MonsterTestSceneLink* test = MonsterTestSceneLink::Active()) {
    AIActor::BeAppliedVerticalForce(test->VerticalPower(), direction);
    return;
  }
  const float resist = MonsterData ? MonsterData->ResistShakeVertical : 0;
  if (resist >= 1) return;
  AIActor::BeAppliedVerticalForce((1 - resist) * power, direction);
}

// ---- trigger volumes ----------------------------------------------------------------------------

void Monster::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  // Each collider is held once, however often its entry is reported.
  for (const auto& known : CurrentTriggerColliders) {
    if (known.Get() == other) return;
  }
  CurrentTriggerColliders.emplace_back(other);
}

void Monster::OnTriggerExit(engine::Collider* other) {
  // Also clears entries whose collider no longer exists, since those may never report an exit.
  std::erase_if(CurrentTriggerColliders, [other](const engine::Ref<engine::Collider>& known) {
    return !known || known.Get() == other;
  });
}

}  // namespace halvane
