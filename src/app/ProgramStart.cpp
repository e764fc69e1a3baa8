#include "app/ProgramStart.h"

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
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/DataFolderCare.h"
#include "app/GameLayers.h"
#include "app/LocalServerStart.h"
#include "app/Program.h"
#include "app/ProgramOptions.h"
#include "app/TestStage.h"
#include "app/WindowMode.h"
#include "base/LinkStandIns.h"
#include "battle/skills/SkillComponentTypes.h"
#include "boot/AddressableAssetManager.h"
#include "boot/StartLoader.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "core/StaticSet.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/LocalCopyKey.h"
#include "data/balance/MSPManager.h"
#include "debug/DebugOptions.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "hub/HubContent.h"
#include "net/AssetDownloadLink.h"
#include "net/InstantDeviceID.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "platform/net/Url.h"
#include "presentation/PresentationInstall.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "server/ContentRows.h"
#include "server/GameServer.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "window/GameWindow.h"
#include "world/monsters/MonsterStageLink.h"

namespace halvane::app {

namespace {

namespace fs = std::filesystem;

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

int Fail(const std::string& line) {
  std::fprintf(stderr, "halvane: %s\n", line.c_str());
  return StartFailed;
}

std::optional<ScratchFolder> ScratchFolder::CopyOf(const fs::path& original, std::string* problem) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) {
    *problem = "no temporary folder (" + error.message() + ")";
    return std::nullopt;
  }
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path candidate = base / (ScratchCopyPrefix() + std::to_string(entropy()));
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

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

ScratchFolder::~ScratchFolder() { Remove(); }

void ScratchFolder::Remove() {
  std::error_code error;
  if (!path_.empty()) fs::remove_all(path_, error);
}

RunSetting::~RunSetting() {
  if (!name.empty()) platform::Settings::Instance().Clear(name);
}

ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() {
  // Its thread may be starting the server, which goes after it.
  localServerStart.reset();
}

namespace {

// The local server checks every schema payload as it starts (each decoded whole: a payload that
// does not read stops the start, naming it). The same check run beside the content's load hands
// the start its verdict, so the start reads none of them again; what the start refuses, and
// why, is the same either way. Its thread then starts the server (LocalServerStart). Nothing
// when no local server is expected (one is named in the settings) or no thread is to be had.
void CheckServerPayloadsAhead(ProgramRun& run) {
  if (!platform::Settings::Instance().GetOr("server_url", "").empty()) return;
  const fs::path contentDir = HubContent::ResourcesDir().parent_path();
  std::error_code ec;
  if (!fs::is_directory(contentDir / "balance", ec)) return;
  run.localServerStart = LocalServerStart::Begin(contentDir);
}

}  // namespace

std::optional<int> LoadContent(ProgramRun& run) {
  // Settings, then the content they may point at.
  std::vector<fs::path>& settingsLooked = run.settingsLooked;
  run.settingsFile = HubContent::LoadSettings(&settingsLooked);
  const std::optional<fs::path>& settingsFile = run.settingsFile;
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
  run.contentDir = content.dir;
  CheckServerPayloadsAhead(run);
  const std::string_view contentSource = HubContent::SourceName(content.source);
  std::printf("Content: %s (%.*s)\n", content.dir.string().c_str(), static_cast<int>(contentSource.size()),
              contentSource.data());
  std::printf("Settings: %s\n", settingsFile ? settingsFile->string().c_str() : "none (environment only)");
  std::vector<std::string> contentErrors;
  // The content's templates name the layers' component types: they are known before it loads.
  {
    LayerInstall types;
    types.stage = InstallStage::ComponentTypes;
    types.contentDir = content.dir;
    if (std::string problem = InstallGameLayers(types); !problem.empty()) return Fail(problem);
  }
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
  run.resources = HubContent::ResourcesDir();
  const fs::path& resources = run.resources;
  std::printf("Resources: %s\n", resources.string().c_str());
  return std::nullopt;
}

std::optional<int> PrepareDataFolder(ProgramRun& run, const ProgramOptions& options) {
  platform::SetDataRoot(options.dataDir);
  if (const std::string refusal = DataFolderRefusal(platform::DataRoot()); !refusal.empty())
    return Fail("the data folder " + platform::DataRoot().string() + " " + refusal);
  // The automated play keeps the player's files as they are: it plays on a copy of the folder
  // (the save, the identity and the embedded server's store), removed when the program ends.
  std::optional<ScratchFolder>& scratch = run.scratch;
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
  SweepDebris(platform::DataRoot(), stdout);
  if (options.seed) {
    GameUtils::SeedSysRand(*options.seed);
    GameUtils::SeedEngineRandom(*options.seed);
    GameUtils::SeedViewRandom(*options.seed);
  }
  return std::nullopt;
}

namespace {

std::string LocalServerFailure(server::GameServer& server) {
  return "the local game server did not start: " + server.Error();
}

}  // namespace

std::optional<int> WaitForLocalServer(ProgramRun& run, bool block) {
  if (!run.localServerStart) return std::nullopt;
  const std::optional<bool> started = run.localServerStart->Started(block);
  if (started && !*started) return Fail(LocalServerFailure(*run.localServer));
  return std::nullopt;
}

std::optional<int> StartGameServer(ProgramRun& run, const ProgramOptions& options) {
  // The game server: the one named, or the local server on loopback, in this process, keeping its
  // accounts beside the player's files.
  // A setting this run names for itself goes with it, so a later run in the same process (the
  // tests run many) names its own.
  RunSetting& devUrlOfThisRun = run.devUrlOfThisRun;
  std::unique_ptr<server::GameServer>& localServer = run.localServer;
  std::string& endpoint = run.endpoint;
  endpoint = options.server;
  if (endpoint.empty()) endpoint = platform::Settings::Instance().GetOr("server_url", "");
  if (endpoint.empty()) {
    server::GameServerOptions serverOptions;
    serverOptions.dataDir = platform::DataRoot() / "server";
    // One seed makes the server's drop rolls repeat too.
    serverOptions.dropSeed = options.seed;
    // A stage run keeps the server on its own stepped clock, so the times the server hands out
    // (and the client's offset from them) do not drift with how fast the frames are computed.
    // The lobby's road is a stage run too: on the wall's clock, every answer moved the client's
    // game time by the wall time since the last one, and the stages' played times (and whatever
    // else ends by game time) came out differently from run to run.
    if (!options.testStage.empty() || options.autoTest || options.lobbyStart)
      serverOptions.utcTicks = RunServerUtcTicks;
    // The schema payloads the content build writes beside the local copies.
    if (fs::is_directory(run.resources.parent_path() / "balance"))
      serverOptions.contentDir = run.resources.parent_path();
    if (const std::string problem = server::ApplyHubSettings(serverOptions.hub); !problem.empty())
      return Fail(problem);
    // The chat lines of this game go out through this server, on the chat service the game reads.
    if (std::string chatUrl = platform::Settings::Instance().GetOr("chat.url", ""); !chatUrl.empty())
      serverOptions.chat = server::ChatSettings::FromSettings(std::move(chatUrl));
    if (run.localServerStart)
      if (std::optional<std::string> verdict = run.localServerStart->Verdict(serverOptions.contentDir))
        serverOptions.payloadsChecked = std::move(*verdict);
    localServer = std::make_unique<server::GameServer>(serverOptions);
    if (!localServer->Listen()) return Fail(LocalServerFailure(*localServer));
    // The store's opening and the serving threads' start run beside the client's start (its
    // engine, layers and first boot frames): the boot's first request waits for them, if at all,
    // in the system's backlog. WaitForLocalServer hands on what they ended with.
    if (run.localServerStart) {
      run.localServerStart->HandOver(*localServer);
    } else if (!localServer->Start()) {
      return Fail(LocalServerFailure(*localServer));
    }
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
  return std::nullopt;
}

std::optional<int> PrepareClient(ProgramRun& run, const ProgramOptions& options) {
  // The screens every boot shows on its way to the lobby, in the order it builds them: their
  // files parse on a thread of their own while the start goes on (the frames' services, the
  // boot's first frames and its waits for the server), instead of in the boot's frames. Not
  // sooner: a second busy thread slows the first on a loaded machine about as much as it
  // helps, and the start's own reads (the skills, the models, the server's store) wait for nothing.
  engine::DataTemplates::Prefetch(HubContent::BootTemplates());
  SignalRManager::SetEndpoint(AppSwitch::UseServer(), run.endpoint);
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
  AddressableAssetManager::Install(AddressableAssetManager::CatalogueIn(run.contentDir),
                                   platform::DataRoot() / AddressableAssetManager::DownloadFolderName);
  return std::nullopt;
}

std::optional<int> OpenEngine(ProgramRun& run, ProgramOptions& options) {
  // The player's small files (preferences, the save, the download caches) are written together
  // at quiet points rather than at each change: a boot saves some of them a dozen times. What is
  // held is written when the run ends, however it ends short of a crash; made before the
  // engine, so the saves of its objects' teardown go out too.
  run.heldWrites.emplace();
  run.engine = std::make_unique<engine::Engine>();
  engine::Engine& engine = *run.engine;
  HubContent::InstallFrameServices(engine);
  // A quiet moment after the last save, and never later than a second after the first one held.
  engine.AddTicker(engine::Engine::Phase::Late, [] {
    platform::AtomicFile::FlushIfDue(0.25, 1.0);
    return true;
  });
  // The window opens before the boot, so its first frames are drawn too; it is the screen.
  std::unique_ptr<WindowMode>& window = run.window;
  // The test scene's picture is of the loaded scene, not of a frame of the boot: it takes it itself.
  std::string& testSceneShot = run.testSceneShot;
  if (options.testScene) testSceneShot = std::exchange(options.window.screenshot, std::string());
  if (options.window.window) {
    std::string problem;
    window = WindowMode::Open(options.window, run.contentDir, platform::DataRoot(), &problem);
    if (!window) return Fail("no window: " + problem);
  }
  return std::nullopt;
}

std::optional<int> InstallLayers(ProgramRun& run, const ProgramHooks& hooks) {
  LayerInstall objects;
  objects.stage = InstallStage::Objects;
  objects.contentDir = run.contentDir;
  objects.window = run.window ? &run.window->window() : nullptr;
  objects.lobbyTutorials = hooks.lobbyTutorials;
  if (std::string problem = InstallGameLayers(objects); !problem.empty()) return Fail(problem);
  return std::nullopt;
}

void RegisterStartScenes() {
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
}

std::optional<int> BootToLobby(ProgramRun& run, const ProgramOptions& options) {
  engine::Engine& engine = *run.engine;
  std::unique_ptr<WindowMode>& window = run.window;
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
  std::optional<int> serverStop;
  const bool booted = RunFrames(
      engine,
      [&] {
        // A local server whose start failed ends the boot, naming what failed, as it would have
        // ended the start before the boot.
        if ((serverStop = WaitForLocalServer(run, false))) return true;
        StartLoader* loader = StartLoader::Instance();
        if (!loader) return false;
        // A link no layer registered ends the start (the line naming it is written).
        if (base::MissingLinkReported()) {
          bootProblem = loader->currentLabel() + ": a link no layer registered";
          return true;
        }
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
        if (std::string problem = BootFileProblem(); !problem.empty()) {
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
  if (serverStop) {
    engine.Quit();
    return serverStop;
  }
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
  // A boot that got its answers has its server started; what the start ended with is taken all
  // the same.
  return WaitForLocalServer(run, true);
}

std::optional<int> ReportLobby(ProgramRun& run) {
  Core* core = Core::Instance();
  if (!core || !core->managedStartCompleted) return Fail("the service hub did not start");
  std::printf("Content catalogue: %s\n",
              AddressableAssetManager::CatalogueIn(run.contentDir).string().c_str());

  // A start without its rows stops at the line saying so, before the table of counts.
  size_t schemas = 0, rows = 0;
#define HALVANE_COUNT_SCHEMA_(name) (++schemas, rows += core->mspManager->name().size());
  HALVANE_BALANCE_SCHEMAS(HALVANE_COUNT_SCHEMA_)
#undef HALVANE_COUNT_SCHEMA_
  if (const auto& failures = core->mspManager->LocalCopyFailures(); !failures.empty()) {
    return Fail("the balance copies in " + run.resources.string() + " do not read (" +
                std::to_string(failures.size()) + " of " + std::to_string(schemas) +
                "): " + Summary(failures));
  }
  if (rows == 0) return Fail("no balance rows: no local copy found in " + run.resources.string());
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
  return std::nullopt;
}

}  // namespace halvane::app
