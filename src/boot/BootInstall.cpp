/*
 * Registers the boot templates at the Objects stage and returns an empty string at every stage.
 */
#include "boot/BootInstall.h"

#include "boot/BootServices.h"

namespace halvane {

std::string InstallBootLayer(const LayerInstall& install) {
  if (install.stage == InstallStage::Objects) RegisterBootTemplates();
  return {};
}

}  // namespace halvane
