#pragma once

// Recording stand-ins of what the skill casters ask of the hero actor and the stage, and a
// scope that registers them for one test.
#include <map>
#include <optional>
#include <vector>

#include "battle/skills/SkillLinks.h"

namespace halvane::testing {

struct RecordingSkillHero : SkillHeroLink {
  std::map<const AIActor*, RecordPtr<MSP_Costume>> costumes;
  mutable int reads = 0;
  RecordPtr<MSP_Costume> CostumeData(const AIActor* hero) const override {
    ++reads;
    const auto it = costumes.find(hero);
    return it == costumes.end() ? nullptr : it->second;
  }
};

struct RecordingSkillStage : SkillStageLink {
  std::optional<std::vector<SkillCoolTimeEntry>> frozen;
  std::optional<std::vector<SkillCoolTimeEntry>> GetPlayerRemainCoolTimes() const override { return frozen; }
  bool autoReset = false;
  bool AutoResetSkillCoolTimer() const override { return autoReset; }
};

class ScopedSkillLinks {
 public:
  ScopedSkillLinks() : hero_(SkillLinks::hero), stage_(SkillLinks::stage) {
    SkillLinks::hero = &hero;
    SkillLinks::stage = &stage;
  }
  ~ScopedSkillLinks() {
    SkillLinks::hero = hero_;
    SkillLinks::stage = stage_;
  }
  ScopedSkillLinks(const ScopedSkillLinks&) = delete;
  ScopedSkillLinks& operator=(const ScopedSkillLinks&) = delete;

  RecordingSkillHero hero;
  RecordingSkillStage stage;

 private:
  SkillHeroLink* hero_;
  SkillStageLink* stage_;
};

}  // namespace halvane::testing
