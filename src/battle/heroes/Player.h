#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/OtherPlayerData.h"
#include "battle/heroes/PlayerTimeStat.h"
#include "battle/skills/SkillDataSet.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/MSP_HeroData.h"
#include "engine/tween/Tween.h"

namespace halvane {

class CoreStats;
struct InventoryDataSet;
class PlayerController;
class UserSecureDataManager;

// Where a hero reads its balance rows, the user data store and the player's hero set. Tests
// register their own; otherwise the hub's are used (none without a hub).
struct PlayerSources {
  IBalanceRows* rows = nullptr;
  UserSecureDataManager* store = nullptr;
  HeroesDataSet::Heroes* heroes = nullptr;
  // The hero and item sets the stat rules read (skill lists, local hero stats).
  const HeroesDataSet* heroSet = nullptr;
  const InventoryDataSet* inventory = nullptr;

  static inline PlayerSources* registered = nullptr;
  static PlayerSources Current();
  // The stat rules over these sources; none while one is missing.
  std::optional<CoreStats> Stats() const;

 private:
  bool fromHub_ = false;
};

// The hero actor: the combatant a hero of the player's party becomes in a running stage. It is
// a pooled object reused from stage to stage; Init sets a freshly spawned one up, Reset the
// controlled one for the next stage, ReadyToMove after each room change. Each physics step it
// drives its controller, its skill caster and its auto-fire, in that order, once initialised.
class Player : public AIActor {
 public:
  Player();
  ~Player() override;

  // ---- components of the hero object, taken when it is created ----
  engine::Ref<PlayerController> playerController;
  engine::Ref<PlayerShotManagerLink> playerShotManager;
  engine::Ref<PlayerSkillCasterLink> playerSkillController;
  engine::Ref<PlayerEffectLink> playerEffect;
  engine::Ref<PlayerModelSetterLink> playerCharacterModelSetter;
  engine::Ref<engine::Transform> DirPos;

  // ---- fields ----
  base::Color beHitColor{0.85f, 0.85f, 0.85f, 1};
  base::Color baseColor{1, 1, 1, 1};
  base::Color pubColor{1, 0.9568f, 0.749f, 1};
  int32_t TestShotIndex = 0;
  std::vector<int32_t> Test_ShotType{10000}, Test_ShotFlight{10000}, Test_ShotBullet{10000};
  base::Vector3 currentAutoDest;
  bool SetPriorityAtUpdate = false;
  base::Vector3 virtualDest;
  float ForwardCheckAngle = 40;
  bool readyToSpawn = false;
  bool isEffecting = false;
  std::function<void()> EffectComplete;
  float rotSpeed = 1000;
  // The hero's normal attack (its cool-downs), rush and active skill as the skill caster set
  // them; none until it does.
  struct HeroSkillTiming {
    float coolTime = 0;
    float movingCoolTime = 0;
    float AttackDistance = 0;
  };
  std::optional<HeroSkillTiming> Data_NormalAttack;
  bool HasRushAttack = false;
  // The rush attack and the skill patterns the AI chooses from, as the skill caster set them.
  std::shared_ptr<Data_HeroSkill> Data_RushAttack;
  std::shared_ptr<Data_HeroSkill> Data_ActiveSkill;
  std::vector<std::shared_ptr<Data_SkillPattern>> SkillPatterns;
  RecordPtr<MSP_HeroData> HeroData;
  int32_t HeroDataIndex = -1;
  // Another user's hero this actor plays; none for the player's own.
  std::shared_ptr<::halvane::OtherPlayerData> OtherPlayerData;
  float pvpAttackDelay = 0;
  engine::Ref<engine::Transform> virtualTarget;
  base::Vector3 virtualTarget_Offset{0, 0, -4};
  float notTaskTimeLimit = 5;

  // ---- costume ----
  const std::string& CostumeKey() const { return _CostumeKey; }
  // Stores the key and looks its row up; an unknown key keeps the base costume's row.
  virtual void SetCostumeKey(const std::string& key);
  const RecordPtr<MSP_Costume>& CostumeData() const { return _CostumeData; }
  void SetCostumeData(RecordPtr<MSP_Costume> row) { _CostumeData = std::move(row); }
  const std::vector<std::string>& DecorationKeys() const { return _DecorationKeys; }
  void SetDecorationKeys(std::vector<std::string> keys) { _DecorationKeys = std::move(keys); }

