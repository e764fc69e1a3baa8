#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/TextAssetLoader.h"

namespace engine {
class Engine;
}

// Where the game's content is, and loading what the hub's managers read at start: the
// localisation tables, the fonts, the audio configuration and the resource manifest.
namespace halvane::HubContent {

// Where the content folder was found.
enum class ContentSource { Setting, WorkingDirectory, ProgramFolder, InstallShare, BuildTree, NotFound };

// What the build recorded of where it was made: the source tree's content folder and the build
// tree; empty when the build recorded none.
struct BuildRecord {
  static std::filesystem::path SourceContent();
  static std::filesystem::path Tree();
};

struct ContentLocation {
  std::filesystem::path dir;  // empty when not found
  ContentSource source = ContentSource::NotFound;
  std::vector<std::filesystem::path> looked;  // every place asked, in order
};

// The content folder: the setting "content_dir", else the first folder named "content" holding
// "localization", looked for from the working directory upwards, then from the program's
// folder upwards (the repository root and its build trees), then in the install's share folder
// (<prefix>/share/halvane/content beside <prefix>/bin), and last, for a program still inside
// the build tree it was built in (a tree made anywhere, `cmake -S . -B /elsewhere`), the source
// content folder that build recorded. An installed program never takes the recorded folder.
ContentLocation LocateContent();
// The same search past the setting, from the given folders and build record (tests).
struct RecordedBuild {
  std::filesystem::path tree;
  std::filesystem::path sourceContent;
};
ContentLocation LocateContentFrom(const std::filesystem::path& workingDir,
                                  const std::filesystem::path& programDir, const RecordedBuild& build);
// Says where a content folder came from, for the start-up lines.
std::string_view SourceName(ContentSource source);
// LocateContent's folder, or "content" under the working directory when none was found.
std::filesystem::path ContentDir();

// The settings file. The settings read $HALVANE_CONFIG, else config/halvane.conf under the
// working directory; when neither was read this reads config/halvane.conf beside the content
// folder (the repository's config/, or the install's share/halvane/config/). The file read, or
// none; `looked` (when given) gets every file asked for, in order.
std::optional<std::filesystem::path> LoadSettings(std::vector<std::filesystem::path>* looked = nullptr);
// The resources folder of the shipped text assets (the balance store's local copies): the
// setting "resources_dir", else "content/resources" beside the program (where the build puts
// the local copies), else the content folder's "resources".
std::filesystem::path ResourcesDir();

// The shipped text assets: those of ResourcesDir() first, then those of the content folder's
// "resources" (map data and the other assets kept in the repository).
std::shared_ptr<TextAssetLoader> MakeResourceLoader();

// A file the content build made from the content (the templates' index and packs): beside the
// content in an install, in the build tree's content folder beside the program otherwise. None
// in a bare source tree, whose files are then read from their sources.
std::filesystem::path BuiltContentFile(const std::filesystem::path& contentDir, std::string_view name);

// Loads content/localization/*.json, content/fonts/fonts.json, content/audio/audio.json and
// content/resources/manifest.json into their platform services, and content/templates/**.json
// into the template registry (replacing the data templates loaded before). A part that cannot be read is
// reported in `errors` (when given) and the others still load; true when all loaded.
bool Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors = nullptr);

// The data templates every boot instantiates by name on its way to the lobby, in the order it
// builds them (the lobby's view "UI/Lobby/MainMenu" among them): the program reads them ahead of
// its boot, and the content check refuses screens that lack one.
const std::vector<std::string>& BootTemplates();

// Adds the per-frame services of the platform to the engine's frame (the resource loads that
// complete on a later frame) and gives the engine's screen the device's size and density.
void InstallFrameServices(engine::Engine& engine);

}  // namespace halvane::HubContent
