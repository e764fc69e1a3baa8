// Chapter 1 played headless, stage by stage, by the program's own code in this process (a new
// account against the local server it starts in-process, as `halvane --auto-test 1
// --stage-by-stage` plays it), timing only the frames of each stage: the boot and the lobby
// between stages are left out. Prints, per stage and for the chapter, the ratio of the stage's
// play time (simulated seconds) to the wall time its frames took.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Program.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

struct StageFigure {
  double playSeconds = 0;
  double wallSeconds = 0;
};

// Every stage of every run, in the order played (a run plays stages 1 to 5).
std::vector<std::vector<StageFigure>> runs;

// One chapter run; the stages' frame times are added to `stages`. Returns the program's exit code.
int PlayChapter(const fs::path& data, std::vector<StageFigure>& stages) {
  std::vector<std::string> args = {"halvane",     "--data-dir",      data.string(), "--seed",
                                   "1",           "--auto-test",     "1",           "--report",
                                   data.string(), "--stage-by-stage"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::FILE* out = std::fopen("/dev/null", "w");
  halvane::app::ProgramHooks hooks;
  hooks.stageOut = out;
  double lastSimulated = -1;
  Steady::time_point lastFrame;
  // A stage's frames are the stage-run frames from its first to its last: the simulated seconds
  // start again at a new stage.
  hooks.onStageFrame = [&](double simulated) {
    const Steady::time_point now = Steady::now();
    if (simulated < lastSimulated || stages.empty()) {
      stages.emplace_back();
    } else {
      stages.back().playSeconds += simulated - lastSimulated;
      stages.back().wallSeconds += std::chrono::duration<double>(now - lastFrame).count();
    }
    lastSimulated = simulated;
    lastFrame = now;
  };
  const int code = halvane::app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  if (out) std::fclose(out);
  return code;
}

void Chapter1_StageFrames(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("halvane-stage-bench-" + std::to_string(::getpid()));
  int run = 0;
  for (auto _ : state) {
    const fs::path data = root / std::to_string(run++);
    fs::remove_all(data);
    std::vector<StageFigure> stages;
    const int code = PlayChapter(data, stages);
    if (code != 0 || stages.empty()) {
      state.SkipWithError("the chapter run failed (run halvane --auto-test 1 --stage-by-stage to see it)");
      break;
    }
    double wall = 0;
    for (const StageFigure& s : stages) wall += s.wallSeconds;
    state.SetIterationTime(wall);
    runs.push_back(std::move(stages));
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(Chapter1_StageFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void PrintRatios() {
  if (runs.empty()) {
    std::printf("\nstage play time / wall time of its frames: not measured\n");
    return;
  }
  // The stages of all runs, stage by stage (the fastest run of each, the least disturbed by the
  // machine's other work), then the chapter.
  size_t count = 0;
  for (const auto& r : runs) count = std::max(count, r.size());
  std::printf("\nstage play time / wall time of its frames (best of %zu runs):\n", runs.size());
  double play = 0, wall = 0, worst = 0;
  for (size_t i = 0; i < count; ++i) {
    double best = -1;
    StageFigure shown;
    for (const auto& r : runs) {
      if (i >= r.size() || r[i].wallSeconds <= 0) continue;
      const double ratio = r[i].playSeconds / r[i].wallSeconds;
      if (ratio > best) {
        best = ratio;
        shown = r[i];
      }
    }
    if (best < 0) continue;
    play += shown.playSeconds;
    wall += shown.wallSeconds;
    worst = worst == 0 ? best : std::min(worst, best);
    std::printf("  Chapter1_Stage%zu: %.0fx (%.1f s of play in %.1f ms)\n", i + 1, best, shown.playSeconds,
                shown.wallSeconds * 1e3);
  }
  if (wall > 0)
    std::printf("  chapter: %.0fx (%.1f s in %.1f ms), slowest stage %.0fx\n", play / wall, play, wall * 1e3,
                worst);
}

}  // namespace

int main(int argc, char** argv) {
  // The program finds its local copies beside itself; this program lives one folder deeper.
  ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
