#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "battle/heroes/InGameLayerManager.h"
#include "battle/heroes/InGameOwners.h"
#include "battle/heroes/InGameRootLinks.h"
#include "battle/skills/StatusInteractionData.h"
#include "common/GameDefine.h"
#include "core/TimeLogger.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "hub/HubLinks.h"
#include "world/stage/flow/InGameActorStage.h"
#include "world/stage/flow/InGameLoadLinks.h"
#include "world/stage/flow/InGameMapRoot.h"
#include "world/stage/flow/InGameSkillPlacement.h"
#include "world/stage/flow/InGameStageWiring.h"
#include "world/stage/flow/InGameTestPanels.h"
#include "world/stage/flow/InGameTransition.h"

// The monsters' view of the running stage, answered by the root.
#include "world/monsters/MonsterStageLink.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace engine {
class TileSet;
}

namespace halvane {

// The two tags of the path graph: obstacles are closed to walkers (fliers may cross them).
struct InGameAstarManager {
  static constexpr int32_t ClosedPath = 1;
  static constexpr int32_t OpendPath = 2;
};

// An AI opponent of a player-versus-player stage.
struct PvPAIPlayerData {
  int32_t serverID = 0;
  int32_t userID = 0;
  std::string nickname;
  float mmr = 0;

  // From "{serverID}_{userID}"; none, with a log line, when the key has no underscore or its
  // first two parts are not integers.
  static std::optional<PvPAIPlayerData> FromKey(std::string_view key);
};

// The root of a running stage, on the root object of the in-game template. It holds the scene
// parents and managers the template wires, the running stage's settings and the world constants,
// and gives every subsystem static access to the controlled hero, the running stage record and
// the actor lists. The load chain, room windows and pause are defined by the classes built on
// it (the members left pure below).
class InGame : public InGameLink, public MonsterStageLink, public InGameRootLink {
 public:
  static constexpr const char* ObjectName = "InGame";
  static constexpr std::string_view TemplatePath = "GamePlayLoader/InGame";
  // The path-finding service objects under scriptsGO, made from templates of the same folder.
  static constexpr std::string_view PathGraphTemplate = "GamePlayLoader/PathGraph";
  static constexpr std::string_view LocalAvoidanceTemplate = "GamePlayLoader/RVOSimulator";

  // ---- the running stage's settings ----
  GameDefine::AutomaticCombatType AutoType = GameDefine::AutomaticCombatType::CombatAndSelect;
  GameDefine::AssembleType AssembleType = GameDefine::AssembleType::Assemble;
  GameDefine::TimeFasterType TimeFasterType = GameDefine::TimeFasterType::Normal;
  GameDefine::StageType StageType = GameDefine::StageType::Normal;
  GameDefine::DungeonType DungeonType = GameDefine::DungeonType::Fire;
  GameDefine::SquareType SquareType = GameDefine::SquareType::ServerSquare;
  base::Text RaidBossKey;
  int32_t dungeonFloorLevel = -1;

  // ---- scene parents (wired by the template) ----
  engine::Ref<engine::Transform> staticObjectsTransform, dynamicObjectsTransform, gameEffectsTransform,
      projectileTransform, cameraTransform, hitTexts, criticalHitTexts, hitFX, speechBubbles, priorityEffects;

  // ---- managers (wired by the template) ----
  engine::Ref<PlayerManagerLink> playerManager;
  engine::Ref<MonsterManagerLink> monsterManager;
  engine::Ref<StageManagerLink> stageManager;
  engine::Ref<GameEffectManagerLink> gameEffectManager;
  engine::Ref<engine::Component> gameMissionManager;
  engine::Ref<SkillManagerLink> skillManager;
  engine::Ref<ActorMarkManagerLink> actorMarkManager;
  engine::Ref<DPadManagerLink> dPadManager;
  engine::Ref<engine::Component> vectrosityManager;  // guide lines and warning circles
  engine::Ref<engine::Component> selfShotManager;
  engine::Ref<IndicatorManagerLink> indicatorManager;
  engine::Ref<GameResultManagerLink> gameResultManager;
  engine::Ref<engine::Component> transformationManager;
  engine::Ref<AIObjectManagerLink> aiObjectManager;

  engine::Ref<engine::Camera> playerCamera;
  engine::Ref<engine::GameObject> scriptsGO;
  engine::Ref<engine::GameObject> Obj_RayEffect;
  // One floor-base decoration per floor theme; entries may be missing.
  std::vector<engine::Ref<engine::GameObject>> Obj_FloorBaseEffect;
  int32_t currentFloorBaseEffect = 0;

  bool GameFinished = false;
  bool CameraControlField = true;
  bool isInitialized = false;
  std::optional<TimeLogger> inGameTimeLogger;

