#pragma once

namespace halvane {

// Puts the game-server client's managers into the hub's template (in place of their stand-ins),
// for the program that runs the game. Call before the hub is made.
void RegisterNetManagers();
// Takes them out again, so the hub's template builds its stand-ins.
void UnregisterNetManagers();

}  // namespace halvane
