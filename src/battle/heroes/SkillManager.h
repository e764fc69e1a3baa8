#pragma once

#include <memory>

#include "battle/stats/SkillRecords.h"
#include "battle/heroes/InGameOwners.h"

namespace halvane {

class PlayerSkillController;

// The stage-start manager of the in-game root: brings back the potions saved for the run on the
// controlled hero whenever a stage is prepared or the hero is set up, and casts the start buffs
// chosen for a Normal stage.
class SkillManager : public SkillManagerLink {
 public:
  static constexpr const char* TemplatePath = "InGame/SkillManager";

  // The saved potions were brought back for the running stage; the stage flow turns their end
  // times into seconds left across pauses only while this holds.
  bool AppliedPotionUpdated = false;

  // The manager of the running stage; none outside one.
  static SkillManager* Current();
  void Awake() override;
  void OnDestroy() override;

  // In a Normal stage, every start buff the player chose, cast at once on the controlled hero.
  void Update_BuffSkill() override;
  // Active and passive skills only, without animation and without a cool-down mark.
  void AddBuff(const std::shared_ptr<Data_Skill>& skill);
  void Update_AppliedPotion() override;
  void Reset_AppliedPotion() override { AppliedPotionUpdated = false; }
  bool IsAppliedPotionUpdated() const override { return AppliedPotionUpdated; }

  // The saved potions (their seconds left turned into end times first) on that caster.
  static void ApplySavedPotions(PlayerSkillController& caster);
  // The caster of the controlled hero; none without one.
  static PlayerSkillController* PlayerCaster();
};

}  // namespace halvane
