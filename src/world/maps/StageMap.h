#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "data/balance/MSP_TileDataSet.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "save/ZF_TileProperty_Type.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"

namespace engine {
class BoxCollider;
class Collider;
class SpriteRenderer;
class Tilemap;
class Transform;
}  // namespace engine

namespace halvane {

class MapLoadObject;
class StageMap;
struct MSP_MapTool_Mob;

// The entry and the two exit trigger volumes of a room: the controlled hero standing in them
// sets the room's flags, and an exit asks the stage owner for the next step.
class StageMapCollider final : public engine::Component {
 public:
  enum class StageMapColliderType : int32_t { None = 0, Entry = 1, ExitRight = 2, ExitUp = 3 };
  enum class StageMapDirectionType : int32_t { Right = 1, Left = 2, Up = 4, Down = 8 };

  engine::Ref<StageMap> stageMap;
  base::Vector3 defaultColliderSize;
  StageMapColliderType stageMapColliderType = StageMapColliderType::Entry;

  // Moves the volume to a world position and switches it off.
  void Init(const base::Vector3& position);

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  // The room is the current one, the object is the active controlled hero and the room has no
  // pub exit.
  bool Counts(engine::Collider* other) const;
};

// The data objects of a stage scene carry this marker; it has no state.
class StageObjectDatas final : public engine::Component {};

// One room of a floor: its tile map and applied room record, its placement by line and slot,
// its entry and exit volumes, tile queries by tile-object kind, the heroes' entry and exit
// positions and its background. Room maps come from the pool "InGamePools/StageMap" and are
// reused; the stage owner drives them.
class StageMap : public engine::Component {
 public:
  using Direction = ZF_TileMapProperty_Direction;
  using ParamDict = TileProperty_Component::ParamDict;

  static constexpr std::string_view TemplatePath = "InGamePools/StageMap";
  static constexpr std::string_view TemplateName = "StageMap";
  // The width of the reference room of BaseColliderSize, and its depth factor (1 / 16).
  static constexpr float ReferenceWidth = 17.5f;
  static constexpr float ReferenceDepthFactor = 0.0625f;
  // Spacing of a line's rooms, in half room widths of the room and its reference.
  static constexpr float SlotFactor = 1.7f;
  // Positions on a room stand at the ground height of the stage.
  static constexpr float GroundY = 0.01f;
  // What the hero and exit queries answer when the room has no tile of the kind.
  static inline const base::Vector3 NoTilePosition{1, 1, 1};
  static constexpr std::string_view BGPrefix = "Ingame_Land_";
  static constexpr std::string_view DefaultBG = "Ingame_Land_01";
  static constexpr double BGLoadTimeout = 10;

  engine::Ref<engine::BoxCollider> BoxCollider;
  engine::Ref<engine::SpriteRenderer> MapSprite;
  engine::Ref<engine::Transform> Obstacle_Parent;
  int32_t StepIndex = 0;
  base::Vector3 FinalOffset;
  engine::Ref<engine::Tilemap> TileMap;
  RecordPtr<MSP_TileDataSet> mspTileDataSet;
  bool CheckLoadBG = false;
  bool CheckAstarScan = false;
  base::Vector3 playerInitPositon, playerInitPositon_Boss, playerDespawnPositon, bossSpawnPosition;
  engine::Ref<StageMapCollider> EntryCollider, ExitRightCollider, ExitUpCollider;
  bool IsOnExitRightCollider = false, IsOnExitUpCollider = false, IsOnExitSpecificCollider = false,
       IsOnEnterCollider = false;
  Direction NextMapDirection = Direction::None;
  Direction CurrentExitDirection = Direction::None;
  int32_t NextMapIndex = 0;
  GameDefine::StageLoadType RecentNextLoadType = GameDefine::StageLoadType::None;
  std::string RecentNextID;
  float xValue = 0, zValue = 0;
  int32_t LineIndex = 0, Mapindex = 0;
  engine::Ref<MapLoadObject> CurrentLoadObject;
  engine::Ref<engine::Transform> virtualTarget;
  base::Vector3 BaseColliderSize{25, 0.002f, 16.53105f};
  int32_t autoOutIndex = -1;
  bool autoIndexCheck = false;
  std::vector<std::function<void()>> BGLoadComplete;

  // The pooled room's template: box, background sprite, tile map, the three volumes and the
  // obstacle parent.
  static void RegisterTemplate();
  static void BuildTemplate(engine::GameObject& root);

