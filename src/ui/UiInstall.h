#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The component types of every screen library, for the content's UI templates (one template
// folder holds the HUD's, the lobby's, the shop's and the rewards' templates): the UI framework's,
// the in-game HUD's, the lobby's, the shop's and those of the eight reward folders.
void RegisterUiComponentTypes();

// The screens. Component types: RegisterUiComponentTypes. Objects: the in-game screens (the HUD's
// links and the stage flow's screen slots, the ability, route, slot-reel, card board and temple
// screens), the shop window, the model-in-UI renderer and the reveals, the stage card, the
// notices and the questionnaire, the UI framework's hub managers with the content's back-key
// table, and the lobby with its answer to the stage flow's return.
std::string InstallUiLayer(const LayerInstall& install);

}  // namespace halvane
