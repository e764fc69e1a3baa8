/*
 * Turns a tile map's painted cells into coloured quads in target pixels and hands the same quads
 * out again while nothing they came from has changed. Of finds the map's entry, StillHolds
 * compares what the entry recorded with the map and view as they are now, and on a difference
 * Build records and places everything anew. Whatever Build reads has to be recorded and compared
 * as well, or stale quads would be returned. DropUnused goes by the frame number that Of stamps,
 * so both need the same frame count.
 */
#include "window/TileQuads.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/tilemap/TileWord.h"
#include "engine/tilemap/Tilemap.h"
#include "window/FrameDrawer.h"

namespace platform {

using base::Color;
using base::Vector2;
using base::Vector3;

// A map met for the first time gets an entry with keepable false, so it fails the test and is
// built. The same goes for the call after one without a view.
const std::vector<TileQuads::Quad>& TileQuads::Of(const engine::Tilemap& map,
                                                  const std::optional<ViewKey>& view, const Project& project,
                                                  int64_t frame) {
  Kept& kept = kept_[&map];
  kept.usedInFrame = frame;
  if (StillHolds(kept, map, view)) return kept.quads;
  // The clock is read before the corners are placed: a pose moved from here on is newer than it.
  kept.poseClock = engine::Transform::PoseClock();
  Build(kept, map, project);
  kept.keepable = view.has_value();
  if (view) kept.view = *view;
  return kept.quads;
}

// An entry last used in frame 10 survives calls for frames 11 and 12 and goes at 13.
void TileQuads::DropUnused(int64_t frame) {
  std::erase_if(kept_, [frame](const auto& entry) { return frame - entry.second.usedInFrame > 2; });
}

bool TileQuads::StillHolds(const Kept& kept, const engine::Tilemap& map,
                           const std::optional<ViewKey>& view) const {
  // The bounds must match before the walk below, which steps through words by position and would
  // run past its end on a larger map.
  if (!kept.keepable || !view || kept.view != *view || kept.instanceId != map.GetInstanceID() ||
      kept.tileset != map.tileset.get() || kept.minX != map.minX() || kept.minY != map.minY() ||
      kept.maxX != map.maxX() || kept.maxY != map.maxY() || kept.cellX != map.cellSize().x ||
      kept.cellY != map.cellSize().y || !map.transform()->PoseUnchangedSince(kept.poseClock))
    return false;
  size_t i = 0;
  for (int32_t y = map.minY(); y <= map.maxY(); ++y)
    for (int32_t x = map.minX(); x <= map.maxX(); ++x)
      if (kept.words[i++] != map.GetTileWord(x, y)) return false;
  // An equal tile set pointer does not say that its looks are equal, so each recorded id is looked
  // up again.
  for (const auto& [id, look] : kept.looks)
    if ((map.tileset ? map.tileset->GetLook(id) : engine::TileSet::Look::None) != look) return false;
  return true;
}

void TileQuads::Build(Kept& kept, const engine::Tilemap& map, const Project& project) {
  kept.instanceId = map.GetInstanceID();
  kept.tileset = map.tileset.get();
  kept.minX = map.minX(), kept.minY = map.minY(), kept.maxX = map.maxX(), kept.maxY = map.maxY();
  kept.cellX = map.cellSize().x, kept.cellY = map.cellSize().y;
  kept.words.clear();
  kept.looks.clear();
  kept.quads.clear();
  const Vector2 cell = map.cellSize();
  const engine::Transform* t = map.transform();
  for (int32_t y = map.minY(); y <= map.maxY(); ++y) {
    for (int32_t x = map.minX(); x <= map.maxX(); ++x) {
      const uint32_t word = map.GetTileWord(x, y);
      // Empty cells are recorded too, ahead of the skips: StillHolds expects one word per cell in
      // this order.
      kept.words.push_back(word);
      const uint16_t id = engine::TileWord::IdOf(word);
      if (word == engine::TileWord::kEmpty || id == engine::TileWord::kNoTile) continue;
      // Cells are centred on whole multiples of their size: with a width of 2, cell x = 3 runs
      // from 5 to 7.
      const float left = cell.x * (static_cast<float>(x) - 0.5f),
                  bottom = cell.y * (static_cast<float>(y) - 0.5f);
      const Vector3 corners[4] = {{left, bottom, 0},
                                  {left + cell.x, bottom, 0},
                                  {left + cell.x, bottom + cell.y, 0},
                                  {left, bottom + cell.y, 0}};
      Quad quad{};
      bool seen = true;
      for (int i = 0; i < 4; ++i) {
        const std::optional<Vector3> p = project(t->TransformPoint(corners[i]));
        if (!p) seen = false;
        if (p) quad.xy[2 * i] = p->x, quad.xy[2 * i + 1] = p->y;
      }
      // One corner without a projection drops the whole cell. Its look may go unrecorded, since
      // under the same view and pose the cell stays dropped.
      if (!seen) continue;
      const engine::TileSet::Look look = map.tileset ? map.tileset->GetLook(id) : engine::TileSet::Look::None;
      if (std::none_of(kept.looks.begin(), kept.looks.end(),
                       [id](const auto& known) { return known.first == id; }))
        kept.looks.emplace_back(id, look);
      if (look == engine::TileSet::Look::None) {
        quad.colour = TileColor(id);
        kept.quads.push_back(quad);
        continue;
      }
      const Color colour = TileLookColor(look, x, y);
      if (look != engine::TileSet::Look::Wall) {
        quad.colour = colour;
        kept.quads.push_back(quad);
        continue;
      }
      // A wall: its dark edge round the cell, its lighter top inset, so a run of walls reads as a
      // raised rim the figures cannot cross.
      quad.colour = Color(colour.r * 0.45f, colour.g * 0.45f, colour.b * 0.45f, 1);
      kept.quads.push_back(quad);
      // The midpoint of two opposite corners is the centre the top shrinks towards: a side from 0
      // to 100 leaves a top from 11 to 89.
      const float cx = (quad.xy[0] + quad.xy[4]) / 2, cy = (quad.xy[1] + quad.xy[5]) / 2;
      Quad top{};
      for (int i = 0; i < 4; ++i) {
        top.xy[2 * i] = cx + (quad.xy[2 * i] - cx) * 0.78f;
        top.xy[2 * i + 1] = cy + (quad.xy[2 * i + 1] - cy) * 0.78f;
      }
      top.colour = colour;
      kept.quads.push_back(top);
    }
  }
}

}  // namespace platform
