/*
 * Checks the lookup from a tilemap cell to a component on the object spawned for that cell. One
 * test builds a small map with a template tile and a plain tile, then asks first by cell and then
 * by index into a room record's tile list. Both forms must give null for a miss.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/GameUtilsTiles.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using engine::GameObject;

// The shape of a room record as the lookup reads it: a nullable list of tiles with X and Y.
struct Tile {
  int32_t X = 0, Y = 0;
};
struct Room {
  std::optional<std::vector<std::shared_ptr<Tile>>> TileData;
};

TEST(GameUtilsTilesTest, FindsTheComponentOnACellsTileObjectAndNothingElsewhere) {
  engine::TestHost host;
  engine::TemplateRegistry::Global().Register(
      "TilesTest/Trap", [](GameObject& root) { root.AddComponent<engine::BoxCollider>(); });
  auto set = std::make_shared<engine::TileSet>();
  set->SetTile(3, "TilesTest/Trap");
  set->SetTile(29);
  auto* map = GameObject::Create("Room")->AddComponent<engine::Tilemap>();
  map->tileset = set;
  ASSERT_TRUE(map->SetBounds(0, 0, 4, 4));
  map->SetTileWord(1, 2, 3);
  map->SetTileWord(2, 2, 29);

  auto* trap = halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, 1, 2);
  ASSERT_NE(nullptr, trap);
  EXPECT_EQ(map->GetInstantiatedObject(1, 2), trap->gameObject());
  EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, 2, 2));  // plain tile
  EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, 0, 0));  // empty cell
  EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, 9, 9));  // outside
  // The object in this cell carries just a box, so a request for another collider type finds
  // nothing.
  EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::SphereCollider>(map, 1, 2));
  EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(nullptr, 1, 2));

  Room room;
  // Entry 0 points at the plain tile in (2, 2), entry 1 at the trap in (1, 2), and entry 2 is
  // null.
  room.TileData = std::vector<std::shared_ptr<Tile>>{std::make_shared<Tile>(Tile{2, 2}),
                                                     std::make_shared<Tile>(Tile{1, 2}), nullptr};
  EXPECT_EQ(trap, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, room, 1));
  // In turn: the plain tile, the null entry, an index just past the end, and a negative index.
  for (int32_t index : {0, 2, 3, -1}) {
    EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, room, index)) << index;
  }
  EXPECT_EQ(nullptr, halvane::GameUtils::GetTileComponent<engine::BoxCollider>(map, Room{}, 0));
  // The registry is global and outlasts the host, so the name is taken out again for later tests.
  engine::TemplateRegistry::Global().Unregister("TilesTest/Trap");
}

}  // namespace
