#pragma once

#include <filesystem>

namespace halvane {

// The presentation's component types, for data templates (models name them).
void RegisterPresentationComponentTypes();
// The character models of the content's "models" folder (every *.json), after the types;
// true when the folder is missing or every file loaded.
bool LoadModelTemplates(const std::filesystem::path& contentDir);
// The hero object's model setter, animator contract and model holder.
void InstallPresentation();

}  // namespace halvane
