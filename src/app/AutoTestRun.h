#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/TestStage.h"

namespace engine {
class Engine;
}

namespace halvane::app {

// Exit codes of the automated chapter play.
inline constexpr int AutoTestAllWon = 0;
inline constexpr int AutoTestNotWon =
    1;  // a pass lost, a stage had no result in time, or the start was refused
inline constexpr int AutoTestBadChapter =
    2;  // no "MainChapter_" row of that chapter, or one the game does not play

// What the tester sets on the panel before the start, from the command line.
struct AutoTestOptions {
  int32_t chapter = 1;
  std::optional<int32_t> difficulty;  // none: the saved Normal difficulty, as the switch reads it
  int32_t repeat = 1;
  std::optional<float> damageReduced;  // none: the panel's default
  bool equip = true;
  bool extract = true;
  std::filesystem::path reportDir;  // where the report files go
  // The chapter's stages in order, one pass each, from the one the saved progress offers to the
  // chapter's last (the repeat count follows from them); a stage not won ends the run.
  bool stageByStage = false;
  std::optional<int32_t> mostStages;  // stage by stage: at most this many stages
  // Stage by stage: from the chapter's stage at this place on, the party is left without input
  // (auto-move off, no walk to a cleared floor's way on, the card choices left to their
  // countdown), to be compared with a run that plays them on auto.
  std::optional<int32_t> handsOffFrom;
};

// The automated chapter play of the hub's manager, headless, after the boot has reached the
// lobby: test mode switched on, the panel's sliders and toggles set, the run started; frames are
// stepped at the fixed rate of the stage runs, the hero's auto-move is switched on in each stage
// and the seed is applied as each stage starts. Each pass's report is printed on `out` and the run's
// reports are written as "auto-test-report.json" and "auto-test-report.txt" in the report folder.
// While a stage plays, a progress line tells each room as it is cleared, with the kills it took
// and the hero's HP, and a line per stage its result, clear time, rewards, the floors reached and
// the party's lowest HP.
// The hooks' play limit replaces each stage's own; their stop ends the run as unfinished.
int RunAutoTest(engine::Engine& engine, const AutoTestOptions& options, std::FILE* out,
                std::optional<uint64_t> seed = std::nullopt, const TestStageHooks& hooks = {});

}  // namespace halvane::app
