#pragma once

#include <string>
#include <string_view>

#include "hub/LayerInstall.h"

namespace halvane {

// The talk box's and the overlay's templates (layouts in the content, scripts added here).
namespace TutorialTemplates {
inline constexpr std::string_view Talk = "PopUpPools/UI_Tutorial_Talk";
inline constexpr std::string_view ForceTouch = "PopUpPools/Tutorial_ForceTouch";
}  // namespace TutorialTemplates

// The tutorial's components that content templates may carry (the touch add-on, the floor
// decal); runs before the content's templates load.
void RegisterTutorialComponentTypes();
// Puts the director into the hub's template (Core::tutorialManager) and gives the talk box's
// and the overlay's templates their scripts.
void InstallTutorial();
// The tutorial layer's install. Component types: RegisterTutorialComponentTypes. Objects:
// InstallTutorial, the tutorial's road into its stages, and whether the lobby offers tutorials.
std::string InstallTutorialLayer(const LayerInstall& install);
// Undoes InstallTutorial (for suites that build hubs without it after one with it).
void UninstallTutorial();

}  // namespace halvane
