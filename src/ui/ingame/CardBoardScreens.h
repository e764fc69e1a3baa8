#pragma once

namespace halvane {

// The card boards (the bingo board of 12 or 9 picks, the three-pick board, the line reward) and
// the boss choices: adds their scripts to the popups' layouts and answers the map NPCs' boards
// and final-boss choice and the stage owner's final-boss choice, with the completions a later
// encounter appends. Each slot it answers wraps what the slot held and forwards the rest, so it
// runs after the other in-game installs; run again, it changes nothing.
void InstallCardBoardScreens();

}  // namespace halvane
