#pragma once

#include <filesystem>
#include <string>

#include "hub/LayerInstall.h"

namespace halvane {

// The presentation's component types, for data templates (models name them).
void RegisterPresentationComponentTypes();
// The character models of the content's "models" folder (every *.json), after the types;
// true when the folder is missing or every file loaded.
bool LoadModelTemplates(const std::filesystem::path& contentDir);
// The content build's pack of the models folder (halvane-templates pack --folder models).
inline constexpr const char* ModelsPackFileName = "models.pack";
// The hero object's model setter, animator contract and model holder.
void InstallPresentation();
// The presentation layer's install. Component types: the stage's pooled effects and drops, which
// the content's templates name. Objects: InstallPresentation.
std::string InstallPresentationLayer(const LayerInstall& install);

}  // namespace halvane
