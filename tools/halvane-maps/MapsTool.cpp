/*
 * Command-line map tool that lays authored JSON rooms out as live tile maps in a headless engine
 * scene and lets a TileMapSerializer convert, check or compare them. RunMapsTool parses the
 * arguments and hands over to one function per command. Commands that need a scene open a Session,
 * load templates, tile set and, where used, sheets, and only then lay rooms out. Authored data
 * flows from ReadAuthored through LayOutRoom and the serializer to encoded bytes; records flow
 * back through the decoders to DumpRoom or LayOutRecord. Exit codes are 0 for success, 1 for data
 * that fails to load, agree, convert or be written, and 2 for wrong usage.
 */
#include "halvane-maps/MapsTool.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "base/Base64.h"
#include "base/Format.h"
#include "base/NumberFormat.h"
#include "common/EnumInfo.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/TileWord.h"
#include "engine/tilemap/Tilemap.h"
#include "halvane-sheets/SheetJson.h"
#include "platform/AtomicFile.h"
#include "presentation/StageEffectsInstall.h"
#include "ui/ContentComponentTypes.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"

namespace halvane::maps {

namespace fs = std::filesystem;
using Key = ZF_TilerProperty_Parameter;

namespace {

// A failed read becomes nullopt and its reason is dropped, so callers can report the path but not
// the cause.
std::optional<std::string> ReadText(const fs::path& path) {
  platform::FileResult<std::string> read = platform::AtomicFile::Read(path);
  if (!read) return std::nullopt;
  return read.value();
}

// Reads one sheet in four steps: file text, Sheet, converted payload, decoded rows. T::SchemaName
// serves both as the file stem under the sheets folder and as the schema to convert with, so the
// two must stay equal. A failing step puts a message led by the path into *error and returns
// nullopt, so error must not be null.
template <class T>
std::optional<serialization::SchemaPayload<T>> ReadSchema(const fs::path& sheets, std::string* error) {
  const std::string schema(T::SchemaName);
  const fs::path path = sheets / (schema + ".json");
  std::optional<std::string> text = ReadText(path);
  if (!text) {
    *error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::optional<Sheet> sheet = sheets::ReadSheetJson(*text, error, schema);
  if (!sheet) {
    *error = path.string() + ": " + *error;
    return std::nullopt;
  }
  // Error() is read only once HasPayload() has said no; with a payload the message is never asked
  // for.
  const SheetConversion conversion = MSPDictionarySet::ConvertData(*sheet, schema);
  if (!conversion.HasPayload()) {
    *error = path.string() + ": " + conversion.Error()->Message();
    return std::nullopt;
  }
  std::optional<serialization::SchemaPayload<T>> decoded =
      serialization::DecodeSchema<T>(conversion.Payload(), error);
  if (!decoded) *error = path.string() + ": " + *error;
  return decoded;
}

// Each name owns one bit, and together they make 2 + 4 + 8 + 16 = 30, the mask DumpRoom tests
// against. The result 0 means an unknown name; no valid name gives 0, so callers can use it as the
// failure sign.
uint32_t DirectionFlag(std::string_view name) {
  if (name == "Right") return 2;
  if (name == "Left") return 4;
  if (name == "Up") return 8;
  if (name == "Down") return 16;
  return 0;
}

// A name made of digits alone is taken as the key's number, and anything else, the empty name
// included, is looked up as an enumerator name. The digit form matters because DumpRoom writes
// keys as numbers, so a dumped "17" must be read back as key 17 even when no enumerator has that
// value.
std::optional<int32_t> ParameterKey(const std::string& name) {
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    try {
      return static_cast<int32_t>(std::stol(name));
    } catch (...) {
      return std::nullopt;
    }
  }
  if (auto key = EnumFromString<Key>(name)) return static_cast<int32_t>(*key);
  return std::nullopt;
}

// Merges the JSON parameters into out instead of replacing it: a key already there gets the new
// text, a new key is appended, and the rest stay. That lets a cell override change one parameter
// of a legend tile and keep the others. Null counts as no parameters. On an unknown key the
// entries read before it remain in out, so the caller has to drop the cell.
bool ReadParameters(const Json& json, std::vector<std::pair<int32_t, std::string>>& out, std::string* error) {
  if (json.is_null()) return true;
  if (!json.is_object()) {
    *error = "parameters are not an object";
    return false;
  }
  for (const auto& [name, value] : json.items()) {
    std::optional<int32_t> key = ParameterKey(name);
    if (!key) {
      *error = "unknown parameter " + name;
      return false;
    }
    // Strings are stored without quotes, other values as their JSON text: 5 becomes "5", true
    // becomes "true", and [1,2] becomes "[1,2]".
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // The search goes by number, so a key given once by name and once by digits ends as one entry,
    // holding the value met later.
    auto same = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == *key; });
    if (same != out.end()) {
      same->second = std::move(text);
    } else {
      out.emplace_back(*key, std::move(text));
    }
  }
  return true;
}

// One grid place while a room is being read. Keys in parameters are unique, because ReadParameters
// replaces the text of a key it already holds.
struct Cell {
  std::optional<uint32_t> word;  // none: empty
  std::vector<std::pair<int32_t, std::string>> parameters;
};

// Edits the cell in place, so what is left out of the JSON keeps its earlier value. Null empties
// the cell, an object without "tile" keeps the word and merges parameters, and "tile": null drops
// the word alone. A given tile replaces the whole word: over a cell holding tile 5 with rotate90,
// {"tile": 5} yields an unrotated tile 5.
bool ReadCell(const Json& json, Cell& cell, std::string* error) {
  if (json.is_null()) {
    cell.word.reset();
    cell.parameters.clear();
    return true;
  }
  if (!json.is_object()) {
    *error = "a cell is neither null nor an object";
    return false;
  }
  if (json.contains("tile")) {
    const Json& tile = json["tile"];
    // The id is compared as 64 bits before it is narrowed to 16. Narrowed first, 70000 would turn
    // into 4464 and pass as a valid tile. Negative numbers, fractions and strings are not unsigned
    // JSON numbers and end in the error below.
    if (tile.is_null()) {
      cell.word.reset();
    } else if (tile.is_number_unsigned() && tile.get<uint64_t>() < engine::TileWord::kNoTile) {
      engine::TileWord word;
      word.id = static_cast<uint16_t>(tile.get<uint64_t>());
      word.rotate90 = json.value("rotate90", false);
      word.flipHorizontal = json.value("flipHorizontal", false);
      word.flipVertical = json.value("flipVertical", false);
      cell.word = word.Encode();
    } else {
      *error = "a tile id is not 0-65534: " + tile.dump();
      return false;
    }
  }
  return ReadParameters(json.value("parameters", Json()), cell.parameters, error);
}

// Adds a child object carrying the background renderer and links it to the map's property
// component. That component must already be on the tile map's object, as NewTilemap arranges,
// since it is used without a null check. The child is made for an empty background too, with an
// empty sprite name; a background "Cave" gives "InGameStage/Map/Cave".
void SetBackground(engine::Tilemap* tilemap, const std::string& background) {
  auto* property = tilemap->GetComponent<TileMapProperty_Component>();
  engine::GameObject* bg = engine::GameObject::Create("Map_BG", tilemap->gameObject());
  auto* renderer = bg->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = background.empty() ? "" : "InGameStage/Map/" + background;
  renderer->sortingOrder = -1;
  property->BG = renderer;
}

// Makes the object with both components the layout code relies on; SetBackground and LayOutRoom
// fetch the property component again and expect it to be there. A null parent is used for rooms
// that stand alone. Nothing here tracks the object, so the caller must hand it to the session,
// hang it under a tracked parent or destroy it.
engine::Tilemap* NewTilemap(const std::string& name, engine::GameObject* parent,
                            std::shared_ptr<const engine::TileSet> tiles) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->AddComponent<TileMapProperty_Component>();
  auto* tilemap = object->AddComponent<engine::Tilemap>();
  tilemap->tileset = std::move(tiles);
  return tilemap;
}

}  // namespace

