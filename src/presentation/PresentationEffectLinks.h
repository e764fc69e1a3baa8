#pragma once

// The effect manager's answers to the links of the layers below: the room maps' presentation
// (map sprites for the close-up, the minor-effects switch, hit effects) and the animation
// clips' cue effects (a cast's start effect and its warning effect placed by the skill's appear
// type), the skills' hit effects, and the graphics switches the stage answers to the layers
// below. All work on the running in-game root's manager; without one nothing is spawned.

#include <string>

#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/EffectSwitchesLink.h"
#include "world/stage/flow/StageDropLinks.h"

namespace halvane {

class PresentationEffectLinks final : public MapPresentationLink,
                                      public AnimationEventCueLink,
                                      public DropEffectsSwitchLink,
                                      public SkillEffectLink,
                                      public EffectSwitchesLink {
 public:
  static PresentationEffectLinks& Link();
  // Takes the empty slots; a slot another implementation holds is left alone.
  static void Install();

  // ---- the room maps ----
  void AddMapSprite(engine::SpriteRenderer* sprite) override;
  bool CantShowETCEffect() const override;
  engine::Transform* SpawnHitEffect(const std::string& effectName, engine::Transform* parent,
                                    const base::Vector3& position, float scale) override;

  // ---- the stage's drops ----
  bool CantShowItemEffect() const override;

  // ---- the graphics switches (the skills' volumes and the stage's) ----
  bool CantShowHitEffect() const override;
  bool CantShowSkillEffect() const override;
  bool CantShowShadow() const override;
  // ---- the skills' hit effects, within the manager's cap ----
  engine::Transform* TrySpawnHitEffect(const std::string& name, engine::Transform* parent,
                                       const base::Vector3& position, float scale) override;
  void AddSelfDespawn(engine::Transform* effect) override;

  // ---- the animation clips' cues ----
  void SpawnStartEffect(AIActor* actor, const std::string& effectName) override;
  void SpawnWarningEffect(AIActor* actor, const std::string& effectName, const Data_Skill& skill) override {
    PlaceWarningEffect(actor, effectName, skill);
  }
  // The placed effect, or none.
  engine::Transform* PlaceWarningEffect(AIActor* actor, const std::string& effectName,
                                        const Data_Skill& skill);
};

}  // namespace halvane
