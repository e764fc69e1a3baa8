#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/DateTime.h"
#include "battle/stats/SkillRecords.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"

namespace halvane {

class AIActor;

// One caster's running skill close-up: its end timer and the game time it ends at. Pausing
// disposes the record, which keeps the whole time that was left, so a resumed close-up runs
// exactly what remained (75 s stay 75 s, 0.4 s stay 0.4 s).
class SkillDirectingData {
 public:
  engine::Ref<AIActor> actor;
  std::shared_ptr<const Data_Skill> skill;
  engine::Subscription timer;
  std::vector<engine::Tween> mapTweener;
  base::DateTime endTime;
  // The time left when disposed: whole seconds, and exact.
  int64_t leftSec = 0;
  double leftTime = 0;

  SkillDirectingData() = default;
  SkillDirectingData(AIActor* caster, std::shared_ptr<const Data_Skill> shown);

  void SetTimer(engine::Subscription handle) { timer = std::move(handle); }
  void SetEndTime(base::DateTime time) { endTime = time; }
  // Keeps the time left until endTime (none once passed) and ends the timer.
  void Dispose();
  // Moves endTime to now plus what was left, and answers it in seconds.
  float GetRemainTime();
  // The caster's effects of this skill on real time (true) or game time.
  void StartUnscaled(bool on);
};

}  // namespace halvane