// Reads the three sheets in turn and stops at the first that fails, returning null with the reason
// in *error. A caller therefore gets complete tables or none.
std::shared_ptr<const MapToolTables> LoadTables(const fs::path& sheets, std::string* error) {
  auto tables = std::make_shared<MapToolTables>();
  auto mobs = ReadSchema<MSP_MapTool_Mob>(sheets, error);
  if (!mobs) return nullptr;
  for (const auto& [key, row] : mobs->rows)
    if (row) tables->mapToolMob.emplace(key, row);
  auto objects = ReadSchema<MSP_Map_Object>(sheets, error);
  if (!objects) return nullptr;
  for (const auto& [key, row] : objects->rows)
    if (row) tables->mapObjects.push_back(row);
  auto monsters = ReadSchema<MSP_Monster>(sheets, error);
  if (!monsters) return nullptr;
  // Only the key is kept here, so unlike the two loops above a key whose row is null counts as
  // well.
  for (const auto& [key, row] : monsters->rows) tables->monsterKeys.insert(key);
  return tables;
}

// Works in two stages. Bounds, legend, grid and cell list are first read into a plain array, so an
// error there leaves no engine object to clean up. Then the tile map is created and filled from
// that array, and the refusals found in this stage destroy the new object before they report. The
// returned map hangs under parent, or stands alone when parent is null, and the caller sees to its
// destruction.
engine::Tilemap* LayOutRoom(const Json& room, const std::string& name,
                            std::shared_ptr<const engine::TileSet> tiles, engine::GameObject* parent,
                            std::string* error) {
  // why may refer to *error itself, as when a cell error is passed on. That works because the
  // right-hand side is built as a new string before the assignment overwrites *error.
  auto fail = [&](const std::string& why) -> engine::Tilemap* {
    *error = name + ": " + why;
    return nullptr;
  };
  if (!room.is_object()) return fail("not an object");
  if (!tiles) return fail("no tile set");
  try {
    // The order is minX, maxX, minY, maxY, and both ends belong to the room. The default therefore
    // spans 30 columns (0 to 29) and 39 rows (0 to 38).
    std::vector<int32_t> bounds = room.value("bounds", std::vector<int32_t>{0, 29, 0, 38});
    if (bounds.size() != 4) return fail("bounds are not [minX, maxX, minY, maxY]");
    std::vector<float> cellSize = room.value("cellSize", std::vector<float>{1, 1});
    if (cellSize.size() != 2) return fail("cellSize is not [x, y]");
    uint32_t direction = 0;
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the scope. The grid and the legend below rely on the same rule.
    const Json& dir = room.value("direction", Json());
    if (dir.is_number_unsigned()) {
      direction = dir.get<uint32_t>();
    } else if (dir.is_array()) {
      // Names are combined bit by bit: ["Right", "Up"] gives 2 | 8 = 10. An item that is not a
      // string gets flag 0 and is refused like an unknown name.
      for (const Json& item : dir) {
        const uint32_t flag = item.is_string() ? DirectionFlag(item.get<std::string>()) : 0;
        if (!flag) return fail("unknown direction " + item.dump());
        direction |= flag;
      }
    } else if (!dir.is_null()) {
      return fail("direction is neither flags nor a list of names");
    }
    const int32_t minX = bounds[0], maxX = bounds[1], minY = bounds[2], maxY = bounds[3];
    const int32_t width = maxX - minX + 1, height = maxY - minY + 1;
    // This test has to come before the array is sized from width * height. Reversed bounds are
    // caught here too: minX 5 with maxX 3 gives a width of -1.
    if (width < 1 || height < 1 || width > engine::Tilemap::kMaxCells || height > engine::Tilemap::kMaxCells)
      return fail("bounds out of range");
    std::vector<Cell> cells(static_cast<size_t>(width) * height);
    // Maps room coordinates to an index, row by row from the bottom. In the default room (2, 1) is
    // 1 * 30 + 2 = 32. There is no range check, so callers must pass coordinates inside the
    // bounds.
    auto at = [&](int32_t x, int32_t y) -> Cell& {
      return cells[static_cast<size_t>(y - minY) * width + (x - minX)];
    };
    // The text grid: its first row is the room's top row.
    const Json& grid = room.value("grid", Json::array());
    if (!grid.is_array()) return fail("grid is not a list of rows");
    // An empty or absent grid is allowed and leaves the cells empty; the room is then built from
    // the cell list alone, and the legend is not read.
    if (!grid.empty()) {
      if (static_cast<int32_t>(grid.size()) != height)
        return fail("grid has " + std::to_string(grid.size()) + " rows, the bounds " +
                    std::to_string(height));
      std::map<std::string, Cell> legend;
      const Json& legendJson = room.value("legend", Json::object());
      for (const auto& [symbol, entry] : legendJson.items()) {
        // size() counts bytes, so a symbol outside ASCII, which takes several bytes in UTF-8, is
        // refused. The grid rows are indexed byte by byte below and could not match such a symbol.
        if (symbol.size() != 1) return fail("legend symbol '" + symbol + "' is not one character");
        Cell cell;
        if (!ReadCell(entry, cell, error)) return fail("legend '" + symbol + "': " + *error);
        legend[symbol] = std::move(cell);
      }
      for (int32_t r = 0; r < height; ++r) {
        // get throws when the row is not a string; the catch at the end turns that into an
        // ordinary error naming the room.
        const std::string row = grid[r].get<std::string>();
        if (static_cast<int32_t>(row.size()) != width)
          return fail("grid row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                      " cells, not " + std::to_string(width));
        for (int32_t c = 0; c < width; ++c) {
          auto it = legend.find(std::string(1, row[c]));
          if (it == legend.end())
            return fail("grid symbol '" + std::string(1, row[c]) + "' is not in the legend");
          // The row index runs down while y runs up: in the default room row 0 fills y 38 and row
          // 38 fills y 0. The legend cell is copied, so a later override of one place does not
          // touch the other places with the same symbol.
          at(minX + c, maxY - r) = it->second;
        }
      }
    }
    // The cell list is applied after the grid and in list order. An entry with parameters but no
    // "tile" keeps the grid's tile, and a second entry for the same place edits the result of the
    // first.
    for (const Json& override : room.value("cells", Json::array())) {
      const int32_t x = override.at("x").get<int32_t>(), y = override.at("y").get<int32_t>();
      // Must precede at(), which would otherwise index outside the array.
      if (x < minX || x > maxX || y < minY || y > maxY)
        return fail("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the bounds");
      if (!ReadCell(override, at(x, y), error)) return fail(*error);
    }

    // tiles is copied here and not moved, because the loop below still asks it which ids it
    // contains.
    engine::Tilemap* tilemap = NewTilemap(name, parent, tiles);
    auto* property = tilemap->GetComponent<TileMapProperty_Component>();
    property->direction = static_cast<ZF_TileMapProperty_Direction>(direction);
    property->theme = room.value("theme", 0);
    SetBackground(tilemap, room.value("background", std::string()));
    // SetBounds takes minX, minY, maxX, maxY, while the JSON list and the array above go minX,
    // maxX, minY, maxY; passing the four through unchanged would swap two of them. The bounds are
    // set before the first tile is placed.
    if (!tilemap->SetCellSize(cellSize[0], cellSize[1]) || !tilemap->SetBounds(minX, minY, maxX, maxY)) {
      engine::Engine::Get().DestroyImmediate(tilemap->gameObject());
      return fail("the tile map refuses the bounds or the cell size");
    }
    for (int32_t y = minY; y <= maxY; ++y) {
      for (int32_t x = minX; x <= maxX; ++x) {
        const Cell& cell = at(x, y);
        // A cell without a word is skipped as a whole, so parameters given to an empty place have
        // no effect.
        if (!cell.word) continue;
        const uint16_t id = engine::TileWord::IdOf(*cell.word);
        if (!tiles->Contains(id)) {
          engine::Engine::Get().DestroyImmediate(tilemap->gameObject());
          return fail("tile " + std::to_string(id) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") is not in the tile set " + tiles->Name);
        }
        // The word has to be set before the object is fetched: the object below is the one the
        // tile map instantiated for this tile, and it carries the parameters.
        tilemap->SetTileWord(x, y, *cell.word);
        if (cell.parameters.empty()) continue;
        engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
        auto* tile = object ? object->GetComponent<TileProperty_Component>() : nullptr;
        // Reached only for cells with parameters. A tile without an object or property component
        // is fine as long as nothing has to be stored on it.
        if (!tile) {
          engine::Engine::Get().DestroyImmediate(tilemap->gameObject());
          return fail("the tile at (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") has parameters but no tile object with a property component");
        }
        // This is the component's own dictionary, so entries already on the tile object stay
        // unless the cell names the same key.
        TileProperty_Component::ParamDict& params = tile->GetDictionary();
        for (const auto& [key, value] : cell.parameters)
          params.insert_or_assign(static_cast<Key>(key), value);
      }
    }
    tilemap->RebuildMesh();
    return tilemap;
  } catch (const std::exception& e) {
    // JSON access throws on a wrong type or a missing member, such as a cell without "x". Here
    // that becomes the same kind of message and null result as the explicit checks.
    return fail(e.what());
  }
}

// The counterpart of LayOutRoom for an already decoded record; room must not be null. The
// serializer is given the tile set before it applies the record and keeps it afterwards. If it
// refuses the record, the half-built object is destroyed and null comes back. Otherwise the map
// has no parent and the caller has to track it.
engine::Tilemap* LayOutRecord(const RecordPtr<MSP_TileDataSet>& room, const std::string& name,
                              std::shared_ptr<const engine::TileSet> tiles, TileMapSerializer& serializer) {
  engine::Tilemap* tilemap = NewTilemap(name, nullptr, tiles);
  serializer.deserialize_tileset = tiles;
  if (!serializer.DeserializeAndApply(room, tilemap)) {
    engine::Engine::Get().DestroyImmediate(tilemap->gameObject());
    return nullptr;
  }
  SetBackground(tilemap, room->BG.str());
  return tilemap;
}

// Writes a record in the JSON form LayOutRoom reads, with the bounds in the same minX, maxX, minY,
// maxY order. A change to the names or the layout on one side has to be made on the other.
Json DumpRoom(const MSP_TileDataSet& room) {
  Json json = Json::object();
  json["bounds"] = {room.MinGridX, room.MaxGridX, room.MinGridY, room.MaxGridY};
  json["cellSize"] = {room.CellSizeX, room.CellSizeY};
  json["background"] = room.BG.str();
  Json direction = Json::array();
  for (const char* name : {"Right", "Left", "Up", "Down"})
    if (room.Direction & DirectionFlag(name)) direction.push_back(name);
  // A bit outside 30 has no name, so the number is written instead of a list that would lose it.
  // Direction 10 becomes ["Right", "Up"], while 33 stays 33; LayOutRoom accepts both forms.
  if (room.Direction & ~30) {
    json["direction"] = room.Direction;
  } else {
    json["direction"] = direction;
  }
  json["theme"] = room.Theme;
  const int32_t width = room.MaxGridX - room.MinGridX + 1, height = room.MaxGridY - room.MinGridY + 1;
  // Each distinct tile (word and parameters) gets a symbol; what the symbols cannot hold, and
  // anything outside a sensible grid, goes to the cell list.
  static constexpr std::string_view kSymbols =
      ".#ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*=%&@$!?~^<>/|";
  // Keyed by the entry's dumped text, so two tiles share a symbol exactly when that text is equal.
  // The map's size is the index of the next free symbol: the first distinct tile gets '.', the
  // second '#', the third 'A'.
  std::map<std::string, char> symbols;
  Json legend = Json::object();
  // The space stands for an empty place and is not among kSymbols, so no tile can be given it. Its
  // null entry is needed because LayOutRoom refuses a grid symbol that is missing from the legend.
  legend[" "] = nullptr;
  Json cells = Json::array();
  // Keeps a record with reversed or very wide bounds from sizing the text grid. Such a room gets
  // an empty grid list, which LayOutRoom treats as no grid, and its tiles go to the cell list.
  const bool gridded = width >= 1 && height >= 1 && width <= 256 && height <= 256;
  std::vector<std::string> grid(gridded ? height : 0, std::string(gridded ? width : 0, ' '));
  // Places already seen. A second tile at the same place goes to the cell list instead of
  // overwriting the first one's symbol, so both stay in the output, and LayOutRoom applies the
  // later one after the grid.
  std::set<std::pair<int32_t, int32_t>> taken;
  for (const RecordPtr<MSP_Tile>& tile : base::Items(room.TileData)) {
    if (!tile) continue;
    const engine::TileWord word = engine::TileWord::Decode(tile->Data);
    Json entry = Json::object();
    entry["tile"] = word.id;
    if (word.rotate90) entry["rotate90"] = true;
    if (word.flipHorizontal) entry["flipHorizontal"] = true;
    if (word.flipVertical) entry["flipVertical"] = true;
    if (tile->Property && tile->Property->Parameters && !tile->Property->Parameters->empty()) {
      Json params = Json::object();
      // Keys are written as numbers, which works for keys without an enumerator too; ParameterKey
      // turns the digits back into the key.
      for (const auto& [key, value] : *tile->Property->Parameters) params[std::to_string(key)] = value.str();
      entry["parameters"] = params;
    }
    const bool inGrid = gridded && tile->X >= room.MinGridX && tile->X <= room.MaxGridX &&
                        tile->Y >= room.MinGridY && tile->Y <= room.MaxGridY &&
                        !taken.count({tile->X, tile->Y});
    // Must follow the inGrid test. Inserted earlier, each tile would find its own place taken and
    // none would reach the grid.
    taken.insert({tile->X, tile->Y});
    if (inGrid) {
      const std::string text = entry.dump();
      auto it = symbols.find(text);
      // Once the symbols run out, a new kind of tile falls through to the cell list, while kinds
      // that already have a symbol still go to the grid.
      if (it == symbols.end() && symbols.size() < kSymbols.size()) {
        const char symbol = kSymbols[symbols.size()];
        it = symbols.emplace(text, symbol).first;
        legend[std::string(1, symbol)] = entry;
      }
      if (it != symbols.end()) {
        // The row is flipped so that the text shows the room upright: with MaxGridY 38 a tile at y
        // 38 lands in row 0. This mirrors the maxY - r in LayOutRoom.
        grid[room.MaxGridY - tile->Y][tile->X - room.MinGridX] = it->second;
        continue;
      }
    }
    Json cell = Json::object();
    cell["x"] = tile->X;
    cell["y"] = tile->Y;
    for (const auto& [k, v] : entry.items()) cell[k] = v;
    cells.push_back(cell);
  }
  json["grid"] = grid;
  json["legend"] = legend;
  if (!cells.empty()) json["cells"] = cells;
  return json;
}

namespace {

struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> named;
  // An option that was not given and one given an empty value look the same, and callers treat
  // both as not set. Names include the dashes, as in Get("--row").
  std::string Get(const std::string& name) const {
    auto it = named.find(name);
    return it == named.end() ? "" : it->second;
  }
};

// Starts at 1 because args[0] is the command. An argument that begins with "--" takes the next one
// as its value, whatever that looks like, and a repeated option keeps its last value. For example
// "room a.json --row R" gives the positional a.json and "--row" mapped to R. Unknown option names
// are stored without complaint.
std::optional<Options> Parse(std::span<const std::string> args, std::ostream& err) {
  Options options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (i + 1 >= args.size()) {
        err << "halvane-maps: " << args[i] << " needs a value\n";
        return std::nullopt;
      }
      options.named[args[i]] = args[i + 1];
      ++i;
    } else {
      options.positional.push_back(args[i]);
    }
  }
  return options;
}

