// The committed map content: the default room every Normal stage plays, the stage rows it reads
// and the temple's floor, built by the map tool from content/maps.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "core/EnginePhysicsQueries.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/templates/DataTemplates.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "halvane-maps/MapsTool.h"
#include "halvane-sheets/SheetJson.h"
#include "platform/AtomicFile.h"
#include "presentation/StageEffectsInstall.h"
#include "support/TestSupport.h"
#include "ui/ContentComponentTypes.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/InteractionFloors.h"
#include "world/maps/MapComponentTypes.h"
#include "world/maps/MapNPCs.h"
#include "world/maps/NestedRooms.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Kind = ZF_TileProperty_Type;

// Loads a committed balance sheet the way its data is consumed: JSON text to a Sheet, the Sheet to
// a payload, and the payload back to typed records. A test therefore sees what a decoder would
// see, so an entry that reads as JSON but does not convert or decode is caught here as well. T
// must have a SchemaName that matches the file name exactly, since it also picks the converter.
template <class T>
serialization::SchemaPayload<T> Rows() {
  const std::string schema(T::SchemaName);
  const fs::path path = testsupport::SourceDir() / "content" / "balance" / (schema + ".json");
  std::string error;
  // Naming the schema makes the reader pass over entries that are none of its columns. Without it,
  // a note written as an object inside a row would refuse the whole file.
  auto sheet = sheets::ReadSheetJson(platform::AtomicFile::Read(path).value(), &error, schema);
  EXPECT_TRUE(sheet) << error;
  const SheetConversion conversion = MSPDictionarySet::ConvertData(*sheet, schema);
  EXPECT_TRUE(conversion.HasPayload());
  auto rows = serialization::DecodeSchema<T>(conversion.Payload(), &error);
  EXPECT_TRUE(rows) << error;
  return *rows;
}

// GoogleTest builds a new fixture for each test, so each one gets its own host and the objects it
// creates do not carry over.
class SampleMapsTest : public ::testing::Test {
 protected:
  // A destructor's body runs before the members are destroyed, so the templates are unloaded while
  // the host still exists.
  ~SampleMapsTest() override { engine::DataTemplates::UnloadAll(); }
  engine::TestHost host;
};

