#pragma once

#include <cstdint>
#include <string_view>

#include "battle/actors/ActorModelLinks.h"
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
  // Stores the monster, its animation controller and data, rebuilds the cool-down table (all
  // ready), then, with a normal attack: a never-usable attack (cool time -99) starts its own
  // cool-down now, a usable one starts every pattern's, so patterns first come one cool time
  // after the spawn. Without a normal attack the patterns are ready at once.
  void Init(AIActor* owner, bool force) override;
};

// The monster's shot controller: the projectiles of its skills go through it; the monster
// resets it at every set-up and clean-up.
class MonsterShotController : public ShotControllerLink {
 public:
  // Drops what the last life left (pending completions, guide lines).
  void Init_OnComplete() { ++resets_; }
  void RemoveGuideLines() {}
  int32_t resetCount() const { return resets_; }

 private:
  int32_t resets_ = 0;
};

// The monster's animator contract over its model's animator, with the monster on the same
// object as its actor.
class MonsterModelAnimationController : public ModelAnimationControllerLink {
 public:
  static constexpr std::string_view MoveParameter = "Move";
  static constexpr std::string_view DieParameter = "Die";
  static constexpr std::string_view HitParameter = "Hit";

  engine::Ref<Monster> aiActor;
  engine::Ref<engine::Animator> animator;

  void Awake() override;
  // The animator of a freshly loaded model.
  void Init(engine::Animator* modelAnimator);
  void SetParameters_Hit() override;
  void SetParameters_Move(bool on) override;
  void SetParameters_Die(bool on);
  // The animator is playing the named state.
  bool CheckCurrentAnimation(std::string_view name) const;

 private:
  // Parameters the model's controller lacks are left alone.
  void SetBool(std::string_view name, bool on);
};

}  // namespace halvane
