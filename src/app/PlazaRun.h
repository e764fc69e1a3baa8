#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace engine {
class Engine;
}

namespace halvane::app {

struct PlazaRunOptions {
  bool battleRoyal = false;
  std::optional<int32_t> maxPlayers;  // the room's maximum in place of the user data's
  std::optional<int32_t> gameServer;  // stored as the player's game server before entering
  double playSeconds = 10;            // how long the run stays in play before it leaves
  double waitSeconds = 120;           // how long it waits for a room to fill and the stage to load
};

// Enters the plaza (or a battle royal) headless after the boot (no lobby screen offers it yet):
// a line per room event (connected, joined or created, a player in or out, left), per phase of
// the stage, and once a second the position of every other player's hero; the controlled hero
// walks a circle. After the play time the stage returns to the lobby and the driver leaves the
// room. Exit 0 when the run was in a room (a battle royal: once its play started), else 1.
int RunPlaza(engine::Engine& engine, const PlazaRunOptions& options, std::FILE* out);

}  // namespace halvane::app
