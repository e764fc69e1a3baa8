/*
 * Turns a buff card into a skill record, copying its display fields and keeping the status
 * controls whose target type passes a filter. Both public builders share one routine and differ
 * only in that filter.
 */
#include "battle/skills/SelectionBuffSkill.h"

#include <functional>
#include <string>

#include "base/Nullable.h"
#include "common/GameUtilsLog.h"

namespace halvane {

namespace {

using Target = GameDefine::SkillTargetType;

std::shared_ptr<Data_SelectionBuffSkill> Build(const MSP_Buff_Choice& card,
                                               const std::function<bool(Target)>& keep) {
  auto skill = std::make_shared<Data_SelectionBuffSkill>();
  skill->index = card.Index;
  skill->Icon = card.Icon.str();
  skill->Text_NameKey = card.NameText_Key.str();
  skill->Text_DescriptionKey = card.DescriptionText_Key.str();
  // The status list alone sets how many positions are tried; FromCard decides whether each one
  // yields a control.
  const size_t count = base::Items(card.StatusControl0_Status).size();
  for (size_t i = 0; i < count; ++i) {
    auto control = Data_Skill_StatusControl::FromCard(card, i);
    if (!control) {
      GameUtils::Error("Buff card " + std::to_string(card.Index) + ": status control " + std::to_string(i) +
                       " has no value or no target type; skipped");
      continue;
    }
    // Kept controls close up, so their positions can differ from the card's. With three entries,
    // the second unbuildable and the third for AllEnemies, the allies' record holds just the
    // first, if that one is not for enemies.
    if (keep(control->skillTargetType)) skill->skillStatusControlList.push_back(std::move(*control));
  }
  // The record is returned even when no control was kept, so callers get an empty list rather than
  // null.
  return skill;
}

}  // namespace

std::shared_ptr<Data_SelectionBuffSkill> SelectionBuffSkill::GetAlliesBuff(const AIActor* /*actor*/,
                                                                           const MSP_Buff_Choice& card) {
  return Build(card, [](Target t) { return t != Target::TargetEnemy && t != Target::AllEnemies; });
}

std::shared_ptr<Data_SelectionBuffSkill> SelectionBuffSkill::FromCard(const MSP_Buff_Choice& card,
                                                                      Target skillTargetType) {
  return Build(card, [skillTargetType](Target t) { return t == skillTargetType; });
}

}  // namespace halvane
