#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "battle/actors/ActorBuffRecords.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/RunAwayPointData.h"
#include "battle/stats/CalculatedStatus.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"
#include "engine/Component.h"
#include "engine/Subscription.h"
#include "engine/Task.h"

#include <nlohmann/json_fwd.hpp>
// For the path follower, tint, rotation and forces block.
#include <limits>

#include "base/Color.h"
#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/actors/NavigationController.h"
#include "engine/DeviceClock.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
// For the AI hooks, gates and movers block.
#include "battle/actors/AIAgentTypes.h"
// For the network calls block.
#include "battle/actors/ActorNetworkLinks.h"
#include "engine/network/NetworkView.h"

namespace engine {
class NetworkView;
class Transform;
}  // namespace engine

// Kinds the actor references without needing their whole declaration.
namespace engine {
class Animator;
class Collider;
class SpriteRenderer;
namespace fsm {
class StateMachineOwner;
}
}  // namespace engine

namespace halvane {

// The common base of every combatant of a stage (heroes, AI heroes, monsters, summoned
// objects): identity, HP, delays, ranges, side, the live status and the timers, and the
// target side of every hit and heal. It has no per-frame callback: all its timing runs on
// one-shot and interval timers it owns, on scaled game time, so a paused stage stands still.
class AIActor : public engine::Component, public engine::NetworkInstantiated {
 public:
  enum class State { StandBy = 0, Follow = 1, Attack = 2, FollowEnemy = 3, Kiting = 4, RunAway = 5 };
  using HitType = GameDefine::HitType;
  // The pooled look held on an actor while a card's or a status's heal runs.
  static constexpr const char* HealEffectName = "FX_Heal";

  ~AIActor() override;

  // ---- identity and numbers ----
  std::string Key;
  int32_t level = 1;
  float priorityDelay = 0.4f;
  float attackDelay = 0.4f;
  float maxHp = 100;
  float hp = 100;
  bool isAlive = true;
  bool isInvincible = false;
  bool cantQuitInvincible = false;
  bool isActive = true;
  bool IsInitialized = true;
  float currentSpeed = 2;
  float priorityAttackRange = 0.5f;
  float normalAttackRange = 0.5f;
  float rushAttackRange = 0.5f;
  float activeAttackRange = 0.5f;
  float sight = 5;
  AIActor* target = nullptr;
  GameDefine::ElementalType ElementalType = GameDefine::ElementalType::None;
  float Test_HPRatio = 0.2f;
  float SizeOfSkill = 1;
  bool canMove = true, canAttack = true, canSkill = true;
  bool CanAppliedForce = true;
  bool fromSpawner = false;
  std::string UniqueMonsterIndex;

  // ---- side and party ----
  GameDefine::AiActorType actorType = GameDefine::AiActorType::Hero;
  int32_t actorIndex = 0;
  int32_t teamIndex = 0;
  bool IsPlayer = false;
  bool IsPlayerSupporter = false;
  State state = State::StandBy;
  int32_t killCount = 0;
  bool sendingDeadState = false;

  // ---- callbacks ----
  std::function<void(float, float)> ReduceHPEvent_Indicator;
  std::function<void(float, float)> ChangeHPEvent;
  std::function<void(float)> HitDamageEvent;
  std::function<void()> DeadEvent;
  std::function<void(uint8_t)> HpConditionStatusBuffEvent;
  std::function<void()> KillCountConditionEvent;

  // ---- timers: each holds the empty handle until started ----
  engine::Subscription deadTimer, spawnTimer, standByTimer, attackInterval, followUpdate, attackMoveTimer,
      runAwayUpdate, respawnTimer, speechInterval, hpRecoverInterval, invincibleTimer, behaviourTimer,
      moveControlTimer, ignorePhysicsTimer;
  std::vector<engine::Subscription> buffTimer;

  engine::NetworkView* photonView = nullptr;

  // ======== side caches and models (allies, enemies, model references) ========
  // The cached allies and enemies of this actor, refreshed by UpdateAllies / UpdateEnemies
  // whenever the stage's set of actors changes. The array is a copy of the list taken at the
  // same refresh. Entries read as none once their actor is destroyed.
  const std::vector<engine::Ref<AIActor>>& GetAllAllies() const { return allies_; }
  const std::vector<engine::Ref<AIActor>>& GetAllAllies_Array() const { return alliesArray_; }
  const std::vector<engine::Ref<AIActor>>& GetAllEnemies() const { return enemies_; }
  const std::vector<engine::Ref<AIActor>>& GetAllEnemies_Array() const { return enemiesArray_; }
  void UpdateAllies();
  void UpdateEnemies();

  // The rear-view, front, shown and temporary models, and the one whose fire point and
  // height volume the actor reads.
  engine::Ref<ModelActorLink> BackModelActor, FrontModelActor, CurrentModelActor, TempModel, ModelActor;
  bool IsModelChanged = false;
  // The front model is the one facing the camera.
  bool IsFront = true;
  // ======== end of side caches and models ========

  // ======== references, AI tuning and the remaining data ========
  // Whether the model is drawn in 2D or 3D; the values are the transformation record's.
  enum class DimensionType : int32_t { Two = 2, Three = 3 };

