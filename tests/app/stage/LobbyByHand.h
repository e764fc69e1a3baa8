#pragma once

#include "app/Program.h"

namespace halvane::app {

// The run's hooks with the lobby's tutorials off: the suites that walk a new account's lobby,
// card and line-up by hand would otherwise meet the first tutorial's talk box and overlay.
inline ProgramHooks WithoutLobbyTutorials(ProgramHooks hooks) {
  hooks.lobbyTutorials = false;
  return hooks;
}

}  // namespace halvane::app
