#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The hub's template ("Core/Core"), which the boot instantiates with every manager the layers
// above put into it.
std::string InstallHubLayer(const LayerInstall& install);

}  // namespace halvane
