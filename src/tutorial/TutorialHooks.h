#pragma once

namespace halvane {

// Puts the nickname prompt's and the first stage start's hooks into the director's hook table.
void RegisterFirstStepsHooks();
// Puts the hooks of hero growth, of the nickname with one advance and of one dissolution into the
// director's hook table.
void RegisterHeroStepsHooks();
// A click target no step binds: shows the forced-touch overlay.
void OnStartButtonClicked_Tutorial_001_v2();

}  // namespace halvane