constexpr std::string_view kUsage =
    "usage: halvane-maps build --maps DIR --sheets DIR --out DIR [--tiles FILE] [--templates DIR] "
    "[--base-row KEY]\n"
    "                          [--server-floors DIR]\n"
    "       halvane-maps room FILE [--sheets DIR] [--tiles FILE] [--templates DIR]\n"
    "                         [--into-sheet SHEET --row KEY --column COL]\n"
    "       halvane-maps check --maps DIR --sheets DIR [--tiles FILE] [--templates DIR]\n"
    "       halvane-maps summary DIR\n"
    "       halvane-maps dump FILE\n"
    "       halvane-maps compare A B [--maps DIR] [--tiles FILE] [--templates DIR]\n"
    "       halvane-maps monsters --maps DIR --sheets DIR --out DIR [--row KEY]\n";

// The headless map-tool scene: the content's templates and tile set, a serializer over them.
class Session {
 public:
  // A host engine is started only when none is running, so the tool also works inside a process
  // that already has one. This comes first because the serializer's object needs an engine to live
  // in.
  Session(std::ostream& err) : err_(err) {
    if (!engine::Engine::Current()) host_.emplace();
    RegisterContentComponentTypes();
    serializer = engine::GameObject::Create("TileMapSerializer")->AddComponent<TileMapSerializer>();
  }
  // The body runs before the members are destroyed, so the engine held by host_ is still there
  // while the objects are taken down.
  ~Session() {
    for (engine::GameObject* object : created_)
      if (object && !object->IsDestroying()) engine::Engine::Get().DestroyImmediate(object);
    if (serializer) engine::Engine::Get().DestroyImmediate(serializer->gameObject());
  }