// Follows the default room from its balance column to live tiles, then takes a census of the grid.
// Each cell is either plain floor or an object with a kind, and the totals must add up to the full
// area, so a stray or lost tile shows up in one of the counts.
TEST_F(SampleMapsTest, TheDefaultRoomAppliesWithItsHeroTilesAndSpawners) {
  auto gameBase = Rows<MSP_Game_Base>();
  // The room is wrapped twice: the column holds Base64 text, and the bytes inside are a serialized
  // MSP_TileDataSet. Each layer is asserted separately, so a failure tells which one broke.
  auto text = gameBase.rows.at("Game_Base_MapData_NormalStageDefault")->Var_5.str();
  auto bytes = base::Base64Decode(text);
  ASSERT_TRUE(bytes);
  auto decoded = serialization::Decode<MSP_TileDataSet>(*bytes);
  ASSERT_TRUE(decoded);
  auto room = std::make_shared<MSP_TileDataSet>(std::move(*decoded));

  RegisterContentComponentTypes();
  ASSERT_TRUE(engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates").string()));
  auto tiles = engine::TileSet::LoadFile((testsupport::SourceDir() / "content/tiles/halvane.json").string());
  ASSERT_TRUE(tiles);
  auto* serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
  serializer->deserialize_tileset = tiles;
  engine::GameObject* object = engine::GameObject::Create("MapData_NormalStage_Base");
  object->AddComponent<TileMapProperty_Component>();
  auto* tilemap = object->AddComponent<engine::Tilemap>();
  ASSERT_TRUE(serializer->DeserializeAndApply(room, tilemap));

  std::map<Kind, int> kinds;
  std::vector<std::string> slots;
  int floor = 0;
  // Both bounds are inclusive, giving 30 columns by 39 rows, 1170 cells.
  for (int32_t y = 0; y <= 38; ++y) {
    for (int32_t x = 0; x <= 29; ++x) {
      ASSERT_NE(0xFFFFFFFFu, tilemap->GetTileWord(x, y)) << x << ", " << y;
      engine::GameObject* tile = tilemap->GetInstantiatedObject(x, y);
      // A cell without an object must be plain floor. Only the low 16 bits of the word are
      // compared with tile 29; whatever the upper half carries is ignored.
      if (!tile) {
        EXPECT_EQ(29, tilemap->GetTileWord(x, y) & 0xFFFF);
        ++floor;
        continue;
      }
      auto* property = tile->GetComponent<TileProperty_Component>();
      ASSERT_TRUE(property);
      ++kinds[property->Type];
      // Spawners must all belong to floor 1. Their other two parameters need only be present, and
      // the slot numbers are collected for the check after the loop.
      if (property->Type == Kind::Map_Object_MobSpawnDB_KEY_LV) {
        slots.push_back(*property->GetPropertyData(ZF_TilerProperty_Parameter::MobSpawn_SpawnDB_KEY_LV));
        EXPECT_EQ("1", *property->GetPropertyData(ZF_TilerProperty_Parameter::MobSpawn_Floor));
        EXPECT_TRUE(property->GetPropertyData(ZF_TilerProperty_Parameter::MobSpawn_Spawn_Default));
        EXPECT_TRUE(property->GetPropertyData(ZF_TilerProperty_Parameter::UniqueMonsterIndex));
      }
    }
  }
  // The map's operator[] inserts a zero for a kind that was never counted, so an absent kind fails
  // here as 0 instead of throwing.
  EXPECT_EQ(1, kinds[Kind::Map_Object_Hero_In]);
  // Both ways out: the heroes' exit and the way down to the next floor (the game keeps one).
  EXPECT_EQ(1, kinds[Kind::Map_Object_Hero_Out]);
  EXPECT_EQ(1, kinds[Kind::Map_Object_Stage_Load]);
  EXPECT_EQ(8, kinds[Kind::Map_Object_MobSpawnDB_KEY_LV]);
  // A wall round the room's edge, each block a solid obstacle.
  constexpr int kWalls = 2 * 30 + 2 * 37;
  // The top and bottom rows give 2 * 30 and the side columns 2 * 37, as the four corners already
  // belong to the rows: 134 blocks in all.
  EXPECT_EQ(kWalls, kinds[Kind::Map_Object_Block_0]);
  // The five kinds checked above are the only ones allowed. A sixth, unexpected kind would pass
  // each single count and be caught only by this size.
  EXPECT_EQ(5u, kinds.size());
  // The rest is floor: 1170 cells less 11 for the entry, two exits and eight spawners, less 134
  // walls, leaves 1025.
  EXPECT_EQ(30 * 39 - 11 - kWalls, floor);
  // One block from the left wall and one from the right, at row 20, stand for the whole edge. A
  // wall must be on the obstacle layer with a box that is not a trigger, or it would not block
  // anything.
  for (int32_t x : {0, 29}) {
    engine::GameObject* wall = tilemap->GetInstantiatedObject(x, 20);
    ASSERT_NE(wall, nullptr) << x;
    EXPECT_EQ(wall->layer(), GameLayers::InGameObstacles);
    const auto* box = wall->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isTrigger);
  }
  // The slots were gathered in scan order, which depends on where the spawners stand. Sorting
  // leaves only how often each slot is used: three times 0, twice 1, and once each 2, 6 and 7.
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ((std::vector<std::string>{"0", "0", "0", "1", "1", "2", "6", "7"}), slots);
  EXPECT_FALSE(TileRecords::GetPlaceableNodes(*room, {}, 4).empty());
}

