#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/AutoTestRun.h"
#include "app/PlazaRun.h"
#include "app/WindowMode.h"

namespace halvane::app {

// The halvane program's command line, as parsed: which run form follows the boot and its settings.
struct ProgramOptions {
  std::string dataDir;  // empty: the setting data_dir, else halvane-data under the working directory
  std::string server;   // the game server's hub address; empty: the local server, started in-process
  std::optional<uint64_t> seed;
  int stepLimitSeconds = 30;      // a boot step still running after this long fails the start
  std::string testStage;          // a Normal stage to play headless once the lobby is reached
  bool lobbyStart = false;        // --lobby-start: from the lobby's start button to its return
  WindowModeOptions window;       // --window: the game drawn in a window
  std::string screenshotDir;      // --screenshot-dir: the window's chapter play keeps its pictures here
  bool plaza = false;             // --plaza: enter the plaza (or a battle royal) headless
  bool testScene = false;         // --test-scene: the stage test scene with its panels (log builds)
  bool autoTest = false;          // --auto-test: automated chapter passes on a scratch copy
  bool autoTestSettings = false;  // an option that goes with --auto-test was given
  AutoTestOptions autoTestRun;
  PlazaRunOptions plazaRun;
};

// The usage text of --help (on stdout) and of a refused command line (on stderr).
void PrintUsage(std::FILE* to);

// Reads the command line into `options`: 0 when the program goes on, -1 when --help was answered
// (exit 0), else the exit code of a refused line, whose reason is written on stderr.
int ParseProgramOptions(int argc, char** argv, ProgramOptions& options);

}  // namespace halvane::app