  bool LoadContent(const fs::path& templates, const fs::path& tiles) {
    // The content's templates replace whatever data templates an earlier run registered.
    engine::DataTemplates::UnloadAll();
    // A missing templates folder is accepted and leaves no data templates registered; a folder
    // that exists but does not load is an error.
    if (fs::is_directory(templates) && !engine::DataTemplates::LoadFolder(templates.string())) {
      err_ << "halvane-maps: the templates of " << templates.string() << " do not load\n";
      return false;
    }
    tileset = engine::TileSet::LoadFile(tiles.string());
    if (!tileset) {
      err_ << "halvane-maps: the tile set " << tiles.string() << " does not load\n";
      return false;
    }
    // The serializer and the session share one tile set, so maps laid out with the session's set
    // are read by the serializer against the same tiles.
    serializer->deserialize_tileset = tileset;
    return true;
  }
  // A null mspManager is the sign of failure. The pointer is overwritten either way, so tables
  // from an earlier call do not survive a failed load.
  bool LoadSheets(const fs::path& sheets) {
    std::string error;
    serializer->mspManager = LoadTables(sheets, &error);
    if (!serializer->mspManager) err_ << "halvane-maps: " << error << "\n";
    return serializer->mspManager != nullptr;
  }
  // Hands the object to the session, which destroys it at the end, and returns it so that a Create
  // call can be wrapped. Track the topmost object: the rooms of a floor hang under the tracked
  // floor object and are not tracked themselves.
  engine::GameObject* Track(engine::GameObject* object) {
    created_.push_back(object);
    return object;
  }

  // Owned by its engine object, not by this pointer; the destructor destroys that object.
  TileMapSerializer* serializer = nullptr;
  std::shared_ptr<const engine::TileSet> tileset;

 private:
  std::ostream& err_;
  // Empty when an engine was already running, and that engine then outlives the session.
  std::optional<engine::TestHost> host_;
  std::vector<engine::GameObject*> created_;
};

std::optional<Json> ReadJson(const fs::path& path, std::ostream& err) {
  std::optional<std::string> text = ReadText(path);
  if (!text) {
    err << "halvane-maps: " << path.string() << " cannot be read\n";
    return std::nullopt;
  }
  try {
    return Json::parse(*text);
  } catch (const std::exception& e) {
    err << "halvane-maps: " << path.string() << ": " << e.what() << "\n";
    return std::nullopt;
  }
}

// Sorted because a directory is listed in no defined order; sorting keeps output and messages the
// same from run to run. A folder that cannot be opened gives an empty list instead of an error, so
// maps without a floors folder simply have no floors.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

struct Authored {
  std::map<std::string, Json> rooms;  // by room name (file stem)
  // Floor key and floor JSON, in the order of the sorted file names; Monsters depends on this
  // order when several floors share a room.
  std::vector<std::pair<std::string, Json>> floors;
};

// Strict where Build and Check are lenient: the first file that does not parse, or has a bad floor
// key, ends the read, because later steps look rooms up by name and need the complete set.
std::optional<Authored> ReadAuthored(const fs::path& maps, std::ostream& err) {
  Authored authored;
  for (const fs::path& file : JsonFiles(maps / "rooms")) {
    std::optional<Json> json = ReadJson(file, err);
    if (!json) return std::nullopt;
    authored.rooms[file.stem().string()] = std::move(*json);
  }
  for (const fs::path& file : JsonFiles(maps / "floors")) {
    std::optional<Json> json = ReadJson(file, err);
    if (!json) return std::nullopt;
    // The file's stem is the key unless the JSON names one in "floor".
    const std::string key = json->value("floor", file.stem().string());
    // The key becomes a file name and the key the game asks for.
    if (!TileMapSerializer::IsFloorKey(key)) {
      err << "halvane-maps: " << file.string() << ": \"" << key
          << "\" is not a floor key (MapData_Chapter{n}_Stage{n}_Floor_{n})\n";
      return std::nullopt;
    }
    authored.floors.emplace_back(key, std::move(*json));
  }
  return authored;
}

// The floor object of an authored floor with its rooms laid out at their places.
engine::GameObject* LayOutFloor(Session& session, const std::string& key, const Json& floor,
                                const Authored& authored, std::ostream& err) {
  // Tracked before any room is added, so when a later check returns null the session still
  // destroys the floor together with the rooms laid out so far.
  engine::GameObject* object = session.Track(engine::GameObject::Create(key));
  const Json& rooms = floor.value("rooms", Json::array());
  if (!rooms.is_array() || rooms.empty()) {
    err << "halvane-maps: floor " << key << " has no rooms\n";
    return nullptr;
  }
  for (const Json& entry : rooms) {
    const std::string name = entry.value("room", std::string());
    auto it = authored.rooms.find(name);
    if (it == authored.rooms.end()) {
      err << "halvane-maps: floor " << key << " names no authored room \"" << name << "\"\n";
      return nullptr;
    }
    std::string error;
    engine::Tilemap* tilemap = LayOutRoom(it->second, name, session.tileset, object, &error);
    if (!tilemap) {
      err << "halvane-maps: " << error << "\n";
      return nullptr;
    }
    // The rooms lie side by side in the x/z plane at height 0; a missing coordinate counts as 0.
    // Dump writes its room list with the same "x" and "z" names.
    tilemap->transform()->SetLocalPosition({entry.value("x", 0.0f), 0, entry.value("z", 0.0f)});
  }
  return object;
}

// The content folder is the one that holds the maps folder: content/maps gives content.
fs::path ContentOf(const Options& options, const fs::path& maps) {
  (void)options;
  return maps.parent_path();
}

// Without options the templates come from the content folder's "templates" and the tile set from
// "tiles/halvane.json" beside it. An option replaces its own default and leaves the other alone.
bool LoadContentFor(Session& session, const Options& options, const fs::path& maps) {
  const fs::path content = ContentOf(options, maps);
  const fs::path templates =
      options.Get("--templates").empty() ? content / "templates" : fs::path(options.Get("--templates"));
  const fs::path tiles =
      options.Get("--tiles").empty() ? content / "tiles" / "halvane.json" : fs::path(options.Get("--tiles"));
  return session.LoadContent(templates, tiles);
}