  // ---- the actors' view of the running stage (ActorLinks::stage while this root runs) ----
  InGameActorStage actorStage;
  // ---- the room maps' view of the root (MapLinks::root while this root runs) ----
  InGameMapRoot mapRoot;
  // ---- the skills' placement view of the root (SkillVolumeLinks::placement while it runs) ----
  InGameSkillPlacement skillPlacement;
  // The battle pause (fighting stops while the stage runs on); defined with the pause.
  virtual void PauseInGameBattle(bool onOff);

  // ---- the damage cache ----
  // The pair records and the actors' change marks; the hub empties both on its set-ups, a stage
  // load keeps the controlled hero's mark only.
  StatusInteractionCache interactionCache;
  std::shared_ptr<StatusInteractionData> GetInteraction(AIActor* attacker, AIActor* defender,
                                                        const Data_Skill* skill) {
    return interactionCache.GetInteraction(attacker, defender, skill);
  }
  std::shared_ptr<StatusInteractionData> GetInteraction(AIActor* attacker, AIActor* defender) {
    return interactionCache.GetInteraction(attacker, defender);
  }
  void AddInteractionUpdate(AIActor* actor) { interactionCache.AddInteractionUpdate(actor); }
  // Without a controlled hero the marks are left as they are.
  void ClearInteractionUpdate_ExceptCurrentPlayer() {
    if (AIActor* hero = player()) interactionCache.ClearInteractionUpdate_ExceptCurrentPlayer(hero);
  }

  // ==== the damage rolls (InGameStatusInteraction.cpp) ====
  // Each draw comes from GameUtils' shared generator. A single hit: the hit chance (a miss is
  // (Miss, 0) after that one draw), the damage of its hit type, the critical chance (Critical,
  // times a critical factor), the dealt and taken rates, then times rate. Without a skill record
  // the attacker-defender pair's own record answers and no skill attack values are written.
  RolledDamage GetDamage(GameDefine::HitType hitType, const Data_Skill* skill, AIActor* attacker,
                         AIActor* defender, float rate);
  RolledDamage GetSkillDamage(GameDefine::HitType hitType, const Data_Skill* skill, AIActor* attacker,
                              AIActor* defender, float rate);
  // A hit mixing hit types by weight: the critical chance, then the hit chance, both drawn; each
  // part draws its own damage and, on a critical, its own factor. Critical or Range (Miss on a
  // miss); the main hit type does not change the result.
  RolledDamage GetDamage(GameDefine::HitType mainHitType, const HitTypeWeights& hitTypes,
                         const Data_Skill* skill, AIActor* attacker, AIActor* defender);
  // The skill record a hit names by its index: the summoned object's own skill, a monster's
  // pattern members and normal attack, a hero's skill row of that index. None when the attacker
  // has no skill of that index (the hit is resolved on the pair's record).
  std::shared_ptr<const Data_Skill> FindHitSkill(AIActor* attacker, int32_t index);
  // The actor's interaction key: an AI object's template name and level, "Player_" and a hero's
  // index, a monster's key and level (the bare key without monster data); "" for anything else.
  // A failure is reported under "InGameStatusInteraction GetInteractionKey" and answers "".
  static std::string GetInteractionKey(const AIActor* actor);

  // ---- pause state ----
  bool IsPause = false;
  bool IsPauseSkillCoomTime = false;
  bool IsPauseBattle = false;

  // ---- screen transitions: the load chain sets the state; loads start only in None ----
  InGameTransitionType TransitionType = InGameTransitionType::None;
  bool IsTransiting() const { return TransitionType != InGameTransitionType::None; }
  bool Transitioning() const {
    return TransitionType == InGameTransitionType::UpDown || TransitionType == InGameTransitionType::Fade;
  }
  // Run once, in order, when the current screen transition completes.
  std::vector<std::function<void()>> TransitionCompleteActions;
  void AddTransitionCompleteAction(std::function<void()> action);
  void RunTransitionCompleteActions();
  // The hub's in-game and lobby set-ups drop what is queued.
  void InitTransitionCompleteAction() override { TransitionCompleteActions.clear(); }

  // ---- per-load resets (InGameLoads.cpp) ----
  // Effects reset, aggro records cleared, the damage cache's marks but the controlled hero's
  // dropped; with clearData the saved resume state of the stage too (step and stage loads).
  void Init_Stage(bool clearData) override;
  // The children of the hit texts, effects, hit effects and projectiles: detached, pooled ones
  // given back, others hidden.
  void ResetEffects();
  // AI objects and monsters despawned, pooled projectiles given back, the AI opponents dropped.
  void Init_Items() override;
  void Init_Monster();
  void Init_Projectiles();
  void Init_AIObjects();

