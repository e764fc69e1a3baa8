#include "battle/BattleInstall.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "battle/actors/AIAgent.h"
#include "battle/heroes/HeroesInstall.h"
#include "battle/heroes/OtherPlayerDataRequests.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/shots/PlayerShotControllerManager.h"
#include "battle/shots/ProjectileTemplates.h"
#include "battle/shots/ShotSelectManager.h"
#include "engine/fsm/StateMachine.h"

namespace halvane {

std::string InstallBattleLayer(const LayerInstall& install) {
  if (install.stage != InstallStage::Objects) return {};
  // Every combatant's AI agent runs the content's behaviour graph.
  {
    const std::filesystem::path graphFile = install.contentDir / "ai" / "AIActorGraph.json";
    std::ifstream in(graphFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<engine::fsm::GraphData> graph = in ? engine::fsm::GraphData::Parse(text) : std::nullopt;
    if (!graph) return "the behaviour graph " + graphFile.string() + " does not read";
    AIAgent::SetDefaultGraph(std::make_shared<const engine::fsm::GraphData>(std::move(*graph)));
  }
  // The pooled projectiles: the code frame and the bullets whose looks are data.
  RegisterProjectileTemplates();
  // The heroes' pool templates and the party manager's.
  InstallHeroes();
  // Other users' heroes (network rooms, test spawns) fetch their data from the game server.
  OtherPlayerDataRequests::Install();
  // The run's ability cards: the hub's card manager.
  InstallShotSelectManager();
  InstallHeroShots();
  InstallHeroSkills();
  return {};
}

}  // namespace halvane
