/*
 * Turns a tile set's JSON text into two maps, tile id to template path and tile id to look, and
 * answers lookups from them. LoadFile reads the whole file and hands its text to FromJson, which
 * fills a local set entry by entry and returns it only once the whole list has passed, so a caller
 * gets a complete set or nothing.
 */
#include "engine/tilemap/TileSet.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

namespace engine {

const std::string* TileSet::GetTemplate(uint16_t id) const {
  // An unknown id and a plain tile (stored with an empty path) both give null; Contains tells them
  // apart.
  auto it = tiles_.find(id);
  return it == tiles_.end() || it->second.empty() ? nullptr : &it->second;
}

void TileSet::SetTile(uint16_t id, std::string templatePath) { tiles_[id] = std::move(templatePath); }

TileSet::Look TileSet::GetLook(uint16_t id) const {
  auto it = looks_.find(id);
  return it == looks_.end() ? Look::None : it->second;
}

void TileSet::SetLook(uint16_t id, Look look) {
  // None is kept as the absence of an entry, so a cleared look and one never set read the same.
  if (look == Look::None)
    looks_.erase(id);
  else
    looks_[id] = look;
}

std::optional<TileSet::Look> TileSet::LookNamed(std::string_view word) {
  if (word == "floor") return Look::Floor;
  if (word == "wall") return Look::Wall;
  if (word == "hazard") return Look::Hazard;
  return std::nullopt;
}

std::optional<TileSet> TileSet::FromJson(std::string_view json, std::string_view source) {
  auto fail = [&](const std::string& why) -> std::optional<TileSet> {
    WriteLog(LogLevel::Error, "TileSet " + std::string(source) + ": " + why);
    return std::nullopt;
  };
  // The false turns parse exceptions off: malformed text comes back as a discarded value, tested
  // next.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  TileSet set;
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) return fail("name is not text");
    set.Name = it->get<std::string>();
  }
  const auto tiles = doc.find("tiles");
  if (tiles == doc.end() || !tiles->is_array()) return fail("no tiles list");
  for (const auto& tile : *tiles) {
    if (!tile.is_object()) return fail("a tile is not an object");
    const auto id = tile.find("id");
    if (id == tile.end() || !id->is_number_integer()) return fail("a tile has no integer id");
    const int64_t value = id->get<int64_t>();
    // Tested at 64 bits, before the casts below: 65536 cast to uint16_t would pass as id 0. 65535
    // is refused because it is TileWord::kNoTile.
    if (value < 0 || value >= 0xFFFF) return fail("tile id " + std::to_string(value) + " out of range");
    std::string path;
    if (auto t = tile.find("template"); t != tile.end() && !t->is_null()) {
      if (!t->is_string()) return fail("tile " + std::to_string(value) + ": template is not text");
      path = t->get<std::string>();
    }
    // This must come before SetTile, which would silently replace the earlier entry.
    if (set.Contains(static_cast<uint16_t>(value)))
      return fail("tile id " + std::to_string(value) + " twice");
    set.SetTile(static_cast<uint16_t>(value), std::move(path));
    if (auto l = tile.find("look"); l != tile.end() && !l->is_null()) {
      // A look that is not text ends in the same refusal as an unknown word.
      const std::optional<Look> look = l->is_string() ? LookNamed(l->get<std::string>()) : std::nullopt;
      if (!look) return fail("tile " + std::to_string(value) + ": look is not one of floor, wall, hazard");
      set.SetLook(static_cast<uint16_t>(value), *look);
    }
  }
  return set;
}

std::shared_ptr<const TileSet> TileSet::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    WriteLog(LogLevel::Error, "TileSet: cannot read " + path);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto set = FromJson(text.str(), path);
  if (!set) return nullptr;
  return std::make_shared<const TileSet>(std::move(*set));
}

}  // namespace engine
