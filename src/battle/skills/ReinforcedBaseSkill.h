#pragma once

#include <cstdint>
#include <memory>

#include "battle/stats/SkillRecords.h"

namespace halvane {

// A skill riding on a hero's normal attacks: due at every MaxCount-th attack, cast MaxUseSkillCount
// times (for ever when that is -1), either in place of the normal shot or after it.
//
// Its gimmick values are [times cast (-1: for ever), mode (0: instead of the normal shot, else
// after it), period in normal attacks].
class ReinforcedBaseSkill {
 public:
  std::shared_ptr<const Data_Skill> skill;
  int32_t CurrentCount = 1;
  int32_t MaxCount = 1;
  int32_t CurrentUseSkillCount = 0;
  int32_t MaxUseSkillCount = -1;
  bool IsLoop = false;
  bool IsInsteadBase = false;

  // Registers the skill: first turns the record's own gimmick type to None, so that casting it
  // later (or using the same record again) is an ordinary cast of its property rather than a
  // second registration. None when the gimmick values are fewer than three or not all whole
  // numbers (the gimmick type has been turned all the same).
  static std::shared_ptr<ReinforcedBaseSkill> Create(const std::shared_ptr<const Data_Skill>& skill);
};

}  // namespace halvane
