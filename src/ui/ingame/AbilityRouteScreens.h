#pragma once

namespace halvane {

// The stage flow's slots this folder answers: the ability card choice (of a new floor, of the map
// NPCs, of the stage owner) and the route choice of a cleared room with several exits. Each
// installer wraps whatever the slot already holds and forwards the rest to it, so it can run
// after the HUD's own install; run again, it changes nothing.
void InstallAbilityRouteScreens();

// Adds this folder's scripts to the popups' data layouts (part of the install above).
void InstallUiIngameTemplates();

}  // namespace halvane
