#pragma once

#include <span>
#include <string>
#include <string_view>

#include "hub/LayerInstall.h"

namespace halvane::app {

// One layer's install, under the layer's name in cmake/layers.txt.
struct GameLayer {
  std::string_view name;
  std::string (*install)(const LayerInstall&);
};

// The layers that install anything, lowest first, in the order of cmake/layers.txt. The layers
// below the hub (base, engine, platform, window, common, data, server, core, save) register
// nothing: what they hold is used directly by the layers above.
std::span<const GameLayer> GameLayers();

// Every layer's install at `install.stage`, lowest first; the first layer that cannot install
// stops the rest, and its problem is the answer (empty when every layer installed).
std::string InstallGameLayers(const LayerInstall& install);

}  // namespace halvane::app
