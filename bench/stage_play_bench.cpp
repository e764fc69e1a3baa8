// Chapter 1 played headless, stage by stage, by the program's own code, each run in a child
// process (a new account against the local server it starts in-process, as `halvane --auto-test 1
// --stage-by-stage` plays it). Each stage is timed twice: its frames alone (the stage-run frames
// from its first to its last) and as a whole, from its entry (the lobby's road into it, or the end
// of the stage before when it is loaded from there) to its teardown's end (the lobby back, or the
// next stage's entry): loading, play, result and return; the boot is left out. Prints, after the runs,
// figures of runs that happened: the median run's chapter (play seconds over the wall time of its frames),
// the lowest of the runs' slowest stages, each stage's median, and the same for whole stages.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Program.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

double Seconds(Steady::duration d) { return std::chrono::duration<double>(d).count(); }

struct StageFigure {
  double playSeconds = 0;
  double frameSeconds = 0;  // the wall time of its frames
  double wholeSeconds = 0;  // road in to lobby back
  double Frames() const { return frameSeconds > 0 ? playSeconds / frameSeconds : 0; }
  double Whole() const { return wholeSeconds > 0 ? playSeconds / wholeSeconds : 0; }
};

// Every stage of every run, in the order played (a run plays stages 1 to 5).
std::vector<std::vector<StageFigure>> runs;

// One chapter run; its stages are added to `stages`. Returns the program's exit code.
int PlayChapter(const fs::path& data, std::vector<StageFigure>& stages) {
  std::vector<std::string> args = {"halvane",     "--data-dir",      data.string(), "--seed",
                                   "1",           "--auto-test",     "1",           "--report",
                                   data.string(), "--stage-by-stage"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The run's lines are kept, to be shown when it fails.
  std::FILE* out = std::tmpfile();
  halvane::app::ProgramHooks hooks;
  hooks.stageOut = out;
  double lastSimulated = -1;
  Steady::time_point lastFrame, roadBegan;
  bool onRoad = false, roadToNewStage = false;
  // A stage's frames are the stage-run frames from its first to its last: a new stage begins on
  // its road, or where the simulated seconds start again.
  hooks.onStageFrame = [&](double simulated) {
    const Steady::time_point now = Steady::now();
    if (roadToNewStage || simulated < lastSimulated || stages.empty()) {
      roadToNewStage = false;
      stages.emplace_back();
    } else {
      stages.back().playSeconds += simulated - lastSimulated;
      stages.back().frameSeconds += Seconds(now - lastFrame);
    }
    lastSimulated = simulated;
    lastFrame = now;
  };
  const auto stageEnded = [&] {
    if (!onRoad || stages.empty()) return;
    onRoad = false;
    stages.back().wholeSeconds = Seconds(Steady::now() - roadBegan);
  };
  // A stage begins on the lobby's road into it or, loaded from the stage before, where that one's
  // teardown ended; it ends with the lobby back, or where the next one begins.
  hooks.onStageMoment = [&](const std::string& moment) {
    if (moment == "road" || moment == "stage") {
      stageEnded();
      roadBegan = Steady::now();
      onRoad = true;
      roadToNewStage = true;
    } else if (moment == "back") {
      stageEnded();
    }
  };
  // The last stage's lobby may not come back before the run ends: its end is the run's.
  hooks.afterStage = [&](int) { stageEnded(); };
  const int code = halvane::app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  if (out && code != 0) {
    // Its last lines say which stage was not won and why.
    std::string lines;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) lines += static_cast<char>(c);
    const size_t from = lines.size() > 2000 ? lines.find('\n', lines.size() - 2000) : 0;
    std::fprintf(stderr, "stage_play_bench: the chapter run ended with %d; its last lines:\n%s\n", code,
                 lines.substr(from == std::string::npos ? 0 : from).c_str());
  }
  if (out) std::fclose(out);
  return code;
}

