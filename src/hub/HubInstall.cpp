/*
 * Registers the core template at the Objects stage and does nothing at others.
 */
#include "hub/HubInstall.h"

#include "hub/CoreTemplate.h"

namespace halvane {

std::string InstallHubLayer(const LayerInstall& install) {
  if (install.stage == InstallStage::Objects) RegisterCoreTemplate();
  return {};
}

}  // namespace halvane