// Only a view: it is valid as long as the vector is, so a caller that passes a temporary must copy
// the text within the same statement.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A room file's record: MessagePack bytes, or Base64 text of them.
RecordPtr<MSP_TileDataSet> DecodeRoom(const std::string& bytes) {
  std::string error;
  auto asRoom = [&](std::span<const uint8_t> data) -> RecordPtr<MSP_TileDataSet> {
    auto room = serialization::Decode<MSP_TileDataSet>(data, &error);
    return room ? std::make_shared<MSP_TileDataSet>(std::move(*room)) : nullptr;
  };
  // Base64 is accepted only if the decoded bytes also form a room. Raw bytes that happen to be
  // valid Base64 text therefore still get their turn below.
  if (auto decoded = base::Base64Decode(bytes)) {
    if (auto room = asRoom(*decoded)) return room;
  }
  return asRoom({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// Gives nullopt for bytes that are not a floor record, with the reason dropped. Dump relies on
// that to go on and try a room.
std::optional<MSP_PackageData_FloorMapData> DecodeFloor(const std::string& bytes) {
  std::string error;
  return serialization::Decode<MSP_PackageData_FloorMapData>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error);
}

// A Base room's text must be what its sheet cell holds.
bool CheckBaseRow(const fs::path& sheets, const std::string& rowKey, const std::string& text,
                  const std::string& room, std::ostream& err) {
  std::optional<std::string> sheet = ReadText(sheets / "Game_Base.json");
  // Where there is nothing to compare, because the sheet or the row is missing or the sheet does
  // not parse, the result is true. Only a row that exists with a different text fails.
  if (!sheet) return true;
  Json json;
  try {
    json = Json::parse(*sheet);
  } catch (const std::exception&) {
    return true;  // the sheet converter reports it
  }
  if (!json.contains(rowKey)) return true;
  // A row without Var_5 yields null here, which is not a string, so it is reported as a
  // difference.
  const Json& cell = json[rowKey].value("Var_5", Json());
  if (cell.is_string() && cell.get<std::string>() == text) return true;
  err << "halvane-maps: Var_5 of Game_Base row " << rowKey << " differs from room " << room
      << "; write it with: halvane-maps room <room file> --into-sheet Game_Base.json --row " << rowKey
      << " --column Var_5\n";
  return false;
}

// Converts everything first and writes afterwards. A floor or room that fails clears ok and the
// loop goes on, so one run names the faults of the others too. Rooms used by a floor are laid out
// twice: under the floor object for its record, and alone for their own file.
int Build(const Options& options, std::ostream& out, std::ostream& err) {
  const fs::path maps = options.Get("--maps"), sheets = options.Get("--sheets"),
                 outDir = options.Get("--out");
  if (maps.empty() || sheets.empty() || outDir.empty()) {
    err << kUsage;
    return 2;
  }
  std::optional<Authored> authored = ReadAuthored(maps, err);
  if (!authored) return 1;
  Session session(err);
  if (!LoadContentFor(session, options, maps) || !session.LoadSheets(sheets)) return 1;
  TileMapSerializer& serializer = *session.serializer;
  std::vector<std::pair<fs::path, std::string>> files;
  bool ok = true;
  for (const auto& [key, floor] : authored->floors) {
    engine::GameObject* object = LayOutFloor(session, key, floor, *authored, err);
    std::optional<MSP_PackageData_FloorMapData> record =
        object ? serializer.ConvertFloor(object) : std::nullopt;
    if (!record) {
      err << "halvane-maps: floor " << key << " does not convert\n";
      ok = false;
      continue;
    }
    // The encoded vector is a temporary that lives to the end of this statement, just long enough
    // for the text to be copied out of the view.
    const std::string bytes(AsText(serialization::Encode(*record)));
    // The output folder gets the ending .byte, while the copy for --server-floors has the same
    // bytes under the ending .bytes.
    files.emplace_back(outDir / "floors" / (key + ".byte"), bytes);
    // The local server answers a floor from its package folder.
    if (!options.Get("--server-floors").empty())
      files.emplace_back(fs::path(options.Get("--server-floors")) / (key + ".bytes"), bytes);
  }
  const std::string baseRow =
      options.Get("--base-row").empty() ? "Game_Base_MapData_NormalStageDefault" : options.Get("--base-row");
  for (const auto& [name, json] : authored->rooms) {
    std::string error;
    engine::Tilemap* tilemap = LayOutRoom(json, name, session.tileset, nullptr, &error);
    if (!tilemap) {
      err << "halvane-maps: " << error << "\n";
      ok = false;
      continue;
    }
    session.Track(tilemap->gameObject());
    RecordPtr<MSP_TileDataSet> room = serializer.ConvertMapToData(tilemap);
    if (!room) {
      err << "halvane-maps: room " << name << " is not valid\n";
      ok = false;
      continue;
    }
    std::string bytes(AsText(serialization::Encode(*room)));
    // A room with "Base" anywhere in its name, in this spelling, is stored as Base64 text instead
    // of raw bytes, and that text is what the sheet cell is compared with. A difference fails the
    // build.
    if (name.find("Base") != std::string::npos) {
      bytes = base::Base64Encode(bytes);
      if (!CheckBaseRow(sheets, baseRow, bytes, name, err)) ok = false;
    }
    files.emplace_back(outDir / "rooms" / (name + ".byte"), std::move(bytes));
  }
  // The gate between converting and writing: after any failure above, no file is touched.
  if (!ok) return 1;
  for (const auto& [path, bytes] : files) {
    platform::FileStatus written = platform::AtomicFile::Write(path, bytes);
    if (!written) {
      err << "halvane-maps: " << path.string() << ": " << written.message() << "\n";
      return 1;
    }
  }
  out << "halvane-maps: " << authored->floors.size() << " floors, " << authored->rooms.size() << " rooms\n";
  return 0;
}

// Produces the Base64 text of one Base room and either prints it or puts it into a sheet cell.
// Layout comes before the name check, so an error in the room's JSON is reported first.
int Room(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.positional.size() != 1) {
    err << kUsage;
    return 2;
  }
  const fs::path file = options.positional[0];
  std::optional<Json> json = ReadJson(file, err);
  if (!json) return 1;
  // The room file is expected two levels below, as in content/maps/rooms/X.json, which gives
  // content/maps. absolute() is needed because a bare X.json has no parent folders to strip.
  const fs::path maps = fs::absolute(file).parent_path().parent_path();
  Session session(err);
  if (!LoadContentFor(session, options, maps)) return 1;
  const fs::path sheets =
      options.Get("--sheets").empty() ? maps.parent_path() / "balance" : fs::path(options.Get("--sheets"));
  if (!session.LoadSheets(sheets)) return 1;
  std::string error;
  const std::string name = file.stem().string();
  engine::Tilemap* tilemap = LayOutRoom(*json, name, session.tileset, nullptr, &error);
  if (!tilemap) {
    err << "halvane-maps: " << error << "\n";
    return 1;
  }
  session.Track(tilemap->gameObject());
  if (name.find("Base") == std::string::npos) {
    err << "halvane-maps: " << name << " is not a Base room (its name lacks \"Base\")\n";
    return 1;
  }
  // An empty text is the serializer's sign that the room could not be converted.
  const std::string text = session.serializer->Serialize(tilemap);
  if (text.empty()) {
    err << "halvane-maps: room " << name << " is not valid\n";
    return 1;
  }
  const std::string sheetPath = options.Get("--into-sheet");
  if (sheetPath.empty()) {
    out << text << "\n";
    return 0;
  }
  const std::string row = options.Get("--row"), column = options.Get("--column");
  if (row.empty() || column.empty()) {
    err << kUsage;
    return 2;
  }
  // The path is tried as given first and, if nothing is there, inside the sheets folder, so a
  // plain Game_Base.json is enough.
  fs::path sheetFile = sheetPath;
  if (!fs::exists(sheetFile) && fs::exists(sheets / sheetFile)) sheetFile = sheets / sheetFile;
  // The cell is replaced in place, so the sheet keeps its layout (one cell per line) and every
  // other byte.
  std::optional<std::string> sheetText = ReadText(sheetFile);
  if (!sheetText) {
    err << "halvane-maps: " << sheetFile.string() << " cannot be read\n";
    return 1;
  }
  std::string& textOfSheet = *sheetText;
  // Matches the sheet's exact layout: row keys indented by two spaces, cells by four. dump() adds
  // the quotes and escapes, so the key is searched in the form it has in the file.
  const std::string rowStart = "\n  " + Json(row).dump() + ": {\n";
  const size_t rowAt = textOfSheet.find(rowStart);
  // The row ends at the first closing brace indented by exactly two spaces; braces of nested
  // values stand deeper and do not match.
  const size_t rowEnd =
      rowAt == std::string::npos ? rowAt : textOfSheet.find("\n  }", rowAt + rowStart.size());
  const std::string cellStart = "\n    " + Json(column).dump() + ": ";
  // The search starts one character early, at the newline that ends rowStart, because cellStart
  // begins with that newline. Without the - 1 the first cell of a row would not be found.
  size_t cellAt =
      rowAt == std::string::npos ? rowAt : textOfSheet.find(cellStart, rowAt + rowStart.size() - 1);
  // A match behind rowEnd belongs to a later row that has the same column, so it counts as not
  // found.
  if (rowEnd == std::string::npos || cellAt == std::string::npos || cellAt > rowEnd) {
    err << "halvane-maps: " << sheetFile.string() << " has no cell " << row << "/" << column << "\n";
    return 1;
  }
  cellAt += cellStart.size();
  // The value runs to the end of its line, less the comma that separates it from the next cell:
  // for "Var_5": "abc", only "abc" with its quotes is replaced. A newline is sure to follow,
  // because rowEnd was found behind this cell.
  size_t cellEnd = textOfSheet.find('\n', cellAt);
  if (cellEnd > cellAt && textOfSheet[cellEnd - 1] == ',') --cellEnd;
  textOfSheet.replace(cellAt, cellEnd - cellAt, Json(text).dump());
  platform::FileStatus written = platform::AtomicFile::Write(sheetFile, textOfSheet);
  if (!written) {
    err << "halvane-maps: " << sheetFile.string() << ": " << written.message() << "\n";
    return 1;
  }
  out << "halvane-maps: " << row << "/" << column << " of " << sheetFile.string() << " holds room " << name
      << "\n";
  return 0;
}

// The parameters the game reads as numbers: a text there that does not convert would leave the
// reading object at its default in play, so the check names it instead.
enum class ValueForm { Integer, Decimal, Vector };

// Decides which parameters Check tests as numbers. A key not listed gives nullopt and its text is
// accepted as it is, so a new numeric parameter has to be added here to be checked.
std::optional<ValueForm> FormOf(Key key) {
  switch (key) {
    case Key::Map_Object_Hero_In_Direction:
    case Key::Map_Object_Hero_In_PosType:
    case Key::Map_Object_Hero_In_SpawnIndex:
    case Key::Stage_Load_ID:
    case Key::Stage_Load_Direction:
    case Key::Stage_Load_MapIndex:
    case Key::Stage_Load_Type:
    case Key::MobSpawn_LV:
    case Key::MobSpawn_AtkType:
    case Key::MobSpawn_Spawn_KillCount:
    case Key::MobSpawn_Spawn_Delay:
    case Key::MobSpawn_MovePath:
    case Key::MobSpawn_SpawnDB_KEY_LV:
    case Key::MobSpawn_SpawnDB_LV:
    case Key::MobSpawn_Floor:
    case Key::HeroSpawn_SpawnDB_KeyIndex:
    case Key::Map_Object_Side_Object_BGIndex:
    case Key::Map_Object_SpearField_0_Start_Type:
    case Key::Map_Object_AreaAttack_0_Direction:
    case Key::Map_Object_AreaAttack_0_Targeting_Type:
    case Key::Map_Object_AreaAttack_0_Attack_Type:
    case Key::Map_Object_AreaAttack_0_Trigger_Type:
    case Key::Map_Object_FloorSawBlade_0_Start_Type:
    case Key::Map_Object_FieldCrowdControl_0_Start_Type:
    case Key::Map_Object_MobSpawnChance_Spawn_Range:
    case Key::Map_Object_NPC_SelectShot_Count:
    case Key::Map_Object_NPC_SelectShot_Before_Count:
    case Key::Map_Object_NPC_SelectShot_Gimmick:
    case Key::RoomObject_Index:
    case Key::RoomObject_StepNumber:
    case Key::RoomObject_ColliderType:
    case Key::RoomObject_ColliderDirection:
    case Key::RoomPassage_Level:
    case Key::RoomPassage_Opened:
    case Key::RoomPassage_Closed:
      return ValueForm::Integer;
    case Key::MobSpawn_Spawn_Chance:
    case Key::MobSpawn_RespawnTime:
    case Key::Map_Object_SpearField_0_Start_Delay:
    case Key::Map_Object_SpearField_0_Change_Delay_0_to_1:
    case Key::Map_Object_SpearField_0_Change_Delay_1_to_0:
    case Key::Map_Object_SpearField_0_Damage:
    case Key::Map_Object_SpearField_0_Damage_Interval:
    case Key::Map_Object_AreaAttack_0_Damage:
    case Key::Map_Object_AreaAttack_0_Damage_Interval:
    case Key::Map_Object_AreaAttack_0_Attack_Cooldown:
    case Key::Map_Object_AreaAttack_0_Rotate_Time:
    case Key::Map_Object_AreaAttack_0_Rotate_Angle:
    // Names alone do not settle the form: this direction is a decimal, while
    // AreaAttack_0_Direction above is an integer.
    case Key::Map_Object_FloorSawBlade_0_Direction:
    case Key::Map_Object_FloorSawBlade_0_Distance:
    case Key::Map_Object_FloorSawBlade_0_Start_Delay:
    case Key::Map_Object_FloorSawBlade_0_Change_Delay_0_to_1:
    case Key::Map_Object_FloorSawBlade_0_Change_Delay_1_to_0:
    case Key::Map_Object_FloorSawBlade_0_Change_Speed_0_to_1:
    case Key::Map_Object_FloorSawBlade_0_Change_Speed_1_to_0:
    case Key::Map_Object_FloorSawBlade_0_Damage:
    case Key::Map_Object_FloorSawBlade_0_Damage_Interval:
    case Key::Map_Object_FieldCrowdControl_0_Start_Delay:
    case Key::Map_Object_FieldCrowdControl_0_Change_Delay_0_to_1:
    case Key::Map_Object_FieldCrowdControl_0_Change_Delay_1_to_0:
    case Key::Map_Object_FieldCrowdControl_0_Effect_CheckType:
      return ValueForm::Decimal;
    case Key::Map_Object_AreaAttack_0_Detection_Center:
    case Key::Map_Object_AreaAttack_0_Detection_Size:
    case Key::Map_Object_MobSpawnChance_Detection_Range:
    case Key::RoomObject_ColliderSize:
      return ValueForm::Vector;
    default:
      return std::nullopt;
  }
}

// Spaces and tabs around the number are ignored: " 1.5 " has its first other character at 1 and
// its last at 3, so 3 characters remain, "1.5". Blank text fails before the substr, and infinity
// and NaN fail at the end.
bool IsDecimal(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const std::optional<float> value = base::ParseFloat(text);
  return value && std::isfinite(*value);
}

bool HasForm(ValueForm form, const std::string& text) {
  switch (form) {
    case ValueForm::Integer:
      return base::ParseInt32(text).has_value();
    case ValueForm::Decimal:
      return IsDecimal(text);
    case ValueForm::Vector: {
      // "1, 2,3" passes, since IsDecimal ignores the space, while "1,2" fails for having two
      // pieces.
      const std::vector<std::string> pieces = TileProperty_Component::Split(text, ',');
      return pieces.size() == 3 && std::all_of(pieces.begin(), pieces.end(), IsDecimal);
    }
  }
  return false;
}

// Every number-valued parameter of a tile converts; each one that does not is named with its
// room and cell.
bool CheckParameterValues(TileProperty_Component& tile, const std::string& room, std::ostream& err) {
  // Goes on after a bad value so that the others are named as well. The caller must have set GridX
  // and GridY, because the message takes the cell from them.
  bool ok = true;
  for (const auto& [key, text] : tile.GetDictionary()) {
    const std::optional<ValueForm> form = FormOf(key);
    if (!form || HasForm(*form, text)) continue;
    const char* expected = *form == ValueForm::Integer   ? "an integer"
                           : *form == ValueForm::Decimal ? "a decimal"
                                                         : "three decimals x,y,z";
    err << "halvane-maps: " << room << " (" << tile.GridX << ", " << tile.GridY << "): parameter "
        << EnumToString(key) << " (" << static_cast<int32_t>(key) << ") is \"" << text << "\", not "
        << expected << "\n";
    ok = false;
  }
  return ok;
}

// Checks the tile set first and then tile by tile, collecting failures in ok so that one run
// reports as much as it can. Floor files are read and their keys tested by ReadAuthored, but no
// floor is laid out here.
int Check(const Options& options, std::ostream& out, std::ostream& err) {
  const fs::path maps = options.Get("--maps"), sheets = options.Get("--sheets");
  if (maps.empty() || sheets.empty()) {
    err << kUsage;
    return 2;
  }
  std::optional<Authored> authored = ReadAuthored(maps, err);
  if (!authored) return 1;
  Session session(err);
  if (!LoadContentFor(session, options, maps) || !session.LoadSheets(sheets)) return 1;
  bool ok = session.serializer->ValidateTileset();
  if (!ok) err << "halvane-maps: the tile set disagrees with the Map_Object rows\n";
  size_t tiles = 0;
  for (const auto& [name, json] : authored->rooms) {
    std::string error;
    engine::Tilemap* tilemap = LayOutRoom(json, name, session.tileset, nullptr, &error);
    if (!tilemap) {
      err << "halvane-maps: " << error << "\n";
      ok = false;
      continue;
    }
    session.Track(tilemap->gameObject());
    for (int32_t y = tilemap->minY(); y <= tilemap->maxY(); ++y) {
      for (int32_t x = tilemap->minX(); x <= tilemap->maxX(); ++x) {
        engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
        auto* tile = object ? object->GetComponent<TileProperty_Component>() : nullptr;
        // Tiles without a property component have nothing to validate and are left out of the
        // count printed at the end.
        if (!tile) continue;
        // The position must be stored before the two checks, since CheckParameterValues prints it.
        tile->GridX = x;
        tile->GridY = y;
        ++tiles;
        if (!session.serializer->ValidateTileProperty(*tile, name)) ok = false;
        if (!CheckParameterValues(*tile, name, err)) ok = false;
      }
    }
  }
  if (!ok) return 1;
  out << "halvane-maps: tile set good, " << tiles << " tiles in " << authored->rooms.size()
      << " rooms good\n";
  return 0;
}

// Needs no session, as it only decodes records. A file that is no floor record is reported and the
// rest are still printed. A folder without .byte files prints nothing and succeeds.
int Summary(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.positional.size() != 1) {
    err << kUsage;
    return 2;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(options.positional[0], ec))
    if (entry.is_regular_file() && entry.path().extension() == ".byte") files.push_back(entry.path());
  // The listing stores its error in ec instead of throwing, so a folder that cannot be opened
  // shows up here and not as an empty list.
  if (ec) {
    err << "halvane-maps: " << options.positional[0] << ": " << ec.message() << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& file : files) {
    std::optional<std::string> bytes = ReadText(file);
    std::optional<MSP_PackageData_FloorMapData> floor = bytes ? DecodeFloor(*bytes) : std::nullopt;
    if (!floor) {
      err << "halvane-maps: " << file.string() << " is not a floor record\n";
      ok = false;
      continue;
    }
    out << TileMapSerializer::FloorSummary(file.stem().string(), *floor);
  }
  return ok ? 0 : 1;
}

