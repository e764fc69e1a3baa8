#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/heroes/OtherPlayerData.h"
#include "battle/heroes/Player.h"

namespace halvane {

class SkillController;

// The AI-driven hero: a supporter following a master, an ally without one, an enemy hero or
// an ally player. It takes no stick or key input and does nothing on the physics step; it acts
// only through the AI state machine's hooks. A spawner fills its indexes and records on a
// pooled instance and calls one Init_ operation; the set-up then runs in three steps: the
// role's set-up (at once), the load step (model loaded; the role's completion action runs) and
// the finish step (appear effect ended; IsInitialized, AI on, queued TryInitAction actions).
class OtherPlayer : public Player {
 public:
  enum class Role { None, Supporter, Ally, Enemy, AllyPlayer };

  OtherPlayer();
  ~OtherPlayer() override;

  // ---- fields ----
  engine::Ref<Player> masterPlayer;
  bool ForceFollowMaster = false;
  bool IsFollowingMaster = false;
  base::Vector3 followPositionFromPlayer;
  base::Vector3 positionFromPlayer;
  float distanceFromPlayer = 1.5f;
  engine::Ref<engine::Transform> playerTarget;
  int32_t patternSkillIndex = 0;
  std::shared_ptr<Data_Skill> prioritySkill;
  std::vector<std::function<void()>> heroLoadComplete;
  int32_t resurrectionCount = 0;
  // Another user's hero (network-created or spawned with a user's data): its record is the
  // fetched user data, not a hero of the player's own set.
  bool OtherUserHero = false;
  float Size3DForGame = 1;

  Role role() const { return role_; }

  // ---- set-up ----
  void Init_Supporter(Player* master, std::function<void()> onComplete);
  void Init_Ally(bool fromUser, bool loadAtSameTime, std::function<void()> onComplete);
  void Init_Enemy(int32_t teamIndex, std::function<void()> onComplete);
  void Init_AllyPlayer(std::function<void()> onComplete);
  // The whole party loaded together: appear, then finish the set-up.
  void OnLoadFinishedAtSameTime();
  // Copies the tuning into the AI; none: level 2.
  void SetAIDatas(const std::optional<OtherPlayerAIData>& aiData);
  // Runs the action now once the set-up has finished, else once at the finish step.
  void TryInitAction(std::function<void()> action);

  // ---- queries and small operations ----
  bool HasMaster() const { return static_cast<bool>(masterPlayer); }
  // The guild member brought into the current Normal stage.
  bool CheckSupporterPlayer() const;
  void SetHeroIndex(int32_t index) { actorIndex = index; }
  void SetPositionFromPlayer(const base::Vector3& at) { positionFromPlayer = at; }
  const base::Vector3& GetPositionFromPlayer() const { return positionFromPlayer; }
  void StartFollowingForce(bool on) { ForceFollowMaster = on; }
  // The key lives in OtherPlayerData.
  void SetCostumeKey(const std::string& key) override;
  float AttackDelay() const override;

  // ---- status, UI and life cycle ----
  void FixedUpdate() override;
  void InitStatus(bool IsResurrection) override;
  void ChangeStatus(const MSP_Status& newStatus) override;
  void UpdateUI() override;
  void UpdateUI_Force();
  void Init_OnDespawn() override;
  void ReadyToMove(bool FromTransition) override;
  void TryStartAI() override;
  void EnableAIAgent(bool OnOff) override;
  void Reset();

  // ---- appear and vanish (HeroEffects.cpp) ----
  void SpawnPlayerEffect_AI(float duration, std::function<void()> OnComplete);
  void NotSpawnPlayerEffect_AI(float duration, std::function<void()> OnComplete);
  void DespawnPlayerEffect_AI(float duration, std::function<void()> OnComplete);
  // A supporter rises out with its master; nothing runs at the end.
  void FollowDespawnPlayerEffect(float duration, std::function<void()> OnComplete);

