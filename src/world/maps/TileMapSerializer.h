#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_TileDataSet.h"
#include "engine/Component.h"
#include "world/stage/ZF_TileProperty_Type.h"

namespace engine {
class TileSet;
class Tilemap;
}  // namespace engine

namespace halvane {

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

  // The room-file folder and the monster-list folder, under the data root (Initialize_Force).
  std::string rootPath;
  std::string rootPath_Monster;
  // Given to every tile map before a room is applied.
  std::shared_ptr<const engine::TileSet> deserialize_tileset;
  // The template of an empty room (a tile map with its room component).
  std::string Sample_TileMap;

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

 private:
  RecordPtr<MSP_TileDataSet> Decode(std::span<const uint8_t> bytes, std::string_view source);
};

}  // namespace halvane
