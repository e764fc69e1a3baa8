#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/skills/AnimationEvent.h"
#include "engine/animation/Animator.h"

namespace halvane {

// Pairs of (base clip, replacement) of an override controller; a replacement is assigned by
// the base clip's name to the first pair of that name, and an unknown name changes nothing.
class AnimationClipOverrides {
 public:
  explicit AnimationClipOverrides(size_t capacity) { pairs.reserve(capacity); }
  std::vector<std::pair<engine::AnimationClip, std::optional<engine::AnimationClip>>> pairs;

  const engine::AnimationClip* Get(std::string_view name) const;
  void Set(std::string_view name, engine::AnimationClip clip);
};

// The hero's animator contract: the parameter setters behind the model guards, the state
// questions, unscaled time for close-ups and clip replacement per skill slot.
class PlayerModelAnimationController : public ModelAnimationController {
 public:
  static constexpr const char* SkillAnimationKey = "HeroSkillAnimation_";

  std::vector<std::string> validParameters;
  bool IsAnimatorUnscaled = false;
  std::unique_ptr<AnimationClipOverrides> clipOverrides;
  // Kept by templates; nothing reads it.
  std::string animationClip;

  void Awake() override;
  // The new model's animator, its event manager and its parameter names.
  void Init(engine::Animator* modelAnimator, AIActor* actor) override;

  void SetParameters_Move(bool on) override;
  void SetParameters_Die(bool on) override;
  void SetParameters_Dash(bool on);
  void SetParameters_Attack();
  void SetParameters_ClawAttack();
  void SetParameters_Hit() override;
  bool CheckCurrentAnimation(std::string_view name) const;
  std::string CurrentAnimation() const override;

  void SetAnimatorUnscaled(bool on);

  // Clip replacement: the override list over the animator's clips; a skill slot's clip swapped
  // for another, the slot's clip name kept in the user data.
  void SetAnimtorController();
  static bool CheckAnimationClips(const std::vector<engine::AnimationClip>& clips, std::string_view name);
  void SetMotion(int32_t index, const engine::AnimationClip& clip);
};

}  // namespace halvane