  // ---- life cycle ----
  void Awake() override;
  void FixedUpdate() override;
  // First set-up of a freshly spawned party hero; no costume key: the hero team's entry at
  // actorIndex. Ends by starting the model load.
  void Init(const std::string& costumeKey, int32_t actorIndex);
  // The pooled controlled hero for the next stage.
  void Reset(const std::string& costumeKey, int32_t actorIndex);
  virtual void ReadyToMove(bool FromTransition);
  void SetModelActor(ModelActorLink* model);
  void ChangeModel(const std::string& skin, std::function<void(engine::GameObject*)> onComplete);
  void ResetModel();
  void DestroyTempModel();
  void SetModelColor();
  void SetHPSliderHeight();
  void Init_OnDespawn() override;
  void UpdateUI() override;
  void StartBeHitEffect() override;
  bool Check2D() const override;
  bool Check3D() const override;
  void SetDestination(const base::Vector3& position, std::function<void()> onComplete) override;
  void SetDestinationHear() override;
  // Heroes are never moved by forces.
  void BeAppliedPushForce(float, const base::Vector3&) override {}
  void BeAppliedHorizontalForce(float, const base::Vector3&) override {}
  void BeAppliedVerticalForce(float, const base::Vector3&) override {}
  void InitWeapon() {}
  void InitWeaponCostume() {}
  void InitSubWeaponCostume(const std::string&) {}
  void InitVirtualTargetPos();
  void StopAI();

  // ---- status and abilities ----
  void InitStatus(bool IsResurrection) override;
  void SetCostumeStatus();
  virtual void ChangeStatus(const MSP_Status& newStatus);
  void UpdateStatus(bool UpdateHP = false);
  void UpdateHeroStatus();
  // The attack delays, in seconds.
  virtual float AttackDelay() const;
  float firstAttackDelay() const;
  float totalFirstAttackDelay();
  float totalAttackDelay() override;
  int32_t Level() const;
  float exp() const;
  // Stores the speed and pushes the final speed into the path follower.
  void SetCurrentSpeed(float speed);
  bool CanMove() const override;
  bool CanAttack() const override;
  bool CanSkill() const override;
  GameDefine::ElementalType HeroElementalType() const;
  void OnReduceHP(HitType hitType, AIActor* from, float damage) override;
  void OnBeHealed(float heal) override;
  void SetAbilities(const std::string& costumeKey);
  void ResetAbilities(const HeroAbilityList& indexes);
  void ClearAbilities();
  void AddAbilities(const HeroAbilityList& abilities);
  void AddAbilities(const std::vector<int32_t>& types, const std::vector<int32_t>& indexes);
  // Debug hooks of the tooling; no game code calls them.
  float Test_AttackAngle = 45;
  void Test_FixedStatus();
  void Test_GetStatus() { Test_FixedStatus(); }
  void TestBeHit();
  void Test_StartInvincible();
  void Test_SetAngleButton();

  // ---- identity, the debug passive status and the level-up effect (PlayerIdentity.cpp) ----
  // The controlled hero's are this device's account number, game server and nickname; another
  // user's hero has its data's; any other hero 0, 0 and "0".
  int32_t UniqueID() const;
  int32_t ServerID() const;
  std::string NickName() const;
  // The debug passive status: StatusType with StatusValue for a one-value stat, StatusValue_0
  // and StatusValue_1 for a two-value one.
  std::string StatusType;
  float StatusValue = 0, StatusValue_0 = 0, StatusValue_1 = 0;
  std::shared_ptr<MSP_Status> GetStatus() const;
  static constexpr const char* LevelUpEffectName = "FX_LevelUp_01";
  // The pooled puff where the hero falls.
  static constexpr const char* DeathEffectName = "FX_Hero_Death";
  // The pooled level-up effect under the hero, unless the stage shows no effects of that kind.
  void PlayerLevelUpEffect();
  // Debug hooks of the tooling (PlayerDebug.cpp): shot cards by index, a locally built status
  // at Test_HeroLevel, skills and potions reset.
  bool LocalStatusCalculate = false;
  int32_t Test_HeroLevel = 1;
  std::shared_ptr<CalculatedStatus> TestStatus;
  void Test_UpdateShot() { Test_UpdateShot(TestShotIndex); }
  void Test_UpdateShot(int32_t i);
  void Test_ResetLocalStatus();
  void Test_ResetAllSkills();
  void Test_ShowCurrentLocalStatus();
  void Test_AppliedPotionData_ResetToSec();
  void Test_AppliedPotionData_ResetToDatetime();
  void Test_AppliedPotionData_ResetTime();
  void Test_RemoveAllAppliedPotion();
  void Test_RestPotionCoolTimes();