  // ---- load entry points and the completion chain (InGameLoads.cpp, InGameLoadChain.cpp) ----
  // Each entry point is dropped or queued while a transition runs (queued ones run again with
  // their arguments at the next completion). The awaitable ones answer false when the load body
  // failed: it was logged and recovered (no transition left set, hero free, queue run, the
  // progress state left Load); true otherwise (started, queued or dropped).
  using LoadAction = std::function<void()>;
  engine::Task<bool> LoadStage_NormalChapterMapImmediate(int32_t chapter, int32_t stage,
                                                         LoadAction closeTransition = nullptr);
  engine::Task<bool> LoadStage_StageMapImmediate(GameDefine::StageType type, int32_t chapter, int32_t stage,
                                                 LoadAction closeTransition = nullptr);
  void LoadStage_NormalMap_Wipe(GameDefine::StageType type, int32_t chapter, int32_t level,
                                LoadAction closeTransition = nullptr);
  void LoadStage_NormalMap_WithAD(GameDefine::StageType type, int32_t chapter, int32_t level,
                                  LoadAction closeTransition = nullptr);
  void LoadStage_NormalPubMap_Out(GameDefine::StageType type, int32_t level,
                                  LoadAction closeTransition = nullptr);
  void LoadStage_NormalPubMap(GameDefine::StageType type, int32_t level,
                              LoadAction closeTransition = nullptr);
  // The room id is not used: the new floor's start room comes from the floor load.
  void LoadStage_NormalMap_Fade(GameDefine::StageType type, int32_t stage, std::string roomId,
                                LoadAction closeTransition = nullptr);
  engine::Task<bool> LoadStage_Step(GameDefine::StageType type, int32_t level,
                                    LoadAction closeTransition = nullptr);
  engine::Task<bool> LoadStage_Room(GameDefine::StageType type, int32_t stage, std::string roomId,
                                    LoadAction closeTransition = nullptr);
  void SetTransitionType(InGameTransitionType kind) { TransitionType = kind; }

  // Map starts: the stage owner builds the rooms and runs its MapLoadComplete slot.
  void StartLoadMap_Stage();
  void StartLoadMap_Step();
  void StartLoadMap_Room();

  // Completion sets: fill the stage owner's, the party's and the monsters' one-shot slots; the
  // optional action goes to the all-loaded step.
  void SetCompleteAction_Init(LoadAction action = nullptr);
  void SetCompleteAction_NextMap(LoadAction action = nullptr);
  void SetCompleteAction_NextMapPhoton(LoadAction action = nullptr);
  void SetCompleteAction_NextPubMap(LoadAction action = nullptr);
  void SetCompleteAction_NextStepFade(LoadAction action = nullptr);
  void SetCompleteAction_NextStep(LoadAction action = nullptr);
  void SetCompleteAction_NextRoom(LoadAction action = nullptr);
  // Party steps.
  void PlayerLoadStart();
  void PlayerResetStart();
  void PlayerReadyStart();
  void PlayerReadyStart_Transition();
  // All-loaded steps.
  void AllLoadComplete();
  void AllLoadComplete_Init(LoadAction action = nullptr);
  void AllLoadComplete_Stage(LoadAction action = nullptr);
  void AllLoadComplete_PubStage(LoadAction action = nullptr);
  void AllLoadComplete_FadeStep(LoadAction action = nullptr);
  void AllLoadComplete_Step(LoadAction action = nullptr);
  void AllLoadComplete_JumpStep(LoadAction action = nullptr);
  // The lobby's first in-game start waits for the lobby: the deferred completion is chained
  // here and run by DoInGameLoadComplete.
  std::vector<LoadAction> AllLoadComplete_InitAction;
  void AddInGameLoadComplete(LoadAction action);
  void DoInGameLoadComplete() override;
  // A Square or battle-royal first load ends with the screen covered and play not started: the
  // real-time room's driver is told (once per load) and opens the stage when its room is ready.
  LoadAction OnRealtimeFirstLoad;
  bool RealtimeFirstLoadDone() const { return realtimeFirstLoaded_; }
  void OpenRealtimeStage();
  // Transition completion and the start of play.
  void TransitionComplete();
  void TransitionComplete_Stage();
  void TransitionComplete_Step();
  void StartMove_Stage();
  void StartMove_Step();
  // The play pause of a popup (no name: a gate of the UI effect layer).
  void PauseInGame(bool onOff, std::string_view popupName = {}) override;
  bool CantPauseForPopUp() const override { return CheckCantPause(); }
  void InitPlayerCameraRotation() override;

