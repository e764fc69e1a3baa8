// The halvane program: starts the game's service hub against the sample content, in local-data
// mode, headless, and stops once the (still empty) lobby is shown. A start that cannot find or
// read what the game needs (content, settings, key material, balance data, a writable data
// folder) stops with one line naming it and where it looked, and a non-zero exit.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/AutoTestRun.h"
#include "app/DataFolderCare.h"
#include "app/PlazaRun.h"
#include "app/Program.h"
#include "app/TestSceneRun.h"
#include "app/TestStage.h"
#include "app/WindowChapterRun.h"
#include "app/WindowMode.h"
#include "battle/actors/AIAgent.h"
#include "battle/heroes/HeroesInstall.h"
#include "battle/heroes/OtherPlayerDataRequests.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/shots/PlayerShotControllerManager.h"
#include "battle/shots/ProjectileTemplates.h"
#include "battle/shots/ShotSelectManager.h"
#include "battle/skills/SkillComponentTypes.h"
#include "boot/AddressableAssetManager.h"
#include "boot/BootServices.h"
#include "boot/StartLoader.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "core/StaticSet.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/LocalCopyKey.h"
#include "data/balance/MSPManager.h"
#include "debug/AutoTestManager.h"
#include "debug/DebugOptions.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestScene.h"
#include "debug/testscene/TestSceneTabs.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/templates/DataTemplates.h"
#include "engine/tilemap/TileSet.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubContent.h"
#include "net/AssetDownloadLink.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "platform/net/Url.h"
#include "presentation/PresentationInstall.h"
#include "presentation/StageEffectsInstall.h"
#include "realtime/ChatInstall.h"
#include "realtime/TrailmendAIActor.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "server/GameServer.h"
#include "services/ServicesInstall.h"
#include "tutorial/TutorialInstall.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStageRun.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/AbilityRouteScreens.h"
#include "ui/ingame/CardBoardScreens.h"
#include "ui/ingame/ContentComponentTypes.h"
#include "ui/ingame/InGameHud.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenuReturn.h"
#include "ui/rewards/notice/UI_PopUp_GMMessage.h"
#include "ui/rewards/survey/UI_PopUp_Survey.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/model3d/Model3DScreens.h"
#include "ui/shop/reveal/RevealScreens.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "window/GameWindow.h"
#include "world/maps/StageMap.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/monsters/MonsterTemplate.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageFlow.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace {

namespace fs = std::filesystem;

// Seconds of the loaded test scene a headless --test-scene run plays.
constexpr double TestScenePlaySeconds = 3;
constexpr int StartFailed = 1;

// One line on the error stream; the exit code of a start that cannot go on.
int Fail(const std::string& line) {
  std::fprintf(stderr, "halvane: %s\n", line.c_str());
  return StartFailed;
}

std::string Joined(const std::vector<fs::path>& paths) {
  std::string out;
  for (const fs::path& path : paths) out += (out.empty() ? "" : ", ") + path.string();
  return out;
}

// The first few of many lines, for a one-line report.
std::string Summary(const std::vector<std::string>& lines, size_t shown = 3) {
  std::string out;
  for (size_t i = 0; i < lines.size() && i < shown; ++i) out += (i ? "; " : "") + lines[i];
  if (lines.size() > shown) out += "; and " + std::to_string(lines.size() - shown) + " more";
  return out;
}

// Why the game could not keep its files in `dir`, or empty when it can: the folder is made
// when missing and a file is written in it and removed again.
std::string DataDirProblem(const fs::path& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) return "cannot be created (" + error.message() + ")";
  if (!fs::is_directory(dir, error)) return "is not a folder";
  const fs::path probe = dir / ".halvane-write-check";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out << "halvane";
    out.flush();
    if (!out) {
      const int code = errno;
      return std::string("cannot be written (") + (code ? std::strerror(code) : "write failed") + ")";
    }
  }
  fs::remove(probe, error);
  return {};
}

// A copy of a folder in the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  static std::optional<ScratchFolder> CopyOf(const fs::path& original, std::string* problem) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) {
      *problem = "no temporary folder (" + error.message() + ")";
      return std::nullopt;
    }
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const fs::path candidate = base / (halvane::app::ScratchCopyPrefix() + std::to_string(entropy()));
      if (!fs::create_directory(candidate, error)) continue;
      ScratchFolder folder(candidate);
      // A folder not made yet is an empty one: the copy starts empty.
      std::error_code missing;
      if (fs::is_directory(original, missing))
        fs::copy(original, candidate, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
      if (error) {
        *problem = error.message();
        return std::nullopt;
      }
      return folder;
    }
    *problem = "no scratch folder could be made in " + base.string();
    return std::nullopt;
  }
  ScratchFolder(ScratchFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  ScratchFolder& operator=(ScratchFolder&& other) noexcept {
    if (this != &other) {
      Remove();
      path_ = std::exchange(other.path_, {});
    }
    return *this;
  }
  ~ScratchFolder() { Remove(); }
  const fs::path& path() const { return path_; }

 private:
  explicit ScratchFolder(fs::path path) : path_(std::move(path)) {}
  void Remove() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  fs::path path_;
};

struct Options {
  std::string dataDir;  // empty: the setting data_dir, else halvane-data under the working directory
  std::string server;   // the game server's hub address; empty: the local server, started in-process
  std::optional<uint64_t> seed;
  int stepLimitSeconds = 30;               // a boot step still running after this long fails the start
  std::string testStage;                   // a Normal stage to play headless once the lobby is reached
  bool lobbyStart = false;                 // --lobby-start: from the lobby's start button to its return
  halvane::app::WindowModeOptions window;  // --window: the game drawn in a window
  std::string screenshotDir;      // --screenshot-dir: the window's chapter play keeps its pictures here
  bool plaza = false;             // --plaza: enter the plaza (or a battle royal) headless
  bool testScene = false;         // --test-scene: the stage test scene with its panels (log builds)
  bool autoTest = false;          // --auto-test: automated chapter passes on a scratch copy
  bool autoTestSettings = false;  // an option that goes with --auto-test was given
  halvane::app::AutoTestOptions autoTestRun;
  halvane::app::PlazaRunOptions plazaRun;
};

