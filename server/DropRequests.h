#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Protocols.h"
#include "data/balance/MSP_ItemData.h"
#include "server/EquipmentGrant.h"
#include "server/GameRequests.h"

namespace halvane::server {

// The drop lists of a room, rolled from the content: one list per spawner tile that carries a
// unique index (40014). A spawner's monster is the one its tile names (40000) or, for the
// table-driven spawners, the one the stage's map-tool row ("<stage key>_MapTool_Mob") names in
// the tile's floor (40013) and slot (40010, or the enemy spawner's 40015); a list is rolled from
// the monster's drop table at the difficulty (the `DropID_List` entry, the last one past its end).
// Shared by the floor drops (1003) and the stage entry (1100).
class DropRoller {
 public:
  using Lists = std::map<std::string, std::vector<MSP_ItemData>>;
  // random(n) draws a whole number in [0, n); a generator of its own (seeded from the device)
  // when none is given.
  explicit DropRoller(std::filesystem::path contentDir, std::function<int32_t(int32_t)> random = {});
  ~DropRoller();
  // A generator of the seed: the same seed rolls the same lists.
  static std::function<int32_t(int32_t)> SeededRandom(uint64_t seed);

  // A tile-map room of floor "MapData_Chapter{c}_Stage{s}_Floor_{f}": ids
  // "<floor key>_<room key>_Monster<index>". None when the content has no record of the room.
  Lists RollRoom(int32_t chapter, int32_t stage, int32_t floor, const std::string& roomKey,
                 int32_t difficulty);
  // The room every Normal stage plays (Var_5 of "Game_Base_MapData_NormalStageDefault"): ids
  // "<stage key>_Monster<index>".
  Lists RollNormalStage(const std::string& stageKey, int32_t difficulty);

  // The rows a granted equipment drop's stats are rolled from, read once.
  const EquipmentRows& Equipment();
  // A uniform draw between two bounds from the roller's generator.
  float Draw(float low, float high);

  class Content;  // the content read once; only the rolls use it

 private:
  std::unique_ptr<Content> content_;
  std::function<int32_t(int32_t)> random_;
};

// The floor drops of tile-map stages. 1003 answers a room's drop lists keyed by the ids the
// client builds for its killed actors ("<floor key>_<room key>_Monster<unique index>"): rolled
// once per account and room from the spawner tiles of the content's floor record
// (<content>/packages/FloorMapData/<floor key>.bytes) and the monsters' drop tables, the same
// lists again on a later ask; a room the content has no record of gets none. 1004 confirms the
// drops taken: each id this account was handed is recorded once (its consumables added to the
// account, its equipment stored as new item records with rolled stats), any other id is
// ignored; every id recorded counts as one kill of the battle pass season of `contentDir`, whose
// kills BattlePass_CurrentExp then answers (-1 while no season runs).
// random(n) draws a whole number in [0, n); the server's own generator when none is given.
void RegisterDropRequests(GameRequests& requests, std::filesystem::path contentDir,
                          std::function<int32_t(int32_t)> random = {});
void RegisterDropRequests(GameRequests& requests, std::shared_ptr<DropRoller> roller,
                          std::filesystem::path contentDir = {});

namespace DropProtocol {
inline constexpr int32_t GetFloorDropItem = ProtocolIdOf(Protocol::InGame_GetFloorDropItem);
inline constexpr int32_t GetFloorDropItemConfirm = ProtocolIdOf(Protocol::InGame_GetFloorDropItemConfirm);
inline constexpr size_t MaxConfirmedIds = 1024;
}  // namespace DropProtocol

}  // namespace halvane::server
