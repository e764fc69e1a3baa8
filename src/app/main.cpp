// The halvane program: the game itself, standalone. It loads the content and the settings, starts
// the game server it talks to (by default the local server, in this process on loopback, keeping
// its store in SQLite beside the player's files; --server names another), installs every layer of
// the game in the layer map's order (cmake/layers.txt), boots through the start loader to the lobby
// and then runs one form of the game: in the window, played with the mouse and keys (--window);
// one stage played headless (--test-stage); the lobby's road into a stage and back (--lobby-start);
// the automated chapter play on a scratch copy of the data folder (--auto-test); the plaza or a
// battle royal (--plaza); the stage test scene of log builds (--test-scene); or, with none of
// them, it stops once the lobby is reached. A start that cannot find or read what the game needs
// (content, settings, key material, balance data, a writable data folder) stops with one line
// naming it and where it looked, and a non-zero exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/AutoTestRun.h"
#include "app/DataFolderCare.h"
#include "app/PlazaRun.h"
#include "app/Program.h"
#include "app/ProgramOptions.h"
#include "app/ProgramStart.h"
#include "app/TestSceneRun.h"
#include "app/TestStage.h"
#include "app/WindowChapterRun.h"
#include "app/WindowMode.h"
#include "base/LinkStandIns.h"
#include "common/AppSwitch.h"
#include "core/StaticSet.h"
#include "engine/Engine.h"
#include "window/GameWindow.h"