// A whole number from `min` to `max` (the option's value), or none.
std::optional<int64_t> WholeNumber(const std::string& text, int64_t min, int64_t max) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < min || value > max) return std::nullopt;
  return value;
}

void PrintUsage(std::FILE* to) {
  std::fprintf(
      to,
      "Usage: halvane [--data-dir DIR] [--server URL] [--seed N] [--step-limit S] [--test-stage KEY] "
      "[--lobby-start]\n"
      "               [--auto-test CHAPTER [--difficulty N] [--repeat N | --stage-by-stage] "
      "[--damage-reduced F]\n"
      "                [--no-equip] [--no-extract] [--report DIR]]\n"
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
      "  --no-equip, --no-extract  with --auto-test: leave out the equip or the extract step\n"
      "  --report DIR    with --auto-test: the folder of the report files (default: the working directory)\n"
      "  --screenshot FILE  save frame N of the window as a PNG (without --test-stage, then quit); with\n"
      "                  --lobby-start, FILE-lobby, FILE-play and FILE-result at those moments instead\n"
      "  --screenshot-dir DIR  with --window --auto-test C --stage-by-stage: each stage's picture in play "
      "and\n"
      "                  on its result, as DIR/<stage>-play.png and DIR/<stage>-result.png, and the lobby\n"
      "                  before each, as DIR/lobby-<place>.png\n"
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

// 0 on success, else the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return -1;
    }
    if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
      if (options.dataDir.empty()) {
        std::fprintf(stderr, "halvane: --data-dir needs a folder\n");
        return 2;
      }
    } else if (arg == "--server" && hasValue) {
      options.server = argv[++i];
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
      const int64_t highest = difficulty ? static_cast<int64_t>(halvane::StageDataUtils::CurrentMaxDifficulty)
                              : chapter  ? INT32_MAX
                                         : 10000;
      const std::optional<int64_t> value = WholeNumber(text, difficulty ? 0 : 1, highest);
      if (!value) {
        std::fprintf(stderr, "halvane: %.*s needs a whole number from %d to %lld, not \"%s\"\n",
                     static_cast<int>(arg.size()), arg.data(), difficulty ? 0 : 1,
                     static_cast<long long>(highest), text.c_str());
        return 2;
      }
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
      if (text.empty() || *end != '\0' || errno == ERANGE || !(value >= 0 && value <= 1)) {
        std::fprintf(stderr, "halvane: --damage-reduced needs a share from 0 to 1, not \"%s\"\n",
                     text.c_str());
        return 2;
      }
      options.autoTestSettings = true;
      options.autoTestRun.damageReduced = static_cast<float>(value);
    } else if (arg == "--stage-by-stage") {
      options.autoTestSettings = true;
      options.autoTestRun.stageByStage = true;
    } else if (arg == "--no-equip" || arg == "--no-extract") {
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
      options.window.window = true;
    } else if (arg == "--headless") {
      options.window.window = false;
    } else if (arg == "--window-size" && hasValue) {
      const std::string text = argv[++i];
      if (!halvane::app::ParseWindowSize(text, options.window.width, options.window.height)) {
        std::fprintf(stderr, "halvane: --window-size needs WIDTHxHEIGHT in pixels (540x960), not \"%s\"\n",
                     text.c_str());
        return 2;
      }
    } else if (arg == "--screenshot" && hasValue) {
      options.window.screenshot = argv[++i];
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
      if (text.empty() || *end != '\0' || errno == ERANGE || value < 1 || value > 3600) {
        std::fprintf(stderr, "halvane: --step-limit needs whole seconds from 1 to 3600, not \"%s\"\n",
                     text.c_str());
        return 2;
      }
      options.stepLimitSeconds = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "halvane: unknown option or missing value: %.*s\n", static_cast<int>(arg.size()),
                   arg.data());
      PrintUsage(stderr);
      return 2;
    }
  }
  if (!options.window.screenshot.empty() && !options.window.window) {
    std::fprintf(stderr, "halvane: --screenshot needs --window\n");
    return 2;
  }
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
  if (options.autoTestSettings && !options.autoTest) {
    std::fprintf(
        stderr,
        "halvane: --difficulty, --repeat, --stage-by-stage, --damage-reduced, --no-equip, --no-extract and "
        "--report go with --auto-test\n");
    return 2;
  }
  if (options.autoTestRun.stageByStage && options.autoTestRun.repeat != 1) {
    std::fprintf(stderr, "halvane: --stage-by-stage plays each stage once, without --repeat\n");
    return 2;
  }
  if (options.autoTest && (!options.testStage.empty() || options.lobbyStart || options.plaza)) {
    std::fprintf(stderr,
                 "halvane: --auto-test runs on its own, without --test-stage, --lobby-start or --plaza\n");
    return 2;
  }
  if (options.autoTest && options.autoTestRun.reportDir.empty()) {
    std::error_code error;
    options.autoTestRun.reportDir = fs::current_path(error);
  }
  if (options.testScene &&
      (!options.testStage.empty() || options.lobbyStart || options.autoTest || options.plaza)) {
    std::fprintf(stderr,
                 "halvane: --test-scene runs on its own, without --test-stage, --lobby-start, --auto-test or "
                 "--plaza\n");
    return 2;
  }
  if (options.plaza && (!options.testStage.empty() || options.lobbyStart || options.window.window)) {
    std::fprintf(
        stderr,
        "halvane: --plaza runs headless on its own, without --test-stage, --lobby-start or --window\n");
    return 2;
  }
  if (!options.plaza && (options.plazaRun.battleRoyal || options.plazaRun.maxPlayers ||
                         options.plazaRun.gameServer || options.plazaRun.playSeconds != 10)) {
    std::fprintf(stderr,
                 "halvane: --battle-royal, --max-players, --seconds and --game-server go with --plaza\n");
    return 2;
  }
  return 0;
}

