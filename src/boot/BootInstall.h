#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The boot's service objects: the event system and the frame counter, and the recording analytics
// front and empty lobby that the services' and the lobby's installs, further up, replace.
std::string InstallBootLayer(const LayerInstall& install);

}  // namespace halvane
