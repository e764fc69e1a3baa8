#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/Data_PositionDirection.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/PotionDataSet.h"
#include "battle/skills/ReinforcedBaseSkill.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/skills/SkillLinks.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"

namespace engine {
class Transform;
}

namespace halvane {

class AIActor;
class SkillBuffObject;

// The skill caster of one actor: the cool-down tables of its skills and potions, the freezing of
// cool-downs while the game is paused, and the priority choice of an AI caster's next pattern.
// Hero, AI-hero and monster casters derive from it.
//
// Cool-downs stamp the monotonic clock (engine::Clock().MonotonicSeconds()): a skill is ready
// when strictly more seconds than its cool time have passed since its last use. Nothing counts
// down per frame, the game's time scale does not enter, and a wall clock set back or moved by
// daylight saving changes nothing. Times handed in and out (`time`, SetCoolTime, the tables)
// are monotonic seconds.
class SkillController : public SkillControllerLink {
 public:
  using PatternList = std::vector<std::shared_ptr<Data_SkillPattern>>;
  using PotionCoolTimeEntry = std::pair<std::string, double>;

  // The last use of a skill that was never used: every registered skill starts ready.
  static constexpr double NeverUsed = std::numeric_limits<double>::lowest();
  // Elapsed times at or above this (ten days) are not recorded across a pause.
  static constexpr double PauseRecordLimit = 864000;
  // Remaining time of a skill that is never ready (cool time -99).
  static constexpr double NeverReady = 10000000000.0;

  engine::Ref<ModelAnimationControllerLink> AnimationController;
  double time = NeverUsed;
  // Cool-down key -> monotonic seconds of last use.
  base::OrderedMap<int32_t, double> SkillCoolTimer;
  // Potion key -> monotonic seconds of last use.
  base::OrderedMap<std::string, double> PotionCoolTimer;
  engine::Ref<AIActor> aiActor;
  GameDefine::AiActorType actorType = GameDefine::AiActorType::None;
  // The monster's skills (monsters only; set by the monster caster).
  std::shared_ptr<const MonsterSkillDataSet> monsterData;
  bool CanFireSkill = true;
  bool IsInitialized = false;
  std::string Test_SkillKey;

  // ---- initialisation and registration ----
  virtual void Init(AIActor* owner, bool force);
  // Rebuilds the table for the owner: a hero's normal attack (key 0), active and passive skills
  // and rush attack from its costume; a monster's active skills; any other owner: untouched.
  void Init_SkillCoolTimer();
  // Registers skill.index with last use `time`; a key already present is kept (error line).
  void AddSkillCoolTimer(const Data_Skill& skill, double lastUse);
  const base::OrderedMap<int32_t, double>& GetSkillCoolTimer() const { return SkillCoolTimer; }

  // ---- readiness ----
  // An unregistered index is not ready (error line). Never ready in a safe zone.
  virtual bool CanFire(const Data_Skill& skill);
  bool CheckCondition(const Data_SkillPattern& pattern);
  bool CheckCanUse(const Data_SkillPattern& pattern);

  // ---- marking use ----
  void SetSkillOnCoolTime(int32_t index);
  // `rate` of the cool time counts as passed; only for a registered index.
  void SetSkillOnCoolTime(const Data_Skill* skill, float rate);
  void ResetSkillCoolTime(const Data_Skill& skill);
  void SetAllSkillOnCoolTime();
  void ResetAllSkillCoolTime();
  void SetSkillsOnCoolTime(const PatternList& patterns);
  // Registered patterns of a priority strictly below `priority` start a full cool-down.
  void SetLowPrioritySkillsOnCoolTime(const PatternList& patterns, int32_t priority);

