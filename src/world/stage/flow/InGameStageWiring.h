#pragma once

// The running stage's answers to the links that the room maps, the monsters and the shots
// declared for the stage: the turrets' self shots, the monsters' room questions, the stage
// owner's wave start and the wave count of a room's wave manager. The root registers them
// while it runs; a slot another implementation (a test's stand-in) holds is left alone.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actors/ActorAILinks.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/SummonLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/SkillLinks.h"
#include "engine/Object.h"
#include "world/maps/MapLinks.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/EffectSwitchesLink.h"
#include "world/stage/flow/InGameLoadLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

class AIObjectManager;
class InGame;
class MobSpawnWaveManagerObject;

// Beside a room's wave manager: its wave count as the stage owner reads it.
class MobSpawnWaveCount final : public StageWaveManagerLink {
 public:
  engine::Ref<MobSpawnWaveManagerObject> manager;
  int32_t WaveCount() const override;
};

// A turret's volley through the root's self-shot manager.
class InGameMapShots final : public MapShotsLink {
 public:
  explicit InGameMapShots(InGame& root) : root_(root) {}
  void FireSelfShot(AIActor* owner, const base::Vector3& origin, const base::Vector3& direction,
                    const std::vector<int32_t>& shotSet) override;

 private:
  InGame& root_;
};

// The stage owner's next wave is the monster manager's.
class InGameStageWaves final : public StageWavesLink {
 public:
  void StartSpawn_NextWave() override;
};

// The monster manager's questions about the current room and the stage.
class InGameMonsterRoom final : public MonsterRoomLink {
 public:
  explicit InGameMonsterRoom(InGame& root) : root_(root) {}
  GameDefine::StageType StageType() const override;
  GameDefine::StageClearCondition ClearCondition() const override;
  std::string StageText() const override;
  bool IsSavedRoomCleared() const override;
  bool CheckHasWave() const override;
  void InitWave() override;
  std::vector<MonsterRoomTile> TilesOfKind(int32_t kind) const override;
  void TryClear_Stage() override;
  void TryClear_Monster() override;
  bool IsTransiting() const override;
  void AddTransitionCompleteAction(std::function<void()> action) override;
  // The HUD's wave box and floor progress, through its top bar while one is up.
  void SetClearView() override;
  bool HasHud() const override;
  int32_t CurrentLine() const override;
  int32_t CurrentMaxLine() const override;
  void SetCurrentProgress(float progress) override;
  base::Vector3 BossSpawnPosition() const override;
  base::Vector3 FinalOffset() const override;
  base::Vector3 RandomPositionExceptObstacle() const override;
  void AddActorToList(AIActor& actor) override;
  // Into the running result (GameResultManager.cpp).
  void AddKillMon(GameDefine::ElementalType elemental) override;
  // The spawn effects follow the graphics option of minor effects.
  bool CantShowETCEffect() const override { return EffectSwitchesLink::ETCEffectHidden(); }
  // The root's parent of in-game effects.
  engine::Transform* EffectsParent() const override;

 private:
  InGame& root_;
};

// What a hero's death and the AI heroes ask of the stage: the fail calls go to the stage owner,
// the room questions to the current room; the screens, sounds and counts this layer has no part
// for answer neutrally.
class InGameHeroBattle final : public HeroBattleLink {
 public:
  explicit InGameHeroBattle(InGame& root) : root_(root) {}
  bool CheckStageProgress() const override;
  void FailStage() override;
  void TryFail_Player() override;
  // An enemy hero's drops: the stage owner's (StageDrops.cpp).
  void ItemsDropped(AIActor* hero) override;
  int32_t PlayerTeamIndex() const override;
  base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t margin) override;
  void UpdateAllActorList() override;
  // The running result's death count (GameResultManager.cpp).
  void AddHeroDeadCount(int32_t actorIndex) override;
  void LogEvent_RessurrectionRequest(const std::string& /*type*/) override {}
  void RemovePlayerFromList(Player* /*hero*/) override {}
  void DespawnPlayer(Player* /*hero*/, bool /*withEffect*/) override {}
  void HeroReadyToSpawn(OtherPlayer* /*hero*/, int32_t /*actorIndex*/) override {}
  void Update_BuffSkill() override;
  // The HUD's icons, through the in-game screens.
  bool HasSpecialSkillIcon(int32_t actorIndex) const override {
    return InGameLoadScreens::Current().HasSpecialSkillIcon(actorIndex);
  }
  void StopCooldownTimer_Force(int32_t actorIndex) override {
    InGameLoadScreens::Current().StopCooldownTimer_Force(actorIndex);
  }
  void StartCooldownTimer(int32_t actorIndex) override {
    InGameLoadScreens::Current().StartCooldownTimer(actorIndex);
  }
  // AI heroes' bars from the hub's pool (InGame::GetOtherPlayerHPSlider picks the template).
  HPSliderLink* GetOtherPlayerHPSlider(int32_t teamIndex) override;
  HPSliderLink* SpawnHPSlider(const std::string& name) override;
  void DespawnHPSlider(HPSliderLink* bar) override;
  bool CantShowETCEffect() const override { return EffectSwitchesLink::ETCEffectHidden(); }
  // Through the root's effect manager under the effects root (InGameHeroEffects.cpp).
  void SpawnEffect(const std::string& name, const base::Vector3& at, float scale) override;
  void PlaySound(const std::string& key) override;
  // Through the root's mark manager; without one no bubble shows.
  bool AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) override;
  void RemoveBubble(AIActor* hero) override;
  // The launch pattern's bullets made ahead in the hub's pool (InGameHeroEffects.cpp).
  void PrePoolLaunchSkill(const Data_HeroSkill& skill, bool withSpawned) override;

 private:
  InGame& root_;
};

