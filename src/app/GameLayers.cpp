/*
 * Keeps the layers in one fixed table and runs their installers in its order, so moving a row
 * changes when that layer installs at every stage.
 */
#include "app/GameLayers.h"

#include "battle/BattleInstall.h"
#include "boot/BootInstall.h"
#include "debug/DebugInstall.h"
#include "hub/HubInstall.h"
#include "net/NetInstall.h"
#include "presentation/PresentationInstall.h"
#include "realtime/RealtimeInstall.h"
#include "services/ServicesInstall.h"
#include "tutorial/TutorialInstall.h"
#include "ui/UiInstall.h"
#include "world/WorldInstall.h"

namespace halvane::app {

std::span<const GameLayer> GameLayers() {
  // Static, because the returned span only points at the array and would dangle if that were a
  // local.
  static constexpr GameLayer layers[] = {
      {"hub", InstallHubLayer},
      {"net", InstallNetLayer},
      {"boot", InstallBootLayer},
      {"services", InstallServicesLayer},
      {"battle", InstallBattleLayer},
      {"world", InstallWorldLayer},
      {"realtime", InstallRealtimeLayer},
      {"presentation", InstallPresentationLayer},
      {"ui", InstallUiLayer},
      {"tutorial", InstallTutorialLayer},
      {"debug", InstallDebugLayer},
  };
  return layers;
}

std::string InstallGameLayers(const LayerInstall& install) {
  // If net reports a problem, hub stays installed and boot and the rest are not called.
  for (const GameLayer& layer : GameLayers())
    if (std::string problem = layer.install(install); !problem.empty()) return problem;
  return {};
}

}  // namespace halvane::app
