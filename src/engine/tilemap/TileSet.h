#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The tiles a tile map paints with: each tile id names the object template placed on a cell
// painted with it, or none for a plain tile, and how its cell looks in a view without pictures
// (ground one walks on, a wall one cannot, a floor that hurts). Loaded from
// content/tiles/<name>.json:
//   {"name": "DungeonTiles", "tiles": [{"id": 29, "look": "floor"},
//                                      {"id": 3, "template": "MapObject/Exit"},
//                                      {"id": 21, "template": "MapObject/Wall", "look": "wall"}]}
class TileSet {
 public:
  enum class Look : uint8_t { None, Floor, Wall, Hazard };

  std::string Name;

  // The template path of a tile id, or nothing when the id has none or the set lacks it.
  const std::string* GetTemplate(uint16_t id) const;
  bool Contains(uint16_t id) const { return tiles_.count(id) != 0; }
  size_t Count() const { return tiles_.size(); }
  // Adds or replaces a tile; an empty path is a plain tile.
  void SetTile(uint16_t id, std::string templatePath = {});
  const std::map<uint16_t, std::string>& Tiles() const { return tiles_; }
  // How a tile id's cell looks; None when the set does not say (or lacks the id).
  Look GetLook(uint16_t id) const;
  void SetLook(uint16_t id, Look look);
  // The look a word names ("floor", "wall", "hazard"); none for any other word.
  static std::optional<Look> LookNamed(std::string_view word);

  // Malformed text, a duplicate id or an id outside 0-65534 refuses the set with a log line
  // naming source.
  static std::optional<TileSet> FromJson(std::string_view json, std::string_view source = "tile set");
  static std::shared_ptr<const TileSet> LoadFile(const std::string& path);

 private:
  std::map<uint16_t, std::string> tiles_;
  std::map<uint16_t, Look> looks_;
};

}  // namespace engine