  // ---- target priority (the skill caster, the auto-fire and the controller use it) ----
  virtual void TryStartAI();
  virtual bool SetPriorityTarget();
  virtual AIActor* GetPriorityAllTarget();
  virtual AIActor* GetPriorityTarget();
  virtual AIActor* GetPriorityRushTarget();
  bool CheckCurrentTarget() const;
  bool IsntEqualPriorityTarget();
  // The rush skill is there and usable.
  bool RushReady() const;
  // The goal of auto-move: the live priority target, else the nearest live enemy in bound.
  std::optional<base::Vector3> CheckPriorityTargetVector3();
  void SetModelForward(bool onOff);
  // Auto-move's flight step: ends the run-away or walks to pos.
  void RunAwayTo(const base::Vector3& pos) override;

  // ---- the AI hooks of auto-combat (PlayerAIHooks.cpp) ----
  AIActorKind AgentKind() const override { return AIActorKind::Player; }
  void EnableAIAgent(bool onOff) override;
  void StartAI() override;
  void FollowStart() override;
  void FollowTo(const base::Vector3& pos) override;
  State FollowFinish() override;
  void FollowEnemyStart() override;
  State FollowEnemyFinish() override;
  void AttackStart() override;
  State AttackFinish() override;
  void KitingStart() override;
  void KitingTo(const base::Vector3& pos) override;
  State KitingFinish() override;
  void RunAwayStart() override;
  State RunAwayFinish() override;
  void Rotate(const base::Vector3& pos, bool checkTarget, std::function<void()> onComplete) override;
  virtual AIActor* GetPriorityActiveTarget();
  bool GetPriorityRushTargetCheck(AIActor*& actor);
  bool StartCheckObstaclesToFire(AIActor*) { return true; }
  // Set by the test panels' auto-move switches; nothing of the game reads it.
  bool CheckObstaclesToFire = true;
  void FollowToEnemy(const base::Vector3& pos);
  // The active skill's target kind and range, as the skill caster set them.
  std::optional<GameDefine::SkillTargetType> Data_ActiveSkillTarget;
  // The nearest live enemy strictly within a squared distance.
  AIActor* NearestLiveEnemy(float bound) const;
  static constexpr float SearchBound = 1000;

  // ---- network play (HeroNetwork.cpp) ----
  // The room created this hero: the owner's own controlled hero, or another user's.
  void OnPhotonInstantiate(const engine::RpcInfo& info) override;
  void SetOtherPlayerData(std::shared_ptr<::halvane::OtherPlayerData> data) {
    OtherPlayerData = std::move(data);
  }
  // A record holding only the costume (a known one, else the base costume); the completion is
  // not run.
  void Init_MyData(const std::string& costume, std::function<void()> completion);
  // Another user's data from the game server, then the completion.
  void Init_OtherDatas(int32_t uniqueId, std::function<void()> completion);
  void Init_OtherDatas_Sync(int32_t uniqueId, std::function<void()> completion);
  void Init_OtherDatas_Sync(int32_t uniqueId, int32_t serverId, std::function<void()> completion);
  // Sets the hero up as another user's controlled hero of the team on this device.
  void Init_OtherPlayer(int32_t team);
  void SendAttackRpc() override;
  void SendResurrectionRpc(const std::string& key, float ratio, float invincibleSeconds) override;
  void SendSpawnEffect(const std::string& key, const base::Vector3& position) override;
  void FireRpc(int32_t senderId, int32_t targetId, const base::Vector3& position,
               const base::Vector3& direction) override;
  void ResurrectionRpc(const std::string& key, float ratio, float invincibleSeconds) override;
  void SpawnEffectRpc(int32_t heroId, const std::string& key, const base::Vector3& position) override;
  void UseChargeEffect(int32_t actorId, const std::string& key) override;
  void UseDespawnChargeEffect(int32_t actorId) override;

  // ---- death, resurrection and special gimmicks (PlayerDeath.cpp) ----
  using GimmickType = GameDefine::SkillGimmickType;
  // Rebuilds the special-skill cache and the HP-condition and kill-count gimmicks.
  virtual void RefreshSpecialGimmicType();
  bool CheckSpecialSkill(GimmickType type) const;
  // The cached skill of the type (the last of the hero's skills with it); none without one.
  const Data_HeroSkill* GetSpecialSkill(GimmickType type) const;
  // Some cached skill of the type has not been used since the stage was entered.
  bool CheckCanUseSpecialSkill(GimmickType type) const;
  std::optional<Data_HeroSkill> GetCanUseSpecialSkill(GimmickType type) const;
  bool CheckCanResurrect() override;
  void StartResurrectionSkill(const Data_HeroSkill& resurrectionSkill, float ratio, float invincibleTime);
  void StartResurrectionSkill(const std::string& resurrectionSkillKey, float ratio, float invincibleTime);
  void OnDead(AIActor* from) override;
  void ShowDeadAnimation(float time, std::function<void()> OnComplete);
  // Brings a dead hero back where it stands (the revive offer, the reviving cards).
  virtual void Resurrection_ForceHP();
  // The older revive, kept for the debug panel: back at 1 HP refilled by the status set-up,
  // without the front model, and the party row shown at once.
  virtual void Resurrection();
  // The four numbers of a resurrection, health-condition or kill-count skill; none (with an
  // error line) when the skill has fewer or one is not a number.
  static std::optional<std::array<float, 4>> GimmickNumbers(const Data_Skill& skill);

