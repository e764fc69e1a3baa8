#pragma once

// What the skill casters ask of subsystems built above them: the hero actor's costume row and
// the stage's frozen cool-downs of the controlled hero. Each later subsystem registers its
// implementation in the slot; an empty slot answers the neutral value (no costume: a hero's
// cool-down table stays empty; no stage: nothing frozen).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/stats/SkillRecords.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/ShotSchemas.h"

namespace halvane {

class AIActor;

// One frozen cool-down: a skill's cool-down key and the seconds since its last use.
using SkillCoolTimeEntry = std::pair<int32_t, double>;

class SkillHeroLink {
 public:
  virtual ~SkillHeroLink() = default;
  // The costume row of a hero actor; none for another actor or a hero without a costume.
  virtual RecordPtr<MSP_Costume> CostumeData(const AIActor* hero) const = 0;
};

class SkillStageLink {
 public:
  virtual ~SkillStageLink() = default;
  // While the stage holds the controlled hero's cool-downs frozen: that record; else none.
  virtual std::optional<std::vector<SkillCoolTimeEntry>> GetPlayerRemainCoolTimes() const = 0;
  // The tester's switch: a hero skill is ready again right after its use.
  virtual bool AutoResetSkillCoolTimer() const { return false; }
};

// The stage's manager of summoned objects: summons what the skill's summonSkill_ID names.
class SkillSummonLink {
 public:
  virtual ~SkillSummonLink() = default;
  virtual void SummonTarget(AIActor* caster, const Data_Skill& skill) = 0;
};

// The hero's shot set: the shot cards a ShotAbility skill switches to, and their expiry.
class SkillShotLink {
 public:
  enum class Kind { Type, Flight, Bullet };
  virtual ~SkillShotLink() = default;
  virtual void SetCurrentShotData(AIActor* hero, const RecordPtr<MSP_Shot_Type>& card) = 0;
  virtual void SetCurrentShotData(AIActor* hero, const RecordPtr<MSP_Shot_Flight>& card) = 0;
  virtual void SetCurrentShotData(AIActor* hero, const RecordPtr<MSP_Shot_Bullet>& card) = 0;
  // The card of that kind returns to the hero's own after `seconds`.
  virtual void StartShotTimer(AIActor* hero, Kind kind, int32_t seconds) = 0;
};

// What a hero's active-skill use shows: the special-skill icon of the HUD, the skill close-up,
// the running result's count of active skills and the HP bar's cool-down display.
class SkillHudLink {
 public:
  virtual ~SkillHudLink() = default;
  // The index of the hero's active skill; none for an actor without one.
  virtual std::optional<int32_t> ActiveSkillIndex(const AIActor* hero) const = 0;
  // Starts the cool-down display and use effect of the HUD icon at `actorIndex`; false when the
  // HUD has no icon there.
  virtual bool StartSpecialSkillIcon(int32_t actorIndex, const Data_HeroSkill& skill) = 0;
  virtual void StartSkillDirecting(AIActor* hero, const Data_HeroSkill& skill) = 0;
  // One more use of the active skill `key` in the running result.
  virtual void CountHeroSkill(const std::string& key) = 0;
  // The hero's HP bar shows the cool-down `coolTime` answers ((elapsed, total) seconds); false
  // when the hero has no HP bar.
  virtual bool StartHpBarSkillCoolTime(AIActor* hero,
                                       std::function<std::pair<double, double>()> coolTime) = 0;
};

// The stage's warning marks: a mark over the actor for `seconds`, during which it cannot turn
// or be pushed.
class SkillMarkLink {
 public:
  virtual ~SkillMarkLink() = default;
  virtual void SpawnMarkToActor(AIActor* actor, double seconds) = 0;
  // The mark of `skill` that runs the caster's wait itself: onNext when its time is up, then
  // onComplete (also when the mark ends early with the stage's marks; not when the actor's
  // reset cancels it). False when this link only shows the mark and the caster keeps its own
  // wait (the form above is then called).
  virtual bool SpawnMarkToActor(AIActor* actor, std::shared_ptr<const Data_Skill> /*skill*/,
                                std::function<void()> /*onNext*/, std::function<void()> /*onComplete*/,
                                double seconds) {
    SpawnMarkToActor(actor, seconds);
    return false;
  }
};

// The stage's guide-line drawer: a straight line of `length` from the actor's fire position along
// its effect position's forward; the answer removes it.
class SkillGuideLineLink {
 public:
  virtual ~SkillGuideLineLink() = default;
  virtual std::function<void()> DrawLine(AIActor* actor, const Data_Skill& skill, float length) = 0;
};

// What a behaviour skill asks of the heroes: a hero's rush target when it has no target, and the
// player camera's glide after the controlled hero teleports.
class SkillBehaviourLink {
 public:
  virtual ~SkillBehaviourLink() = default;
  // None for an actor that is not a hero or has no rush target.
  virtual AIActor* GetPriorityRushTarget(AIActor* hero) = 0;
  // The camera's follow softened to these values, back to its normal ones over `seconds`.
  virtual void SetPlayerCameraSmoothness(float horizontal, float vertical, float seconds) = 0;
};

// What drinking a potion shows: a short toast of the information popup by text key.
class SkillPotionLink {
 public:
  virtual ~SkillPotionLink() = default;
  virtual void ShowInformation(const std::string& textKey, float seconds) = 0;
};

struct SkillLinks {
  static inline SkillHeroLink* hero = nullptr;
  static inline SkillStageLink* stage = nullptr;
  static inline SkillSummonLink* summon = nullptr;
  static inline SkillShotLink* shots = nullptr;
  static inline SkillHudLink* hud = nullptr;
  static inline SkillMarkLink* mark = nullptr;
  static inline SkillGuideLineLink* guideLines = nullptr;
  static inline SkillBehaviourLink* behaviour = nullptr;
  static inline SkillPotionLink* potions = nullptr;
};

}  // namespace halvane
