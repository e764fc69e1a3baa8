#pragma once

namespace halvane {

// Puts the nickname prompt's and the first stage start's hooks into the director's hook table.
void RegisterFirstStepsHooks();
// Puts the hooks of hero growth, of the nickname with one advance and of one dissolution into the
// director's hook table.
void RegisterHeroStepsHooks();
// Puts the hooks of the tutorials that end by entering stage 2, 3 or 4 of chapter 1 (the line-up,
// the idle-hunting reward, the free hero box) into the director's hook table.
void RegisterStageStepsHooks();
// A click target no step binds: shows the forced-touch overlay.
void OnStartButtonClicked_Tutorial_001_v2();
// The lobby's entry into chapter 1 stage 2 or 3 with its stage card; the stage-node steps bind
// the first two, and their twins are bound by nothing.
void OnStartButtonClicked_Tutorial_002();
void OnStartButtonClicked_Tutorial_003();
void OnStartButtonClicked_Tutorial_002_v2();
void OnStartButtonClicked_Tutorial_003_v2();

}  // namespace halvane