  // A chain whose slot never runs is recovered after this many unscaled seconds from its map
  // start (setting "load_stall_seconds").
  double LoadStallSeconds = 30;
  // The slot the running chain waits on ("" when none).
  const std::string& LoadWaitingOn() const { return loadWaitingOn_; }
  static constexpr float CoolTimeResumeDelay = 0.5f;

 private:
  enum class PartyStep { Load, Reset, Ready, ReadyTransition };
  enum class LoadedStep { Init, Stage, Plain, PubStage, FadeStep, Step, JumpStep, Test };
  void SetCompleteActions(PartyStep party, LoadedStep loaded, LoadAction action);
  // The chain's hand-ons: the room is ready, the party is placed, the monsters are started.
  void OnMapLoaded(PartyStep party);
  void OnPartyLoaded();
  void OnMonstersLoaded();
  // AllLoadComplete_Init's continuation once the lobby is up (or at once when it is).
  void FinishFirstLoad(bool deferred);
  LoadedStep pendingLoaded_ = LoadedStep::Plain;
  LoadAction pendingAction_;
  void LockHero(bool stop);
  void SetHeroControl(bool on);
  void SetMainPlayerInvincible(bool on);
  // A chain step of load `id` still belongs to the running load.
  bool IsCurrentLoad(uint64_t id) const { return id == loadId_; }
  void WaitOn(std::string slot);
  void StartStallWatch();
  // TransitionType back to None at the end of a load; the stall watch stops.
  void EndTransition();
  // The failure road: logged, TransitionType None, hero lock lifted, a closed screen opened,
  // the slots emptied (a late completion is ignored), the queue run.
  void RecoverLoad(std::string_view entry, std::string_view why);
  void CloseScreen(InGameTransitionType kind, LoadAction then);
  void OpenScreen(InGameTransitionType kind, LoadAction then);
  void StartMove();
  void RunPubPortalCheck();
  // The start buffs of a Normal stage, cast again by the party's skill manager.
  void UpdateStartBuffs();
  // The last-line clear-condition update of a floor or room load.
  void UpdateLastLineClear();
  // The four stage and pub loads differ in these only.
  struct MapLoadPlan {
    std::string entry, logLine;
    InGameTransitionType kind = InGameTransitionType::UpDown;
    bool closesScreen = false, stopHero = false, clearData = true, stageStart = true;
    void (InGame::*completion)(LoadAction) = nullptr;
  };
  void PrepareStageScreens();
  engine::Task<bool> RunMapLoad(MapLoadPlan plan, GameDefine::StageType type, int32_t chapter, int32_t level,
                                LoadAction closeTransition);
  engine::Task<bool> RunMapBody(MapLoadPlan plan, GameDefine::StageType type, int32_t chapter, int32_t level,
                                LoadAction closeTransition);
  engine::Task<bool> RunFloorLoad(GameDefine::StageType type, int32_t stage, LoadAction closeTransition);
  engine::Task<bool> RunStepLoad(bool room, GameDefine::StageType type, int32_t level, std::string roomId,
                                 LoadAction closeTransition);
  uint64_t loadId_ = 0;
  bool realtimeFirstLoaded_ = false;
  bool heroLocked_ = false;
  InGameTransitionType screenClosed_ = InGameTransitionType::None;
  std::string loadWaitingOn_;
  engine::Subscription stallWatch_, coolTimeResume_;

 public:
  // ---- pause, return to the lobby, delayed starts (InGamePause.cpp, InGameReturn.cpp) ----
  // Per actor, seconds since each skill's last use at the freeze (a hero's index 0 is its normal
  // attack); the controlled hero's potions; the HUD duration bar's remaining seconds by position.
  using RemainList = std::vector<std::pair<int32_t, double>>;
  using PotionRemainList = std::vector<std::pair<std::string, double>>;
  // An actor in one life: a pooled monster or hero despawned and spawned again during a pause
  // is the same object in a new hand-out of the pool, and must not take the list of the old one.
  using CoolTimeOwner = std::pair<const AIActor*, uint64_t>;
  static CoolTimeOwner CoolTimeOwnerOf(const AIActor* actor);
  std::map<CoolTimeOwner, RemainList> RemainCoolTimes;
  std::map<const AIActor*, PotionRemainList> RemainPotionCoolTimes;
  std::map<int32_t, float> DurationItems;
  void Pause();
  void PauseInGameBattle_Force(bool onOff);
  // Freezes (on) or resumes the cool-downs of every hero and monster and the controlled hero's
  // potions; refused (logged) outside a running stage, or when already in that state unless forced.
  void PauseSkillCoolTimer(bool onOff, bool force) override;
  // Drops the skill and duration lists; the potion list stays for the next stage's resume.
  void InitSkillCollTimer() override;
  const RemainList* GetPlayerRemainCoolTimes() const;
  static bool CheckPause();
  bool CheckPauseSkill() const { return IsPauseSkillCoomTime; }
  // BattleRoyal with players in its real-time room is never paused.
  static bool CheckCantPause();