  // The AI state-machine runner of this actor, switched by EnableAIAgent.
  engine::Ref<engine::fsm::StateMachineOwner> aiAgent;
  // The actor's own fire point; read and write it through firePos() / SetFirePos(), which
  // prefer the model's.
  engine::Ref<engine::Transform> _firePos;
  engine::Ref<engine::Transform> effectPos, rotationPos, modelPos;
  engine::Ref<engine::Animator> modelAnimator;
  engine::Ref<HPSliderLink> hpSlider;
  engine::Ref<ModelAnimationControllerLink> animationController;
  engine::Ref<AnimationEventManagerLink> animationEventManager;
  engine::Ref<ShotControllerLink> shotController;
  engine::Ref<SkillControllerLink> skillController;
  // The volume whose bounds give the actor's height, and the body volume.
  engine::Ref<engine::Collider> suppleCollider, collider;
  // The state-smoothing stream of network play.
  engine::Ref<engine::Component> trailmend;

  // AI tuning (read by the AI behaviours). The kiting and run-away stamps are monotonic
  // seconds, so a device clock set back cannot hold the AI still; the four gates built on them
  // are the accessors CanRunAway(), CanKiting(), CheckKitingEnd(), CheckRunAwayEnd() below.
  double Time_Kiting = std::numeric_limits<double>::lowest(),
         Time_RunAway = std::numeric_limits<double>::lowest();
  float RunAwayChance = 0.5f;
  bool FromForceRunAway = false;
  float RunAwayMaxTime = 0.5f;
  float RunAwayCoolTime_Min = 1, RunAwayCoolTime_Max = 3, RunAwayCoolTime = 2;
  float RunAwayRange = 10;
  float RunAwayHPRatio = 0.4f, RunAwayHPRatio_Target = 0.3f;
  float KitingChance = 0.5f, KitingMaxTime = 0.4f, KitingCoolTime = 1, KitingCoolTime_Min = 0.5f,
        KitingCoolTime_Max = 1.5f;
  float KitingMoveRange = 100;
  bool KitingOutOfAttackRange = false;
  base::Vector3 BasePosition;
  float RoamChance = 0.4f, RoamStartPeriod = 0.4f, RoamPeriod = 0.4f, RoamPeriod_Min = 0.3f,
        RoamPeriod_Max = 0.5f;
  float RoamMinDistance = 8, RoamMaxDistance_FromBase = 16;
  float SpaceOutChance = 0, SpaceOutPeriod = 0.4f, SpaceOutPeriod_Min = 0.3f, SpaceOutPeriod_Max = 0.5f;
  float EmoticonChance = 0.5f, EmoticonUseInterval = 15, EmoticonUseInterval_Min = 10,
        EmoticonUseInterval_Max = 20;
  DimensionType currentDimentionType = DimensionType::Two;
  // The aim mark shown while the actor is targeted.
  engine::Ref<engine::Transform> isTargeted;
  // The side ring under the actor, recoloured by the team.
  engine::Ref<engine::SpriteRenderer> teamSprites;
  // Forced run-away: the actor fled from, the hold outside every hazard, and the hazards'
  // points by hazard key.
  engine::Ref<AIActor> forceRunAwayTarget;
  bool forceAvoidStand = false;
  base::OrderedMap<std::string, RunAwayPointData> runAwayPoint, currentRunAwayPoint;

  // Debug requests of the tooling.
  engine::Ref<AIActor> TestTargetAIActor;
  int32_t Test_ChargeSpeed = 1;
  float Test_ChargeSec = 2;
  int32_t Test_JumpDist = 4;
  float Test_JumpAnle = 60;
  std::vector<std::string> Test_TeleportType{"3", "0", "0"};
  std::string Test_SkillKey = "Mon_Normal_Spirit_4_NormalAttack_000";

  // The model's fire point when the model has one; otherwise the actor's own, first turned
  // like rotationPos and put at height 0.5 over its x and z.
  engine::Transform* firePos();
  void SetFirePos(engine::Transform* point);
  // Store the model as front / back model and bind it to this actor.
  void SetFrontModelActor(ModelActorLink* model);
  void SetBackModelActor(ModelActorLink* model);
  // The temporary model becomes the model in use; the flag form only marks it.
  void ChangeModelTemporary(ModelActorLink* model);
  void ChangeModelTemporary(bool OnOff) { IsModelChanged = OnOff; }
  // Switches the AI and the path following. In a network stage only the owner of the view
  // acts; switching on is refused while the stage is paused or the actor is dead.
  virtual void EnableAIAgent(bool OnOff);

  // ---- attackers (the aggro records naming this actor as victim) ----
  void BeHit_Mixed(HitType mainHitType, const HitTypeWeights& hitTypes, int skill,
                   const MSP_Status* fromStatus, AIActor* from);
  bool HadAttacker() const;
  AIActor* GetFirstAttacker() const;
  // The nearest active attacker within sight (or fromSight), as its component of kind T.
  template <class T>
  T* GetNearestAttacker() {
    return AttackerAs<T>(NearestAttacker(sight));
  }
  template <class T>
  T* GetNearestAttacker(float fromSight) {
    return AttackerAs<T>(NearestAttacker(fromSight));
  }

  // ---- speech, height and head ----
  void StartSpeech();
  void SetSpeech(const std::string& text);
  void SetSpeech_Force(const std::string& text, float seconds);
  void SetIcon_Force(const std::string& iconKey, float seconds);
  // How far the top of the height volume stands above the actor's origin; the world height
  // of the actor without a volume.
  float GetHeight() const;
  // The local offset of the head mark point: (0, height, depth along the view tilt).
  base::Vector3 GetHead() const;

  // ---- debug hooks ----
  void Test_BoxColliderSize() const;
  void Test_GetHeight() const;
  void Test_GetHead() const;
  void Test_GetLossyScale() const;
  void Test_ResetHPSlider();
  const std::string& GetUniqueMonsterIndex() const { return UniqueMonsterIndex; }
  // ======== end of references, AI tuning and the remaining data ========

