#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/GameDefine.h"
#include "engine/physics/Bounds.h"

namespace engine {
class GameObject;
}

// What the actors' forces, jumps, searches, tint and avoidance ask of the stage, the monsters
// and the presentation beyond ActorLinks. Every question has the stage's default answer, so
// an empty slot plays like a stage with its default values, no stage box, no tile objects and all
// effects shown.
namespace halvane {

class AIActor;

class ActorMotionLink {
 public:
  virtual ~ActorMotionLink() = default;
  // Squared off-grid distance of a charge and the margin round the stage box for pushes.
  virtual float MapBoundaryOffset() const { return 4; }
  virtual float ActorGravity() const { return 85; }
  // The actor's scale at the maximum height, and that height.
  virtual float ActorMaxHeightSize() const { return 1.5f; }
  virtual float Height_ActorMaxSize() const { return 13; }
  virtual float GroundY() const { return 0.01f; }
  // The camera tilt of the 2D view, in degrees.
  virtual float AngleOf2D() const { return 0; }
  // The bounds of the stage's box; none while no stage is loaded.
  virtual std::optional<engine::Bounds> StageBox() const { return std::nullopt; }
  // The monster grade of a monster actor; none for every other actor.
  virtual std::optional<GameDefine::MonsterGrade> GetMonsterGrade(const AIActor& /*actor*/) const {
    return std::nullopt;
  }
  // The object is a tile object of the map (its tile component is on the object).
  virtual bool IsTileObject(const engine::GameObject& /*object*/) const { return false; }
  // The graphics switches of minor effects (flashes) and hit effects.
  virtual bool CantShowETCEffect() const { return false; }
  virtual bool CantShowHitEffect() const { return false; }
};

// The knock-back powers of a skill hit (the skill row's push, sideways and along-line powers).
struct SkillForcePowers {
  float Power_Push = 0;
  float Power_Horizontal = 0;
  float Power_Vertical = 0;
};

// A live skill effect as the actor's registry sees it; the skills' particle implements it.
class ActorSkillParticle {
 public:
  virtual ~ActorSkillParticle() = default;
  // The skill key of the effect's skill; none for an effect without a skill.
  virtual std::optional<std::string> SkillKey() const = 0;
  virtual void SetParticleUnscaled(bool unscaled) = 0;
};

struct ActorMotionLinks {
  static inline ActorMotionLink* motion = nullptr;
  // The registered link, or the stage defaults.
  static const ActorMotionLink& Get() {
    static const ActorMotionLink defaults;
    return motion ? *motion : defaults;
  }
};

}  // namespace halvane
