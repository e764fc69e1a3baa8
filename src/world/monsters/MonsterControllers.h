#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "battle/actors/ActorModelLinks.h"
#include "battle/shots/ShotController.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillController.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}  // namespace engine

namespace halvane {

class AIActor;
class Monster;

// The monster's skill caster: a skill caster whose cool-down table is rebuilt for the monster's
// normal attack and patterns at every set-up.
class MonsterSkillController : public SkillController {
 public:
  // Ready when strictly more than its level-1 cool time has passed since its entry's mark, it
  // is not a never-usable skill (-99) and the room is no safe zone.
  bool CanFire(const Data_Skill& skill) override;
  // The guarded use, through the skills' dispatch in its monster form: only while the caster
  // may fire, with a cool-down entry (else an error line), when it can fire and the model can
  // play its clip; then the entry is marked and the skill cast (hit volumes, projectiles,
  // support, summon, movement). False when it was not used.
  bool UseSkill(const std::shared_ptr<const Data_Skill>& skill);
  // A pattern step: no test; marks cool-down entry `entry` (the pattern's) and casts the step
  // through the same dispatch.
  void UseSkill_Force(const std::shared_ptr<const Data_Skill>& skill, int32_t entry);
  // Step skillIndex of the 0-based pattern patternIndex of the monster's patterns; none, with
  // an error line, for an index out of range.
  std::shared_ptr<Data_Skill> GetPatternSkill(int32_t patternIndex, int32_t skillIndex) override;
  // Debug access to the cool-down table.
  base::OrderedMap<int32_t, double>& SkillCoolTimer_Test() { return SkillCoolTimer; }

  // Stores the monster, its animation controller and data, rebuilds the cool-down table (all
  // ready), then, with a normal attack: a never-usable attack (cool time -99) starts its own
  // cool-down now, a usable one starts every pattern's, so patterns first come one cool time
  // after the spawn. Without a normal attack the patterns are ready at once.
  void Init(AIActor* owner, bool force) override;
};

// The monster's animator contract: the model animator contract of every character, bound to the
// monster on its own object. Binding a model's animator gives that animator's object the
// animation-event receiver the skill clips call, which becomes the monster's.
class MonsterModelAnimationController : public ModelAnimationController {
 public:
  static constexpr std::string_view MoveParameter = "Move";
  static constexpr std::string_view DieParameter = "Die";
  static constexpr std::string_view HitParameter = "Hit";

  void Awake() override;
  using ModelAnimationController::Init;
  // The animator of a freshly loaded model (none: the monster has no animated model).
  void Init(engine::Animator* modelAnimator);
  void SetParameters_Hit() override;
  void SetParameters_Move(bool on) override;
  void SetParameters_Die(bool on) override;
  // The animator is playing the named state.
  bool CheckCurrentAnimation(std::string_view name) const;

 private:
  // Parameters the model's controller lacks are left alone.
  void SetBool(std::string_view name, bool on);
};

}  // namespace halvane