  // The result screen's level-up record handed to the return.
  struct UserLevelUpReward {
    int32_t LV_before = 0;
    int32_t LV_After = 0;
    std::vector<std::pair<std::string, double>> LevelUp_Reward;
  };
  // Run once when the lobby has been shown, then emptied.
  std::vector<LoadAction> usage_MainMenuLoadCompleteMethod;
  void LoadMainMenu(LoadAction onCloseTransition = nullptr, LoadAction onLoadMainMenu = nullptr,
                    std::optional<UserLevelUpReward> levelUp = std::nullopt);
  void LoadMainMenu_CheckTransition(LoadAction onCloseTransition = nullptr,
                                    LoadAction onLoadMainMenu = nullptr,
                                    std::optional<UserLevelUpReward> levelUp = std::nullopt);

  // Actors spawned outside the room run in together once every registered one has loaded.
  struct DelayedStartDatas {
    bool loadComplete = false;
    base::Vector3 pos;
  };
  std::vector<std::pair<engine::Ref<AIActor>, DelayedStartDatas>> DelayedStartActorList;
  // How far outside its target a delayed actor starts (allies to the left, enemies right).
  float runFromOutside = 6;
  void AddDelayedStartActor(AIActor& actor, const base::Vector3& target, bool isAlly);
  void StartDelayedStart(AIActor& actor);
  void ClearDelayedStartActorList() override { DelayedStartActorList.clear(); }
  std::map<GameDefine::AiActorType, std::vector<LoadAction>> DelayedSpawnActorList;
  int32_t delayedSpawnCount = 0;
  int32_t delayedSpawnFinishedCount = 0;
  void AddDelayedSpawnFunc(GameDefine::AiActorType type, LoadAction action);
  void ClearDelayedSpawnFunc();
  void StartDelayedSpawn();
  void StartDelayedSpawn(GameDefine::AiActorType type);
  void AddDelayedSpawnFinished();
  bool CheckAllDelayedSpawn() const;

  // ---- in-stage debug operations (the test panels) ----
  void AllSkillCoolTimeReset();
  void AllPotionCoolTimeReset();
  void SetHeroSpeed();
  void SetDifficulty();
  void AddCurrentChapterClearCount();
  GameDefine::DifficultyType TestDifficulty = GameDefine::DifficultyType::Normal;
  // The hero skill row named by TestSkillKey, used by the controlled hero as a buff for 100 s.
  void Hero_Skill_UseForce();
  // Summons for the controlled hero through a summon skill made from the test buff row: an
  // object firing "Hero_Skill_EnergyBlaster", a supporting object, a mass-supporting one, and
  // the monsters of "SummonSkill_20000". The listed rows are changed in the balance store first.
  void SpawnAIObject_Projectile();
  void SpawnAIObject_Support();
  void SpawnAIObject_MassSupport();
  void SpawnAIObject_SummonMonsters();
  // The saved applied-potion record follows the pause (root active, stage potions brought back).
  bool AppliedPotionsTracked() const;

  std::vector<PvPAIPlayerData> PvPAIDatas;

  // ---- world tuning (read by projectiles, actors and the camera) ----
  float AccelGravity = 7;
  float ActorGravity = 85;
  float ShadowMinScale = 0.4f, Height_ShadowMinScale = 13;
  float ProjectileMaxScale = 1.5f, Height_ProjectileMaxScale = 13;
  float Height_OverHeadProjectile = 10;
  float LineDistance = 13;
  float CameraMaxSize = 1.68f, Height_CameraMaxSize = 13;
  float ActorMaxHeightSize = 1.5f, Height_ActorMaxSize = 13;

  // ---- test values of the stand-alone test scene ----
  float Test_TimeFasterValue = 2;
  std::string TestSkillKey = "Hero_Skill_SkillBuff_10001";
  float _TestHeroAttackRange = 2;
  float _TestHeroAttackDelay = 0.3f;
  float _TestHeroBulletSpeed = 2;
  float _TestHeroSpeed = 2;
  std::string StatusType = "Status_Type_Strength";
  float StatusValue = 1000, StatusValue_0 = 1000, StatusValue_1 = 1000;
  int32_t TestChapterLevel = 1;
  int32_t TestStageLevel = 1;
  int32_t TestUserAILevel = 2;
  std::string TestUserSkinID;

