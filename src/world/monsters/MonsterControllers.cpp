#include "world/monsters/MonsterControllers.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "world/monsters/Monster.h"

namespace halvane {

namespace {

// A cool time of -99 marks a skill that can never be used.
bool NeverUsable(const Data_Skill& skill) { return std::fabs(skill.coolTime + 99) < 0.1f; }

}  // namespace

// ---- skill caster ---------------------------------------------------------------------------

void MonsterSkillController::Init(AIActor* owner, bool /*force*/) {
  // Every set-up starts from the monster's own data, whatever an earlier life left.
  SkillController::Init(owner, true);
  auto* monster = dynamic_cast<Monster*>(owner);
  AnimationController = owner ? owner->animationController.Get() : nullptr;
  monsterData = monster && monster->MonsterData ? std::shared_ptr<const MonsterSkillDataSet>(
                                                      monster->MonsterData, &monster->MonsterData->skillData)
                                                : nullptr;
  CanFireSkill = false;
  Init_SkillCoolTimer();
  std::vector<int32_t> keys;
  for (const auto& entry : SkillCoolTimer) keys.push_back(entry.first);
  for (int32_t key : keys) SkillCoolTimer[key] = NeverUsed;
  if (monster && monster->normalAttack) {
    const Data_MonsterSkill& normal = *monster->normalAttack;
    if (NeverUsable(normal)) {
      if (SkillCoolTimer.contains(normal.index)) SetSkillOnCoolTime(normal.index);
    } else if (monsterData) {
      for (const auto& pattern : monsterData->SkillPatterns) {
        if (pattern && SkillCoolTimer.contains(pattern->index)) SetSkillOnCoolTime(pattern->index);
      }
    }
  }
  CanFireSkill = true;
}

// ---- animation controller -------------------------------------------------------------------

void MonsterModelAnimationController::Awake() { aiActor = GetComponent<Monster>(); }

void MonsterModelAnimationController::Init(engine::Animator* modelAnimator) { animator = modelAnimator; }

void MonsterModelAnimationController::SetBool(std::string_view name, bool on) {
  if (animator && animator->HasParameter(name)) animator->SetBool(name, on);
}

void MonsterModelAnimationController::SetParameters_Hit() {
  if (animator && animator->HasParameter(HitParameter)) animator->SetTrigger(HitParameter);
}

void MonsterModelAnimationController::SetParameters_Move(bool on) { SetBool(MoveParameter, on); }

void MonsterModelAnimationController::SetParameters_Die(bool on) { SetBool(DieParameter, on); }

bool MonsterModelAnimationController::CheckCurrentAnimation(std::string_view name) const {
  return animator && animator->currentStateName() == name;
}

}  // namespace halvane