  // ---- death and resurrection (OtherPlayerDeath.cpp) ----
  void RefreshSpecialGimmicType() override;
  std::optional<Data_HeroSkill> GetCanUseSpecialSkill_AI(GimmickType type) const;
  bool CheckCanResurrect() override;
  void OnDead(AIActor* from) override;
  // Dies once the set-up has finished (a hero saved dead in an earlier room).
  void OnDead_InitAsync(AIActor* from);
  void Resurrection_ForceHP() override;
  void Resurrection() override;
  // The receiver's side of a granted resurrection (every client in a room).
  void ResurrectionRpc(const std::string& skillKey, float ratio, float invincibleTime) override;
  // ---- network play (HeroNetwork.cpp) ----
  // The room created this AI hero: handed to the party by the team of its creation data.
  void OnPhotonInstantiate(const engine::RpcInfo& info) override;
  void UseChargeEffect(int32_t actorId, const std::string& key) override;
  // Leaves play and is destroyed over the network after a whole 2 to 6 seconds.
  void TryDespawnPlayer_Photon(std::function<void()> OnStartDespawn);
  // The AI tuning a creation array carries as JSON; unreadable text gives level 2's.
  static OtherPlayerAIData ReadAIData(const std::string& json);

  // ---- the AI (OtherPlayerAI.cpp) ----
  AIActorKind AgentKind() const override { return AIActorKind::OtherPlayer; }
  void ResetAITimers() override;
  bool CheckCanKiting() override { return false; }
  bool CheckCanRunAway() override;
  AIActor* GetPriorityTarget() override;
  bool HasTarget() const;
  bool HasNoTarget() const;
  bool GetPriorityTargetCheck(AIActor*& actor);
  bool IsntEqualPriorityTarget();
  bool IsPlayerHasAttacker() const;
  bool IsPlayerChangedTarget(engine::Transform* transform);
  bool CheckForceFollowPlayer() const;
  bool CheckCanRush();
  bool CanRotate() const override { return canRotateFlag_; }
  void SetCanRotate(bool on) override {
    canRotateFlag_ = on;
    Player::SetCanRotate(on);
  }

  void StandByStart() override;
  void StandByStart_Again();
  void StandByTo(const base::Vector3& pos) override;
  State StandByFinish() override;
  void FollowStart() override;
  void FollowTo(const base::Vector3& pos) override;
  State FollowFinish() override;
  void FollowEnemyStart() override;
  void FollowToEnemy(const base::Vector3& pos);
  State FollowEnemyFinish() override;
  void AttackStart() override;
  std::function<void()> AttackTo() override;
  State AttackFinish() override;
  void KitingStart() override;
  void KitingStart_Again();
  void KitingTo(const base::Vector3& pos) override;
  State KitingFinish() override;
  void RunAwayStart() override;
  State RunAwayFinish() override;
  base::Vector3 GetNewRandomPos();
  void Rotate2D(const base::Vector3& pos);

  // ---- priority skill ----
  void UpdatePrioritySkill();
  std::shared_ptr<Data_Skill> GetPrioritySkill();
  void SetRushPrioritySkill();
  void UpdatePriorityDelay();
  void UpdatePriorityRange();
  float GetRange(const Data_Skill& skill) const;
  bool CheckPriorityNormalAttack() const;
  // True while a skill pattern has further steps.
  bool UsePrioritySkill();
  void UseSkillAndStartTimer();
  // The normal attack as a skill record (key 0, the attack's cool time and distance).
  std::shared_ptr<Data_Skill> NormalAttackSkill() const;
  // The pattern the priority skill stands for; none when its index is no pattern's.
  Data_SkillPattern* PriorityPattern() const;
  // The caster's cool-down tables.
  SkillController* CoolTimes() const;

 private:
  void BeginSetUp(Role role, std::function<void()> onComplete);
  void TakeOtherHPSlider();
  // A revived hero without a bar takes its side's from the pool, styled by side and master.
  void TakeRevivedHPSlider();
  void OnLoadStep();
  void OnFinishStep();
  void StartAppear();
  void FaceOnLoad();
  void WaitForMaster();
  void AttackTick();
  void ArmAttackTimer(float delay);
  // The rush check: a rush with a live priority target sets the rush as the priority skill.
  bool RushCheck();
  State FollowOrStandBy() const { return HasMaster() ? State::Follow : State::StandBy; }
  State DeadAnswer() const;
  bool FarFrom(const AIActor* other) const;
  bool CanUseNow(const Data_Skill& skill) const;
  void Turn(const base::Vector3& at);
  void TurnToTarget();

  Role role_ = Role::None;
  bool fromUser_ = false;
  bool loadAtSameTime_ = false;
  std::function<void()> onComplete_;
  bool canRotateFlag_ = true;
  engine::Subscription masterWait_, despawnTimer_, initWait_, retreat_;
};

}  // namespace halvane