  // ---- cool-down queries, (elapsed, total) in seconds ----
  // At level 1; (0, 1) with an error line for an unregistered index.
  std::pair<double, double> GetSkillCoolTime(const Data_Skill& skill);
  // At the hero skill's own final level; (0, 1) without a line for an unregistered index.
  std::pair<double, double> GetSkillCoolTime(const Data_HeroSkill& skill);
  // As above, but standing still while the stage holds the controlled hero's cool-downs frozen.
  std::pair<double, double> GetSkillCoolTime_Paused(const Data_HeroSkill& skill);
  double GetSkillRemainCoolTime(const Data_Skill& skill);
  // The normal attack under key 0, shortened by the owner's attack speed; 1 without key 0.
  double GetNormalAttackRemainCoolTime(const Data_Skill& skill0);
  // skill0 becomes ready sooner than skill1 by at least 0.01 s.
  bool CompareCoolTimes(const Data_Skill& skill0, const Data_Skill& skill1);

  // ---- pause support ----
  std::vector<SkillCoolTimeEntry> GetAllSkillCoolTime() const;
  std::vector<PotionCoolTimeEntry> GetAllPotionCoolTime() const;
  void SetCoolTime(int32_t index, double lastUse);
  void SetPotionCoolTime(const std::string& key, double lastUse);

  // ---- priority choice ----
  // The ready pattern of highest priority (later wins ties; negative: never); with none ready,
  // the pattern ready soonest (under a day). None when nothing qualifies.
  std::shared_ptr<Data_SkillPattern> GetPrioritySkill(const PatternList& patterns);
  std::shared_ptr<Data_SkillPattern> GetAblePrioritySkill(const PatternList& patterns);
  double GetAblePrioritySkillDelay(const PatternList& patterns);

  // The member skill of a pattern; none here.
  virtual std::shared_ptr<Data_Skill> GetPatternSkill(int32_t patternIndex, int32_t skillIndex);

  // The monotonic clock the tables are stamped with.
  static double Now();

  // ==== status controls and action effects (SkillControllerSupport.cpp) ====
  // Timed heals and stat buffs of support skills on one actor, an actor type, a list of actors
  // or a list of actor types, with the skill animation (applied at its support frame) or at
  // once. Values are read from the caster's live status when a control is applied. A control
  // named "" or "0" is skipped; animated forms run only for Active skills.
  using Controls = std::vector<Data_Skill_StatusControl>;
  using Actors = std::vector<AIActor*>;
  using Kinds = std::vector<GameDefine::AiActorType>;
  using HeroSkillPtr = std::shared_ptr<const Data_HeroSkill>;
  using MonsterSkillPtr = std::shared_ptr<const Data_MonsterSkill>;
  using StatusEffectPtr = RecordPtr<MSP_StatusEffect>;

