#pragma once

// The actor presentation as the combat actors see it: damage and heal texts, the hit reaction,
// the HP bar and effects of the shared pool.

#include <string>

#include "battle/actors/ActorLinks.h"

namespace halvane {

class ActorPresentation final : public ActorPresentationLink {
 public:
  static ActorPresentation& Link();
  // Takes the empty slot; one another implementation holds is left alone.
  static void Install();

  bool CantShowHitText() const override;
  ActorTextLink* Spawn_HitText2D(AIActor* target, GameDefine::HitType hitType) override;
  ActorTextLink* Spawn_HealText2D(AIActor* target) override;
  void SetParameters_Hit(AIActor* actor) override;
  bool HasActiveHPSlider(const AIActor* actor) const override;
  void UpdateGauge(AIActor* actor, float hp, float maxHp) override;
  engine::Transform* SpawnEffect(const std::string& name) override;
  void DespawnEffect(engine::Transform* effect) override;
  // The running root's mark manager ends the actor's warning mark.
  void DesposeTimer(AIActor* actor, bool resetCoolTime) override;
};

}  // namespace halvane
