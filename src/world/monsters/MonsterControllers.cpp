#include "world/monsters/MonsterControllers.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterStageLink.h"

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

bool MonsterSkillController::CanFire(const Data_Skill& skill) {
  const auto it = SkillCoolTimer.find(skill.index);
  if (it == SkillCoolTimer.end()) return false;
  if (NeverUsable(skill)) return false;
  const bool pacific = MonsterStageLinks::stage && MonsterStageLinks::stage->IsPacific();
  return Elapsed(it->second) > skill.totalCoolTime(1) && !pacific;
}

namespace {

// The dispatch's monster form takes a monster record; any other record is cast as its copy.
SkillController::MonsterSkillPtr AsMonsterSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return nullptr;
  if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) return monster;
  return std::make_shared<const Data_MonsterSkill>(*skill);
}

}  // namespace

bool MonsterSkillController::UseSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill || !CanFireSkill) return false;
  const auto entry = SkillCoolTimer.find(skill->index);
  const double before = entry == SkillCoolTimer.end() ? NeverUsed : entry->second;
  TrySkill(AsMonsterSkill(skill));
  // The guarded use marks the entry exactly when it casts.
  const auto after = SkillCoolTimer.find(skill->index);
  return after != SkillCoolTimer.end() && (entry == SkillCoolTimer.end() || after->second != before);
}

void MonsterSkillController::UseSkill_Force(const std::shared_ptr<const Data_Skill>& skill, int32_t entry) {
  if (!skill) return;
  SkillController::UseSkill_Force(AsMonsterSkill(skill), entry);
}

std::shared_ptr<Data_Skill> MonsterSkillController::GetPatternSkill(int32_t patternIndex,
                                                                    int32_t skillIndex) {
  // Patterns keep their row position as index even when a malformed one before them was left
  // out, so the pattern is found by its index rather than by its place in the list.
  if (monsterData) {
    for (const auto& pattern : monsterData->SkillPatterns) {
      if (!pattern || pattern->index != patternIndex + 1) continue;
      if (skillIndex >= 0 && static_cast<size_t>(skillIndex) < pattern->SkillDatas.size())
        return pattern->SkillDatas[skillIndex];
      break;
    }
  }
  GameUtils::Error(base::Format("MonsterSkillController GetPatternSkill: no step {1} of pattern {0}",
                                patternIndex, skillIndex));
  return nullptr;
}

// ---- animation controller -------------------------------------------------------------------

void MonsterModelAnimationController::Awake() {
  ModelAnimationController::Awake();
  aiActor = GetComponent<Monster>();
}

void MonsterModelAnimationController::Init(engine::Animator* modelAnimator) {
  ModelAnimationController::Init(modelAnimator, aiActor.Get());
}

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
