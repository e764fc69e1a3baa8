#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/balance/TextAssetLoader.h"

namespace engine {
class Engine;
}

// Where the game's content is, and loading what the hub's managers read at start: the
// localisation tables, the fonts, the audio configuration and the resource manifest.
namespace halvane::HubContent {

// The content folder: the setting "content_dir", else the first folder named "content" holding
// "localization", looked for from the working directory upwards and then from the program's
// folder upwards (so the game runs from the repository root and from its build tree).
std::filesystem::path ContentDir();
// The resources folder of the shipped text assets (the balance store's local copies): the
// setting "resources_dir", else "content/resources" beside the program (where the build puts
// the local copies), else the content folder's "resources".
std::filesystem::path ResourcesDir();

// The shipped text assets: those of ResourcesDir() first, then those of the content folder's
// "resources" (map data and the other assets kept in the repository).
std::shared_ptr<TextAssetLoader> MakeResourceLoader();

// Loads content/localization/*.json, content/fonts/fonts.json, content/audio/audio.json and
// content/resources/manifest.json into their platform services. A part that cannot be read is
// reported in `errors` (when given) and the others still load; true when all loaded.
bool Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors = nullptr);

// Adds the per-frame services of the platform to the engine's frame: the resource loads that
// complete on a later frame.
void InstallFrameServices(engine::Engine& engine);

}  // namespace halvane::HubContent