  // ---- appear and vanish (HeroEffects.cpp) ----
  // The player hero drops in from the spawn height through the warp effect over d seconds.
  void SpawnPlayerEffect(float duration, std::function<void()> OnComplete);
  // The player hero and its supporters rise out.
  void DespawnPlayerEffect(float duration, std::function<void()> OnComplete);
  // Returns every pooled object parked under the hero.
  void DespawnAllEffects();
  engine::Tween effectTween;

  // ---- pausable timers ----
  void AddTimeStat(std::unique_ptr<PlayerTimeStat> entry);
  void AddTimeStat(engine::GameObject* target, float maxTime, std::function<void()> onComplete);
  void AddTimeStat(float maxTime, std::function<void()> onComplete);
  void RunTimeStatFixedUpdate();
  void StopLoop();
  void ResetTimersOnDisable() override;
  size_t TimeStatCount() const { return _timeStats.size(); }
  // The live skill gimmick of that type; none.
  HeroSkillGimmick* CachedGimmick(GimmickType type) const {
    const auto it = _cachingGimmickValue.find(type);
    return it == _cachingGimmickValue.end() ? nullptr : it->second.get();
  }
  bool TimeStatLoopRunning() const { return _timeStatLoop; }

 protected:
  // The name the costume error line gives the set-up.
  virtual const char* InitializerName() const { return "PlayerInitializer"; }
  // The gimmick caches (the hero form reads the hero's own skills, the AI hero's its own).
  void RebuildSpecialGimmicks(const std::vector<Data_HeroSkill>& skills, bool forceHP, bool withSpawned);
  // The death effect at the hero, unless ETC effects are off.
  void SpawnDeathEffect();
  // Shows the ghost: the one loaded before, else "Hero_Ghost_01" once it arrives.
  void ShowGhost();
  void ResetFrontModelRotation();
  // An effect from the pool placed at a world position and left under the effects root.
  engine::Transform* PlaceEffect(const std::string& name, const base::Vector3& at);
  void SwitchNavAgent(bool on);
  // The drop from the spawn height to the ground: 2d/3 after d/3, faster and faster.
  void TweenDown(float duration, std::function<void()> onLanded);
  void TweenUp(float duration, std::function<void()> onTop);
  // One pass of the timer loop, for kinds that override the physics step.
  void RunTimeStatLoop() {
    if (_timeStatLoop && !OnLoopPass()) _timeStatLoop = false;
  }
  void Log(const std::string& text) const;
  void WalkTurning(const base::Vector3& pos);
  void SetState(State next) {
    if (state != next) state = next;
  }
  void PlaceHPSlider();
  // Another user's hero: its side's bar from the pool, then placed facing the camera.
  void TakeOtherUserHPSlider();
  void PlaceOtherUserHPSlider();
  void AttachHudListeners();

  std::map<GimmickType, std::vector<Data_HeroSkill>> _cachingSpecialSkill;
  std::map<GimmickType, std::unique_ptr<HeroSkillGimmick>> _cachingGimmickValue;

 private:
  void ApplyAbility(const HeroAbility& ability);
  // The costume key of a set-up without one: the hero team's entry at actorIndex.
  std::string TeamCostumeKey(int32_t index);
  void OnInitModelLoaded();
  void OnResetModelLoaded();
  void OnAppearComplete();
  // A ready rush with a live rush target.
  bool RushWithTarget();
  void FaceAfterLoad();
  // A bar from the stage when the hero has none; the controlled hero's gauge style unless told.
  void TakeHPSlider(bool hide, bool playerGauge = true);
  void CallPlayerLoadComplete();
  // One pass of the timer loop; false when the loop ends.
  bool OnLoopPass();

  std::string _CostumeKey;
  std::vector<std::string> _DecorationKeys;
  RecordPtr<MSP_Costume> _CostumeData;
  std::vector<std::unique_ptr<PlayerTimeStat>> _timeStats;
  bool _timeStatLoop = false;
  bool _isRun = false;
  float _notTaskTime = 0;
  engine::Subscription hitFlash_;
};

}  // namespace halvane
