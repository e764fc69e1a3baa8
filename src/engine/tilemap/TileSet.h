#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The tiles a tile map paints with: each tile id names the object template placed on a cell
// painted with it, or none for a plain tile. Loaded from content/tiles/<name>.json:
//   {"name": "DungeonTiles", "tiles": [{"id": 29}, {"id": 3, "template": "MapObject/Exit"}]}
class TileSet {
 public:
  std::string Name;

  // The template path of a tile id, or nothing when the id has none or the set lacks it.
  const std::string* GetTemplate(uint16_t id) const;
  bool Contains(uint16_t id) const { return tiles_.count(id) != 0; }
  size_t Count() const { return tiles_.size(); }
  // Adds or replaces a tile; an empty path is a plain tile.
  void SetTile(uint16_t id, std::string templatePath = {});
  const std::map<uint16_t, std::string>& Tiles() const { return tiles_; }

  // Malformed text, a duplicate id or an id outside 0-65534 refuses the set with a log line
  // naming source.
  static std::optional<TileSet> FromJson(std::string_view json, std::string_view source = "tile set");
  static std::shared_ptr<const TileSet> LoadFile(const std::string& path);

 private:
  std::map<uint16_t, std::string> tiles_;
};

}  // namespace engine
