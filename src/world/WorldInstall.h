#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The stages' world. Component types: the maps' tile objects and the monsters' parts. Objects:
// the pooled room map, the in-game root (its rooms built with the content's tile set
// "tiles/halvane.json") with its path-finding services and stage owner, the result popup and the
// clear flow's road to it, the pooled monsters, and the stage flow the hub asks for mop-ups and
// potion auto-use.
std::string InstallWorldLayer(const LayerInstall& install);

}  // namespace halvane
