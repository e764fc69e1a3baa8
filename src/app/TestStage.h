#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "world/stage/flow/StageRun.h"

namespace engine {
class Engine;
}

namespace halvane::app {

// Exit codes of the stage run.
inline constexpr int TestStageWon = 0;
inline constexpr int TestStageRefused = 1;  // the entry refused, the stage lost, or no end in time
inline constexpr int TestStageUnknown = 2;  // no Normal stage of that key

// Plays one Normal stage headless after the boot has reached the lobby: stores it as the
// stage to play, enters it on the game server (1100) with the saved team as the stage card does,
// then goes in through the lobby's own road (its first entry builds the in-game world in its
// named steps, as a player's first start does), lets the hero fight on its own and steps frames at the fixed
// rate until the result report is answered, the stage fails or ten simulated minutes pass. A line per event
// on `out`. Won (0) only when the stage's result is a Win and the game server accepted its report; a loss
// (the party down, or the stage's play limit run out) is reported to the server as lost. No frame passes
// while a request is out. With a seed, the game's generators, physics steps and times start alike as the
// stage begins, so one seed plays the same fight however long the boot and the server took. The steps are
// the stage flow's (StageRun); the hooks are what a caller inside this process may add to a run.
using halvane::TestStageHooks;

int RunTestStage(engine::Engine& engine, const std::string& stageKey, std::FILE* out,
                 std::optional<uint64_t> seed = std::nullopt, const TestStageHooks& hooks = {});

// The road a player takes: from the lobby's start button through the stage card and the
// line-up's start into the stage the lobby marks, the fight as RunTestStage fights it, the
// result's Accept and back to the lobby. A line per screen shown besides the run's own. Won (0)
// only when the lobby is back after a Win.
int RunLobbyStart(engine::Engine& engine, std::FILE* out, std::optional<uint64_t> seed = std::nullopt,
                  const TestStageHooks& hooks = {});

// The clock of the local server in this process while a stage runs: the run's hand-moved clock
// (UTC ticks), the device clock outside a run. Safe from any thread.
int64_t RunServerUtcTicks();

}  // namespace halvane::app