  // ---- computed properties ----
  virtual float totalPriorityDelay() const { return priorityDelay; }
  virtual float totalAttackDelay();
  float GetHPRatio() const { return hp / maxHp; }
  bool CheckActive() const { return IsInitialized && isAlive && isActive; }
  float finalSpeed();
  // Created empty on the first read.
  CalculatedStatus& status();
  void SetStatus(std::shared_ptr<CalculatedStatus> s) { status_ = std::move(s); }
  const std::string& InteractionKey();

  // ---- life cycle ----
  virtual void Initialization();
  virtual void Init_OnDespawn() {}
  void SetUniqueMonsterIndex(std::string key) { UniqueMonsterIndex = std::move(key); }
  void OnDisable() override;
  void OnDestroy() override;
  virtual void ResetTimers();
  virtual void ResetTimersOnDisable();
  virtual void ResetAITimers();
  void ResetBuffTimers();

  // ---- damage intake ----
  virtual void BeHit(HitType hitType, int skill, const MSP_Status* fromStatus, AIActor* from, float rate);
  virtual void BeHit_Skill(HitType hitType, int skill, const MSP_Status* fromStatus, AIActor* from,
                           float rate);
  virtual void BeHit(HitType hitType, float damage) { ReduceHP(hitType, nullptr, damage); }
  virtual void BeHit(HitType hitType, float damage, AIActor* from) { ReduceHP(hitType, from, damage); }
  virtual void BeHitRatio(HitType hitType, float ratio);
  virtual void BeHitRatio(HitType hitType, float ratio, AIActor* from);
  void AfterBeHit(AIActor* from, RolledDamage result);
  void MissEvent(HitType hitType, AIActor* from, float damage);
  void MissEvent_Only(HitType hitType, AIActor* from, float damage);
  virtual void ReduceHP(HitType hitType, AIActor* from, float damage);
  void ReduceHP_Only(HitType hitType, AIActor* from, float damage);
  virtual void DeadCheck_Only(AIActor* from);
  virtual bool CheckCanResurrect() { return false; }
  virtual void OnReduceHP(HitType hitType, AIActor* from, float damage);
  virtual void SetHP(float toHP);
  virtual void GiveReward(AIActor* /*from*/) {}
  virtual void GetReward(AIActor* /*deadActor*/) {}
  virtual void Hit(AIActor* /*target*/) {}
  virtual void InitStatus(bool /*isResurrection*/) {}
  virtual void OnDead(AIActor* /*from*/) {}
  virtual void UpdateUI() {}
  virtual void StartBeHitEffect() {}
  virtual void RespawnStart() {}
  void OnDeadEvent(AIActor* from);
  void AddKillcount();
  void AddDeadEvent(std::function<void()> action) { DeadEvent = std::move(action); }
  void AddAttacker(AIActor* from, float damage);
  void UpdateHPSlider();

  // ---- healing ----
  virtual void BeHealed(float heal, bool forceView);
  void BeHealed_Only(float heal);
  virtual void OnBeHealed(float /*gain*/) {}
  virtual void BeHealedRatio(float ratio);
  virtual void BeHealedRatio_ExceptStatistics(float ratio);
  void HPRecoverAfterHitEnemy(float damage);
  void HPRecoverAfterKillEnemy();
  void HPRecoverPerSec();

  // ==== status effects, timed stat changes and heals over time (AIActorBuffs.cpp,
  // AIActorStatusControls.cpp) ====
  // A stat delta is a status of its own in the live status's pool; the dictionaries below are
  // keyed by the delta itself.
  using StatusPtr = std::shared_ptr<MSP_Status>;
  using DurationItemPtr = std::shared_ptr<Data_DurationItem>;
  using StatusEffectRow = std::shared_ptr<const MSP_StatusEffect>;

  // The tick effects a status effect can carry.
  enum class StatusEffectType {
    None = 0,
    TickDamage_Absolute_0 = 10000,  // the caster's attack alone, per tick
    TickDamage_Absolute_1 = 10001,  // the caster's damage against this actor, per tick
    TickDamage_Relative_0 = 10010,  // a share of this actor's maximum HP, per tick
    TickDamage_Relative_1 = 10011,
    TickDamage_Relative_2 = 10012,
  };

  // One running status effect, the only one of its group on this actor, and what it brought.
  struct BuffData {
    StatusEffectRow data;
    DurationItemPtr durationItem;
    engine::Transform* effect = nullptr;
    int32_t currentStack = 1;
    StatusPtr buffStatus;
    // The expiry timer first, then the tick timers.
    std::vector<engine::Subscription> disposable;
  };

  // The parameters of one tick effect.
  struct BuffParameter {
    float duration = 0;
    int32_t damageType = 0;
    std::vector<float> atkRatio;
    float hpRatio = 0;
    int32_t tickCount = 0;
  };

  base::OrderedMap<int32_t, BuffData> currentBuffList;
  std::vector<StatusPtr> _buffedStatus;
  std::vector<StatusPtr> _buffedStatus_ByPotion;
  std::vector<DurationItemPtr> durationDatas;
  base::OrderedMap<StatusPtr, engine::Subscription> buffDictionary;
  base::OrderedMap<StatusPtr, DurationItemPtr> buffDurationDictionary;
  std::string Test_AppendBuff_Key;
  AIActor* Test_AppendBuff_From = nullptr;

