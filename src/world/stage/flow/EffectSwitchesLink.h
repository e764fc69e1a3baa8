#pragma once

// The graphics options' effect switches as the running stage answers them to the actors, the
// skills, the shots and the heroes: the effect manager above the stage registers its answers
// (read from the user's saved levels); without it every kind of effect shows.
namespace halvane {

class EffectSwitchesLink {
 public:
  virtual ~EffectSwitchesLink() = default;
  virtual bool CantShowHitEffect() const = 0;
  virtual bool CantShowSkillEffect() const = 0;
  virtual bool CantShowShadow() const = 0;
  virtual bool CantShowETCEffect() const = 0;

  static inline const EffectSwitchesLink* registered = nullptr;

  static bool HitEffectHidden() { return registered && registered->CantShowHitEffect(); }
  static bool SkillEffectHidden() { return registered && registered->CantShowSkillEffect(); }
  static bool ShadowHidden() { return registered && registered->CantShowShadow(); }
  static bool ETCEffectHidden() { return registered && registered->CantShowETCEffect(); }
};

}  // namespace halvane
