#pragma once

#include <memory>

#include "battle/actors/ActorBuffRecords.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

class AIActor;

// The skill record of a stat-buff card (Buff_Type 1): the card's icon, texts and index, and one
// status control per entry of its status list.
struct SelectionBuffSkill {
  // For the hero side: every control except those meant for enemies (TargetEnemy, AllEnemies).
  // The actor is not read. A position whose control cannot be built (no first value, or no
  // target type at all) is skipped, logged.
  static std::shared_ptr<Data_SelectionBuffSkill> GetAlliesBuff(const AIActor* actor,
                                                                const MSP_Buff_Choice& card);
  // Only the controls of the given target type.
  static std::shared_ptr<Data_SelectionBuffSkill> FromCard(const MSP_Buff_Choice& card,
                                                           GameDefine::SkillTargetType skillTargetType);
};

}  // namespace halvane
