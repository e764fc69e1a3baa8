#pragma once

namespace halvane {

// The slot-reel card choices and the pub roulette: adds their scripts to the popups' layouts and
// answers the stage owner's one-of-three choice, the map NPCs' two-of-six board and their pub
// (with the completions a later encounter appends). Each slot it answers wraps what the slot held and
// forwards the rest, so it runs after the other in-game installs; run again, it changes nothing.
void InstallSelectShotScreens();

}  // namespace halvane
