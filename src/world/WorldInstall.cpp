#include "world/WorldInstall.h"

#include <memory>
#include <utility>

#include "engine/tilemap/TileSet.h"
#include "world/maps/MapComponentTypes.h"
#include "world/maps/StageMap.h"
#include "world/monsters/MonsterComponentTypes.h"
#include "world/monsters/MonsterTemplate.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageFlow.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {

std::string InstallWorldLayer(const LayerInstall& install) {
  if (install.stage == InstallStage::ComponentTypes) {
    RegisterMapComponentTypes();
    RegisterMonsterComponentTypes();
    return {};
  }
  // The pooled room map the stage owner builds its rooms in.
  StageMap::RegisterTemplate();
  // The in-game root makes its path-finding service objects from these.
  InGame::RegisterServiceTemplates();
  // The stage owner the in-game template wires beside the root.
  StageManager::RegisterTemplate();
  // The stage result popup the result bookkeeping opens, and the clear flow's road to it.
  UI_PopUp_GameResult::RegisterTemplate();
  GameResultScreens::Install();
  // The in-game root with its managers, which the lobby instantiates for its first stage; its
  // rooms are built with the content's tile set.
  {
    const std::filesystem::path tiles = install.contentDir / "tiles" / "halvane.json";
    std::shared_ptr<const engine::TileSet> set = engine::TileSet::LoadFile(tiles.string());
    if (!set) return "the tile set " + tiles.string() + " does not read";
    InGame::SetRoomTileSet(std::move(set));
  }
  InGame::RegisterTemplate();
  // Pooled monsters are made from this template.
  MonsterTemplate::Register();
  // The hub asks the stage flow for mop-ups and potion auto-use.
  StageFlow::Install();
  return {};
}

}  // namespace halvane
