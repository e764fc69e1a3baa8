#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/MSP_TileMonsterDataSet.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "save/ZF_TileProperty_Type.h"

namespace engine {
class GameObject;
class TileSet;
class Tilemap;
}  // namespace engine

namespace halvane {

struct MSP_MapTool_Mob;
struct MSP_Map_Object;
class TileProperty_Component;

// The balance rows the map tool checks and exports against: the map-tool rows by key, the
// tile-set check list and the monster keys. The tool fills them from the sheets it is given.
struct MapToolTables {
  std::map<std::string, std::shared_ptr<const MSP_MapTool_Mob>, std::less<>> mapToolMob;
  std::vector<std::shared_ptr<const MSP_Map_Object>> mapObjects;
  std::set<std::string, std::less<>> monsterKeys;
};

// Applies room records to room tile maps while a stage runs: tile words into cells, then the
// kind and parameters of every tile object into its property component, which dresses it.
// Room records come from the game server, so a record that does not fit is skipped piece by
// piece with a log line rather than trusted.
class TileMapSerializer final : public engine::Component {
 public:
  // The highest column and row the map tool forces on every room it writes.
  static inline int32_t mapSize_X = 29;
  static inline int32_t mapSize_Y = 38;
  static constexpr std::string_view RoomFolder = "00_Halvane/01_ToolScenes/MapTool/Default/";
  static constexpr std::string_view MonsterFolder = "00_Halvane/01_ToolScenes/MapTool/MonsterData/";
  static constexpr std::string_view FloorFolder = "00_Halvane/01_ToolScenes/MapTool/FloorData/";

  // The room-file folder and the monster-list folder, under the data root (Initialize_Force).
  std::string rootPath;
  std::string rootPath_Monster;
  // Given to every tile map before a room is applied.
  std::shared_ptr<const engine::TileSet> deserialize_tileset;
  // The template of an empty room (a tile map with its room component).
  std::string Sample_TileMap;

  // ---- map tool ----
  // The balance rows of the checks and the monster export; none: every check fails.
  std::shared_ptr<const MapToolTables> mspManager;
  bool DoOverwrite = false;
  bool MakeMonsterData = false;
  // The parent of the floor objects SerializeFloor writes.
  engine::Ref<engine::GameObject> Root;
  std::string deserialize_filename;
  std::string GetTestTileName() const { return deserialize_filename; }
  engine::Ref<engine::Tilemap> tilemap_testPrefab, tilemap_testCompare;

  void Initialize_Force();

  // Gives the tile map the tile set and applies the room; the room, or none when there is no
  // room or the tile map refused it.
  RecordPtr<MSP_TileDataSet> DeserializeAndApply(RecordPtr<MSP_TileDataSet> room, engine::Tilemap* tilemap);
  // Decodes the room's MessagePack bytes and applies it; logs "Load Complete: {0} bytes". None
  // when the bytes are not a room (logged).
  RecordPtr<MSP_TileDataSet> DeserializeAndApply(std::span<const uint8_t> bytes, engine::Tilemap* tilemap);
  // The same without the log line.
  RecordPtr<MSP_TileDataSet> DeserializeAndApplyFromText(std::span<const uint8_t> bytes,
                                                         engine::Tilemap* tilemap);
  // Reads the room file `filename`.byte of the room folder: a plain file name only.
  RecordPtr<MSP_TileDataSet> DeserializeAndApply(const std::string& filename, engine::Tilemap* tilemap);

  // Clears the tile map, takes the room's cell size, bounds, direction and theme, paints its
  // tiles and dresses their objects, and rebuilds the mesh. False (with an error naming the
  // room's tile map) when the tile map refuses the bounds or cell size: no tile is built.
  bool ConvertDataToMap(engine::Tilemap* tilemap, const RecordPtr<MSP_TileDataSet>& room);