// Each stage of the chapter plays two or three floors of the default room; every floor's slots
// name monsters, and a boss stage's boss stands on its last floor only.
TEST_F(SampleMapsTest, EveryNormalStagePlaysItsFloorsWhoseSlotsNameMonsters) {
  // Three sheets are joined by key: a stage such as Chapter1_Stage3 has its slots in the row
  // Chapter1_Stage3_MapTool_Mob, and the ids in those slots are keys of the monster sheet.
  // Renaming a row in one sheet breaks the link to the next.
  auto stages = Rows<MSP_NormalStage>();
  auto mobs = Rows<MSP_MapTool_Mob>();
  auto monsters = Rows<MSP_Monster>();
  struct Case {
    int stage, floors;
    bool boss;
  };
  for (const Case c :
       {Case{1, 2, false}, Case{2, 2, false}, Case{3, 2, true}, Case{4, 2, false}, Case{5, 3, true}}) {
    const std::string key = "Chapter1_Stage" + std::to_string(c.stage);
    SCOPED_TRACE(key);
    const auto& row = stages.rows.at(key);
    std::string layout;
    // Builds the expected text of the MapData column, one inner list for each floor. Stage 1 gives
    // [["MapData_Chapter1_Stage1_Floor_1"],["MapData_Chapter1_Stage1_Floor_2"]]. The comparison is
    // by text, so an added space would fail it too.
    for (int floor = 1; floor <= c.floors; ++floor)
      layout +=
          std::string(floor > 1 ? "," : "") + "[\"MapData_" + key + "_Floor_" + std::to_string(floor) + "\"]";
    EXPECT_EQ("[" + layout + "]", row->MapData.str());
    // Both lists need eleven entries, the same length that the monsters' own drop lists must have
    // at the end of this test.
    EXPECT_EQ(11u, base::Items(row->AutoBalance_MobHP_Rate).size());
    EXPECT_EQ(11u, base::Items(row->DropID_List).size());
    const auto& mob = mobs.rows.at(key + "_MapTool_Mob");
    for (int floor = 1; floor <= c.floors; ++floor) {
      const std::string prefix = "Floor_" + std::to_string(floor) + "_";
      // An id of "0" marks an empty slot. The first slot may not be empty, so each floor played
      // has at least one monster to spawn. The column is looked up by a name put together here,
      // such as Floor_2_Mob0_ID.
      EXPECT_NE("0", ColumnPtr<base::Text>(*mob, prefix + "Mob0_ID")->str()) << floor;
      for (const char* slot : {"Mob0", "Mob1", "Mob2", "BossMob", "ChestBox0"}) {
        const std::string id = ColumnPtr<base::Text>(*mob, prefix + slot + "_ID")->str();
        EXPECT_TRUE(id == "0" || monsters.rows.count(id)) << floor << " " << slot << " names " << id;
      }
      const std::string boss = ColumnPtr<base::Text>(*mob, prefix + "BossMob_ID")->str();
      // Compares two truths, so it works in both directions. For stage 5, floors 1 and 2 must have
      // "0" as their boss and floor 3 must not; for stage 1, no floor may name a boss.
      EXPECT_EQ(c.boss && floor == c.floors, boss != "0") << floor;
    }
  }
  // Goes over the whole monster sheet, including monsters that none of the five stages names.
  for (const auto& [key, monster] : monsters.rows)
    EXPECT_EQ(11u, base::Items(monster->DropID_List).size()) << key;
}