  // ==== in-stage test hooks (InGameTestHooks.cpp) ====
  // Test mode: the template (or the stand-alone test scene) sets it; nothing of the release game
  // depends on the hooks below.
  bool _IsTest = false;
  // The status texts of the test panels; a hook writes only a field that exists.
  std::optional<std::string> Text_TestStatusHero, Text_TestStatusTarget;
  bool TestFly = false;
  bool Test_CheckTimeFaster = false;
  bool Test_AutoResetSkillCoolTimer = false;
  bool TestInvincible = false;
  int32_t TestShotTypeIndex = 0, TestShotFlightIndex = 0, TestShotBulletIndex = 0, TestBuffIndex = 0;
  GameDefine::MonsterGrade TestSpawnSpecialMonster = GameDefine::MonsterGrade::None;
  int32_t TestUserUniqueID = 0;
  // The test buff TestOnInvincibleHero gave the hero; none while it is off.
  std::shared_ptr<MSP_Status> TestInvincibleStat;
  // The stand-alone test scene's monster panel, found at its start; none elsewhere.
  engine::Ref<MonsterTestPanelLink> InGameTestButton_Monster;
  static constexpr const char* TestInvincibleBuffKey = "Buff_Choice_20003";
  static constexpr float TestInvincibleSeconds = 10000;

  // A root exists and is in test mode.
  static bool IsTest();
  // Test mode without a lobby: the in-game scene was started on its own.
  static bool IsTestScene();
  static float TestHeroAttackRange();
  static float TestHeroAttackDelay();
  static float TestHeroBulletSpeed();
  static float TestHeroSpeed();

  // The stand-alone test scene's start: the hub when none runs, records cleared, the saved Normal
  // stage set up, the test completion set and the stage's map started.
  engine::Task<void> TestStart();
  // Map loaded: the party is placed (Test) or reset (TestNext); monsters loaded: AllLoadComplete_Test.
  void SetCompleteAction_Test();
  void SetCompleteAction_TestNext();
  // The up-down screen opens; then no transition, the hero steers, the monsters' AI starts.
  void AllLoadComplete_Test();
  // Nothing while a transition runs; else behind the up-down transition the given stage loads.
  void LoadStage_Test(GameDefine::StageType type, int32_t chapter, int32_t level);
  // The dungeon form: the stage data is not changed (the arguments select nothing).
  void LoadStage_Test(GameDefine::StageType type, GameDefine::DungeonType dungeon, int32_t level);
  void Test_InGameReload();
  void Test_LoadNextFloor();
  void Test_LoadStage_Map();
  void Test_LoadStage_ChapterMap();
  void Test_GetStageStartLevel();
  void TestOpenAllDifficulty();
  // Hero hooks (the controlled hero; nothing without one).
  void Test_UpdatePlayerFly();
  void Test_Dead();
  void Test_OnHit();
  void Test_AutoMoveOnOff();
  // The hero's AI on or off, with auto-move and the combat type following it.
  void Test_AutoMoveOnOff_AI();
  void Test_AutoFireOnOff();
  // Invincible with the test buff, or back to vulnerable with the buff expired.
  void TestOnInvincibleHero();
  // The run's card manager chooses each test card index that names a card (shot type, flight,
  // bullet, then buff card); Test_ResetAbilities drops every card of the run.
  void Test_UpdatePlayerShot();
  void Test_ResetAbilities();
  void Test_ApplyTimeFaster();
  // The hero's skill close-up without a skill (ASCII name of the close-up hook).
  void Test_PlaySkillDirecting();
  void SetText_Hero(std::string_view text);
  void SetText_Target(std::string_view text);
  // Actor hooks.
  void Test_MonsterAIOnOff();
  void TestAllDead();
  void TestBossDead();
  void TestAllDeadExceptBoss();
  void Test_KillAllAllies();
  void Test_KillAllEnemies();
  void Test_ChangeCameraMode();
  // An AI hero of the player's or the other team: TestUserUniqueID, TestUserSkinID, AI level
  // TestUserAILevel.
  void Test_SpawnAllyPlayer();
  void Test_SpawnEnemyPlayer();
  // Through the monster panel: all monsters killed, its boss spawned, the monsters' AI off; then
  // the hero's automatic fire off.
  void SetCompletelyTest();
  // Screen hooks: the route choice through the clear flow's screens, the hub's debug toggles.
  void Test_ShowSelectWay();
  void Test_HideSelectWay();
  void Test_OnOffLeftArea_DropList();
  void Test_OnOffTopArea_WorldNotice();
  void Test_OnOff_HPsliderName();
  // ==== end of in-stage test hooks ====

  // The tile set the rooms of the in-game template are built with (the content's tile set); the
  // template gives its stage owner a room serializer over it. Set before the template is used.
  static void SetRoomTileSet(std::shared_ptr<const engine::TileSet> tiles);