  // ---- set-up (nested rooms override both) ----
  virtual void Init();
  // Sets up the room's tile objects once the room is built: the portals, then the chapter
  // decoration (the hazards and nested rooms go first, in their places).
  virtual void CheckObject();
  // The map NPCs and the doors of the room are set up before its tile objects.
  void InitAllNPC();
  void InitNPC(ZF_TileProperty_Type type);
  // ---- showing the map NPCs by the kinds met in the running stage ----
  using NPCFlags = base::OrderedMap<ZF_TileProperty_Type, bool>;
  void SetAppearNPC_BeforeClear(const NPCFlags& flags);
  void SetAppearNPC_AfterClear(const NPCFlags& flags);
  // The same, with the kinds met of the saved resume state.
  void SetAppearNPC_BeforeClear();
  void SetAppearNPC_AfterClear();
  void CheckTileAndAppearNPC(ZF_TileProperty_Type type, const NPCFlags& flags);
  void SetAppearNPC(ZF_TileProperty_Type npcType, bool OnOff);
  // Whether an NPC of the kind is shown now; the pub bonus NPCs do not count for all.
  bool CheckViewNPC(ZF_TileProperty_Type npcType);
  bool CheckViewAllNPC();
  // Doors closed, pub exits hidden.
  void InitDoor();
  // Opens every exit and draws the one the hero walks to; then the drops of the room behind it
  // (tile-map stages) and the next step.
  engine::Task<void> OpenDoor();
  // Opens the exit of that map index only.
  engine::Task<void> OpenDoor(int32_t index);
  // Arms the room's wave managers when its monsters start.
  void InitWave();
  // Object set-up steps shared with the nested rooms: turrets (their actors first), thorns,
  // saw blades and status floors; and the room tiles with their nested room maps.
  void InitHazards();
  void InitRooms();
  // The decoration template of the chapter for the stage's map-tool row (none: no boss, no gold
  // box); empty in chapter 1 for a plain room.
  static std::string ChapterDecorationName(const MSP_MapTool_Mob* row, int32_t chapter);
  static constexpr std::string_view DecorationPath = "Ingame_Object/01_Resources/";

  // ---- loading and placement ----
  void LoadMapStart(const std::string& TileName, std::function<void()> OnComplete, int32_t lineIndex,
                    int32_t mapIndex, int32_t totalCount, bool isMain);
  void LoadWithoutTileMap(int32_t lineIndex, int32_t mapIndex, int32_t totalCount,
                          std::function<void()> OnComplete, bool isMain);
  void LoadMapStart(const std::string& TileName, std::function<void()> OnComplete);
  void LoadFloorStart(const std::string& /*FloorName*/, std::function<void()> /*OnComplete*/) {}
  void SetPosition(float x, float y, float z);
  void SetColliderSize();
  void InitExitCollider();
  void LoadBGStart(const std::string& MapName, std::function<void()> OnComplete);

  // ---- tile queries ----
  bool CheckHasTile(ZF_TileProperty_Type type) const;
  static bool CheckHasTile(const MSP_TileDataSet* room, ZF_TileProperty_Type type);
  bool CheckIsSpawnPlayer() const { return CheckHasTile(ZF_TileProperty_Type::Map_Object_Hero_In); }
  bool CheckIsDespawnPlayer() const { return CheckHasTile(ZF_TileProperty_Type::Map_Object_Hero_Out); }
  std::vector<std::pair<const ParamDict*, engine::Transform*>> GetPropertiesFromType(
      ZF_TileProperty_Type type);
  std::vector<engine::Transform*> GetObjectsFromType(ZF_TileProperty_Type type);
  base::Vector3 GetPositionFromType(ZF_TileProperty_Type type);
  std::vector<base::Vector3> GetPositionsFromType(ZF_TileProperty_Type type);
  // None when the kind is absent (call after CheckHasTile).
  engine::Transform* GetTransformFromType(ZF_TileProperty_Type type);
  // Map index of every portal that has one to its world position; the first of two portals
  // of one index is kept.
  base::OrderedMap<int32_t, base::Vector3> GetStageLoadPositions();
  std::vector<engine::GameObject*> GetAllFenceObjects() const;

  // ---- geometry ----
  float Width() const;
  float Height() const;
  base::Vector3 MapStartPos() const;
  float GetFinalWidth() const { return FinalOffset.x + Width() / 2; }
  float GetFinalHeight() const { return FinalOffset.z + Height() / 2; }
  float GetWidthHeightRate() const { return Width() / Height(); }
  int32_t GetAutoOutIndex() const { return autoOutIndex; }

  // ---- hero and exit positions ----
  base::Vector3 PlayerInitPositon();
  base::Vector3 GetPlayerInitPositon(int32_t index);
  base::Vector3 PlayerDespawnPositon();
  base::Vector3 StageLoadPosition();
  base::Vector3 PubOutPosition();
  engine::Transform* PubOutObject();
  base::Vector3 GetOutPosition();
  base::Vector3 PlayerInitPositon_Boss() const { return playerInitPositon_Boss + FinalOffset; }
  base::Vector3 BossSpawnPosition() const { return bossSpawnPosition + FinalOffset; }

  // The stage owner's previous and current room maps, when it has them.
  static StageMap* PreviousMap();
  static StageMap* CurrentMap();

 private:
  struct Listed {
    RecordPtr<MSP_Tile> tile;
    TileProperty_Component* component;
  };
  // The listed tiles of a kind whose cell holds a tile object with its property component;
  // each gets its record as MspTile. Tiles without one are skipped with a log line.
  std::vector<Listed> Tiles(ZF_TileProperty_Type type);
  void ApplyRoom(const std::string& TileName);
  void SetChapterDecoration();
  engine::Task<void> LoadChapterDecoration(std::string name, engine::Ref<engine::GameObject> tile,
                                           int32_t generation);
  // The drops of the room behind the opened exit, then the next step; an answer that comes after
  // the room was left or opened again is dropped.
  engine::Task<void> FinishOpening(std::string roomKey, int32_t generation);
  engine::Ref<engine::GameObject> decoration_;
  int32_t decorationGeneration_ = 0;
  int32_t openGeneration_ = 0;
  void PlaceColliders();
  void RunBGLoadComplete();
  static base::Vector3 Ground(const base::Vector3& p) { return {p.x, GroundY, p.z}; }
};

}  // namespace halvane