  // -- status effects --
  void AppendBuff(const StatusEffectRow& data, AIActor* from);
  void AddBuff(const StatusEffectRow& data, AIActor* from);
  void RestartBuff(const StatusEffectRow& data, AIActor* from);
  void RemoveBuff(int32_t group);
  void RemoveAllBuff();
  StatusPtr GetBuffStatus(const MSP_StatusEffect& data, AIActor* from);
  void AddBuffStatus(const StatusPtr& status);
  void RemoveBuffStatus(const StatusPtr& status);
  DurationItemPtr GetDurationItem(const MSP_StatusEffect& data, AIActor* from);
  void AddDurationData(const DurationItemPtr& item, const StatusPtr& status);
  void RemoveDurationData(const DurationItemPtr& item);
  engine::Transform* SpawnBuffEffect(const MSP_StatusEffect& data);
  void DespawnBuffEffect(engine::Transform* effect);
  std::vector<engine::Subscription> GetBuffTimer(const MSP_StatusEffect& data, AIActor* from);
  // None when the tick type makes no timer or its parameters cannot make one.
  std::optional<engine::Subscription> GetBuffTimer(int32_t type, const BuffParameter& parameter,
                                                   AIActor* from);
  // None when the element does not have the shape the tick type needs.
  static std::optional<BuffParameter> GetBuffParameter(int32_t type, const nlohmann::json& value,
                                                       float duration);
  static std::vector<float> GetBuffDamage(int32_t damageType, const MSP_Status& from);
  static std::vector<float> GetBuffBTDamage(int32_t damageType, const MSP_Status& from, const MSP_Status& to);
  // Debug: appends the row named by Test_AppendBuff_Key; an unknown key is logged.
  engine::Task<void> Test_AppendBuff();

  // -- timed stat changes: each returns the new delta (none when nothing was applied) --
  // A negative duration (-1 in the sheets) makes an endless change, which lasts this long: the
  // rest of the run, as endless cards and passive buffs do.
  static constexpr float EndlessBuffSeconds = 3000000;
  virtual void AppendBuffStatus(const std::any& /*value*/, int32_t /*type*/) {}
  virtual void SetBuffStatus(const std::any& /*value*/, int32_t /*type*/) {}
  virtual StatusPtr BuffStatus(AIActor* from, const Data_SelectionBuffSkill& skill, float duration,
                               std::function<void()> OnComplete);
  virtual StatusPtr BuffStatus(AIActor* from, const Data_Skill& skill, float duration,
                               std::function<void()> OnComplete);
  virtual StatusPtr BuffStatus(AIActor* from, const Data_Skill& skill, const std::string& name, float value0,
                               float value1, float duration, std::function<void()> OnComplete);
  virtual StatusPtr BuffStatus(AIActor* from, const Data_Skill& skill, const std::string& name, float value0,
                               float value1, float duration, base::DateTime endTime,
                               std::function<void()> OnComplete);
  virtual StatusPtr BuffStatus(AIActor* from, const Data_Potion& potion, const std::string& name,
                               float value0, float value1, float duration, std::function<void()> OnComplete);
  virtual StatusPtr BuffStatus(AIActor* from, const Data_Potion& potion, const std::string& name,
                               float value0, float value1, base::DateTime endTime,
                               std::function<void()> OnComplete);
  virtual StatusPtr DebuffStatus(const Data_Skill& skill, float duration, std::function<void()> OnComplete);
  virtual void BuffExpired(const StatusPtr& status);
  virtual void BuffAllExpired();
  virtual void BuffAllExpired_ExceptPotion();
  virtual void RemoveAllBuffStatus();
  virtual void BuffStart(const StatusPtr& status, const engine::Subscription& timer);
  virtual void AddBuffTimer(const engine::Subscription& timer);
  virtual void RemoveBuffTimer(const engine::Subscription& timer);
  // Debug: as the skill form of BuffStatus, every value of the first control being 10000.
  virtual StatusPtr Test_BuffStatus(AIActor* from, const Data_Skill& skill, float duration,
                                    std::function<void()> OnComplete);
  void AddPotionBuffStatus(const StatusPtr& status, const Data_Potion& potion);
  bool CheckHasBuffStatus(std::string_view key) const;
  bool CheckHasDebuffStatus(std::string_view key) const;
  bool IsActivatingDuration(std::string_view key) const;

  // -- heals over time, in ticks of the balance's recovery period --
  virtual void HealHPRatioPerSeconds(AIActor* from, const Data_Skill& skill, float ratio, float duration,
                                     std::function<void()> OnComplete);
  virtual void HealHPRatioPerSeconds(AIActor* from, const Data_Potion& potion, float ratio, float duration,
                                     std::function<void()> OnComplete);
  virtual void HealHPRatioPerSeconds(AIActor* from, const Data_Potion& potion, float ratio,
                                     base::DateTime endTime, std::function<void()> OnComplete);
  virtual void HealHPRatioPerSeconds(AIActor* from, const MSP_Buff_Choice_Boss& card,
                                     std::function<void()> OnComplete);
  virtual void HealHPPerSeconds(AIActor* from, const Data_Skill& skill, float amount, float duration,
                                std::function<void()> OnComplete);
  virtual void HealHPPerSeconds(AIActor* from, const Data_Potion& potion, float amount, float duration,
                                std::function<void()> OnComplete);
  virtual void HealHPPerSeconds(AIActor* from, const Data_Potion& potion, float amount,
                                base::DateTime endTime, std::function<void()> OnComplete);

 private:
  struct HealOverTime;
  void StartHealOverTime(const HealOverTime& heal);
  // A potion's delta is kept apart from the others (null potion: a skill's or card's). A
  // negative delay is an endless effect, which lasts EndlessBuffSeconds.
  StatusPtr ApplyTimedStatus(const StatusPtr& delta, const DurationItemPtr& item, const Data_Potion* potion,
                             bool followsHP, float delay, std::function<void()> OnComplete);
  bool IsBattleRoyal() const;

