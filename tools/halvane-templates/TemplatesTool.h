#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The content build's check of the data templates and tile sets: every file under
// content/templates loads, every tile set under content/tiles loads and names only templates
// that exist, and every data template builds (a map NPC with a sprite renderer, every UI widget
// with a rect transform).
namespace halvane::TemplatesTool {

struct Report {
  bool ok = true;
  std::vector<std::string> errors;  // one line per fault
  size_t templates = 0;             // data templates built
  size_t tileSets = 0;
};

// Registers the content's templates in the process-wide registry (replacing earlier data
// templates) and checks them.
Report CheckContent(const std::filesystem::path& contentDir);

// The template index of the content's templates folder (DataTemplates::WriteIndex): what a
// start reads instead of skimming every file. False (error says why) when a file does not read.
bool WriteIndex(const std::filesystem::path& contentDir, std::string& index, std::string* error = nullptr);

// The template pack of the content's templates folder, or of its character models ("models") or
// skills ("skills") (DataTemplates::WritePack): what a start reads instead of parsing a template file.
// Registers the component types the program has when it loads that folder and loads its templates in place of
// those registered. With "localization", the pack of the localisation tables (Localization::WritePack)
// instead. False (error says why) when a file is refused.
bool WritePack(const std::filesystem::path& contentDir, std::string& pack, std::string* error = nullptr,
               std::string_view folder = "templates");

// The command line: "check --content <dir> [--stamp <file>]"; the stamp is written on success
// so the build reruns the check only when a file changes; "index --content <dir> --out <file>"
// writes the template index, "pack --content <dir> [--folder models|skills|localization] --out <file>" the
// template pack (of the character models with --folder models, of the localisation tables with
// --folder localization); or "automate COMMAND ..."
// (the batch edits of AutomationUtils.h). Returns the exit code.
int Run(const std::vector<std::string>& args);

}  // namespace halvane::TemplatesTool
