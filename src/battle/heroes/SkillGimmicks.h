#pragma once

// Hero skills that fire by themselves: on an HP condition (HealthConditionGimmick) or a kill
// count (KillCountConditionGimmick, whose tokens orbit the hero on a RotateObjectComponent).
// The hero makes them when its skills are refreshed and forwards its HP changes and kills.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/heroes/HeroLinks.h"
#include "battle/stats/SkillRecords.h"
#include "engine/Object.h"

namespace halvane {

class Player;
class RotateObjectComponent;

class SkillGimmickTypeBase : public HeroSkillGimmick {
 public:
  SkillGimmickTypeBase() = default;
  explicit SkillGimmickTypeBase(std::function<void()> complete) : _complete(std::move(complete)) {}
  void clear() override { _complete = nullptr; }

 protected:
  std::function<void()> _complete;
};

class PlayerSkillGimmick : public SkillGimmickTypeBase {
 public:
  PlayerSkillGimmick(Player* hero, const Data_HeroSkill& skill, std::function<void()> complete);
  void clear() override;
  bool valid() const { return _valid; }

 protected:
  engine::Ref<Player> _targetActor;
  std::shared_ptr<const Data_HeroSkill> _skill;
  // False when the skill's values could not be read: the gimmick then does nothing.
  bool _valid = false;
  // Casts the skill at once through the hero's caster, without a cool-down record.
  void CastAtOnce(const Data_HeroSkill& skill);
};

class HealthConditionGimmick final : public PlayerSkillGimmick {
 public:
  uint8_t _hitCondition = 0;
  float _conditionRatio = 0;
  uint8_t _conditionHp = 0;
  uint8_t _conditionSkillType = 0;
  int32_t _skillStatusEffect = 0;

  HealthConditionGimmick(Player* hero, const Data_HeroSkill& skill, std::function<void()> complete);
  void checkToAction() override {}
  // After an HP loss (0) or a heal (1), with the cool-down or effect state saved per skill.
  void checkToActionHP(uint8_t hitState) override;
  // The AI hero's form: no saved state, and every mode casts the skill.
  void checkToActionHP_Force(uint8_t hitState) override;

 private:
  bool ConditionHolds() const;
  // The skill's cool time for this hero at level 1, seconds.
  float CoolTime() const;
  static void ReCheck(const engine::Ref<Player>& hero, uint8_t hitState);
};

class KillCountConditionGimmick final : public PlayerSkillGimmick {
 public:
  int32_t _maxCount = 0;
  int32_t _level = 0;
  float _coolTime = 0;
  std::shared_ptr<const Data_HeroSkill> _activeSkill;
  std::string _effectKey;
  float _rotateDistance = 5;
  float _rotateSpeed = 180;
  int32_t _upCount = 1;
  bool _isUse = false;
  float _InvincibleTime = 0;
  engine::Ref<RotateObjectComponent> _rotator;

  KillCountConditionGimmick(Player* hero, const Data_HeroSkill& skill);
  // After each kill; the hero's kill counter already counts it.
  void checkToAction() override;
  void clear() override;
};

}  // namespace halvane
