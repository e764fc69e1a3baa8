// The whole boot of a new account, next to its floor: reading and decoding the balance bytes the
// boot downloads. The boot runs the halvane program itself (a fresh data folder each time, so a
// new account, against the local server it starts in-process) exactly as a player starts it;
// the decode reads the same schema payloads the build wrote and hands each to the balance store.
// The boot runs twice over: its data folder in memory and on disk, five boots each. Prints both
// ratios (the median boot / decode) after the runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/balance/MSPManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Payload {
  std::string schema;
  fs::path path;
};

std::vector<Payload> BalancePayloads() {
  std::vector<Payload> payloads;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(HALVANE_BUILD_DIR) / "content" / "balance", ec), end;
       !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".bytes") payloads.push_back({it->path().stem().string(), it->path()});
  std::sort(payloads.begin(), payloads.end(),
            [](const Payload& a, const Payload& b) { return a.path < b.path; });
  return payloads;
}

// Exit status of one start of the program with its own data folder, its output discarded.
int RunProgram(const fs::path& dataDir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{HALVANE_PROGRAM, "--data-dir", dataDir.string()};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where the boot's data folders go: in memory (/dev/shm, a RAM file system on Linux) or on disk
// (beside the build tree), whatever TMPDIR says, so that the two figures mean the same anywhere.
fs::path DataRoot(bool onDisk) {
  const std::string name = "halvane-boot-bench-" + std::to_string(::getpid());
  if (onDisk) return fs::path(HALVANE_BUILD_DIR) / name;
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") / name : fs::path();
}

// Each boot's wall time in seconds, by where its data folder was (0 in memory, 1 on disk): the
// ratio is of their median, so one boot slowed by the machine's other work does not move it.
std::map<int64_t, std::vector<double>>& BootSeconds() {
  static std::map<int64_t, std::vector<double>> seconds;
  return seconds;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// state.range(0): 1 with the data folder on disk, 0 in memory.
void Boot_NewAccount(benchmark::State& state) {
  const fs::path root = DataRoot(state.range(0) == 1);
  if (root.empty()) {
    state.SkipWithError("no file system in memory (/dev/shm) on this machine");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = root / std::to_string(run++);
    fs::remove_all(data);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (RunProgram(data) != 0) {
      state.SkipWithError("the boot failed (run halvane by hand to see the step)");
      break;
    }
    BootSeconds()[state.range(0)].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(Boot_NewAccount)
    ->ArgName("on_disk")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void Decode_BalanceBytes(benchmark::State& state) {
  const std::vector<Payload> payloads = BalancePayloads();
  if (payloads.empty()) {
    state.SkipWithError("no balance payloads in the build tree");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    halvane::MSPManager store;
    for (const Payload& payload : payloads) {
      std::ifstream in(payload.path, std::ios::binary);
      const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      bytes += data.size();
      benchmark::DoNotOptimize(store.SetData(payload.schema, data));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Decode_BalanceBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        seconds_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    std::printf("\n");
    for (const auto& [where, name, onDisk] : {std::tuple("in memory", "Boot_NewAccount/on_disk:0", 0),
                                              std::tuple("on disk", "Boot_NewAccount/on_disk:1", 1)}) {
      auto boot = seconds_.find(name);
      auto decode = seconds_.find("Decode_BalanceBytes");
      const std::vector<double>& boots = BootSeconds()[onDisk];
      if (boot == seconds_.end() || boots.empty() || decode == seconds_.end() || decode->second <= 0) {
        std::printf("boot %s / decode: not measured\n", where);
        continue;
      }
      const double median = Median(boots);
      std::printf("boot %s / decode: %.1f (boot %.1f ms, the median of %zu; decode %.3f ms)\n", where,
                  median / decode->second, median * 1e3, boots.size(), decode->second * 1e3);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