// The party manager's questions about the current room and the stage.
class InGamePartyStage final : public PartyStageLink {
 public:
  explicit InGamePartyStage(InGame& root) : root_(root) {}
  base::Vector3 GetPlayerInitPositon(int32_t slot) const override;
  base::Vector3 PlayerInitPositon() const override;
  float GroundY() const override;
  void InitAllMonsterCount() override;
  // The room's hero and enemy spawner tiles (kinds 15, then 16).
  int32_t PrepareHeroSpawners() override;
  void TryClear_Player(Player* hero) override;
  engine::Transform* Spawn(std::string_view name) override;
  bool IsSpawned(const engine::Transform* instance) const override;
  void Despawn(engine::Transform* instance) override;
  engine::Transform* CurrentMapTransform() override;
  int32_t NextMapDirection() const override;
  // No HUD canvas runs in this layer: the neutral match.
  float CanvasMatchWidthOrHeight() const override { return 1; }
  float CameraShakeDuration() const override;
  float CameraShakeForce() const override;
  // The local account's id is the network part's; none here.
  int32_t LocalUniqueID() const override { return 0; }
  engine::Transform* EffectsParent() override;
  engine::Transform* CameraParent() override;
  std::optional<CameraMaximums> CameraMaxSizes() const override;

 private:
  InGame& root_;
};

// The running stage as a hero sees it: the root's settings, pause, transitions and safe zone,
// the stage owner's room, line and floor, appear time and screen cut-off, and the party manager's
// load step, placement and camera.
class InGameHeroStage final : public HeroStageLink {
 public:
  // A hero's HP bar above the hero, and a shown reload gauge's lift above that bar.
  static inline base::Vector3 offset_HPSlider{0, 7.2646f, -4};
  static inline base::Vector3 offset_ReloadSlider{0, 0.1154f, 0.2f};

  explicit InGameHeroStage(InGame& root) : root_(root) {}
  // Registered only while its root runs.
  bool HasStage() const override { return true; }
  GameDefine::StageType StageType() const override;
  GameDefine::AutomaticCombatType AutoType() const override;
  bool IsPause() const override;
  bool IsPauseBattle() const override;
  bool IsTransiting() const override;
  TransitionType CurrentTransitionType() const override;
  void AddTransitionCompleteAction(std::function<void()> action) override;
  bool IsPacific() const override;
  // The running record's (1 without one: the first room).
  int32_t LineLevel() const override;
  int32_t FloorLevel() const override;
  bool HasCurrentRoom() const override;
  base::Vector3 RoomExitPosition() const override;
  bool RoomHasLayoutOffsets() const override;
  float SpawnSec() const override;
  std::function<void()> TakePlayerLoadComplete() override;
  bool CheckPlayer(const Player* player) const override;
  Player* ControlledPlayer() const override;
  HPSliderLink* GetPlayerHPSlider() override;
  base::Vector3 OffsetHPSlider() const override { return offset_HPSlider; }
  base::Vector3 OffsetReloadSlider() const override { return offset_ReloadSlider; }
  void SetCameraTarget(engine::Transform* target) override;
  void ResetCameraSmoothness() override;
  void SetCutoffMax() override;
  void SetPlayerPos(Player* player) override;
  // The root's stand-alone test scene switch.
  bool IsTestScene() const override;
  float TestHeroAttackDelay() const override;
  bool IsLogInGame() const override;
  void InGameLog(const std::string& text) override;
  void AddDamageReceivedToResult(const Player& hero, float damage) override;
  void AddHealToResult(const Player& hero, float heal) override;

 private:
  PlayerManager* Party() const;
  bool InParty(const Player& hero) const;
  InGame& root_;
};

