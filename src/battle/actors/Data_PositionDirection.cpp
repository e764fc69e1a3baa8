/*
 * Converts a placement grid to JSON text and back for the launch call. Writing walks shots and
 * bullets into nested arrays of objects; reading checks size, depth and shape in that order before
 * filling a new grid. Both directions share one table of field names, and the guide eraser is
 * never written, so it is empty after a read.
 */
#include "battle/actors/Data_PositionDirection.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace halvane {

namespace {

nlohmann::json V3(const base::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Writes out only once all three components have passed, so a refused vector leaves it untouched.
bool ReadV3(const nlohmann::json& j, base::Vector3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& c : j) {
    if (!c.is_number()) return false;
    // A number beyond float range would turn into an infinity on the way in.
    const double value = c.get<double>();
    // The limit lies a little under the largest float, about 3.4e38, so 3.2e38 is refused as well.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e38) return false;
  }
  out = base::Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  return true;
}

// The order must match both the indexes used in writing and the pointer array used in reading;
// swapping two names in one place only would exchange their vectors.
constexpr const char* kFields[] = {"shotPosition", "shotRotation", "bulletPosition", "bulletDirection",
                                   "targetPos"};

}  // namespace

std::string WritePlacementGrid(const PlacementGrid& grid) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& shot : grid) {
    nlohmann::json row = nlohmann::json::array();
    for (const auto& p : shot) {
      row.push_back({{kFields[0], V3(p.shotPosition)},
                     {kFields[1], V3(p.shotRotation)},
                     {kFields[2], V3(p.bulletPosition)},
                     {kFields[3], V3(p.bulletDirection)},
                     {kFields[4], V3(p.targetPos)}});
    }
    rows.push_back(std::move(row));
  }
  // A NaN or infinite component is dumped as null, which ReadV3 then refuses, so such a grid does
  // not read back.
  return rows.dump();
}

std::optional<PlacementGrid> ReadPlacementGrid(std::string_view text) {
  if (text.size() > kMaxGridText) return std::nullopt;
  // The grid nests four deep (rows, placements, fields, numbers); deeper text is refused
  // while it is parsed, before anything is built from it.
  constexpr int kMaxDepth = 4;
  // Returning false from the callback merely drops values, so this flag is what turns excess depth
  // into a refusal of the whole text. Depth counts from 0: the number arrays open at 3, and
  // anything opening at 4 sets it.
  bool tooDeep = false;
  auto limit = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      tooDeep = true;
    return !tooDeep;
  };
  // The final false turns off exceptions; malformed text comes back as a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), limit, false);
  if (tooDeep || j.is_discarded() || !j.is_array()) return std::nullopt;
  PlacementGrid grid;
  size_t cells = 0;
  for (const auto& row : j) {
    if (!row.is_array()) return std::nullopt;
    std::vector<Data_PositionDirection> shot;
    for (const auto& cell : row) {
      // The count runs across all rows: cell 256 is accepted and cell 257 refuses the grid. Empty
      // rows add nothing to it and are kept.
      if (!cell.is_object() || ++cells > kMaxGridCells) return std::nullopt;
      Data_PositionDirection p;
      base::Vector3* out[] = {&p.shotPosition, &p.shotRotation, &p.bulletPosition, &p.bulletDirection,
                              &p.targetPos};
      for (size_t i = 0; i < 5; ++i) {
        auto it = cell.find(kFields[i]);
        if (it == cell.end() || !ReadV3(*it, *out[i])) return std::nullopt;
      }
      shot.push_back(std::move(p));
    }
    grid.push_back(std::move(shot));
  }
  return grid;
}

}  // namespace halvane