 public:
  // ==== end of status effects ====

  // ---- invincibility and respawn ----
  void StartInvincible(float second);
  void TryInvincibleQuit();
  // A timed invincibility ended now: no longer invincible, its shield given back (the timer is
  // the caller's to dispose).
  void EndInvincible() { EndTimedInvincible(); }
  engine::Subscription StartRespawnTimer(engine::Object* from, float seconds, std::function<bool()> condition,
                                         std::function<void()> action);
  virtual std::function<bool()> CheckRespawnStart();
  virtual bool CheckStandByFinish() { return false; }
  virtual bool CheckFollowFinish() { return false; }
  virtual bool CheckFollowEnemyFinish() { return false; }
  virtual bool CheckAttackFinish() { return false; }
  void Test_SetInvincilbe() { isInvincible = !isInvincible; }
  void Test_SetHPRatio();

  // ---- network: the calls of the room ----
  // Registers the receivers of the hit, death and heal calls on the actor's view.
  void RegisterNetworkCalls();
  void SendBeHitRpc(HitType hitType, AIActor* from, float damage);
  void SendDeadRpc(AIActor* from);
  void SendBeHealedRpc(float heal);

  // ==== path follower, tint, rotation, action permissions and forces ====
  // ---- network: senders, receivers and the creation hook (AIActorNetwork.cpp) ----
  // Every call names the acting actor's view. Calls whose event only the actor's owner decides
  // are applied only when they come from that owner and name this view; others are dropped
  // with a log line. An actor another call names is looked up among the heroes and summoned
  // objects of the room, never among monsters.
  engine::NetworkView* GetPhotonView() const { return photonView; }
  void SetPhotonView(engine::NetworkView* view) { photonView = view; }
  engine::Component* GetTrailmend() const { return trailmend.Get(); }
  void SetTrailmend(engine::Component* component) { trailmend = engine::Ref<engine::Component>(component); }
  // Takes the smoothing component of the actor's own object, when it carries one (at wake-up).
  void FindTrailmend();
  // The creation hook. Outside network stages nothing; in one, only heroes, AI heroes and
  // summoned objects may be created by the room, so the base refuses the object.
  void OnPhotonInstantiate(const engine::RpcInfo& info) override;
  virtual void SendAttackRpc();
  virtual void SendUseSkillRpc(AIActor* target, const Data_Skill& skill, int32_t index);
  virtual void SendResurrectionRpc(const std::string& /*key*/, float /*ratio*/, float /*invincibleSeconds*/) {
  }
  virtual void SendUseSkillForceRpc(const std::string& skillKey);
  virtual void SendUseLaunchSkillRpc(AIActor* target, const Data_Skill& skill, const PlacementGrid& grid,
                                     bool spawnSelfShooter);
  virtual void SendRotateToRpc(const base::Vector3& lookAt);
  virtual void SendAppendBuffRpc(AIActor* target, const std::string& skillKey);
  virtual void SendJustSpawnEffect(const std::string& key, const base::Vector3& position);
  virtual void SendJustSpawnEffectSetParentToActor(int32_t actorId, const std::string& key,
                                                   const base::Vector3& position);
  virtual void SendChargeEffect(const std::string& key);
  virtual void SendDespawnChargeEffect();
  virtual void SendSpawnEffect(const std::string& /*key*/, const base::Vector3& /*position*/) {}
  // Receivers, each with the call's arguments after the checks.
  virtual void FireRpc(int32_t /*senderId*/, int32_t /*targetId*/, const base::Vector3& /*position*/,
                       const base::Vector3& /*direction*/) {}
  virtual void BeHitRpc(HitType hitType, float damage, int32_t attackerId);
  virtual void DeadRpc(int32_t killerId);
  virtual void BeHealedRpc(float heal) { BeHealed_Only(heal); }
  virtual void ResurrectionRpc(const std::string& /*key*/, float /*ratio*/, float /*invincibleSeconds*/) {}
  virtual void RotateToRpc(const base::Vector3& lookAt) { Rotate_Only(lookAt, true, nullptr); }
  virtual void UseSkillForceRpc(int32_t senderId, const std::string& skillKey);
  virtual void UseSkillRpc(int32_t senderId, int32_t targetId, const std::string& skillKey);
  virtual void UseLaunchSkillRpc(int32_t senderId, int32_t targetId, const std::string& skillKey,
                                 const std::string& gridText, bool spawnSelfShooter);
  virtual void UseAppendBuffRpc(int32_t sourceId, int32_t targetId, const std::string& skillKey);
  virtual void SpawnEffectRpc(int32_t /*heroId*/, const std::string& /*key*/,
                              const base::Vector3& /*position*/) {}
  virtual void UseJustSpawnEffect(const std::string& key, const base::Vector3& position);
  virtual void UseJustSpawnEffectSetParentToActor(int32_t actorId, const std::string& key,
                                                  const base::Vector3& position);
  virtual void UseChargeEffect(int32_t /*actorId*/, const std::string& /*key*/) {}
  virtual void UseDespawnChargeEffect(int32_t /*actorId*/) {}
  // The actor of a view id among the room's heroes and summoned objects; a hero only.
  static AIActor* FindActor_ByPhotonViewID(int32_t id);
  static AIActor* FindPlayer_ByPhotonViewID(int32_t id);
  // ---- debug hooks of the inspector and the stage's test buttons (AIActorNetwork.cpp); they
  // act only while the log switch is on ----
  void Test_GetStatus();
  void ShowCalculatedStatus();
  // Each stat of the status in its order: key, ", ", the value with four decimals, a line break.
  static std::string GetAllStatusString(const MSP_Status& status);
  void Test_RemoveFromInteraction();
  // Death with the controlled hero as the killer.
  void Test_Dead();
  void Test_Jump();
  // The skill caster's test charges (pushed, tweened, kept on the path grid), its teleport by
  // Test_TeleportType, and the Test_SkillKey monster skill cast at the target's centre or over
  // its head (through ActorTestSkillLink).
  void Test_ChargeZF();
  void Test_ChargeToDotween();
  void Test_ChargeToAstar();
  void Test_Teleport();
  void Test_UseSkillTarget();
  void Test_UseSkillTargetOverHead();
  // The view id of an actor; 0 for none or an actor without a view.
  static int32_t PhotonViewIdOf(const AIActor* actor);
  // Writes the lookup miss and answers whether the actor was found.
  static bool ReportMissing(const AIActor* actor, int32_t id, bool asError = false);
  // Whether this client resolves a hit the attacker deals (damage roll and status effect). In a
  // network stage every client spawns the same hit volumes and projectiles, so each hit must be
  // resolved on one of them only, which then sends the hit and its status to all: the client
  // owning the attacker's view, or the room's master client for a monster, an attacker without a
  // view of its own and a hit without attacker. Outside network stages this client resolves all.
  static bool ResolvesHitsOf(const AIActor* attacker);

