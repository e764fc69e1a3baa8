/*
 * Implements two links that combat code uses to question the running stage, each a stateless
 * singleton that looks the root up again on every question about it. When no root exists they give
 * a neutral answer, such as no value, false or StageType::None, so callers need no check of their
 * own.
 */
#include "world/stage/flow/InGameCombatLinks.h"

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillController.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

// No value means that no pause holds the cool-downs; an empty list means that one does but has no
// entries. The result is a copy, independent of the root's record.
std::optional<std::vector<SkillCoolTimeEntry>> InGameSkillStage::GetPlayerRemainCoolTimes() const {
  const InGame* root = InGame::Instance();
  if (!root || !root->CheckPauseSkill()) return std::nullopt;
  const InGame::RemainList* frozen = root->GetPlayerRemainCoolTimes();
  if (!frozen) return std::nullopt;
  return std::vector<SkillCoolTimeEntry>(frozen->begin(), frozen->end());
}

bool InGameSkillStage::AutoResetSkillCoolTimer() const {
  const InGame* root = InGame::Instance();
  return root && root->Test_AutoResetSkillCoolTimer;
}

InGameSkillStage& InGameSkillStage::Link() {
  static InGameSkillStage link;
  return link;
}

bool InGameActorBuffs::HasStage() const { return InGame::Instance() != nullptr; }

GameDefine::StageType InGameActorBuffs::CurrentStageType() const {
  const InGame* root = InGame::Instance();
  return root ? root->StageType : GameDefine::StageType::None;
}

void InGameActorBuffs::AddInteractionUpdate(AIActor* actor) {
  if (InGame* root = InGame::Instance()) root->AddInteractionUpdate(actor);
}

engine::Transform* InGameActorBuffs::EffectAnchor(AIActor* actor) {
  return actor ? actor->transform() : nullptr;
}

// An actor that is null or whose controller is not a SkillController is passed over.
void InGameActorBuffs::RemoveAllAppliedPotions(AIActor* actor) {
  if (auto* caster = actor ? dynamic_cast<SkillController*>(actor->skillController.Get()) : nullptr)
    caster->RemoveAllAppliedPotions();
}

InGameActorBuffs& InGameActorBuffs::Link() {
  static InGameActorBuffs link;
  return link;
}

}  // namespace halvane
