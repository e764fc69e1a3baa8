#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The game-server client's managers in the hub; the boot's service objects are the templates of
// its resource folder.
std::string InstallNetLayer(const LayerInstall& install);

}  // namespace halvane
