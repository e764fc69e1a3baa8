#pragma once

// The buff objects a SkillBuff skill or a buff card puts on its caster: a ring of hit volumes
// orbiting it, a skill cast again and again, or one ticking volume around it. The caster
// creates them, times them and takes them down (SkillController); the kinds here read their
// row and do their work.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillVolumeLinks.h"
#include "battle/stats/SkillRecords.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class SkillController;
class SkillParticleHit;

class SkillBuffObject : public SkillBuffObjectLink {
 public:
  engine::Ref<AIActor> owner;
  RecordPtr<MSP_SkillBuff> SkillBuff;
  std::shared_ptr<const Data_Skill> skillData;
  std::vector<engine::Ref<SkillParticleHit>> skillParticles;
  std::vector<engine::Ref<engine::Transform>> skillParticlesEffect;
  // Seconds after which a spent volume comes back; -1: never.
  float respawnTime = -1;

  // Stores the owner and the skill and reads the row of the skill's SkillBuffKey; false (logged)
  // without that row or with values it cannot read. The kinds then start their work.
  virtual bool Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill);
  // Despawns the volumes, returns the effects the pool still holds, then this object.
  virtual void DespawnObject();

 protected:
  bool ReadRow(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill);
  void DespawnParticles();
};

class RotationBuffObject : public SkillBuffObject {
 public:
  enum class RotationBuffType { Attack = 0, BlockProjectile = 1 };
  enum class SKillBuffRotationDirection { Clockwise = 0, CounterClockwise = 1 };

  // Stored only: nothing in the ring's behaviour depends on it.
  RotationBuffType rotationBuffType = RotationBuffType::Attack;
  float range = 0;
  // Degrees per second.
  float speed = 0;
  // The raw value: 0 turns clockwise, any other value the other way.
  int32_t rotationDirection = 0;
  int32_t spawnCount = 0;
  std::string prefab;

  bool Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) override;
  void DespawnObject() override;
  void RotateStart();
  void ReRotateStart() { RotateStart(); }
  void SpawnSkillParticles();
  void SpawnSkillParticle(const std::string& name);
  void InitRotateObjects();
  void InitRotateObject(SkillParticleHit* volume, float angle, float distance);
  void KillTweener() {}
  void FixedUpdate() override;

 private:
  bool SetValues();
};

class IntervalSkillBuffObject : public SkillBuffObject {
 public:
  engine::Subscription IntervalTimer;
  float SkillIntervalTime = 1;
  std::string SkillKey;
  // The casts this object has made or sent (a count for the debug panel and tests).
  int32_t castCount = 0;

  bool Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) override;
  void DespawnObject() override;
  // The next cast after SkillIntervalTime x (1 - the owner's cool-time-down stat), read anew
  // each time; an interval of 0 or less waits one frame.
  void StartTimer();
  void ResetTimers();
  void TryUseSkill_WithoutAnim();
};

class LoopSkillBuffObject : public SkillBuffObject {
 public:
  float range = 1;

  bool Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) override;
  void DespawnObject() override;
  void SpawnSkillParticle(const std::string& name);
};

}  // namespace halvane
