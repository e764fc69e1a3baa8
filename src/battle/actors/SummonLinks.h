#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

class AIActor;
class AIObject;
class AnimationEventManagerLink;
class HPSliderLink;
class ModelActorLink;
class ShotControllerLink;
class SkillControllerLink;
struct Data_Skill;

// What the summons need of the subsystems above the actors: the balance rows, the stage's
// ground and random map points, the object pool and the monster manager. The stage registers
// its implementation; without one nothing can be summoned (rows are missing).
class SummonLink {
 public:
  virtual ~SummonLink() = default;
  virtual std::shared_ptr<const MSP_SummonSkill> FindSummonSkill(const std::string& id) const = 0;
  // The object's skill built from its row's SkillKey, with its cool time; none when the table
  // lacks the key.
  virtual std::shared_ptr<Data_Skill> MakeHeroSkill(const std::string& key, float* coolTime) const = 0;
  virtual std::shared_ptr<Data_Skill> MakeMonsterSkill(const std::string& key, float* coolTime) const = 0;
  virtual float GroundY() const = 0;
  virtual base::Vector3 GetCurrentMapRandomPosition() const = 0;
  // A summoned object from the pool "AIObject"; none when the pool cannot give one.
  virtual AIObject* SpawnAIObject() = 0;
  virtual bool IsSpawned(const AIObject* object) const = 0;
  virtual void DespawnAIObject(AIObject* object) = 0;
  // A timer bar from the pool ("TimerSlider_Ally" / "TimerSlider_Enemy"); none without one.
  virtual HPSliderLink* SpawnTimerBar(const std::string& name) = 0;
  // The monster manager's delayed spawn: after delay it asks canSpawn; when that grants, it
  // spawns with the spawn effect and then reports the monster to onSpawned, or reports
  // onDropped when the monster could not be made after all.
  struct MonsterSpawn {
    base::Vector3 position;
    std::string monsterId;
    int32_t level = 1;
    float damageRatio = 1, damagedRatio = 1;
    float delay = 0;
    std::function<bool()> canSpawn;
    std::function<void(AIActor*)> onSpawned;
    std::function<void()> onDropped;
  };
  virtual void SpawnMonster_AdditionalAfterSec_SpawnEffect(MonsterSpawn spawn) = 0;

  // ---- the despawn clean-up's steps on parts the subsystems above the actors own ----
  // The model's parts are reset for the next use of the pooled object.
  virtual void InitOnDespawn_ModelParts(ModelActorLink& /*model*/) {}
  // The firing pattern's guide lines go and its run ends.
  virtual void ResetShotController(ShotControllerLink& /*shots*/) {}
  // The skill caster's skill buffs go.
  virtual void RemoveSkillBuffs(SkillControllerLink& /*skills*/) {}
  // The attack guide the animation events drew goes (their handlers were reset before).
  virtual void DespawnAnimationGuide(AnimationEventManagerLink& /*events*/) {}
};

struct SummonLinks {
  static inline SummonLink* link = nullptr;
};

}  // namespace halvane