// The root's view of one actor: heroes (the player's and the AI-driven ones) and monsters by
// their classes, the actor's own key, network view id and account number, its ally and enemy
// lists and its path follower's tags.
class InGameActors final : public InGameActorView {
 public:
  Kind KindOf(const AIActor& actor) const override;
  std::string Key(const AIActor& actor) const override;
  std::optional<int32_t> NetworkViewID(const AIActor& actor) const override;
  std::optional<int32_t> UniqueID(const AIActor& actor) const override;
  void UpdateAllies(AIActor& actor) override;
  void UpdateEnemies(AIActor& actor) override;
  void SetSeekerTag(AIActor& actor, uint32_t tag, bool on) override;
  // The legacy name label of the actor's HP bar, when it has a bar.
  void FlipNicknameLabel(AIActor& actor) override;
};

// The actor lists' view of the running stage: its type and the party and monster managers'
// lists (actors gone since they were listed left out).
class InGameActorRoster final : public ActorRosterLink {
 public:
  explicit InGameActorRoster(InGame& root) : root_(root) {}
  GameDefine::StageType StageType() const override;
  std::vector<AIActor*> Heroes() const override;
  std::vector<AIActor*> Monsters() const override;

 private:
  InGame& root_;
};

// The actors' movement tuning from the running root: gravity, height scaling, the ground, the
// 2D tilt, the current room's box, monster grades and room tile objects; the flashes and hit
// effects follow the graphics options.
class InGameActorMotion final : public ActorMotionLink {
 public:
  explicit InGameActorMotion(InGame& root) : root_(root) {}
  bool CantShowETCEffect() const override { return EffectSwitchesLink::ETCEffectHidden(); }
  bool CantShowHitEffect() const override { return EffectSwitchesLink::HitEffectHidden(); }
  float MapBoundaryOffset() const override;
  float ActorGravity() const override;
  float ActorMaxHeightSize() const override;
  float Height_ActorMaxSize() const override;
  float GroundY() const override;
  float AngleOf2D() const override;
  std::optional<engine::Bounds> StageBox() const override;
  std::optional<GameDefine::MonsterGrade> GetMonsterGrade(const AIActor& actor) const override;
  bool IsTileObject(const engine::GameObject& object) const override;

 private:
  InGame& root_;
};

// The actors' AI behaviours: the player's team and the running root's target indicators
// (nothing without an indicator manager).
class InGameActorAI final : public ActorAILink {
 public:
  int PlayerTeamIndex() const override;
  void AddIndicatorTarget(engine::Transform* target) override;
  void RemoveIndicatorTarget(engine::Transform* target) override;
  void RemoveAllIndicatorTargets() override;
};

// The summons' stage: their rows and skills from the balance store, the room's ground and
// random points, summoned objects and timer bars from the hub's pool, monsters through the
// room's monster manager, and the despawn steps on the models, shots and skill casters.
class InGameSummons final : public SummonLink {
 public:
  // The pooled summoned object's template (under the pool's folder).
  static constexpr const char* ObjectTemplate = "InGamePools/AIObject";
  static void RegisterTemplate();

  std::shared_ptr<const MSP_SummonSkill> FindSummonSkill(const std::string& id) const override;
  std::shared_ptr<Data_Skill> MakeHeroSkill(const std::string& key, float* coolTime) const override;
  std::shared_ptr<Data_Skill> MakeMonsterSkill(const std::string& key, float* coolTime) const override;
  float GroundY() const override;
  base::Vector3 GetCurrentMapRandomPosition() const override;
  AIObject* SpawnAIObject() override;
  bool IsSpawned(const AIObject* object) const override;
  void DespawnAIObject(AIObject* object) override;
  HPSliderLink* SpawnTimerBar(const std::string& name) override;
  void SpawnMonster_AdditionalAfterSec_SpawnEffect(MonsterSpawn spawn) override;
  void InitOnDespawn_ModelParts(ModelActorLink& model) override;
  void ResetShotController(ShotControllerLink& shots) override;
  void RemoveSkillBuffs(SkillControllerLink& skills) override;
  void DespawnAnimationGuide(AnimationEventManagerLink& events) override;
};

// The root's set of the above, registered by Awake and withdrawn by OnDestroy.
class InGameStageWiring {
 public:
  explicit InGameStageWiring(InGame& root)
      : shots(root),
        monsterRoom(root),
        heroBattle(root),
        heroStage(root),
        party(root),
        roster(root),
        motion(root),
        root_(root) {}
  void Register();
  void Unregister();

  InGameMapShots shots;
  InGameStageWaves waves;
  InGameMonsterRoom monsterRoom;
  InGameHeroBattle heroBattle;
  InGameHeroStage heroStage;
  InGamePartyStage party;
  InGameActorAI actorAI;
  InGameActors actors;
  InGameActorRoster roster;
  InGameActorMotion motion;
  InGameSummons summons;

 private:
  // The root's summon manager (made on the root's object when it has none), with the parent of
  // its summoned objects.
  void EnsureSummonManager();
  InGame& root_;
  engine::Ref<AIObjectManager> summonManager_;
  // The manager this wiring registered (compared only: it may be gone by then).
  const AIObjectManager* registeredManager_ = nullptr;
};

}  // namespace halvane
