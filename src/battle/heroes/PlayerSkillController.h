#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/heroes/HeroLinks.h"
#include "battle/skills/SkillController.h"

namespace halvane {

class Player;

// The skill caster of every hero actor: the skill set from the hero's costume and current skill
// keys, passive skills used once at set-up, the active skill's cool-down at stage start from the
// stage's auto-balance rows, a cool-down test at the saved skill level divided by the game speed,
// and the controlled hero's per-step rush and automatic active skill. It also applies buff cards
// to its hero. The AI hero's caster derives from it.
class PlayerSkillController : public SkillController {
 public:
  // Passive skill buffs and endless buff cards run this long.
  static constexpr float EndlessSeconds = 3000000;
  // The share of the active skill's cool time already passed at stage start without a balance row
  // naming the stage.
  static constexpr float DefaultStartRate = 0.5f;

  engine::Ref<Player> player;
  bool autoSkill = false;

  void Init(AIActor* actor, bool force) override;
  // As Init, but only the skill cool-down table (no potions, no skill set, no start cool-down).
  void Init_ExceptPotion(AIActor* actor, bool force);
  void SetSkillPattern();
  // Ready when strictly more than the skill's cool time at its saved level, divided by the game
  // speed, has passed, the caster may fire and the stage is no safe zone. An index without a
  // cool-down entry is never ready (logged).
  bool CanFire(const Data_Skill& skill) override;
  bool CanRush();
  bool CheckRush();
  void FixedUpdate_Skill();
  void TryRush();
  void TryActive();
  // Re-picks the hero's target at its next update and tries the skill.
  bool UseSkill(const HeroSkillPtr& heroSkill);
  void UpdateSkillPatternsActiveSkill(bool on);
  void AddSpecialSkillCoolTimer(const std::string& skin);
  void UseAbility(const MSP_Buff_Choice* card);
  bool UsePotion(const MSP_Item_ETC& item) { return TryPotion(item); }

  // ---- debug hooks of the tooling; no game code calls them ----
  base::OrderedMap<int32_t, double>& SkillCoolTimer_Test() { return SkillCoolTimer; }
  base::OrderedMap<std::string, double>& PotionCoolTimer_Test() { return PotionCoolTimer; }
  // Every skill of the controlled hero ready at once.
  void SkillCoolTimeReset();
  // Stamps the potion used now and applies its controls, whatever its cool-down and exclusions.
  void UsePotion_Test(const Data_Potion& potion);
  // Tries the hero skill of that key through UseSkill with a fresh record; false without a row.
  bool UseSkill_Test(const std::string& key);
  bool Hero_Skill_EnergyBlaster() { return UseSkill_Test("Hero_Skill_EnergyBlaster"); }
  bool Hero_Skill_FireBreath() { return UseSkill_Test("Hero_Skill_FireBreath"); }
  bool Hero_Skill_IceNova() { return UseSkill_Test("Hero_Skill_IceNova"); }
  bool Hero_Skill_EarthSpear() { return UseSkill_Test("Hero_Skill_EarthSpear"); }
  bool Hero_Skill_WindCutter() { return UseSkill_Test("Hero_Skill_WindCutter"); }
  bool Hero_Skill_SteamPack() { return UseSkill_Test("Hero_Skill_SteamPack"); }
  bool Hero_Skill_PainKiller() { return UseSkill_Test("Hero_Skill_PainKiller"); }
  bool Hero_Skill_HealKit() { return UseSkill_Test("Hero_Skill_HealKit"); }
  bool Hero_Skill_SteamPack_Supporter() { return UseSkill_Test("Hero_Skill_SteamPack_Supporter"); }
  bool Hero_Skill_PainKiller_Supporter() { return UseSkill_Test("Hero_Skill_PainKiller_Supporter"); }
  bool Hero_Skill_HealKit_Supporter() { return UseSkill_Test("Hero_Skill_HealKit_Supporter"); }

  // The share of the active skill's cool time counted as passed at stage start for a hero of
  // `teamIndex` in the running stage.
  static float StartCoolTimeRate(int32_t teamIndex);

 private:
  void BindOwner(AIActor* actor);
  void UsePassive(const std::string& key);
};

// The hero's PlayerSkillCasterLink over the PlayerSkillController on the same object (the two
// are components of one kind, so one class cannot be both).
class PlayerSkillCasterView : public PlayerSkillCasterLink {
 public:
  PlayerSkillController* caster() const;

  void FixedUpdate_Skill() override;
  void Init(Player* player, bool resetCoolTime) override;
  void AddSpecialSkillCoolTimer(const std::string& costumeKey) override;
  void Update_AppliedPotion() override;
  bool CheckRush() override;
  void UseAbility(int32_t buffChoiceIndex) override;
  void RemoveAllSkillBuff() override;
  void UseSkillBuff_Force(const Data_Skill& skill, float duration) override;
  void RemoveSkillBuff_Force(const std::string& key) override;
  void UseSkill(const Data_Skill& skill) override;
  void UseSkill_Force(const Data_Skill& skill, int32_t coolTimeIndex) override;
  void UseSkill_ForceWithoutAnim(const Data_Skill& skill, int32_t coolTimeIndex) override;
  SkillController* CoolTimes() override { return caster(); }

 private:
  // The caster as found when GameObject::StructureStamp() stood at casterAt_: the hero's object
  // holds a dozen components and the fixed step asks for it several times a step.
  mutable PlayerSkillController* caster_ = nullptr;
  mutable uint64_t casterAt_ = 0;
};

// Adds the hero skill caster and its view to every hero object ("InGamePools/Player" and the AI
// heroes' templates, which bring their own caster), and registers the hero side of the skill
// casters' links.
void InstallHeroSkills();

}  // namespace halvane
