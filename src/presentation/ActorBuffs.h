#pragma once

// The actors' buffs' view of the running game: the in-game root's stage and damage-pair cache,
// the model's anchor points, the effect pool and switches, and the skill caster's potions. The
// in-game HUD shows the buffs' screen effects; its duration icons come with the skill bar.

#include <functional>
#include <optional>
#include <string>

#include "battle/actors/ActorLinks.h"
#include "hub/HubLinks.h"
#include "world/stage/flow/InGameCombatLinks.h"

namespace halvane {

// The stage's answers (the running stage, the damage-pair marks, the caster's potions) are the
// in-game root's link's; this one adds the models and effects.
class ActorBuffs final : public InGameActorBuffs {
 public:
  static ActorBuffs& Link();
  // Takes the empty slot; one another implementation holds is left alone.
  static void Install();

  // The running HUD, and a screen effect on its effect layer.
  bool HasHud() const override { return OutGameLink::Instance() != nullptr; }
  void SpawnScreenEffect(const std::string& name) override {
    if (OutGameLink* hud = OutGameLink::Instance()) hud->SpawnEffect(name);
  }
  // The HUD's duration icons of the controlled hero, which the in-game screens built above
  // refresh through the hook they set when they install.
  void RefreshDurationIcons(AIActor* actor) override;
  static inline std::function<void()> RefreshHudDurationIcons;

  bool HasModel(const AIActor* actor) const override;
  engine::Transform* GetModelPoint(AIActor* actor, ModelPoint point) override;
  std::optional<base::Vector3> BodyCenter(const AIActor* actor) const override;
  engine::Transform* EffectAnchor(AIActor* actor) override;

  bool CantShowSkillEffect() const override;
  engine::Transform* SpawnPooled(const std::string& name, engine::Transform* parent) override;
  bool IsSpawned(const engine::Transform* effect) const override;
  void DespawnPooled(engine::Transform* effect) override;
  engine::Transform* SpawnHealEffect(const std::string& name, engine::Transform* parent,
                                     const base::Vector3& position, float scale) override;
  void AddSelfDespawn(engine::Transform* effect) override;
};

}  // namespace halvane