// Runs the map tool in process over the committed maps and sheets, writing into a temporary
// folder, and checks one built floor and one built room.
TEST_F(SampleMapsTest, TheTempleFloorBuildsAndStartsOnItsFirstLine) {
  testsupport::TempDir dir;
  const fs::path content = testsupport::SourceDir() / "content";
  std::ostringstream out, err;
  const std::vector<std::string> args = {
      "build", "--maps",           (content / "maps").string(), "--sheets", (content / "balance").string(),
      "--out", dir.path().string()};
  ASSERT_EQ(0, maps::RunMapsTool(args, out, err)) << err.str();
  const std::string bytes =
      platform::AtomicFile::Read(dir.path() / "floors" / "MapData_Chapter1_Stage8_Floor_1.byte").value();
  // The file is read into a string, and the span only views its storage, so the string has to stay
  // alive until the decode is done.
  auto floor = serialization::Decode<MSP_PackageData_FloorMapData>(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(floor);
  // The key must name a room that the floor really holds; the at(first) lookup below depends on
  // this assertion.
  const std::string first = floor->firstRoomKey.str();
  ASSERT_TRUE(floor->data->count(first));
  bool onFirstLine = false;
  for (int32_t slot = 0; slot < 3; ++slot) onFirstLine |= floor->minimapRoom->At(slot, 0).str() == first;
  EXPECT_TRUE(onFirstLine);
  const MSP_TileDataSet& room = *floor->data->at(first);
  EXPECT_EQ(1u, room.TileTypeMap->at(1)->size());
  EXPECT_EQ(3u, room.TileTypeMap->at(4)->size());
  EXPECT_EQ(1u, room.TileTypeMap->at(10000)->size());
  // The floor just built belongs to this stage, so the stage sheet must have a row for it.
  EXPECT_TRUE(Rows<MSP_NormalStage>().rows.count("Chapter1_Stage8"));
  // The default room the content build wrote equals Var_5.
  auto gameBase = Rows<MSP_Game_Base>();
  // Both sides are Base64 text compared character by character. If the room's map is edited and
  // the sheet is not updated with the new build result, or the other way round, this is the check
  // that fails.
  EXPECT_EQ(gameBase.rows.at("Game_Base_MapData_NormalStageDefault")->Var_5.str(),
            platform::AtomicFile::Read(dir.path() / "rooms" / "MapData_NormalStage_Base.byte").value());
}

// The hazard tiles' templates carry their behaviour: spikes with their animator over the cell's
// trigger box, the saw blade with its end points, rail and a blade that carries its own volume.
TEST_F(SampleMapsTest, TheHazardTemplatesCarryTheirPartsAndVolumes) {
  RegisterContentComponentTypes();
  ASSERT_TRUE(engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates").string()));
  engine::GameObject* spikes = engine::Instantiate("Tiles/Tile_SpearField");
  ASSERT_TRUE(spikes);
  auto* thorn = spikes->GetComponent<ThornObject>();
  ASSERT_TRUE(thorn);
  ASSERT_TRUE(thorn->animator.Get());
  // Freshly instantiated spikes start at rest; nothing has raised the animator's flag yet.
  EXPECT_FALSE(thorn->animator->GetBool("Active"));
  ASSERT_TRUE(spikes->GetComponent<engine::BoxCollider>());
  // The hazard's box must be a trigger, unlike a wall's, so that a hero can step onto the tile.
  EXPECT_TRUE(spikes->GetComponent<engine::BoxCollider>()->isTrigger);
  EXPECT_EQ(ZF_TileProperty_Type::Map_Object_SpearField_0,
            spikes->GetComponent<TileProperty_Component>()->Type);

  engine::GameObject* sawObject = engine::Instantiate("Tiles/Tile_FloorSawBlade");
  ASSERT_TRUE(sawObject);
  auto* saw = sawObject->GetComponent<SawBladeObject>();
  ASSERT_TRUE(saw);
  ASSERT_TRUE(saw->TileA.Get() && saw->TileB.Get() && saw->rail.Get() && saw->blade.Get());
  // The volume sits on the blade's object and not on the tile's root, so it follows the blade. It
  // has to point back to the saw's script, which lives on the root.
  auto* volume = saw->blade->gameObject()->GetComponent<TileCollider>();
  ASSERT_TRUE(volume);
  EXPECT_EQ(saw, volume->tileScript.Get());
  EXPECT_TRUE(saw->blade->gameObject()->GetComponent<engine::BoxCollider>()->isTrigger);
  EXPECT_EQ(ZF_TileProperty_Type::Map_Object_FloorSawBlade_0,
            sawObject->GetComponent<TileProperty_Component>()->Type);
}

// The turret, floor, NPC, nested-room and fog templates carry their parts; the swamp floor is the
// tile set's tile 38, the one whose heroes leave footprints.
TEST_F(SampleMapsTest, TheTurretFloorNPCRoomAndFogTemplatesCarryTheirParts) {
  RegisterMapComponentTypes();
  ASSERT_TRUE(engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates").string()));
  auto tiles = engine::TileSet::LoadFile((testsupport::SourceDir() / "content/tiles/halvane.json").string());
  ASSERT_TRUE(tiles);
  // The pointer is checked before the next line reads through it. Together they tie the id in the
  // code to the row in the tile set, so moving the tile in either place fails.
  ASSERT_TRUE(tiles->GetTemplate(SwampStatusControlObject::SwampTileId));
  EXPECT_EQ("Tiles/Tile_FieldCrowdControl_Swamp", *tiles->GetTemplate(SwampStatusControlObject::SwampTileId));

  engine::GameObject* turretObject = engine::Instantiate("Tiles/Tile_AreaAttack");
  ASSERT_TRUE(turretObject);
  auto* turret = turretObject->GetComponent<TurretObject>();
  ASSERT_TRUE(turret && turret->Object());
  ASSERT_TRUE(turret->Head.Get() && turret->FirePos.Get() && turret->CheckCollider.Get());
  auto* detection = turret->CheckCollider->gameObject()->GetComponent<TileCollider>();
  ASSERT_TRUE(detection);
  EXPECT_EQ(TileColliderType::OnReadyTrigger, detection->colliderType);

  // Asking for the base class finds either script. The cast must then agree with the path: the
  // plain floor must not carry the swamp script, and the swamp floor must.
  for (const char* path : {"Tiles/Tile_FieldCrowdControl", "Tiles/Tile_FieldCrowdControl_Swamp"}) {
    engine::GameObject* floor = engine::Instantiate(path);
    ASSERT_TRUE(floor) << path;
    auto* control = floor->GetComponent<StatusControlObject>();
    ASSERT_TRUE(control && control->animator.Get()) << path;
    EXPECT_EQ(std::string(path).ends_with("Swamp"),
              dynamic_cast<SwampStatusControlObject*>(control) != nullptr);
  }

  engine::GameObject* npcObject = engine::Instantiate("Tiles/Tile_NPC_ClearBoss");
  ASSERT_TRUE(npcObject);
  auto* npc = npcObject->GetComponent<EncounterNPC>();
  ASSERT_TRUE(npc);
  EXPECT_EQ(ZF_TileProperty_Type::Map_Object_NPC_ClearBoss, npc->NpcType);
  EXPECT_FALSE(npcObject->GetComponentsInChildren<engine::SpriteRenderer>(true).empty());

  engine::GameObject* roomObject = engine::Instantiate("Tiles/Tile_Room");
  ASSERT_TRUE(roomObject);
  auto* room = roomObject->GetComponent<StageRoomObject>();
  ASSERT_TRUE(room && room->tilemap.Get() && roomObject->GetComponent<StageRoomMap>());
  engine::GameObject* colliderObject = engine::Instantiate("Tiles/Tile_RoomCollider");
  ASSERT_TRUE(colliderObject && colliderObject->GetComponent<StageRoomMapCollider>()->boxCollider.Get());

  engine::GameObject* fogObject = engine::Instantiate("InGamePools/StageFog");
  ASSERT_TRUE(fogObject);
  auto* fog = fogObject->GetComponent<StageFog>();
  ASSERT_TRUE(fog && fog->FogSprite.Get() && fog->FogBox.Get());
  // The box is checked right after the call with no frame run in between, so starting a fade must
  // itself leave it enabled.
  fog->StartFade(0, 1, nullptr);
  EXPECT_TRUE(fog->FogBox->enabled());
}

}  // namespace
}  // namespace halvane
