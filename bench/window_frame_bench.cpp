// A frame of the game's window at 540x960 under SDL's offscreen (software) driver: the lobby of a
// new account after its opening, bare (what the boot opened over it hidden) and as the player sees
// it, under the popup the boot opened (the Starter Package); the fight of Chapter1_Stage3 (stages 1
// and 2 won first, on the same data folder, so the stage is open); and a room of 200 monsters. The
// program runs inside this process on the source tree's content, and the bench draws the running
// game into a window of its own, timing the engine's tick (the game's own work and the UI layout)
// apart from the window's drawing (the frame drawn, presented and shown). Pinned to one core.
// Five repetitions of each scene, shuffled; prints each frame's median against its goal after the
// runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "hub/Core.h"
#include "monster_room.h"
#include "pin_to_one_core.h"
#include "shuffled_repetitions.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/lobby/MainMenu.h"
#include "window/GameWindow.h"

namespace halvane::windowbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A data folder of its own, removed afterwards.
struct DataFolder {
  fs::path path;
  DataFolder() {
    static int made = 0;
    path = fs::temp_directory_path() /
           ("halvane-window-bench-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    fs::remove_all(path);
  }
  ~DataFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

int Run(const fs::path& data, std::vector<std::string> extra, const app::ProgramHooks& hooks) {
  std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
}

std::unique_ptr<platform::GameWindow> OpenWindow(benchmark::State& state) {
  platform::WindowOptions options;
  options.imagesDir = fs::path(HALVANE_BUILD_DIR) / "content" / "resources" / "images";
  std::string error;
  auto window = platform::GameWindow::Open(options, &error);
  if (!window) state.SkipWithError(("the window did not open: " + error).c_str());
  return window;
}

// The split of the measured frames, as counters in milliseconds.
struct Split {
  double tick = 0, draw = 0;
  int frames = 0;
  // Draws one measured frame, ticked at `ticked`: the iteration's time is its tick (since the last
  // frame was drawn) and its drawing, each also added to its own share.
  void DrawTimed(benchmark::State& state, platform::GameWindow& window, Clock::time_point ticked,
                 Clock::time_point& lastDrawn) {
    window.DrawFrame();
    const Clock::time_point drawn = Clock::now();
    state.SetIterationTime(Seconds(drawn - lastDrawn));
    tick += Seconds(ticked - lastDrawn);
    draw += Seconds(drawn - ticked);
    ++frames;
    lastDrawn = Clock::now();
  }
  void Report(benchmark::State& state) const {
    if (frames == 0) return;
    state.counters["tick_ms"] = tick / frames * 1e3;
    state.counters["draw_ms"] = draw / frames * 1e3;
  }
};

constexpr int kWarmFrames = 60;

// The lobby's frames after its opening: bare (what the boot opened over it hidden) or as a new
// account sees it, under the popup the boot opened (the Starter Package's offer).
void LobbyFrames(benchmark::State& state, bool underBootPopup) {
  DataFolder data;
  Split split;
  app::ProgramHooks hooks;
  hooks.lobbyTutorials = false;
  hooks.afterLobby = [&](engine::Engine& engine) {
    std::unique_ptr<platform::GameWindow> window = OpenWindow(state);
    if (!window) return;
    MainMenu* lobby = MainMenu::Instance();
    for (int i = 0; i < 20000 && lobby && !lobby->IsOpeningDone(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    if (!lobby || !lobby->IsOpeningDone()) {
      state.SkipWithError("the lobby's opening did not end");
      return;
    }
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    if (!popUps) {
      state.SkipWithError("no popup manager");
      return;
    }
    if (!underBootPopup) {
      popUps->HideAll();
    } else if (!popUps->IsViewPopUps()) {
      state.SkipWithError("the boot opened no popup over the lobby");
      return;
    }
    for (int i = 0; i < kWarmFrames; ++i) {
      engine.Tick();
      window->DrawFrame();
    }
    for (auto _ : state) {
      Clock::time_point start = Clock::now();
      engine.Tick();
      split.DrawTimed(state, *window, Clock::now(), start);
    }
  };
  if (Run(data.path, {}, hooks) != 0 && split.frames == 0)
    state.SkipWithError("the program did not reach the lobby");
  split.Report(state);
}

void BM_LobbyFrame(benchmark::State& state) { LobbyFrames(state, false); }
void BM_LobbyUnderBootPopupFrame(benchmark::State& state) { LobbyFrames(state, true); }

void BM_StageFrame(benchmark::State& state) {
  DataFolder data;
  app::ProgramHooks quiet;
  quiet.stageOut = std::tmpfile();
  // The stages before it, won on this folder, open Chapter1_Stage3.
  for (const char* stage : {"Chapter1_Stage1", "Chapter1_Stage2"}) {
    if (Run(data.path, {"--test-stage", stage}, quiet) != 0) {
      state.SkipWithError((std::string(stage) + " was not won").c_str());
      std::fclose(quiet.stageOut);
      return;
    }
  }
  Split split;
  std::unique_ptr<platform::GameWindow> window;
  bool measuring = true;
  int seen = 0;
  Clock::time_point lastDrawn;
  app::ProgramHooks hooks = quiet;
  // Each frame of the stage run: the tick since the last drawing, then this frame's drawing.
  hooks.onStageFrame = [&](double) {
    const Clock::time_point ticked = Clock::now();
    if (!measuring) return;
    if (!window) {
      window = OpenWindow(state);
      if (!window) {
        measuring = false;
        return;
      }
    }
    if (++seen <= kWarmFrames) {
      window->DrawFrame();
      lastDrawn = Clock::now();
      return;
    }
    if (!state.KeepRunning()) {
      measuring = false;
      window.reset();
      return;
    }
    split.DrawTimed(state, *window, ticked, lastDrawn);
  };
  // A stage that ends before the frames asked for leaves the loop short.
  hooks.afterStage = [&](int) {
    window.reset();
    if (measuring) state.SkipWithError("the stage ended before the frames were drawn");
    measuring = false;
  };
  Run(data.path, {"--test-stage", "Chapter1_Stage3"}, hooks);
  std::fclose(quiet.stageOut);
  split.Report(state);
}

// The window's frame of a room of 200 of the game's own monsters (bench/monster_room.h): the stage
// run's tick with the crowd's avoidance, paths and attacks, and the drawing of the crowd.
void BM_MonsterRoomFrame(benchmark::State& state) {
  DataFolder data;
  halvane::bench::MonsterRoom room;
  room.count = 200;
  room.hooks.stageOut = std::tmpfile();
  Split split;
  std::unique_ptr<platform::GameWindow> window;
  int warm = 0;
  Clock::time_point lastDrawn;
  room.frame = [&](int) {
    const Clock::time_point ticked = Clock::now();
    if (!window) {
      window = OpenWindow(state);
      if (!window) return false;
    }
    if (++warm <= kWarmFrames) {
      window->DrawFrame();
      lastDrawn = Clock::now();
      return true;
    }
    if (!state.KeepRunning()) {
      window.reset();
      return false;
    }
    split.DrawTimed(state, *window, ticked, lastDrawn);
    return true;
  };
  std::string error;
  halvane::bench::RunMonsterRoom(data.path, room, error);
  window.reset();
  std::fclose(room.hooks.stageOut);
  if (split.frames == 0)
    state.SkipWithError(error.empty() ? "the room's frames were not drawn" : error.c_str());
  split.Report(state);
}

BENCHMARK(BM_LobbyFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LobbyUnderBootPopupFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonsterRoomFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps each frame's cost, repetition by repetition, for the lines against the goals printed after
// the runs: each figure the median of its repetitions.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      Figures& figures = figures_[run.run_name.function_name];
      figures.frameMs.push_back(run.GetAdjustedRealTime());
      if (auto it = run.counters.find("tick_ms"); it != run.counters.end())
        figures.tickMs.push_back(it->second.value);
      if (auto it = run.counters.find("draw_ms"); it != run.counters.end())
        figures.drawMs.push_back(it->second.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintGoals() const {
    std::printf("\n");
    Line("BM_LobbyFrame", "lobby frame", 8);
    Line("BM_LobbyUnderBootPopupFrame", "lobby frame under the boot's popup", 8);
    Line("BM_StageFrame", "Chapter1_Stage3 frame", 4);
    Line("BM_MonsterRoomFrame", "frame of a room of 200 monsters", 4);
    const auto bare = figures_.find("BM_LobbyFrame");
    const auto popup = figures_.find("BM_LobbyUnderBootPopupFrame");
    if (bare != figures_.end() && popup != figures_.end() && Median(bare->second.frameMs) > 0)
      std::printf(
          "lobby under the boot's popup / bare lobby: %.2fx, medians of %zu and %zu runs (goal: at most "
          "1.5x)\n",
          Median(popup->second.frameMs) / Median(bare->second.frameMs), popup->second.frameMs.size(),
          bare->second.frameMs.size());
  }

 private:
  struct Figures {
    std::vector<double> frameMs, tickMs, drawMs;
  };
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  void Line(const std::string& name, const char* what, double goalMs) const {
    const auto it = figures_.find(name);
    if (it == figures_.end()) {
      std::printf("%s at 540x960: not measured\n", what);
      return;
    }
    const Figures& f = it->second;
    const double frame = Median(f.frameMs);
    std::printf(
        "%s at 540x960: %.2f ms, %.2f of its %.0f ms goal (tick, game and layout, %.2f ms; draw %.2f ms; "
        "medians of %zu runs)\n",
        what, frame, frame / goalMs, goalMs, Median(f.tickMs), Median(f.drawMs), f.frameMs.size());
  }
  std::map<std::string, Figures> figures_;
};

}  // namespace halvane::windowbench

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("HALVANE_CONTENT_DIR", HALVANE_SOURCE_DIR "/content", 0);
  ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 0);
  ::setenv("HALVANE_CONFIG", HALVANE_SOURCE_DIR "/config/halvane.conf", 0);
  halvane::bench::PinToOneCore();
  // Five repetitions of each scene in shuffled order, so that a burst of the machine's other work
  // falls on the bare lobby and the lobby under the popup alike.
  std::vector<char*> args = halvane::bench::ShuffledRepetitions(argc, argv);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  halvane::windowbench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoals();
  benchmark::Shutdown();
  return 0;
}
