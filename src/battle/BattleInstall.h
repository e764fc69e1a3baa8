#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The fight's parts: every combatant's behaviour graph (the content's "ai/AIActorGraph.json"),
// the pooled projectiles, the heroes' pool templates and party manager, the other users' hero
// data requests, and the run's ability cards, the heroes' shots and their skills.
std::string InstallBattleLayer(const LayerInstall& install);

}  // namespace halvane