// The stage package fetch asks the hub's asset manager for its costumes' downloads; the two
// subsystems sit side by side, so the program joins them.
class HubAssetDownload final : public halvane::AssetDownloadLink {
 public:
  explicit HubAssetDownload(halvane::AddressableAssetManager& assets) : assets_(assets) {}
  engine::Task<bool> DownloadDependenciesAsync(std::vector<std::string> keys, double timeoutSeconds,
                                               halvane::NetworkDefine::LoadingType loadingType) override {
    using Net = halvane::NetworkDefine::LoadingType;
    using Assets = halvane::AddressableAssetManager::LoadingType;
    const Assets kind = loadingType == Net::Full   ? Assets::Full
                        : loadingType == Net::None ? Assets::None
                                                   : Assets::Semi;
    co_return co_await assets_.DownloadDependenciesAsync(std::move(keys), timeoutSeconds, kind);
  }

 private:
  halvane::AddressableAssetManager& assets_;
};

// Monster models named by an addressable key come through the asset manager's queued template
// load; the monsters sit beside it, so the program joins them.
class HubMonsterModels final : public halvane::MonsterAssetLink {
 public:
  explicit HubMonsterModels(halvane::AddressableAssetManager& assets) : assets_(&assets) {}
  void LoadTemplateQueuing(const std::string& key, double timeoutSeconds,
                           std::function<void(std::optional<std::string>)> onLoaded) override {
    if (!assets_) {
      onLoaded(std::nullopt);
      return;
    }
    assets_->LoadGameObjectQueuing(
        key,
        [onLoaded](std::shared_ptr<const halvane::GameObjectTemplate> loaded) {
          onLoaded(loaded ? std::optional<std::string>(loaded->path) : std::nullopt);
        },
        halvane::AddressableAssetManager::LoadingType::Semi, timeoutSeconds);
  }

 private:
  engine::Ref<halvane::AddressableAssetManager> assets_;
};

// Real-time frames until done() holds or the frames run out; afterFrame (the window's
// drawing) ends them early by returning false.
bool RunFrames(engine::Engine& engine, const std::function<bool()>& done, int maxFrames,
               const std::function<bool()>& afterFrame = {}) {
  const std::shared_ptr<engine::MainThreadQueue> queue = engine.Dispatcher();
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    engine.Tick();
    if (afterFrame && !afterFrame()) return false;
    // Headless, a frame is due when there is something to do: a server answer (or any other
    // completion) starts the next one at once, and so does a task waiting for the next frame
    // (a boot step's one-frame waits would otherwise cost a nap each). A boot waiting on a timer
    // or a polled condition still yields the processor between frames, for at most the nap.
    if (queue->Pending() == 0) {
      constexpr std::chrono::milliseconds Nap{1};
      const double due = engine.SecondsUntilDue(std::chrono::duration<double>(Nap).count());
      if (due > 0)
        queue->WaitForWork(due >= std::chrono::duration<double>(Nap).count()
                               ? std::chrono::steady_clock::duration(Nap)
                               : std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(due)));
    }
  }
  return done();
}

// The node path of an open popup's child, as the UI driver finds it from the scene root.
std::string PopupChildPath(std::string_view popup, std::string_view child) {
  halvane::Core* core = halvane::Core::Instance();
  engine::GameObject* object = core && core->uiPopUpManager ? core->uiPopUpManager->GetOpen(popup) : nullptr;
  if (!object) return {};
  std::string path = object->name();
  for (const engine::Transform* up = object->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  return path + "/" + std::string(child);
}

// Headless, the program is the player's finger on the popup's button.
bool TapPopupButton(std::string_view popup, std::string_view button) {
  const std::string path = PopupChildPath(popup, button);
  if (path.empty()) return false;
  engine::UiDriver finger;
  return finger.Tap(path);
}

std::string PopupText(std::string_view popup, std::string_view child) {
  halvane::Core* core = halvane::Core::Instance();
  engine::GameObject* object = core && core->uiPopUpManager ? core->uiPopUpManager->GetOpen(popup) : nullptr;
  engine::Transform* node = object ? object->transform()->Find(child) : nullptr;
  auto* text = node ? node->GetComponent<engine::TextMeshText>() : nullptr;
  return text ? text->text() : std::string();
}

}  // namespace

