#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace halvane::app {

// What a caller that runs the program inside its own process sees of a stage run.
struct ProgramHooks {
  std::FILE* stageOut = stdout;  // where the stage run writes its lines
  // Once the stage run has ended (its exit code), before the engine stops: the game's objects,
  // the hub and the store are still up.
  std::function<void(int)> afterStage;
  // Once the boot has reached the lobby, before a stage run or the stop: the hub, the store and
  // the boot objects are up.
  std::function<void()> afterBoot;
  // Right after afterBoot, with the running engine: a test drives the program's screens through
  // the UI (UiDriver) and moves its frames with engine.Tick().
  std::function<void(engine::Engine&)> afterLobby;
  // Each frame of the stage run, with the simulated seconds so far.
  std::function<void(double)> onStageFrame;
  // With --auto-test, headless: as a stage begins, "road" (the lobby's road into it) or "stage"
  // (loaded from the stage before, without the lobby), and "back" when the lobby is back from one:
  // what a caller times a whole stage between.
  std::function<void(const std::string& moment)> onStageMoment;
  // A play limit for the stage run in place of the stage's own (seconds).
  std::optional<double> stagePlayLimit;
  // With --auto-test --stage-by-stage: at most this many stages from the saved progress on, for
  // runs that cannot wait for a whole chapter.
  std::optional<int> chapterStages;
  // With --plaza: how long the run waits for play to start, in place of its own two minutes
  // (seconds of real time), for runs that test a play that never starts.
  std::optional<double> plazaWaitSeconds;
  // Off: the lobby offers no tutorial, for runs that walk a new account's lobby by hand.
  bool lobbyTutorials = true;
};

// The halvane program from its command line to its exit code (main.cpp).
int RunProgram(int argc, char** argv, const ProgramHooks& hooks = {});

}  // namespace halvane::app
