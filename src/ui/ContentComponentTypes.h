#pragma once

namespace halvane {

// Every component type the content's templates name: the maps' tile objects and the monsters'
// parts, the presentation's pooled effects and drops, and every screen's (RegisterUiComponentTypes):
// the component-types stage of the world, presentation and UI layers. Whatever loads the content
// without starting the game (the content tools, the suites) calls it first; the game installs
// the layers itself.
void RegisterContentComponentTypes();

}  // namespace halvane