int halvane::app::RunProgram(int argc, char** argv, const ProgramHooks& hooks) {
  using namespace halvane;
  Options options;
  if (const int code = ParseOptions(argc, argv, options); code != 0) return code < 0 ? 0 : code;

  std::printf("Halvane %.*s (%d)\n", static_cast<int>(StaticSet::AppVersion.size()),
              StaticSet::AppVersion.data(), StaticSet::AppVersionCode);

  // Settings, then the content they may point at.
  std::vector<fs::path> settingsLooked;
  const std::optional<fs::path> settingsFile = HubContent::LoadSettings(&settingsLooked);
  if (!settingsFile && platform::Settings::DefaultFromEnvironment()) {
    return Fail("the settings file named by HALVANE_CONFIG cannot be read: " +
                platform::Settings::DefaultFile().string());
  }
  // The balance copies' key is derived beside the content's loading rather than in the boot's
  // frames, where the balance store is made.
  PrepareLocalCopyKey();
  const HubContent::ContentLocation content = HubContent::LocateContent();
  if (content.dir.empty()) {
    return Fail("no content folder (a \"content\" folder holding \"localization\"); looked in: " +
                Joined(content.looked));
  }
  const std::string_view contentSource = HubContent::SourceName(content.source);
  std::printf("Content: %s (%.*s)\n", content.dir.string().c_str(), static_cast<int>(contentSource.size()),
              contentSource.data());
  std::printf("Settings: %s\n", settingsFile ? settingsFile->string().c_str() : "none (environment only)");
  std::vector<std::string> contentErrors;
  // The content's templates name the maps' components, and its pooled effects and drops the
  // presentation's: they are known before it loads.
  RegisterContentComponentTypes();
  // The tutorial's touch add-on and floor decal, which content templates may carry.
  RegisterTutorialComponentTypes();
  if (!HubContent::Load(content.dir, &contentErrors)) {
    return Fail("the content in " + content.dir.string() + " is incomplete: " + Summary(contentErrors));
  }
  // The skills' hit volumes and action effects name the skill components.
  if (!LoadSkillTemplates(content.dir)) {
    return Fail("the skill templates in " + content.dir.string() + " are refused");
  }
  // The character models name the presentation's components.
  if (!LoadModelTemplates(content.dir)) {
    return Fail("the model templates in " + content.dir.string() + " are refused");
  }

  // The key of the shipped balance copies: without it no balance row reads.
  if (const std::string problem = LocalCopyCipher::SettingsProblem(); !problem.empty()) {
    return Fail(
        "the key of the balance copies is missing: " + problem + " (settings " +
        (settingsFile ? "file " + settingsFile->string() : "files looked for: " + Joined(settingsLooked)) +
        ", or HALVANE_* environment variables)");
  }
  const fs::path resources = HubContent::ResourcesDir();
  std::printf("Resources: %s\n", resources.string().c_str());

  platform::SetDataRoot(options.dataDir);
  if (const std::string refusal = app::DataFolderRefusal(platform::DataRoot()); !refusal.empty())
    return Fail("the data folder " + platform::DataRoot().string() + " " + refusal);
  // The automated play keeps the player's files as they are: it plays on a copy of the folder
  // (the save, the identity and the embedded server's store), removed when the program ends.
  std::optional<ScratchFolder> scratch;
  if (options.autoTest) {
    std::string problem;
    scratch = ScratchFolder::CopyOf(platform::DataRoot(), &problem);
    if (!scratch)
      return Fail("the data folder " + platform::DataRoot().string() + " cannot be copied: " + problem);
    std::printf("Auto test: playing on a copy of %s in %s\n", platform::DataRoot().string().c_str(),
                scratch->path().string().c_str());
    platform::SetDataRoot(scratch->path().string());
  }
  // The preferences are the data folder's: a run in a process that ran another folder before
  // (a test running the program twice) must not keep that folder's flags.
  platform::Preferences::Instance().Reload();
  if (const std::string problem = DataDirProblem(platform::DataRoot()); !problem.empty()) {
    return Fail("the data folder " + platform::DataRoot().string() + " " + problem);
  }
  app::SweepDebris(platform::DataRoot(), stdout);
  if (options.seed) {
    GameUtils::SeedSysRand(*options.seed);
    GameUtils::SeedEngineRandom(*options.seed);
    GameUtils::SeedViewRandom(*options.seed);
  }
  // The game server: the one named, or the local server on loopback, in this process, keeping its
  // accounts beside the player's files.
  // A setting this run names for itself goes with it, so a later run in the same process (the
  // tests run many) names its own.
  struct RunSetting {
    std::string name;
    ~RunSetting() {
      if (!name.empty()) platform::Settings::Instance().Clear(name);
    }
  } devUrlOfThisRun;
  std::unique_ptr<server::GameServer> localServer;
  std::string endpoint = options.server;
  if (endpoint.empty()) endpoint = platform::Settings::Instance().GetOr("server_url", "");
  if (endpoint.empty()) {
    server::GameServerOptions serverOptions;
    serverOptions.dataDir = platform::DataRoot() / "server";
    // One seed makes the server's drop rolls repeat too.
    serverOptions.dropSeed = options.seed;
    // A stage run keeps the server on its own stepped clock, so the times the server hands out
    // (and the client's offset from them) do not drift with how fast the frames are computed.
    if (!options.testStage.empty() || options.autoTest) serverOptions.utcTicks = app::RunServerUtcTicks;
    // The schema payloads the content build writes beside the local copies.
    if (fs::is_directory(resources.parent_path() / "balance"))
      serverOptions.contentDir = resources.parent_path();
    if (const std::string problem = server::ApplyHubSettings(serverOptions.hub); !problem.empty())
      return Fail(problem);
    // The chat lines of this game go out through this server, on the chat service the game reads.
    if (std::string chatUrl = platform::Settings::Instance().GetOr("chat.url", ""); !chatUrl.empty())
      serverOptions.chat = server::ChatSettings::FromSettings(std::move(chatUrl));
    localServer = std::make_unique<server::GameServer>(serverOptions);
    if (!localServer->Start()) return Fail("the local game server did not start: " + localServer->Error());
    endpoint = localServer->HubUrl();
    std::printf("Server: %s (local)\n", endpoint.c_str());
    // The local server is the development test server too: the debug panel's cheats ask its
    // item endpoint unless the settings name another.
    if (!platform::Settings::Instance().Get(DebugOptions::DevUrlSetting)) {
      devUrlOfThisRun.name = DebugOptions::DevUrlSetting;
      platform::Settings::Instance().Set(DebugOptions::DevUrlSetting,
                                         "http://127.0.0.1:" + std::to_string(localServer->Hub().Port()));
    }
  } else {
    std::printf("Server: %s\n", endpoint.c_str());
  }
  // The screens every boot shows on its way to the lobby, in the order it builds them: their
  // files parse on a thread of their own while the start goes on (the frames' services, the
  // boot's first frames and its waits for the server), instead of in the boot's frames. Not
  // sooner: a second busy thread slows the first on a loaded machine about as much as it
  // helps, and the start's own reads (the skills, the models, the server's store) wait for nothing.
  engine::DataTemplates::Prefetch(HubContent::BootTemplates());
  SignalRManager::SetEndpoint(AppSwitch::UseServer(), endpoint);
  // A stage run's frames move the game's clocks faster than the wall's, but the server pings on
  // real time: the connection counts the server's silence in real seconds, so a long run is not
  // cut off between two pings.
  SignalRManager::SetKeepAliveClock(options.testStage.empty() && !options.autoTest && !options.lobbyStart
                                        ? std::function<double()>()
                                        : [] { return engine::SystemClock().MonotonicSeconds(); });

  // The balance data comes from the local copies shipped with the game.
  AppSwitch::SetCurrentDBType(AppSwitch::DBType::Local);

  // ---- the asset delivery ----
  // Downloadable content comes through the hub's asset manager, over the content folder's
  // catalogue; downloads land in the data folder.
  AddressableAssetManager::Install(AddressableAssetManager::CatalogueIn(content.dir),
                                   platform::DataRoot() / AddressableAssetManager::DownloadFolderName);

  // The player's small files (preferences, the save, the download caches) are written together
  // at quiet points rather than at each change: a boot saves some of them a dozen times. What is
  // held is written when the run ends, however it ends short of a crash; declared before the
  // engine, so the saves of its objects' teardown go out too.
  platform::AtomicFile::Holding heldWrites;
  engine::Engine engine;
  HubContent::InstallFrameServices(engine);
  // A quiet moment after the last save, and never later than a second after the first one held.
  engine.AddTicker(engine::Engine::Phase::Late, [] {
    platform::AtomicFile::FlushIfDue(0.25, 1.0);
    return true;
  });
  // The window opens before the boot, so its first frames are drawn too; it is the screen.
  std::unique_ptr<app::WindowMode> window;
  // The test scene's picture is of the loaded scene, not of a frame of the boot: it takes it itself.
  std::string testSceneShot;
  if (options.testScene) testSceneShot = std::exchange(options.window.screenshot, std::string());
  if (options.window.window) {
    std::string problem;
    window = app::WindowMode::Open(options.window, content.dir, platform::DataRoot(), &problem);
    if (!window) return Fail("no window: " + problem);
  }
  // The pooled room map the stage owner builds its rooms in.
  StageMap::RegisterTemplate();
  // The in-game root makes its path-finding service objects from these.
  InGame::RegisterServiceTemplates();
  // The stage owner the in-game template wires beside the root.
  StageManager::RegisterTemplate();
  // The stage result popup the result bookkeeping opens, and the clear flow's road to it.
  UI_PopUp_GameResult::RegisterTemplate();
  GameResultScreens::Install();
  // The in-game screens: the HUD's links, the control canvas of every in-game root, the spectator
  // camera, and the stage flow's screen slots.
  InstallInGameScreens();
  // The ability card choice and the route choice answer the stage flow's screen slots.
  InstallAbilityRouteScreens();
  // The slot-reel card choices answer the stage owner's choice and the map's two-of-six board.
  InstallSelectShotScreens();
  // The card boards and the boss choices answer the map NPCs' boards and the final-boss choice.
  InstallCardBoardScreens();
  // The temple side mode's board, tile popups, fight card and result.
  InstallTempleScreens();
  // The shop window, the mini shop and the purchase popups answer the hub's shop rules.
  InstallShopScreens();
  // The model-in-UI renderer answers the lobby's diorama.
  InstallModel3DScreens();
  // The box reveals and the new-hero showcase answer the purchase and the reward screens.
  InstallRevealScreens();
  // The stage card the lobby's road opens, and the shared hero cells (the temple card's too).
  InstallStageStartScreens();
  // The operators' notice list answers the hub's notice cache and the lobby's daily test.
  InstallNoticeScreens();
  // The questionnaire answers the hub's survey offer.
  InstallSurveyScreens();
  // The in-game root with its managers, which the lobby instantiates for its first stage; its
  // rooms are built with the content's tile set.
  {
    const fs::path tiles = content.dir / "tiles" / "halvane.json";
    std::shared_ptr<const engine::TileSet> set = engine::TileSet::LoadFile(tiles.string());
    if (!set) return Fail("the tile set " + tiles.string() + " does not read");
    InGame::SetRoomTileSet(std::move(set));
  }
  InGame::RegisterTemplate();
  // Every combatant's AI agent runs the content's behaviour graph.
  {
    const fs::path graphFile = content.dir / "ai" / "AIActorGraph.json";
    std::ifstream in(graphFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<engine::fsm::GraphData> graph = in ? engine::fsm::GraphData::Parse(text) : std::nullopt;
    if (!graph) return Fail("the behaviour graph " + graphFile.string() + " does not read");
    AIAgent::SetDefaultGraph(std::make_shared<const engine::fsm::GraphData>(std::move(*graph)));
  }
  // Pooled monsters are made from this template.
  MonsterTemplate::Register();
  // (The maps' component types were registered before the content loaded: registering them again
  // would free the fields the loaded tile-object templates point at.)
  // The pooled projectiles: the code frame and the bullets whose looks are data.
  RegisterProjectileTemplates();

  // The hub asks the stage flow for mop-ups and potion auto-use.
  StageFlow::Install();
  // The hero object's model setter and animator contract, before its template is first built.
  InstallPresentation();
  // The heroes' pool templates and the party manager's.
  InstallHeroes();
  // Every networked actor's state smoothing rides on the pooled actor templates.
  InstallActorSmoothing();
  // The chat's store and connection in the hub, and the plaza's chat panel.
  InstallChat();
  // Other users' heroes (network rooms, test spawns) fetch their data from the game server.
  OtherPlayerDataRequests::Install();
  // The run's ability cards: the hub's card manager.
  InstallShotSelectManager();
  InstallHeroShots();
  InstallHeroSkills();
  // The game-server client's managers take their places in the hub; the boot's service objects
  // are the templates of its resource folder.
  RegisterNetManagers();
  // The analytics front's boot object, the iOS bridge and the sign-in wrappers of the hub.
  InstallServices();
  // The data reset manager, the popup and effect roots and the back key of the hub: popups are
  // shown by name from their templates, and the back key follows the content's table.
  if (std::string problem; !LoadBackKeyTable(content.dir, &problem)) return Fail(problem);
  InstallUiFramework();
  // The tutorial director on the hub, with its talk box and forced-touch overlay.
  InstallTutorial();
  InstallTutorialStageRun();
  TutorialManager::offerLobbyTutorials = hooks.lobbyTutorials;
  // The automated chapter play on the hub, the test mode its switch gives the actors and the rating prompts.
  InstallAutoTest();
  // The log build's debug panel: started by its boot step, drawn over the window when there is one.
  InstallDebugOptions(window ? &window->window() : nullptr);
  // The stage test scene's panels and the status inspector; a log build's debug panel lists the
  // lobby's tester entries.
  InGameTestScene::RegisterTemplates();
  if (AppSwitch::IsLog()) DebugPanel::Instance().Register(MakeLobbyCheatsTab());
  // The lobby "MainMenu" (before the boot's templates, which then keep it), and its answer to
  // the stage flow's return to the lobby.
  InstallLobby();
  LobbyReturnScreens::Install();
  RegisterCoreTemplate();
  RegisterBootTemplates();

  // The start scene: its boot loader, with its bar and overlay, runs the boot from nothing to
  // the lobby; every restart reloads this scene and boots again.
  engine::SceneRegistry::Global().Register(
      std::string(GameSceneManager::StartLoaderScene), [](engine::Scene&) {
        engine::GameObject* object = engine::GameObject::Create(StartLoader::ObjectName);
        engine::GameObject* canvas =
            engine::Instantiate(UiFrameworkTemplates::StartLoaderCanvas, object->transform());
        StartLoader* loader = object->AddComponent<StartLoader>();
        if (canvas) {
          if (engine::Transform* bar = canvas->transform()->Find("SequentialProgressBar"))
            loader->sequentialProgressBar = bar->GetComponent<SequentialProgressBar>();
          if (engine::Transform* overlay = canvas->transform()->Find("SemiLoading"))
            loader->semiLoading = overlay->gameObject();
        }
        // A log build shows the step's count on the bar ("3/22 (13.64%)"): the line carries it.
        engine::Ref<SequentialProgressBarLink> bar = loader->sequentialProgressBar;
        loader->onStep = [bar](int32_t step, std::string_view label) {
          std::string shown;
          if (auto* stepped = dynamic_cast<SequentialProgressBar*>(bar.Get());
              stepped && stepped->perText && AppSwitch::IsLog())
            shown = " [" + stepped->perText->text() + "]";
          std::printf("Step %d: %.*s%s\n", step, static_cast<int>(label.size()), label.data(), shown.c_str());
          std::fflush(stdout);
        };
      });
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::MainMenuScene),
                                           [](engine::Scene&) {});

  // Headless, the program is the player: it taps the terms' accept-all and a recommended update's
  // close; it reads a notice that ends the app (maintenance, a forced update) and taps its button;
  // a boot that restarts, ends or holds on a popup no one can answer fails, naming its step.
  // Subscribed after every manager installed its own pause and quit saves: once in the background
  // the app may be stopped at any moment, so what they held goes out then.
  engine.applicationPaused.Subscribe([](bool paused) {
    if (paused) (void)platform::AtomicFile::Flush();
  });
  engine.applicationQuitting.Subscribe([] { (void)platform::AtomicFile::Flush(); });
  engine.LoadScene(GameSceneManager::StartLoaderScene);
  std::string bootProblem;
  bool assetsWired = false;
  // Headless, a step that waits for a player (the network error popup of a server that does
  // not answer) never ends: a step still running after this long fails the start.
  const auto StepLimit = std::chrono::seconds(options.stepLimitSeconds);
  std::string watchedLabel;
  auto watchedSince = std::chrono::steady_clock::now();
  static std::unique_ptr<HubAssetDownload> download;
  static std::unique_ptr<HubMonsterModels> monsterModels;
  const bool booted = RunFrames(
      engine,
      [&] {
        StartLoader* loader = StartLoader::Instance();
        if (!loader) return false;
        Core* hub = Core::Instance();
        if (!assetsWired && hub && hub->addressableAssetManager && hub->signalRManager) {
          if (auto* client = dynamic_cast<SignalRManager*>(hub->signalRManager.Get())) {
            download = std::make_unique<HubAssetDownload>(*hub->addressableAssetManager);
            client->assetDownload = download.get();
            monsterModels = std::make_unique<HubMonsterModels>(*hub->addressableAssetManager);
            MonsterStageLinks::assets = monsterModels.get();
            assetsWired = true;
          }
        }
        switch (loader->runState()) {
          case StartLoader::RunState::Completed: {
            // The lobby's opening refreshes (the top bar, the chapter's chests) are answered
            // first, so what the program prints next, or a stop that follows, meets no request
            // halfway.
            auto* client = hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
            return !client || !client->CallsInFlight();
          }
          case StartLoader::RunState::Failed:
          case StartLoader::RunState::Restarted:
            bootProblem = loader->problem();
            return true;
          default:
            break;
        }
        // Headless, no one taps the reconnect panel: a boot whose connection failed ends now,
        // with the cause the client saw, instead of waiting out the step limit.
        if (hub && hub->signalRManager) {
          if (auto* client = dynamic_cast<SignalRManager*>(hub->signalRManager.Get());
              client && client->Reconnecting() && !client->LastConnectionProblem().empty()) {
            bootProblem = loader->currentLabel() + ": " + client->LastConnectionProblem();
            return true;
          }
        }
        if (std::string problem = app::BootFileProblem(); !problem.empty()) {
          bootProblem = loader->currentLabel() + ": " + problem;
          return true;
        }
        if (loader->currentLabel() != watchedLabel) {
          watchedLabel = loader->currentLabel();
          watchedSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - watchedSince > StepLimit) {
          bootProblem = watchedLabel + ": no progress in " + std::to_string(StepLimit.count()) +
                        " s (is the game server running?)";
          return true;
        }
        const std::string popup = loader->shownPopup();
        if (popup == "UI_Agreement") {
          TapPopupButton(popup, "Panel/Button_AllStart");
        } else if (popup == "UI_VersionCheck_Recommend") {
          TapPopupButton(popup, "Panel/Button_Close");
        } else if (popup == "UI_PopUp_ServerState" || popup == "UI_VersionCheck_Force") {
          // A notice that ends the app: the player reads it and taps its one way on.
          const std::string problem = loader->problem();
          std::printf("Notice %s: %s\n", popup.c_str(),
                      PopupText(popup, popup == "UI_PopUp_ServerState" ? "Panel/Text_Comments"
                                                                       : "Panel/Text_Description")
                          .c_str());
          TapPopupButton(popup, popup == "UI_PopUp_ServerState" ? "Panel/Button_OK" : "Panel/Button_Exit");
          if (platform::DeviceInfo::Instance().QuitRequested()) std::printf("Quit: %s\n", popup.c_str());
          bootProblem = problem;
          return true;
        } else if (!popup.empty() && !loader->problem().empty()) {
          bootProblem = loader->problem();
          return true;
        }
        return false;
      },
      1000000,
      window ? std::function<bool()>([&] { return window->Frame(engine); }) : std::function<bool()>());
  // Closing the window is the player quitting.
  if (window && window->closed()) {
    engine.Quit();
    return 0;
  }
  if (!booted) {
    const StartLoader* loader = StartLoader::Instance();
    return Fail("the boot did not finish; it stopped at step \"" + (loader ? loader->currentLabel() : "") +
                "\"");
  }
  if (!bootProblem.empty()) return Fail("the boot failed at step \"" + bootProblem + "\"");
  Core* core = Core::Instance();
  if (!core || !core->managedStartCompleted) return Fail("the service hub did not start");
  std::printf("Content catalogue: %s\n", AddressableAssetManager::CatalogueIn(content.dir).string().c_str());

  // A start without its rows stops at the line saying so, before the table of counts.
  size_t schemas = 0, rows = 0;
