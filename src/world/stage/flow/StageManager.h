#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "battle/heroes/InGameOwners.h"
#include "common/GameDefine.h"
#include "data/balance/ItemDrop.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/serialization/Serializer.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/navigation/PathGrid.h"
#include "engine/transition/TransitionEffect.h"
#include "engine/tween/Tween.h"
#include "save/StageLoadData.h"
#include "world/maps/MapLinks.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"
#include "world/stage/flow/InGameTransition.h"

namespace engine {
class BoxCollider;
class Collider2D;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class Monster;
class MonsterManager;
class Player;
class StageDataSet;
class StageMap;
class StageWaveManagerLink;
class TileMapSerializer;

// The owner of the running stage, beside the in-game root: its progress state and the guard on
// it, the clear tests that deaths and room starts run, the waves of a room, the fail path with
// the resurrection offer, the card offer after a numbered stage, the way on to the next room,
// floor or stage (handed on once per clear), the next stage's data, the cached Normal chapter and
// stage numbers, and random free positions in the current room. It answers the room maps' stage
// questions (MapLinks::stage) while it runs.
class StageManager;

// The stage owner as the room maps see it (MapLinks::stage while the owner runs).
class StageManagerMapStage final : public MapStageLink {
 public:
  explicit StageManagerMapStage(StageManager& owner) : owner_(owner) {}
  bool TryNextStep() override;
  bool TryPassNext(int32_t stageLoadType, const std::string& id, int32_t mapIndex) override;
  float StageMapScale() const override;
  engine::GameObject* CurrentMap() const override;
  engine::GameObject* PreviousMap() const override;
  base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t offset) override;
  base::Vector3 GetRandomPosition_ExceptStageObstacle() override;
  base::Vector3 GetRandomPosition_ExceptAIActor() override;
  // The drops of the room behind an exit are the drops part's.
  void PrepareNextMapDrop(const std::string& /*roomKey*/) override {}
  // ==== drops of the room behind an opened exit (StageDrops.cpp) ====
  engine::Task<std::function<void()>> RequestMapDrop(int32_t chapter, std::string stageLevel, int32_t floor,
                                                     std::string roomKey) override;
  void ClearMapDrop() override;
  // ==== end of room drops ====
  TileMapSerializer* GetTileMapSerializer() const override;
  engine::Transform* ObstacleParent() const override;
  // The running root's effects root.
  engine::Transform* EffectsParent() const override;

 private:
  StageManager& owner_;
};

class StageManager : public StageManagerLink {
 public:
  using Condition = GameDefine::StageProgressCondition;
  using LoadType = GameDefine::StageLoadType;
  using TransitionType = InGameTransitionType;

  static constexpr const char* TemplatePath = "InGame/StageManager";
  static constexpr float DeadAnimationSeconds = 2.0f;
  static constexpr float RetreatBubbleSeconds = 1.2f;
  static constexpr float RandomPositionRadius = 2.0f;

  // ---- fields (drops and fog have their own parts) ----
  float clearWaitTime = 1.0f;
  Condition StageProgressCondition = Condition::Progress;
  std::function<void()> failAction;
  std::function<void()> MapLoadComplete;
  static inline engine::Ref<engine::Collider2D> collider2D;
  static inline float GroundY = 0.01f;
  engine::Ref<engine::Transform> Obstacle_Parent;
  engine::Ref<halvane::TileMapSerializer> TileMapSerializer;
  engine::Ref<StageMap> previousMap, currentMap, nextMap;
  engine::Ref<engine::SpriteRenderer> currentMapSprite, pubMapSprite;
  float StageMapScale = 1;
  std::function<void(LoadType, const std::string&)> PassNextStepAction;
  bool CheckLoadBGOfLeftAndRight = false;
  int32_t GridGrapth_Width = 40, GridGrapth_Depth = 40;
  float GridGrapth_NodeSize = 0.25f;
  base::Vector3 GridGrapth_Center;
  int32_t width = 80;
  float CameraShakeDuration = 1.0f, CameraShakeForce = 0.5f;
  int32_t CurrentWave = 0;
  // The floor record last loaded (tile-map stages).
  RecordPtr<MSP_PackageData_FloorMapData> CurrentFloorData;