  // The name a room's log lines use: the tile map's object under its room object.
  static std::string RoomName(const engine::Tilemap* tilemap);
  // The positions the room's type map lists for a kind that name a tile of the room; a
  // negative position or one past the tile list is skipped with a log line naming `context`.
  static std::vector<int32_t> TileIndexes(const MSP_TileDataSet& room, ZF_TileProperty_Type type,
                                          std::string_view context);
  // Whether a tile lies within the room's bounds.
  static bool InRoom(const MSP_TileDataSet& room, const MSP_Tile& tile);

  // ---- map tool operations (they report through log lines) ----
  // The map-tool row of a key, or null.
  const MSP_MapTool_Mob* MapToolRow(std::string_view key) const;
  // The room of a tile map, or null when it is not valid.
  RecordPtr<MSP_TileDataSet> ConvertMapToData(engine::Tilemap* tilemap);
  // The minimap flags of a room from the tiles within its bounds.
  int32_t GetMinimapType(engine::Tilemap* tilemap, const MSP_MapTool_Mob* row, int32_t floor) const;
  // The floor record of a floor object (its active tile maps, in scene order), or none with an
  // error line: a name that is no floor key, a missing map-tool row, an invalid room or a room
  // outside the layout grid.
  std::optional<MSP_PackageData_FloorMapData> ConvertFloor(engine::GameObject* floor);
  // Writes one floor file per child of Root; every floor is converted before any is written, so
  // a failure writes nothing. True when every floor was written.
  bool SerializeFloor();
  // Writes the room file (Base64 text for a room whose tile map's name contains "Base"); false
  // for an invalid room or a failed write.
  bool Serialize(const std::string& path, engine::Tilemap* tilemap);
  // The room's Base64 text, or empty text for an invalid room.
  std::string Serialize(engine::Tilemap* tilemap);
  // One room file (and, with MakeMonsterData, one monster list) per tile map at the top level of
  // the active scene.
  void SerializeAll();
  // The monster list of a tile map, or null when it is not valid. Kind-12 tiles read the row
  // named `rowKey` (empty: the tile map's name).
  RecordPtr<MSP_TileMonsterDataSet> ConvertMapToMonsterData(engine::Tilemap* tilemap,
                                                            std::string_view rowKey = {});
  bool SerializeMonsterData(const std::string& path, engine::Tilemap* tilemap, std::string_view rowKey = {});
  // A summary of every floor file of the floor folder, logged and returned.
  std::string ReadSeirlaizeFloorData();
  // The summary of one floor record under a file name.
  static std::string FloorSummary(std::string_view name, const MSP_PackageData_FloorMapData& floor);
  // Builds a room object from the room file `deserialize_filename`: its tile map and the room,
  // or none.
  std::pair<engine::Tilemap*, RecordPtr<MSP_TileDataSet>> DeserializeAndCreate();
  bool ValidateTileMapPrefab();
  bool ValidateTileset();
  bool ValidateTileProperty(const TileProperty_Component& tile, std::string_view tilemapName) const;
  // The same checks, a monster key being valid when `isMonsterKey` says so.
  static bool ValidateTileProperty(const TileProperty_Component& tile, std::string_view tilemapName,
                                   const std::function<bool(const std::string&)>& isMonsterKey);
  // A tile map's room over its own bounds with those checks, without a minimap type (a nested
  // room's record); none when a check failed or the map has no background.
  static RecordPtr<MSP_TileDataSet> ConvertRoomTiles(
      engine::Tilemap* tilemap, const std::function<bool(const std::string&)>& isMonsterKey);

  // "MapData_Chapter{n}_Stage{n}_Floor_{n}" with decimal numbers.
  static bool IsFloorKey(std::string_view name);
  // The layout place of a room at local (x, z): slot and line.
  static int32_t SlotOf(float x);
  static int32_t LineOf(float z);

 private:
  RecordPtr<MSP_TileDataSet> Decode(std::span<const uint8_t> bytes, std::string_view source);
};

}  // namespace halvane
