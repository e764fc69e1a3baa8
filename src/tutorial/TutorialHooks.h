#pragma once

namespace halvane {

// Puts the nickname prompt's and the first stage start's hooks into the director's hook table.
void RegisterFirstStepsHooks();
// A click target no step binds: shows the forced-touch overlay.
void OnStartButtonClicked_Tutorial_001_v2();

}  // namespace halvane