  // The stage owner's template ("InGame/StageManager"), which the in-game template wires into the
  // root's stage slot.
  static void RegisterTemplate();
  // The root's stage manager when it is one of ours, else the registered one (tests).
  static StageManager* Current();
  static inline StageManager* registered = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // ---- the running stage record (the root's stageData; also the running-stage slot) ----
  std::shared_ptr<StageDataSet> stageData() const override { return stageData_; }
  void SetStageData(std::shared_ptr<StageDataSet> stage) override;

  // ---- progress state ----
  bool CheckStageProgressCondition(Condition condition) const;
  bool CheckStageProgress() const { return StageProgressCondition == Condition::Progress; }

  // ---- clear tests ----
  void TryClear_Monster(const Monster* mon);
  bool CheckClear_Monster(const Monster* mon);
  void TryClear_Player(const Player* plr);
  bool CheckClear_Player(const Player* plr);
  void TryClear_Stage();
  // Unless in a transition, when the guard allows Clear: the state Clear, the timer paused, the
  // heroes' HP stored, the hero area off, the drops collected, the clear follow-up (Normal and
  // Pub) and the Supporter drop count taken off.
  void ClearStage();

  // ---- waves of the room ----
  bool CheckHasWave() const;
  bool CheckClearCurrentWave() const;
  // False (logged) without a wave manager.
  bool CheckLastWave();
  bool CheckClearAllWave();
  void CheckLoadNextWave();
  StageWaveManagerLink* CurrentWaveManager();
  void SetWaveManager();
  // -1 (logged) without a wave manager.
  int32_t MaxWave();

  // ---- fail ----
  void TryFail_Player(const Player* plr);
  void FailStage();

  // ---- card offer ----
  void StartSelectLevelSkill(int32_t currentStage, std::function<void()> action);

  // ---- leaving the room ----
  bool TryPassNext(LoadType stageLoadType, const std::string& id, int32_t mapIndex);
  bool TryNextStep(LoadType loadType, const std::string& id);
  bool TryNextStep();
  bool TryNextStep_Check();
  bool CheckCurrentMapDespawnPlayer() const;
  bool PassNextStepStart(LoadType loadType, const std::string& id);
  bool PassNextStepComplete(std::function<void()> OnComplete = nullptr);

  // ---- next stage data ----
  std::shared_ptr<StageDataSet> SetNextStageData(GameDefine::StageType stageType, int32_t stage,
                                                 const StageLoadData& loadData);
  // def unless the room's one portal names a stage number; a number that does not parse is
  // logged and gives def.
  int32_t GetNextStageLevel(int32_t def) const;
  std::shared_ptr<StageDataSet> GetNextStageData(GameDefine::StageType stageType, int32_t def,
                                                 bool checkSkip);

  // ---- floor position ----
  bool CheckLastLine() const;

  // ---- stage numbers ----
  static int32_t normalChapterLevel();
  static void set_normalChapterLevel(int32_t value);
  static int32_t normalStageLevel();
  static void set_normalStageLevel(int32_t value);
  // The stored stage number of a difficulty, and storing one.
  static int32_t GetStageLevel(GameDefine::DifficultyType difficulty);
  static void SetStageLevel(GameDefine::DifficultyType difficulty, int32_t level);
  static int32_t dungeonFloorLevel();
  static void set_dungeonFloorLevel(int32_t value);
  void SetNormalStage(int32_t level) { set_normalStageLevel(level); }
  void SetDungeonStage(int32_t level) { set_dungeonFloorLevel(level); }
  void SetEndlessTowerStage(int32_t inFloor) { set_dungeonFloorLevel(inFloor); }
  // What a Raid stage number sets is not decided: nothing.
  void SetRaidStage(int32_t /*level*/) {}
  static inline int32_t _normalStageLevel = 0, _normalChapterLevel = 0;

