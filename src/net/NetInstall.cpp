/*
 * Registers the network managers at the Objects stage and ignores other stages.
 */
#include "net/NetInstall.h"

#include "net/NetManagers.h"

namespace halvane {

std::string InstallNetLayer(const LayerInstall& install) {
  if (install.stage == InstallStage::Objects) RegisterNetManagers();
  return {};
}

}  // namespace halvane
