/*
 * Carries a close-up's remaining time across a pause: Dispose turns endTime into a duration, and
 * GetRemainTime turns that duration back into an end time, so Dispose must run first.
 */
#include "presentation/SkillDirectingData.h"

#include <algorithm>
#include <utility>

#include "battle/actors/AIActor.h"
#include "core/GameUtilsTime.h"

namespace halvane {

SkillDirectingData::SkillDirectingData(AIActor* caster, std::shared_ptr<const Data_Skill> shown)
    : actor(caster), skill(std::move(shown)) {}

void SkillDirectingData::Dispose() {
  leftTime = std::max(0.0, (endTime - GameUtils::GetGameTime()).TotalSeconds());
  // The cast cuts off the fraction: 0.4 s left gives 0 here, while leftTime keeps 0.4.
  leftSec = static_cast<int64_t>(leftTime);
  timer.Dispose();
}

float SkillDirectingData::GetRemainTime() {
  // With nothing left, endTime stays as it was and the answer is 0.
  if (leftTime > 0) endTime = GameUtils::GetGameTime().AddSeconds(leftTime);
  return static_cast<float>(leftTime);
}

void SkillDirectingData::StartUnscaled(bool on) {
  if (AIActor* caster = actor.Get(); caster && skill) caster->SetParticleUnscaled(skill->key, on);
}

}  // namespace halvane
