#pragma once

#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The services layer's install: InstallServices at the objects stage.
std::string InstallServicesLayer(const LayerInstall& install);

// Puts the platform services into the game: the analytics front's boot object
// ("StartLoader/AppEventManager", in place of the boot's recording one) and, in the hub's
// template, the iOS bridge, the four sign-in wrappers, the push messages, the reminders, the
// rewarded ads and the app's pause and focus. Call before the hub is made; the analytics
// object replaces the boot's recording one, whichever was registered first.
void InstallServices();
// Takes the hub's part out again (tests).
void UninstallServices();

}  // namespace halvane