 protected:
  // The call came from the view's owner and names this view (owner-decided calls).
  bool FromOwner(const engine::RpcInfo& info, int32_t namedViewId, const char* call) const;
  // Refuses a network-created object: the room destroys it on every client.
  void RefuseNetworkObject(const std::string& why);

 public:
  // (AIActorPermissions.cpp, AIActorForces.cpp)

  // The path follower with local avoidance (on the actor's object); none for a still actor.
  NavigationController* navigationController = nullptr;

  // ---- tint of the 2D model's sprite parts ----
  // Held weakly: a model is destroyed and replaced (a costume loading, a pooled actor's next model)
  // while the list still names its parts, and a flash in between must find them gone.
  struct ModelSpritesEffect {
    engine::Ref<engine::SpriteRenderer> modelSprite;
    engine::Tween colorTweener;  // the running flash or fade of the part
  };
  base::Color baseColor{1, 1, 1, 1};
  base::Color pubColor{1, 0.9568f, 0.749f, 1};
  base::Color playerColor{0.505f, 1, 0.459f, 1}, allyColor{0.505f, 1, 0.459f, 1},
      enemyColor{0.505f, 1, 0.459f, 1};
  engine::Ref<engine::SpriteRenderer> shadowSprites;
  // The resting tint that flashes and resets return to; setting it recolours every part.
  const base::Color& currentColor() const { return currentColor_; }
  void SetCurrentColor(const base::Color& color);
  virtual std::vector<ModelSpritesEffect>& modelSprites() { return modelSprites_; }
  virtual void SetModelSprites(std::vector<ModelSpritesEffect> sprites) {
    modelSprites_ = std::move(sprites);
  }
  void Init_EffectsTransform();
  void SetSpriteColor(std::vector<ModelSpritesEffect>& sprites, const base::Color& color, float duration);
  void SetSpriteFade(std::vector<ModelSpritesEffect>& sprites, float alpha, float duration);
  void ResetSpriteColor(std::vector<ModelSpritesEffect>& sprites);
  float GetFixedHeight() const;
  base::Vector3 GetFixedHead() const;

  // ---- rotation ----
  virtual bool IsMovingAutoRotate() const { return isMovingAutoRotate_; }
  virtual void SetIsMovingAutoRotate(bool on) { isMovingAutoRotate_ = on; }
  // The flag, but only while the model idles or walks.
  virtual bool CanRotate() const;
  virtual void SetCanRotate(bool on) { canRotate_ = on; }
  virtual float RotateSpeed() const { return rotateSpeed_; }
  virtual void SetRotateSpeed(float v) { rotateSpeed_ = v; }
  virtual float RotatePeriod() const { return rotatePeriod_; }
  virtual void SetRotatePeriod(float v) { rotatePeriod_ = v; }
  virtual float RotateAccuracy() const { return rotateAccuracy_; }
  virtual void SetRotateAccuracy(float v) { rotateAccuracy_ = v; }
  // Monotonic seconds of the last rotation (a clock set back cannot hold rotations off).
  double RotateTime = engine::Clock().MonotonicSeconds();
  engine::Tween RotateTweener;
  // Base scale of the model's scale object; 0 until read.
  float baseScale = 0;
  bool CheckRotateTime() const;
  bool CheckHaveToRotate() const;
  void StartAutoRotateTimer(float seconds);
  void KillMoveTweeners();
  void SetModelScaleX(int32_t x);
  virtual void Rotate(const base::Vector3& /*point*/, bool /*checkTarget*/,
                      std::function<void()> /*onComplete*/) {}
  virtual void Rotate_Only(const base::Vector3& /*point*/, bool /*checkTarget*/,
                           std::function<void()> /*onComplete*/) {}

  // ---- action permissions (subclasses add the restrict stats) ----
  virtual bool CanMove() const { return canMove; }
  virtual void SetCanMove(bool on) { canMove = on; }
  virtual bool CanAttack() const { return canAttack; }
  virtual void SetCanAttack(bool on) { canAttack = on; }
  virtual bool CanSkill() const { return canSkill; }
  virtual void SetCanSkill(bool on) { canSkill = on; }
  // Monotonic seconds of the last animation freeze check.
  double RestrictAnimationUpdateTime = std::numeric_limits<double>::lowest();
  void SetRestrictAnimation();

