/*
 * Exercises the tile grid, its tile set and mesh merging, mostly against a live test host. The
 * fixture registers two object templates, builds a tile set that names them and puts a Tilemap on
 * a new object; the grid tests then write packed words by cell and read back words, spawned
 * objects, log lines and mesh sizes. Writes need bounds that were accepted first, and a refused
 * SetBounds or SetCellSize leaves a grid of width zero. Child counts are read after a host step,
 * once destruction has gone through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/mesh/Mesh.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using base::Vector3;
using engine::GameObject;
using engine::Tilemap;
using engine::TileWord;

// Set by the template that builds an object, so a test can tell a door from a spike.
class Marker final : public engine::Component {
 public:
  std::string kind;
};

class TilemapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TemplateRegistry::Global().Register(
        "TileTest/Door", [](GameObject& root) { root.AddComponent<Marker>()->kind = "door"; });
    engine::TemplateRegistry::Global().Register(
        "TileTest/Spike", [](GameObject& root) { root.AddComponent<Marker>()->kind = "spike"; });
    auto set = std::make_shared<engine::TileSet>();
    set->Name = "TestTiles";
    // Id 29 is a plain tile without a template, while 3 and 4 spawn objects. Id 77 is left out on
    // purpose: tests use it as an id the set lacks.
    set->SetTile(29);
    set->SetTile(3, "TileTest/Door");
    set->SetTile(4, "TileTest/Spike");
    map = GameObject::Create("Room")->AddComponent<Tilemap>();
    map->tileset = set;
  }
  // The registry is global and outlives the fixture, so without this both builders would still be
  // registered when later tests run.
  void TearDown() override {
    engine::TemplateRegistry::Global().Unregister("TileTest/Door");
    engine::TemplateRegistry::Global().Unregister("TileTest/Spike");
  }
  // Built before SetUp runs, so an engine is already up when the Room object is created.
  engine::TestHost host;
  // Borrowed: the component belongs to the Room object, so the fixture does not free it.
  Tilemap* map = nullptr;
};

TEST(TileWordTest, DecodesEveryField) {
  struct Case {
    uint32_t word;
    uint16_t id, brush;
    bool rotate, flipH, flipV;
  };
  // The id is the low 16 bits, the brush the 12 bits above, then bit 29 turns, bit 30 flips
  // horizontally and bit 31 vertically. 0x0005001D therefore gives id 0x1D = 29 and brush 5. The
  // all-ones word is a special case: it decodes to brush 0 and no flags although those bits are
  // set.
  const Case cases[] = {
      {0xFFFFFFFFu, 0xFFFF, 0, false, false, false},  // the empty cell
      {0x0005001Du, 29, 5, false, false, false},      {0x20000003u, 3, 0, true, false, false},
      {0x40000003u, 3, 0, false, true, false},        {0x80000003u, 3, 0, false, false, true},
      {0x1FFF0007u, 7, 0xFFF, false, false, false},  // bit 28 is not read
      {0xEFFFFFFEu, 0xFFFE, 0xFFF, true, true, true},
  };
  for (const Case& c : cases) {
    const TileWord t = TileWord::Decode(c.word);
    EXPECT_EQ(c.id, t.id) << std::hex << c.word;
    EXPECT_EQ(c.brush, t.brush) << std::hex << c.word;
    EXPECT_EQ(c.rotate, t.rotate90) << std::hex << c.word;
    EXPECT_EQ(c.flipH, t.flipHorizontal) << std::hex << c.word;
    EXPECT_EQ(c.flipV, t.flipVertical) << std::hex << c.word;
    // The empty word loses its brush and flag bits in decoding, so it is left out of the round
    // trip. For the rest bit 28 is masked off: 0x1FFF0007 has to come back as 0x0FFF0007.
    if (c.word != TileWord::kEmpty) {
      EXPECT_EQ(c.word & ~(1u << 28), t.Encode()) << std::hex << c.word;
    }
  }
}

TEST_F(TilemapTest, WordsReadBackOnAThirtyByThirtyNineGridAndClearingEmptiesIt) {
  ASSERT_TRUE(map->SetCellSize(1, 1));
  // Both ends are inclusive: 24 - (-5) + 1 = 30 columns and 35 - (-3) + 1 = 39 rows.
  ASSERT_TRUE(map->SetBounds(-5, -3, 24, 35));
  EXPECT_EQ(30, map->width());
  EXPECT_EQ(39, map->height());
  for (int32_t y = -3; y <= 35; ++y) {
    for (int32_t x = -5; x <= 24; ++x) {
      // The brush changes with x + y, so a cell stored one column or row off reads back wrong. The
      // mask keeps a negative sum out of bit 28 and the flags: at (-5, -2) the sum -7 becomes
      // 0xFF9.
      const uint32_t word = (static_cast<uint32_t>((x + y) & 0xFFF) << 16) | 29u;
      ASSERT_TRUE(map->SetTileWord(x, y, word));
    }
  }
  // The two opposite corners get ids with templates, so the objects at both extremes of the grid
  // are covered too.
  ASSERT_TRUE(map->SetTileWord(24, 35, 3));
  ASSERT_TRUE(map->SetTileWord(-5, -3, 4));
  for (int32_t y = -3; y <= 35; ++y) {
    for (int32_t x = -5; x <= 24; ++x) {
      if ((x == 24 && y == 35) || (x == -5 && y == -3)) continue;
      ASSERT_EQ((static_cast<uint32_t>((x + y) & 0xFFF) << 16) | 29u, map->GetTileWord(x, y))
          << x << "," << y;
      ASSERT_EQ(nullptr, map->GetInstantiatedObject(x, y));
    }
  }
  EXPECT_NE(nullptr, map->GetInstantiatedObject(24, 35));
  EXPECT_NE(nullptr, map->GetInstantiatedObject(-5, -3));

  map->ClearAllTiles();
  for (int32_t y = -3; y <= 35; ++y) {
    for (int32_t x = -5; x <= 24; ++x) {
      ASSERT_EQ(TileWord::kEmpty, map->GetTileWord(x, y));
      ASSERT_EQ(nullptr, map->GetInstantiatedObject(x, y));
    }
  }
  host.Step();
  EXPECT_EQ(0u, map->gameObject()->childCount());  // the objects are really gone
  EXPECT_EQ(30, map->width());                     // the bounds stay
}

TEST_F(TilemapTest, ATemplatedIdPlacesOneObjectOnItsCellAndAnotherIdReplacesIt) {
  ASSERT_TRUE(map->SetCellSize(1.5f, 2));
  ASSERT_TRUE(map->SetBounds(0, 0, 9, 9));
  ASSERT_TRUE(map->SetTileWord(2, 3, 3));
  GameObject* door = map->GetInstantiatedObject(2, 3);
  ASSERT_NE(nullptr, door);
  EXPECT_EQ("door", door->GetComponent<Marker>()->kind);
  EXPECT_EQ(map->transform(), door->transform()->parent());
  // The cell is not square, so swapped axes would show: column 2 * 1.5 = 3 and row 3 * 2 = 6.
  EXPECT_EQ(Vector3(3, 6, 0), door->transform()->localPosition());

  // Id 4 with the horizontal flip bit set: the template must be found by the id alone, not by the
  // whole word.
  ASSERT_TRUE(map->SetTileWord(2, 3, 4 | (1u << 30)));
  GameObject* spike = map->GetInstantiatedObject(2, 3);
  ASSERT_NE(nullptr, spike);
  EXPECT_NE(door, spike);
  EXPECT_EQ("spike", spike->GetComponent<Marker>()->kind);
  // Reads the old door before any step has run, while it is marked for destruction but still
  // there.
  EXPECT_TRUE(door->IsDestroying());

  // A plain tile and the empty word take the object away.
  ASSERT_TRUE(map->SetTileWord(2, 3, 29));
  EXPECT_EQ(nullptr, map->GetInstantiatedObject(2, 3));
  // Puts a door back so that the empty word has an object to remove.
  ASSERT_TRUE(map->SetTileWord(2, 3, 3));
  ASSERT_TRUE(map->SetTileWord(2, 3, TileWord::kEmpty));
  EXPECT_EQ(nullptr, map->GetInstantiatedObject(2, 3));
  host.Step();
  EXPECT_EQ(0u, map->gameObject()->childCount());
}

TEST_F(TilemapTest, AnIdTheTileSetLacksKeepsItsWordWithoutAnObjectAndIsLoggedOnce) {
  ASSERT_TRUE(map->SetBounds(0, 0, 3, 3));
  // Capturing starts after SetBounds, so the count below covers just the two writes.
  engine::LogCapture log;
  ASSERT_TRUE(map->SetTileWord(0, 0, 77));
  ASSERT_TRUE(map->SetTileWord(1, 0, 77));
  EXPECT_EQ(77u, map->GetTileWord(0, 0));
  EXPECT_EQ(77u, map->GetTileWord(1, 0));
  EXPECT_EQ(nullptr, map->GetInstantiatedObject(0, 0));
  // Two cells were given id 77, yet one line is expected: the report is made per id, not per cell.
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_TRUE(log.Contains("tile id 77"));
  EXPECT_TRUE(log.Contains("TestTiles"));
}

TEST_F(TilemapTest, BadBoundsCellSizesAndStrayCellsAreRefusedAndNeverGrowTheGrid) {
  ASSERT_TRUE(map->SetBounds(0, 0, 4, 4));
  ASSERT_TRUE(map->SetTileWord(1, 1, 3));

  // Outside the bounds: refused, nothing grows.
  {
    engine::LogCapture log;
    EXPECT_FALSE(map->SetTileWord(5, 0, 29));
    EXPECT_FALSE(map->SetTileWord(0, -1, 29));
    // Unlike a missing id, each stray write logs a line of its own.
    EXPECT_EQ(2u, log.Lines().size());
    EXPECT_EQ(5, map->width());
    EXPECT_EQ(TileWord::kEmpty, map->GetTileWord(5, 0));
  }

  struct Bounds {
    int32_t minX, minY, maxX, maxY;
  };
  // The first two are 257 cells along one axis, one over the limit. The next two have a minimum
  // one above the maximum. The last is 2^32 cells wide, which 32-bit arithmetic would wrap to 0.
  const Bounds refused[] = {
      {0, 0, 256, 0}, {0, 0, 0, 256}, {5, 0, 4, 4}, {0, 5, 4, 4}, {INT32_MIN, 0, INT32_MAX, 0}};
  for (const Bounds& b : refused) {
    // A refusal drops the grid and its objects, so each round starts from a good grid with a door;
    // otherwise the zero width and null object below would prove nothing.
    ASSERT_TRUE(map->SetBounds(0, 0, 4, 4));
    ASSERT_TRUE(map->SetTileWord(1, 1, 3));
    engine::LogCapture log;
    EXPECT_FALSE(map->SetBounds(b.minX, b.minY, b.maxX, b.maxY));
    EXPECT_EQ(1u, log.Lines().size());
    EXPECT_EQ(0, map->width());
    EXPECT_EQ(nullptr, map->GetInstantiatedObject(1, 1));
    EXPECT_FALSE(map->SetTileWord(0, 0, 29));
  }
  EXPECT_TRUE(map->SetBounds(-128, -128, 127, 127));  // 256 x 256 is the largest
  EXPECT_EQ(256, map->width());

  const float sizes[][2] = {{0, 1},
                            {1, -1},
                            {std::numeric_limits<float>::infinity(), 1},
                            {1, std::numeric_limits<float>::quiet_NaN()}};
  // NaN compares false with everything, so a plain "not above zero" test written as size <= 0
  // would let it through.
  for (const auto& s : sizes) {
    ASSERT_TRUE(map->SetCellSize(1, 1));
    ASSERT_TRUE(map->SetBounds(0, 0, 4, 4));
    engine::LogCapture log;
    EXPECT_FALSE(map->SetCellSize(s[0], s[1]));
    EXPECT_EQ(1u, log.Lines().size());
    EXPECT_EQ(0, map->width());
    // The refused size costs the grid its bounds, but the last good cell size of 1 stays.
    EXPECT_EQ(1.0f, map->cellSize().x);
  }
}

TEST_F(TilemapTest, RebuildingTheMeshCountsThePaintedCells) {
  ASSERT_TRUE(map->SetBounds(0, 0, 2, 2));
  map->SetTileWord(0, 0, 29);
  map->SetTileWord(2, 1, 3);
  map->SetTileWord(1, 2, 77);  // no object, still painted
  const int32_t before = map->meshVersion();
  map->RebuildMesh();
  EXPECT_EQ(before + 1, map->meshVersion());
  EXPECT_EQ(3, map->paintedCells());
  // Each painted cell adds four vertices and six indices, so three cells give 12 and 18, all in
  // one sub-mesh.
  EXPECT_EQ(12u, map->mesh()->vertices.size());
  ASSERT_EQ(1u, map->mesh()->subMeshCount());
  EXPECT_EQ(18u, map->mesh()->subMeshes[0].size());
  map->ClearAllTiles();
  map->RebuildMesh();
  EXPECT_EQ(0, map->paintedCells());
  EXPECT_TRUE(map->mesh()->vertices.empty());
}

TEST(TileSetTest, LoadsTilesAndRefusesMalformedSets) {
  auto set = engine::TileSet::FromJson(
      R"({"name": "Dungeon", "tiles": [{"id": 29, "look": "floor"}, {"id": 3, "template": "MapObject/Exit"},
          {"id": 5, "template": null}, {"id": 21, "template": "MapObject/Wall", "look": "wall"},
          {"id": 7, "look": "hazard"}]})");
  ASSERT_TRUE(set);
  EXPECT_EQ("Dungeon", set->Name);
  EXPECT_EQ(5u, set->Count());
  ASSERT_NE(nullptr, set->GetTemplate(3));
  EXPECT_EQ("MapObject/Exit", *set->GetTemplate(3));
  EXPECT_EQ(nullptr, set->GetTemplate(29));
  // An explicit null template counts as none, though id 5 is still one of the five tiles.
  EXPECT_EQ(nullptr, set->GetTemplate(5));
  // Null here also stands for an id that is not in the set; Contains is what tells the two apart.
  EXPECT_EQ(nullptr, set->GetTemplate(6));
  EXPECT_TRUE(set->Contains(29));
  EXPECT_FALSE(set->Contains(6));
  EXPECT_EQ(engine::TileSet::Look::Floor, set->GetLook(29));
  EXPECT_EQ(engine::TileSet::Look::Wall, set->GetLook(21));
  EXPECT_EQ(engine::TileSet::Look::Hazard, set->GetLook(7));
  EXPECT_EQ(engine::TileSet::Look::None, set->GetLook(3));
  EXPECT_EQ(engine::TileSet::Look::None, set->GetLook(6));

  // Covers a wrong top-level type, missing tiles, a repeated id, ids that are negative, fractional
  // or 65535, which is the id of the empty cell, and templates or looks of a wrong type or unknown
  // name.
  const char* refused[] = {
      "",
      "[]",
      R"({"name": "x"})",
      R"({"tiles": [{"id": 1}, {"id": 1}]})",
      R"({"tiles": [{"id": 65535}]})",
      R"({"tiles": [{"id": -1}]})",
      R"({"tiles": [{"id": 1.5}]})",
      R"({"tiles": [{"id": 1, "template": 4}]})",
      R"({"tiles": [{"id": 1, "look": "lava"}]})",
      R"({"tiles": [{"id": 1, "look": 2}]})",
  };
  for (const char* text : refused) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::TileSet::FromJson(text, "bad.json")) << text;
    EXPECT_TRUE(log.Contains("bad.json")) << text;
  }
}

TEST(MeshTest, CombiningTwoQuadsUnderDifferentMatricesGivesWorldVerticesInOneSubMesh) {
  auto quad = std::make_shared<engine::Mesh>();
  quad->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  quad->subMeshes = {{0, 2, 1, 0, 3, 2}};
  const engine::Matrix4x4 moved = engine::Matrix4x4::TRS({10, 0, 0}, base::Quaternion::identity(), {2, 2, 2});
  const engine::Matrix4x4 turned =
      engine::Matrix4x4::TRS({0, 0, 5}, base::Quaternion::Euler(0, 0, 90), {1, 1, 1});

  engine::Mesh merged;
  merged.CombineMeshes({{quad, moved}, {quad, turned}}, true);
  ASSERT_EQ(8u, merged.vertices.size());
  // The quarter turn goes through floating-point trigonometry, so positions are compared within a
  // tolerance.
  auto near = [](const Vector3& a, const Vector3& b) { return (a - b).magnitude() < 1e-5f; };
  // Corner (1, 1, 0) is scaled to (2, 2, 0) before it is moved by 10.
  EXPECT_TRUE(near(Vector3(12, 2, 0), merged.vertices[2]));
  EXPECT_TRUE(near(Vector3(0, 1, 5), merged.vertices[5]));  // (1, 0) turned a quarter about z
  EXPECT_TRUE(near(Vector3(-1, 1, 5), merged.vertices[6]));
  ASSERT_EQ(1u, merged.subMeshCount());
  // The second quad's indices are shifted by the four vertices ahead of it: 0, 2, 1 becomes 4, 6,
  // 5.
  EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}), merged.subMeshes[0]);

  engine::Mesh separate;
  auto broken = std::make_shared<engine::Mesh>(*quad);
  broken->subMeshes = {{0, 1, 9}};  // points past its vertices: dropped
  // With false each mesh keeps its own sub-mesh. The null entry adds nothing, while the broken one
  // still brings its four vertices and an empty sub-mesh, hence 8 and 2.
  separate.CombineMeshes({{quad, moved}, {nullptr, moved}, {broken, turned}}, false);
  EXPECT_EQ(8u, separate.vertices.size());
  ASSERT_EQ(2u, separate.subMeshCount());
  EXPECT_TRUE(separate.subMeshes[1].empty());
}

TEST(MeshTest, LocalToWorldFollowsTheParents) {
  engine::TestHost host;
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalPosition({1, 2, 3});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  GameObject* child = GameObject::Create("Child", parent);
  child->transform()->SetLocalPosition({0, 0, 2});
  child->transform()->SetLocalScale({3, 3, 3});
  const engine::Matrix4x4 m = engine::LocalToWorldMatrix(*child->transform());
  const Vector3 p(1, 0, 0);
  // Compares with the transform's own result, so the test holds whichever way a positive turn
  // goes.
  EXPECT_LT((m.MultiplyPoint(p) - child->transform()->TransformPoint(p)).magnitude(), 1e-4f);
}

}  // namespace