// Prints a record as JSON without a session or any content. A floor comes out with its rooms'
// places in "rooms", in the form LayOutFloor reads, and each room's own JSON in "roomData".
int Dump(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.positional.size() != 1) {
    err << kUsage;
    return 2;
  }
  std::optional<std::string> bytes = ReadText(options.positional[0]);
  if (!bytes) {
    err << "halvane-maps: " << options.positional[0] << " cannot be read\n";
    return 1;
  }
  // A floor record is an array of 4, a room one of 12: try the floor first.
  if (std::optional<MSP_PackageData_FloorMapData> floor = DecodeFloor(*bytes); floor && floor->data) {
    Json json = Json::object();
    json["floor"] = fs::path(options.positional[0]).stem().string();
    json["background"] = floor->floorBG.str();
    json["firstRoom"] = floor->firstRoomKey.str();
    Json rooms = Json::array();
    Json data = Json::object();
    if (floor->minimapRoom) {
      const serialization::StringGrid& grid = *floor->minimapRoom;
      for (int32_t line = 0; line < grid.cols; ++line) {
        for (int32_t slot = 0; slot < grid.rows; ++slot) {
          const base::Text& name = grid.At(slot, line);
          if (name.empty()) continue;
          rooms.push_back({{"room", name.str()}, {"x", (slot - 1) * 21}, {"z", line * 27}});
        }
      }
    }
    for (const auto& [name, room] : *floor->data)
      if (room) data[name] = DumpRoom(*room);
    json["rooms"] = rooms;
    json["roomData"] = data;
    out << json.dump(2) << "\n";
    return 0;
  }
  RecordPtr<MSP_TileDataSet> room = DecodeRoom(*bytes);
  if (!room) {
    err << "halvane-maps: " << options.positional[0] << " is neither a room nor a floor record\n";
    return 1;
  }
  out << DumpRoom(*room).dump(2) << "\n";
  return 0;
}