  // ---- class-wide (TimeScale is InGameLink's) ----
  // PlayerLeaderIndex and PlayerTeamIndex are InGameRootLink's.
  static inline bool IsLogInGame = true;
  static inline int32_t BaseObstacleTag = 1;
  static inline float TimeScale_Faster = 1.35f;
  static inline float TimeScale_3TImesFaster = 1.65f;
  static inline bool isPacific = false;
  static inline float AngleOf2D = 60;
  static inline float MapBoundaryOffset = 4;
  // Empties the presentation's draw-order lists; the presentation sets it when it installs.
  static inline std::function<void()> clearDrawOrders;

  // ---- static access: each answers none, false or nothing without an instance ----
  static InGame* Instance();
  static AIActor* player();
  static bool CheckCurrentPlayer(const AIActor* hero);
  static bool CheckPlayer(const AIActor* actor);
  static std::shared_ptr<StageDataSet> stageData();
  static void SetStageData(std::shared_ptr<StageDataSet> stage);
  static GameResultManagerLink* GameResultManager();
  static void SetGameResultManager(GameResultManagerLink* manager);
  static void InGameLog(std::string_view message);
  static constexpr float GetInGameRange(float value) { return value * value; }

  // ---- stage-type predicates ----
  using InGameLink::CheckNeedPhoton;
  static bool CheckPvPMode();
  static bool CheckBattleRoyalSafeZone();
  static bool CheckSafeZone() { return CheckBattleRoyalSafeZone(); }
  static bool CheckCustomBattle();
  static bool CheckCanUseSkill();
  static bool CheckCanUseSpecialSkill();
  static bool CheckCanUsePotion() { return CheckCanUseSpecialSkill(); }
  static bool CheckGuildViewOnHP();

  // ---- registries and lookups (actors gone since they were listed are skipped) ----
  void AddActorToList(AIActor& actor) override;
  void RemoveActorFromList(AIActor& actor) override;
  void UpdateAllActorList();
  void UpdateAllPlayerEnemyList();
  static AIActor* FindActor(std::string_view key);
  AIActor* FindActor_ByPhotonViewID(int32_t id) const;
  AIActor* FindPlayer_ByPhotonViewID(int32_t id) const;
  AIActor* FindPlayer_ByUniqueID(int32_t id) const;
  // The live heroes and monsters, in list order.
  std::vector<AIActor*> LivePlayers() const;
  std::vector<AIActor*> LiveMonsters() const;

  // HP bars from the in-game pool; none when the pool cannot spawn.
  engine::Transform* GetPlayerHPSlider() const;
  engine::Transform* GetOtherPlayerHPSlider(int32_t teamIndex) const;

  // ---- layers ----
  static void SetLayerRecursively(engine::GameObject* object, bool prechecking);
  static void SetModelLayerRecursively(engine::GameObject* object);
  static void SetObstacleLayerRecursively(engine::GameObject* object);
  static void SetLayerTransparentRecursively(engine::GameObject* object);

  // ---- path finding ----
  void InitializePathGraph();
  void InitializeLocalAvoidance();
  void UpdateActorFlight(AIActor& actor, bool on);
  // Registers the two service templates ("GamePlayLoader/PathGraph", ".../RVOSimulator").
  static void RegisterServiceTemplates();
  // What the layers above put on every root as it wakes, before it registers its links (the
  // presentation's guide-line drawer and target indicators); a part keeps what the root has.
  static void AddRootPart(std::function<void(InGame&)> part);
  static void ClearRootParts();
  // The in-game template "GamePlayLoader/InGame": the root with the party, monster, AI-object,
  // stage and result managers wired into its slots (the other slots stay empty until their parts
  // exist).
  static void RegisterTemplate();

  // ---- music and decorations ----
  static void SetBGMStatic();
  static void SetNormalBattleBGM();
  void ShowFloorBaseEffect(int32_t index);
  void HideAndShowFloorBaseEffect(bool on);

  // ---- the d-pad ----
  engine::GameObject* UIControl() const;
  engine::GameObject* UIControl_Canvas() const;

  void TimeCheck(std::string_view key);
  void OnPause();
  std::vector<int32_t> GetUserIDList() const;

  // ---- life ----
  void Awake() override;
  // In the stand-alone test scene the first activation starts the test run (InGameTestHooks.cpp).
  void Start() override;
  void OnDestroy() override;

