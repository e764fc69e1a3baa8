#pragma once

// The halvane program's start, step by step, from the command line to the lobby: each step
// returns the exit code of a start that stops there (after one line on the error stream naming
// what failed and where it looked), or none when the start goes on.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"

namespace engine {
class Engine;
}
namespace halvane::server {
class GameServer;
}

namespace halvane::app {

class LocalServerStart;
struct ProgramHooks;
struct ProgramOptions;
class WindowMode;

inline constexpr int StartFailed = 1;

// One line on the error stream; the exit code of a start that cannot go on.
int Fail(const std::string& line);

// A copy of a folder in the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  static std::optional<ScratchFolder> CopyOf(const std::filesystem::path& original, std::string* problem);
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&& other) noexcept;
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
  void Remove();
  std::filesystem::path path_;
};

// A setting this run names for itself goes with it, so a later run in the same process (the
// tests run many) names its own.
struct RunSetting {
  std::string name;
  RunSetting() = default;
  RunSetting(const RunSetting&) = delete;
  RunSetting& operator=(const RunSetting&) = delete;
  ~RunSetting();
};

// What the start found and opened, kept until the program ends. The members are declared in the
// order the steps make them, so they go in the reverse one: the window before the engine, the
// held writes after the saves of the engine's teardown, the local server after the game that
// talks to it, the scratch copy of the data folder last.
struct ProgramRun {
  ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun();

  std::filesystem::path contentDir;
  std::vector<std::filesystem::path> settingsLooked;
  std::optional<std::filesystem::path> settingsFile;
  std::filesystem::path resources;  // the shipped balance copies
  std::optional<ScratchFolder> scratch;
  RunSetting devUrlOfThisRun;
  std::unique_ptr<server::GameServer> localServer;
  std::string endpoint;  // the game server's hub address
  std::optional<platform::AtomicFile::Holding> heldWrites;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<WindowMode> window;
  // The test scene's picture is of the loaded scene, not of a frame of the boot: it takes it itself.
  std::string testSceneShot;
  // The check of the local server's schema payloads, run ahead beside the content's load, and
  // then the server's start beside the client's (StartGameServer hands it over); ended before the
  // server goes.
  std::unique_ptr<LocalServerStart> localServerStart;
};

// The settings, the content they may point at (every layer's component types first) and the key
// of the balance copies.
std::optional<int> LoadContent(ProgramRun& run);
// The data folder (a scratch copy of it for the automated play), checked writable; the seed.
std::optional<int> PrepareDataFolder(ProgramRun& run, const ProgramOptions& options);
// The game server named, or the local server started in this process (its store opened and
// served beside the client's start: WaitForLocalServer).
std::optional<int> StartGameServer(ProgramRun& run, const ProgramOptions& options);
// The local server's start run beside the client's, once it has ended (waited for with `block`):
// the exit code of a start that failed there, after its line; none while it still runs, once it
// started, or without a local server.
std::optional<int> WaitForLocalServer(ProgramRun& run, bool block);
// The client's road to the server, the balance source and the asset delivery.
std::optional<int> PrepareClient(ProgramRun& run, const ProgramOptions& options);
// The engine with its frame services, and the window when one is asked for.
std::optional<int> OpenEngine(ProgramRun& run, ProgramOptions& options);
// Every layer's templates, links, requests and hub managers, lowest layer first (GameLayers.h).
std::optional<int> InstallLayers(ProgramRun& run, const ProgramHooks& hooks);
// The start scene, whose boot loader runs the boot from nothing to the lobby, and the lobby's.
void RegisterStartScenes();
// The boot's frames up to the lobby, the program as the player on the popups it meets.
std::optional<int> BootToLobby(ProgramRun& run, const ProgramOptions& options);
// What the boot loaded (the catalogue, the balance rows, the save, the account) and the lobby.
std::optional<int> ReportLobby(ProgramRun& run);

}  // namespace halvane::app
