/*
 * Runs one stage through StageRun and turns its outcome into an exit code. Both public entries
 * share one routine, and whether a stage key was given decides between direct entry and the
 * lobby's road. The run must be opened, entered and played in that order before its result is
 * read, and a step that fails ends it as refused. The UTC clock here follows the run while one is
 * going.
 */
#include "app/TestStage.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "data/balance/MSPManager.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "hub/Core.h"
#include "world/stage/flow/FixedRate.h"
#include "world/stage/flow/StageRun.h"

namespace halvane::app {

namespace {

struct Printer {
  // Borrowed, not closed here; each line is flushed so that it shows at once even when the output
  // is a pipe.
  std::FILE* out;
  void operator()(const std::string& line) const {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
};

// Splits a key into its two numbers: "Chapter3_Stage12" gives 3 and 12. Each number must end
// exactly where its part ends, so "Chapter3x_Stage1" and "Chapter3_Stage" give nothing.
std::optional<std::pair<int32_t, int32_t>> ChapterAndStage(const std::string& key) {
  int32_t chapter = 0, stage = 0;
  const std::string chapterTag = "Chapter", stageTag = "_Stage";
  if (key.rfind(chapterTag, 0) != 0) return std::nullopt;
  const size_t at = key.find(stageTag);
  if (at == std::string::npos) return std::nullopt;
  const char* first = key.data() + chapterTag.size();
  const char* middle = key.data() + at;
  if (std::from_chars(first, middle, chapter).ptr != middle) return std::nullopt;
  const char* from = middle + stageTag.size();
  const char* end = key.data() + key.size();
  if (from == end || std::from_chars(from, end, stage).ptr != end) return std::nullopt;
  return std::pair{chapter, stage};
}

// One stage run. With a key, the stage is entered as the stage card's completion would enter it
// (`--test-stage`); without one, the run takes the lobby's road by taps: the lobby's start, the
// card's, the line-up's, and after a Win the result's Accept back to the lobby.
int RunStage(engine::Engine& engine, const std::optional<std::string>& directKey, std::FILE* out,
             std::optional<uint64_t> seed, const TestStageHooks& hooks) {
  const Printer print{out};
  const bool lobbyRoad = !directKey;
  const std::string mode = lobbyRoad ? "--lobby-start" : "--test-stage";
  Core* core = Core::Instance();
  if (!core || !core->mspManager || !core->userSecureDataManager) {
    print("halvane: " + mode + ": the hub is not running");
    return TestStageRefused;
  }
  std::optional<std::pair<int32_t, int32_t>> numbers;
  if (!lobbyRoad) {
    const auto& stages = core->mspManager->NormalStage();
    numbers = ChapterAndStage(*directKey);
    // The key must both parse and be in the stage table; a well-formed key for a stage that is not
    // there is still unknown.
    if (!numbers || stages.find(*directKey) == stages.end()) {
      print("halvane: --test-stage: no Normal stage \"" + *directKey + "\"");
      return TestStageUnknown;
    }
  }
  StageRun run(
      engine, print, [&](const std::string& why) { print("halvane: " + mode + ": " + why); }, seed, hooks);
  if (!run.Open()) return TestStageRefused;
  const bool entered =
      lobbyRoad ? run.EnterByLobby() : run.Enter(*directKey, numbers->first, numbers->second);
  if (!entered || !run.Play()) return TestStageRefused;
  switch (run.Result()) {
    case StageRun::End::NotWon:
      return TestStageRefused;
    // A temple win ends the run here on either road, without the return to the lobby.
    case StageRun::End::TempleWon:
      return TestStageWon;
    case StageRun::End::Won:
      break;
  }
  if (!lobbyRoad) return TestStageWon;
  return run.ReturnToLobby() ? TestStageWon : TestStageRefused;
}

}  // namespace

int64_t RunServerUtcTicks() {
  // Loaded once, so the value tested is the value returned even if the run ends in between; 0
  // stands for no run.
  const int64_t run = detail::runUtcTicks.load();
  return run != 0 ? run : engine::SystemClock().UtcNow().Ticks();
}

int RunTestStage(engine::Engine& engine, const std::string& stageKey, std::FILE* out,
                 std::optional<uint64_t> seed, const TestStageHooks& hooks) {
  return RunStage(engine, stageKey, out, seed, hooks);
}

int RunLobbyStart(engine::Engine& engine, std::FILE* out, std::optional<uint64_t> seed,
                  const TestStageHooks& hooks) {
  return RunStage(engine, std::nullopt, out, seed, hooks);
}

}  // namespace halvane::app