// A room for compare: an authored room laid out, or a record applied.
engine::Tilemap* CompareSide(Session& session, const fs::path& file, std::ostream& err) {
  std::optional<std::string> text = ReadText(file);
  if (!text) {
    err << "halvane-maps: " << file.string() << " cannot be read\n";
    return nullptr;
  }
  const std::string name = file.stem().string();
  // The extension picks the path: .json is an authored room, and anything else is decoded as a
  // record. Both end as a tile map, so Compare looks at laid-out results and not at file contents.
  if (file.extension() == ".json") {
    std::optional<Json> json = ReadJson(file, err);
    if (!json) return nullptr;
    std::string error;
    engine::Tilemap* tilemap = LayOutRoom(*json, name, session.tileset, nullptr, &error);
    if (!tilemap) err << "halvane-maps: " << error << "\n";
    if (tilemap) session.Track(tilemap->gameObject());
    return tilemap;
  }
  RecordPtr<MSP_TileDataSet> room = DecodeRoom(*text);
  if (!room) {
    err << "halvane-maps: " << file.string() << " is not a room record\n";
    return nullptr;
  }
  engine::Tilemap* tilemap = LayOutRecord(room, name, session.tileset, *session.serializer);
  if (tilemap) session.Track(tilemap->gameObject());
  return tilemap;
}