  void UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls, AIActor* target);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls,
                             GameDefine::AiActorType type);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls, const Actors& targets);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls, const Kinds& types);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const StatusEffectPtr& effect, AIActor* target);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const Data_Skill_StatusControl& control,
                             AIActor* target);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const Data_Skill_StatusControl& control,
                             const Actors& targets);
  void UseStatusControlSkill(const HeroSkillPtr& skill, const Data_Skill_StatusControl& control,
                             GameDefine::AiActorType type);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                         AIActor* target);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                         GameDefine::AiActorType type);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const StatusEffectPtr& effect,
                                         AIActor* target);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const StatusEffectPtr& effect,
                                         GameDefine::AiActorType type);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const StatusEffectPtr& effect,
                                         const Kinds& types);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Data_Skill_StatusControl& control,
                                         AIActor* target);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                         const Actors& targets);
  void UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                         const Kinds& types);

  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls, AIActor* target);
  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls,
                             GameDefine::AiActorType type);
  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls, const Kinds& types);
  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls, const Actors& targets);
  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Data_Skill_StatusControl& control,
                             AIActor* target);
  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Data_Skill_StatusControl& control,
                             const Actors& targets);
  void UseStatusControlSkill(const MonsterSkillPtr& skill, const Data_Skill_StatusControl& control,
                             GameDefine::AiActorType type);
  void UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill,
                                         const Data_Skill_StatusControl& control, AIActor* target);
  void UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill, const Controls& controls,
                                         AIActor* target);
  void UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill, const Controls& controls,
                                         GameDefine::AiActorType type);
  void UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill, const Controls& controls,
                                         const Kinds& types);
  void UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill, const Controls& controls,
                                         const Actors& targets);

  // The skill's action effect on the caster (parented to the actor, to its fire position for a
  // monster); the answer despawns it, whatever int it is given. None for "" or "0".
  SkillHitAction SpawnParticle_ActionHit(const std::string& name);
  // A hit volume for the skill, despawned with the caster; the answer is its hit action. None
  // when the template cannot be spawned or has no volume (logged); the monster form is also
  // none for "" or "0".
  SkillHitAction SpawnParticle_ActionHit(const HeroSkillPtr& skill, const std::string& name);
  SkillHitAction SpawnParticle_ActionHit(const MonsterSkillPtr& skill, const std::string& name);
  void DespawnParticle(engine::Transform* effect);

  // ---- support skills (SkillControllerSupportDispatch.cpp) ----
  // The targets by the skill's target type: the caster, a party type, the actor whose key is
  // targetVar, an ally picked by HP, the caster's side or the enemy types; the status effect
  // (when the skill names one) or the skill's two controls are put on them.
  void UseSupportSkill(const HeroSkillPtr& skill);
  void UseSupportSkill(const MonsterSkillPtr& skill);
  virtual void UseSupportSkill_WithoutAnim(const HeroSkillPtr& skill);
  virtual void UseSupportSkill_WithoutAnim(const MonsterSkillPtr& skill);
  // The first hero, else the first monster of the stage whose key is `key`; none otherwise.
  static AIActor* FindActor(const std::string& key);

  // ---- use and dispatch (SkillControllerDispatch.cpp) ----
  // Uses a registered skill when it is ready and its clip may start; false (logged) for an
  // index the table lacks.
  bool TrySkill(const HeroSkillPtr& skill);
  void TrySkill(const MonsterSkillPtr& skill);
  // Marks the skill's index used now, then routes it by gimmick type and property.
  void UseSkill(const HeroSkillPtr& skill);
  void UseSkill(const MonsterSkillPtr& skill);
  // Marks `index` (not the skill's own) and routes the skill; a ShotAbility does nothing here.
  void UseSkill_Force(const HeroSkillPtr& skill, int32_t index);
  void UseSkill_Force(const MonsterSkillPtr& skill, int32_t index);
  // The summon at the clip's attack event, or at once.
  void UseSummonSkill(const std::shared_ptr<const Data_Skill>& skill);
  void UseSummonSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill);
  // The kinds: attack casting, movements (SkillControllerBehaviour.cpp), skill buffs at the
  // clip's effect frame (SkillControllerBuffs.cpp), reinforced normal attacks, the shot switch.
  virtual void UseAttackSkill(const std::shared_ptr<const Data_Skill>& skill);
  virtual void UseBehaviourSkill(const std::shared_ptr<const Data_Skill>& skill);
  virtual void UseSkillBuff(const std::shared_ptr<const Data_Skill>& skill);
  virtual void AddReinforcedSkill(const std::shared_ptr<const Data_Skill>& skill);
  // Switches the hero's shot cards by the skill's ShotCollection (type, flight, bullet; 10000
  // keeps a kind); a missing row keeps its kind. Heroes only.
  virtual void GetShotAblity(const std::shared_ptr<const Data_Skill>& skill);

  // ---- attack casting (SkillControllerAttack.cpp) ----
  // The monster's warning mark stands this long before its hit volume's clip starts.
  static constexpr double WarningMarkSeconds = 0.65;
  // A skill with guide lines shows its line this long before its volume comes.
  static constexpr double GuideLineSeconds = 1;
  // The line of a cast at once; the answer removes it (nothing without a drawer).
  std::function<void()> DrawAttackGuideLines(const Data_Skill& skill);
  // A volume that hits whatever enters it while it lives.
  void SpawnParticle_AlwaysHit(const std::shared_ptr<const Data_Skill>& skill,
                               const std::string& particleName);
  // A periodic-hit volume; the answer switches its ticks on (non-zero) or off (0). None when
  // it cannot be spawned (the hero form also for "" or "0").
  SkillHitAction SpawnParticle_ActionTriggerAttack(const HeroSkillPtr& skill,
                                                   const std::string& particleName);
  SkillHitAction SpawnParticle_ActionTriggerAttack(const MonsterSkillPtr& skill,
                                                   const std::string& particleName);
  // The projectile part of a cast (launch types Launch and Both). With the clip: the actor's
  // pattern laid out now and fired at the clip's fire event (after the support part when asked).
  // At once: in network play a hero sends the grid of its own pattern to every client; a skill
  // with guide lines fires a self shot from the caster toward world forward; a hero's Launch
  // without guide lines a self shot at the target; otherwise the actor's own pattern fires.
  virtual void CastPattern(const std::shared_ptr<const Data_Skill>& skill, bool animated, bool supportPart);
  // The actor's pattern fires the grid (nothing without a pattern).
  void Fire(const PlacementGrid& positionDirections);
  // The start effect at the fire point (nothing for "" or "0").
  void SpawnStartFX(const Data_Skill& skill, const std::string& skillFX, engine::Transform* firePos);
  // Repeats the skill's action-hit volume skillRepeaet times, skillRepeaetDelay apart (in network
  // play the use call instead). Nothing starts it; kept for tools.
  engine::Task<void> ShotSKill(HeroSkillPtr skill);

  // ---- forced use without animation (SkillControllerForce.cpp) ----
  // Every use outside the caster's own choice: start buffs, buff objects, passives, reinforced
  // attacks, follow-up skills, remote repeats. `index` -1 records no cool-down; any other value
  // marks that key used now. A skill already being cast further up the same chain is refused
  // (logged), so follow-up skills that name each other end.
  void UseSkill_ForceWithoutAnim(const HeroSkillPtr& skill, int32_t index);
  void UseSkill_ForceWithoutAnim(const MonsterSkillPtr& skill, int32_t index);
  // The monster skill of that key, forced under its own index; a launched skill is not used.
  void UseSkill(const std::string& inSkillKey);
  virtual void UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill);
  virtual void UseBehaviourSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill);
  virtual void SpawnSkillBuff(const std::shared_ptr<const Data_Skill>& skill);

  // ---- behaviour skills: charge, jump, teleport (SkillControllerBehaviour.cpp) ----
  // Starts the movement of the skill's gimmick; onComplete (may be none) runs when a charge ends.
  // Every parameter is read first: a missing or unreadable one moves nothing.
  void GetBehaviourAction(const std::shared_ptr<const Data_Skill>& skill, std::function<void()> onComplete);
  // 1: toward the target (else along the fire position's forward), 2: random, other: zero;
  // turned by up to atan2(accuracy, 57.29578) degrees either way.
  base::Vector3 GetBehaviourDirection(int32_t directionType, float accuracy);
  void SetRotateDirection(int32_t rotateDirection, const base::Vector3& dir,
                          std::function<void()> onComplete);
  // `posDistance` is the offset mode (1 short of, 2 past the point), `posType` the offset distance.
  base::Vector3 GetTeleportPos(const Data_Skill& skill, int32_t targetType, AIActor* target,
                               int32_t posDistance, float posType);
  // The projectile part of a behaviour skill: the pattern laid out now with no target; the
  // answer fires it. This caster has no shot controller: the answer only logs.
  virtual std::function<void()> BehaviourPattern(const std::shared_ptr<const Data_Skill>& skill);

  // ---- skill buffs (SkillControllerBuffs.cpp) ----
  // A buff row without a duration of its own lasts this long.
  static constexpr float DefaultBuffSeconds = 100;
  // Every live buff object in creation order with its lifetime timer (empty for a loop buff).
  std::vector<std::pair<engine::Ref<SkillBuffObject>, engine::Subscription>> RotationBuffObjects;
  // Group -> its live buff objects in creation order; a group without objects is removed.
  base::OrderedMap<int32_t, std::vector<engine::Ref<SkillBuffObject>>> RotationGroups;
  void UseSkillBuff_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) { SpawnSkillBuff(skill); }
  // The buff of the skill's row for `duration` seconds (a loop buff ignores it).
  void UseSkillBuff_Force(const std::shared_ptr<const Data_Skill>& skillData, float duration);
  SkillBuffObject* SpawnRotationBuff(const std::shared_ptr<const Data_Skill>& skill, float duration);
  SkillBuffObject* IntervallyUseSkill(const std::shared_ptr<const Data_Skill>& skill, float duration);
  SkillBuffObject* AlwaysUseSKill(const std::shared_ptr<const Data_Skill>& inSkill);
  void AddSkillBuff(SkillBuffObject* item, engine::Subscription timer);
  // Spreads the orbiting objects of each group over half a turn: 180 / n degrees apart.
  void InitBuffObjects();
  void RemoveSkillBuff(SkillBuffObject* skillBuffObject);
  // The first live object cast by the skill of that key.
  void RemoveSkillBuff_Force(const std::string& key);
  virtual void RemoveAllSkillBuff();

  // ---- reinforced normal attacks and the passive road (SkillControllerForce.cpp) ----
  std::vector<std::shared_ptr<ReinforcedBaseSkill>> ReinforcedBaseSkills;
  void Init_ReinforcedBaseSkill() { ReinforcedBaseSkills.clear(); }
  // Counts one normal attack for every registered entry.
  void AddBaseCount();
  // The entries due at this normal attack; their counts restart and spent entries leave the list
  // (they are still in the answer).
  std::vector<std::shared_ptr<ReinforcedBaseSkill>> GetNextUseSkills();
  static bool CheckAndGetInsteadBase(const std::vector<std::shared_ptr<ReinforcedBaseSkill>>& baseSkills);
  void TryPassiveSkill(const HeroSkillPtr& skill) { UsePassiveSkill(skill); }
  void TryPassiveSkill(const MonsterSkillPtr& skill) { UsePassiveSkill(skill); }
  void UsePassiveSkill(const std::shared_ptr<const Data_Skill>& skill);
  void UsePassiveSupportSkill(const std::shared_ptr<const Data_Skill>& skill);
  virtual void UsePassiveAttackSkill(const std::shared_ptr<const Data_Skill>& skill);
  // A passive status control changes nothing (kept as the caster's hook).
  virtual void UsePassiveStatusControlSkill(AIActor* user, AIActor* target, const Data_Skill& skill,
                                            const Data_Skill_StatusControl& control);
  // The owning actor's key; "" without an owner.
  std::string Key() const;

  // ---- potions (SkillControllerPotions.cpp) ----
  // Potions now in effect, each once, in the order they took effect.
  std::vector<std::shared_ptr<AppliedPotionInfo>> AppliedPotions;
  // The potion of the row, drunk when its cool-down has passed and no potion in effect excludes
  // it; false otherwise (nothing marked, nothing applied).
  bool TryPotion(const MSP_Item_ETC& row);
  // Strictly more than the potion's delay since its last use; a potion never drunk is ready.
  virtual bool CanUse(const Data_Potion& potion);
  // False (with the toast) when a potion in effect excludes `key`.
  bool CanUsePotion(const std::string& key);
  // Marks the potion used now and applies its controls to the caster's actor; always true.
  bool UsePotion(const Data_Potion& potion);
  // One control on `user`: a stat buff or a heal over time for the potion's duration, the heals
  // raised by the user's Potion_HP_Up_Rate. A control named "" or "0" does nothing.
  void UsePotionStatusControlSkill(AIActor* user, const std::string& target, const Data_Potion& potion,
                                   const Data_Potion_StatusControl& control);
  // A saved potion on the caster's own actor until `endTime` (game time). Blank controls are
  // passed over, as when drinking.
  void ApplyPotionStatusControlSkill(const Data_Potion& potion, base::DateTime endTime);
  void AddAppliedPotion(const Data_Potion& potion);
  bool IsAppliedPotion(const std::string& key) const;
  void RemoveAppliedPotion(const std::string& key);
  void RemoveAllAppliedPotions() { AppliedPotions.clear(); }
  // Forgets the potions in effect and every potion cool-down.
  void Init_PotionCoolTimer();
  // (elapsed since last use clamped to [0, delay], delay); a potion never drunk is (delay, delay).
  std::pair<double, double> GetPotionCoolTime(const Data_Potion& potion) const;

  // ---- debug casts ----
  // The hero skill "Hero_Skill_FireBreath" with its action volume at the clip's effect frame.
  void FireTest();
  // The skill named by Test_SkillKey (hero row first, else monster row), with or without its
  // clip, under index 200 for a launched skill and 100 otherwise.
  void Test_UseSkillForce();
  void Test_UseSkillForce_WithoutAnim();
  // The skill named by Test_SkillKey cast once a second for 20 s by an interval buff object.
  // Its buff row is written anew under its own key each time, so the game's rows stay as they
  // are. None (logged) without a key, its skill row or a live caster.
  static constexpr const char* TestIntervalBuffKey = "SkillBuff_Test_Interval";
  static constexpr float TestIntervalBuffSeconds = 20;
  SkillBuffObject* Test_UseIntervalSkillBuff();

 protected:
  template <class SkillPtr>
  void ForceWithoutAnim(const SkillPtr& skill, int32_t index, bool hero);
  // The effect factory of an attack event: the support part first when asked (AttackSupport),
  // then an action-hit volume, or for WithTick a trigger volume switched on at once.
  std::function<SkillHitAction()> HitVolumeFactory(std::shared_ptr<const Data_Skill> skill, bool supportPart);
  void RegisterAttackEvent(std::shared_ptr<const Data_Skill> skill, bool supportPart);
  // Hit volume now, without the network branch: a WithTick trigger volume switched on, else an
  // always-hit volume.
  void HitVolumeNow(const std::shared_ptr<const Data_Skill>& skill);
  // The same with a hero's network branches: at once, and after a guide line.
  void HitVolumeNow_Network(const std::shared_ptr<const Data_Skill>& skill);
  void HitVolumeAfterLine(const std::shared_ptr<const Data_Skill>& skill);
  void RunSupportPart(const std::shared_ptr<const Data_Skill>& skill);
  // A follow-up skill's hero skills, each forced at once without a cool-down record.
  void CastFollowUps(const Data_Skill& skill);
  // Keys of the skills being forced further up the current call chain.
  std::vector<std::string> forcedChain_;

  template <class SkillPtr>
  void Dispatch(const SkillPtr& skill, bool hero, bool shotAbility);
  // The HUD side of a hero's active-skill use: the costume icon, then the HUD icon, close-up and
  // result count (controlled hero or the player's supporter) or the HP bar's cool-down.
  void ShowActiveSkillUse(const HeroSkillPtr& skill);
  // Applies one non-blank control of type 1 to 3 to the target, values from the caster's live
  // status now; the hero form takes the hero totals.
  void ApplyControl(const Data_Skill& skill, bool heroTotals, const Data_Skill_StatusControl& control,
                    AIActor* target, std::function<void()> onComplete);
  // The support animation: on `controller`, the support event spawns the action effect and
  // `apply` runs at the support frame with the completion that ends it.
  void PlaySupport(ModelAnimationControllerLink* controller, std::shared_ptr<const Data_Skill> skill,
                   std::function<void(std::function<void()>)> apply);
  void ApplyAll(const Data_Skill& skill, bool heroTotals, const Controls& controls, const Actors& targets,
                const std::function<void()>& onComplete);
  void WithoutAnimListForm(const Data_Skill& skill, bool heroTotals, const Controls& controls,
                           const Actors& targets);
  SkillHitAction SpawnVolume(std::shared_ptr<const Data_Skill> skill, const std::string& name, bool heroLog);
  // ==== end of status controls and action effects ====

 protected:
  // The owner's live status; none without an owner.
  MSP_Status* OwnerStatus();
  double Elapsed(double lastUse) const;

 private:
  std::vector<std::shared_ptr<Data_SkillPattern>> ReadyPatterns(const PatternList& patterns);
  static std::shared_ptr<Data_SkillPattern> HighestPriority(const PatternList& ready);
  std::pair<double, double> CoolTimeOf(int32_t index, double total, bool logMissing, const std::string& key);
};

}  // namespace halvane
