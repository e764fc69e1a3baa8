#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "world/maps/ActorTrackingTile.h"
#include "world/maps/OnOffCycleTile.h"
#include "world/maps/TileScript.h"

namespace engine {
class Animator;
class BoxCollider;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class AIObject;

// A one-shot of `waitingTime` seconds of scaled game time, ended with `owner`: when it completes,
// `finishAction` runs if `finishCondition` (when given) answers true. It never completes before
// the next frame, so a hazard with a zero interval acts at most once a frame; a non-finite wait
// is the hazards' default interval of 0.5 s.
engine::Subscription StartHazardTimer(engine::Object* owner, float waitingTime,
                                      std::function<bool()> finishCondition,
                                      std::function<void()> finishAction);

// The base of the damaging hazards: it keeps the hero-side actors inside its volume and hits each
// one again on its own one-shot timer, re-armed after every hit, while the tile is harmful
// (`IsActive`).
class TileHitObject : public ActorTrackingTile<engine::Subscription> {
 public:
  float damageWaitingTime = 0.5f;
  float damage = 0.1f;

  virtual void OnActive();
  virtual void OnInactive();
  virtual void Hit(AIActor* target, float damage);
  virtual void ResetTimers();

  void SetStartHitTimer(AIActor* target);
  // "[1,2,3]" to its integers; a piece that does not convert gives [60100, 60100, 60100].
  static std::vector<int32_t> GetDataFromSerializeString(const std::string& text);

  void OnDisable() override { ResetTimers(); }
  void OnDestroy() override { ResetTimers(); }
};

// A registry of hit tiles; nothing registers with it in play.
class TileHitObjectManager final : public engine::Component {
 public:
  std::vector<engine::Ref<TileHitObject>> hitObjectList;
  void AddObject(TileHitObject* hitObject);
  void RemoveObject(TileHitObject* hitObject);
};

// Spikes that come out of the floor and go back in on a fixed cycle; out, they hurt.
class ThornObject final : public OnOffCycleTile<TileHitObject> {
 public:
  void Init(const ParamDict& parameters) override;
  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  void Hit(AIActor* target, float damage) override;
  // The map tool's pair: settings to the tile's parameters and back.
  void SetDatasToTileParameters();
  void GetDatasFromTileParameters();
};

// A blade that shuttles along its rail between the end points A and B, resting at each end; it
// hurts on contact from the end of its start delay on.
class SawBladeObject final : public TileHitObject {
 public:
  using Side = GameDefine::SawBladeObjectType;

  engine::Ref<engine::Transform> TileA, TileB, rail, blade;
  float APos = 0, BPos = 0;
  Side startSawBladeObjectType = Side::A;
  Side currentSawBladeObjectType = Side::A;
  float angleOfTileB = 90;
  float distanceOfTileB = 2;
  float startDelayTime = 0;
  float typeChangeTimeAtoB = 2;
  float typeChangeTimeBtoA = 2;
  float SpeedAtoB = 4, SpeedBtoA = 4;
  engine::Subscription startDelayTimer, typeChangeTimer;
  engine::Tween MoveTweener;

  SawBladeObject() { damage = 0.02f; }
  void Init(const ParamDict& parameters) override;
  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  void Hit(AIActor* target, float damage) override;
  void ResetTimers() override;
  void SetDatasToTileParameters();
  void GetDatasFromTileParameters();
  // The tile dressing's layout of B, the rail and the blade for a rail of `distance` with the
  // blade at its start side (0 A, else B).
  void Dress(float distance, int32_t startSide);

 private:
  void Rest();
  void StartMoveTo(Side target);
};

// A turret with a turning head that attacks on a cool-down, when a hero comes into its detection
// volume or on a fixed timer: a particle attack (a fire breath by default) whose damage volume
// hurts the heroes inside while it lasts, or one projectile volley from the head. Its
// summoned-object actor (an `AIObject` on the same object) owns the projectiles.
class TurretObject final : public TileHitObject {
 public:
  using TriggerType = GameDefine::TurretTriggerType;
  using TargetType = GameDefine::TurretTargetType;
  using LaunchType = GameDefine::TurretLaunchType;
  static constexpr const char* MuzzleEffect = "FX_TowerMuzzle_01";

  TriggerType triggerType = TriggerType::OnTrigger;
  TargetType targetType = TargetType::ToDirection;
  LaunchType launchType = LaunchType::Particle;
  engine::Ref<engine::Transform> Head, FirePos;
  engine::Ref<engine::BoxCollider> CheckCollider;
  bool IsReadyToCool = false;
  float attackCoolTime = 2;
  base::Vector3 HeadAngle;
  float rotateInitAngle = 80;
  float rotateDuration = 0.8f;
  float rotateTowardAngle = 0.5f;
  std::string EffectName = "ActionFX_FireBreath_0";
  std::vector<int32_t> ShotSet{10000, 10000, 10000};
  // Hero-side actors inside the detection volume, in order of entry.
  std::vector<engine::Ref<AIActor>> ReadyActor;
  engine::Subscription attackCoolTimer, particelEndTimer;

  void Init(const ParamDict& parameters) override;
  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  void OnReadyTriggerEnter(engine::Collider* other) override;
  void OnReadyTriggerExit(engine::Collider* other) override;
  void Hit(AIActor* target, float damage) override;
  void ResetTimers() override;

  void InitSet();
  void Init_Rotate();
  void StartAttackCoolTimer(bool IsTimer);
  void AttackStart(std::function<void()> onComplete);
  void RotateCheck();
  // The summoned-object actor of the turret, or none.
  AIObject* Object() const;
  void SetDatasToTileParameters();
  void GetDatasFromTileParameters();

 private:
  engine::Tween rotateTween_;
  void TurnHead(const base::Quaternion& to);
  void PruneReadyActors();
};

}  // namespace halvane