// The first place two rooms differ, in the order a reader would look: the bounds, the cell
// size, the background, then cell by cell (rows from the bottom, columns from the left) the tile,
// its object and the object's parameters. None when they agree in all of these.
std::optional<std::string> FirstDifference(engine::Tilemap& a, engine::Tilemap& b) {
  auto pair = [](auto x, auto y) {
    return "(" + base::Format("{0}", x) + ", " + base::Format("{0}", y) + ")";
  };
  // Besides reporting, this guards the loop below, which walks the bounds of a and reads b at the
  // same coordinates.
  if (a.minX() != b.minX() || a.maxX() != b.maxX() || a.minY() != b.minY() || a.maxY() != b.maxY())
    return "bounds " + pair(a.minX(), a.maxX()) + " x " + pair(a.minY(), a.maxY()) + " - " +
           pair(b.minX(), b.maxX()) + " x " + pair(b.minY(), b.maxY());
  if (a.cellSize().x != b.cellSize().x || a.cellSize().y != b.cellSize().y)
    return "cell size " + pair(a.cellSize().x, a.cellSize().y) + " - " + pair(b.cellSize().x, b.cellSize().y);
  // A missing property component or renderer counts as an empty background, so it equals a
  // renderer without a sprite.
  auto background = [](engine::Tilemap& map) -> std::string {
    auto* property = map.GetComponent<TileMapProperty_Component>();
    engine::SpriteRenderer* bg = property ? property->BG.Get() : nullptr;
    return bg ? bg->spriteName() : "";
  };
  if (background(a) != background(b)) return "background " + background(a) + " - " + background(b);
  for (int32_t y = a.minY(); y <= a.maxY(); ++y) {
    for (int32_t x = a.minX(); x <= a.maxX(); ++x) {
      const std::string at = "cell " + pair(x, y) + ": ";
      const uint32_t wordA = a.GetTileWord(x, y), wordB = b.GetTileWord(x, y);
      auto tile = [](uint32_t word) {
        return word == engine::TileWord::kEmpty ? std::string("none")
                                                : base::Format("{0}", engine::TileWord::IdOf(word));
      };
      if (tile(wordA) != tile(wordB)) return at + "tile " + tile(wordA) + " - " + tile(wordB);
      engine::GameObject* objectA = a.GetInstantiatedObject(x, y);
      engine::GameObject* objectB = b.GetInstantiatedObject(x, y);
      auto* propertyA = objectA ? objectA->GetComponent<TileProperty_Component>() : nullptr;
      auto* propertyB = objectB ? objectB->GetComponent<TileProperty_Component>() : nullptr;
      // After this test either both properties exist or neither does, so checking propertyA alone
      // is enough before propertyB is used.
      if ((propertyA == nullptr) != (propertyB == nullptr))
        return at + (propertyA ? "a tile object - none" : "none - a tile object");
      if (!propertyA) continue;
      const TileProperty_Component::ParamDict& first = propertyA->GetDictionary();
      const TileProperty_Component::ParamDict& second = propertyB->GetDictionary();
      // A present value is put in quotes and a missing one is not, so an empty text, shown as "",
      // differs from absent.
      auto value = [](const TileProperty_Component::ParamDict& d, Key key) {
        const auto it = d.find(key);
        return it == d.end() ? std::string("absent") : "\"" + it->second + "\"";
      };
      // The union of both key sets: the keys of the first map, then those found only in the
      // second. With the first map's keys alone, a parameter added on the other side would go
      // unnoticed.
      std::vector<Key> keys;
      for (const auto& [key, text] : first) keys.push_back(key);
      for (const auto& [key, text] : second)
        if (first.count(key) == 0) keys.push_back(key);
      for (Key key : keys)
        if (value(first, key) != value(second, key))
          return at + "parameter " + std::string(EnumToString(key)) + " " + value(first, key) + " - " +
                 value(second, key);
    }
  }
  return std::nullopt;
}

// Needs templates and the tile set but loads no sheets. Without --maps the maps folder is taken
// from the first file's path, two levels up, as in Room.
int Compare(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.positional.size() != 2) {
    err << kUsage;
    return 2;
  }
  const fs::path a = options.positional[0], b = options.positional[1];
  const fs::path maps = options.Get("--maps").empty() ? fs::absolute(a).parent_path().parent_path()
                                                      : fs::path(options.Get("--maps"));
  Session session(err);
  if (!LoadContentFor(session, options, maps)) return 1;
  // Both sides are laid out before either is tested, so one run reports the errors of both files.
  engine::Tilemap* first = CompareSide(session, a, err);
  engine::Tilemap* second = CompareSide(session, b, err);
  if (!first || !second) return 1;
  if (const std::optional<std::string> difference = FirstDifference(*first, *second)) {
    err << "halvane-maps: " << a.string() << " and " << b.string() << " differ: " << *difference << "\n";
    return 1;
  }
  // The second stage: the serializer compares the tile objects in its own way, which goes beyond
  // FirstDifference. It takes its two maps from these fields, so they must be set before the call.
  session.serializer->tilemap_testPrefab = first;
  session.serializer->tilemap_testCompare = second;
  if (!session.serializer->ValidateTileMapPrefab()) {
    err << "halvane-maps: " << a.string() << " and " << b.string()
        << " differ in their tile objects (the log names them)\n";
    return 1;
  }
  out << "halvane-maps: " << a.string() << " and " << b.string() << " agree\n";
  return 0;
}

// Exports one monster list for each authored room. As in Build, lists are gathered in memory and
// written only if no room failed.
int Monsters(const Options& options, std::ostream& out, std::ostream& err) {
  const fs::path maps = options.Get("--maps"), sheets = options.Get("--sheets"),
                 outDir = options.Get("--out");
  if (maps.empty() || sheets.empty() || outDir.empty()) {
    err << kUsage;
    return 2;
  }
  std::optional<Authored> authored = ReadAuthored(maps, err);
  if (!authored) return 1;
  Session session(err);
  if (!LoadContentFor(session, options, maps) || !session.LoadSheets(sheets)) return 1;
  // A room of a floor reads its floor's row unless --row names one.
  std::map<std::string, std::string> rowOf;
  for (const auto& [key, floor] : authored->floors) {
    // Example: MapData_Chapter1_Stage2_Floor_3 loses its 8-character prefix, then everything from
    // "_Floor_" on, and gives the row Chapter1_Stage2_MapTool_Mob. Floors of one stage therefore
    // share a row. ReadAuthored has already checked the key's form, so the cuts find what they
    // expect.
    std::string stage = key.substr(std::string_view("MapData_").size());
    stage = stage.substr(0, stage.find("_Floor_"));
    // emplace keeps an existing entry, so a room used by several floors gets the row of the first
    // one in file order.
    for (const Json& entry : floor.value("rooms", Json::array()))
      rowOf.emplace(entry.value("room", std::string()), stage + "_MapTool_Mob");
  }
  std::vector<std::pair<fs::path, std::string>> files;
  bool ok = true;
  for (const auto& [name, json] : authored->rooms) {
    std::string error;
    engine::Tilemap* tilemap = LayOutRoom(json, name, session.tileset, nullptr, &error);
    if (!tilemap) {
      err << "halvane-maps: " << error << "\n";
      ok = false;
      continue;
    }
    session.Track(tilemap->gameObject());
    // --row applies to all rooms and wins over the floor's row. A room that no floor uses passes
    // an empty row name on to the serializer.
    std::string row = options.Get("--row");
    if (row.empty() && rowOf.count(name)) row = rowOf[name];
    RecordPtr<MSP_TileMonsterDataSet> list = session.serializer->ConvertMapToMonsterData(tilemap, row);
    if (!list) {
      err << "halvane-maps: the monsters of room " << name << " do not export\n";
      ok = false;
      continue;
    }
    // The list is stored as Base64 text whatever the room is called, unlike the room files of
    // Build.
    files.emplace_back(outDir / (name + ".byte"), base::Base64Encode(serialization::Encode(*list)));
  }
  if (!ok) return 1;
  for (const auto& [path, text] : files) {
    platform::FileStatus written = platform::AtomicFile::Write(path, text);
    if (!written) {
      err << "halvane-maps: " << path.string() << ": " << written.message() << "\n";
      return 1;
    }
  }
  out << "halvane-maps: " << files.size() << " monster lists\n";
  return 0;
}

}  // namespace

// args holds the arguments without the program name, so args[0] is the command. A missing or
// unknown command, or an option without its value, gives 2 before any file is read.
int RunMapsTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  std::optional<Options> options = Parse(args, err);
  if (!options) return 2;
  const std::string& command = args[0];
  if (command == "build") return Build(*options, out, err);
  if (command == "room") return Room(*options, out, err);
  if (command == "check") return Check(*options, out, err);
  if (command == "summary") return Summary(*options, out, err);
  if (command == "dump") return Dump(*options, out, err);
  if (command == "compare") return Compare(*options, out, err);
  if (command == "monsters") return Monsters(*options, out, err);
  err << kUsage;
  return 2;
}

}  // namespace halvane::maps
