#pragma once

// The game installs its layers one by one, lowest first (the order of cmake/layers.txt), each
// through one function, `Install<Layer>Layer`, that registers what the layer brings: the component
// types the content's templates name, its code templates, the links it answers for the layers
// below, its server requests and its hub managers. The program calls every layer's install at
// each stage of the start, in the same order, so a layer may count on the ones below it having
// installed at that stage. An install answers why it could not install, or an empty text.

#include <filesystem>
#include <string>

namespace platform {
class GameWindow;
}

namespace halvane {

enum class InstallStage {
  // Before the content's templates are indexed and parsed: the component types they name. Each
  // type is registered once; registering it again would free the fields of templates built on it.
  ComponentTypes,
  // Once the content is loaded and the engine made, before the boot: templates, links, requests
  // and the hub's managers.
  Objects,
};

struct LayerInstall {
  InstallStage stage = InstallStage::Objects;
  std::filesystem::path contentDir;        // the content folder, whose files some layers read
  platform::GameWindow* window = nullptr;  // the window the game is drawn in; none headless
  bool lobbyTutorials = true;              // off: the lobby offers no tutorial
};

}  // namespace halvane
