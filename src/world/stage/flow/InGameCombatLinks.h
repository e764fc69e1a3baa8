#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/actors/ActorLinks.h"
#include "battle/skills/SkillLinks.h"

namespace halvane {

// The skill casters' question to the running stage that the root's pause record answers
// (SkillLinks::stage while this root runs): the controlled hero's cool-downs as frozen at the
// pause, so its skill icons stand still until the resume.
class InGameSkillStage final : public SkillStageLink {
 public:
  std::optional<std::vector<SkillCoolTimeEntry>> GetPlayerRemainCoolTimes() const override;
  // The root's Test_AutoResetSkillCoolTimer.
  bool AutoResetSkillCoolTimer() const override;

  static InGameSkillStage& Link();
};

// The actors' buffs as the running stage answers them (ActorBuffLinks::buff while this root runs,
// unless another part holds the slot): that a stage runs and its type, the change marks of the
// root's damage cache (so a buff rebuilds the pairs it changes), and the caster's applied
// potions. The HUD's screen effects and duration icons, the models' points and the pooled and
// heal effects of buffs are the presentation's: they answer no HUD, effects hidden and no model
// here, and the presentation's link (built on this one) answers them in the running game.
class InGameActorBuffs : public ActorBuffLink {
 public:
  bool HasStage() const override;
  GameDefine::StageType CurrentStageType() const override;
  void AddInteractionUpdate(AIActor* actor) override;
  bool HasHud() const override { return false; }
  void SpawnScreenEffect(const std::string&) override {}
  void RefreshDurationIcons(AIActor*) override {}
  bool HasModel(const AIActor*) const override { return false; }
  engine::Transform* GetModelPoint(AIActor*, ModelPoint) override { return nullptr; }
  std::optional<base::Vector3> BodyCenter(const AIActor*) const override { return std::nullopt; }
  engine::Transform* EffectAnchor(AIActor* actor) override;
  bool CantShowSkillEffect() const override { return true; }
  engine::Transform* SpawnPooled(const std::string&, engine::Transform*) override { return nullptr; }
  bool IsSpawned(const engine::Transform*) const override { return false; }
  void DespawnPooled(engine::Transform*) override {}
  engine::Transform* SpawnHealEffect(const std::string&, engine::Transform*, const base::Vector3&,
                                     float) override {
    return nullptr;
  }
  void AddSelfDespawn(engine::Transform*) override {}
  void RemoveAllAppliedPotions(AIActor* actor) override;

  static InGameActorBuffs& Link();
};

}  // namespace halvane
