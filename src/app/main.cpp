// The halvane program: starts the game's service hub against the sample content, in local-data
// mode, headless, and stops once the (still empty) lobby is shown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/AppSwitch.h"
#include "core/GameUtilsRandom.h"
#include "core/StaticSet.h"
#include "core/hub/Core.h"
#include "core/hub/CoreTemplate.h"
#include "core/hub/GameSceneManager.h"
#include "core/hub/HubContent.h"
#include "core/hub/HubStandIns.h"
#include "data/balance/MSPManager.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "platform/DataRoot.h"
#include "world/stage/flow/StageFlow.h"

namespace {

struct Options {
  std::string dataDir = "halvane-data";
  std::optional<uint64_t> seed;
};

void PrintUsage(std::FILE* to) {
  std::fprintf(
      to,
      "Usage: halvane [--data-dir DIR] [--seed N] [--help]\n"
      "  --data-dir DIR  folder of the player's files (default: halvane-data under the working directory)\n"
      "  --seed N        seed of the game's random generators (default: time-dependent)\n"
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
    } else {
      std::fprintf(stderr, "halvane: unknown option or missing value: %.*s\n", static_cast<int>(arg.size()),
                   arg.data());
      PrintUsage(stderr);
      return 2;
    }
  }
  return 0;
}

// Real-time frames until done() holds or the frames run out.
bool RunFrames(engine::Engine& engine, const std::function<bool()>& done, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    engine.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace halvane;
  Options options;
  if (const int code = ParseOptions(argc, argv, options); code != 0) return code < 0 ? 0 : code;

  std::printf("Halvane %.*s (%d)\n", static_cast<int>(StaticSet::AppVersion.size()),
              StaticSet::AppVersion.data(), StaticSet::AppVersionCode);
  platform::SetDataRoot(options.dataDir);
  if (options.seed) {
    GameUtils::SeedSysRand(*options.seed);
    GameUtils::SeedEngineRandom(*options.seed);
  }
  // The balance data comes from the local copies shipped with the game.
  AppSwitch::SetCurrentDBType(AppSwitch::DBType::Local);

  const auto contentDir = HubContent::ContentDir();
  std::vector<std::string> contentErrors;
  HubContent::Load(contentDir, &contentErrors);
  std::printf("Content: %s\n", contentDir.string().c_str());
  for (const std::string& error : contentErrors) std::printf("Content error: %s\n", error.c_str());
  std::printf("Resources: %s\n", HubContent::ResourcesDir().string().c_str());

  engine::Engine engine;
  HubContent::InstallFrameServices(engine);
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                           [](engine::Scene&) {});
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::MainMenuScene),
                                           [](engine::Scene&) {});
  engine.LoadScene(GameSceneManager::StartLoaderScene);

  // The hub asks the stage flow for mop-ups and potion auto-use.
  StageFlow::Install();
  RegisterCoreTemplate();
  Core* core = InstantiateAndStartCore([](std::string_view step) {
    std::printf("Start: %.*s\n", static_cast<int>(step.size()), step.data());
  });
  if (!core || !core->managedStartCompleted) {
    std::fprintf(stderr, "halvane: the service hub did not start\n");
    return 1;
  }

  size_t schemas = 0, rows = 0;
#define HALVANE_PRINT_SCHEMA_(name)                        \
  {                                                        \
    const size_t count = core->mspManager->name().size();  \
    std::printf("Balance %-20s %zu rows\n", #name, count); \
    ++schemas;                                             \
    rows += count;                                         \
  }
  HALVANE_BALANCE_SCHEMAS(HALVANE_PRINT_SCHEMA_)
#undef HALVANE_PRINT_SCHEMA_
  std::printf("Balance: %zu schemas, %zu rows\n", schemas, rows);

  UserSecureDataManager& store = *core->userSecureDataManager;
  std::printf("Save file: %s (%s)\n", (platform::DataRoot() / store.SavePath()).string().c_str(),
              store.IsAvailable() ? "open" : "not open");

  // The lobby: its scene is empty until the lobby's screens exist.
  GameSceneManager& scenes = *core->gameSceneManager;
  scenes.LoadScene(GameSceneManager::MainMenuScene);
  auto* overlay = dynamic_cast<SignalRLoadingUIStandIn*>(core->signalRLoadingUI.Get());
  const bool shown = RunFrames(
      engine, [&] { return !scenes.isLoadScene && (!overlay || !overlay->forceSemiLoading()); }, 1000);
  engine::Scene* active = engine.ActiveScene();
  if (!shown || !active || active->name() != GameSceneManager::MainMenuScene) {
    std::fprintf(stderr, "halvane: the lobby was not reached\n");
    return 1;
  }
  std::printf("Lobby: %s (empty)\n", active->name().c_str());

  engine.Quit();
  return 0;
}
