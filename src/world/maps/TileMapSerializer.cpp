/*
 * Turns room records into built tile maps. A room arrives as a file name, as bytes or as a decoded
 * record; the first two are decoded and then take the same path as the third, which sets the tile
 * set and paints through ConvertDataToMap. A failure at any stage is logged and comes back as null
 * or false. The tile objects and the tile map's property component keep sharing the record they
 * were built from, so the returned room and the scene refer to the same data.
 */
#include "world/maps/TileMapSerializer.h"

#include <filesystem>

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "core/GameUtils.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/tilemap/Tilemap.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "world/maps/TileProperty_Component.h"

namespace halvane {

namespace {

// A room file is named by content: a plain name, never a path out of the room folder.
bool PlainName(std::string_view name) {
  // Two dots are refused anywhere in the name, so "Room_01" passes while "../Room_01" and even
  // "a..b" do not.
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

}  // namespace

void TileMapSerializer::Initialize_Force() {
  // Both folders are worked out again on each call, so this has to run before either path is read.
  const std::filesystem::path root = platform::DataRoot();
  rootPath = (root / RoomFolder).string();
  rootPath_Monster = (root / MonsterFolder).string();
}

std::string TileMapSerializer::RoomName(const engine::Tilemap* tilemap) {
  if (!tilemap) return "(no tile map)";
  const engine::GameObject* object = tilemap->gameObject();
  const engine::GameObject* parent = object->parent();
  // A tile map named "Map" under "Room_01" reads as "Room_01/Map"; one without a parent is named
  // alone.
  return parent ? parent->name() + "/" + object->name() : object->name();
}

bool TileMapSerializer::InRoom(const MSP_TileDataSet& room, const MSP_Tile& tile) {
  // Both ends count as inside: bounds of 0 to 29 hold thirty columns.
  return tile.X >= room.MinGridX && tile.X <= room.MaxGridX && tile.Y >= room.MinGridY &&
         tile.Y <= room.MaxGridY;
}

std::vector<int32_t> TileMapSerializer::TileIndexes(const MSP_TileDataSet& room, ZF_TileProperty_Type type,
                                                    std::string_view context) {
  std::vector<int32_t> indexes;
  if (!room.TileTypeMap) return indexes;
  auto it = room.TileTypeMap->find(static_cast<int32_t>(type));
  if (it == room.TileTypeMap->end() || !it->second) return indexes;
  const size_t count = base::Items(room.TileData).size();
  for (int32_t index : *it->second) {
    // The range is tested before the entry is read, and an entry that is in range but null is
    // refused too, so callers can use every returned index without checking it again.
    if (index < 0 || static_cast<size_t>(index) >= count || !base::Items(room.TileData)[index]) {
      GameUtils::Error(base::Format("{0}: kind {1} lists tile {2} of {3}; skipped", context,
                                    static_cast<int32_t>(type), index, count));
      continue;
    }
    indexes.push_back(index);
  }
  return indexes;
}

RecordPtr<MSP_TileDataSet> TileMapSerializer::DeserializeAndApply(RecordPtr<MSP_TileDataSet> room,
                                                                  engine::Tilemap* tilemap) {
  if (!room || !tilemap) {
    GameUtils::Error(base::Format("TileMapSerializer DeserializeAndApply: no {0} ({1})",
                                  room ? "tile map" : "room", RoomName(tilemap)));
    return nullptr;
  }
  // The tile set has to be in place before painting, because tile words are resolved against it.
  // It stays assigned even when the room is then refused.
  tilemap->tileset = deserialize_tileset;
  if (!ConvertDataToMap(tilemap, room)) return nullptr;
  return room;
}

// The source is used only to name the input in the error line: a file name for files, the tile
// map's name for raw bytes.
RecordPtr<MSP_TileDataSet> TileMapSerializer::Decode(std::span<const uint8_t> bytes,
                                                     std::string_view source) {
  std::string error;
  std::optional<MSP_TileDataSet> decoded = serialization::Decode<MSP_TileDataSet>(bytes, &error);
  if (!decoded) {
    GameUtils::Error(base::Format("TileMapSerializer: {0} is not a room ({1})", source, error));
    return nullptr;
  }
  return std::make_shared<MSP_TileDataSet>(std::move(*decoded));
}

RecordPtr<MSP_TileDataSet> TileMapSerializer::DeserializeAndApply(std::span<const uint8_t> bytes,
                                                                  engine::Tilemap* tilemap) {
  RecordPtr<MSP_TileDataSet> room = DeserializeAndApplyFromText(bytes, tilemap);
  if (room) GameUtils::Log(base::Format("Load Complete: {0} bytes", bytes.size()));
  return room;
}

RecordPtr<MSP_TileDataSet> TileMapSerializer::DeserializeAndApplyFromText(std::span<const uint8_t> bytes,
                                                                          engine::Tilemap* tilemap) {
  RecordPtr<MSP_TileDataSet> room = Decode(bytes, RoomName(tilemap));
  if (!room) return nullptr;
  return DeserializeAndApply(std::move(room), tilemap);
}

RecordPtr<MSP_TileDataSet> TileMapSerializer::DeserializeAndApply(const std::string& filename,
                                                                  engine::Tilemap* tilemap) {
  Initialize_Force();
  if (!PlainName(filename)) {
    GameUtils::Error("Map file not found (" + filename + "): not a plain file name");
    return nullptr;
  }
  // The extension is added here, so "Room_01" reads "Room_01.byte" in the room folder.
  const std::filesystem::path path = std::filesystem::path(rootPath) / (filename + ".byte");
  platform::FileResult<std::string> read = platform::AtomicFile::Read(path);
  if (!read) {
    GameUtils::Error("Map file not found (" + filename + ")");
    return nullptr;
  }
  const std::string& text = read.value();
  // The span looks into the text that was read and copies nothing, so the file result must stay
  // alive until Decode returns.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  RecordPtr<MSP_TileDataSet> room = Decode(bytes, filename);
  if (!room) return nullptr;
  room = DeserializeAndApply(std::move(room), tilemap);
  if (room && AppSwitch::IsLog())
    GameUtils::Log(base::Format("Load Complete: {0}, {1} bytes", filename, bytes.size()));
  return room;
}

bool TileMapSerializer::ConvertDataToMap(engine::Tilemap* tilemap, const RecordPtr<MSP_TileDataSet>& room) {
  if (!tilemap || !room) return false;
  const std::string name = RoomName(tilemap);
  // Old tiles go first, so a room that is refused below leaves an empty map rather than the
  // previous room.
  tilemap->ClearAllTiles();
  const bool sized = tilemap->SetCellSize(room->CellSizeX, room->CellSizeY);
  // A refused size or bounds leaves the tile map without cells: the room stands empty rather
  // than half built.
  const bool bounded =
      sized && tilemap->SetBounds(room->MinGridX, room->MinGridY, room->MaxGridX, room->MaxGridY);
  if (!bounded) {
    GameUtils::Error(
        base::Format("TileMapSerializer: the room of {0} is refused by its tile map (bounds {1}..{2} x "
                     "{3}..{4}, cell {5} x "
                     "{6}); no tile is built",
                     name, room->MinGridX, room->MaxGridX, room->MinGridY, room->MaxGridY, room->CellSizeX,
                     room->CellSizeY));
    // The mesh is rebuilt on refusal as well, so that it matches the cleared cells.
    tilemap->RebuildMesh();
    return false;
  }
  if (auto* property = tilemap->GetComponent<TileMapProperty_Component>()) {
    property->direction = static_cast<ZF_TileMapProperty_Direction>(room->Direction);
    property->theme = room->Theme;
    // The tile map shares the record with the caller, so a later change to the room is seen
    // through both.
    property->tileDataSet = room;
  }
  // A type map that lists tiles the room does not have is reported once here; the queries
  // skip those positions.
  if (room->TileTypeMap) {
    for (const auto& [kind, list] : *room->TileTypeMap) {
      // The result is dropped on purpose: the call is made for the log lines it writes about bad
      // positions.
      TileIndexes(*room, static_cast<ZF_TileProperty_Type>(kind), name);
    }
  }
  for (const RecordPtr<MSP_Tile>& tile : base::Items(room->TileData)) {
    if (!tile) continue;
    if (!InRoom(*room, *tile)) {
      GameUtils::Error(base::Format("TileMapSerializer: {0}: tile ({1}, {2}) lies outside the room; skipped",
                                    name, tile->X, tile->Y));
      continue;
    }
    // The object is asked for after its word is painted, since the cell's object comes from that
    // word. Plain tiles have none and are done at this point.
    tilemap->SetTileWord(tile->X, tile->Y, tile->Data);
    engine::GameObject* object = tilemap->GetInstantiatedObject(tile->X, tile->Y);
    if (!object) continue;
    if (!tile->Property) {
      // The map tool never writes such a tile: its object keeps what its template gives it.
      GameUtils::Error(
          base::Format("TileMapSerializer: {0}: tile ({1}, {2}) has an object but no property; it keeps its "
                       "template's values",
                       name, tile->X, tile->Y));
      continue;
    }
    auto* component = object->GetOrAddComponent<TileProperty_Component>();
    // The component shares the tile's property record, so writing Data on the next line changes
    // the room record too. Both must be set before ApplyToComponent, which works from them.
    component->TileProperty = tile->Property;
    component->TileProperty->Data = tile->SaveData;
    component->ApplyToComponent(tilemap);
  }
  // One rebuild after the loop covers all the painted cells.
  tilemap->RebuildMesh();
  return true;
}

}  // namespace halvane