  // ---- random positions in the current room ----
  static engine::BoxCollider* boxCollider();
  static base::Vector3 GetRandomPosition_ExceptAIActor();
  static base::Vector3 GetRandomPosition_ExceptStageObstacle();
  static base::Vector3 GetMonsterRandomPosition_FromStageMap(int32_t monsterGrade, int32_t index);
  static bool CheckCanMonsterRandomPosition_FromStageMap(int32_t, int32_t) { return true; }
  static base::Vector2 GetRandomPosition2D_ExceptAIActor();
  static base::Vector2 GetRandomPosition2D_ExceptStageObstacle();
  static base::Vector2 GetRandomScale();
  static base::Vector3 GetCurrentMapRandomPosition();
  static base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t offset);
  static base::Vector3 GetNearestAstarPos(const base::Vector3& position);

  // The room the heroes are in.
  static StageMap* CurrentMap();
  void SetCurrentMap(StageMap* stageMap);
  bool CheckCurrentMap(const StageMap* map) const { return map && currentMap.Get() == map; }
  // The running stage type (the record's, else the root's).
  GameDefine::StageType RunningStageType() const;
  // A screen transition runs (the root's transition state is not None).
  bool IsTransiting() const;

  // ---- room window and floor records (StageManagerRooms.cpp) ----
  // One room of the floor's grid: its line (from 1), its slot (from 0), its name and the room
  // object spawned for it (none until spawned).
  struct MapData {
    int32_t line = 0, slot = 0;
    std::string name;
    engine::Ref<StageMap> room;
  };
  // The floor's room grid in insertion order; the loaders visit it in that order.
  std::vector<MapData> MapDataList;
  std::vector<engine::Ref<StageMap>> StageMapList;
  std::map<std::string, RecordPtr<MSP_PackageData_FloorMapData>> FloorDatas;
  // One-shot: the room to make current cannot be built (no entry, no record); the load chain
  // recovers. Armed beside MapLoadComplete; the text names line, slot and room.
  std::function<void(const std::string&)> MapLoadFailed;

  // A floor record taken by the floor load (fetched by the load chain): cached under its key,
  // the floor record last loaded on tile-map stages, its rooms given to the running record, the
  // room grid refilled (slot 0 of every line, then slot 1, then slot 2), the current room (the
  // saved one when the floor has it, else the first) and its line set, and the floor's first
  // passed room recorded. False (logged) for no record.
  bool SetFloorData(const std::string& floorKey, RecordPtr<MSP_PackageData_FloorMapData> record);
  // Whether stageData is another stage than the running one (Dungeon: type, dungeon type,
  // level; Normal: type, level; every other type: always).
  bool NeedUpdateStageData(const StageDataSet& stageData) const;
  // Left empty: the floor background is the room maps', tutorials are their screens'.
  void SetBGSprite(int32_t /*direction*/) {}
  void CheckStageTutorial() {}
  void CheckTutorialDespawn(bool /*force*/) {}
  // Any record in the game's wire form (MessagePack); empty bytes when it cannot be written.
  template <class T>
  static std::vector<uint8_t> ObjectToByteArray(const T& obj) {
    return serialization::Encode(obj);
  }
  // False (logged) for a (line, slot) already listed.
  bool AddMapData(int32_t line, int32_t slot, const std::string& name);
  MapData* FindMapData(int32_t line, int32_t slot);
  void LoadCurrentLineRoom(bool despawnFirst);
  static std::string GetFloorDataKey(int32_t chapterLevel, int32_t stageLevel, int32_t floorLevel);
  static std::string GetFloorDataKey(const StageDataSet& stage);
  RecordPtr<MSP_PackageData_FloorMapData> GetCurrentFloorData() const;
  void ClearFloorDatas() { FloorDatas.clear(); }
  int32_t CurrentMaxLine() const;
  int32_t CurrentFloor() const;
  int32_t CurrentMaxFloor() const;
  int32_t CurrentLine() const;
  int32_t StageStep() const { return static_cast<int32_t>(StageMapList.size()); }
  std::string MapSpriteName() const;
  std::string MapTileName() const;

  void LoadMapStageStart();
  void LoadMapStepStart();
  void LoadJumpMapStart();
  StageMap* SpawnMap(int32_t step, bool isStageTrans);
  void DespawnAllMap();
  void DespawnExceptCurrentMapLine();
  void DespawnExceptCurrentMap();
  void TryMapLoadCompleteAction();
  int32_t GetCurrentMapWayCount() const;
  bool CheckCurrentMapFadeOut();
  // There is never a next room ahead of the current one.
  bool CheckNextMapDespawnPlayer() const { return false; }
  bool CheckOutOfMap(float pos_x, float pos_y, float pos_z) const;

  // ---- path grid over the current room ----
  static engine::PathGrid* AstarPath() { return engine::PathGrid::Active(); }
  void SetGridGraphWidth(int32_t newWidth, int32_t newHeight);
  void AstarSetNextStep();
  void AstarScan(std::function<void()> OnComplete);
  void AstarSetInitStep();
  void AstarLoadNextStep();
  void TestGridGraphWidth();

  // ---- screen transitions (StageManagerTransitions.cpp) ----
  engine::Ref<engine::FocusCutoffEffect> screenTransition;
  float minCutOff = 1.5f, maxCutOff = 2.5f;
  engine::Ref<engine::WipeEffect> WipeCamera;
  engine::Ref<engine::FadeEffect> FadeCamera;
  engine::Tween transitionTweener;
  float TransitionSec_UpDown = 0.05f, TransitionSec_Up = 0, TransitionSec_Fade = 0.18f;
  float SpawnSec = 0.4f, DespawnSec = 0.7f;
  float CloseTransitionDelay_UpDown = 0;
  std::string Texture_TopToBottom;
  std::function<void()> TransitionComplete;
  std::function<void()> NextTransition;

  void CloseTransition_UpDown(std::function<void()> transitionAction);
  void OpenTransition_UpDown(std::function<void()> transitionAction);
  void CloseTransition_Fade(std::function<void()> transitionAction);
  void OpenTransition_Fade(std::function<void()> transitionAction);
  void SetCutoff(float cutoff);
  void SetCutoff(float startcutoff, float cutoff, float time, std::function<void()> transitionAction);
  void SetTransitionFocus(engine::Transform* trans);
  void SetTransition(bool check);
  float GetTransitionTime() const;
  void SetColor(const base::Color& color);
  void SetSoftness(float softness);
  void StartToBeMonochrome(std::function<void()> /*monoAction*/) {}

  // ---- fog around the room (StageManagerFog.cpp) ----
  enum class FogDirection : int32_t { Left = 0, Bottom = 1, Right = 2, Top = 3 };
  using FogTiles = std::vector<engine::Ref<engine::GameObject>>;
  static constexpr const char* FogTemplateName = "StageFog";
  static constexpr float FogSlideSeconds = 2, FogFadeInSeconds = 2, FogFadeOutSeconds = 1;
  engine::Ref<engine::Transform> StageFogs;
  base::Vector3 FogSizeOffset{6, 6, 7};
  base::Vector3 AdditionalFogOffset{1.5f, 0, 2};
  base::Vector3 RemoveFogOffset{10, 0, 10};
  // The fog tiles shown, per side, in the order the sides were laid.
  std::vector<std::pair<FogDirection, FogTiles>> FogList;

  using FogFlags = ZF_TileMapProperty_Direction;
  void SetStageFogImages(FogFlags previousDirection, FogFlags currentDirection, const base::Vector3& center,
                         float width, float height);
  void SetStageFogImage(FogFlags previousDirection, FogFlags currentDirection, const base::Vector3& center,
                        float width, float height);
  void SetFogsList(FogFlags currentDirection, const base::Vector3& center, float width, float height,
                   const base::Vector3& leftbottom, const base::Vector3& lefttop,
                   const base::Vector3& rightbottom, const base::Vector3& righttop);
  void SetFogList(FogFlags currentDirection, const base::Vector3& center, float width, float height,
                  const base::Vector3& leftbottom, const base::Vector3& lefttop,
                  const base::Vector3& rightbottom, const base::Vector3& righttop);
  void SetFogPrefabs(FogFlags currentDirection);
  void RemoveFogPrefabs(FogFlags previousDirection);
  engine::GameObject* SpawnFogImage(const base::Vector3& position, const base::Vector3& imageScale,
                                    const base::Vector3& rotation);
  engine::GameObject* SpawnFog(const base::Vector3& position, const base::Vector3& rotation);
  void DespawnFog(engine::GameObject* fog);

  // ---- stage set-up and floor loading (StageManagerSetup.cpp) ----
  // The one room of every Normal floor, kept in the balance data.
  static constexpr const char* NormalBaseRoomKey = "MapData_NormalStage_Base";
  static constexpr double FloorSpriteTimeout = 10;
  // The drop lists the server prepared for the stage (Normal) or the room, by drop id.
  std::map<std::string, std::vector<MSP_ItemData>> CurrentMapDrop;
  // Drop ids of the monsters killed since the last confirmation, each once.
  std::vector<std::string> DropMonsterIDs;
  // EXP drops whose flight has not started, and every counted item with its drop object (none
  // until spawned); the timers and tweens the drops started.
  std::vector<engine::Ref<engine::GameObject>> dropFakePrefabList;
  std::vector<std::pair<std::shared_ptr<MSP_ItemData>, engine::Ref<engine::GameObject>>> dropItemPrefabList;
  std::vector<engine::Subscription> timerList;
  std::vector<engine::Tween> sequenceList, tweenerList;
  // The parent of every drop object while it is in the world.
  engine::Ref<engine::Transform> DropItemPos;

  // The drop state of a new stage: timers and tweens stopped, EXP drops given back, every
  // listed item's drop notice shown and its object given back, the lists and ids emptied.
  void Init() { InitDrop(); }
  void InitDrop();
  // Every object under DropItemPos detached: pooled ones go back, others are hidden.
  void Reset_DropItem();
  void ResetTimers();
  void ResetTweeners();
  void AddDropMonster(const std::string& id);
  const std::vector<std::string>& GetDropMonsterIDs() const { return DropMonsterIDs; }
  void ClearDropMonsterIDs() { DropMonsterIDs.clear(); }

  // The first in-game set-up: resumes from the saved progress (the pub after a cleared stage,
  // else the stage of the type at the saved floor). False when a step failed (logged).
  engine::Task<bool> InitBase(GameDefine::StageType type);
  // ==== the stand-alone test scene's set-ups (StageManagerTestStage.cpp) ====
  // Drops reset, the root's stage type Normal, the saved Normal chapter and stage as the running
  // stage; InitTestStage the same with the given type, chapter and level. False (logged) when the
  // stage cannot be built.
  engine::Task<bool> InitTest();
  engine::Task<bool> InitTestStage(GameDefine::StageType type, int32_t chapter, int32_t level);
  // ==== end of the test scene's set-ups ====
  // A stage by type, chapter and number. False when a step failed (logged).
  engine::Task<bool> InitStage(GameDefine::StageType stageType, int32_t chapter, int32_t level);
  // Back into a room of the running stage; a failure ends the task with it.
  engine::Task<bool> InitStage(GameDefine::StageType stageType, int32_t level, std::string map);
  engine::Task<bool> InitStage_Map(GameDefine::StageType stageType, int32_t chapter, int32_t level);
  engine::Task<bool> InitStage_Step(GameDefine::StageType stageType, int32_t level);
  engine::Task<bool> InitStage_Room(GameDefine::StageType stageType, int32_t level, std::string map);
  // A demo play (a skin trial, a tutorial play): the skin saved as the costume the party plays
  // in, then the demo record of the floor record `mapData` installed and loaded as any stage's.
  // False when a step failed (logged).
  engine::Task<bool> InitDemoMap(GameDefine::DemoType demoType, std::string targetSkin, std::string mapData);
  // Installs the record, loads its floor and sets up the HUD and the root; a failure before the
  // HUD step ends the task with it.
  engine::Task<void> UpdateStageData(std::shared_ptr<StageDataSet> stageData);
  // The floor's rooms for the running stage: the default room on Normal floors (none returned),
  // the fetched floor record elsewhere. A failure ends the task with it.
  engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> LoadFloor(std::shared_ptr<StageDataSet> stageDataSet,
                                                                  std::string floorKey);
  // A floor record fetched into FloorDatas (a key already cached is kept and not fetched again)
  // without becoming the running floor: the minimaps draw floors the party is not on, and must
  // not move it there. None when it cannot be delivered (logged, never thrown).
  engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> CacheFloor(std::string floorKey);
  // The floor's base effect and background sprite (queued, arriving later).
  engine::Task<void> LoadAsyncBGCoroutine(std::string item);
  // The drop lists of the stage (Normal) or of the current room into CurrentMapDrop.
  engine::Task<void> LoadDropLists();

  // ==== drops of kills and the clear flow (StageDrops.cpp, StageManagerClear.cpp) ====
  enum class DropPrefabType : int32_t { EXP = 0, Gold = 1, Item = 2 };
  using DropItemPtr = std::shared_ptr<MSP_ItemData>;
  static constexpr const char* GoldItemKey = "Item_ETC_Gold";
  static constexpr const char* GoldDropTemplate = "Prefab_Drop_Item_Gold";
  static constexpr const char* EXPDropTemplate = "Prefab_Drop_EXP";
  static constexpr float ItemDropScale = 0.0064f, GoldDropScale = 0.004f, EXPDropScale = 0.004f;
  static constexpr float ItemFlightScale = 0.25f, GoldFlightScale = 0.3f, EXPFlightScale = 0.3f;
  static constexpr float DropJumpPower = 0.3f;
  float dropSpreadRadius = 0.8f;
  float dropSpreadSecond = 0.03f;
  float dropMoveSecond = 0;
  float dropSpawnSecond = 1;
  // The stage's drop record, read and replaced through the class: the running root's stage
  // manager's; none (and a replacement ignored) without one.
  ItemDrop _itemDrop;
  static ItemDrop* GetItemDrop();
  static void SetItemDrop(const ItemDrop& drop);
  float dropGetSpeed = 1300;

  // The drop id of a killed actor: floor key, "_", room key, "_Monster", unique index on tile-map
  // stages; stage key, "_Monster", unique index on Normal stages.
  std::string DropId(const AIActor& actor) const;
  // A killed monster or enemy hero: nothing in DemoPlay; the id's list taken once and the id
  // recorded; the drops counted and scattered.
  void ItemsDropped(AIActor& actor);
  // Counts (by stage type) and schedules the drops of one actor, EXP drops first.
  void ItemsDropped(AIActor& actor, const std::vector<MSP_ItemData>& list, int32_t exp);
  // The id's list taken out of CurrentMapDrop; none when the id has none.
  std::optional<std::vector<MSP_ItemData>> GetTargetDropItems(const std::string& id);
  void SetCurrentMapDrop(std::map<std::string, std::vector<MSP_ItemData>> drops) {
    CurrentMapDrop = std::move(drops);
  }
  // Normal, Dungeon and Raid: each item's count into the running result, the item registered.
  void TryGetItems(const std::vector<DropItemPtr>& list, int32_t exp);
  // EndlessTower: registered without the result totals.
  void TryGetItems_Endless(const std::vector<DropItemPtr>& list, int32_t exp);
  int32_t GetDropEXPCount(const AIActor& actor);
  int32_t GetDropGoldCount(const AIActor& actor);
  // After sec seconds (scaled, kept in timerList) the drop of the kind spawns.
  void ItemDropAfterSec(const base::Vector3& from, const base::Vector3& to, DropPrefabType type,
                        DropItemPtr item, float sec);
  void DropItemSpawn(const base::Vector3& from, const base::Vector3& to, const DropItemPtr& item);
  void DropGoldSpawn(const base::Vector3& from, const base::Vector3& to, const DropItemPtr& item);
  void DropEXPSpawn(const base::Vector3& from, const base::Vector3& to);
  // Every landed drop flies to the hero; drops not yet spawned fly when they spawn.
  void StartGetItems();
  void GetItemEffect(engine::GameObject* object, const DropItemPtr& item);
  void GetGoldEffect(engine::GameObject* object, const DropItemPtr& item);
  void GetEXPEffect(engine::GameObject* object);
  // The HUD's drop notice of the item.
  void GetItem(const MSP_ItemData* item);
  // Pooled objects back to the pool, others hidden.
  void ItemDespawn(engine::GameObject* object);
  bool HaveSpawnEffect(const MSP_ItemData* item);
  engine::GameObject* SpawnEffect(const std::string& name, engine::GameObject* parent);
  engine::GameObject* SpawnSpecialEffect(int32_t specialType, engine::GameObject* parent);
  static bool CheckGold(const MSP_ItemData& item) { return item.Key == GoldItemKey; }
  void Init_DropPos() {}
  // The item's entry of dropItemPrefabList; none when it is not listed.
  engine::Ref<engine::GameObject>* FindDropItem(const DropItemPtr& item);
  bool RemoveDropItem(const DropItemPtr& item);
  // Drop variants that leave the hero's EXP to the stage's total and scatter gold coins too.
  void ItemsDropped_NotGet(AIActor& actor, const std::vector<MSP_ItemData>& list, int32_t exp);
  void TryGetItems_NotGet(const std::vector<DropItemPtr>& list, int32_t exp);
  void EXPDropped(engine::GameObject* object, int32_t exp);
  void EXPDropped_NotGet(engine::GameObject* object, int32_t exp);
  void ItemDropAfterSec_NotGet(const base::Vector3& from, const base::Vector3& to, DropPrefabType type,
                               DropItemPtr item, float sec);
  void DropItemSpawn_NotGet(const base::Vector3& from, const base::Vector3& to, const DropItemPtr& item);
  // Pending spawn delays and flight waits end with the owner's object.
  void OnDisable() override { ResetTimers(); }

  // The clear of the room or stage, started without waiting; a clear refused during a
  // transition is asked again when the transition completes.
  engine::Task<void> ClearStageAsync();
  // Normal and Pub rooms: the way on opened and the next step armed.
  engine::Task<void> CheckLoadNextStageMap(GameDefine::StageType stageType, int32_t stage,
                                           std::function<void()> OnComplete);
  // The armed next step: the won stage's result or the next room, floor or stage load.
  engine::Task<void> ClearAction(GameDefine::StageType stageType, int32_t currentLevel, LoadType loadType,
                                 std::optional<std::string> id, std::function<void()> OnComplete);
  engine::Task<void> TempleResult();
  // The drop ids sent to the game server (StageManagerSetup.cpp, beside the drop lists).
  engine::Task<void> ConfirmFloorDrops(std::vector<std::string> ids);
  // A room's drop lists from the game server (StageManagerSetup.cpp).
  engine::Task<std::map<std::string, std::vector<MSP_ItemData>>> GetRoomDropLists(int32_t chapter,
                                                                                  int32_t stage,
                                                                                  int32_t floor,
                                                                                  std::string roomKey);
  // A clear was refused while a transition ran.
  bool clearAskedDuringTransition = false;
  // ==== end of drops and clear flow ====

  // The room maps' view of this owner (MapLinks::stage while it runs).
  StageManagerMapStage mapStage{*this};

 private:
  // Path grid, background and scan of the room made current.
  void MakeReady(StageMap* room);
  // The two passes over the room window; current is the entry to make current.
  void LoadWindow(MapData* current);
  void ReportFailedLoad(int32_t line, int32_t slot, const std::string& name, const std::string& why);
  void ReturnToPool(StageMap* room);
  // A side's list; a side still listed is lifted first, so laying never fails on it.
  void AddFogSide(FogDirection side, FogTiles tiles);
  void CloseStep_UpDown(std::function<void()> transitionAction);
  void Wipe(std::function<void()> transitionAction);
  engine::Subscription closeDelay_;
  // The resurrection offer after the death animation; offerA is the Normal stage's.
  void ResurrectionOffer(bool offerA, bool flag);
  void GiveUp(bool offerA);
  std::shared_ptr<StageDataSet> stageData_;
  engine::Ref<StageWaveManagerLink> currentWaveManager_;
  // The Normal floor's default room and the tile-map floor's record.
  void LoadNormalFloor(const StageDataSet& stageDataSet);
  engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> FetchFloorRecord(std::string floorKey);
};

}  // namespace halvane
