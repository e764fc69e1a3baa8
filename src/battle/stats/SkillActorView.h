#pragma once

#include <vector>

#include "base/Vector3.h"
#include "common/GameDefine.h"

namespace halvane {

// What the skill look-ups read of a combat actor: its sides, kind, health and place. The combat
// actors implement it; the views it lists live as long as the call that reads them.
class SkillActorView {
 public:
  virtual ~SkillActorView() = default;
  virtual std::vector<SkillActorView*> GetAllEnemies() const = 0;
  virtual std::vector<SkillActorView*> GetAllAllies() const = 0;
  virtual GameDefine::AiActorType actorType() const = 0;
  virtual float hp() const = 0;
  virtual float maxHp() const = 0;
  virtual base::Vector3 position() const = 0;
};

}  // namespace halvane