  // ---- knock-backs, charges and jumps ----
  engine::Tween PushForceTweener, HorizontalForceTweener, VerticalForceTweener, ActionForceTweener;
  std::vector<engine::Tween> forceTweeners;  // the force tweens now running
  bool IsIgnoreEnd = false;
  std::vector<engine::Ref<engine::Collider>> CurrentTriggerColliders;
  engine::Subscription Timer_JumpAction;
  std::function<void()> onJumpComplete;
  bool isOnAir = false;
  float finalScale = 1;
  virtual void BeAppliedPhysicsForce(const SkillForcePowers& skill, const base::Vector3& from);
  virtual void BeAppliedPushForce(float power, const base::Vector3& direction);
  virtual void BeAppliedHorizontalForce(float power, const base::Vector3& direction);
  virtual void BeAppliedVerticalForce(float power, const base::Vector3& direction);
  bool IsEnteredInObstacles();
  bool IsOutOfAstar(float distance) const;
  void TryActionCharge(float power, const base::Vector3& direction, float duration,
                       std::function<void()> onComplete);
  void StartIgnoreTimer(float duration, std::function<void()> onComplete);
  void TryJumpToPoint_Angle(const base::Vector3& end, float angle, float gravity,
                            std::function<void()> onUpdate, std::function<void()> onComplete);
  void TryJumpToPoint_Height(const base::Vector3& end, float height, std::function<void()> onUpdate,
                             std::function<void()> onComplete);
  void JumpArc(const base::Vector3& end, float height, std::function<void()> onUpdate,
               std::function<void()> onComplete);
  void SetHeightScale();
  virtual void SetRotation(const base::Vector3& /*direction*/, bool /*shadowRotation*/) {}
  void SetNavigationOn();
  void KillForceTweener(engine::Tween& tween);

  // ---- live skill effects: skill key to (effect, runs unscaled) ----
  base::OrderedMap<std::string, std::pair<ActorSkillParticle*, bool>> SkillObjects;
  ActorSkillParticle* GetSkillParticles(const std::string& key) const;
  void AddSkillObject(ActorSkillParticle* effect);
  void RemoveSkillObject(ActorSkillParticle* effect);
  void SetParticleUnscaled(const std::string& key, bool onOff);

  // ---- local avoidance ----
  void UpdateAvoid();
  void SetAvoidRadius(float radius);
  void UpdateAvoidForce() { SetAvoidRadius(0); }

 private:
  base::Color currentColor_{0, 0, 0, 0};
  std::vector<ModelSpritesEffect> modelSprites_;
  bool isMovingAutoRotate_ = false, canRotate_ = true;
  float rotateSpeed_ = 120, rotatePeriod_ = 120, rotateAccuracy_ = 2.5f;
  void FinishJump(bool actorGone = false);
  // Finishes a running jump when the actor goes away mid-flight.
  engine::Subscription jumpEndGuard_;
  void RunForceShake(engine::Tween& handle, float power, const base::Vector3& shake);
  // ==== end of path follower, tint, rotation, permissions and forces ====

  // ==== AI hooks, time gates, movers, forced move, aim mark, team ring and run-away points ====
  // (AIActorBehaviours.cpp)
 public:
  // The kind the AI agent binds as; actor kinds with an AI answer their own.
  virtual AIActorKind AgentKind() const { return AIActorKind::None; }

  // -- time gates over the monotonic stamps Time_Kiting / Time_RunAway --
  // The can-gates: the flag, and more than the cool time since the stamp.
  virtual bool CanRunAway() const;
  virtual void SetCanRunAway(bool on) { canRunAway_ = on; }
  virtual bool CanKiting() const;
  virtual void SetCanKiting(bool on) { canKiting_ = on; }
  // The end gates: the flag, or more than the longest time since the stamp.
  virtual bool CheckKitingEnd() const;
  virtual void SetCheckKitingEnd(bool on) { checkKitingEnd_ = on; }
  virtual bool CheckRunAwayEnd() const;
  virtual void SetCheckRunAwayEnd(bool on) { checkRunAwayEnd_ = on; }
  // Stamps now on the monotonic clock.
  void StampKiting();
  void StampRunAway();

  // -- the per-state hooks; the base ones do nothing and answer StandBy --
  virtual bool CheckCanKiting() { return false; }
  virtual bool CheckCanRunAway() { return false; }
  virtual void StartAI() {}
  virtual void StandByStart() {}
  virtual void StandByTo(const base::Vector3& /*pos*/) {}
  virtual State StandByFinish() { return State::StandBy; }
  virtual void FollowStart() {}
  virtual void FollowTo(const base::Vector3& /*pos*/) {}
  virtual State FollowFinish() { return State::StandBy; }
  virtual void FollowEnemyStart() {}
  virtual State FollowEnemyFinish() { return State::StandBy; }
  virtual void AttackStart() {}
  virtual void FireTo() {}
  virtual std::function<void()> AttackTo() { return {}; }
  virtual State AttackFinish() { return State::StandBy; }
  virtual void KitingStart() {}
  virtual void KitingTo(const base::Vector3& /*pos*/) {}
  virtual State KitingFinish() { return State::StandBy; }
  virtual void RunAwayStart() {}
  virtual void RunAwayTo(const base::Vector3& /*pos*/) {}
  virtual State RunAwayFinish() { return State::StandBy; }