namespace halvane::app {

namespace {

namespace fs = std::filesystem;

// Seconds of the loaded test scene a headless --test-scene run plays.
constexpr double TestScenePlaySeconds = 3;

// The stage test scene with its panels: a few seconds of the loaded test stage headless, the
// scene until its screenshot in the window.
int RunTestSceneForm(ProgramRun& run, const ProgramOptions& options, const ProgramHooks& hooks) {
  engine::Engine& engine = *run.engine;
  std::unique_ptr<WindowMode>& window = run.window;
  const std::string& testSceneShot = run.testSceneShot;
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
  int code =
      RunTestScene(engine, hooks.stageOut ? hooks.stageOut : stdout, TestScenePlaySeconds, frame, loaded);
  if (shotFailed && code == 0) code = StartFailed;
  if (hooks.afterStage) hooks.afterStage(code);
  engine.Quit();
  return code;
}

// The plaza (or a battle royal), headless.
int RunPlazaForm(ProgramRun& run, const ProgramOptions& options, const ProgramHooks& hooks) {
  engine::Engine& engine = *run.engine;
  PlazaRunOptions plazaRun = options.plazaRun;
  if (hooks.plazaWaitSeconds) plazaRun.waitSeconds = *hooks.plazaWaitSeconds;
  const int code = RunPlaza(engine, plazaRun, hooks.stageOut ? hooks.stageOut : stdout);
  if (hooks.afterStage) hooks.afterStage(code);
  engine.Quit();
  return code;
}

// In the window the chapter is played as a player plays it: the lobby's road, clicked.
int RunWindowChapterForm(ProgramRun& run, ProgramOptions& options, const ProgramHooks& hooks) {
  engine::Engine& engine = *run.engine;
  std::unique_ptr<WindowMode>& window = run.window;
  TestStageHooks runHooks;
  runHooks.onFrame = hooks.onStageFrame;
  runHooks.playLimitSeconds = hooks.stagePlayLimit;
  if (hooks.chapterStages) options.autoTestRun.mostStages = *hooks.chapterStages;
  int code = RunWindowChapter(engine, *window, options.autoTestRun, hooks.stageOut ? hooks.stageOut : stdout,
                              options.seed, options.screenshotDir, runHooks);
  if (window->closed() && code == 0) code = AutoTestNotWon;
  if (hooks.afterStage) hooks.afterStage(code);
  engine.Quit();
  return code;
}

// The automated chapter play, headless or drawn in the window.
int RunAutoTestForm(ProgramRun& run, ProgramOptions& options, const ProgramHooks& hooks) {
  engine::Engine& engine = *run.engine;
  std::unique_ptr<WindowMode>& window = run.window;
  TestStageHooks runHooks;
  runHooks.onFrame = hooks.onStageFrame;
  runHooks.playLimitSeconds = hooks.stagePlayLimit;
  if (hooks.onStageMoment)
    runHooks.onMoment = [&](const std::string& moment, const std::string&) { hooks.onStageMoment(moment); };
  if (window) {
    runHooks.afterTick = [&] { window->Frame(engine); };
    runHooks.stop = [&] { return window->closed(); };
  }
  if (hooks.chapterStages) options.autoTestRun.mostStages = *hooks.chapterStages;
  const int code = RunAutoTest(engine, options.autoTestRun, hooks.stageOut ? hooks.stageOut : stdout,
                               options.seed, runHooks);
  if (hooks.afterStage) hooks.afterStage(code);
  engine.Quit();
  return code;
}

// One Normal stage played headless (--test-stage), or the lobby's road into a stage and back
// (--lobby-start), drawn in the window when there is one.
int RunStageForm(ProgramRun& run, const ProgramOptions& options, const ProgramHooks& hooks) {
  engine::Engine& engine = *run.engine;
  std::unique_ptr<WindowMode>& window = run.window;
  TestStageHooks stageHooks;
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
  int code = options.lobbyStart ? RunLobbyStart(engine, stageOut, options.seed, stageHooks)
                                : RunTestStage(engine, options.testStage, stageOut, options.seed, stageHooks);
  if (hooks.afterStage) hooks.afterStage(code);
  engine.Quit();
  if (window && !options.lobbyStart && !window->ScreenshotProblem().empty() && !window->closed()) {
    Fail(window->ScreenshotProblem());
    if (code == 0) code = StartFailed;
  }
  return code;
}

// The game in the window, played with the mouse and keys until it is closed.
int RunWindowForm(ProgramRun& run) {
  engine::Engine& engine = *run.engine;
  std::unique_ptr<WindowMode>& window = run.window;
  window->RunUntilClosed(engine);
  engine.Quit();
  if (!window->closed() && !window->ScreenshotProblem().empty()) return Fail(window->ScreenshotProblem());
  return 0;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramHooks& hooks) {
  ProgramOptions options;
  if (const int code = ParseProgramOptions(argc, argv, options); code != 0) return code < 0 ? 0 : code;

  std::printf("Halvane %.*s (%d)\n", static_cast<int>(StaticSet::AppVersion.size()),
              StaticSet::AppVersion.data(), StaticSet::AppVersionCode);
  ProgramRun run;
  if (const std::optional<int> stop = LoadContent(run)) return *stop;
  if (const std::optional<int> stop = PrepareDataFolder(run, options)) return *stop;
  if (const std::optional<int> stop = StartGameServer(run, options)) return *stop;
  if (const std::optional<int> stop = PrepareClient(run, options)) return *stop;
  if (const std::optional<int> stop = OpenEngine(run, options)) return *stop;
  if (const std::optional<int> stop = InstallLayers(run, hooks)) return *stop;
  RegisterStartScenes();
  if (const std::optional<int> stop = BootToLobby(run, options)) return *stop;
  if (const std::optional<int> stop = ReportLobby(run)) return *stop;
  if (hooks.afterBoot) hooks.afterBoot();
  if (hooks.afterLobby) hooks.afterLobby(*run.engine);

  // The run forms, in the order they take precedence; none of them: the program stops at the lobby.
  if (options.testScene) return RunTestSceneForm(run, options, hooks);
  if (options.plaza) return RunPlazaForm(run, options, hooks);
  if (options.autoTest && run.window && options.autoTestRun.stageByStage)
    return RunWindowChapterForm(run, options, hooks);
  if (options.autoTest) return RunAutoTestForm(run, options, hooks);
  if (!options.testStage.empty() || options.lobbyStart) return RunStageForm(run, options, hooks);
  if (run.window) return RunWindowForm(run);
  run.engine->Quit();
  return 0;
}

}  // namespace halvane::app

// A test that runs the program in its own process builds this file without its entry point.
#ifndef HALVANE_PROGRAM_EMBEDDED
int main(int argc, char** argv) {
  int code = halvane::app::StartFailed;
  try {
    code = halvane::app::RunProgram(argc, argv);
  } catch (const base::MissingLink&) {
    // A link no layer registered: the line naming it is written; the program stops short.
  }
  // ... or the engine caught it in a component's callback and the run went on without it.
  if (base::MissingLinkReported() && code == 0) code = halvane::app::StartFailed;
  // Files the run held and could not write by its end are named, and fail the run.
  code = halvane::app::ExitWithUnwrittenFiles(code);
  // Every file the run keeps is written and closed by the time RunProgram returns (the held
  // writes, the save, the server's store); what is left is memory and the content's tables,
  // which the system takes back at once. Tearing them down one by one cost a few
  // milliseconds of every run, so the output is flushed and the process ends here.
  std::fflush(nullptr);
  std::_Exit(code);
}
#endif
