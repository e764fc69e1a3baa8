#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "battle/actors/AIActor.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"
#include "world/stage/data/MonsterDataSet.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace halvane {

namespace monsters {
class NavigationController;
}
class MonsterSkillController;
class MonsterShotController;
class MonsterModelAnimationController;

// A tile object's text parameters, by parameter key.
using MonsterTileParameters = base::OrderedMap<ZF_TilerProperty_Parameter, std::string>;

// The key and level a table-driven spawner hands a monster instead of tile parameters.
struct MonsterSpawnerStat {
  std::string key;
  int32_t level = 1;
};

// The model parts a monster model shows or hides by its balance row (the model component
// implements it beside its ModelActorLink).
class MonsterModelPartsLink {
 public:
  virtual ~MonsterModelPartsLink() = default;
  virtual void Init_ModelParts(const std::vector<Json_ModelParts>& parts) = 0;
  // Shows (true) or hides (false) every part when the monster goes back to the pool; the
  // rules of the life that ends apply no more.
  virtual void InitOnDespawn_ModelParts(bool /*on*/) {}
};

// The actor of every monster, elite, field boss and raid boss: a pooled object whose numbers
// come from one monster row at a level. Whoever takes one from the pool calls an Init form and,
// to let it act, TryStartAI; the AI starts once both that call and the model's arrival have
// happened, in either order. A set-up that cannot complete (no row, a bad tile parameter, no
// model) leaves no monster behind: it leaves the stage's lists, returns to the pool and reports
// itself through InitializeFailed.
class Monster : public AIActor {
 public:
  using MonsterGrade = GameDefine::MonsterGrade;
  using MonsterAttackType = GameDefine::MonsterAttackType;

  // The key a tile without a monster parameter spawns.
  static constexpr const char* DefaultKey = "Mon_Normal_Fire_0";
  static constexpr const char* ModelFolder = "Character/Monster/";
  static constexpr const char* BossModelFolder = "Character/MonsterBoss/";
  // The bundle load's time-out, in real seconds.
  static constexpr double BundleTimeout = 10;

  Monster();
  ~Monster() override;

  // ---- fields, in their declaration order ----
  std::string modelName;
  float deadBodyMaintainTime = 2;
  engine::Ref<engine::Transform> deadBody;
  base::Vector3 attackPosition;
  float roamMaxdistance = 1000;
  float roamStartPeriod = 0.5f;
  float roamPeriod = 0.5f;
  engine::Ref<MonsterSkillController> monsterSkillController;
  engine::Ref<MonsterShotController> monsterShotController;
  base::Vector3 LastLookAtPoint;
  base::Color beHitColor{0.85f, 0.85f, 0.85f, 1};
  engine::Subscription _monsterGimmickTimer;
  bool _isFallBack = false;
  engine::Ref<ModelActorLink> _fallBackModel;
  engine::Ref<ModelActorLink> _tempModel;
  int32_t _hitCnt = 0;
  bool _canRotate = true;
  int32_t patternSkillIndex = 0;
  bool DeadOnTimerEnd = true;
  std::function<void(engine::GameObject*)> ModelLoadComplete;
  std::shared_ptr<MonsterDataSet> MonsterData;
  std::shared_ptr<Data_MonsterSkill> normalAttack;
  // A copy of the chosen skill: a plain skill or a pattern.
  std::shared_ptr<Data_Skill> prioritySkill;
  std::function<void()> InitializeComplete;
  MonsterGrade monsterGrade = MonsterGrade::Normal;
  MonsterAttackType monsterAttackType = MonsterAttackType::None;
  int32_t roamAddSpeed = 0;
  // Reported once when a set-up is given up, after the monster left the stage's lists and
  // went back to the pool, so whoever counted it can take the count back.
  std::function<void(Monster&)> InitializeFailed;
  // Whether the room's monster total holds this monster: only a counted monster's death
  // advances the kill count (debug spawns are not counted). Whoever spawns it sets it.
  bool countedForRoom = true;
  // The debug panel's turning speed.
  float TestRotateSpeed = 240;
  // The path follower found on the object.
  engine::Ref<monsters::NavigationController> monsterNavigation;
  engine::Ref<MonsterModelAnimationController> monsterAnimation;