  // ---- InGameLink: the members answered here ----
  GameDefine::StageType CurrentStageType() const override { return StageType; }
  std::optional<std::string> RunningStageLevel() const override;
  std::optional<StageLoadData::RunningStage> RunningStage() const override;
  bool CameraControl() const override { return CameraControlField; }
  bool HasPlayer() const override { return player() != nullptr; }
  void Player_SkillControllerInit(bool force) override;
  void Player_BuffAllExpired() override;
  void Player_RemoveAllBuff() override;
  void Player_RefreshSpecialGimmicType() override;
  void Player_DespawnAllEffects() override;
  void SkillManager_Reset_AppliedPotion() override;
  void SkillManager_Update_AppliedPotion() override;
  void ActorMarkManager_RemoveAllBubble() override;
  void PlayerManager_DespawnOthers(bool despawnPlayer) override;
  void ClearInteraction() override {
    interactionCache.ClearInteraction();
    hitSkills_.clear();
  }
  void ClearInteractionUpdate() override { interactionCache.ClearInteractionUpdate(); }
  void GameEffectManager_StopAllSkillDirecting() override;
  void SetUIControl_CanvasOnOff(bool onOff) override;
  void SetPlayerCameraActive(bool active) override;
  void SetCamera2DControllerEnabled(bool enabled) override;
  void SetBGM() override { SetBGMStatic(); }
  void CheckDPadView() override;
  void ResetJoyStick() override;
  bool HasPlayerManager() const override { return playerManager.Get() != nullptr; }
  bool IsSpectateCamera() const override;
  void SetPlayerCameraDistance(float distance) override;
  void FlipHeroNicknameLabels() override;
  // The stage owner's rooms and floor records (nothing without a stage owner of ours).
  void StageManager_DespawnAllMap() override;
  void StageManager_ClearFloorDatas() override;

  // ---- InGameRootLink: the party, skill and shot managers' view of the root ----
  engine::GameObject* RootObject() const override { return gameObject(); }
  const engine::Ref<PlayerManagerLink>& PlayerManagerSlot() const override { return playerManager; }
  const engine::Ref<GameEffectManagerLink>& GameEffectManagerSlot() const override {
    return gameEffectManager;
  }
  engine::Ref<SkillManagerLink>& SkillManagerSlot() override { return skillManager; }
  float RootActorGravity() const override { return ActorGravity; }
  RootStage RunningRootStage() const override;

  // ---- MonsterStageLink: the monsters' view of the running stage ----
  float GroundY() const override { return MonsterStageLink::DefaultGroundY; }
  GameDefine::StageType RunningStageType() const override { return StageType; }
  AIActor* ControlledHero() const override { return player(); }
  bool IsStagePaused() const override { return IsPause; }
  bool IsPacific() const override { return isPacific; }
  bool IsControlledHero(const AIActor* hero) const override { return CheckCurrentPlayer(hero); }
  // A hit of the controlled hero on a monster goes into the running result.
  void AddDamageToResult(float damage) override;
  std::shared_ptr<StageDataSet> RunningStageData() const override { return stageData(); }
  GameDefine::MonsterGrade TestSpawnSpecialMonsterGrade() const override { return TestSpawnSpecialMonster; }
  void RefreshActorEnemyLists() override { UpdateAllPlayerEnemyList(); }
  void RemoveActorFromStage(AIActor& actor) override { RemoveActorFromList(actor); }
  void SetObjectLayer(engine::GameObject* object) override { SetLayerRecursively(object, false); }
  void SetModelLayer(engine::GameObject* object) override { SetModelLayerRecursively(object); }
  void SetTransparentLayer(engine::GameObject* object) override { SetLayerTransparentRecursively(object); }
  base::Quaternion PlayerCameraRotation() const override;
  // The stage owner's clear test after a monster's death or a change of the counts.
  void TryClear_Monster() override;
  void MonsterDied(AIActor& monster) override;
  // ==== drops (StageDrops.cpp) ====
  // A dead monster's drops: the stage owner's.
  void ItemsDropped(AIActor& monster) override;
  // ==== end of drops ====
  // The room's wave state is the stage owner's (neutral without one).
  int32_t CurrentWave() const override;
  void SetCurrentWave(int32_t wave) override;
  void SetWaveManager(MobSpawnWaveManagerObject* manager) override;
  MobSpawnWaveManagerObject* WaveManager() const override;
  bool CheckLastWave() const override;
  int32_t MaxWave() const override;
  // The HUD's wave box, through its top bar.
  void UpdateWaveView(int32_t current, int32_t max) override;
  void StartWaveCountDown(int32_t seconds) override;
  void DisposeWaveCountDown() override;

  // The turrets' shots, the monsters' room questions and the waves' start, while this root runs.
  InGameStageWiring stageWiring{*this};

 private:
  static std::vector<AIActor*> Live(const std::vector<engine::Ref<AIActor>>& list);
  void InitializeService(std::string_view templatePath);
  // Skill records resolved from balance rows for hits ("H{index}" hero rows, "M{key}" monster
  // normal attacks); emptied with the record cache.
  std::map<std::string, std::shared_ptr<const Data_Skill>> hitSkills_;
};

}  // namespace halvane
