// The monster's choice of its next skill and the pattern steps of its attack loop.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "platform/CrashReporter.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

// A cool time of -99 marks a skill that can never be used.
bool NeverUsable(const Data_Skill& skill) { return std::fabs(skill.coolTime + 99) < 0.1f; }

// Gives GetPrioritySkill an empty list that lives as long as the program, so its reference stays
// valid when the monster has no MonsterData.
const std::vector<std::shared_ptr<Data_SkillPattern>>& NoPatterns() {
  static const std::vector<std::shared_ptr<Data_SkillPattern>> none;
  return none;
}

}  // namespace

// Returns the squared distance (an AttackDistance of 3 gives 9), so priorityAttackRange has to be
// compared with squared distances.
float Monster::GetRange(const Data_Skill& skill) { return skill.AttackDistance * skill.AttackDistance; }

// Weighs the controller's choice among the patterns against the normal attack. Without patterns
// the normal attack is returned untested, even with the never-usable cool time. The result may be
// null, which UpdatePrioritySkill handles.
std::shared_ptr<Data_Skill> Monster::GetPrioritySkill() {
  const auto& patterns = MonsterData ? MonsterData->skillData.SkillPatterns : NoPatterns();
  if (patterns.empty()) return normalAttack;
  const bool normalUsable = normalAttack && !NeverUsable(*normalAttack);
  std::shared_ptr<Data_Skill> choice =
      monsterSkillController ? monsterSkillController->GetPrioritySkill(patterns) : nullptr;
  if (!normalAttack) return choice;
  if (!choice) return normalUsable ? normalAttack : nullptr;
  // Both candidates exist here; the normal attack wins only if it is usable and the controller's
  // comparison favours it.
  if (normalUsable && monsterSkillController &&
      monsterSkillController->CompareCoolTimes(*normalAttack, *choice))
    return normalAttack;
  return choice;
}

// When nothing can be chosen, the previous prioritySkill, range and delay stay as they were.
void Monster::UpdatePrioritySkill() {
  std::shared_ptr<Data_Skill> skill = GetPrioritySkill();
  if (!skill) {
    GameUtils::Warning(std::string("스킬 데이터 없음."));
    return;
  }
  prioritySkill = skill->Clone();
  // A newly chosen pattern has to begin at its first step, whatever index the last one stopped at.
  if (dynamic_cast<Data_SkillPattern*>(prioritySkill.get())) patternSkillIndex = 0;
  UpdatePriorityRange();
  UpdatePriorityDelay();
}

void Monster::UpdatePriorityDelay() {
  if (!prioritySkill) return;
  double remaining = monsterSkillController ? monsterSkillController->GetSkillRemainCoolTime(*prioritySkill)
                                            : prioritySkill->coolTime;
  // Attack speed shortens the wait of normal attacks only: 2 s remaining at a rate of 0.25 becomes
  // 1.5 s.
  if (prioritySkill->skillProperty == GameDefine::SkillProperty::NormalAttack)
    remaining *= 1 - status().GetStatus_Type_AttackSpeed_Rate(0);
  priorityDelay = static_cast<float>(remaining);
}

void Monster::UpdatePriorityRange() {
  if (prioritySkill) priorityAttackRange = GetRange(*prioritySkill);
}

void Monster::TurnToTarget() {
  if (target && CanRotate()) Rotate(target->transform()->position(), false, nullptr);
}

// Callers run this before UpdatePrioritySkill, so that the next choice already sees the new cool
// times.
void Monster::MarkPatternCoolDowns(const Data_SkillPattern& pattern) {
  if (!monsterSkillController || !MonsterData) return;
  monsterSkillController->SetLowPrioritySkillsOnCoolTime(MonsterData->skillData.SkillPatterns,
                                                         pattern.SkillPriority);
  monsterSkillController->SetSkillOnCoolTime(0);
}

