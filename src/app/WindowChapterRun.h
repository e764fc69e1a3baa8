#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/AutoTestRun.h"

namespace engine {
class Engine;
}

namespace halvane::app {

class WindowMode;

// The automated chapter play in the window: the chapter's stages in order, from the one the saved
// progress offers to the chapter's last (at most options.mostStages), each entered and left by the
// lobby's road as a player takes it, every tap a mouse click at the centre of its button on the
// window, the first start's tutorial included (its talk boxes and pointed holes clicked as they
// wait). The hero moves on its own and is spared options.damageReduced of each hit, as the
// headless play spares it; the seed is applied at each stage start. With a screenshot folder, each
// stage keeps "<stage>-play.png" (two seconds into the fight) and "<stage>-result.png" (its won
// result). A line per stage: "Chapter: <stage> won, timer <from> to <to>, clear time <s> s";
// exit 0 only when every stage started play, its HUD timer moved and its result came as a win.
int RunWindowChapter(engine::Engine& engine, WindowMode& window, const AutoTestOptions& options,
                     std::FILE* out, std::optional<uint64_t> seed, const std::filesystem::path& screenshotDir,
                     const TestStageHooks& hooks = {});

}  // namespace halvane::app
