#pragma once

namespace halvane {

// Every component type the content's templates name: the UI framework's, the maps' tile objects,
// the monsters' parts, the presentation's pooled effects and drops and the HUD's. Whatever loads
// the content calls it first.
void RegisterContentComponentTypes();

}  // namespace halvane
