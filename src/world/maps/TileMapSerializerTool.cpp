// The map tool's half of the serializer: rooms and floors written from tile maps laid out in a
// scene, their minimap marks, the monster export, the summaries and the checks against the
// balance rows. These run by hand (the halvane-maps tool), never in the shipped game flow.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>

#include "base/Base64.h"
#include "base/Format.h"
#include "core/GameUtils.h"
#include "data/balance/BalanceRecords.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/TileWord.h"
#include "engine/tilemap/Tilemap.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"

namespace halvane {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using View = MSP_TileDataSet::MSP_Enum_MiniMapView;

namespace {

// The whole text has to be a decimal number that fits: "12" and "-3" are read, while an empty
// text, "12a", " 5", "+5" and an overflowing number give nothing.
std::optional<int32_t> ToInt(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "a__b" gives "a", "" and "b", and an empty text gives one empty part.
// The result therefore has at least one entry, and callers may use back() without a check.
std::vector<std::string> SplitOn(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Removes every occurrence of the prefix. The search resumes where it erased, since the following
// text has moved there. "MapData_Chapter1_Stage2_Floor_3" becomes "Chapter1_Stage2_Floor_3".
std::string WithoutMapData(std::string_view name) {
  std::string text(name);
  const std::string_view prefix = "MapData_";
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
    text.erase(at, prefix.size());
  return text;
}

// A view of the same bytes, not a copy: the text must outlive the span.
std::span<const uint8_t> AsSpan(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The counterpart for writing, with the same rule: the byte vector must outlive the view.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A room's cells as the writer reads them: the tile map's own bounds, or the bounds a floor
// forces on it.
struct Bounds {
  // Both ends are inclusive, so {0, 0, 29, 38} covers 30 columns and 39 rows.
  int32_t minX, minY, maxX, maxY;
};

Bounds BoundsOf(const engine::Tilemap& tilemap) {
  return {tilemap.minX(), tilemap.minY(), tilemap.maxX(), tilemap.maxY()};
}

// A tile of the tile set that places no object.
bool PlainTile(const engine::Tilemap& tilemap, uint16_t id) {
  // Without a tile set no tile counts as plain, so a cell that lacks an object is then treated as
  // one that lost it.
  return tilemap.tileset && tilemap.tileset->Contains(id) && !tilemap.tileset->GetTemplate(id);
}

const std::string* Parameter(const TileProperty_Component& tile, Key key) {
  return tile.GetPropertyData(key);
}

std::string CellError(std::string_view what, std::string_view tilemap, int32_t id, int32_t x, int32_t y) {
  return base::Format("잘못된 타일! / {0} / tilemap: {1}, tileId: {2}, position: {3}, {4}", what, tilemap, id,
                      x, y);
}

}  // namespace

bool TileMapSerializer::IsFloorKey(std::string_view name) {
  // MapData_Chapter{n}_Stage{n}_Floor_{n}
  auto number = [&](std::string_view prefix) -> bool {
    // Each call eats its prefix and digits from the front of the shared name view, so the three
    // calls must run in the order the parts appear.
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    // Nine digits are the limit because 999999999 still fits a 32-bit integer, so the floor number
    // can later be read without overflow.
    if (digits == 0 || digits > 9) return false;
    name.remove_prefix(digits);
    return true;
  };
  // Nothing may be left over. "MapData_Chapter1_Stage2_Floor_3" is used up completely, while the
  // same name with a trailing "b" leaves "b" and fails.
  return number("MapData_Chapter") && number("_Stage") && number("_Floor_") && name.empty();
}

// Rooms stand either half a room or a whole room from the centre, and both layouts map to slots 0
// to 2. At 10.5 the first formula gives 2 and at -10.5 it gives 0; at 21 the second gives 2 and at
// -21 it gives 0. The result is not clamped: 42 gives 3, which ConvertFloor refuses.
int32_t TileMapSerializer::SlotOf(float x) {
  const double place = std::fabs(x) < 11 ? x / 10.5 + 1 : x / 21.0 + 1;
  return static_cast<int32_t>(std::nearbyint(place));  // halves to the even neighbour
}

int32_t TileMapSerializer::LineOf(float z) { return static_cast<int32_t>(std::nearbyint(z / 27.0)); }

// The row still belongs to the tables, so the pointer lasts as long as they do. Missing tables and
// an unknown key both give null without a log line; callers report it where it matters.
const MSP_MapTool_Mob* TileMapSerializer::MapToolRow(std::string_view key) const {
  if (!mspManager) return nullptr;
  auto it = mspManager->mapToolMob.find(key);
  return it == mspManager->mapToolMob.end() ? nullptr : it->second.get();
}

namespace {

// The room of the cells within `bounds`, each tile checked by `validate`; no minimap type. None
// when a check failed.
RecordPtr<MSP_TileDataSet> ConvertCells(engine::Tilemap* tilemap, const Bounds& bounds,
                                        const std::function<bool(const TileProperty_Component&)>& validate) {
  // Walks the cells row by row and writes each tile into a new record. It does not stop at the
  // first bad tile but remembers that one was found, so a single run reports them all before the
  // room is refused.
  if (!tilemap) return nullptr;
  const std::string name = tilemap->gameObject()->name();
  auto* roomProperty = tilemap->GetComponent<TileMapProperty_Component>();
  engine::SpriteRenderer* bg = roomProperty ? roomProperty->BG.Get() : nullptr;
  // A room needs a property component and a background with a sprite. A tile map named "Brush" is
  // turned away without an error line.
  if (!roomProperty || !bg || bg->sprite.empty()) {
    if (name != "Brush") GameUtils::Error("Map BG not found: " + name);
    return nullptr;
  }
  auto room = std::make_shared<MSP_TileDataSet>();
  TileRecords::Init(*room);
  // The bounds come from the caller and may be wider or narrower than the tile map's own, as
  // ConvertFloor forces its grid on rooms.
  room->MinGridX = bounds.minX, room->MaxGridX = bounds.maxX;
  room->MinGridY = bounds.minY, room->MaxGridY = bounds.maxY;
  room->CellSizeX = tilemap->cellSize().x;
  room->CellSizeY = tilemap->cellSize().y;
  room->BG = bg->spriteName();
  room->Direction = static_cast<int32_t>(roomProperty->direction);
  room->Theme = roomProperty->theme;
  bool valid = true;
  auto add = [&](int32_t x, int32_t y, uint32_t word, RecordPtr<MSP_TileProperty> property, TileBytes saved) {
    // A tile the record refuses makes the whole room invalid.
    if (!TileRecords::Add(*room, x, y, word, std::move(property), std::move(saved))) valid = false;
  };
  // Village and wave-manager tiles are written after every other tile: the wave manager reads
  // the spawners the room already holds.
  std::vector<TileProperty_Component*> aside;
  for (int32_t y = bounds.minY; y <= bounds.maxY; ++y) {
    for (int32_t x = bounds.minX; x <= bounds.maxX; ++x) {
      const uint32_t word = tilemap->GetTileWord(x, y);
      const uint16_t id = engine::TileWord::IdOf(word);
      if (id == engine::TileWord::kNoTile) continue;
      engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
      if (!object) {
        // A plain tile (the floor, id 29) has no object by design and is written bare.
        if (PlainTile(*tilemap, id)) {
          add(x, y, word, nullptr, std::nullopt);
          continue;
        }
        // The cell is left out with a warning, but the room stays valid, unlike a tile whose
        // object lacks its property component.
        GameUtils::Warning(
            CellError("맵 데이터가 있으나 게임오브젝트가 없어서 데이터를 삭제함!", name, id, x, y));
        continue;
      }
      auto* tile = object->GetComponent<TileProperty_Component>();
      if (!tile) {
        GameUtils::Error(CellError("TileProperty 컴포넌트가 없음!", name, id, x, y));
        valid = false;
        add(x, y, word, nullptr, std::nullopt);
        continue;
      }
      // The position is stored before the checks because their error lines print it, and the
      // second pass finds the set-aside tiles by it.
      tile->GridX = x;
      tile->GridY = y;
      if (tile->Type == Kind::Map_Object_Village || tile->Type == Kind::Map_Object_MobSpawnWaveManager) {
        aside.push_back(tile);
        continue;
      }
      // The property is built from the component first, so that the checks and the record both see
      // its present values.
      tile->BuildToData();
      // The check stands on the left so that it still runs, and still logs, after an earlier tile
      // has failed.
      valid = validate(*tile) && valid;
      add(x, y, word, tile->TileProperty, std::nullopt);
    }
  }
  // The second pass writes the set-aside tiles without running the checks. A village also stores
  // its own bytes, and a wave manager has its own build step.
  for (TileProperty_Component* tile : aside) {
    const uint32_t word = tilemap->GetTileWord(tile->GridX, tile->GridY);
    if (tile->Type == Kind::Map_Object_Village) {
      tile->BuildToData();
      add(tile->GridX, tile->GridY, word, tile->TileProperty, tile->BytesData);
    } else {
      tile->BuildToData_Map_Object_MobSpawnWaveManager();
      add(tile->GridX, tile->GridY, word, tile->TileProperty, std::nullopt);
    }
  }
  if (!valid) return nullptr;
  return room;
}

// Adds to the bare room what depends on its floor: the minimap flags. The floor and the map-tool
// row are read from the parent object's name. A room without a parent is returned as it is, with
// no flags worked out.
RecordPtr<MSP_TileDataSet> ConvertRoom(TileMapSerializer& self, engine::Tilemap* tilemap,
                                       const Bounds& bounds) {
  if (!tilemap) return nullptr;
  const std::string name = tilemap->gameObject()->name();
  RecordPtr<MSP_TileDataSet> room = ConvertCells(tilemap, bounds, [&](const TileProperty_Component& tile) {
    return self.ValidateTileProperty(tile, name);
  });
  if (!room) return nullptr;
  engine::GameObject* parent = tilemap->gameObject()->parent();
  if (!parent) return room;
  // A parent named "MapData_Chapter1_Stage2_Floor_3" splits into Chapter1, Stage2, Floor and 3.
  // The first two make the row key "Chapter1_Stage2_MapTool_Mob" and the last is the floor number.
  const std::vector<std::string> parts = SplitOn(WithoutMapData(parent->name()), '_');
  const std::optional<int32_t> floor = ToInt(parts.back());
  // At least two parts are required because the row key below reads the second one.
  if (parts.size() < 2 || !floor) {
    GameUtils::Error(
        base::Format("#맵툴 # ConvertMaptoData() / {0}: the floor object's name does not end in a "
                     "floor number; room {1} gives no record",
                     parent->name(), name));
    return nullptr;
  }
  const std::string rowKey = parts[0] + "_" + parts[1] + "_MapTool_Mob";
  GameUtils::Log(
      base::Format("#맵툴 # ConvertMaptoData() / {0} / Floor_{1} / Room : {2}", rowKey, *floor, name));
  // A row that is not found does not fail the room here; GetMinimapType then works without one.
  room->MiniMapViewType = self.GetMinimapType(tilemap, self.MapToolRow(rowKey), *floor);
  return room;
}

}  // namespace

RecordPtr<MSP_TileDataSet> TileMapSerializer::ConvertRoomTiles(
    engine::Tilemap* tilemap, const std::function<bool(const std::string&)>& isMonsterKey) {
  if (!tilemap) return nullptr;
  const std::string name = tilemap->gameObject()->name();
  // Monster keys are judged by the caller's function, so this works without an instance or its
  // balance tables.
  return ConvertCells(tilemap, BoundsOf(*tilemap), [&](const TileProperty_Component& tile) {
    return ValidateTileProperty(tile, name, isMonsterKey);
  });
}

RecordPtr<MSP_TileDataSet> TileMapSerializer::ConvertMapToData(engine::Tilemap* tilemap) {
  if (!tilemap) return nullptr;
  // A single room is written over the tile map's own bounds, not over the tool's full grid.
  return ConvertRoom(*this, tilemap, BoundsOf(*tilemap));
}

// Each tile may add a flag, and flags are combined, so a room with both a boss and stairs shows
// both. The result is 0 when no tile adds one.
int32_t TileMapSerializer::GetMinimapType(engine::Tilemap* tilemap, const MSP_MapTool_Mob* row,
                                          int32_t floor) const {
  if (!tilemap) return 0;
  int32_t flags = 0;
  // Exactly the room's cells: a boss or exit in the last column marks the room too.
  for (int32_t y = tilemap->minY(); y <= tilemap->maxY(); ++y) {
    for (int32_t x = tilemap->minX(); x <= tilemap->maxX(); ++x) {
      engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
      auto* tile = object ? object->GetComponent<TileProperty_Component>() : nullptr;
      if (!tile) continue;
      if (const std::string* slot = Parameter(*tile, Key::MobSpawn_SpawnDB_KEY_LV)) {
        // Slots 7, 8 and 9 are the chest slots and slot 6 is the boss, the same split as in the
        // monster export. The values are compared as text.
        if (*slot == "7" || *slot == "8" || *slot == "9") flags |= static_cast<int32_t>(View::ChestBox);
        if (*slot == "6") {
          std::string boss;
          // A missing row or a floor outside 1 to 3 leaves the boss id empty, and the tile is then
          // marked as an ordinary boss.
          if (row && floor >= 1 && floor <= 3) {
            const std::string column = base::Format("Floor_{0}_BossMob_ID", floor);
            if (const base::Text* id = ColumnPtr<base::Text>(*row, column)) boss = id->str();
          }
          // Lower case makes the search below ignore how the id is written: "MiddleBoss_01"
          // becomes "middleboss_01" and sets MiddleBoss rather than Boss. The unsigned parameter
          // keeps tolower within the range it accepts.
          std::transform(boss.begin(), boss.end(), boss.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
          flags |= static_cast<int32_t>(boss.find("middleboss") != std::string::npos ? View::MiddleBoss
                                                                                     : View::Boss);
        }
      }
      if (const std::string* load = Parameter(*tile, Key::Stage_Load_Type); load && *load == "5")
        flags |= static_cast<int32_t>(View::Stair);
      // A hero exit and a portal whose load type is "5" share the same mark.
      if (tile->Type == Kind::Map_Object_Hero_Out) flags |= static_cast<int32_t>(View::Stair);
    }
  }
  return flags;
}

// Checks go from cheap to costly: the name, the map-tool row, the rooms, then each room's place
// and content. The first problem gives no record, so a returned floor is complete.
std::optional<MSP_PackageData_FloorMapData> TileMapSerializer::ConvertFloor(engine::GameObject* floorObject) {
  if (!floorObject) return std::nullopt;
  const std::string& name = floorObject->name();
  // The floor's name becomes its file name and the key the game asks for.
  if (!IsFloorKey(name)) {
    GameUtils::Error("#맵툴 # SerializeFloor() / " + name +
                     ": not a floor key (MapData_Chapter{n}_Stage{n}_Floor_{n}); no record");
    return std::nullopt;
  }
  const std::vector<std::string> parts = SplitOn(WithoutMapData(name), '_');
  // The name has passed IsFloorKey, so the split has its chapter and stage parts and needs no size
  // check here.
  const std::string rowKey = parts[0] + "_" + parts[1] + "_MapTool_Mob";
  const MSP_MapTool_Mob* row = MapToolRow(rowKey);
  if (!row) {
    GameUtils::Error("#맵툴 # SerializeFloor() / " + name + ": map-tool row " + rowKey + " not found");
    return std::nullopt;
  }
  std::vector<engine::Tilemap*> rooms;
  for (size_t i = 0; i < floorObject->childCount(); ++i) {
    engine::GameObject* child = floorObject->GetChild(i);
    // Inactive children are left out of the floor. The order of the remaining ones matters: the
    // first is the floor's first room and the last sets how many lines the layout has.
    if (!child->activeInHierarchy()) continue;
    if (auto* tilemap = child->GetComponent<engine::Tilemap>()) rooms.push_back(tilemap);
  }
  if (rooms.empty()) {
    GameUtils::Error("#맵툴 # SerializeFloor() / " + name + ": no room");
    return std::nullopt;
  }
  MSP_PackageData_FloorMapData floor;
  floor.floorBG = std::to_string(row->StageTheme);
  floor.data.emplace();
  const int32_t lines = LineOf(rooms.back()->transform()->localPosition().z) + 1;
  if (lines < 1 || lines > 256) {
    GameUtils::Error(
        base::Format("#맵툴 # SerializeFloor() / {0}: the last room lies below the floor", name));
    return std::nullopt;
  }
  // Three slots across, one column of the grid for each line; the line count was checked first
  // because it sets the size.
  floor.minimapRoom.emplace(3, lines);
  floor.firstRoomKey = rooms.front()->gameObject()->name();
  const Bounds forced{0, 0, mapSize_X, mapSize_Y};
  for (engine::Tilemap* tilemap : rooms) {
    const std::string& roomName = tilemap->gameObject()->name();
    const base::Vector3& local = tilemap->transform()->localPosition();
    const int32_t slot = SlotOf(local.x);
    const int32_t line = LineOf(local.z);
    // Tested before the grid is written, so At below gets a place that exists.
    if (slot < 0 || slot > 2 || line < 0 || line >= lines) {
      GameUtils::Error(
          base::Format("#맵툴 # SerializeFloor() / {0}: room {1} at ({2}, {3}) lies outside the "
                       "layout (slot {4}, line {5} of {6})",
                       name, roomName, local.x, local.z, slot, line, lines));
      return std::nullopt;
    }
    // Rooms are stored by name, so a second room with the same name would replace the first.
    if (floor.data->count(roomName)) {
      GameUtils::Error("#맵툴 # SerializeFloor() / " + name + ": two rooms named " + roomName);
      return std::nullopt;
    }
    // Every room of a floor is written over the tool's full grid.
    const Bounds own = BoundsOf(*tilemap);
    const bool full = own.minX == 0 && own.maxX == 29 && own.minY == 0 && own.maxY == 38;
    RecordPtr<MSP_TileDataSet> room = ConvertRoom(*this, tilemap, full ? own : forced);
    if (!room) {
      GameUtils::Error("#맵툴 # SerializeFloor() / " + name + ": room " + roomName + " is not valid");
      return std::nullopt;
    }
    // The grid holds names and the data map holds the records under the same names; FloorSummary
    // joins the two that way.
    floor.minimapRoom->At(slot, line) = base::Text(roomName);
    floor.data->insert_or_assign(roomName, std::move(room));
  }
  return floor;
}

// Works in two passes: every floor is converted and encoded in memory, and writing starts after
// the last one has succeeded. One invalid floor therefore leaves the folder untouched.
bool TileMapSerializer::SerializeFloor() {
  Initialize_Force();
  if (!Root) {
    GameUtils::Error("#맵툴 # SerializeFloor() / no root");
    return false;
  }
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (size_t i = 0; i < Root->childCount(); ++i) {
    engine::GameObject* floorObject = Root->GetChild(i);
    std::optional<MSP_PackageData_FloorMapData> floor = ConvertFloor(floorObject);
    if (!floor) {
      GameUtils::Error("#맵툴 # SerializeFloor() / stopped at " + floorObject->name() + "; nothing written");
      return false;
    }
    files.emplace_back(floorObject->name(), serialization::Encode(*floor));
  }
  const std::filesystem::path folder = platform::DataRoot() / FloorFolder;
  for (const auto& [name, bytes] : files) {
    platform::FileStatus written = platform::AtomicFile::Write(folder / (name + ".byte"), AsText(bytes));
    if (!written) {
      GameUtils::Error("#맵툴 # SerializeFloor() / " + name + ": " + written.message());
      // A failed write ends the run here, and the files written before it stay on disk.
      return false;
    }
  }
  GameUtils::Log("#맵툴 # Complete");
  return true;
}

bool TileMapSerializer::Serialize(const std::string& path, engine::Tilemap* tilemap) {
  RecordPtr<MSP_TileDataSet> room = ConvertMapToData(tilemap);
  // This also covers a null tile map, for which ConvertMapToData gives no room, so the name can be
  // read below.
  if (!room) return false;
  const std::vector<uint8_t> bytes = serialization::Encode(*room);
  platform::FileStatus written;
  // "Base" may stand anywhere in the tile map's name. Such a room is written as text and the text
  // is logged too; other rooms are written as raw bytes.
  if (tilemap->gameObject()->name().find("Base") != std::string::npos) {
    const std::string text = base::Base64Encode(bytes);
    written = platform::AtomicFile::Write(path, text);
    if (written) GameUtils::Log(text);
  } else {
    written = platform::AtomicFile::Write(path, AsText(bytes));
    if (written) GameUtils::Log(base::Format("Save Complete: {0}, {1} bytes", path, bytes.size()));
  }
  if (!written) GameUtils::Error("Can't write map file: " + path + " (" + written.message() + ")");
  return written.ok();
}

// The text goes back to the caller, and the path serves the log line alone. An invalid room gives
// empty text.
std::string TileMapSerializer::Serialize(engine::Tilemap* tilemap) {
  Initialize_Force();
  RecordPtr<MSP_TileDataSet> room = ConvertMapToData(tilemap);
  if (!room) return {};
  const std::vector<uint8_t> bytes = serialization::Encode(*room);
  GameUtils::Log(base::Format("Save Complete: {0}, {1} bytes",
                              rootPath + tilemap->gameObject()->name() + ".txt", bytes.size()));
  return base::Base64Encode(bytes);
}

// Tile maps are exported one after another, and a failure of one is logged without stopping the
// others. Objects at the top level that carry no tile map are ignored.
void TileMapSerializer::SerializeAll() {
  Initialize_Force();
  for (engine::GameObject* object : engine::GameObject::AllRoots()) {
    auto* tilemap = object->GetComponent<engine::Tilemap>();
    if (!tilemap) continue;
    const std::string path = rootPath + object->name() + ".byte";
    // An existing file is kept, with an error line, unless DoOverwrite is set.
    if (DoOverwrite || !std::filesystem::exists(path)) {
      Serialize(path, tilemap);
    } else {
      GameUtils::Error("Can't overwrite map file: " + path);
    }
    // The monster list follows its own overwrite test and is attempted whether or not the room
    // file was written.
    if (MakeMonsterData) {
      const std::string monsters = rootPath_Monster + object->name() + ".byte";
      if (DoOverwrite || !std::filesystem::exists(monsters)) {
        // No row key is passed, so the tile map's own name is used as the key of the map-tool row.
        SerializeMonsterData(monsters, tilemap);
      } else {
        GameUtils::Error("Can't overwrite monster file: " + monsters);
      }
    }
  }
}

// Collects one monster for each spawner tile, in row order. A direct spawner names its monster and
// level itself; the two database spawners name a slot whose id and level range are read from the
// map-tool row. A bad spawner does not stop the walk, but the list is then withheld.
RecordPtr<MSP_TileMonsterDataSet> TileMapSerializer::ConvertMapToMonsterData(engine::Tilemap* tilemap,
                                                                             std::string_view rowKey) {
  if (!tilemap) return nullptr;
  const std::string name = tilemap->gameObject()->name();
  auto* roomProperty = tilemap->GetComponent<TileMapProperty_Component>();
  engine::SpriteRenderer* bg = roomProperty ? roomProperty->BG.Get() : nullptr;
  if (!roomProperty || !bg || bg->sprite.empty()) {
    if (name != "Brush") GameUtils::Error("Map BG not found: " + name);
    return nullptr;
  }
  // The row may be null here. That fails the room only if a spawner needs it; rooms with direct
  // spawners work without one.
  const MSP_MapTool_Mob* row = MapToolRow(rowKey.empty() ? std::string_view(name) : rowKey);
  auto list = std::make_shared<MSP_TileMonsterDataSet>();
  list->Init();
  bool valid = true;
  // Key and level of a row's slot: level is the middle of its range, truncated.
  auto fromRow = [&](const std::string& slotPrefix) -> bool {
    // The prefix names three columns together: "Floor_1_Mob0" reads its _ID, _LvMin and _LvMax. If
    // one is missing, no monster is added and the caller marks the list invalid.
    const base::Text* id = row ? ColumnPtr<base::Text>(*row, slotPrefix + "_ID") : nullptr;
    const int32_t* lvMin = row ? ColumnPtr<int32_t>(*row, slotPrefix + "_LvMin") : nullptr;
    const int32_t* lvMax = row ? ColumnPtr<int32_t>(*row, slotPrefix + "_LvMax") : nullptr;
    if (!id || !lvMin || !lvMax) return false;
    auto monster = std::make_shared<MSP_TileMonster>();
    monster->ID = *id;
    // A range of 5 to 10 gives 5 + 5 / 2 = 7.
    monster->Level = *lvMin + (*lvMax - *lvMin) / 2;
    list->Add(std::move(monster));
    return true;
  };
  const Bounds bounds = BoundsOf(*tilemap);
  for (int32_t y = bounds.minY; y <= bounds.maxY; ++y) {
    for (int32_t x = bounds.minX; x <= bounds.maxX; ++x) {
      const uint16_t id = engine::TileWord::IdOf(tilemap->GetTileWord(x, y));
      if (id == engine::TileWord::kNoTile) continue;
      engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
      // Plain tiles have no object by design and are passed over before the warning about missing
      // objects.
      if (!object && PlainTile(*tilemap, id)) continue;
      if (!object) {
        GameUtils::Warning(
            CellError("맵 데이터가 있으나 게임오브젝트가 없어서 데이터를 삭제함!", name, id, x, y));
        continue;
      }
      auto* tile = object->GetComponent<TileProperty_Component>();
      if (!tile) {
        GameUtils::Error(CellError("TileProperty 컴포넌트가 없음!", name, id, x, y));
        valid = false;
        continue;
      }
      // The property is rebuilt from the component before it is read, so the parameters below are
      // current.
      tile->BuildToData();
      const MSP_TileProperty& property = *tile->TileProperty;
      auto get = [&](Key key) { return TileRecords::GetParameters(property, static_cast<int32_t>(key)); };
      switch (tile->Type) {
        case Kind::Map_Object_MobSpawn: {
          std::optional<std::string> key = get(Key::MobSpawn_ID);
          std::optional<std::string> level = get(Key::MobSpawn_LV);
          // Key and level are tested separately so that both faults of one tile are reported in
          // the same run.
          if (!key) GameUtils::Error(CellError("MobSpawn_ID 파라미터가 없음!", name, id, x, y));
          if (!level) GameUtils::Error(CellError("MobSpawn_LV 파라미터가 없음!", name, id, x, y));
          std::optional<int32_t> lv = level ? ToInt(*level) : std::nullopt;
          if (level && !lv)
            GameUtils::Error(
                base::Format("{0} ({1}, {2}): MobSpawn_LV \"{3}\" is no integer", name, x, y, *level));
          if (!key || !lv) {
            valid = false;
            // This leaves the switch and not the cell loops, so the tiles that follow are still
            // checked.
            break;
          }
          auto monster = std::make_shared<MSP_TileMonster>();
          monster->ID = base::Text(*key);
          monster->Level = *lv;
          list->Add(std::move(monster));
          break;
        }
        case Kind::Map_Object_MobSpawnDB_KEY_LV: {
          std::optional<std::string> slotText = get(Key::MobSpawn_SpawnDB_KEY_LV);
          std::optional<int32_t> slot = slotText ? ToInt(*slotText) : std::nullopt;
          std::optional<std::string> floorText = get(Key::MobSpawn_Floor);
          // A missing or unreadable floor becomes 0, so the prefix starts with "Floor_0" and goes
          // through the same column lookup as the others.
          const int32_t floor = floorText ? ToInt(*floorText).value_or(0) : 0;
          if (!slot || !row) {
            valid = false;
            break;
          }
          // On floor 2, slot 6 reads "Floor_2_BossMob", slot 3 reads "Floor_2_Mob3", and slots 7,
          // 8 and 9 all read "Floor_2_ChestBox0". A slot outside these falls under the Mob form
          // and depends on the column lookup to refuse it.
          const std::string prefix = *slot == 6 ? base::Format("Floor_{0}_BossMob", floor)
                                     : (*slot >= 7 && *slot <= 9)
                                         ? base::Format("Floor_{0}_ChestBox0", floor)
                                         : base::Format("Floor_{0}_Mob{1}", floor, *slot);
          if (!fromRow(prefix)) {
            GameUtils::Error(
                base::Format("{0} ({1}, {2}): the map-tool row has no {3} columns", name, x, y, prefix));
            valid = false;
          }
          break;
        }
        case Kind::Map_Object_MobSpawnDB_LV: {
          // The level spawner's slot number t = 10 (f - 1) + s names floor f and slot s (0-5 the
          // monster slots, 6 the boss).
          std::optional<std::string> slotText = get(Key::MobSpawn_SpawnDB_LV);
          std::optional<int32_t> t = slotText ? ToInt(*slotText) : std::nullopt;
          if (!t || !row) {
            valid = false;
            break;
          }
          // Slot number 16 gives floor 2 and slot 6, the boss of the second floor; 23 gives floor
          // 3 and slot 3.
          const int32_t f = *t / 10 + 1, s = *t % 10;
          // Negative numbers need their own test: -5 divides to floor 1 with slot -5, which the
          // other two tests let through. 30 is refused for floor 4 and 27 for slot 7.
          if (*t < 0 || f > 3 || s > 6) {
            GameUtils::Error(base::Format("{0} ({1}, {2}): level slot {3} names no slot of the map-tool row",
                                          name, x, y, *t));
            valid = false;
            break;
          }
          const std::string prefix =
              s == 6 ? base::Format("Floor_{0}_BossMob", f) : base::Format("Floor_{0}_Mob{1}", f, s);
          if (!fromRow(prefix)) valid = false;
          break;
        }
        // Other kinds of tile add no monster and do not affect the result.
        default:
          break;
      }
    }
  }
  // A valid room without spawners gives an empty list, not null, so null tells of a failure.
  return valid ? list : nullptr;
}

// The list is written as Base64 text whatever the tile map is called, unlike room files. The size
// in the log line is that of the encoded record before it becomes text.
bool TileMapSerializer::SerializeMonsterData(const std::string& path, engine::Tilemap* tilemap,
                                             std::string_view rowKey) {
  RecordPtr<MSP_TileMonsterDataSet> list = ConvertMapToMonsterData(tilemap, rowKey);
  if (!list) return false;
  const std::vector<uint8_t> bytes = serialization::Encode(*list);
  platform::FileStatus written = platform::AtomicFile::Write(path, base::Base64Encode(bytes));
  if (!written) {
    GameUtils::Error("Can't write monster file: " + path + " (" + written.message() + ")");
    return false;
  }
  GameUtils::Log(base::Format("Save Complete: {0}, {1} bytes", path, bytes.size()));
  return true;
}

namespace {

// Joins the names in the fixed order of the table, so boss and stairs read "Boss, Stair" whichever
// tile set its flag first.
std::string FlagNames(int32_t flags) {
  if (flags == 0) return "None";
  std::string text;
  int32_t known = 0;
  for (auto [value, name] : {std::pair{View::Boss, "Boss"}, std::pair{View::MiddleBoss, "MiddleBoss"},
                             std::pair{View::Stair, "Stair"}, std::pair{View::ChestBox, "ChestBox"}}) {
    const int32_t bit = static_cast<int32_t>(value);
    // Collected for absent flags too, so that after the loop the mask holds every named bit and
    // what remains is unknown.
    known |= bit;
    if ((flags & bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  // Bits the game does not name read as the number, as they cannot be told apart.
  if ((flags & ~known) != 0) return std::to_string(flags);
  return text;
}

}  // namespace

// Prints the header fields, then the minimap as a grid of room names with their flags, looked up
// in the floor's data by name.
std::string TileMapSerializer::FloorSummary(std::string_view name,
                                            const MSP_PackageData_FloorMapData& floor) {
  std::string text = "[" + std::string(name) + "]\n";
  text +=
      "BG : " + floor.floorBG.str() + " = " + (floor.floorBG.str() == "0" ? "Ingame_BG_01" : "None") + "\n";
  text += "firstRoomKey : " + floor.firstRoomKey.str() + "\n";
  text += "[MiniMap]\n";
  // The shape is checked before any cell is read, because a decoded grid may carry counts that do
  // not match its cells. A grid that fails is left out and the rest of the summary still appears.
  if (floor.minimapRoom && floor.minimapRoom->cells.size() >= 3 && floor.minimapRoom->rows == 3 &&
      floor.minimapRoom->cells.size() == static_cast<size_t>(3) * floor.minimapRoom->cols) {
    const serialization::StringGrid& grid = *floor.minimapRoom;
    for (int32_t line = grid.cols - 1; line >= 0; --line) {
      for (int32_t slot = 2; slot >= 0; --slot) {
        const base::Text& room = grid.At(slot, line);
        if (room.empty()) {
          // An empty place still takes up room, so the places after it in the line do not move
          // into its column.
          text += "\t\t\t";
          continue;
        }
        int32_t flags = 0;
        if (floor.data) {
          auto it = floor.data->find(room.str());
          // A room that the grid names but the data lacks keeps 0 and reads "None".
          if (it != floor.data->end() && it->second) flags = it->second->MiniMapViewType;
        }
        text += room.str() + " : " + FlagNames(flags) + "\t";
      }
      text += "\n";
    }
  }
  text += "\n\n\n\n";
  return text;
}

std::string TileMapSerializer::ReadSeirlaizeFloorData() {
  Initialize_Force();
  const std::filesystem::path folder = platform::DataRoot() / FloorFolder;
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code the iterator does not throw on a missing folder; the loop then finds no
  // files and the summary is empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() != ".meta") files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting keeps the summary the same from run to run.
  std::sort(files.begin(), files.end());
  std::string text;
  for (const std::filesystem::path& file : files) {
    platform::FileResult<std::string> read = platform::AtomicFile::Read(file);
    // An unreadable file is skipped quietly, whereas one that reads but does not decode is
    // reported below. Neither stops the rest.
    if (!read) continue;
    std::string decodeError;
    std::optional<MSP_PackageData_FloorMapData> floor =
        serialization::Decode<MSP_PackageData_FloorMapData>(AsSpan(read.value()), &decodeError);
    if (!floor) {
      GameUtils::Error("#맵툴 # " + file.filename().string() + " is not a floor record (" + decodeError +
                       ")");
      continue;
    }
    std::string name = file.filename().string();
    // The extension is cut from the shown name: "Floor.byte" becomes "Floor". A file called just
    // ".byte" keeps its name, since nothing would remain.
    if (name.size() > 5 && name.ends_with(".byte")) name.resize(name.size() - 5);
    text += FloorSummary(name, *floor);
  }
  GameUtils::Log("#맵툴 # " + text);
  return text;
}

// Builds the object from the sample template, applies the room file to it and replaces the
// background reference. On failure the half-made object is destroyed, so the scene gains nothing.
std::pair<engine::Tilemap*, RecordPtr<MSP_TileDataSet>> TileMapSerializer::DeserializeAndCreate() {
  std::pair<engine::Tilemap*, RecordPtr<MSP_TileDataSet>> result{nullptr, nullptr};
  if (!deserialize_filename.empty() && deserialize_tileset) {
    Initialize_Force();
    engine::GameObject* object = engine::Instantiate(Sample_TileMap);
    auto* tilemap = object ? object->GetComponentInChildren<engine::Tilemap>(true) : nullptr;
    if (tilemap) {
      object->SetName(deserialize_filename);
      object->transform()->SetLocalEulerAngles({90, 0, 0});
      auto* roomProperty = tilemap->GetComponent<TileMapProperty_Component>();
      engine::SpriteRenderer* oldBg = roomProperty ? roomProperty->BG.Get() : nullptr;
      // The template's background lends its place and size to the new one; without it the new
      // background stands at the origin at normal size.
      const base::Vector3 position = oldBg ? oldBg->transform()->position() : base::Vector3{};
      const base::Vector3 scale = oldBg ? oldBg->transform()->localScale() : base::Vector3{1, 1, 1};
      RecordPtr<MSP_TileDataSet> room = DeserializeAndApply(deserialize_filename, tilemap);
      if (room) {
        engine::GameObject* bg = engine::GameObject::Create("Map_BG", tilemap->gameObject());
        bg->transform()->SetPosition(position);
        bg->transform()->SetLocalEulerAngles({0, 0, 0});
        bg->transform()->SetLocalScale(scale);
        auto* renderer = bg->AddComponent<engine::SpriteRenderer>();
        // The room record holds just the sprite's name, so the folder is put in front of it here.
        renderer->sprite = "InGameStage/Map/" + room->BG.str();
        renderer->sortingOrder = -1;
        if (roomProperty) {
          // The property must point at the new renderer, because ConvertCells takes the background
          // from it when the room is written again.
          roomProperty->BG = renderer;
          roomProperty->direction = static_cast<ZF_TileMapProperty_Direction>(room->Direction);
          roomProperty->theme = room->Theme;
        }
        result = {tilemap, room};
      }
    }
    // This covers a template without a tile map as well as a room that could not be applied.
    if (!result.second && object) engine::Engine::Get().DestroyImmediate(object);
  }
  if (!result.first || !result.second) {
    // Missing input, a bad template and a failed room all end in this line; a failed room has
    // already logged its own cause.
    GameUtils::Error("Wrong input");
    return {nullptr, nullptr};
  }
  return result;
}

bool TileMapSerializer::ValidateTileMapPrefab() {
  engine::Tilemap* a = tilemap_testPrefab.Get();
  engine::Tilemap* b = tilemap_testCompare.Get();
  if (!a || !b) {
    GameUtils::Error("Wrong input: tilemap_test is null");
    return false;
  }
  Initialize_Force();
  bool good = true;
  // Records the failure and lets the comparison go on, so one run lists every difference.
  auto fail = [&](const std::string& line) {
    GameUtils::Error(line);
    good = false;
  };
  const std::string setA = a->tileset ? a->tileset->Name : "", setB = b->tileset ? b->tileset->Name : "";
  if (setA != setB) fail("TileSet Error! / " + setA + " - " + setB);
  if (a->cellSize().x != b->cellSize().x || a->cellSize().y != b->cellSize().y)
    fail(base::Format("CellSize Error! / ({0}, {1}) - ({2}, {3})", a->cellSize().x, a->cellSize().y,
                      b->cellSize().x, b->cellSize().y));
  if (a->minX() != b->minX() || a->minY() != b->minY())
    fail(base::Format("Grid Error! / ({0}, {1}) - ({2}, {3})", a->minX(), a->minY(), b->minX(), b->minY()));
  auto bgName = [](engine::Tilemap* tilemap) -> std::string {
    auto* property = tilemap->GetComponent<TileMapProperty_Component>();
    engine::SpriteRenderer* bg = property ? property->BG.Get() : nullptr;
    return bg ? bg->spriteName() : "";
  };
  if (bgName(a) != bgName(b)) fail("BG Error! / " + bgName(a) + " - " + bgName(b));
  std::set<const engine::GameObject*> cellObjects;
  auto objectName = [](const engine::GameObject* o) -> std::string { return o ? o->name() : "null"; };
  // The cells compared are those within the first tile map's bounds. Ids are compared, not whole
  // words, so other parts of a word may differ.
  for (int32_t y = a->minY(); y <= a->maxY(); ++y) {
    for (int32_t x = a->minX(); x <= a->maxX(); ++x) {
      const uint16_t idA = engine::TileWord::IdOf(a->GetTileWord(x, y));
      const uint16_t idB = engine::TileWord::IdOf(b->GetTileWord(x, y));
      if (idA != idB) fail(base::Format("Tile Data Error! / ({0}, {1}) : {2} - {3}", x, y, idA, idB));
      const engine::GameObject* oa = a->GetInstantiatedObject(x, y);
      const engine::GameObject* ob = b->GetInstantiatedObject(x, y);
      // Remembered for the search below, which looks for tile objects that no cell owns.
      if (oa) cellObjects.insert(oa);
      if ((oa == nullptr) != (ob == nullptr))
        fail(base::Format("Tile Object Error! / ({0}, {1}) : {2} - {3}", x, y, objectName(oa),
                          objectName(ob)));
    }
  }
  std::vector<engine::GameObject*> strays;
  engine::GameObject* own = a->gameObject();
  for (size_t i = 0; i < own->childCount(); ++i) {
    engine::GameObject* child = own->GetChild(i);
    // The background and children without a tile property are not tile objects, so they cannot be
    // strays.
    if (child->name() == "Map_BG" || !child->GetComponent<TileProperty_Component>()) continue;
    if (!cellObjects.count(child)) strays.push_back(child);
  }
  if (!strays.empty()) {
    GameUtils::Error(base::Format("TileData Object Error! / ErrorCount: {0}", strays.size()));
    // The new name marks the strays in the scene so that they can be found by hand. Running the
    // check again adds the prefix once more.
    for (engine::GameObject* stray : strays) stray->SetName("Error_" + stray->name());
    return false;
  }
  if (good) GameUtils::Log("TileMapSerializer / ValidateTileMapPrefab() / Good! / " + own->name());
  return good;
}

bool TileMapSerializer::ValidateTileset() {
  if (!mspManager) return false;
  if (!deserialize_tileset) {
    GameUtils::Error("TileMapSerializer / ValidateTileset() / no tile set");
    return false;
  }
  std::string report = "TileMapSerializer / ValidateTileset() / Invalid tiles:";
  bool findings = false;
  // Collects a finding for one joint report, in contrast to a tile the set lacks, which ends the
  // check at once.
  auto line = [&](const std::string& text) {
    report += "\n" + text;
    findings = true;
  };
  for (const auto& row : mspManager->mapObjects) {
    if (!row) continue;
    const int32_t index = row->Index;
    // The range is tested before the cast to 16 bits; otherwise an index such as 65536 would wrap
    // to 0 and be checked as a different tile.
    if (index < 0 || index > 0xFFFE || !deserialize_tileset->Contains(static_cast<uint16_t>(index))) {
      GameUtils::Error(
          base::Format("TileMapSerializer / ValidateTileset() / Map_Object row {0} names tile {1}, "
                       "which the tile set {2} lacks",
                       row->Key.str(), index, deserialize_tileset->Name));
      return false;
    }
    const std::string* path = deserialize_tileset->GetTemplate(static_cast<uint16_t>(index));
    // The template is built for real because its name and type can be read from the object alone.
    // The object is destroyed at the end of the loop step, so the check leaves nothing in the
    // scene.
    engine::GameObject* object = path ? engine::Instantiate(*path) : nullptr;
    if (!object) {
      line(std::to_string(index) + " is null.");
      continue;
    }
    if (object->name() != row->PrefabName.str())
      line(std::to_string(index) + " invalid prefab name : " + row->PrefabName.str() + " / " +
           object->name());
    if (auto* tile = object->GetComponent<TileProperty_Component>(); !tile) {
      line(std::to_string(index) + " has no TileProperty_Component.");
    } else if (static_cast<int32_t>(tile->Type) != row->ObjectType) {
      line(base::Format("{0} invalid type : {1} / {2}", index, row->ObjectType,
                        static_cast<int32_t>(tile->Type)));
    }
    engine::Engine::Get().DestroyImmediate(object);
  }
  if (findings) {
    GameUtils::Error(report);
    return false;
  }
  GameUtils::Log("TileMapSerializer / ValidateTileset() / Good!");
  return true;
}

bool TileMapSerializer::ValidateTileProperty(const TileProperty_Component& tile,
                                             std::string_view tilemapName) const {
  // Supplies the tables' monster keys to the shared checks. Without tables every direct spawner
  // fails, while the kinds that need no monster key are still judged by their parameters.
  return ValidateTileProperty(tile, tilemapName, [this](const std::string& key) {
    return mspManager && mspManager->monsterKeys.count(key) != 0;
  });
}

bool TileMapSerializer::ValidateTileProperty(const TileProperty_Component& tile, std::string_view tilemapName,
                                             const std::function<bool(const std::string&)>& isMonsterKey) {
  // Returning false from here lets each case log and fail in a single statement.
  auto error = [&](std::string_view what) {
    GameUtils::Error(base::Format("잘못된 타일! / {0} / tilemap: {1}, position: {2}, {3}", what, tilemapName,
                                  tile.GridX, tile.GridY));
    return false;
  };
  switch (tile.Type) {
    case Kind::Map_Object_MobSpawnDB_LV:
      // For the two database spawners it is enough that the parameter is present; whether its slot
      // exists in the row is found out by the monster export.
      if (!Parameter(tile, Key::MobSpawn_SpawnDB_LV)) return error("MobSpawn_SpawnDB_LV 키가 없음!");
      return true;
    case Kind::Map_Object_MobSpawnDB_KEY_LV:
      if (!Parameter(tile, Key::MobSpawn_SpawnDB_KEY_LV)) return error("MobSpawn_SpawnDB_KEY_LV 키가 없음!");
      return true;
    case Kind::Map_Object_MobSpawn: {
      const std::string* key = Parameter(tile, Key::MobSpawn_ID);
      if (!key) return error("MobSpawn_ID 키가 없음!");
      // An empty function counts as knowing no monster, so the tile fails instead of the call
      // throwing.
      if (!isMonsterKey || !isMonsterKey(*key)) return error("MobSpawn_ID 값이 정상적이지 않음!");
      return true;
    }
    // Kinds without a rule of their own pass.
    default:
      return true;
  }
}

}  // namespace halvane