  virtual bool Check2D() const { return currentDimentionType == DimensionType::Two; }
  virtual bool Check3D() const { return currentDimentionType == DimensionType::Three; }
  // Walks to pos (the actor kinds with a path follower do; the base stands).
  virtual void SetDestination(const base::Vector3& /*pos*/, std::function<void()> /*onComplete*/) {}
  // Stops where the actor stands.
  virtual void SetDestinationHear() {}
  // A move the AI may not overrule: the kinds' SetDestination and SetDestinationHear refuse
  // while it runs. On arrival onComplete runs, then the AI restarts with fresh answers.
  virtual void SetDestination_Force(const base::Vector3& pos, std::function<void()> onComplete);
  // The aim mark and off-screen indicator; only the controlled hero (or no asker) sets them.
  virtual void SetAimed(bool onOff, AIActor* from);
  virtual bool CheckTarget() const { return target && target->CheckActive(); }

  // The actor is AI-driven: its agent runs, or it is an AI hero.
  bool CheckAI() const;
  // The path follower's forced-move flag; false and ignored without a follower.
  bool ForcedSetDestination() const;
  void SetForcedSetDestination(bool on);

  // A short pause instead of a kiting, drawn against SpaceOutChance.
  bool TrySpaceOut(std::function<void()> endAction);
  engine::Subscription SpaceOutTo(engine::Component* from, float period, std::function<void()> endAction);
  // Stores the team and shows the matching side ring.
  void SetTeamIndex(int32_t index);

  // -- movers: each returns its timer's subscription, which the caller keeps in an AI slot --
  // The per-frame movers fire after the frame's updates, from the frame that armed them on: a
  // state entered in a frame has made its first move (and picked its target) before the agent
  // asks the state for its answer in the next frame.
  // Every frame while master exists: followAction(master's position + offset). Ends when from
  // is disabled or destroyed.
  engine::Subscription FollowTo(engine::Component* master, const base::Vector3& offset,
                                engine::Component* from, float speed,
                                std::function<void(const base::Vector3&)> followAction);
  // Every frame: followAction(point()). Ends when from is disabled or destroyed.
  engine::Subscription FollowTo(engine::Component* from, std::function<base::Vector3()> point,
                                std::function<void(const base::Vector3&)> followAction);
  // Every frame: followAction(point()). Ends only when from is destroyed.
  engine::Subscription FollowTo(engine::Component* master, engine::Component* from,
                                std::function<base::Vector3()> point, float speed,
                                std::function<void(const base::Vector3&)> followAction);
  // Once after period: followAction(point()). Ends when from is disabled or destroyed.
  engine::Subscription StandByTo(engine::Component* from, float period, std::function<base::Vector3()> point,
                                 std::function<void(const base::Vector3&)> followAction);
  // Every attackDelay / once after attackDelay; end when from is destroyed.
  engine::Subscription AttackInterval(float attackDelay, engine::Object* from,
                                      std::function<void()> attackAction);
  engine::Subscription AttackTimer(float attackDelay, engine::Object* from,
                                   std::function<void()> attackAction);
  // Every frame while this actor is enabled.
  engine::Subscription KitingTo(AIActor* target, std::function<base::Vector3()> point,
                                std::function<void(const base::Vector3&)> followAction);
  engine::Subscription KitingTo(AIActor* target, const base::Vector3& point,
                                std::function<void(const base::Vector3&)> followAction);
  // Every frame; ends when from is destroyed.
  engine::Subscription RunAwayTo(engine::Component* from, std::function<base::Vector3()> point, float speed,
                                 std::function<void(const base::Vector3&)> followAction);

  // -- forced run-away points of hazard areas, by the area's key --
  void AddRunCheck(const std::string& key, const base::Vector3& point);
  void RemoveRunCheck(const std::string& key);
  void RemoveFinalRunCheck(const std::string& key);
  bool CheckForceRunAway() const { return !currentRunAwayPoint.empty(); }
  bool CheckForceFinalRunAway() const { return !runAwayPoint.empty(); }
  // The oldest current point at the actor's height; zero without one.
  base::Vector3 GetRunAwayPos() const;

  // -- debug hooks of the inspector --
  void Test_AddTargetToAllies();
  void Test_AddTargetToEnemies();

 private:
  bool canRunAway_ = false, canKiting_ = false, checkKitingEnd_ = false, checkRunAwayEnd_ = false;
  void LogRunCheck(const char* what, const std::string& key, const base::Vector3* point) const;
  // ==== end of AI hooks, gates, movers and run-away points ====

 public:
  // The life-steal draw in [0, 1); replaceable so tests script it.
  static inline std::function<float()> RandomValue;

 protected:
  bool IsNetworkStage() const;
  bool OwnsView() const;
  // Heroes'-side actors see their damage and heal texts even with texts switched off.
  bool OnHeroesSide() const;
  void ShowHitText(HitType hitType, float damage);
  void ShowHealText(float heal);
  void RestartRegeneration();
  void EndTimedInvincible();

 private:
  std::shared_ptr<CalculatedStatus> status_;
  std::string interactionKey_;
  bool hasInteractionKey_ = false;
  engine::Transform* shield_ = nullptr;
  // ---- path following, switched with the AI (see EnableAIAgent) ----
  void SwitchPathFollowing(bool OnOff);
  // ---- attacker search ----
  AIActor* NearestAttacker(float range) const;
  template <class T>
  static T* AttackerAs(AIActor* attacker) {
    static_assert(std::is_base_of_v<AIActor, T>, "attackers are actors");
    if (!attacker) return nullptr;
    T* kind = attacker->GetComponent<T>();
    return kind && kind->CheckActive() ? kind : nullptr;
  }
  // ---- side caches ----
  std::vector<engine::Ref<AIActor>> allies_, alliesArray_, enemies_, enemiesArray_;
};

// The shown number of a damage or heal: rounded up to a whole number, printed without decimals.
std::string ShownNumber(float value);

}  // namespace halvane
