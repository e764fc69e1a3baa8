#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/Data_PositionDirection.h"
#include "engine/Component.h"

// What the actors' network calls ask of the skill caster and the shot subsystems, which sit
// above the actors: spawning a skill's hit volume, casting a skill without its animation and
// firing a placement grid. With no link registered the calls arrive and change nothing.
namespace halvane {

class AIActor;
struct Data_Skill;

class ActorNetworkSkillLink {
 public:
  virtual ~ActorNetworkSkillLink() = default;
  // The caster's hit volume of the skill with its action effect, started at once.
  virtual void SpawnActionTriggerAttack(AIActor& caster, const Data_Skill& skill) = 0;
  // The cast without animation and without cool-down.
  virtual void UseSkill_ForceWithoutAnim(AIActor& caster, const Data_Skill& skill) = 0;
  // The owner's shot controller fires the grid at the target; false when it has none.
  virtual bool FireGrid(AIActor& owner, const Data_Skill& skill, const PlacementGrid& grid,
                        AIActor* target) = 0;
  // The stage's self-shooter fires the grid from a point facing a direction.
  virtual void SelfShot(AIActor& owner, const base::Vector3& position, const base::Vector3& forward,
                        const Data_Skill& skill, const PlacementGrid& grid, AIActor* target) = 0;
};

// The state-smoothing component of a networked actor, as the actors know it: they find it on
// their object when they wake, switch it on when the room creates them and off when they are
// reset. The real-time layer derives its smoothing component from this.
class ActorSmoothingLink : public engine::Component {};

struct ActorNetworkLinks {
  static inline ActorNetworkSkillLink* skills = nullptr;
};

// A pooled effect named by a remote call: a plain template name (letters, digits, '_' and '-',
// at most 64), never a path.
bool IsPlainEffectKey(std::string_view key);

}  // namespace halvane