// One chapter run in a child process of its own, as each start of the program is one: a run after
// another in one process starts on the heap the first one left, where the order of objects kept by
// address is not a fresh start's, and its fight can go another way than `halvane --seed 1` plays it.
// The child sends its stages back over a pipe. Returns the run's exit code (1 when the child died).
int PlayChapterAlone(const fs::path& data, std::vector<StageFigure>& stages) {
  int fds[2];
  if (::pipe(fds) != 0) return PlayChapter(data, stages);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return PlayChapter(data, stages);
  }
  if (child == 0) {
    ::close(fds[0]);
    std::vector<StageFigure> played;
    const int code = PlayChapter(data, played);
    std::fflush(nullptr);
    const auto put = [&](const void* bytes, size_t size) {
      for (auto* at = static_cast<const char*>(bytes); size > 0;) {
        const ssize_t n = ::write(fds[1], at, size);
        if (n <= 0) ::_exit(1);
        at += n;
        size -= static_cast<size_t>(n);
      }
    };
    const size_t count = played.size();
    put(&code, sizeof code);
    put(&count, sizeof count);
    if (count > 0) put(played.data(), count * sizeof(StageFigure));
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int code = 1;
  size_t count = 0;
  if (bytes.size() < sizeof code + sizeof count) {
    std::fprintf(stderr,
                 "stage_play_bench: the chapter run's process ended without its figures (status %d)\n",
                 status);
    return 1;
  }
  std::memcpy(&code, bytes.data(), sizeof code);
  std::memcpy(&count, bytes.data() + sizeof code, sizeof count);
  if (bytes.size() != sizeof code + sizeof count + count * sizeof(StageFigure)) {
    std::fprintf(stderr, "stage_play_bench: the chapter run's figures came back cut short\n");
    return 1;
  }
  stages.resize(count);
  if (count > 0)
    std::memcpy(stages.data(), bytes.data() + sizeof code + sizeof count, count * sizeof(StageFigure));
  return code;
}

void Chapter1_StageFrames(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("halvane-stage-bench-" + std::to_string(::getpid()));
  int run = 0;
  for (auto _ : state) {
    const fs::path data = root / std::to_string(run++);
    fs::remove_all(data);
    std::vector<StageFigure> stages;
    const int code = PlayChapterAlone(data, stages);
    if (code != 0 || stages.empty()) {
      state.SkipWithError("the chapter run failed (run halvane --auto-test 1 --stage-by-stage to see it)");
      break;
    }
    double wall = 0;
    for (const StageFigure& s : stages) wall += s.frameSeconds;
    state.SetIterationTime(wall);
    runs.push_back(std::move(stages));
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}
// Five runs, so that the median is a run of its own with two on each side.
BENCHMARK(Chapter1_StageFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One kind of figure (frames alone or whole stages) over the runs.
void PrintFigure(const char* what, double (StageFigure::*ratio)() const, double StageFigure::*wall) {
  size_t count = 0;
  for (const auto& r : runs) count = std::max(count, r.size());
  std::printf("\nstage play time / wall time of %s (%zu runs):\n", what, runs.size());
  for (size_t i = 0; i < count; ++i) {
    std::vector<double> ratios;
    for (const auto& r : runs)
      if (i < r.size() && (r[i].*ratio)() > 0) ratios.push_back((r[i].*ratio)());
    if (ratios.empty()) continue;
    std::printf("  Chapter1_Stage%zu: median %.0fx (runs %.0fx to %.0fx)\n", i + 1, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  }
  // Each run's chapter and its slowest stage, as that run played them.
  std::vector<double> chapters, slowest;
  for (const auto& r : runs) {
    double play = 0, seconds = 0, worst = 0;
    bool whole = true;
    for (const StageFigure& s : r) {
      const double x = (s.*ratio)();
      if (x <= 0) {
        whole = false;
        continue;
      }
      play += s.playSeconds;
      seconds += s.*wall;
      worst = worst == 0 ? x : std::min(worst, x);
    }
    if (!whole || seconds <= 0) continue;
    chapters.push_back(play / seconds);
    slowest.push_back(worst);
  }
  if (chapters.empty()) {
    std::printf("  chapter: not measured\n");
    return;
  }
  std::printf(
      "  chapter: median run %.0fx (runs %.0fx to %.0fx); slowest stage of a run, lowest %.0fx (median "
      "%.0fx)\n",
      Median(chapters), *std::min_element(chapters.begin(), chapters.end()),
      *std::max_element(chapters.begin(), chapters.end()), *std::min_element(slowest.begin(), slowest.end()),
      Median(slowest));
}

void PrintRatios() {
  if (runs.empty()) {
    std::printf("\nstage play time / wall time: not measured\n");
    return;
  }
  PrintFigure("its frames", &StageFigure::Frames, &StageFigure::frameSeconds);
  PrintFigure("the whole stage, entry to teardown", &StageFigure::Whole, &StageFigure::wholeSeconds);
  // Where a whole stage's time goes: its frames, and the rest (its road in, result and return).
  size_t count = 0;
  for (const auto& r : runs) count = std::max(count, r.size());
  std::printf("\nmilliseconds of a whole stage, medians of the runs:\n");
  for (size_t i = 0; i < count; ++i) {
    std::vector<double> frames, rest;
    for (const auto& r : runs) {
      if (i >= r.size() || r[i].wholeSeconds <= 0) continue;
      frames.push_back(r[i].frameSeconds * 1e3);
      rest.push_back((r[i].wholeSeconds - r[i].frameSeconds) * 1e3);
    }
    if (frames.empty()) continue;
    std::printf("  Chapter1_Stage%zu: frames %.1f, outside its frames %.1f\n", i + 1, Median(frames),
                Median(rest));
  }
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
