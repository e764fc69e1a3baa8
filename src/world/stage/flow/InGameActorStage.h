#pragma once

#include <string>

#include "battle/actors/ActorLinks.h"

// The running stage as the combat actors see it (ActorLinks::stage), answered by the in-game
// root: network stage, safe zone, pause, the controlled hero, layers, the stage log, and the damage
// rolls and interaction keys of the root's damage cache (a hit's skill index found among the
// attacker's skills). Test flags, master client and camera shake belong to the test scene and the
// network room; they are forwarded to `combat` once those register, and answer the neutral value
// until then (no test, master). A registered `combat` answers the rolls and keys too.
namespace halvane {

class InGameActorStage final : public ActorStageLink {
 public:
  ActorStageLink* combat = nullptr;

  RolledDamage GetDamage(GameDefine::HitType hitType, int skill, AIActor* from, AIActor* target,
                         float rate) override;
  RolledDamage GetSkillDamage(GameDefine::HitType hitType, int skill, AIActor* from, AIActor* target,
                              float rate) override;
  RolledDamage GetMixedDamage(GameDefine::HitType mainHitType, const HitTypeWeights& hitTypes, int skill,
                              AIActor* from, AIActor* target) override;
  std::string GetInteractionKey(const AIActor* actor) override;
  // The root's test mode and invincibility switch, or the combat link's (InGameTestHooks.cpp).
  bool IsTest() const override;
  bool TestInvincible() const override;
  bool IsMasterClient() const override { return !combat || combat->IsMasterClient(); }
  void ShakePlayerCamera_Critical() override;

  // ---- answered by the root ----
  bool CheckNeedPhoton() const override;
  bool CheckSafeZone() const override;
  bool CheckPause() const override;
  bool CheckPlayer(const AIActor* actor) const override;
  void SetLayerRecursively(engine::Transform* object, int layer) override;
  bool IsLogInGame() const override;
  void InGameLog(const std::string& text) override;
};

}  // namespace halvane