#define HALVANE_COUNT_SCHEMA_(name) (++schemas, rows += core->mspManager->name().size());
  HALVANE_BALANCE_SCHEMAS(HALVANE_COUNT_SCHEMA_)
#undef HALVANE_COUNT_SCHEMA_
  if (const auto& failures = core->mspManager->LocalCopyFailures(); !failures.empty()) {
    return Fail("the balance copies in " + resources.string() + " do not read (" +
                std::to_string(failures.size()) + " of " + std::to_string(schemas) +
                "): " + Summary(failures));
  }
  if (rows == 0) return Fail("no balance rows: no local copy found in " + resources.string());
#define HALVANE_PRINT_SCHEMA_(name) \
  std::printf("Balance %-20s %zu rows\n", #name, core->mspManager->name().size());
  HALVANE_BALANCE_SCHEMAS(HALVANE_PRINT_SCHEMA_)
#undef HALVANE_PRINT_SCHEMA_
  std::printf("Balance: %zu schemas, %zu rows\n", schemas, rows);

  UserSecureDataManager& store = *core->userSecureDataManager;
  const fs::path savePath = platform::DataRoot() / store.SavePath();
  if (!store.IsAvailable()) return Fail("the save file " + savePath.string() + " could not be opened");
  std::printf("Save file: %s (open)\n", savePath.string().c_str());

  std::printf("Account: %d\n", InstantDeviceID::FromCore() ? InstantDeviceID::FromCore()->GetUniqueID() : 0);
  std::printf("Lobby: MainMenu (lobby reached)\n");
  std::fflush(stdout);
  if (hooks.afterBoot) hooks.afterBoot();
  if (hooks.afterLobby) hooks.afterLobby(engine);
  if (options.testScene) {
    // A tool of log builds: its panels reach the test hooks the release game keeps shut.
    if (!AppSwitch::IsLog()) return Fail("--test-scene is a tool of log builds (HALVANE_IS_LOG)");
    std::function<bool()> frame;
    std::function<void()> loaded;
    int64_t sceneFrames = -1;  // frames since the scene loaded; -1 before
    bool shotFailed = false;
    if (window) {
      // The picture is frame N of the loaded scene; once it is taken the run ends.
      frame = [&] {
        if (!window->Frame(engine)) return false;
        if (sceneFrames < 0 || testSceneShot.empty()) return true;
        if (++sceneFrames < options.window.screenshotFrame) return true;
        std::string why;
        if (window->window().SaveScreenshot(testSceneShot, &why)) {
          std::printf("Screenshot: %s\n", testSceneShot.c_str());
        } else {
          shotFailed = true;
          Fail("the screenshot " + testSceneShot + " was not saved: " + why);
        }
        return false;
      };
      loaded = [&] { sceneFrames = 0; };
    }
    int code = app::RunTestScene(engine, hooks.stageOut ? hooks.stageOut : stdout, TestScenePlaySeconds,
                                 frame, loaded);
    if (shotFailed && code == 0) code = StartFailed;
    if (hooks.afterStage) hooks.afterStage(code);
    engine.Quit();
    return code;
  }
  if (options.plaza) {
    app::PlazaRunOptions plazaRun = options.plazaRun;
    if (hooks.plazaWaitSeconds) plazaRun.waitSeconds = *hooks.plazaWaitSeconds;
    const int code = app::RunPlaza(engine, plazaRun, hooks.stageOut ? hooks.stageOut : stdout);
    if (hooks.afterStage) hooks.afterStage(code);
    engine.Quit();
    return code;
  }
  if (options.autoTest && window && options.autoTestRun.stageByStage) {
    // In the window the chapter is played as a player plays it: the lobby's road, clicked.
    app::TestStageHooks runHooks;
    runHooks.onFrame = hooks.onStageFrame;
    runHooks.playLimitSeconds = hooks.stagePlayLimit;
    if (hooks.chapterStages) options.autoTestRun.mostStages = *hooks.chapterStages;
    int code =
        app::RunWindowChapter(engine, *window, options.autoTestRun, hooks.stageOut ? hooks.stageOut : stdout,
                              options.seed, options.screenshotDir, runHooks);
    if (window->closed() && code == 0) code = app::AutoTestNotWon;
    if (hooks.afterStage) hooks.afterStage(code);
    engine.Quit();
    return code;
  }
  if (options.autoTest) {
    app::TestStageHooks runHooks;
    runHooks.onFrame = hooks.onStageFrame;
    runHooks.playLimitSeconds = hooks.stagePlayLimit;
    if (window) {
      runHooks.afterTick = [&] { window->Frame(engine); };
      runHooks.stop = [&] { return window->closed(); };
    }
    if (hooks.chapterStages) options.autoTestRun.mostStages = *hooks.chapterStages;
    const int code = app::RunAutoTest(engine, options.autoTestRun, hooks.stageOut ? hooks.stageOut : stdout,
                                      options.seed, runHooks);
    if (hooks.afterStage) hooks.afterStage(code);
    engine.Quit();
    return code;
  }
  if (!options.testStage.empty() || options.lobbyStart) {
    app::TestStageHooks stageHooks;
    stageHooks.onFrame = hooks.onStageFrame;
    stageHooks.playLimitSeconds = hooks.stagePlayLimit;
    std::FILE* stageOut = hooks.stageOut ? hooks.stageOut : stdout;
    if (window && options.lobbyStart) {
      // Every frame of the road is drawn, and each tap is a mouse click on the window.
      stageHooks.afterTick = [&] { window->Frame(engine); };
      stageHooks.tap = [&](const std::string& path) { return window->Click(path); };
      stageHooks.stop = [&] { return window->closed(); };
      if (!options.window.screenshot.empty()) {
        stageHooks.onMoment = [&, stageOut](const std::string& moment, const std::string& nodePath) {
          fs::path file(options.window.screenshot);
          file.replace_filename(file.stem().string() + "-" + moment + file.extension().string());
          std::string where, why;
          const size_t slash = nodePath.rfind('/');
          const std::string node = slash == std::string::npos ? nodePath : nodePath.substr(slash + 1);
          if (window->Picture(file, nodePath, where, &why)) {
            std::fprintf(stageOut, "Screenshot %s: %s (%s at %s)\n", moment.c_str(), file.string().c_str(),
                         node.c_str(), where.empty() ? "no rectangle" : where.c_str());
          } else {
            std::fprintf(stageOut, "Screenshot %s: not saved (%s)\n", moment.c_str(), why.c_str());
          }
          std::fflush(stageOut);
        };
      }
    } else if (window) {
      // The run is drawn frame by frame, its frames counted from its first.
      window->RestartCount();
      stageHooks.onFrame = [&](double simulated) {
        if (hooks.onStageFrame) hooks.onStageFrame(simulated);
        window->Frame(engine);
      };
      stageHooks.stop = [&] { return window->closed(); };
    }
    int code = options.lobbyStart
                   ? app::RunLobbyStart(engine, stageOut, options.seed, stageHooks)
                   : app::RunTestStage(engine, options.testStage, stageOut, options.seed, stageHooks);
    if (hooks.afterStage) hooks.afterStage(code);
    engine.Quit();
    if (window && !options.lobbyStart && !window->ScreenshotProblem().empty() && !window->closed()) {
      Fail(window->ScreenshotProblem());
      if (code == 0) code = StartFailed;
    }
    return code;
  }

  if (window) {
    window->RunUntilClosed(engine);
    engine.Quit();
    if (!window->closed() && !window->ScreenshotProblem().empty()) return Fail(window->ScreenshotProblem());
    return 0;
  }
  engine.Quit();
  return 0;
}

// A test that runs the program in its own process builds this file without its entry point.
#ifndef HALVANE_PROGRAM_EMBEDDED
int main(int argc, char** argv) {
  const int code = halvane::app::ExitWithUnwrittenFiles(halvane::app::RunProgram(argc, argv));
  // Every file the run keeps is written and closed by the time RunProgram returns (the held
  // writes, the save, the server's store); what is left is memory and the content's tables,
  // which the system takes back at once. Tearing them down one by one cost a few
  // milliseconds of every run, so the output is flushed and the process ends here.
  std::fflush(nullptr);
  std::_Exit(code);
}
#endif