// Returns true only while the current pattern has another step to come; UseSkillAndStartTimer then
// waits that step's own delay. A plain skill, a finished pattern and every early exit return
// false.
bool Monster::UsePrioritySkill() {
  // Leaves prioritySkill and patternSkillIndex untouched, so the same step is tried again on the
  // next call.
  if (animationEventManager && animationEventManager->IsSkillAnimating()) return false;
  if (!prioritySkill) {
    if (MonsterStageLinks::RunningStageType() != GameDefine::StageType::DemoPlay) {
      const std::string text = "prioritySkill is Null, Monster Name : " + Key;
      if (AppSwitch::IsLog()) {
        GameUtils::Error(text);
      } else {
        platform::CrashReporter::Instance().SetCustomKey("UsePrioritySkill", text);
      }
    }
    return false;
  }
  auto pattern = std::dynamic_pointer_cast<Data_SkillPattern>(prioritySkill);
  if (!pattern) {
    TurnToTarget();
    if (monsterSkillController) monsterSkillController->UseSkill(prioritySkill);
    UpdatePrioritySkill();
    return false;
  }
  if (!MonsterData || MonsterData->skillData.SkillPatterns.empty() || !monsterSkillController) return false;
  const int32_t steps = static_cast<int32_t>(pattern->SkillDatas.size());
  // The step's roll; a failed one moves on to the next step, which is cast without a roll.
  if (patternSkillIndex >= 0 && static_cast<size_t>(patternSkillIndex) < pattern->SkillStartChance.size() &&
      !GameUtils::RandomBoolFromPercent(pattern->SkillStartChance[patternSkillIndex])) {
    // With three steps, a failed roll at index 1 casts index 2 at once; a failed roll at index 2
    // reaches 3, so nothing is cast and a new skill is chosen.
    ++patternSkillIndex;
    if (patternSkillIndex >= steps) {
      patternSkillIndex = 0;
      TurnToTarget();
      MarkPatternCoolDowns(*pattern);
      UpdatePrioritySkill();
      return false;
    }
  }
  if (patternSkillIndex == 0) TurnToTarget();
  // The pattern's index counts from 1 and the lookup from 0, while UseSkill_Force takes the index
  // unchanged. A missing step casts nothing, but the index still advances, so the pattern cannot
  // stall on it.
  if (std::shared_ptr<Data_Skill> step =
          monsterSkillController->GetPatternSkill(pattern->index - 1, patternSkillIndex))
    monsterSkillController->UseSkill_Force(step->Clone(), pattern->index);
  MarkPatternCoolDowns(*pattern);
  ++patternSkillIndex;
  if (patternSkillIndex < steps) return true;
  patternSkillIndex = 0;
  UpdatePrioritySkill();
  return false;
}

void Monster::UseSkillAndStartTimer() {
  const bool more = UsePrioritySkill();
  // Read after UsePrioritySkill, which may have chosen another skill and refreshed priorityDelay.
  float delay = totalPriorityDelay();
  if (more) {
    auto pattern = std::dynamic_pointer_cast<Data_SkillPattern>(prioritySkill);
    if (pattern && patternSkillIndex >= 0 &&
        static_cast<size_t>(patternSkillIndex) < pattern->SkillStartDelay.size()) {
      // The index has already advanced: after casting step 0 this reads SkillStartDelay[1], the
      // wait before step 1.
      delay = pattern->SkillStartDelay[patternSkillIndex];
    } else {
      // A pattern row without the delay of the step to come still keeps the loop going.
      GameUtils::Error(
          base::Format("Monster {0}: pattern {1} has no start delay for step {2}; retried in {3} s", Key,
                       pattern ? pattern->index : 0, patternSkillIndex, AttackRetrySeconds));
      delay = AttackRetrySeconds;
    }
  }
  engine::Ref<Monster> self(this);
  // The old timer goes first, so that only one attack step is pending at a time.
  attackInterval.Dispose();
  attackInterval = AttackTimer(delay, this, [self] {
    if (self) self->AttackStep();
  });
  // Counts passes through this loop for a raid boss, including those where no skill was cast.
  if (monsterGrade == MonsterGrade::RaidBoss && MonsterStageLinks::stage) {
    if (auto stage = MonsterStageLinks::stage->RunningStageData()) ++stage->stageCustomValue_Int;
  }
}

// ---- debug hooks ----------------------------------------------------------------------------------

void Monster::Test_SkillPattern() {
  GameUtils::Log("스킬패턴 테스트 시작");
  // Timers and AI are stopped first, so that steps come from Test_UseNextSkill and not from the
  // attack loop.
  ResetAITimers();
  EnableAIAgent(false);
  if (monsterSkillController) monsterSkillController->Init(this, true);
  UpdatePrioritySkill();
  if (!MonsterData) return;
  // This writes into the monster's own pattern data, so the changed chances outlast the current
  // choice.
  for (const auto& pattern : MonsterData->skillData.SkillPatterns) {
    if (pattern) std::fill(pattern->SkillStartChance.begin(), pattern->SkillStartChance.end(), 1.0f);
  }
  // The chosen pattern is a copy: it rolls like the others.
  if (auto chosen = std::dynamic_pointer_cast<Data_SkillPattern>(prioritySkill))
    std::fill(chosen->SkillStartChance.begin(), chosen->SkillStartChance.end(), 1.0f);
}

void Monster::Test_UseNextSkill() {
  // The key is taken beforehand because UsePrioritySkill may replace prioritySkill.
  const std::string key = prioritySkill ? prioritySkill->key : std::string();
  const bool more = UsePrioritySkill();
  GameUtils::Log(base::Format("스킬패턴 테스트 : 다음 스킬 사용 {0} / 스킬패턴? {1}", key, more));
}

void Monster::Test_UpdatePrioritySkill() {
  UpdatePrioritySkill();
  UseSkillAndStartTimer();
}

}  // namespace halvane
