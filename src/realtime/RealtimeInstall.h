#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The real-time rooms: every networked actor's state smoothing on the pooled actor templates, and
// the chat's store and connection in the hub with the plaza's chat panel.
std::string InstallRealtimeLayer(const LayerInstall& install);

}  // namespace halvane
