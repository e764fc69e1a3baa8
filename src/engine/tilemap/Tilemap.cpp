/*
 * Keeps a bounded grid of cell words and, in a parallel array under the same index, the object
 * placed on each cell. SetBounds sizes both arrays and must succeed before a cell can be painted;
 * SetTileWord then stores a word and swaps the cell's object according to the tile set. Painting
 * does not touch the mesh, which changes only when RebuildMesh is called.
 */
#include "engine/tilemap/Tilemap.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace engine {

namespace {
void Refuse(const Tilemap& map, const std::string& why) {
  WriteLog(LogLevel::Error, "Tilemap " + map.name() + ": " + why);
}
}  // namespace

bool Tilemap::SetCellSize(float x, float y) {
  // The finite test is needed beside the sign test, since NaN compares false with everything and
  // would pass x <= 0.
  if (!std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0) {
    Refuse(*this, "cell size " + std::to_string(x) + " x " + std::to_string(y) + " refused");
    Empty();
    return false;
  }
  cellSize_ = {x, y};
  return true;
}

bool Tilemap::SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  // Widened before subtracting, as extreme int32 bounds would overflow. Both ends count: columns
  // -2 to 3 make a width of 6.
  const int64_t w = static_cast<int64_t>(maxX) - minX + 1;
  const int64_t h = static_cast<int64_t>(maxY) - minY + 1;
  if (w <= 0 || h <= 0 || w > kMaxCells || h > kMaxCells) {
    Refuse(*this, "bounds (" + std::to_string(minX) + ", " + std::to_string(minY) + ") - (" +
                      std::to_string(maxX) + ", " + std::to_string(maxY) + ") refused");
    Empty();
    return false;
  }
  // Must run before objects_ is reassigned, which drops the references needed to find the old
  // objects.
  DestroyObjects();
  minX_ = minX;
  minY_ = minY;
  maxX_ = maxX;
  maxY_ = maxY;
  width_ = static_cast<int32_t>(w);
  height_ = static_cast<int32_t>(h);
  words_.assign(static_cast<size_t>(w * h), TileWord::kEmpty);
  objects_.assign(words_.size(), {});
  return true;
}

void Tilemap::Empty() {
  DestroyObjects();
  // A maximum below the minimum, with zero width, makes InBounds false for every cell.
  minX_ = minY_ = 0;
  maxX_ = maxY_ = -1;
  width_ = height_ = 0;
  words_.clear();
  objects_.clear();
}

bool Tilemap::InBounds(int32_t x, int32_t y) const {
  return width_ > 0 && x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_;
}

size_t Tilemap::IndexOf(int32_t x, int32_t y) const {
  // Row by row from the minimum corner: with minX -2, minY 0 and width 6, cell (1, 2) is 2 * 6 + 3
  // = 15. The cell must be in bounds, which callers check first.
  return static_cast<size_t>(y - minY_) * static_cast<size_t>(width_) + static_cast<size_t>(x - minX_);
}

void Tilemap::DestroyObjects() {
  // With no current engine the references are only dropped and nothing is destroyed.
  Engine* engine = Engine::Current();
  for (Ref<GameObject>& object : objects_) {
    if (GameObject* o = object.Get(); o && engine && !o->IsDestroying()) engine->Destroy(o);
    object.Reset();
  }
}

void Tilemap::ClearAllTiles() {
  DestroyObjects();
  std::fill(words_.begin(), words_.end(), TileWord::kEmpty);
}

bool Tilemap::SetTileWord(int32_t x, int32_t y, uint32_t word) {
  if (!InBounds(x, y)) {
    Refuse(*this, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the bounds");
    return false;
  }
  const size_t index = IndexOf(x, y);
  words_[index] = word;
  // The old object goes even when the same word is painted again, so a repaint places a fresh one.
  if (GameObject* old = objects_[index].Get(); old && !old->IsDestroying()) Engine::Get().Destroy(old);
  objects_[index].Reset();

  const uint16_t id = TileWord::IdOf(word);
  if (id == TileWord::kNoTile) return true;
  if (!tileset || !tileset->Contains(id)) {
    // insert reports true only for an id not yet in the set, which limits the log to one line per
    // id however many cells use it.
    if (reportedMissing_.insert(id).second) {
      Refuse(*this, "tile id " + std::to_string(id) + " is not in tile set " +
                        (tileset ? "'" + tileset->Name + "'" : std::string("(none)")));
    }
    return true;
  }
  const std::string* path = tileset->GetTemplate(id);
  if (!path) return true;
  GameObject* object = Instantiate(*path, transform());
  if (!object) return true;  // Instantiate logged it
  // Local to the map's transform: with 2 x 2 cells, cell (3, -1) puts its object at (6, -2, 0).
  object->transform()->SetLocalPosition(
      Vector3(cellSize_.x * static_cast<float>(x), cellSize_.y * static_cast<float>(y), 0));
  objects_[index] = object;
  return true;
}

uint32_t Tilemap::GetTileWord(int32_t x, int32_t y) const {
  return InBounds(x, y) ? words_[IndexOf(x, y)] : TileWord::kEmpty;
}

GameObject* Tilemap::GetInstantiatedObject(int32_t x, int32_t y) const {
  if (!InBounds(x, y)) return nullptr;
  GameObject* o = objects_[IndexOf(x, y)].Get();
  return o && !o->IsDestroying() ? o : nullptr;
}

void Tilemap::RebuildMesh() {
  Mesh built;
  built.name = name();
  built.subMeshes.emplace_back();
  int32_t painted = 0;
  for (int32_t y = minY_; y <= maxY_ && width_ > 0; ++y) {
    for (int32_t x = minX_; x <= maxX_; ++x) {
      if (TileWord::IdOf(words_[IndexOf(x, y)]) == TileWord::kNoTile) continue;
      ++painted;
      // Half a cell back, so the quad is centred on the point where SetTileWord places the object:
      // column 3 at width 2 spans 5 to 7, around 6.
      const float left = cellSize_.x * (static_cast<float>(x) - 0.5f);
      const float bottom = cellSize_.y * (static_cast<float>(y) - 0.5f);
      const auto base = static_cast<int32_t>(built.vertices.size());
      built.vertices.insert(
          built.vertices.end(),
          {Vector3(left, bottom, 0), Vector3(left + cellSize_.x, bottom, 0),
           Vector3(left + cellSize_.x, bottom + cellSize_.y, 0), Vector3(left, bottom + cellSize_.y, 0)});
      // Corners run from bottom left through bottom right and top right to top left. The second
      // quad has base 4 and gives triangles 4, 6, 5 and 4, 7, 6, which share the diagonal and wind
      // the same way.
      built.subMeshes.front().insert(built.subMeshes.front().end(),
                                     {base, base + 2, base + 1, base, base + 3, base + 2});
    }
  }
  *mesh_ = std::move(built);
  paintedCells_ = painted;
  // The new contents were moved into the existing Mesh object, so holders of the shared pointer
  // see no change of pointer; the version number is what tells them.
  ++meshVersion_;
}

void Tilemap::OnDestroy() {
  // The tile objects are children and go with the map.
  for (Ref<GameObject>& object : objects_) object.Reset();
}

}  // namespace engine
