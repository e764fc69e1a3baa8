#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"

// What the actors' network calls ask of the skill caster and the shot subsystems, which sit
// above the actors: spawning a skill's hit volume, casting a skill without its animation and
// firing a placement grid. With no link registered the calls arrive and change nothing.
namespace halvane {

class AIActor;
struct Data_Skill;

// One placement of a launched skill: where its shot appears and turns, where its bullet starts
// and flies, and the point aimed at.
struct PositionDirection {
  base::Vector3 shotPosition;
  base::Quaternion shotRotation = base::Quaternion::identity();
  base::Vector3 bulletPosition;
  base::Vector3 bulletDirection;
  base::Vector3 targetPos;
  bool operator==(const PositionDirection&) const = default;
};
// Shots by bullets.
using PlacementGrid = std::vector<std::vector<PositionDirection>>;

// The grid as the text the launch call carries, and back. Reading is bounded: text over
// kMaxGridText bytes, more than kMaxGridCells placements, nesting deeper than the grid's own,
// or any value of the wrong shape gives none.
inline constexpr size_t kMaxGridText = 64 * 1024;
inline constexpr size_t kMaxGridCells = 256;
std::string WritePlacementGrid(const PlacementGrid& grid);
std::optional<PlacementGrid> ReadPlacementGrid(std::string_view text);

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

struct ActorNetworkLinks {
  static inline ActorNetworkSkillLink* skills = nullptr;
};

// A pooled effect named by a remote call: a plain template name (letters, digits, '_' and '-',
// at most 64), never a path.
bool IsPlainEffectKey(std::string_view key);

}  // namespace halvane
