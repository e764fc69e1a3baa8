#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The testers' tools: the automated chapter play on the hub (with the test mode its switch gives
// the actors, and the rating prompts), the log build's debug options and panel (drawn over the
// window when there is one), the stage test scene's panels and the status inspector, and the
// panel's tab of the lobby's tester entries in a log build.
std::string InstallDebugLayer(const LayerInstall& install);

}  // namespace halvane