  // ---- set-up ----
  void Awake() override;
  // From a tile's parameters: key, unique index, level, attack type and free roaming.
  engine::Task<bool> Init(MonsterTileParameters parameters, std::function<void()> onComplete);
  // From a table-driven spawner: its key and level, attack type AttackFirst.
  engine::Task<bool> Init(MonsterSpawnerStat stat, MonsterTileParameters parameters,
                          std::function<void()> onComplete);
  // Full set-up; true once the model has loaded and the monster is initialised, false when
  // the set-up was given up (or replaced by a later one). onComplete runs on arrival.
  engine::Task<bool> Init(std::string key, int32_t monsterLevel, std::function<void()> onComplete);
  // Display only (the stage-start preview): the model at a clamped scale, no status or AI.
  engine::Task<bool> Init_ModelOnly(std::string key, int32_t monsterLevel, std::function<void()> extra,
                                    float maxScale);
  // The AI starts on the second of two calls (the spawner's and the model's arrival).
  void TryStartAI();
  void AddModelLoadCompleteAction(std::function<void()> action);
  void StartAI() override;
  void InitStatus(bool isResurrection) override;
  void ChangeModelActor(ModelActorLink* model);
  AIActorKind AgentKind() const override { return AIActorKind::Monster; }
  void UpdateUI() override;

  // ---- skill choice and the attack loop (MonsterSkills.cpp) ----
  // Without patterns the normal attack; otherwise the caster's ready pattern of highest
  // priority (or the one ready soonest), unless the usable normal attack is ready sooner.
  std::shared_ptr<Data_Skill> GetPrioritySkill();
  // Takes a copy of the priority skill (a pattern restarts at step 0), its range and delay;
  // with none, warns and keeps the previous one.
  void UpdatePrioritySkill();
  void UpdatePriorityDelay();
  void UpdatePriorityRange();
  static float GetRange(const Data_Skill& skill);
  // Uses the priority skill; true while the running pattern has steps to come.
  bool UsePrioritySkill();
  // Uses the priority skill and re-arms the attack step after the next step's delay or the
  // new skill's cool-down.
  void UseSkillAndStartTimer();
  // One attack step: back onto the path grid first when far off it; then, with a live priority
  // target, the priority skill once the model idles and the monster may (attack for a normal
  // attack, skill otherwise), else the step is tried again in 0.3 s; no target ends the loop.
  virtual void AttackStep();
  // The delay before the step is tried again when it cannot act.
  static constexpr float AttackRetrySeconds = 0.3f;

