#pragma once

// What the skill casts ask of the firing patterns, which sit above the skills: an actor's own
// pattern (laid out for a skill and a target, or from a given point and card collection, then
// fired, with its guide lines) and the stage's self shots, one-off patterns from the pool. The
// shots subsystem implements both; the stage's self-shot manager registers itself in the slot
// while it runs. No pattern or no manager: the projectile part of a cast is logged and skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/Data_PositionDirection.h"

namespace halvane {

class AIActor;
struct Data_Skill;

class SkillShotPattern {
 public:
  virtual ~SkillShotPattern() = default;
  // Cards from the skill's ShotCollection, aimed from the owner's fire position; the grid is
  // also kept as the pattern's own.
  virtual PlacementGrid InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                  AIActor* target) = 0;
  // Appear point and aim given, cards from the collection.
  virtual PlacementGrid InitTypes_FromCollection(AIActor* owner, const base::Vector3& fromPos,
                                                 const base::Vector3& fromAngle,
                                                 std::shared_ptr<const Data_Skill> skill,
                                                 const std::vector<int32_t>& collection, AIActor* target) = 0;
  virtual void ChangePositionDirections(PlacementGrid grid) = 0;
  // Fires the grid; onComplete runs once when the last shot has started and its last bullet left.
  virtual void Fire(const PlacementGrid& grid, std::function<void()> onComplete) = 0;
  virtual void DrawGuidLines() = 0;
  virtual void RemoveGuideLines() = 0;
};

class SkillSelfShotLink {
 public:
  virtual ~SkillSelfShotLink() = default;
  // Fires the collection's pattern from a point toward a direction; a statusEffectID other than
  // "" and "0" overrides the skill's status effect on the new projectiles.
  virtual void Init(AIActor* owner, const base::Vector3& fromPos, const base::Vector3& fromAngle,
                    std::shared_ptr<const Data_Skill> skill, const std::vector<int32_t>& collection,
                    AIActor* target, const std::string& statusEffectID) = 0;
  // Fires a ready grid with the skill's own collection.
  virtual void Init_Only(AIActor* owner, const base::Vector3& fromPos, const base::Vector3& fromAngle,
                         std::shared_ptr<const Data_Skill> skill, const PlacementGrid& grid,
                         AIActor* target) = 0;
  // Fires the skill's own pattern aimed from the owner's fire position.
  virtual void Init(AIActor* owner, std::shared_ptr<const Data_Skill> skill, AIActor* target) = 0;
  // Takes and lays out a pattern without firing it.
  virtual SkillShotPattern* Init_ShotController(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                                AIActor* target) = 0;
  virtual void Fire_ShotController(SkillShotPattern* pattern, const PlacementGrid& grid) = 0;
  virtual void DrawFireLine_ShotController(SkillShotPattern* pattern) = 0;
};

struct SkillShotLinks {
  static inline SkillSelfShotLink* selfShots = nullptr;
};

}  // namespace halvane
