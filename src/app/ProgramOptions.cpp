/*
 * Reads the command line into ProgramOptions in two stages. A loop takes the arguments from left
 * to right, checks each value by itself and stores it. Once the whole line has been read, a series
 * of checks refuses options that do not go together, so the order in which they were typed does
 * not matter. A refusal writes its reason on stderr and returns 2 at once, so the first problem
 * met is the one reported. Settings that belong to an automated run also raise a shared flag,
 * which lets one later check catch them when the run itself was not asked for.
 */
#include "app/ProgramOptions.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/net/Url.h"
#include "save/StageDataUtils.h"

namespace halvane::app {

namespace {

namespace fs = std::filesystem;

// A whole number from `min` to `max` (the option's value), or none.
std::optional<int64_t> WholeNumber(const std::string& text, int64_t min, int64_t max) {
  // strtoll leaves `end` at the first character it did not read, so "12x" stops at the x and is
  // refused. It sets errno on overflow but does not clear it on success, hence the reset before
  // the call.
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The empty text needs its own test: nothing is read from it, yet `end` points at the
  // terminator, which looks like a complete read of 0. The range test comes last and includes both
  // ends.
  if (text.empty() || *end != '\0' || errno == ERANGE || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

// The text is the format string of a single fprintf without arguments, so a percent sign added to
// it must be doubled. Ranges and defaults are typed out here by hand: a change to a limit in the
// parser or to a default in the option structs needs the same change in this text.
void PrintUsage(std::FILE* to) {
  std::fprintf(
      to,
      "Usage: halvane [--data-dir DIR] [--server URL] [--seed N] [--step-limit S] [--test-stage KEY] "
      "[--lobby-start]\n"
      "               [--auto-test CHAPTER [--difficulty N] [--repeat N | --stage-by-stage] "
      "[--damage-reduced F]\n"
      "                [--hands-off-from N] [--no-equip] [--no-extract] [--report DIR]]\n"
      "               [--window [--window-size WxH] [--screenshot FILE [--screenshot-frame N]] "
      "[--screenshot-dir DIR]]\n"
      "               [--plaza [--battle-royal] [--max-players N] [--seconds N] [--game-server ID]] "
      "[--test-scene] [--help]\n"
      "  --data-dir DIR  folder of the player's files (default: halvane-data under the working directory)\n"
      "  --server URL    the game server's hub (default: the setting server_url, else a local server\n"
      "                  started in this process on 127.0.0.1)\n"
      "  --seed N        seed of the game's random generators (default: time-dependent)\n"
      "  --step-limit S  seconds a boot step may run before the start fails (default: 30)\n"
      "  --test-stage KEY  after the boot, play the Normal stage KEY (Chapter1_Stage1) headless: exit 0\n"
      "                  on a win, 1 when refused, lost or unfinished, 2 for a key without a stage\n"
      "  --lobby-start   after the boot, tap the lobby's start, the stage card's and the line-up's, let the\n"
      "                  hero fight, tap the result's Accept: exit 0 once the lobby is back after a win\n"
      "  --window        draw the game in a window and play it with the mouse and keys until it is closed\n"
      "  --window-size WxH  the window's size (default 540x960)\n"
      "  --auto-test CHAPTER  after the boot, play the chapter's first stage again and again on a scratch "
      "copy\n"
      "                  of the data folder (the folder itself is left as it was), the hero on its own with\n"
      "                  reduced damage, each pass followed by the equip and extract steps; prints each "
      "pass's\n"
      "                  report and writes auto-test-report.json and auto-test-report.txt: exit 0 when "
      "every\n"
      "                  pass won, 1 when one did not or the start was refused, 2 for an unknown chapter\n"
      "  --difficulty N  with --auto-test: the difficulty, 0 (Normal) to 10 (Penance7; default: the saved "
      "one)\n"
      "  --repeat N      with --auto-test: the passes, 1 to 10000 (default 1)\n"
      "  --damage-reduced F  with --auto-test: the share of each hit the hero is spared, 0 to 1 (default "
      "0.2)\n"
      "  --stage-by-stage  with --auto-test: play the chapter's stages in order, one pass each, from the "
      "one\n"
      "                  the saved progress offers to the chapter's last; a stage not won ends the run\n"
      "  --hands-off-from N  with --stage-by-stage: from the chapter's stage N on, leave the party without\n"
      "                  input (auto-move off, no walk to a floor's way on, cards left to their countdown)\n"
      "  --no-equip, --no-extract  with --auto-test: leave out the equip or the extract step\n"
      "  --report DIR    with --auto-test: the folder of the report files (default: the working directory)\n"
      "  --screenshot FILE  save frame N of the window as a PNG (without --test-stage, then quit); with\n"
      "                  --lobby-start, FILE-lobby, FILE-play and FILE-result at those moments instead\n"
      "  --screenshot-dir DIR  with --window --auto-test C --stage-by-stage: each stage's picture in play "
      "and\n"
      "                  on its result, as DIR/<stage>-play.png and DIR/<stage>-result.png, the lobby,\n"
      "                  stage card and line-up before each, as DIR/lobby-<place>.png, DIR/card-<place>.png\n"
      "                  and DIR/lineup-<place>.png, and the hero detail as DIR/hero-detail.png\n"
      "  --screenshot-frame N  the frame --screenshot saves, from 1 (default 1; a stage run counts its own)\n"
      "  --plaza         after the boot, enter the plaza headless: a line per room event and each second\n"
      "                  the other players' heroes; exit 0 when it was in a room (a battle royal: once\n"
      "                  its play started)\n"
      "  --battle-royal  with --plaza: a battle royal instead (waits for a full room, starts once all are "
      "ready)\n"
      "  --max-players N with --plaza: the room's maximum, 1 to 255 (default: the user data's, else 30)\n"
      "  --seconds N     with --plaza: seconds of play before it leaves (default 10)\n"
      "  --game-server ID  with --plaza: store ID (0, 10000, 20000, 30000) as the player's game server\n"
      "  --test-scene    after the boot (log builds only), the stage test scene instead of the lobby: the\n"
      "                  in-game root in test mode with its test panels; headless it plays a few seconds\n"
      "                  of the loaded test stage, a line a second: exit 0 once it loaded\n"
      "  --headless      no window (the default)\n"
      "  --help          this text\n");
}

// Fields are written as their options are read, so after a refusal `options` can be partly filled
// and should not be used. An option given twice keeps its last value. Fields whose options are
// absent keep what the caller passed in, and the checks after the loop count on those being the
// structs' defaults.
int ParseProgramOptions(int argc, char** argv, ProgramOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Tells only that another argument follows, not what it looks like: a value is taken as it
    // stands, even when it begins with a dash. That is how the -5 of "--seed -5" reaches the
    // seed's own message.
    const bool hasValue = i + 1 < argc;
    // Answered on the spot: arguments after it are not looked at, while a bad one before it has
    // already ended the parse with 2.
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return -1;
    }
    if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
      // An empty dataDir means "use the default folder" to the rest of the program, so an
      // explicitly empty value is refused instead of quietly turning into that default.
      if (options.dataDir.empty()) {
        std::fprintf(stderr, "halvane: --data-dir needs a folder\n");
        return 2;
      }
    } else if (arg == "--server" && hasValue) {
      options.server = argv[++i];
      // The parse serves only as a test of the address; what is kept is the text as typed.
      if (!platform::Url::Parse(options.server)) {
        std::fprintf(stderr, "halvane: --server needs a hub address (wss://host/halvane_hub), not \"%s\"\n",
                     options.server.c_str());
        return 2;
      }
    } else if (arg == "--seed" && hasValue) {
      const std::string text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps the result, so "-1" would become
      // 18446744073709551615. The sign is therefore refused by looking at the text, and the full
      // unsigned 64-bit range stays open to seeds.
      if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) {
        std::fprintf(stderr, "halvane: --seed needs a whole number, not \"%s\"\n", text.c_str());
        return 2;
      }
      options.seed = value;
    } else if (arg == "--test-stage" && hasValue) {
      options.testStage = argv[++i];
      if (options.testStage.empty()) {
        std::fprintf(stderr, "halvane: --test-stage needs a stage key\n");
        return 2;
      }
    } else if (arg == "--lobby-start") {
      options.lobbyStart = true;
    } else if ((arg == "--auto-test" || arg == "--difficulty" || arg == "--repeat") && hasValue) {
      const std::string text = argv[++i];
      const bool chapter = arg == "--auto-test", difficulty = arg == "--difficulty";
      // The three options differ only in their range: a difficulty runs from 0 to the game's
      // current maximum, a chapter from 1 to INT32_MAX, the passes from 1 to 10000. "--difficulty
      // 0" is thus accepted and "--repeat 0" refused. No upper limit exceeds INT32_MAX, which
      // keeps the casts to int32_t below lossless.
      const int64_t highest = difficulty ? static_cast<int64_t>(StageDataUtils::CurrentMaxDifficulty)
                              : chapter  ? INT32_MAX
                                         : 10000;
      const std::optional<int64_t> value = WholeNumber(text, difficulty ? 0 : 1, highest);
      if (!value) {
        // `arg` is a string_view, so it is printed with an explicit length, which printf expects
        // as an int.
        std::fprintf(stderr, "halvane: %.*s needs a whole number from %d to %lld, not \"%s\"\n",
                     static_cast<int>(arg.size()), arg.data(), difficulty ? 0 : 1,
                     static_cast<long long>(highest), text.c_str());
        return 2;
      }
      // Only --auto-test itself turns the automated run on. The other two merely note that one of
      // its settings was given, for the check after the loop.
      if (chapter) {
        options.autoTest = true;
        options.autoTestRun.chapter = static_cast<int32_t>(*value);
      } else {
        options.autoTestSettings = true;
        if (difficulty)
          options.autoTestRun.difficulty = static_cast<int32_t>(*value);
        else
          options.autoTestRun.repeat = static_cast<int32_t>(*value);
      }
    } else if (arg == "--damage-reduced" && hasValue) {
      const std::string text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const double value = std::strtod(text.c_str(), &end);
      // The range is written as a negated "inside" test because strtod also reads "nan": each
      // comparison with it is false, so the negation refuses it, where "value < 0 || value > 1"
      // would let it through.
      if (text.empty() || *end != '\0' || errno == ERANGE || !(value >= 0 && value <= 1)) {
        std::fprintf(stderr, "halvane: --damage-reduced needs a share from 0 to 1, not \"%s\"\n",
                     text.c_str());
        return 2;
      }
      options.autoTestSettings = true;
      options.autoTestRun.damageReduced = static_cast<float>(value);
    } else if (arg == "--hands-off-from" && hasValue) {
      const std::string text = argv[++i];
      const std::optional<int64_t> value = WholeNumber(text, 1, INT32_MAX);
      if (!value) {
        std::fprintf(stderr, "halvane: --hands-off-from needs a stage place from 1, not \"%s\"\n",
                     text.c_str());
        return 2;
      }
      options.autoTestSettings = true;
      options.autoTestRun.handsOffFrom = static_cast<int32_t>(*value);
    } else if (arg == "--stage-by-stage") {
      options.autoTestSettings = true;
      options.autoTestRun.stageByStage = true;
    } else if (arg == "--no-equip" || arg == "--no-extract") {
      // The conditional below yields the chosen field itself, not a copy of its value, so the one
      // assignment switches off either step.
      options.autoTestSettings = true;
      (arg == "--no-equip" ? options.autoTestRun.equip : options.autoTestRun.extract) = false;
    } else if (arg == "--report" && hasValue) {
      const std::string text = argv[++i];
      if (text.empty()) {
        std::fprintf(stderr, "halvane: --report needs a folder\n");
        return 2;
      }
      options.autoTestSettings = true;
      std::error_code error;
      // A relative folder is resolved against the working directory now, so a later change of
      // directory does not move the reports. Should that fail, the text is kept as typed. Whether
      // the folder exists is not looked at here.
      options.autoTestRun.reportDir = fs::absolute(text, error);
      if (error) options.autoTestRun.reportDir = text;
    } else if (arg == "--plaza") {
      options.plaza = true;
    } else if (arg == "--test-scene") {
      options.testScene = true;
    } else if (arg == "--battle-royal") {
      options.plazaRun.battleRoyal = true;
    } else if ((arg == "--max-players" || arg == "--seconds" || arg == "--game-server") && hasValue) {
      const std::string text = argv[++i];
      const bool players = arg == "--max-players", seconds = arg == "--seconds";
      // Each option brings its own range, and all three fit the int32_t or double they are stored
      // in.
      const std::optional<int64_t> value = players   ? WholeNumber(text, 1, 255)
                                           : seconds ? WholeNumber(text, 1, 86400)
                                                     : WholeNumber(text, 0, INT32_MAX);
      if (!value) {
        std::fprintf(stderr, "halvane: %.*s needs a whole number%s, not \"%s\"\n",
                     static_cast<int>(arg.size()), arg.data(),
                     players   ? " from 1 to 255"
                     : seconds ? " of seconds from 1"
                               : "",
                     text.c_str());
        return 2;
      }
      if (players) {
        options.plazaRun.maxPlayers = static_cast<int32_t>(*value);
      } else if (seconds) {
        options.plazaRun.playSeconds = static_cast<double>(*value);
      } else {
        options.plazaRun.gameServer = static_cast<int32_t>(*value);
      }
    } else if (arg == "--window") {
      // This and --headless write the same flag, so the later of the two wins: "--window
      // --headless" runs without a window.
      options.window.window = true;
    } else if (arg == "--headless") {
      options.window.window = false;
    } else if (arg == "--window-size" && hasValue) {
      const std::string text = argv[++i];
      // The width and height are passed in to be filled by the call itself, so nothing is left to
      // store on success.
      if (!ParseWindowSize(text, options.window.width, options.window.height)) {
        std::fprintf(stderr, "halvane: --window-size needs WIDTHxHEIGHT in pixels (540x960), not \"%s\"\n",
                     text.c_str());
        return 2;
      }
    } else if (arg == "--screenshot" && hasValue) {
      options.window.screenshot = argv[++i];
      // An empty name stands for "no screenshot" in the checks below, so it cannot be accepted as
      // a file.
      if (options.window.screenshot.empty()) {
        std::fprintf(stderr, "halvane: --screenshot needs a file\n");
        return 2;
      }
    } else if (arg == "--screenshot-dir" && hasValue) {
      options.screenshotDir = argv[++i];
      if (options.screenshotDir.empty()) {
        std::fprintf(stderr, "halvane: --screenshot-dir needs a folder\n");
        return 2;
      }
    } else if (arg == "--screenshot-frame" && hasValue) {
      const std::string text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const long long value = std::strtoll(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || errno == ERANGE || value < 1) {
        std::fprintf(stderr, "halvane: --screenshot-frame needs a frame number from 1, not \"%s\"\n",
                     text.c_str());
        return 2;
      }
      options.window.screenshotFrame = value;
    } else if (arg == "--step-limit" && hasValue) {
      const std::string text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const long value = std::strtol(text.c_str(), &end, 10);
      // The limit is checked while the value is still a long, before it is narrowed to int.
      if (text.empty() || *end != '\0' || errno == ERANGE || value < 1 || value > 3600) {
        std::fprintf(stderr, "halvane: --step-limit needs whole seconds from 1 to 3600, not \"%s\"\n",
                     text.c_str());
        return 2;
      }
      options.stepLimitSeconds = static_cast<int>(value);
    } else {
      // Known options without their value end up here too, because their branches require
      // hasValue: a lone "--seed" at the end of the line matches none of them. This is the one
      // refusal that also prints the usage.
      std::fprintf(stderr, "halvane: unknown option or missing value: %.*s\n", static_cast<int>(arg.size()),
                   arg.data());
      PrintUsage(stderr);
      return 2;
    }
  }
  // From here on the fields hold their final values, so "--window --screenshot a.png --headless"
  // is refused as well.
  if (!options.window.screenshot.empty() && !options.window.window) {
    std::fprintf(stderr, "halvane: --screenshot needs --window\n");
    return 2;
  }
  // All three companions are needed, since the pictures are taken stage by stage in a window.
  if (!options.screenshotDir.empty() &&
      !(options.window.window && options.autoTest && options.autoTestRun.stageByStage)) {
    std::fprintf(stderr,
                 "halvane: --screenshot-dir goes with --window --auto-test CHAPTER --stage-by-stage\n");
    return 2;
  }
  if (options.lobbyStart && !options.testStage.empty()) {
    std::fprintf(stderr, "halvane: --lobby-start chooses its stage in the lobby, without --test-stage\n");
    return 2;
  }
  // Stands before the checks on single automated settings, so those can take it that --auto-test
  // was given: "--hands-off-from 3" alone already stops here.
  if (options.autoTestSettings && !options.autoTest) {
    std::fprintf(
        stderr,
        "halvane: --difficulty, --repeat, --stage-by-stage, --hands-off-from, --damage-reduced, --no-equip, "
        "--no-extract and --report go with --auto-test\n");
    return 2;
  }
  // handsOffFrom is an optional, so this asks whether it was given, not what its number is.
  if (options.autoTestRun.handsOffFrom && (!options.autoTestRun.stageByStage || options.window.window)) {
    std::fprintf(
        stderr,
        "halvane: --hands-off-from goes with --auto-test CHAPTER --stage-by-stage, without --window\n");
    return 2;
  }
  // Looks at the number of passes and not at whether --repeat was typed, so an explicit "--repeat
  // 1" goes through.
  if (options.autoTestRun.stageByStage && options.autoTestRun.repeat != 1) {
    std::fprintf(stderr, "halvane: --stage-by-stage plays each stage once, without --repeat\n");
    return 2;
  }
  // --window is not in this list: an automated run may be drawn.
  if (options.autoTest && (!options.testStage.empty() || options.lobbyStart || options.plaza)) {
    std::fprintf(stderr,
                 "halvane: --auto-test runs on its own, without --test-stage, --lobby-start or --plaza\n");
    return 2;
  }
  // The default is filled in only for an automated run. The overload with an error code does not
  // throw; if the working directory cannot be found, the path stays empty.
  if (options.autoTest && options.autoTestRun.reportDir.empty()) {
    std::error_code error;
    options.autoTestRun.reportDir = fs::current_path(error);
  }
  // --window is allowed here too, the test scene being playable both drawn and headless.
  if (options.testScene &&
      (!options.testStage.empty() || options.lobbyStart || options.autoTest || options.plaza)) {
    std::fprintf(stderr,
                 "halvane: --test-scene runs on its own, without --test-stage, --lobby-start, --auto-test or "
                 "--plaza\n");
    return 2;
  }
  // --auto-test and --test-scene are missing from this list because the two checks above have
  // already refused them together with --plaza.
  if (options.plaza && (!options.testStage.empty() || options.lobbyStart || options.window.window)) {
    std::fprintf(
        stderr,
        "halvane: --plaza runs headless on its own, without --test-stage, --lobby-start or --window\n");
    return 2;
  }
  // These options raise no flag of their own; they are noticed by differing from their defaults.
  // The 10 must equal the initial value of playSeconds in PlazaRunOptions: if only that one
  // changed, each command line without --plaza would be refused here.
  if (!options.plaza && (options.plazaRun.battleRoyal || options.plazaRun.maxPlayers ||
                         options.plazaRun.gameServer || options.plazaRun.playSeconds != 10)) {
    std::fprintf(stderr,
                 "halvane: --battle-royal, --max-players, --seconds and --game-server go with --plaza\n");
    return 2;
  }
  return 0;
}

}  // namespace halvane::app