  // ---- AI hooks, movement, turning and forces (MonsterAI.cpp) ----
  // Aggressive (AttackFirst, or attacked by a live actor): the nearest active enemy within
  // sight; attacked and none in sight: the nearest within 1000 (squared).
  AIActor* GetPriorityTarget();
  // Stores the speed and hands the path follower the final speed.
  void SetCurrentSpeed(float speed);
  bool CheckStandByFinish() override;
  bool CheckAttackFinish() override;
  void StandByStart() override;
  void StandByStart_Again();
  void StandByTo(const base::Vector3& pos) override;
  State StandByFinish() override;
  void FollowStart() override;
  void FollowTo(const base::Vector3& pos) override;
  State FollowFinish() override;
  void AttackStart() override;
  std::function<void()> AttackTo() override;
  State AttackFinish() override;
  void SetDestination(const base::Vector3& pos, std::function<void()> onComplete) override;
  void SetDestinationHear() override;
  bool CanMove() const override;
  bool CanAttack() const override;
  bool CanSkill() const override;
  // With a model animator: while it plays "Idle", "Walk" or "Run"; a model without one counts as
  // idle. Never while _canRotate is off or the monster may not move.
  bool CanRotate() const override;
  void Rotate(const base::Vector3& point, bool checkTarget, std::function<void()> onComplete) override;
  void BeAppliedPushForce(float power, const base::Vector3& direction) override;
  void BeAppliedHorizontalForce(float power, const base::Vector3& direction) override;
  void BeAppliedVerticalForce(float power, const base::Vector3& direction) override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // ---- damage intake, death and death gimmicks (MonsterDeath.cpp) ----
  static constexpr const char* DeathEffect = "Monster_Death_01";
  static constexpr const char* DeathEffect3D = "Monster_Death_02";
  static constexpr double DeathEffectDelay = 0.15;
  void OnReduceHP(HitType hitType, AIActor* from, float damage) override;
  void StartBeHitEffect() override;
  void ReduceHP(HitType hitType, AIActor* from, float damage) override;
  bool CheckCanResurrect() override;
  void OnDead(AIActor* killer) override;
  void Init_OnDespawn() override;
  void ResetTimers() override;
  void GiveReward(AIActor* killer) override;
  // The dead event and the death gimmick; a gimmick list that does not fit its type is skipped
  // with a log line so the death goes on.
  void StartDeadEvent();
  void SpawnEffect(const std::string& name);
  void StartDespawnTimer(float duration);
  void SetDeadBody(bool on);
  // The corpse's fade ended: the object goes back to the pool.
  void FinishCorpse();

  // ---- skill debug hooks ----
  void Test_SkillPattern();
  void Test_UseNextSkill();
  void Test_UpdatePrioritySkill();
  std::shared_ptr<Data_MonsterSkill> Test_NormalAttack() const { return normalAttack; }

  // ---- debug hooks ----
  void TestTransparent();
  void Test_GetMonsterStatus();
  void Test_SetRotateSpeed() { SetRotateSpeed(TestRotateSpeed); }

 private:
  struct RoamValues {
    float start = 0.5f;
    float period = 0.5f;
    int32_t addSpeed = 0;
  };
  // Steps 1 and 2 of Init, shared with the parameter forms' error lines.
  engine::Task<bool> InitFromParameters(std::string key, int32_t monsterLevel, const MonsterTileParameters& p,
                                        std::function<void()> onComplete);
  // The set-up is given up: logged, out of the lists, back to the pool, reported.
  void FailSetUp(const std::string& why);
  void ResetForInit(int32_t monsterLevel);
  void DestroyFallbackModel();
  engine::Task<void> LoadFallbackModel(uint64_t generation, std::string name);
  void TakeControllers();
  void TakeHPSlider();
  void DestroyModelChildren();
  // Loads the model of the data (step 13 of Init); none when it cannot be loaded.
  engine::Task<engine::GameObject*> LoadModel(uint64_t generation);
  engine::GameObject* InstantiateModel(const std::string& path, const std::string& name);
  void OnModelLoaded(engine::GameObject* model);
  void BindModel(ModelActorLink* model);
  float ModelSize() const;
  void PlaceHPSlider();
  // The bar's figures, without showing it.
  void UpdateGauge();
  void OnPreviewModel(engine::GameObject* model, float maxScale);
  // Off the path grid by more than limit (squared): walks to the nearest grid point, then runs
  // the attack step; true when it walks.
  bool WalkBackToGrid(float limit);
  // Turns toward the target when the monster can turn.
  void TurnToTarget();
  // The pattern steps' cool-down marks: lower priorities and the normal attack's entry.
  void MarkPatternCoolDowns(const Data_SkillPattern& pattern);
  // The running stage's description for error lines.
  std::string StageText() const;

  void StartDeadEffect();
  // The corpse's sprite, when the corpse has one.
  engine::SpriteRenderer* CorpseSprite() const;
  void ReturnFallbackModel();
  engine::Subscription corpseTimer_;
  std::function<void()> onComplete_;
  // Each Init is one generation; a load that completes for an earlier one is dropped.
  uint64_t generation_ = 0;
  static std::optional<RoamValues> ParseRoam(const std::string& text);
  friend struct MonsterTestAccess;
};

}  // namespace halvane
