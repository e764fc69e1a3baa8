#pragma once

#include <cstdio>
#include <functional>

namespace engine {
class Engine;
}

namespace halvane::app {

// The stage test scene after the boot (log builds): the lobby goes, the in-game root starts in
// test mode with the test panels beside it and loads its test stage. Headless, it plays
// `playSeconds` of the scene once the stage has loaded, a line for the load and for each second
// (the hero, the room's monsters, the panels' buttons), then returns 0; 1 when the scene did not
// come up. `frame` is the window's frame (false once it is closed): the scene then runs until the
// window is closed; `onLoaded` runs once the stage has loaded (the window counts its screenshot's
// frames from there).
int RunTestScene(engine::Engine& engine, std::FILE* out, double playSeconds,
                 const std::function<bool()>& frame = {}, const std::function<void()>& onLoaded = {});

}  // namespace halvane::app
